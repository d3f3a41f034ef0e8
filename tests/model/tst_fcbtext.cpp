/*
 * Checks the text and HTML renderings of an FCBSetup and its FCBPreset entries. These are
 * fixed-width table lines, the grid built from them with separator lines between banks, the
 * exported text file with its header, and the overview pages. Each test builds a fresh setup,
 * switches firmware and stomp mode where needed, and compares exact strings, widths or line
 * counts. Every test that turns stomp mode on chooses Zel firmware first.
 */
#include "FCBPreset.h"
#include "FCBSetup.h"

#include <QTemporaryDir>
#include <QtTest>

class TestFcbText : public QObject
{
    Q_OBJECT

private slots:
    void exampleLines();
    void lineLengths_data();
    void lineLengths();
    void gridTextOfResetSetup();
    void gridTextInStompMode();
    void pcOffsetInGrid();
    void stompboxCells();
    void userTextNotSubstituted();
    void exportText();
    void exportTextFailure();
    void exportFileName_data();
    void exportFileName();
    void pageCounts_data();
    void pageCounts();
    void listPagesHoldPresets();
    void modeRow_data();
    void modeRow();
    void escapedNames();
    void channelsInOverview();
};

void TestFcbText::exampleLines()
{
    FCBSetup factory;
    // Unset values render as dots, and each line ends in a space and a newline; with the third
    // argument true, program change numbers are counted from one.
    QCOMPARE(factory.PresetAt(0)->TableLine(false, false, true),
             QStringLiteral("00.01 | PRESET 001       | ... ... ... ... ... | ... ...  ... ...  "
                            "| ... | 0 ... ... ... 0 ... ... ... | 00 | \n"));
    FCBSetup zel;
    zel.SetZelFirmware(true);
    // After a Reset under Zel firmware, stomp mode adds a final column that the SB-labelled
    // presets from index 95 on leave blank.
    zel.Reset(true);
    zel.SetStompMode(true);
    QCOMPARE(zel.PresetAt(0)->TableLine(true, false, true),
             QStringLiteral("00.01 | PRESET 001       | ... ... ... ... ... | ... ...     ... "
                            "...     | ... | . ... ... ... . ... ... ... | .. | ..... | \n"));
    QCOMPARE(zel.PresetAt(95)->TableLine(true, false, true),
             QStringLiteral("SB.01 | PRESET 096       | ... ... ... ... ... | ... ... ... ... "
                            "... ... | ... | . ... ... ... . ... ... ... | .. |       | \n"));
}

void TestFcbText::lineLengths_data()
{
    QTest::addColumn<bool>("stomp");
    QTest::addColumn<bool>("toggling");
    QTest::addColumn<bool>("comments");
    QTest::addColumn<int>("length");
    // Toggling widens normal-mode lines by six characters but leaves stomp-mode lines at 124;
    // comments add 50 characters in both modes.
    QTest::newRow("normal") << false << false << false << 110;
    QTest::newRow("normal toggling") << false << true << false << 116;
    QTest::newRow("stomp") << true << false << false << 124;
    QTest::newRow("stomp toggling") << true << true << false << 124;
    QTest::newRow("normal comments") << false << false << true << 160;
    QTest::newRow("stomp comments") << true << true << true << 174;
}

void TestFcbText::lineLengths()
{
    QFETCH(bool, stomp);
    QFETCH(bool, toggling);
    QFETCH(bool, comments);
    QFETCH(int, length);
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetTogglingAllowed(toggling);
    setup.SetStompMode(stomp);
    // Setting a CC1 controller and a CC2 alternative on every preset checks the fixed width with
    // values present, not only with dots.
    for (int i = 0; i < 100; ++i) {
        FCBPreset *p = setup.PresetAt(i);
        p->SetValue(FieldCC1Controller, 1);
        p->SetValue(FieldCC2Alt, 3);
        const QString line = p->TableLine(stomp, comments, false);
        // TableLine ends with a newline, hence length + 1. The grid is split on newlines and has
        // none at its end, so its lines, separators included, are exactly length long.
        QCOMPARE(line.size(), length + 1);
    }
    const QStringList lines = setup.GridText(comments, false).split(QLatin1Char('\n'));
    for (const QString &line : lines)
        QCOMPARE(line.size(), length);
}

