/*
 * Tests the text form of each item kind. Export writes a block with a "* KIND : NAME" header
 * followed by lines, and Import reads one body line at a time. It leaves references as named
 * placeholders and sets fields, flags and switch-map entries as it goes. The helpers importBlock
 * and named copy what the readers do and set up named items. The data-driven cases pin down the
 * exact labels, columns, clamps and conversions behind these blocks, including the static Bank
 * switch-naming helpers and the Preset line converters.
 */
#include "Bank.h"
#include "BankList.h"
#include "DummyItem.h"
#include "ExpressionPedalSetup.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "SetlistSong.h"
#include "Song.h"

#include <QtTest>

#include <memory>

namespace {
// Sets the name and returns the same pointer, so that construction and naming fit into one
// expression.
template <class T> T *named(T *item, const char *name)
{
    item->SetName(QString::fromLatin1(name));
    return item;
}

// Feeds the lines of a block after its header line to an importer, as the readers do:
// empty lines and comment lines are theirs to skip.
template <class T> void importBlock(T &item, const QString &text)
{
    // Index 0 is the header line, which importers never see; the loop starts at 1.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Blank lines are whitespace-only after trimming; comment lines start with ';' in the
        // first column.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        QString error;
        QVERIFY2(item.Import(line, error), qPrintable(error));
    }
}
} // namespace

// Text blocks of the item kinds and the helpers behind them.
class TestItemText : public QObject
{
    Q_OBJECT

private slots:
    void pedalSummaryColumns();
    void pedalBlock();
    void pedalBlockReadsBack();
    void pedalPresetLabels_data();
    void pedalPresetLabels();
    void bankClearedLines_data();
    void bankClearedLines();
    void presetLabels_data();
    void presetLabels();
    void pedalImportLines_data();
    void pedalImportLines();
    void pedalParseRange_data();
    void pedalParseRange();
    void switchNames_data();
    void switchNames();
    void switchKeysAndLabels();
    void bankBlockRoundTrip();
    void bankSkipsUnreadableSwitch();
    void songVerseLines();
    void songLyricsReadBack();
    void songVerseOutsideRangeIgnored();
    void setListSkipLine();
    void bankListBlock();
    void groupBlock();
    void presetLineConversion_data();
    void presetLineConversion();
    void inexactRoundTrips();
};

void TestItemText::pedalSummaryColumns()
{
    ExpressionPedalSetup pedal;
    pedal.SetName(QStringLiteral("EXPR A"));
    pedal.SetController(11);
    QString text;
    pedal.ExportSummary(text);
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    // The name starts at column 20 and is padded to 16 characters. The fields after it start at
    // columns 37, 43, 48 and 54.
    QCOMPARE(text.mid(20, 16), QStringLiteral("EXPR A          "));
    QCOMPARE(text.mid(37, 2), QStringLiteral("00"));
    // Controller 11 is written as three digits, "011". The range fields keep their defaults, 000
    // and 127.
    QCOMPARE(text.mid(43, 3), QStringLiteral("011"));
    QCOMPARE(text.mid(48, 3), QStringLiteral("000"));
    QCOMPARE(text.mid(54, 3), QStringLiteral("127"));
}

void TestItemText::pedalBlock()
{
    auto heel = std::make_unique<Preset>(ItemStompbox);
    heel->SetName(QStringLiteral("FUZZ"));
    ExpressionPedalSetup pedal;
    pedal.SetName(QStringLiteral("BEND"));
    pedal.SetKind(ExpressionPedalSetup::KindPitchBend);
    pedal.SetChannel(3);
    pedal.SetFixedValue(64);
    pedal.SetHasFixedValue(true);
    pedal.SetSweepCurve(1);
    pedal.SetHeelPreset(heel.get());
    QString text;
    pedal.Export(text);
    // Channel 3 is written as "03". The fixed value appears in brackets after the range because
    // HasFixedValue is set. A stored sweep curve of 1 is written as 2. The heel line's label comes
    // from the preset's kind, here stompbox.
    QCOMPARE(text, QStringLiteral("* EXPRESSIONPEDAL : BEND\n"
                                  "+ 03 PitchBend        \n"
                                  "  Range           :   000 - 127 [064]\n"
                                  "  Sweep curve     :   2\n"
                                  "  Heel stompbox   :   FUZZ\n"));
    // The pedal refers to the stack preset without owning it, so the reference is cleared before
    // the preset goes away.
    pedal.SetHeelPreset(nullptr);
}

