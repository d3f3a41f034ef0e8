/*
 * Checks how custom commands turn into text and back. It covers the fixed-width line each command
 * writes, how CustomMessage::FromText and Command::FromTextLine read lines into commands, the
 * display names that open each line, and the descriptions and helper texts shown to the user. Make
 * builds a command from a type and up to three parameter bytes, Read parses a line, and Items owns
 * the setup items that commands point at. Each test declares its Items before its commands so the
 * items outlive them. Most tests are table-driven; everyTypeRoundTrips draws random commands of
 * every custom type, and knownNonRoundTrips pins the cases where the text cannot carry the bytes.
 */
#include "Bank.h"
#include "BankList.h"
#include "Command.h"
#include "CommandSamples.h"
#include "CustomMessage.h"
#include "DummyItem.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MessageGroup.h"
#include "MidiChannel.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "Song.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
using CommandPtr = std::unique_ptr<CustomMessage>;

// Hands the command FromText builds to a unique_ptr, so a read command and any placeholder item it
// owns are freed when the pointer dies. A refused line gives an empty pointer, which callers check
// with QVERIFY before using it.
CommandPtr Read(const QString &line)
{
    return CommandPtr(CustomMessage::FromText(line));
}

// A negative argument leaves that parameter as the constructor set it, and any other value is
// narrowed to quint8. The item is neither copied nor owned: whoever passes it must keep it alive
// while the command exists, and the default nullptr gives a command naming no item.
CommandPtr Make(CommandType type, int p1 = -1, int p2 = -1, int p3 = -1, SetupItem *item = nullptr)
{
    CommandPtr m(new CustomMessage(type));
    if (p1 >= 0)
        m->SetParam1(quint8(p1));
    if (p2 >= 0)
        m->SetParam2(quint8(p2));
    if (p3 >= 0)
        m->SetParam3(quint8(p3));
    m->SetItem(item);
    return m;
}

// Real items of every kind a command names, owned by the test.
class Items
{
public:
    // Names the item and takes ownership of it, then returns the same pointer so a call can sit
    // inside a Make argument list.
    SetupItem *Add(SetupItem *item, const QString &name)
    {
        item->SetName(name);
        owned.emplace_back(item);
        return item;
    }
    // The leading :: reaches the Preset class, since inside Items the member function of that name
    // hides it.
    SetupItem *Preset(ItemType type, const QString &name) { return Add(new ::Preset(type), name); }

private:
    // Freed with the Items object; commands pointing at these must be destroyed first, which
    // declaring Items earlier in the same scope ensures.
    std::vector<std::unique_ptr<SetupItem>> owned;
};

} // namespace

// Text lines, display names, display texts and descriptions of the module's own commands.
class TestCommandTexts : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots in this order, calling each _data slot first and then its
    // partner once per row.
    void lineExamples_data();
    void lineExamples();
    void readLines_data();
    void readLines();
    void refusedLines_data();
    void refusedLines();
    void displayNames_data();
    void displayNames();
    void everyTypeRoundTrips();
    void knownNonRoundTrips();
    void clearedSwitch();
    void placeholdersDieWithCommand();
    void tempoBounds();
    void descriptions_data();
    void descriptions();
    void descriptionHelpers();
    void descriptionsWithSetupNames();
};

void TestCommandTexts::lineExamples_data()
{
    // Each row gives a command as bytes and the one line it writes; an itemType of 0 means the
    // command names no item.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("p1");
    QTest::addColumn<int>("p2");
    QTest::addColumn<int>("p3");
    QTest::addColumn<int>("itemType");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("line");

    // The value follows the twelve-column name and a blank, as three zero-padded digits.
    QTest::newRow("blocking delay") << 19 << 10 << 0 << 0 << 0 << ""
                                    << "BLOCK. DELAY 010";
    // 101 is an index into the tempo table, shown as its tempo 120; the descriptions table gives
    // the same index as 120 BPM.
    QTest::newRow("metronome") << 28 << 101 << 0 << 0 << 0 << ""
                               << "METRONOME    120";
    QTest::newRow("close relay") << 43 << 0 << 0 << 0 << 0 << ""
                                 << "CLOSE  RELAY 001";
    // In the If rows p3 picks the kind letter in pairs, and the odd member of a pair writes "!":
    // here 3 gives "!T.", while readLines maps "B." to 4, "!S." to 7 and "E." to 8.
    QTest::newRow("if not trigger") << 37 << 0 << 0 << 3 << int(ItemTrigger) << "Verse"
                                    << "IF !T.Verse";
    // Variables are written from 1: 0x80 shows as V001, so variable n is byte 0x7F + n, and a
    // literal operand is three digits after a blank.
    QTest::newRow("if variable") << 38 << 0x80 << 5 << 0 << 0 << ""
                                 << "IF  V001 EQ  005";
    // Both channels are shown one-based: byte 0 is channel 01 and byte 15 is 16.
    QTest::newRow("set channel") << 75 << 0 << 15 << 0 << 0 << ""
                                 << "SET CHAN. 01 16 ";
    // The switch number is two lowercase hex digits (10 is "0a"), and "PA" marks an item of kind
    // ItemPatch.
    QTest::newRow("assign switch") << 89 << 0 << 0 << 10 << int(ItemPatch) << "Lead"
                                   << "SW0a PA  Lead";
}

// Writes a command from the row and checks that both forms of GetTextLine give the expected line.
// It then reads the line back and checks the type, the parameters and the item's kind and name.
void TestCommandTexts::lineExamples()
{
    QFETCH(int, type);
    QFETCH(int, p1);
    QFETCH(int, p2);
    QFETCH(int, p3);
    QFETCH(int, itemType);
    QFETCH(QString, itemName);
    QFETCH(QString, line);

    Items items;
    SetupItem *item = itemType ? items.Preset(ItemType(itemType), itemName) : nullptr;
    CommandPtr written = Make(CommandType(type), p1, p2, p3, item);
    QCOMPARE(written->GetTextLine(false), line);
    // For these commands the bool argument of GetTextLine makes no difference to the line.
    QCOMPARE(written->GetTextLine(true), line);

    CommandPtr read = Read(line);
    QVERIFY(read);
    QCOMPARE(int(read->GetType()), type);
    QCOMPARE(int(read->GetParam1()), p1);
    QCOMPARE(int(read->GetParam2()), p2);
    QCOMPARE(int(read->GetParam3()), p3);
    if (itemType) {
        QVERIFY(read->GetItem());
        // A read command has no way to reach the setup's items, so it carries a placeholder that
        // holds only the kind and name taken from the line.
        QVERIFY(read->GetItem()->IsPlaceholder());
        QCOMPARE(int(read->GetItem()->GetType()), itemType);
        QCOMPARE(read->GetItem()->GetName(), itemName);
    } else {
        QVERIFY(!read->GetItem());
    }
    // The generic reader of command lines reaches the same command.
    std::unique_ptr<Command> generic(Command::FromTextLine(line, true));
    // IsCustom shows the generic reader chose a custom command for this line rather than some
    // other kind of command.
    QVERIFY(generic && generic->IsCustom());
    QCOMPARE(generic->GetTextLine(false), line);
}

