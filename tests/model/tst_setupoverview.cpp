/*
 * Checks the HTML overview pages a Setup produces. OverviewPages with kind 0 gives one general
 * page, kind 1 gives one page per bank, and other kinds give an empty list. FillFixedPresetSetup
 * supplies a known setup: its general page is compared in full, and its bank pages are searched
 * for expected fragments. Other tests change the controller type, operation mode, bank count or
 * user texts, then look for rows that appear, vanish or get escaped.
 */
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "Setup.h"
#include "TextFixture.h"

#include <QtTest>

// The HTML overview pages of a module setup.
class TestSetupOverview : public QObject
{
    Q_OBJECT

private slots:
    void pageKinds();
    void generalPageOfFixture();
    void generalPageWithoutOptionalRows();
    void bankPages();
    void userTextsAreEscaped();
    void bankPagesAtTheirBounds();
};

void TestSetupOverview::pageKinds()
{
    Setup setup;
    FillFixedPresetSetup(setup);
    // The fixture has three banks, hence three bank pages.
    QCOMPARE(setup.OverviewPages(false, 0).size(), 1);
    QCOMPARE(setup.OverviewPages(false, 1).size(), 3);
    QVERIFY(setup.OverviewPages(false, 2).isEmpty());
    QVERIFY(setup.OverviewPages(false, -1).isEmpty());
}

void TestSetupOverview::generalPageOfFixture()
{
    Setup setup;
    FillFixedPresetSetup(setup);
    const QString page = setup.OverviewPages(false, 0).first();
    const QString expected = QStringLiteral(
        "<p><font size=+2><B>DH-FCB Setup overview</B></font></p><BR>"
        "<p><B>Global Configuration </B><BR><TABLE>"
        "<TR><TD>Mode of operation  </TD><TD> : Regular mode</TD></TR>"
        "<TR><TD>Number of banks  </TD><TD> : 3</TD></TR>"
        "</TABLE><BR><TABLE>"
        "<TR><TD>Global switches  </TD><TD>10</TD></TR></TABLE><BR><TABLE>"
        "<TR><TD>Send generated MIDI messages to the MIDI port</TD><TD> : true</TD></TR>"
        "<TR><TD>Send generated MIDI messages to the USB port</TD><TD> : false</TD></TR>"
        "<TR><TD>Send incoming MIDI messages to the MIDI port</TD><TD> : true</TD></TR>"
        "<TR><TD>Send incoming MIDI messages to the USB port</TD><TD> : true</TD></TR>"
        "<TR><TD>Avoid sending the same ProgChange message twice  </TD><TD> : true</TD></TR>"
        "</TABLE></p><BR><p><B>Expression pedal setups</B><BR><TABLE>"
        "<TR><TD>WAH</TD><TD> :  Channel 03 CC Number 011 Range 005-120</TD></TR>"
        "<TR><TD>VOLUME</TD><TD> :  Channel 01 CC Number 007 Range 000-127</TD></TR>"
        "</TABLE><TABLE><BR>"
        "<TR><TD>Expression pedal setup linked to Expr.Pedal A : </TD><TD>WAH</TD></TR>"
        "<TR><TD>Expression pedal setup linked to Expr.Pedal B : </TD><TD>VOLUME</TD></TR>"
        "</TABLE></p>");
    QCOMPARE(page, expected);

    // Several global switches are listed in order, comma-separated.
    setup.globalData->SetGlobalSwitch(0, true);
    setup.globalData->SetGlobalSwitch(1, true);
    // Switch indexes are shown from 1: indexes 0 and 1 appear as 1 and 2 before the fixture's 10.
    QVERIFY(setup.OverviewPages(false, 0).first().contains(
        QStringLiteral("<TD>Global switches  </TD><TD>1,2,10</TD>")));
}

void TestSetupOverview::generalPageWithoutOptionalRows()
{
    Setup setup;
    // A DH-FCB setup in stompbox mode with no pedals drops the bank count, the global switch rows
    // and the pedal link rows.
    setup.globalData->SetControllerType(ControllerDHFCB);
    setup.globalData->SetOperationMode(StompboxMode);
    const QString page = setup.OverviewPages(false, 0).first();
    QVERIFY(page.contains(QStringLiteral(" : Stompbox mode</TD>")));
    QVERIFY(!page.contains(QStringLiteral("Number of banks")));
    QVERIFY(!page.contains(QStringLiteral("Global switches")));
    // The routing table follows the first table directly.
    QVERIFY(page.contains(QStringLiteral("</TD></TR></TABLE><BR><TABLE><TR><TD>Send generated")));
    // No pedals: the heading and no rows at all.
    QVERIFY(page.endsWith(QStringLiteral("<p><B>Expression pedal setups</B><BR></TABLE></p>")));
    QVERIFY(!page.contains(QStringLiteral("linked to")));
}