void TestItemText::pedalBlockReadsBack()
{
    auto macro = std::make_unique<MessageGroup>();
    macro->SetName(QStringLiteral("M1"));
    auto tip = std::make_unique<Preset>(ItemTrigger);
    tip->SetName(QStringLiteral("TIPPY"));
    ExpressionPedalSetup pedal;
    pedal.SetStatus(0xB5);
    pedal.SetController(74);
    pedal.SetRangeMin(10);
    pedal.SetRangeMax(100);
    pedal.SetSweepCurve(3);
    pedal.SetTipPreset(tip.get());
    pedal.SetMacroFlag(true);
    pedal.SetMacro(macro.get());
    QString text;
    pedal.Export(text);

    ExpressionPedalSetup read;
    // Reads the exported block back, skipping the header just as the readers do.
    importBlock(read, text);
    QCOMPARE(read.GetStatus(), quint8(0xB5));
    QCOMPARE(read.GetController(), quint8(74));
    QCOMPARE(read.GetRangeMin(), quint8(10));
    QCOMPARE(read.GetRangeMax(), quint8(100));
    // No fixed value was set, so none must be read back.
    QVERIFY(!read.HasFixedValue());
    QCOMPARE(read.GetSweepCurve(), quint8(3));
    QVERIFY(read.GetMacroFlag());
    // Import alone does not look up the macro; it only records the name as a placeholder until
    // relinking.
    QVERIFY(read.GetMacro()->IsPlaceholder());
    QCOMPARE(read.GetMacro()->GetName(), QStringLiteral("M1"));
    // The "Tip trigger" label is enough to rebuild a tip preset of kind trigger.
    QCOMPARE(read.GetTipPreset()->GetType(), ItemTrigger);
    QCOMPARE(read.GetTipPreset()->GetName(), QStringLiteral("TIPPY"));
    pedal.SetTipPreset(nullptr);
    pedal.SetMacro(nullptr);
}

void TestItemText::pedalPresetLabels_data()
{
    QTest::addColumn<bool>("tip");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    // Each row gives the exact line, with the label padded so that the colon sits in the same
    // column every time.
    QTest::newRow("heel patch") << false << int(ItemPatch) << "  Heel patch      :   P";
    QTest::newRow("heel trigger") << false << int(ItemTrigger) << "  Heel trigger    :   P";
    QTest::newRow("heel stompbox") << false << int(ItemStompbox) << "  Heel stompbox   :   P";
    QTest::newRow("heel effect") << false << int(ItemMomEffect) << "  Heel effect     :   P";
    QTest::newRow("tip patch") << true << int(ItemPatch) << "  Tip patch       :   P";
    QTest::newRow("tip trigger") << true << int(ItemTrigger) << "  Tip trigger     :   P";
    QTest::newRow("tip stompbox") << true << int(ItemStompbox) << "  Tip stompbox    :   P";
    QTest::newRow("tip effect") << true << int(ItemMomEffect) << "  Tip effect      :   P";
}

// Each label exactly as written, and read back as a preset of its kind at its end.
void TestItemText::pedalPresetLabels()
{
    QFETCH(bool, tip);
    QFETCH(int, type);
    QFETCH(QString, line);
    Preset preset{ItemType(type)};
    preset.SetName(QStringLiteral("P"));
    ExpressionPedalSetup pedal;
    if (tip)
        pedal.SetTipPreset(&preset);
    else
        pedal.SetHeelPreset(&preset);
    QString text;
    pedal.Export(text);
    // The preset line must be the last line of the block, preceded by a newline.
    QVERIFY2(text.endsWith(QLatin1Char('\n') + line + QLatin1Char('\n')), qPrintable(text));
    pedal.SetTipPreset(nullptr);
    pedal.SetHeelPreset(nullptr);

    ExpressionPedalSetup read;
    QString error;
    QVERIFY(read.Import(line, error));
    // Only the end named in the line gets a preset; the other end stays null.
    Preset *got = tip ? read.GetTipPreset() : read.GetHeelPreset();
    QVERIFY(got);
    QVERIFY(!(tip ? read.GetHeelPreset() : read.GetTipPreset()));
    QCOMPARE(int(got->GetType()), type);
    QCOMPARE(got->GetName(), QStringLiteral("P"));
}