void TestCommandTexts::readLines_data()
{
    // Lines read into commands, with the bytes and item each must give. Several forms here are
    // only read, never written, such as lines with their padding left off.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("p1");
    QTest::addColumn<int>("p2");
    QTest::addColumn<int>("p3");
    QTest::addColumn<int>("itemType");
    QTest::addColumn<QString>("itemName");

    QTest::newRow("next bank") << "GOTO NEXT BANK" << 71 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("prev bank") << "GOTO PREV BANK" << 72 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("next song") << "GOTO NEXT SONG  " << 68 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("restore banklist") << "RESTORE BANKLIST" << 67 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("restore bank") << "RESTORE BANK    " << 73 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("next preset") << "GOTO NEXT PRESET" << 32 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("scroll faster") << "SCROLL FASTER   " << 50 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("deactivate") << "DEACTIVATE D1/D2" << 84 << 0 << 0 << 0 << 0 << "";
    // Trailing blanks may be missing: "ELSE" reads like its padded name "ELSE            ".
    QTest::newRow("else") << "ELSE" << 41 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("endif") << "ENDIF           " << 42 << 0 << 0 << 0 << 0 << "";
    // The expected index comes from GlobalData::TempoIndex instead of a literal, so the row
    // follows whatever the tempo table holds.
    QTest::newRow("tempo 300") << "METRONOME    300" << 28 << GlobalData::TempoIndex(303) << 0 << 0
                               << 0 << "";
    // A tempo with no index in the table reads as 0, the metronome's off value, rather than being
    // refused.
    QTest::newRow("tempo 400") << "METRONOME    400" << 28 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("global tap tempo") << "GL. TAPTEMPO 020" << 31 << 1 << 0 << 0 << 0 << "";
    // The reader knows one "on" byte, 127, here and for SUSPEND XMIT; "OFF" gives 0.
    QTest::newRow("tuner on") << "TUNERDISPLAY ON " << 48 << 127 << 0 << 0 << 0 << "";
    QTest::newRow("tuner off") << "TUNERDISPLAY OFF" << 48 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("suspend on") << "SUSPEND XMIT ON" << 59 << 127 << 0 << 0 << 0 << "";
    // Worked example of the variable rule: 100 + 0x7F = 227, which is 0xE3.
    QTest::newRow("inc variable") << "INC VARIABLE 100" << 45 << 0xE3 << 0 << 0 << 0 << "";
    // Display modes are numbered from 1 in the line, so 003 is byte 2.
    QTest::newRow("display mode") << "DISPLAY MODE 003" << 52 << 2 << 0 << 0 << 0 << "";
    // A value that is not a number reads as 0 and the line is still accepted.
    QTest::newRow("delay not a number") << "NONBL. DELAY abc" << 20 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("routing") << "MIDI ROUTING 007" << 93 << 7 << 0 << 0 << 0 << "";
    // The comparison word becomes p3 (EQ 0, GT 2, LT 4 in these rows), and a second operand
    // written as V010 becomes 0x89.
    QTest::newRow("if var gt var") << "IF  V002 GT V010" << 38 << 0x81 << 0x89 << 2 << 0 << "";
    // "!" after EIF turns LT (4) into 5, which the descriptions table shows as "not less than";
    // EIF with a variable gives type 40.
    QTest::newRow("elseif var lt") << "EIF!V001 LT  000" << 40 << 0x80 << 0 << 5 << 0 << "";
    // V101 (0xE4) is accepted as the second operand of a comparison, though INC VARIABLE refuses
    // it and refusedLines refuses it as the first operand.
    QTest::newRow("if var random") << "IF  V100 EQ V101" << 38 << 0xE3 << 0xE4 << 0 << 0 << "";
    QTest::newRow("if effect") << "IF  E.Chorus" << 37 << 0 << 0 << 8 << int(ItemStompbox)
                               << "Chorus";
    QTest::newRow("elseif song off")
        << "EIF!S.Intro" << 39 << 0 << 0 << 7 << int(ItemSong) << "Intro";
    QTest::newRow("if bank") << "IF  B.Rock" << 37 << 0 << 0 << 4 << int(ItemBank) << "Rock";
    // An unknown kind letter gives If with p3 0 and no item instead of a refusal.
    QTest::newRow("if unknown kind") << "IF  Q.Rock" << 37 << 0 << 0 << 0 << 0 << "";
    // "[none]" reads as no item, here and in the macro, pedal and switch rows below.
    QTest::newRow("if none") << "IF  P.[none]" << 37 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("set variable") << "SET VAR. 003 130" << 74 << 0x82 << 130 << 0 << 0 << "";
    QTest::newRow("random range") << "RANDOM   010 100" << 76 << 10 << 100 << 0 << 0 << "";
    QTest::newRow("macro") << "[M] Intro macro" << 77 << 0 << 0 << 0 << int(ItemMacro)
                           << "Intro macro";
    // The read name keeps only its leading part, "Intro macro and", and the rest of the line is
    // dropped.
    QTest::newRow("long name cut")
        << "[M] Intro macro and more" << 77 << 0 << 0 << 0 << int(ItemMacro) << "Intro macro and";
    QTest::newRow("macro none") << "[M] [none]" << 77 << 0 << 0 << 0 << 0 << "";
    QTest::newRow("d12 bank") << "D12 Solo" << 80 << 0 << 0 << 0 << int(ItemBank) << "Solo";
    // A D1. line with nothing after it still gets a bank placeholder, with an empty name.
    QTest::newRow("short d1") << "D1." << 78 << 0 << 0 << 0 << int(ItemBank) << "";
    QTest::newRow("activate song")
        << "[S] Ballad" << 86 << 0 << 0 << 0 << int(ItemSong) << "Ballad";
    QTest::newRow("banklist") << "BL. Gig" << 87 << 0 << 0 << 0 << int(ItemBanklist) << "Gig";
    QTest::newRow("setlist") << "SL. Tour" << 88 << 0 << 0 << 0 << int(ItemSetlist) << "Tour";
    // Effect marks add up: "+" gives bits 0 and 1, "*" bit 2 and "P" bit 4, so 0x03 + 0x04 + 0x10
    // = 0x17.
    QTest::newRow("effect on star p")
        << "+*P Chorus" << 91 << 0 << 0 << 0x17 << int(ItemStompbox) << "Chorus";
    // "x" stands for bit 3, giving 8; "G" in the next row stands for bit 5, 0x20.
    QTest::newRow("effect unavailable")
        << "x   Delay" << 91 << 0 << 0 << 8 << int(ItemStompbox) << "Delay";
    QTest::newRow("effect off group")
        << "- G Flanger" << 91 << 0 << 0 << 0x20 << int(ItemStompbox) << "Flanger";
    QTest::newRow("rotary") << "[R] Wah" << 92 << 0 << 0 << 8 << int(ItemExprPedal) << "Wah";
    // Pedal digits are one-based: [3] is p3 2 and [6] is 5, while [R] is 8.
    QTest::newRow("pedal none") << "[3] [none]" << 92 << 0 << 0 << 2 << 0 << "";
    QTest::newRow("pedal B") << "[6] Volume" << 92 << 0 << 0 << 5 << int(ItemExprPedal) << "Volume";
    // The switch digits are hex, so 1f is 31.
    QTest::newRow("switch trigger group")
        << "SW1f TG  Hits" << 89 << 0 << 0 << 31 << int(ItemTriggergroup) << "Hits";
    QTest::newRow("switch mom effect")
        << "SW02 ME  Boost" << 89 << 0 << 0 << 2 << int(ItemMomEffect) << "Boost";
    // A blank kind mark before "[none]" reads as no item and keeps only the switch number.
    QTest::newRow("switch none") << "SW02    [none]" << 89 << 0 << 0 << 2 << 0 << "";
    // The two digits after BLINKLED are p3, and the four hex digits after them are p1 then p2:
    // 0380 gives 0x03 and 0x80.
    QTest::newRow("blink") << "BLINKLED 03 0380" << 90 << 3 << 0x80 << 3 << 0 << "";
}