void TestSetupOverview::bankPages()
{
    Setup setup;
    FillFixedPresetSetup(setup);
    const QStringList pages = setup.OverviewPages(true, 1);
    QCOMPARE(pages.size(), 3);
    const QString &first = pages.first();
    // Each preset is shown as its number in the bank, its kind and its name, followed by its
    // escaped comment.
    QVERIFY(first.startsWith(
        QStringLiteral("<B><U>BANK 01</U></B><BR><BR><U>01. Patch CLEAN</U><BR><BR>"
                       "Amp clean &amp; &lt;bright&gt;<BR><BR><UL><LI>")));
    // A preset with an empty second stream has no stream labels; one with both has both.
    QVERIFY(first.contains(QStringLiteral("<U>03. Two-state effect CHORUS</U><BR><BR>"
                                          "First message stream :<UL><LI>")));
    QVERIFY(first.contains(QStringLiteral("<U>04. Momentary effect BOOST</U><BR><BR><UL><LI>")));
    QVERIFY(first.contains(QStringLiteral("<U>05. Trigger TAP</U>")));
    // A patch with empty streams still prints two empty lists.
    QVERIFY(
        first.contains(QStringLiteral("<U>07. Patch PRESET 007</U><BR><BR><UL></UL><UL></UL>")));
    // Program Change numbers follow the offset flag.
    const Command *pc = setup.FixedPreset(0)->GetFirstStream().first();
    QVERIFY(first.contains(
        QStringLiteral("<LI>%1</LI>").arg(pc->GetDisplayText(true).toHtmlEscaped())));
    QVERIFY(pages[1].startsWith(QStringLiteral("<B><U>BANK 02</U></B>")));
    QVERIFY(pages[2].contains(
        QStringLiteral("<U>10. Patch LAST</U><BR><BR>bank 3, switch 10<BR><BR>")));
}

void TestSetupOverview::userTextsAreEscaped()
{
    Setup setup;
    FillFixedPresetSetup(setup);
    Preset *preset = setup.FixedPreset(7);
    preset->SetName(QStringLiteral("<b>A&B\"%1"));
    preset->SetComment(QStringLiteral("<script>x</script> & \"q\""));
    auto *pedal = static_cast<ExpressionPedalSetup *>(setup.ListForType(ItemExprPedal)->first());
    pedal->SetName(QStringLiteral("W<A>H %2"));
    const QString bank = setup.OverviewPages(false, 1).first();
    // Names and comments are HTML-escaped, and %1 and %2 stay literal, so user text is not treated
    // as a QString::arg pattern.
    QVERIFY(bank.contains(QStringLiteral("<U>08. Patch &lt;b&gt;A&amp;B&quot;%1</U>")));
    QVERIFY(bank.contains(
        QStringLiteral("&lt;script&gt;x&lt;/script&gt; &amp; &quot;q&quot;<BR><BR>")));
    QVERIFY(!bank.contains(QStringLiteral("<script>")));
    const QString general = setup.OverviewPages(false, 0).first();
    QVERIFY(general.contains(QStringLiteral("<TR><TD>W&lt;A&gt;H %2</TD><TD> :  Channel 03")));
    QVERIFY(general.contains(QStringLiteral("Expr.Pedal A : </TD><TD>W&lt;A&gt;H %2</TD>")));
}

void TestSetupOverview::bankPagesAtTheirBounds()
{
    Setup setup;
    setup.globalData->SetControllerType(ControllerDHFCB);
    // No banks still yields one page, an empty string.
    setup.globalData->NUM_BANKS = 0;
    QCOMPARE(setup.OverviewPages(false, 1), QStringList{QString()});
    // Past the QuickAccess bank there are no fixed presets to show.
    setup.globalData->NUM_BANKS = 200;
    const QStringList pages = setup.OverviewPages(false, 1);
    // 200 banks give only 101 pages, since 1010 fixed presets at ten per bank fill 101 banks; the
    // last page holds PRESET 1010.
    QCOMPARE(pages.size(), 101);
    QVERIFY(pages.last().startsWith(QStringLiteral("<B><U>BANK 101</U></B>")));
    QVERIFY(pages.last().contains(QStringLiteral("<U>10. Patch PRESET 1010</U>")));
    QVERIFY(pages[99].startsWith(QStringLiteral("<B><U>BANK 100</U></B>")));
}

QTEST_GUILESS_MAIN(TestSetupOverview)
#include "tst_setupoverview.moc"