void TestItemText::bankClearedLines_data()
{
    QTest::addColumn<int>("flag"); // 0 default preset, 1 D1, 2 D2, 3 D1D2
    QTest::addColumn<QString>("line");
    QTest::newRow("default preset") << 0 << "DEFAULTPRESET cleared";
    QTest::newRow("D1") << 1 << "D1 BANK       cleared";
    QTest::newRow("D2") << 2 << "D2 BANK       cleared";
    QTest::newRow("D1D2") << 3 << "D1D2 BANK     cleared";
}

// Each "cleared" line sets its own flag and no other, and is what that flag writes.
void TestItemText::bankClearedLines()
{
    QFETCH(int, flag);
    QFETCH(QString, line);
    Bank read;
    QString error;
    // Each import starts from a fresh bank, so a flag that is set can only come from this one
    // line.
    QVERIFY(read.Import(line, error));
    const QList<bool> flags{read.IsDefaultPresetCleared(), read.IsD1Cleared(), read.IsD2Cleared(),
                            read.IsD1D2Cleared()};
    for (int i = 0; i < flags.size(); ++i)
        QCOMPARE(flags.at(i), i == flag);
    // A cleared reference leaves the matching item pointer null.
    QVERIFY(!read.GetDefaultPreset() && !read.GetD1Bank() && !read.GetD2Bank() &&
            !read.GetD1D2Bank());

    Bank bank;
    bank.SetName(QStringLiteral("B"));
    switch (flag) {
    case 0:
        bank.SetDefaultPresetCleared(true);
        break;
    case 1:
        bank.SetD1Cleared(true);
        break;
    case 2:
        bank.SetD2Cleared(true);
        break;
    default:
        bank.SetD1D2Cleared(true);
        break;
    }
    QString text;
    bank.Export(text);
    // A bank block has an empty line after its header, and this bank then has only the one cleared
    // line.
    QCOMPARE(text, QStringLiteral("* BANK : B\n\n") + line + QLatin1Char('\n'));
}

void TestItemText::presetLabels_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<QString>("text");
    QTest::newRow("patch") << int(ItemPatch) << false << "* PATCH    : NAME\n";
    // A patch with toggle set gets its own label, T.PATCH, padded like the others so that the
    // colon lines up.
    QTest::newRow("toggling patch") << int(ItemPatch) << true << "* T.PATCH  : NAME\n";
    QTest::newRow("trigger") << int(ItemTrigger) << false << "* TRIGGER  : NAME\n";
    QTest::newRow("stompbox") << int(ItemStompbox) << false << "* STOMPBOX : NAME\n";
    QTest::newRow("effect") << int(ItemMomEffect) << false << "* EFFECT   : NAME\n";
}

void TestItemText::presetLabels()
{
    QFETCH(int, type);
    QFETCH(bool, toggle);
    QFETCH(QString, text);
    Preset preset{ItemType(type)};
    preset.SetName(QStringLiteral("NAME"));
    preset.SetToggle(toggle);
    QString out;
    preset.Export(out, false, false, 0);
    QCOMPARE(out, text);
}

void TestItemText::pedalImportLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("sweep");
    QTest::addColumn<int>("channel");
    // On import the sweep curve is taken as the written number minus one, so 1 gives 0. Results
    // below 0 are held at 0 and results above 3 at 3, and text that is not a number reads as 0.
    QTest::newRow("curve 1") << "  Sweep curve     :   1" << 0 << 0;
    QTest::newRow("curve 0 held at 0") << "  Sweep curve     :   0" << 0 << 0;
    QTest::newRow("curve 9 held at 3") << "  Sweep curve     :   9" << 3 << 0;
    QTest::newRow("curve text reads as 0") << "  Sweep curve     :   x" << 0 << 0;
    // Channel 15 is accepted. Channel 16 is out of range and leaves the channel at 0, yet Import
    // still succeeds.
    QTest::newRow("channel 15") << "+ 15 ControlChange    007" << 0 << 15;
    QTest::newRow("channel 16 ignored") << "+ 16 ControlChange    007" << 0 << 0;
    // An unknown label is still accepted, with an empty error.
    QTest::newRow("unknown line") << "  Colour          :   red" << 0 << 0;
}