// Besides reading the line, checks that the first twelve columns alone identify the type.
void TestCommandTexts::readLines()
{
    QFETCH(QString, line);
    QFETCH(int, type);
    QFETCH(int, p1);
    QFETCH(int, p2);
    QFETCH(int, p3);
    QFETCH(int, itemType);
    QFETCH(QString, itemName);

    // leftJustified pads short lines such as "D1." to twelve columns but, by default, never cuts
    // longer ones.
    QCOMPARE(int(CustomMessage::TypeForDisplayName(line.leftJustified(12))), type);
    CommandPtr read = Read(line);
    QVERIFY(read);
    QCOMPARE(int(read->GetType()), type);
    QCOMPARE(int(read->GetParam1()), p1);
    QCOMPARE(int(read->GetParam2()), p2);
    QCOMPARE(int(read->GetParam3()), p3);
    if (itemType) {
        QVERIFY(read->GetItem());
        QCOMPARE(int(read->GetItem()->GetType()), itemType);
        QCOMPARE(read->GetItem()->GetName(), itemName);
    } else {
        QVERIFY(!read->GetItem());
    }
}

void TestCommandTexts::refusedLines_data()
{
    // Lines both readers must refuse: unknown words, wrong case, and numbers outside what the
    // field's byte can hold once the one-based offset is taken off.
    QTest::addColumn<QString>("line");
    QTest::newRow("empty") << "";
    QTest::newRow("no command") << "HELLO WORLD";
    // Pedal digits end at 8, since [8] is p3 7 and higher values write [R].
    QTest::newRow("pedal 9") << "[9] Wah";
    QTest::newRow("lower case") << "block. delay 010";
    // A delay above the field's range is refused, as is a minus sign.
    QTest::newRow("delay too long") << "BLOCK. DELAY 313";
    QTest::newRow("negative delay") << "BLOCK. DELAY -01";
    QTest::newRow("sweep 256") << "FINE   SWEEP 256";
    // Relays are numbered from 1 ("Close relay 2" is byte 1), so 000 has no byte and 257 would
    // need 256.
    QTest::newRow("relay 0") << "CLOSE  RELAY 000";
    QTest::newRow("relay 257") << "OPEN   RELAY 257";
    // Variables run from V001 to V100 in these commands.
    QTest::newRow("variable 0") << "INC VARIABLE 000";
    QTest::newRow("variable 101") << "SHW VARIABLE 101";
    QTest::newRow("channel 00") << "SET CHAN. 00 01 ";
    QTest::newRow("channel 17") << "SET CHAN. 01 17 ";
    QTest::newRow("set var 101") << "SET VAR. 101 005";
    QTest::newRow("set var 128") << "SET VAR. 128 005";
    QTest::newRow("set var 0") << "SET VAR. 000 005";
    QTest::newRow("set var value 256") << "SET VAR. 001 256";
    // In an If, a literal value stops at 127, though SET VAR. accepts 130, and a variable operand
    // must not be V000 or V129.
    QTest::newRow("if var 101") << "IF  V101 EQ  005";
    QTest::newRow("if value 128") << "IF  V001 EQ  128";
    QTest::newRow("if value V000") << "IF  V001 EQ V000";
    QTest::newRow("if value V129") << "EIF V001 EQ V129";
    QTest::newRow("random 256") << "RANDOM   256 000";
    // A minus sign in either blink field is refused.
    QTest::newRow("blink rate negative") << "BLINKLED -2 0380";
    QTest::newRow("blink mask negative") << "BLINKLED 03 -1-1";
    QTest::newRow("switch negative") << "SW-1 PA  Lead";
    // A line that names no custom command is refused by both readers.
    QTest::newRow("wait line") << "wait for 0.160 seconds";
}

// Both readers must give null; the generic reader is called with false here.
void TestCommandTexts::refusedLines()
{
    QFETCH(QString, line);
    QVERIFY(!CustomMessage::FromText(line));
    QVERIFY(!Command::FromTextLine(line, false));
}