void TestFcbText::gridTextOfResetSetup()
{
    FCBSetup setup;
    const QString text = setup.GridText(false, false);
    // Ten banks of ten presets with a separator between banks make 109 lines. At 110 characters
    // plus a newline each, minus the missing final newline, the text is 109 * 111 - 1 characters
    // long.
    QCOMPARE(text.size(), 109 * 111 - 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 109);
    QCOMPARE(lines[10], QString(109, QLatin1Char('-')) + QLatin1Char(' '));
    QVERIFY(lines[11].startsWith(QStringLiteral("01.01 | PRESET 011")));
    QVERIFY(lines[108].startsWith(QStringLiteral("09.10 | PRESET 100")));
    QVERIFY(!text.endsWith(QLatin1Char('\n')));
    const QStringList withComments = setup.GridText(true, false).split(QLatin1Char('\n'));
    // With comments, the separator is padded with spaces to the 160-character line width.
    QCOMPARE(withComments[10], QString(109, QLatin1Char('-')) + QString(51, QLatin1Char(' ')));
}

void TestFcbText::gridTextInStompMode()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetStompMode(true);
    const QStringList lines = setup.GridText(false, false).split(QLatin1Char('\n'));
    // In stomp mode the five SB presets (096 to 100) come first. Then follow 19 banks of five
    // presets covering 001 to 095, each preceded by a separator of 123 dashes and a space.
    QCOMPARE(lines.size(), 5 + 19 + 95);
    QVERIFY(lines[4].startsWith(QStringLiteral("SB.05 | PRESET 100")));
    QCOMPARE(lines[5], QString(123, QLatin1Char('-')) + QLatin1Char(' '));
    QVERIFY(lines[6].startsWith(QStringLiteral("00.01 | PRESET 001")));
    QCOMPARE(lines[11], lines[5]);
    QVERIFY(lines[12].startsWith(QStringLiteral("01.01 | PRESET 006")));
    QVERIFY(lines.last().startsWith(QStringLiteral("18.05 | PRESET 095")));
}

void TestFcbText::pcOffsetInGrid()
{
    FCBSetup setup;
    // PC1 stored as 0 prints as 001 when counting from one and as 000 otherwise.
    setup.PresetAt(0)->SetValue(FieldPC1, 0);
    const QString line = setup.PresetAt(0)->TableLine(false, false, true);
    QVERIFY(line.contains(QStringLiteral("| 001 ... ... ... ... |")));
    QVERIFY(
        setup.PresetAt(0)->TableLine(false, false, false).contains(QStringLiteral("| 000 ...")));
}

void TestFcbText::stompboxCells()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetStompMode(true);
    // Index 97 is the third SB entry; cc1Alt is set directly as a field.
    FCBPreset *p = setup.PresetAt(97);
    p->SetValue(FieldCC1Controller, 10);
    p->cc1Alt = 5;
    const QString line = p->TableLine(true, false, false);
    // Alternative values of a global stompbox show without toggling; stomps are blanks.
    QVERIFY2(line.contains(QStringLiteral("| 010 127 005 ... ... ... |")), qPrintable(line));
    QVERIFY(line.endsWith(QStringLiteral("|       | \n")));
}

void TestFcbText::userTextNotSubstituted()
{
    FCBSetup setup;
    // Percent sequences in names and comments must appear verbatim in both table and list lines,
    // with no %n in them replaced.
    setup.PresetAt(0)->SetName(QStringLiteral("%9 %1 %26"));
    setup.PresetAt(0)->SetComment(QStringLiteral("%2%31"));
    const QString line = setup.PresetAt(0)->TableLine(false, true, false);
    QVERIFY(line.startsWith(QStringLiteral("00.01 | %9 %1 %26        | ...")));
    QVERIFY(line.contains(QStringLiteral("| %2%31 ")));
    // In the list line, the comment follows the padded name column directly.
    QCOMPARE(setup.PresetAt(0)->ListLine(false).left(30),
             QStringLiteral("00.01 | %9 %1 %26        | %2%"));
}