void TestItemText::pedalImportLines()
{
    QFETCH(QString, line);
    QFETCH(int, sweep);
    QFETCH(int, channel);
    ExpressionPedalSetup pedal;
    // A value is put in first to prove that a successful Import clears the error.
    QString error = QStringLiteral("stale");
    QVERIFY(pedal.Import(line, error));
    QVERIFY(error.isEmpty());
    QCOMPARE(int(pedal.GetSweepCurve()), sweep);
    QCOMPARE(pedal.GetChannel(), channel);
}

void TestItemText::pedalParseRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("hasFixed");
    QTest::addColumn<int>("fixed");
    QTest::newRow("plain") << "010 - 100" << 10 << 100 << false << 0;
    // A bracketed value above 255 still turns the fixed flag on, but the fixed value becomes 0
    // rather than keeping the 9 set beforehand.
    QTest::newRow("fixed too large") << "000 - 127 [300]" << 0 << 127 << true << 0;
    QTest::newRow("fixed") << "005 - 120 [064]" << 5 << 120 << true << 64;
    // Without a dash the range keeps 0 to 127 and the fixed flag is cleared.
    QTest::newRow("no dash keeps range") << "077" << 0 << 127 << false << 0;
    // A minimum of 256 is rejected, so the default range stays.
    QTest::newRow("256 refused") << "256 - 300" << 0 << 127 << false << 0;
}

void TestItemText::pedalParseRange()
{
    QFETCH(QString, text);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, hasFixed);
    QFETCH(int, fixed);
    ExpressionPedalSetup pedal;
    // Sets a nonzero fixed value and turns the flag on, so each row shows what ParseRange resets.
    pedal.SetFixedValue(9);
    pedal.SetHasFixedValue(true);
    pedal.ParseRange(text);
    QCOMPARE(int(pedal.GetRangeMin()), min);
    QCOMPARE(int(pedal.GetRangeMax()), max);
    QCOMPARE(pedal.HasFixedValue(), hasFixed);
    QCOMPARE(int(pedal.GetFixedValue()), fixed);
}

void TestItemText::switchNames_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("keyBack");
    // Keys 0 to 15 are "switch 01" to "switch 16", keys 16 to 47 are "slv-sw.01" to "slv-sw.32",
    // and keys 48 to 63 are "ext.sw.01" to "ext.sw.16".
    QTest::newRow("0") << 0 << "switch 01" << 0;
    QTest::newRow("15") << 15 << "switch 16" << 15;
    QTest::newRow("16") << 16 << "slv-sw.01" << 16;
    QTest::newRow("47") << 47 << "slv-sw.32" << 47;
    QTest::newRow("48") << 48 << "ext.sw.01" << 48;
    QTest::newRow("63") << 63 << "ext.sw.16" << 63;
    QTest::newRow("64") << 64 << "switch ??" << 0;
    QTest::newRow("255") << 255 << "switch ??" << 0;
}

void TestItemText::switchNames()
{
    QFETCH(int, key);
    QFETCH(QString, name);
    QFETCH(int, keyBack);
    QCOMPARE(Bank::SwitchName(key), name);
    QCOMPARE(Bank::KeyForSwitchName(name), keyBack);
}