void TestCommandTexts::displayNames_data()
{
    // The display name is the fixed text a line starts with. Commands followed by a value take
    // twelve columns, commands with nothing after take sixteen, and item commands take a short
    // mark.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("p3");
    QTest::addColumn<QString>("name");
    // Every type of the module's commands, as written at the start of its text line.
    QTest::newRow("19") << 19 << 0 << "BLOCK. DELAY";
    QTest::newRow("20") << 20 << 0 << "NONBL. DELAY";
    QTest::newRow("21") << 21 << 0 << "SYNBL. DELAY";
    QTest::newRow("22") << 22 << 0 << "SYNNB. DELAY";
    QTest::newRow("23") << 23 << 0 << "LONGPR.DELAY";
    QTest::newRow("24") << 24 << 0 << "LONGRL.DELAY";
    QTest::newRow("25") << 25 << 0 << "FINE   SWEEP";
    QTest::newRow("26") << 26 << 0 << "COARSE SWEEP";
    QTest::newRow("27") << 27 << 0 << "NONBL. SWEEP";
    QTest::newRow("28") << 28 << 0 << "METRONOME   ";
    QTest::newRow("29") << 29 << 0 << "TAPTEMPO    ";
    QTest::newRow("30") << 30 << 0 << "GL.METRONOME";
    QTest::newRow("31") << 31 << 0 << "GL. TAPTEMPO";
    QTest::newRow("32") << 32 << 0 << "GOTO NEXT PRESET";
    QTest::newRow("33") << 33 << 0 << "GOTO PREV PRESET";
    QTest::newRow("34") << 34 << 0 << "NEXT SONG PRESET";
    QTest::newRow("35") << 35 << 0 << "PREV SONG PRESET";
    QTest::newRow("36") << 36 << 0 << "RESTORE PRESET  ";
    // Both If types share "IF ", since the condition that follows tells them apart; the two ElseIf
    // types likewise share "EIF".
    QTest::newRow("37") << 37 << 0 << "IF ";
    QTest::newRow("38") << 38 << 0 << "IF ";
    QTest::newRow("39") << 39 << 0 << "EIF";
    QTest::newRow("40") << 40 << 0 << "EIF";
    QTest::newRow("41") << 41 << 0 << "ELSE            ";
    QTest::newRow("42") << 42 << 0 << "ENDIF           ";
    QTest::newRow("43") << 43 << 0 << "CLOSE  RELAY";
    QTest::newRow("44") << 44 << 0 << "OPEN   RELAY";
    QTest::newRow("45") << 45 << 0 << "INC VARIABLE";
    QTest::newRow("46") << 46 << 0 << "DEC VARIABLE";
    QTest::newRow("47") << 47 << 0 << "SHW VARIABLE";
    QTest::newRow("48") << 48 << 0 << "TUNERDISPLAY";
    QTest::newRow("49") << 49 << 0 << "SHOW LYRICS ";
    QTest::newRow("50") << 50 << 0 << "SCROLL FASTER   ";
    QTest::newRow("51") << 51 << 0 << "SCROLL SLOWER   ";
    QTest::newRow("52") << 52 << 0 << "DISPLAY MODE";
    QTest::newRow("53") << 53 << 0 << "NEXT DISPLAY";
    QTest::newRow("54") << 54 << 0 << "PREV DISPLAY";
    QTest::newRow("55") << 55 << 0 << "DIRECT PrgCh";
    QTest::newRow("56") << 56 << 0 << "DIRECT PATCH";
    QTest::newRow("57") << 57 << 0 << "DIRECT BANK ";
    QTest::newRow("58") << 58 << 0 << "DIRECT SONG ";
    QTest::newRow("59") << 59 << 0 << "SUSPEND XMIT";
    QTest::newRow("60") << 60 << 0 << "REPEAT  FROM";
    QTest::newRow("61") << 61 << 0 << "REPEAT  TILL";
    QTest::newRow("62") << 62 << 0 << "NEXT SETLIST    ";
    QTest::newRow("63") << 63 << 0 << "PREV SETLIST    ";
    QTest::newRow("64") << 64 << 0 << "RESTORE SETLIST ";
    QTest::newRow("65") << 65 << 0 << "NEXT BANKLIST   ";
    QTest::newRow("66") << 66 << 0 << "PREV BANKLIST   ";
    QTest::newRow("67") << 67 << 0 << "RESTORE BANKLIST";
    QTest::newRow("68") << 68 << 0 << "GOTO NEXT SONG  ";
    QTest::newRow("69") << 69 << 0 << "GOTO PREV SONG  ";
    QTest::newRow("70") << 70 << 0 << "RESTORE SONG    ";
    QTest::newRow("71") << 71 << 0 << "GOTO NEXT BANK  ";
    QTest::newRow("72") << 72 << 0 << "GOTO PREV BANK  ";
    QTest::newRow("73") << 73 << 0 << "RESTORE BANK    ";
    QTest::newRow("74") << 74 << 0 << "SET VAR. ";
    QTest::newRow("75") << 75 << 0 << "SET CHAN.";
    QTest::newRow("76") << 76 << 0 << "RANDOM   ";
    QTest::newRow("77") << 77 << 0 << "[M]";
    QTest::newRow("78") << 78 << 0 << "D1.";
    QTest::newRow("79") << 79 << 0 << "D2.";
    QTest::newRow("80") << 80 << 0 << "D12";
    QTest::newRow("81") << 81 << 0 << "ACTIVATE D1 BANK";
    QTest::newRow("82") << 82 << 0 << "ACTIVATE D2 BANK";
    QTest::newRow("83") << 83 << 0 << "ACTIVATE D12BANK";
    QTest::newRow("84") << 84 << 0 << "DEACTIVATE D1/D2";
    QTest::newRow("85") << 85 << 0 << "[B]";
    QTest::newRow("86") << 86 << 0 << "[S]";
    QTest::newRow("87") << 87 << 0 << "BL.";
    QTest::newRow("88") << 88 << 0 << "SL.";
    QTest::newRow("89") << 89 << 0 << "SW";
    QTest::newRow("90") << 90 << 0 << "BLINKLED ";
    // With p3 0 the effect name shows "-" and two blanks, and the pedal name shows [1].
    QTest::newRow("91") << 91 << 0 << "-  ";
    QTest::newRow("92") << 92 << 0 << "[1]";
    QTest::newRow("93") << 93 << 0 << "MIDI ROUTING";
    // The two names built from param3.
    QTest::newRow("effect on") << 91 << 1 << "+  ";
    QTest::newRow("effect x wins") << 91 << 0x0D << "x* ";
    QTest::newRow("effect P") << 91 << 0x13 << "+ P";
    QTest::newRow("effect G") << 91 << 0x24 << "-*G";
    QTest::newRow("effect bits 4 and 5") << 91 << 0x30 << "-  ";
    // Pedal bytes 0 to 7 show their number plus one; 8 and every value above show [R].
    QTest::newRow("pedal 8") << 92 << 7 << "[8]";
    QTest::newRow("rotary") << 92 << 8 << "[R]";
    QTest::newRow("above rotary") << 92 << 200 << "[R]";
}

void TestCommandTexts::displayNames()
{
    QFETCH(int, type);
    QFETCH(int, p3);
    QFETCH(QString, name);
    // Only p3 is set, so each name here depends on the type and p3 alone.
    CommandPtr m = Make(CommandType(type), -1, -1, p3);
    QCOMPARE(m->GetDisplayName(), name);
}

namespace {
// A new item of one of the kinds, mostly; sometimes none.
SetupItem *NewItemOfKind(ItemTypeMask kinds, QRandomGenerator &random, Items &items)
{
    // Collects every kind whose bit is set among the 32 the loop checks. The mask must name at
    // least one kind, since choosing from an empty list would fail.
    QList<ItemType> choices;
    for (unsigned int t = 0; t < 32; ++t) {
        if (kinds & TypeBit(t))
            choices << ItemType(t);
    }
    const ItemType kind = choices.at(random.bounded(int(choices.size())));
    SetupItem *item = nullptr;
    // Groups and the other container kinds need their own classes; every remaining kind is built
    // as a Preset of that kind.
    switch (kind) {
    case ItemSetlist:
        item = new SetList;
        break;
    case ItemBanklist:
        item = new BankList;
        break;
    case ItemSong:
        item = new Song;
        break;
    case ItemBank:
        item = new Bank;
        break;
    case ItemPatchgroup:
    case ItemTriggergroup:
        item = new PresetGroup(kind);
        break;
    case ItemMacro:
        item = new MessageGroup;
        break;
    case ItemExprPedal:
        item = new ExpressionPedalSetup;
        break;
    default:
        item = new Preset(kind);
        break;
    }
    // The item is named and handed to Items before the one-in-eight chance of returning null, so a
    // dropped item is still freed and every run draws its random numbers in the same order.
    items.Add(item, RandomItemName(random));
    return random.bounded(8) == 0 ? nullptr : item;
}
} // namespace

void TestCommandTexts::everyTypeRoundTrips()
{
    // A fixed seed makes every run draw the same 200 commands per type, so a failing line can be
    // found again.
    QRandomGenerator random(20261214);
    for (CommandType t = FirstCustomType; t <= LastCustomType; ++t) {
        for (int run = 0; run < 200; ++run) {
            // Declared inside the loop and before the commands, so each run's items outlive its
            // commands and die with the run.
            Items items;
            // RandomCustomCommand calls the lambda whenever a command needs an item, passing the
            // kinds allowed; a null result stands for no item.
            CommandPtr original(RandomCustomCommand(t, random, [&](ItemTypeMask kinds) {
                return NewItemOfKind(kinds, random, items);
            }));
            const QString line = original->GetTextLine(false);
            CommandPtr read = Read(line);
            QVERIFY2(read, qPrintable(QStringLiteral("type %1: %2").arg(t).arg(line)));
            QCOMPARE(read->GetType(), t);
            // Writing the read command must give the identical line, so the text form is stable
            // after one pass.
            QCOMPARE(read->GetTextLine(false), line);
            // Read back, the command has the very same parameters and names the same item.
            QCOMPARE(read->GetParam1(), original->GetParam1());
            QCOMPARE(read->GetParam2(), original->GetParam2());
            QCOMPARE(read->GetParam3(), original->GetParam3());
            // Either both commands name an item or neither does, and a named item must match in
            // kind and name.
            QCOMPARE(bool(read->GetItem()), bool(original->GetItem()));
            if (original->GetItem()) {
                QCOMPARE(read->GetItem()->GetType(), original->GetItem()->GetType());
                QCOMPARE(read->GetItem()->GetName(), original->GetItem()->GetName());
            }
        }
    }
}