void TestFcbText::exportText()
{
    QTemporaryDir dir;
    FCBSetup setup;
    setup.SetChannel(7, 2);
    setup.SetChannel(8, 3);
    setup.SetChannel(9, 4);
    // The comment mixes a Latin-1 letter with a euro sign. The file must hold the letter as the
    // single byte E9 and the euro as '?', with lines ended by bare newlines.
    setup.PresetAt(2)->SetComment(QStringLiteral("caf\u00e9 \u20ac"));
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    QVERIFY(setup.ExportText(path, true));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.contains('\r'));
    QVERIFY(bytes.contains("caf\xe9 ?"));
    const QString text = QString::fromLatin1(bytes);
    // Channel, relay mode and note velocity lines end with a space before the newline, and the
    // version line is padded to a fixed width.
    QVERIFY(text.contains(QStringLiteral("MIDI channel for Note: 05 \n")));
    QVERIFY(text.contains(QStringLiteral("MIDI channel for EPA : 03 \n")));
    QVERIFY(text.contains(QStringLiteral("MIDI channel for EPB : 04 \n")));
    QVERIFY(text.contains(QStringLiteral("Relay 1 mode         : toggling \n")));
    QVERIFY(text.contains(QStringLiteral("Note velocity        : 100 \n")));
    QVERIFY(text.contains(QStringLiteral(";=====      Version  : 5.0") +
                          QString(32, QLatin1Char(' ')) + QStringLiteral(" =====\n")));
    // The exported grid starts after a 109-dash line with no trailing space, unlike GridText
    // separators, and the file ends in such a line and a newline.
    QVERIFY(text.contains(QString(109, QLatin1Char('-')) + QStringLiteral("\n00.01 | PRESET 001")));
    QVERIFY(text.endsWith(QString(109, QLatin1Char('-')) + QLatin1Char('\n')));
}

void TestFcbText::exportTextFailure()
{
    FCBSetup setup;
    // A path inside a folder that does not exist makes ExportText report failure.
    QVERIFY(!setup.ExportText(QStringLiteral("/nonexistent-folder/x/out.txt"), false));
}

void TestFcbText::exportFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // The header shows only the file name part of the path, padded to 35 characters.
    QTest::newRow("folder") << QStringLiteral("a/b/setup.txt") << QStringLiteral("setup.txt");
    QTest::newRow("plain") << QStringLiteral("setup.txt") << QStringLiteral("setup.txt");
}

void TestFcbText::exportFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    FCBSetup setup;
    QVERIFY(setup.TextHeader(path).contains(QStringLiteral(";=====      Filename : ") +
                                            shown.leftJustified(35) + QStringLiteral(" =====\n")));
}

void TestFcbText::pageCounts_data()
{
    QTest::addColumn<bool>("stomp");
    QTest::newRow("normal") << false;
    QTest::newRow("stomp") << true;
}

void TestFcbText::pageCounts()
{
    QFETCH(bool, stomp);
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetStompMode(stomp);
    // Page counts must come out the same in normal and stomp mode, and a second argument of 2
    // yields no pages at all.
    QCOMPARE(setup.OverviewPages(false, 0).size(), 3);
    const QStringList details = setup.OverviewPages(true, 1);
    QCOMPARE(details.size(), 2);
    QVERIFY(setup.OverviewPages(false, 2).isEmpty());
    for (const QString &page : details) {
        QVERIFY(page.startsWith(QStringLiteral("<TABLE rules=\"groups\"")));
        QVERIFY(page.endsWith(QStringLiteral("</TABLE>")));
    }
    // Together, the two pages must hold more than 100 rows that open with a data cell.
    QCOMPARE(details.join(QString()).count(QStringLiteral("<TR><TD>")) > 100, true);
}

void TestFcbText::listPagesHoldPresets()
{
    FCBSetup setup;
    QStringList pages = setup.OverviewGeneral();
    // In normal mode, page 1 lists presets 1 to 50 and page 2 lists presets 51 to 100.
    QVERIFY(pages[1].contains(QStringLiteral("PRESET 001")));
    QVERIFY(pages[1].contains(QStringLiteral("PRESET 050")));
    QVERIFY(!pages[1].contains(QStringLiteral("PRESET 051")));
    QVERIFY(pages[2].contains(QStringLiteral("PRESET 051")));
    QVERIFY(pages[2].contains(QStringLiteral("PRESET 100")));

    setup.SetZelFirmware(true);
    setup.SetStompMode(true);
    pages = setup.OverviewGeneral();
    // In stomp mode, page 1 carries the SB entries plus presets 1 to 45, and page 2 carries
    // presets 46 to 95, so presets 96 to 100 appear only as SB entries.
    QVERIFY(pages[1].contains(QStringLiteral("SB.01 | PRESET 096")));
    QVERIFY(pages[1].contains(QStringLiteral("PRESET 045")));
    QVERIFY(!pages[1].contains(QStringLiteral("PRESET 046")));
    QVERIFY(pages[2].contains(QStringLiteral("PRESET 046")));
    QVERIFY(pages[2].contains(QStringLiteral("PRESET 095")));
    QVERIFY(!pages[2].contains(QStringLiteral("PRESET 096")));
}