void TestItemText::switchKeysAndLabels()
{
    // These pin the mapping down by example: (1, 1, 1) gives 16 and (1, 10, 1) gives 25, but (1,
    // 11, 1) jumps to 46 and (1, 12, 1) gives 47.
    QCOMPARE(Bank::SwitchKey(1, 1, 1), 16);
    QCOMPARE(Bank::SwitchKey(1, 10, 1), 25);
    QCOMPARE(Bank::SwitchKey(1, 11, 1), 46);
    QCOMPARE(Bank::SwitchKey(1, 12, 1), 47);
    QCOMPARE(Bank::SwitchKey(2, 1, 0), 48);
    QCOMPARE(Bank::SwitchKey(0, 10, 0), 9);
    // "switch" numbers outside 01 to 16 do not map back consistently: 17 reads as 0 but 00 reads
    // as 255. An unknown prefix reads as 0.
    QCOMPARE(Bank::KeyForSwitchName(QStringLiteral("switch 17")), 0);
    QCOMPARE(Bank::KeyForSwitchName(QStringLiteral("switch 00")), 255);
    QCOMPARE(Bank::KeyForSwitchName(QStringLiteral("pedal 01")), 0);

    // With a first argument of 2, the switch numbers pair up as 1A, 1B, 2A and so on.
    QCOMPARE(Bank::SwitchShortLabel(2, 1, false), QStringLiteral("1A"));
    QCOMPARE(Bank::SwitchShortLabel(2, 2, false), QStringLiteral("1B"));
    QCOMPARE(Bank::SwitchShortLabel(2, 3, false), QStringLiteral("2A"));
    // The third argument changes the label for switch 14 from D1 to DN.
    QCOMPARE(Bank::SwitchShortLabel(0, 14, true), QStringLiteral("DN"));
    QCOMPARE(Bank::SwitchShortLabel(0, 14, false), QStringLiteral("D1"));
    QCOMPARE(Bank::SwitchShortLabel(0, 15, false), QStringLiteral("D2"));
    // Numbers without a special label are right-aligned to two characters.
    QCOMPARE(Bank::SwitchShortLabel(0, 3, false), QStringLiteral(" 3"));
    QCOMPARE(Bank::SwitchShortLabel(1, 12, false), QStringLiteral("UP"));
    // A first argument the helper does not know gives an empty label.
    QCOMPARE(Bank::SwitchShortLabel(7, 1, false), QString());
    QCOMPARE(Bank::SwitchLongLabel(1, 2, 1, false), QStringLiteral("slave switch  2"));
    // The slave number goes straight after "slave", and the label for switch 11 is DN.
    QCOMPARE(Bank::SwitchLongLabel(1, 11, 3, false), QStringLiteral("slave3 switch DN"));
    QCOMPARE(Bank::SwitchLongLabel(2, 4, 0, false), QStringLiteral("external switch 2B"));
    QCOMPARE(Bank::SwitchLongLabel(0, 10, 0, false), QStringLiteral("switch 10"));
}

void TestItemText::bankBlockRoundTrip()
{
    auto base = std::unique_ptr<Bank>(named(new Bank, "BASE"));
    auto d1 = std::unique_ptr<Bank>(named(new Bank, "OTHER"));
    auto patch = std::unique_ptr<Preset>(named(new Preset(ItemPatch), "CLEAN"));
    auto stomp = std::unique_ptr<Preset>(named(new Preset(ItemStompbox), "CHORUS"));
    auto group = std::unique_ptr<PresetGroup>(named(new PresetGroup(ItemTriggergroup), "TG"));
    Bank bank;
    bank.SetName(QStringLiteral("LIVE"));
    bank.SetDefaultPreset(patch.get());
    bank.SetDerivedFrom(base.get());
    bank.SetInheritName(true);
    bank.SetD1Bank(d1.get());
    bank.SetD2Cleared(true);
    bank.GetSwitchMap().insert(0, patch.get());
    bank.GetSwitchMap().insert(16, stomp.get());
    bank.GetSwitchMap().insert(48, group.get());
    // ClearedSwitch is the marker for a switch that is cleared, and it is written as "CL".
    bank.GetSwitchMap().insert(9, Bank::ClearedSwitch());
    QString text;
    bank.Export(text);
    // The export order is fixed. The header and an empty line come first, then the default preset,
    // the derived-from line with its inherit suffix, D1, and D2. The switches follow in ascending
    // key order, 0, 9, 16, 48, whatever order they were inserted in.
    QCOMPARE(text, QStringLiteral("* BANK : LIVE\n\n"
                                  "DEFAULTPRESET CLEAN\n"
                                  "DERIVED FROM BASE (inherit this name)\n"
                                  "D1 BANK       OTHER\n"
                                  "D2 BANK       cleared\n"
                                  "switch 01 : PA CLEAN\n"
                                  "switch 10 : CL\n"
                                  "slv-sw.01 : SB CHORUS\n"
                                  "ext.sw.01 : TG TG\n"));

    Bank read;
    importBlock(read, text);
    // Only the names are read back, as placeholders, so the test compares names and not pointers.
    QCOMPARE(read.GetDefaultPreset()->GetName(), QStringLiteral("CLEAN"));
    QCOMPARE(read.GetDerivedFrom()->GetName(), QStringLiteral("BASE"));
    QVERIFY(read.GetInheritName());
    QCOMPARE(read.GetD1Bank()->GetName(), QStringLiteral("OTHER"));
    QVERIFY(read.IsD2Cleared());
    QVERIFY(!read.GetD2Bank());
    QCOMPARE(read.GetSwitchMap().size(), 4);
    QVERIFY(Bank::IsClearedSwitch(read.GetSwitchMap().value(9)));
    QCOMPARE(read.GetSwitchMap().value(16)->GetType(), ItemStompbox);
    QCOMPARE(read.GetSwitchMap().value(48)->GetType(), ItemTriggergroup);
    QCOMPARE(read.GetSwitchMap().value(48)->GetName(), QStringLiteral("TG"));
    QString again;
    // Import never sees the header, so the name has to be set again before exporting to compare.
    read.SetName(QStringLiteral("LIVE"));
    read.Export(again);
    QCOMPARE(again, text);

    // A copy keeps the cleared D2 and has no D2 bank.
    std::unique_ptr<SetupItem> copy(bank.Clone());
    auto *bankCopy = qobject_cast<Bank *>(copy.get());
    QVERIFY(bankCopy->IsD2Cleared());
    QVERIFY(!bankCopy->GetD2Bank());
    // The copy's switch map points to the same items as the original's.
    QCOMPARE(bankCopy->GetSwitchMap(), bank.GetSwitchMap());
    // Both banks point to items owned by the unique_ptrs above, so every reference is cleared
    // before those items are destroyed.
    bankCopy->GetSwitchMap().clear();
    bankCopy->SetDefaultPreset(nullptr);
    bankCopy->SetDerivedFrom(nullptr);
    bankCopy->SetD1Bank(nullptr);
    bank.GetSwitchMap().clear();
    bank.SetDefaultPreset(nullptr);
    bank.SetDerivedFrom(nullptr);
    bank.SetD1Bank(nullptr);
}