// Lines that do not give back what was written, by design: each is listed so that a change
// shows.
void TestCommandTexts::knownNonRoundTrips()
{
    // One real effect item serves every effect line below.
    Items items;
    SetupItem *chorus = items.Preset(ItemStompbox, "Chorus");

    // The "+" mark stands for bits 0 and 1: an effect switched on with bit 0 alone reads
    // back with both; marks that have no letter (bit 1 alone, bits 4 and 5 both, bits 6
    // and 7) are lost, and "x" hides bit 0.
    for (const auto &[written, readBack] : std::vector<std::pair<int, int>>{
             {0x01, 0x03}, {0x02, 0x00}, {0x30, 0x00}, {0xC0, 0x00}, {0x09, 0x08}}) {
        // Pairs are the byte written and the byte read back. 0x01 becomes 0x03 because "+" means
        // both bits, and 0x09 becomes 0x08 because "x" leaves no room for "+".
        CommandPtr m = Make(CmdActivateEffect, 0, 0, written, chorus);
        CommandPtr read = Read(m->GetTextLine(false));
        QVERIFY(read);
        QCOMPARE(int(read->GetParam3()), readBack);
        // The line itself stays the same; only the bytes change.
        QCOMPARE(read->GetTextLine(false), m->GetTextLine(false));
    }
    // Controllers above the rotary knob all read as the knob.
    CommandPtr pedal = Make(CmdActivateContCtrl, 0, 0, 9);
    // p3 9 writes [R], which reads back as 8.
    QCOMPARE(Read(pedal->GetTextLine(false))->GetParam3(), quint8(8));
    // A tempo index beyond the table has no tempo; the line shows "???", read as off.
    CommandPtr tempo = Make(CmdMetronome, 220);
    QCOMPARE(tempo->GetTextLine(false), QStringLiteral("METRONOME    ???"));
    QCOMPARE(Read(tempo->GetTextLine(false))->GetParam1(), quint8(0));
    // On/off commands know one "on" value.
    QCOMPARE(Read(Make(CmdSetTunerDisplay, 5)->GetTextLine(false))->GetParam1(), quint8(127));
    // Parameters of commands whose line shows none are not carried.
    for (CommandType t : {CmdSpeedUpLyrics, CmdGotoNextPreset, CmdRestoreBank, CmdActivateRegular,
                          CmdElse, CmdEndIf}) {
        // Every parameter is 9, yet the read command has p1 0 because nothing of it is written.
        CommandPtr m = Make(t, 9, 9, 9);
        CommandPtr read = Read(m->GetTextLine(false));
        QVERIFY(read);
        QCOMPARE(read->GetType(), t);
        QCOMPARE(read->GetParam1(), quint8(0));
    }
    // Word addresses are not text: they come from the item when the command is written.
    CommandPtr bank = Make(CmdActivateBank, 0x02, 0x10, 0, items.Add(new Bank, "Rock"));
    // The bank's address bytes 0x02 and 0x10 are not written, so the read command has p1 0.
    QCOMPARE(Read(bank->GetTextLine(false))->GetParam1(), quint8(0));
    // An item named "[none]" reads as no item; blanks around a name are lost.
    CommandPtr none = Make(CmdSendMacro, 0, 0, 0, items.Add(new MessageGroup, "[none]"));
    QVERIFY(!Read(none->GetTextLine(false))->GetItem());
    CommandPtr padded = Make(CmdSendMacro, 0, 0, 0, items.Add(new MessageGroup, " Intro "));
    QCOMPARE(Read(padded->GetTextLine(false))->GetItem()->GetName(), QStringLiteral("Intro"));

    // Bytes the text form has no place for give lines that are refused or read otherwise.
    // A variable operand that is no variable:
    QCOMPARE(Make(CmdSetVariable, 0x05, 1)->GetTextLine(false),
             QStringLiteral("SET VAR. -122 001"));
    // 0x05 is below 0x80, so the writer prints 5 - 127 = -122, which the reader then refuses.
    QVERIFY(!Read(Make(CmdSetVariable, 0x05, 1)->GetTextLine(false)));
    // 0xE4 is V101, which INC VARIABLE refuses; 0x7F in the next line is V000, which IF refuses.
    QVERIFY(!Read(Make(CmdIncVariable, 0xE4)->GetTextLine(false)));
    QVERIFY(!Read(Make(CmdIfVar, 0x7F, 1)->GetTextLine(false)));
    // A named channel above 16:
    QCOMPARE(Make(CmdSetMidiChannel, 16, 0)->GetTextLine(false),
             QStringLiteral("SET CHAN. 17 01 "));
    // Channel byte 16 is written as 17, beyond the 16 the reader takes.
    QVERIFY(!Read(Make(CmdSetMidiChannel, 16, 0)->GetTextLine(false)));
    // An If kind above 9 has no mark: the item name stands where the mark would be.
    CommandPtr ifOdd = Make(CmdIf, 0, 0, 10, items.Preset(ItemPatch, "Chorus"));
    // With p3 10 the writer puts no mark, so the reader finds no kind letter, sets p3 to 0 and
    // names no item.
    QCOMPARE(ifOdd->GetTextLine(false), QStringLiteral("IF  Chorus"));
    CommandPtr ifOddRead = Read(ifOdd->GetTextLine(false));
    QVERIFY(ifOddRead);
    QCOMPARE(ifOddRead->GetParam3(), quint8(0));
    QVERIFY(!ifOddRead->GetItem());
    // A comparison without a name shifts the value out of its columns.
    CommandPtr compare = Make(CmdIfVar, 0x80, 5, 6);
    // p3 6 has no comparison word, so the value sits where the word should be, and reading puts 0
    // in p2.
    QCOMPARE(compare->GetTextLine(false), QStringLiteral("IF  V001 005"));
    QCOMPARE(Read(compare->GetTextLine(false))->GetParam2(), quint8(0));
    // A command of an opcode that names no type has no line of its own.
    CustomMessage unknown(0x85, 1, 2, 3);
    QCOMPARE(unknown.GetTextLine(false), QStringLiteral("UNKNOWN"));
    QVERIFY(!Read(unknown.GetTextLine(false)));
    // A blink rate of three digits shifts the mask.
    CommandPtr blink = Make(CmdBlinkLED, 0x03, 0x00, 100);
    // Three rate digits push the mask one column right, so reading takes other bytes for p1.
    QCOMPARE(blink->GetTextLine(false), QStringLiteral("BLINKLED 100 0300"));
    QVERIFY(Read(blink->GetTextLine(false))->GetParam1() != 0x03);
}

void TestCommandTexts::clearedSwitch()
{
    // The reader accepts an uppercase hex switch number, but the line written back uses lowercase.
    CommandPtr read = Read(QStringLiteral("SW0C CL"));
    QVERIFY(read);
    QCOMPARE(read->GetType(), CommandType(CmdAssignSwitch));
    QCOMPARE(read->GetParam3(), quint8(12));
    QVERIFY(read->GetItem());
    // CL gives a DummyItem rather than a placeholder, and Bank::IsClearedSwitch recognises it.
    QCOMPARE(read->GetItem()->GetType(), ItemDummy);
    QVERIFY(Bank::IsClearedSwitch(read->GetItem()));
    QVERIFY(!read->GetItem()->IsPlaceholder());
    QCOMPARE(read->GetTextLine(false), QStringLiteral("SW0c CL"));

    // Any DummyItem marks a cleared switch.
    DummyItem dummy;
    CommandPtr written = Make(CmdAssignSwitch, 0, 0, 0x3f, &dummy);
    // 0x3f writes as 3f. With no item at all, the kind column is blank and the name shows [none].
    QCOMPARE(written->GetTextLine(false), QStringLiteral("SW3f CL"));
    QVERIFY(Bank::IsClearedSwitch(Read(written->GetTextLine(false))->GetItem()));
    // Without any item the line names none.
    QCOMPARE(Make(CmdAssignSwitch, 0, 0, 1)->GetTextLine(false), QStringLiteral("SW01    [none]"));
}