void TestFcbText::modeRow_data()
{
    QTest::addColumn<bool>("zel");
    QTest::addColumn<bool>("direct");
    QTest::addColumn<bool>("stomp");
    QTest::addColumn<bool>("lowerRow");
    QTest::addColumn<QString>("mode");
    // DirectSelect is reported even with stomp mode on, and without Zel firmware the mode reads
    // just "normal".
    QTest::newRow("factory") << false << false << false << false << QStringLiteral("normal");
    QTest::newRow("zel") << true << false << false << false << QStringLiteral("Zel normal mode");
    QTest::newRow("direct over stomp")
        << true << true << true << false << QStringLiteral("DirectSelect");
    QTest::newRow("upper row") << true << false << true << false
                               << QStringLiteral("Stompbox mode with stomps on the upper row");
    QTest::newRow("lower row") << true << false << true << true
                               << QStringLiteral("Stompbox mode with stomps on the lower row");
}

void TestFcbText::modeRow()
{
    QFETCH(bool, zel);
    QFETCH(bool, direct);
    QFETCH(bool, stomp);
    QFETCH(bool, lowerRow);
    QFETCH(QString, mode);
    FCBSetup setup;
    setup.SetZelFirmware(zel);
    setup.SetGlobal(GlobalStompMode, stomp);
    setup.SetGlobal(GlobalDirectSelect, direct);
    setup.SetGlobal(GlobalStompsLowerRow, lowerRow);
    QVERIFY(setup.OverviewGeneral().first().contains(
        QStringLiteral("<TR><TD>Mode of operation</TD><TD>") + mode +
        QStringLiteral("</TD></TR>")));
}

void TestFcbText::escapedNames()
{
    FCBSetup setup;
    // The name must be HTML-escaped for <, & and double quotes on both the general and the preset
    // overview pages, with no raw copy left.
    setup.PresetAt(4)->SetName(QStringLiteral("A<B & \"C\""));
    const QString escaped = QStringLiteral("A&lt;B &amp; &quot;C&quot;");
    QVERIFY(setup.OverviewGeneral()[1].contains(escaped));
    QVERIFY(setup.OverviewPresetPages(false)[0].contains(escaped));
    QVERIFY(!setup.OverviewPresetPages(false)[0].contains(QStringLiteral("A<B")));
}

void TestFcbText::channelsInOverview()
{
    FCBSetup setup;
    setup.SetChannel(7, 2);
    setup.SetChannel(8, 3);
    setup.SetChannel(9, 4);
    // The first general page opens with the setup title and ends by closing the table and the
    // paragraph. The expression pedal labels are padded with two non-breaking spaces.
    const QString page = setup.OverviewGeneral().first();
    QVERIFY(page.startsWith(
        QStringLiteral("<p><font size=+2><B>FCB1010 Setup overview</B></font></p>")));
    QVERIFY(page.contains(QStringLiteral("<TR><TD>MIDI channel for Note</TD><TD>05</TD></TR>")));
    QVERIFY(page.contains(
        QStringLiteral("<TR><TD>MIDI channel for EXP A&nbsp;&nbsp;</TD><TD>03</TD></TR>")));
    QVERIFY(page.contains(
        QStringLiteral("<TR><TD>MIDI channel for EXP B&nbsp;&nbsp;</TD><TD>04</TD></TR>")));
    QVERIFY(page.contains(QStringLiteral("<TR><TD>Note velocity</TD><TD>100</TD></TR>")));
    QVERIFY(page.endsWith(QStringLiteral("</TABLE></p>")));
}

QTEST_GUILESS_MAIN(TestFcbText)
#include "tst_fcbtext.moc"