void TestItemText::bankSkipsUnreadableSwitch()
{
    Bank bank;
    QString error;
    // Import returns true for each of these lines, but only "switch 02" produces an entry, at key
    // 1.
    QVERIFY(bank.Import(QStringLiteral("switch 02 : PA KEEP"), error));
    QVERIFY(bank.Import(QStringLiteral("switch ?? : PA LOST"), error));
    QVERIFY(bank.Import(QStringLiteral("garbage line here"), error));
    // "switch 40" is outside "switch" numbers 01 to 16, so no entry is made.
    QVERIFY(bank.Import(QStringLiteral("switch 40 : PA TOO HIGH"), error));
    QCOMPARE(bank.GetSwitchMap().keys(), QList<int>{1});
    QCOMPARE(bank.GetSwitchMap().value(1)->GetName(), QStringLiteral("KEEP"));
    QVERIFY(!bank.GetSwitchMap().contains(0));
}

void TestItemText::songVerseLines()
{
    Song song;
    song.SetName(QStringLiteral("S"));
    song.SetHasLyrics(true);
    // The verse is 45 characters long and is written as lines of 20, 20 and 5.
    const QString verse = QStringLiteral("ABCDEFGHIJKLMNOPQRSTabcdefghijklmnopqrst12345");
    song.SetVerse(0, verse);
    QString text;
    song.Export(text);
    QCOMPARE(text, QStringLiteral("* SONG : S\n"
                                  "  USES BANK \n"
                                  "  DEFAULT PRESET \n"
                                  "  PRESETLIST \n"
                                  "  LYRICS : \n"
                                  "[ verse 1 ]\n"
                                  "ABCDEFGHIJKLMNOPQRST\n"
                                  "abcdefghijklmnopqrst\n"
                                  "12345\n"
                                  "[ end of lyrics ]\n"));
    Song plain;
    QString plainText;
    plain.Export(plainText);
    // A song without lyrics ends its block with the no-lyrics marker.
    QVERIFY(plainText.endsWith(QLatin1String("[ no lyrics ]\n")));
}