void TestCommandTexts::placeholdersDieWithCommand()
{
    // The sanitizer's leak check watches these: read commands own their placeholders, copies
    // get their own, and changing the type or the item lets go of them.
    CommandPtr read = Read(QStringLiteral("[B] Rock"));
    QVERIFY(read->GetItem()->IsPlaceholder());
    // Clone gives a Command; the static_cast relies on a clone of a CustomMessage being a
    // CustomMessage.
    std::unique_ptr<Command> copy(read->Clone());
    auto *copied = static_cast<CustomMessage *>(copy.get());
    QVERIFY(copied->GetItem() != read->GetItem());
    QVERIFY(copied->GetItem()->IsPlaceholder());
    QCOMPARE(copied->GetItem()->GetName(), QStringLiteral("Rock"));
    // Changing the type lets go of the placeholder even though the new type also names a bank.
    read->SetType(CmdActivateBank);
    QVERIFY(!read->GetItem());
    Items items;
    SetupItem *real = items.Add(new Bank, "Real");
    // Setting a real item lets go of the copy's placeholder.
    copied->SetItem(real);
    QCOMPARE(copied->GetItem(), real);
    // A copy of a command naming a real item names the same item.
    std::unique_ptr<Command> second(copied->Clone());
    // Only placeholders are duplicated; a real item is shared by pointer.
    QCOMPARE(static_cast<CustomMessage *>(second.get())->GetItem(), real);
    // A refused line leaves nothing behind.
    QVERIFY(!Read(QStringLiteral("SET VAR. 101 005")));
}

void TestCommandTexts::tempoBounds()
{
    // Every index of the table shows its tempo; the description and the line never look
    // beyond it.
    for (int index = 0; index < 256; ++index) {
        // Runs over all 256 values of p1, with no item.
        CommandPtr m = Make(CmdGlobalMetronome, index);
        const QString line = m->GetTextLine(false);
        const QString description = m->GetDescription(nullptr);
        // Index 0 means off and shows no tempo.
        if (index == 0) {
            QCOMPARE(description, QStringLiteral("Global Metronome off"));
        } else if (index <= 208) {
            // The tempo starts at column 13, after the twelve-column name and a blank, and equals
            // GlobalData::Tempo of the index.
            QCOMPARE(line.mid(13).toInt(), GlobalData::Tempo(index));
            // The description pads the tempo to three digits, as in "(020 BPM)".
            QCOMPARE(description, QStringLiteral("Global Metronome (%1 BPM)")
                                      .arg(GlobalData::Tempo(index), 3, 10, QLatin1Char('0')));
        } else {
            // Indexes 209 to 255 have no tempo.
            QCOMPARE(line, QStringLiteral("GL.METRONOME ???"));
            QCOMPARE(description, QStringLiteral("Global Metronome (?)"));
        }
    }
}