void TestItemText::songLyricsReadBack()
{
    Song song;
    song.SetName(QStringLiteral("S"));
    song.SetHasLyrics(true);
    song.SetVerse(0, QStringLiteral("ABCDEFGHIJKLMNOPQRSTabcdefghijklmnopqrst12345"));
    song.SetVerse(2, QStringLiteral("THIRD"));
    QString text;
    song.Export(text);
    // Puts a bank name into the empty USES BANK line, so the read-back has a bank reference to
    // check.
    text.replace(QLatin1String("USES BANK "), QLatin1String("USES BANK MY BANK"));

    Song read;
    importBlock(read, text);
    QVERIFY(read.HasLyrics());
    QCOMPARE(read.GetVerse(0),
             QStringLiteral("ABCDEFGHIJKLMNOPQRSTabcdefghijklmnopqrst12345               "));
    // The empty verse is an empty line, which readers skip.
    QCOMPARE(read.GetVerse(1), QString());
    // "THIRD" comes back padded to 20 characters.
    QCOMPARE(read.GetVerse(2), QStringLiteral("THIRD               "));
    // The count goes up to the last verse that has text, here the third.
    QCOMPARE(read.GetVerseCount(), 3);
    QCOMPARE(read.GetBank()->GetName(), QStringLiteral("MY BANK"));
    QVERIFY(!read.GetDefaultPreset());
    QVERIFY(!read.GetPresetList());
}

void TestItemText::songVerseOutsideRangeIgnored()
{
    Song song;
    const QStringList lines{QStringLiteral("LYRICS :"), QStringLiteral("[ verse 1 ]"),
                            QStringLiteral("ONE"),      QStringLiteral("[ verse 9 ]"),
                            QStringLiteral("NINE"),     QStringLiteral("[ verse 0 ]"),
                            QStringLiteral("ZERO"),     QStringLiteral("[ end of lyrics ]"),
                            QStringLiteral("AFTER END")};
    QString error;
    for (const QString &line : lines)
        QVERIFY(song.Import(line, error));
    // Verses 9 and 0 are outside the range and their text is dropped. Lines after the end marker
    // are ignored, and only "ONE" is kept, padded to 20 characters.
    QCOMPARE(song.GetVerse(0), QStringLiteral("ONE                 "));
    for (int i = 1; i < Song::VerseCount; ++i)
        QVERIFY(song.GetVerse(i).isEmpty());
}

void TestItemText::setListSkipLine()
{
    auto a = std::unique_ptr<Song>(named(new Song, "OPENER"));
    auto b = std::unique_ptr<Song>(named(new Song, "BALLAD"));
    SetList list;
    list.SetName(QStringLiteral("GIG"));
    // The second argument is the skip flag, which is exported as the [SKIP] suffix.
    list.GetSongs() << new SetlistSong(a.get(), 0) << new SetlistSong(b.get(), 1);
    QString text;
    list.Export(text);
    // Each song name is padded to 17 characters, and the [SKIP] suffix follows the padding.
    QCOMPARE(text, QStringLiteral("* SETLIST : GIG\n"
                                  ";-------------------------------\n"
                                  "OPENER           \n"
                                  "BALLAD           [SKIP]\n"));
    SetList read;
    importBlock(read, text);
    QCOMPARE(read.GetSongs().size(), 2);
    // The entry's name matches the song name that was imported.
    QCOMPARE(read.GetSongs().at(0)->GetName(), QStringLiteral("OPENER"));
    QCOMPARE(read.GetSongs().at(0)->IsSkipped(), 0);
    QCOMPARE(read.GetSongs().at(1)->GetSongName(), QStringLiteral("BALLAD"));
    QCOMPARE(read.GetSongs().at(1)->IsSkipped(), 1);
}

void TestItemText::bankListBlock()
{
    auto a = std::unique_ptr<Bank>(named(new Bank, "VERSE"));
    BankList list;
    list.SetName(QStringLiteral("BL"));
    // Adding the same bank twice gives two identical lines.
    list.GetBanks() << a.get() << a.get();
    QString text;
    list.Export(text);
    QCOMPARE(text, QStringLiteral("* BANKLIST : BL\n"
                                  ";-------------------------------\n"
                                  "VERSE            \n"
                                  "VERSE            \n"));
    BankList read;
    importBlock(read, text);
    QCOMPARE(read.GetBanks().size(), 2);
    QCOMPARE(read.GetBanks().at(1)->GetName(), QStringLiteral("VERSE"));
}