void TestCommandTexts::descriptions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("p1");
    QTest::addColumn<int>("p2");
    QTest::addColumn<int>("p3");
    QTest::addColumn<QString>("itemName");
    QTest::addColumn<QString>("text");

    // An empty QString, so the test builds no item for these rows.
    const QString none;
    // The rows pin the exact number formats: seconds with three decimals, beats with two and ms
    // per step with one.
    QTest::newRow("19") << 19 << 10 << 0 << 0 << none << "Blocking delay 0.160 seconds";
    QTest::newRow("20") << 20 << 3 << 0 << 0 << none << "Non-blocking delay 0.360 seconds";
    QTest::newRow("21") << 21 << 6 << 0 << 0 << none << "BPM-synced blocking delay 1.50 beats";
    QTest::newRow("22") << 22 << 1 << 0 << 0 << none << "BPM-synced delay 0.25 beats";
    QTest::newRow("23") << 23 << 10 << 0 << 0 << none << "Long-press delay 1.200 seconds";
    QTest::newRow("24") << 24 << 0 << 0 << 0 << none << "Long-release delay 0.000 seconds";
    QTest::newRow("25") << 25 << 5 << 0 << 0 << none << "Fine sweep (10.0 ms/step)";
    QTest::newRow("26") << 26 << 5 << 0 << 0 << none << "Coarse sweep (2.5 ms/step)";
    QTest::newRow("27") << 27 << 5 << 0 << 0 << none << "Non-blocking sweep (80.0 ms/step)";
    QTest::newRow("28 off") << 28 << 0 << 0 << 0 << none << "Metronome off";
    QTest::newRow("28") << 28 << 101 << 0 << 0 << none << "Metronome (120 BPM)";
    QTest::newRow("28 beyond") << 28 << 220 << 0 << 0 << none << "Metronome (?)";
    QTest::newRow("29 off") << 29 << 0 << 0 << 0 << none << "TapTempo";
    QTest::newRow("29") << 29 << 1 << 0 << 0 << none << "TapTempo (020 BPM)";
    QTest::newRow("30 off") << 30 << 0 << 0 << 0 << none << "Global Metronome off";
    QTest::newRow("31 off") << 31 << 0 << 0 << 0 << none << "Global TapTempo";
    QTest::newRow("31 beyond") << 31 << 209 << 0 << 0 << none << "Global TapTempo (?)";
    QTest::newRow("32") << 32 << 0 << 0 << 0 << none << "Goto next preset";
    QTest::newRow("33") << 33 << 0 << 0 << 0 << none << "Goto previous preset";
    QTest::newRow("34") << 34 << 0 << 0 << 0 << none << "Goto next song preset";
    QTest::newRow("35") << 35 << 0 << 0 << 0 << none << "Goto prev. song preset";
    QTest::newRow("36") << 36 << 0 << 0 << 0 << none << "Restore previous preset";
    // The If description takes its wording from p3: 2 is "is active", 7 "is not active", 8 "is ON"
    // and 9 "is OFF"; 10 gives nothing after "If ".
    QTest::newRow("37 active") << 37 << 0 << 0 << 2 << "Verse"
                               << "If Verse is active";
    QTest::newRow("37 not") << 37 << 0 << 0 << 7 << "Verse"
                            << "If Verse is not active";
    QTest::newRow("39 on") << 39 << 0 << 0 << 8 << "Chorus"
                           << "ElseIf Chorus is ON";
    QTest::newRow("39 off") << 39 << 0 << 0 << 9 << "Chorus"
                            << "ElseIf Chorus is OFF";
    QTest::newRow("37 none") << 37 << 0 << 0 << 0 << none << "If [none] is active";
    QTest::newRow("37 odd") << 37 << 0 << 0 << 10 << "Chorus"
                            << "If ";
    // Comparisons by p3: 0 equals, 1 not equal to, 2 greater than, 3 not greater than, 4 less
    // than, 5 not less than; 6 gives no words at all.
    QTest::newRow("38 eq") << 38 << 0x80 << 5 << 0 << none << "If Var 01 equals 5";
    QTest::newRow("38 ne") << 38 << 0x80 << 0x81 << 1 << none << "If Var 01 not equal to Var 02";
    QTest::newRow("38 gt") << 38 << 0x82 << 7 << 2 << none << "If Var 03 greater than 7";
    QTest::newRow("40 ngt") << 40 << 0x80 << 7 << 3 << none << "ElseIf Var 01 not greater than 7";
    QTest::newRow("40 lt") << 40 << 0x80 << 7 << 4 << none << "ElseIf Var 01 less than 7";
    QTest::newRow("40 nlt") << 40 << 0x80 << 7 << 5 << none << "ElseIf Var 01 not less than 7";
    QTest::newRow("40 odd") << 40 << 0x80 << 7 << 6 << none << "ElseIf ";
    QTest::newRow("41") << 41 << 0 << 0 << 0 << none << "Else";
    QTest::newRow("42") << 42 << 0 << 0 << 0 << none << "EndIf";
    QTest::newRow("43") << 43 << 1 << 0 << 0 << none << "Close relay 2";
    QTest::newRow("44") << 44 << 0 << 0 << 0 << none << "Open relay 1";
    QTest::newRow("45") << 45 << 0x80 << 0 << 0 << none << "Increase variable Var 01";
    QTest::newRow("46") << 46 << 0x89 << 0 << 0 << none << "Decrease variable Var 10";
    QTest::newRow("47") << 47 << 0xE3 << 0 << 0 << none << "Show variable Var 100";
    QTest::newRow("48 on") << 48 << 127 << 0 << 0 << none << "Set tuner display on";
    QTest::newRow("48 off") << 48 << 0 << 0 << 0 << none << "Set tuner display off";
    // Read off these rows, bit 7 of the lyrics byte asks for XL, bits 4 to 6 give the verse and
    // the low four bits the speed. 0x95 is XL, verse 1, speed 5, and 0x05 has verse 0, which hides
    // the lyrics.
    QTest::newRow("49 show") << 49 << 0x95 << 0 << 0 << none
                             << "Show XL-lyrics of verse 1 with speed 5";
    QTest::newRow("49 plain") << 49 << 0x32 << 0 << 0 << none
                              << "Show lyrics of verse 3 with speed 2";
    QTest::newRow("49 hide") << 49 << 0x05 << 0 << 0 << none << "Hide lyrics";
    QTest::newRow("50") << 50 << 0 << 0 << 0 << none << "Speed up lyrics scrolling";
    QTest::newRow("51") << 51 << 0 << 0 << 0 << none << "Slow down lyrics scrolling";
    QTest::newRow("52") << 52 << 3 << 0 << 0 << none << "Set displaymode PresetXL";
    QTest::newRow("52 unnamed") << 52 << 9 << 0 << 0 << none << "Set displaymode ";
    QTest::newRow("53") << 53 << 0xFC << 0 << 0 << none << "Next displaymode (dt-DT)";
    QTest::newRow("54") << 54 << 0xFF << 0 << 0 << none << "Previous displaymode ()";
    // These rows fit bit 0 switching keypad mode on and the upper four bits giving the channel:
    // 0x21 is on with channel byte 2, shown as Channel 03.
    QTest::newRow("55 on") << 55 << 0x21 << 0 << 0 << none << "Keypad mode on (Channel 03)";
    QTest::newRow("55 off") << 55 << 0x20 << 0 << 0 << none << "Keypad mode off";
    QTest::newRow("56") << 56 << 0 << 0 << 0 << none << "Direct Patch Select mode";
    QTest::newRow("57") << 57 << 0 << 0 << 0 << none << "Direct Bank Select mode";
    QTest::newRow("58") << 58 << 0 << 0 << 0 << none << "Direct Song Select mode";
    QTest::newRow("59 on") << 59 << 1 << 0 << 0 << none << "Suspend message transmission";
    QTest::newRow("59 off") << 59 << 0 << 0 << 0 << none << "Resume message transmission";
    // A count of 0 repeats infinitely.
    QTest::newRow("60") << 60 << 4 << 0 << 0 << none << "Repeat messages from here 4 times";
    QTest::newRow("60 endless") << 60 << 0 << 0 << 0 << none
                                << "Repeat messages from here infinitely";
    QTest::newRow("61") << 61 << 10 << 0 << 0 << none << "End of msg loop (delay 160 ms/run)";
    QTest::newRow("62") << 62 << 0 << 0 << 0 << none << "Goto next setlist";
    QTest::newRow("63") << 63 << 0 << 0 << 0 << none << "Goto previous setlist";
    QTest::newRow("64") << 64 << 0 << 0 << 0 << none << "Restore previous setlist";
    QTest::newRow("65") << 65 << 0 << 0 << 0 << none << "Goto next banklist";
    QTest::newRow("66") << 66 << 0 << 0 << 0 << none << "Goto previous banklist";
    QTest::newRow("67") << 67 << 0 << 0 << 0 << none << "Restore previous banklist";
    QTest::newRow("68") << 68 << 0 << 0 << 0 << none << "Goto next song";
    QTest::newRow("69") << 69 << 0 << 0 << 0 << none << "Goto previous song";
    QTest::newRow("70") << 70 << 0 << 0 << 0 << none << "Restore previous song";
    QTest::newRow("71") << 71 << 0 << 0 << 0 << none << "Goto next bank";
    QTest::newRow("72") << 72 << 0 << 0 << 0 << none << "Goto previous bank";
    QTest::newRow("73") << 73 << 0 << 0 << 0 << none << "Restore previous bank";
    QTest::newRow("74 value") << 74 << 0x80 << 9 << 0 << none << "Set variable Var 01 to 9";
    QTest::newRow("74 variable") << 74 << 0x80 << 0x81 << 0 << none
                                 << "Set variable Var 01 to Var 02";
    QTest::newRow("75") << 75 << 2 << 9 << 0 << none << "Set MIDI channel Channel 03 to 10";
    // Channel byte 16 has no channel, so the name between "channel" and "to" is empty.
    QTest::newRow("75 beyond") << 75 << 16 << 0 << 0 << none << "Set MIDI channel  to 1";
    QTest::newRow("76") << 76 << 1 << 99 << 0 << none << "Set random range from 1 to 99";
    QTest::newRow("77") << 77 << 0 << 0 << 0 << "Intro"
                        << "Send macro Intro";
    QTest::newRow("77 none") << 77 << 0 << 0 << 0 << none << "Send macro [none]";
    QTest::newRow("78") << 78 << 0 << 0 << 0 << "Rock"
                        << "Set DirectBank D1 to Rock";
    QTest::newRow("79") << 79 << 0 << 0 << 0 << "Rock"
                        << "Set DirectBank D2 to Rock";
    QTest::newRow("80") << 80 << 0 << 0 << 0 << "Rock"
                        << "Set DirectBank D12 to Rock";
    QTest::newRow("81") << 81 << 0 << 0 << 0 << none << "Activate Dir.Bank 1";
    QTest::newRow("82") << 82 << 0 << 0 << 0 << none << "Activate Dir.Bank 2";
    QTest::newRow("83") << 83 << 0 << 0 << 0 << none << "Activate Dir.Bank 12";
    QTest::newRow("84") << 84 << 0 << 0 << 0 << none << "Deactivate dir.banks";
    QTest::newRow("85") << 85 << 0 << 0 << 0 << "Rock"
                        << "Activate bank Rock";
    QTest::newRow("86") << 86 << 0 << 0 << 0 << "Ballad"
                        << "Activate song Ballad";
    QTest::newRow("87") << 87 << 0 << 0 << 0 << "Gig"
                        << "Activate banklist Gig";
    QTest::newRow("88") << 88 << 0 << 0 << 0 << "Tour"
                        << "Activate setlist Tour";
    // Switch bytes below 16 are shown one-based (3 is switch 04); 16 is slave switch 01 and 63
    // external switch 16.
    QTest::newRow("89") << 89 << 0 << 0 << 3 << "Lead"
                        << "Assign Lead to switch 04";
    QTest::newRow("89 slave") << 89 << 0 << 0 << 16 << "Lead"
                              << "Assign Lead to slv-sw.01";
    QTest::newRow("89 ext") << 89 << 0 << 0 << 63 << "Lead"
                            << "Assign Lead to ext.sw.16";
    QTest::newRow("90 blink") << 90 << 0x03 << 0 << 3 << none << "Blink LEDS 1-2 @ 4/sec";
    QTest::newRow("90 one") << 90 << 0x01 << 0 << 1 << none << "Blink LED 1 @ 1/sec";
    QTest::newRow("90 stop") << 90 << 0x00 << 0x80 << 0 << none << "Stop blinking LEDS BSY";
    QTest::newRow("90 on") << 90 << 0x00 << 0x30 << 5 << none << "Activate LEDS 9-10";
    QTest::newRow("90 other") << 90 << 0x80 << 0 << 7 << none << "Blink LED 8";
    QTest::newRow("91 on") << 91 << 0 << 0 << 1 << "Chorus"
                           << "Set stompbox Chorus ON";
    QTest::newRow("91 off") << 91 << 0 << 0 << 4 << "Chorus"
                            << "Set stompbox Chorus OFF";
    QTest::newRow("91 unavailable") << 91 << 0 << 0 << 9 << "Chorus"
                                    << "Set stompbox Chorus UNAVAILABLE";
    // Pedal bytes show one-based, and 0x18 lies above the pedals and names the rotary knob. With
    // no item, or one named [none], the pedal is UNAVAILABLE.
    QTest::newRow("92 pedal") << 92 << 0 << 0 << 4 << "Wah"
                              << "Set pedal 5 to Wah";
    QTest::newRow("92 knob") << 92 << 0 << 0 << 0x18 << "Wah"
                             << "Set rotary knob to Wah";
    QTest::newRow("92 none") << 92 << 0 << 0 << 1 << none << "Set pedal 2 UNAVAILABLE";
    QTest::newRow("92 named none") << 92 << 0 << 0 << 0 << "[none]"
                                   << "Set pedal 1 UNAVAILABLE";
    QTest::newRow("93") << 93 << 7 << 0 << 0 << none << "Send msgs->OUT&USB, MIDI IN->OUT";
    QTest::newRow("93 none") << 93 << 0x08 << 0 << 0 << none << "Send msgs->-, MIDI IN->USB";
}

// Describes with no global settings, so variables and channels show generic names.
void TestCommandTexts::descriptions()
{
    QFETCH(int, type);
    QFETCH(int, p1);
    QFETCH(int, p2);
    QFETCH(int, p3);
    QFETCH(QString, itemName);
    QFETCH(QString, text);
    Items items;
    // Every named item is a Song, since the descriptions use only the name, whatever kind the
    // command expects.
    SetupItem *item = itemName.isEmpty() ? nullptr : items.Add(new Song, itemName);
    CommandPtr m = Make(CommandType(type), p1, p2, p3, item);
    QCOMPARE(m->GetDescription(nullptr), text);
}

void TestCommandTexts::descriptionHelpers()
{
    // RoutingText gives "-" both for 0 and for 4, the first value past the named ones.
    QCOMPARE(CustomMessage::RoutingText(0), QStringLiteral("-"));
    QCOMPARE(CustomMessage::RoutingText(3), QStringLiteral("OUT&USB"));
    QCOMPARE(CustomMessage::RoutingText(4), QStringLiteral("-"));
    // StoreModeText names p1 values 0 to 2 and gives an empty string for 3.
    QCOMPARE(Make(CmdSetRouting, 0)->StoreModeText(), QStringLiteral("don't store"));
    QCOMPARE(Make(CmdSetRouting, 1)->StoreModeText(), QStringLiteral("store per preset"));
    QCOMPARE(Make(CmdSetRouting, 2)->StoreModeText(), QStringLiteral("store globally"));
    QCOMPARE(Make(CmdSetRouting, 3)->StoreModeText(), QString());
    // SweepStepText formats p1 whatever the command type; here a metronome command gets "(0.0
    // ms/step)".
    QCOMPARE(Make(CmdMetronome, 5)->SweepStepText(), QStringLiteral("(0.0 ms/step)"));
    // p3 10 has no condition, so ConditionText is empty.
    QCOMPARE(Make(CmdIf, 0, 0, 10)->ConditionText(), QString());
    // The twelve-switch controller names its switches apart from D1 and D2.
    CommandPtr led = Make(CmdBlinkLED, 0x00, 0x1F, 2);
    QCOMPARE(led->LedText(false), QStringLiteral("Blink LED 9 @ 2/sec"));
    // With true, the bits of p2 name LEDs 9 to 12 and D1: 0x1F sets five bits and lists five LEDs.
    // GetDisplayText, checked next, pads to 26 columns.
    QCOMPARE(led->LedText(true), QStringLiteral("Blink LEDS 9-10-11-12-D1 @ 2/sec"));
    // The short display texts keep their width.
    QCOMPARE(Make(CmdCloseRelay, 2)->GetDisplayText(false),
             QStringLiteral("Close relay 3").leftJustified(26));
}

void TestCommandTexts::descriptionsWithSetupNames()
{
    // The setup's global settings name variables and channels, and create variables as
    // they are named.
    GlobalData global;
    // Variable slot 0 is byte 0x80 (Var 01), and slot 1 is 0x81.
    global.SetVariableName(0, QStringLiteral("Tempo"));
    global.SetVariableName(1, QStringLiteral("Verse"));
    // Channel 2 is the one the keypad byte 0x21 selects, so that description shows Synth.
    global.Channel(2)->name = QStringLiteral("Synth");
    global.Channel(4)->name = QStringLiteral("Keys");
    QCOMPARE(Make(CmdSetVariable, 0x80, 0x81)->GetDescription(&global),
             QStringLiteral("Set variable Tempo to Verse"));
    QCOMPARE(Make(CmdIfVar, 0x81, 0x80, 4)->GetDescription(&global),
             QStringLiteral("If Verse less than Tempo"));
    QCOMPARE(Make(CmdSetDirectPCMode, 0x21)->GetDescription(&global),
             QStringLiteral("Keypad mode on (Synth)"));
    QCOMPARE(Make(CmdShowVariable, 0x81)->GetDescription(&global),
             QStringLiteral("Show variable Verse"));
    // Var 06 has no name, so it keeps its generic one.
    QCOMPARE(Make(CmdDecVariable, 0x85)->GetDescription(&global),
             QStringLiteral("Decrease variable Var 06"));
    // Six variables exist after describing 0x85, the sixth variable, though only two were named.
    QCOMPARE(global.VariableCount(), 6);
    QCOMPARE(Make(CmdSetMidiChannel, 4, 0)->GetDescription(&global),
             QStringLiteral("Set MIDI channel Keys to 1"));
    // The DHX controller names switches 9 to 12 and D1/D2 of its own.
    CommandPtr led = Make(CmdBlinkLED, 0x00, 0x10, 5);
    // The controller type is read when the description is built, so changing it after making the
    // command changes the text: the same p2 0x10 shows LED 9 on one controller and LED D1 on the
    // other.
    global.CONTROLLER_TYPE = ControllerDHFCB;
    QCOMPARE(led->GetDescription(&global), QStringLiteral("Activate LED 9"));
    global.CONTROLLER_TYPE = ControllerDHX;
    QCOMPARE(led->GetDescription(&global), QStringLiteral("Activate LED D1"));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, and the .moc include supplies the
// meta-object code for a Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestCommandTexts)
#include "tst_commandtexts.moc"