void TestItemText::groupBlock()
{
    auto a = std::unique_ptr<Preset>(named(new Preset, "P1"));
    PresetGroup group(ItemTriggergroup);
    group.SetName(QStringLiteral("TG"));
    group.SetLinearScroll(true);
    group.GetPresets() << a.get();
    QString text;
    group.Export(text);
    // The two group settings are written as words before the preset names.
    QCOMPARE(text, QStringLiteral("* TRIGGERGROUP : TG\n"
                                  ";-------------------------------\n"
                                  "Scroll behavior : Linear\n"
                                  "Listindex reset : Never select\n"
                                  "P1\n"));
    PresetGroup read(ItemTriggergroup);
    importBlock(read, text);
    QVERIFY(read.GetLinearScroll());
    QVERIFY(!read.GetResetOnSelect());
    QCOMPARE(read.GetPresets().size(), 1);
    QString error;
    // Single lines change the settings back, so each setting can be read both ways.
    QVERIFY(read.Import(QStringLiteral("Scroll behavior : Circular"), error));
    QVERIFY(read.Import(QStringLiteral("Listindex reset : Reset on select"), error));
    QVERIFY(!read.GetLinearScroll());
    QVERIFY(read.GetResetOnSelect());
}

void TestItemText::presetLineConversion_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("imported");
    // Waits in seconds become delay values: 0.500 gives 031, 1.000 gives 063 and 4.080 gives 255.
    // The leading + or - is kept.
    QTest::newRow("half second") << "+ wait for 0.500 seconds"
                                 << "+ BLOCK. DELAY 031";
    QTest::newRow("second stream") << "- wait for 1.000 seconds"
                                   << "- BLOCK. DELAY 063";
    QTest::newRow("longest") << "+ wait for 4.080 seconds"
                             << "+ BLOCK. DELAY 255";
    // Any larger wait is held at 255 rather than wrapping around.
    QTest::newRow("5 s held, not wrapped") << "+ wait for 5.000 seconds"
                                           << "+ BLOCK. DELAY 255";
    QTest::newRow("hours held, not wrapped") << "+ wait for 1e300 seconds"
                                             << "+ BLOCK. DELAY 255";
    // Negative or non-numeric waits are left unchanged.
    QTest::newRow("negative stays") << "+ wait for -1.000 seconds"
                                    << "+ wait for -1.000 seconds";
    QTest::newRow("not a number") << "+ wait for soon seconds"
                                  << "+ wait for soon seconds";
    QTest::newRow("pedal A") << "+ Expr.pedal A : WAH"
                             << "+ [5] WAH";
    QTest::newRow("pedal B") << "+ Expr.pedal B : VOL"
                             << "+ [6] VOL";
    // The word becomes + or -, and the spacing after it is kept as written.
    QTest::newRow("activate") << "+ Activate   CHORUS"
                              << "+ +   CHORUS";
    QTest::newRow("deactivate") << "- Deactivate CHORUS"
                                << "- -   CHORUS";
    // Lines without a recognised form pass through as they are.
    QTest::newRow("plain") << "+ PC 005"
                           << "+ PC 005";
}

void TestItemText::presetLineConversion()
{
    QFETCH(QString, line);
    QFETCH(QString, imported);
    QCOMPARE(Preset::ConvertLineForImport(line), imported);
}

void TestItemText::inexactRoundTrips()
{
    // Lines the export writes in the file syntax and the import reads back.
    QCOMPARE(Preset::ConvertLineForExport(QStringLiteral("[5] WAH")),
             QStringLiteral("Expr.pedal A : WAH"));
    // Every [6] in the line is replaced, including one in the name.
    QCOMPARE(Preset::ConvertLineForExport(QStringLiteral("[6] [6]")),
             QStringLiteral("Expr.pedal B : Expr.pedal B :"));
    // "+" becomes "Activate" and both spaces stay. For "-", the marker and both spaces become
    // "Deactivate" with nothing between it and the name.
    QCOMPARE(Preset::ConvertLineForExport(QStringLiteral("+  CHORUS")),
             QStringLiteral("Activate  CHORUS"));
    QCOMPARE(Preset::ConvertLineForExport(QStringLiteral("-  CHORUS")),
             QStringLiteral("DeactivateCHORUS"));
    // A marker that does not start the line is left alone.
    QCOMPARE(Preset::ConvertLineForExport(QStringLiteral("PC [5]")), QStringLiteral("PC [5]"));
}

QTEST_GUILESS_MAIN(TestItemText)
#include "tst_itemtext.moc"
