/*
 * Qt Test cases fix the behavior of the three command classes: MIDI channel and system messages,
 * SysEx messages and custom messages. They also cover the Command base functions that read text
 * lines, clone commands and change their types. Each slot builds commands from types, raw bytes or
 * text, then checks status bytes, lengths, fixed-width text forms and round trips back through the
 * readers. Custom-message tests link commands to setup items through a word-address map, a name
 * look-up or a Setup, using the minimal TestItem subclass. Data-driven slots pair a _data slot
 * that adds rows with a slot that fetches one row per run.
 */
#include "Command.h"
#include "CustomMessage.h"
#include "GlobalData.h"
#include "MidiChannel.h"
#include "MidiMessage.h"
#include "PresetGroup.h"
#include "Setup.h"
#include "Song.h"
#include "SysexMessage.h"

#include <QPointer>

#include <QtTest>
#include <type_traits>

namespace {
// A setup item of any kind, standing in for the real item classes.
class TestItem : public SetupItem
{
public:
    // Sets the name and the word address that ResolveItem looks up and UpdateItemBytes writes
    // back; word defaults to 0, an address customResolve shows resolves to nothing.
    TestItem(ItemType t, const QString &itemName, int word = 0) : SetupItem(t)
    {
        SetName(itemName);
        SetWordAddress(word);
    }
    // These overrides do nothing beyond satisfying the SetupItem interface, so a TestItem carries
    // only a kind, a name and a word address.
    SetupItem *Clone() const override { return nullptr; }
    bool DeserializeContent(const QByteArray &, QString &) override { return true; }
    bool ResolveReferences(const WordAddressMap &, QString &) override { return true; }
    void RelinkByName(Setup *) override {}
    int GetContentSize() const override { return 0; }
    QByteArray SerializeContent() const override { return {}; }
};

// Returns a new heap CustomMessage of type CmdBlockingDelay with param1 set to steps; callers pass
// it straight to SetDelay and never delete it, and changeType shows the command deletes its delay
// along with itself.
CustomMessage *Delay(quint8 steps)
{
    auto *delay = new CustomMessage(CmdBlockingDelay);
    delay->SetParam1(steps);
    return delay;
}
} // namespace

// A byte is neither a command type nor taken for one: the one-argument constructors take
// a CommandType only, and the byte forms refuse a type.
static_assert(std::is_constructible_v<CustomMessage, CommandType>);
static_assert(std::is_constructible_v<CustomMessage, CommandTypes>);
static_assert(!std::is_constructible_v<CustomMessage, quint8>);
static_assert(!std::is_constructible_v<CustomMessage, int>);
static_assert(!std::is_convertible_v<CommandType, CustomMessage>);
// The four-byte custom form takes raw bytes only, an opcode and three parameters, and refuses a
// CommandTypes value in first place.
static_assert(std::is_constructible_v<CustomMessage, quint8, quint8, quint8, quint8>);
static_assert(!std::is_constructible_v<CustomMessage, CommandTypes, quint8, quint8, quint8>);
static_assert(std::is_constructible_v<MidiMessage, CommandType>);
static_assert(std::is_constructible_v<MidiMessage, CommandTypes>);
static_assert(!std::is_constructible_v<MidiMessage, quint8>);
static_assert(!std::is_constructible_v<MidiMessage, int>);
// Likewise the three-byte MIDI form takes a raw status byte and two data bytes, never a type.
static_assert(std::is_constructible_v<MidiMessage, quint8, quint8, quint8>);
static_assert(!std::is_constructible_v<MidiMessage, CommandTypes, quint8, quint8>);

// QtTest runs each private slot as one test function; a slot named X_data supplies the rows that
// slot X fetches, one run per row.
class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void midiConstruction();
    void midiSetType();
    void midiChannel();
    void midiTextLine_data();
    void midiTextLine();
    void midiDisplayAndDescription();
    void midiFromText_data();
    void midiFromText();
    void midiMnemonics();
    void midiLabels();
    void sysexText_data();
    void sysexText();
    void sysexLines();
    void customConstruction();
    void customSetType();
    void customResolve();
    void customRelink();
    void customRelinkIntoSetup();
    void customUpdateItemBytes();
    void customDisplayText();
    void delayText_data();
    void delayText();
    void cloneOwnsItsDelay();
    void changeType();
    void fromTextLine();
    void inexactTextRoundTrips();
};

void TestCommands::midiConstruction()
{
    // A CommandType outside the MIDI range, here 18, 94 and 500, falls back to a Program Change
    // with status 0xC0 and data1 0.
    for (CommandType t : {CommandType(18), CommandType(94), CommandType(500)}) {
        MidiMessage m(t);
        QCOMPARE(m.GetType(), CommandType(CmdProgChange));
        QCOMPARE(m.GetStatus(), quint8(0xC0));
        QCOMPARE(m.data1, quint8(0));
    }
    MidiMessage cc(CmdCtrlChange);
    QCOMPARE(cc.GetStatus(), quint8(0xB0));

    // The byte constructor derives the type from the status: 0xF4 matches no type, and 0x9F is
    // Note On with the low nibble F read as channel 15, counted from zero.
    MidiMessage unknown(0xF4, 0, 0);
    QCOMPARE(unknown.GetType(), CommandType(CmdUnknown));
    MidiMessage note(0x9F, 60, 100);
    QCOMPARE(note.GetType(), CommandType(CmdNoteOn));
    QCOMPARE(note.GetChannel(), 15);

    // Lengths by type, and the unknown status bytes the stream can carry.
    const int lengths[18] = {2, 3, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1, 2, 2, 3, 1, 1, 1};
    // Index t of lengths is the expected byte count for CommandType t, so the table depends on the
    // order of the 18 MIDI types in the enum.
    for (int t = 0; t < 18; ++t)
        QCOMPARE(MidiMessage(CommandType(t)).GetLength(), lengths[t]);
    // Unknown status bytes differ among themselves: 0xF4 and 0xF7 still report three bytes, while
    // 0xFD and the data-range byte 0x05 report zero.
    QCOMPARE(MidiMessage(0xF4, 1, 2).GetLength(), 3);
    QCOMPARE(MidiMessage(0xF7, 1, 2).GetLength(), 3);
    QCOMPARE(MidiMessage(0xFD, 1, 2).GetLength(), 0);
    QCOMPARE(MidiMessage(0x05, 1, 2).GetLength(), 0);
}

void TestCommands::midiSetType()
{
    // For channel messages SetType rewrites only the high nibble: 0x94 changed to Control Change
    // becomes 0xB4, keeping channel 4 and both data bytes.
    MidiMessage note(0x94, 60, 100);
    note.SetType(CmdCtrlChange);
    QCOMPARE(note.GetStatus(), quint8(0xB4));
    QCOMPARE(note.data1, quint8(60));
    QCOMPARE(note.data2, quint8(100));

    // From a system message to a channel type the channel starts at 0, so 0xF8 becomes 0x90; the
    // reverse drops the channel, so 0x95 changed to MIDI clock is plain 0xF8.
    MidiMessage clock(0xF8, 0, 0);
    clock.SetType(CmdNoteOn);
    QCOMPARE(clock.GetStatus(), quint8(0x90));

    MidiMessage note5(0x95, 1, 2);
    note5.SetType(CmdMidiClock);
    QCOMPARE(note5.GetStatus(), quint8(0xF8));
    QCOMPARE(note5.GetType(), CommandType(CmdMidiClock));

    // Types the class cannot hold change nothing.
    MidiMessage pc(0xC3, 7, 0);
    pc.SetType(CmdSysEx);
    pc.SetType(CmdSetVariable);
    pc.SetType(CmdUnknown);
    QCOMPARE(pc.GetStatus(), quint8(0xC3));
    QCOMPARE(pc.GetType(), CommandType(CmdProgChange));

    // Every MIDI type round-trips through its status byte.
    for (int t = 0; t < 18; ++t) {
        MidiMessage m{CommandType(t)};
        QCOMPARE(int(m.GetType()), t);
        // TypeForCode and CodeForType invert each other on all 18 types, so the status a type is
        // built with is the code CodeForType reports for it.
        QCOMPARE(int(m.TypeForCode(m.GetStatus())), t);
        QCOMPARE(m.CodeForType(CommandType(t)), int(m.GetStatus()));
    }
}

void TestCommands::midiChannel()
{
    // SetChannel accepts 0 to 15 only: 15 sets the low nibble to F, while 16 and -1 are ignored
    // and the channel stays 15.
    MidiMessage cc(0xB0, 0, 0);
    cc.SetChannel(15);
    QCOMPARE(cc.GetStatus(), quint8(0xBF));
    cc.SetChannel(16);
    cc.SetChannel(-1);
    QCOMPARE(cc.GetChannel(), 15);

    // System messages have no channel: SetChannel leaves 0xF3 unchanged and GetChannel reports 0.
    // 0xF3 counts as system common and 0xFE as real-time.
    MidiMessage song(0xF3, 4, 0);
    song.SetChannel(3);
    QCOMPARE(song.GetStatus(), quint8(0xF3));
    QCOMPARE(song.GetChannel(), 0);
    QVERIFY(song.IsSystemCommon());
    QVERIFY(!song.IsRealTime());
    QVERIFY(MidiMessage(0xFE, 0, 0).IsRealTime());
}

void TestCommands::midiTextLine_data()
{
    // Each row gives raw status and data bytes, the Program Change numbering flag, and the exact
    // line GetTextLine must produce.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("data1");
    QTest::addColumn<int>("data2");
    QTest::addColumn<bool>("pcOffset");
    QTest::addColumn<QString>("line");

    // Rows trace the layout: a two-digit channel counted from 1, or -- for system messages, then a
    // mnemonic padded to the data column, then three-digit data fields, with unused fields left
    // blank. With numbering, program 5 prints 006 and 127 prints 128, but 0x85 prints 133
    // unshifted because values from 0x80 up are not offset.
    QTest::newRow("PC 5 ch 2 offset") << 0xC1 << 5 << 0 << true << "02 PC    006    ";
    QTest::newRow("PC 5 no offset") << 0xC1 << 5 << 0 << false << "02 PC    005    ";
    QTest::newRow("PC 127 offset") << 0xC0 << 127 << 0 << true << "01 PC    128    ";
    QTest::newRow("PC variable offset") << 0xC0 << 0x85 << 0 << true << "01 PC    133    ";
    QTest::newRow("note on") << 0x90 << 60 << 100 << true << "01 NOTE+ 060 100";
    QTest::newRow("clock") << 0xF8 << 0 << 0 << false << "-- MIDI_CLOCK   ";
    QTest::newRow("song position") << 0xF2 << 1 << 2 << false << "-- SPPTR 001 002";
    QTest::newRow("cc ch 16") << 0xBF << 7 << 127 << false << "16 CC    007 127";
}

void TestCommands::midiTextLine()
{
    QFETCH(int, status);
    QFETCH(int, data1);
    QFETCH(int, data2);
    QFETCH(bool, pcOffset);
    QFETCH(QString, line);
    MidiMessage m{quint8(status), quint8(data1), quint8(data2)};
    QCOMPARE(m.GetTextLine(pcOffset), line);
    // Every line is 16 columns wide, including MIDI_CLOCK, whose long mnemonic runs into the data
    // column.
    QCOMPARE(m.GetTextLine(pcOffset).size(), 16);
}

void TestCommands::midiDisplayAndDescription()
{
    MidiMessage note(0x90, 60, 100);
    // GetDisplayText pads to 26 columns: a Ch.NN field, a bar separator, the keyword, then the
    // data fields.
    QCOMPARE(note.GetDisplayText(false),
             QStringLiteral("Ch.01 | NoteOn     060 100").leftJustified(26));
    MidiMessage pc(0xC0, 200, 0);
    // The display text adds the offset without an upper limit.
    QCOMPARE(note.GetDisplayText(false).size(), 26);
    // Program 200 with numbering displays 201, unlike GetTextLine, which leaves values from 0x80
    // up as they are.
    QCOMPARE(pc.GetDisplayText(true).trimmed(), QStringLiteral("Ch.01 | ProgChange 201"));
    // System messages show three blanks and -- in place of the channel field.
    QCOMPARE(MidiMessage(0xFA, 0, 0).GetDisplayText(false),
             QStringLiteral("   -- | MIDIStart  ").leftJustified(26));

    // Descriptions: channel name cut to 12, keyword padded to 13, data-byte texts.
    QCOMPARE(note.GetDescription(nullptr),
             QStringLiteral("Channel 01   NoteOn       060 100").leftJustified(37));
    // With GlobalData, the description prints variable 0's name for data byte 0x80 and the
    // channel's name cut to 12 characters, and it reads data2 0xE4 as random. PC_OFFSET turns
    // Program Change numbering on.
    GlobalData names;
    names.SetVariableName(0, "Tempo");
    names.Channel(1)->name = "Guitar rig and amp";
    names.PC_OFFSET = true;
    MidiMessage cc(0xB1, 0x80, 0xE4);
    QCOMPARE(cc.GetDescription(&names),
             QStringLiteral("Guitar rig a CtrlChange   Tempo    random").leftJustified(37));
    MidiMessage program(0xC0, 4, 0);
    // The data fields start at column 26, after the 12-character channel field, a blank and the
    // 13-character keyword: 12 + 1 + 13 = 26. Numbering comes only from GlobalData, so a null
    // pointer prints the stored 004 and PC_OFFSET prints 005.
    QCOMPARE(program.GetDescription(&names).mid(26).trimmed(), QStringLiteral("005"));
    QCOMPARE(program.GetDescription(nullptr).mid(26).trimmed(), QStringLiteral("004"));
    MidiMessage stop(0xFC, 0, 0);
    // With no channel the 12-character field is blank, leaving 13 blanks before the keyword.
    QCOMPARE(stop.GetDescription(&names),
             QStringLiteral("             MIDIStop").leftJustified(37));
}

void TestCommands::midiFromText_data()
{
    // Rows list a text line, the numbering flag, whether FromText must return a message, and the
    // expected status and data bytes.
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("pcOffset");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("data1");
    QTest::addColumn<int>("data2");

    // Readings traced: channel 16 gives status nibble F, and an unknown mnemonic becomes a Program
    // Change on the given channel, so 03 gives 0xC2. With numbering, 006 reads back as 5 and 128
    // as 127, while 133 stays 133 and 000 stays 0 rather than wrapping.
    QTest::newRow("start") << "-- MIDI_START" << false << true << 0xFA << 0 << 0;
    QTest::newRow("cc 16") << "16 CC    007 127" << false << true << 0xBF << 7 << 127;
    QTest::newRow("unknown mnemonic") << "03 XYZ" << false << true << 0xC2 << 0 << 0;
    QTest::newRow("pc written padded") << "02 PC    006    " << true << true << 0xC1 << 5 << 0;
    QTest::newRow("pc 128 offset") << "01 PC    128" << true << true << 0xC0 << 127 << 0;
    QTest::newRow("pc 133 offset") << "01 PC    133" << true << true << 0xC0 << 133 << 0;
    QTest::newRow("pc 0 offset") << "01 PC    000" << true << true << 0xC0 << 0 << 0;
    // Numbers are taken modulo 256, so 300 stores 44 and -1 stores 255, and a word that is not a
    // number stores 0. Channels outside 01 to 16 are ignored and leave channel 0, and a line of
    // fewer than two words gives no message.
    QTest::newRow("value mod 256") << "01 CC    300 -1" << false << true << 0xB0 << 44 << 255;
    QTest::newRow("not a number") << "01 NOTE+ abc 064" << false << true << 0x90 << 0 << 64;
    QTest::newRow("channel 17 ignored") << "17 CC    001 002" << false << true << 0xB0 << 1 << 2;
    QTest::newRow("channel 0 ignored") << "00 CC    001 002" << false << true << 0xB0 << 1 << 2;
    QTest::newRow("one word") << "--" << false << false << 0 << 0 << 0;
    QTest::newRow("two digits only") << "05" << false << false << 0 << 0 << 0;
    QTest::newRow("empty") << "" << false << false << 0 << 0 << 0;
}

void TestCommands::midiFromText()
{
    QFETCH(QString, line);
    QFETCH(bool, pcOffset);
    QFETCH(bool, valid);
    QFETCH(int, status);
    QFETCH(int, data1);
    QFETCH(int, data2);
    // FromText returns a heap message or null; the unique_ptr owns the result either way.
    std::unique_ptr<MidiMessage> m(MidiMessage::FromText(line, pcOffset));
    QCOMPARE(bool(m), valid);
    if (!m)
        return;
    QCOMPARE(int(m->GetStatus()), status);
    QCOMPARE(int(m->data1), data1);
    QCOMPARE(int(m->data2), data2);
}

void TestCommands::midiMnemonics()
{
    // Each type's trimmed mnemonic maps back to the type. Its text line, read with the same
    // numbering flag, restores the status and the data bytes within the type's length, while bytes
    // beyond the length read back as 0. The values 17 and 99 stay below 0x80, where numbering
    // shifts them out and back exactly.
    for (int t = 0; t < 18; ++t) {
        MidiMessage m{CommandType(t)};
        QCOMPARE(int(MidiMessage::TypeForMnemonic(m.GetMnemonic().trimmed())), t);
        // Written lines read back as the same message.
        m.SetChannel(9);
        m.data1 = 17;
        m.data2 = 99;
        for (bool offset : {false, true}) {
            std::unique_ptr<MidiMessage> back(MidiMessage::FromText(m.GetTextLine(offset), offset));
            QVERIFY(back);
            QCOMPARE(back->GetStatus(), m.GetStatus());
            QCOMPARE(back->data1, m.GetLength() > 1 ? m.data1 : quint8(0));
            QCOMPARE(back->data2, m.GetLength() > 2 ? m.data2 : quint8(0));
        }
    }
    // TypeForMnemonic ignores trailing blanks and letter case, so the padded and lower-case forms
    // map alike; a message with an unknown status has the mnemonic UNKNOWN.
    QCOMPARE(int(MidiMessage::TypeForMnemonic("PC   ")), 94);
    QCOMPARE(int(MidiMessage::TypeForMnemonic("pc")), 94);
    QCOMPARE(MidiMessage(0xF4, 0, 0).GetMnemonic(), QStringLiteral("UNKNOWN"));
}

void TestCommands::midiLabels()
{
    // Short labels are 8 columns wide and long ones, chosen by passing true, are 14; a data byte
    // the type lacks has an empty label in both forms.
    QCOMPARE(MidiMessage(CmdSongSelect).GetData1Label(), QStringLiteral("Number  "));
    QCOMPARE(MidiMessage(CmdSongSelect).GetData1Label(true), QStringLiteral("Song number   "));
    QCOMPARE(MidiMessage(CmdSongPosPtr).GetData2Label(), QStringLiteral("Coarse  "));
    QCOMPARE(MidiMessage(CmdSongPosPtr).GetData2Label(true), QStringLiteral("SPP coarse val"));
    QCOMPARE(MidiMessage(CmdAfterTouch).GetData2Label(), QStringLiteral("Pressure"));
    QCOMPARE(MidiMessage(CmdProgChange).GetData2Label(), QString());
    QCOMPARE(MidiMessage(CmdMidiClock).GetData1Label(true), QString());
}

void TestCommands::sysexText_data()
{
    // Rows give the text, whether it is hex or decimal, whether FromText must accept it, and the
    // data bytes between the framing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("data");

    // Accepted text is words split on runs of blanks or tabs, starting with F0 or 240 and ending
    // with F7 or 247. A leading or trailing blank, a value above 255, a negative or overflowing
    // number, a single word or a wrong first or last byte is refused, while a non-number reads as
    // 0.
    QTest::newRow("empty message") << "F0 F7" << true << true << QByteArray();
    QTest::newRow("hex four bytes")
        << "F0 7E 7F 06 01 F7" << true << true << QByteArray::fromHex("7e7f0601");
    QTest::newRow("decimal") << "240 126 127 247" << false << true << QByteArray::fromHex("7e7f");
    QTest::newRow("hex 256") << "F0 100 F7" << true << false << QByteArray();
    QTest::newRow("decimal 256") << "240 256 247" << false << false << QByteArray();
    QTest::newRow("negative") << "240 -1 247" << false << false << QByteArray();
    QTest::newRow("huge number") << "F0 FFFFFFFFFFFF F7" << true << false << QByteArray();
    QTest::newRow("not a number reads 0") << "F0 zz F7" << true << true << QByteArray(1, 0);
    QTest::newRow("leading blank") << " F0 01 F7" << true << false << QByteArray();
    QTest::newRow("trailing blank") << "F0 01 F7 " << true << false << QByteArray();
    QTest::newRow("one word") << "F0" << true << false << QByteArray();
    QTest::newRow("wrong start") << "F1 01 F7" << true << false << QByteArray();
    QTest::newRow("wrong end") << "F0 01 F6" << true << false << QByteArray();
    QTest::newRow("runs of blanks") << "F0  \t01   F7" << true << true << QByteArray(1, 1);
    // A data byte F7 would end the message early once written to a stream.
    QTest::newRow("hex F7 inside") << "F0 01 F7 02 F7" << true << false << QByteArray();
    QTest::newRow("decimal 247 inside") << "240 247 247" << false << false << QByteArray();
    // Other bytes from 0x80 up, such as 0xFD, 0xF5 and 0xFF, are kept as data.
    QTest::newRow("high bytes allowed")
        << "F0 80 FD F5 FF F7" << true << true << QByteArray::fromHex("80fdf5ff");
}

void TestCommands::sysexText()
{
    QFETCH(QString, text);
    QFETCH(bool, hex);
    QFETCH(bool, valid);
    QFETCH(QByteArray, data);
    std::unique_ptr<SysexMessage> m(SysexMessage::FromText(text, hex));
    QCOMPARE(bool(m), valid);
    if (!m)
        return;
    QCOMPARE(m->GetData().toHex(), data.toHex());
    QCOMPARE(m->GetType(), CommandType(CmdSysEx));
    // GetLength counts the F0 and F7 framing, so it is the data size plus 2.
    QCOMPARE(m->GetLength(), int(data.size()) + 2);
    // Both text forms read back.
    std::unique_ptr<SysexMessage> fromHex(
        SysexMessage::FromHexText("F0 " + m->ToHexText() + (data.isEmpty() ? "F7" : " F7")));
    // ToHexText and ToDecimalText give only the data bytes, so the framing is added back here,
    // with the blank before the end byte only when there is data.
    std::unique_ptr<SysexMessage> fromDec(SysexMessage::FromDecimalText(
        "240 " + m->ToDecimalText() + (data.isEmpty() ? "247" : " 247")));
    QVERIFY(fromHex && fromDec);
    QCOMPARE(fromHex->GetData(), data);
    QCOMPARE(fromDec->GetData(), data);
}

void TestCommands::sysexLines()
{
    SysexMessage empty;
    // An empty message still has both framing bytes; its line shows F0 and F7 with nothing between
    // them, hence the two blanks.
    QCOMPARE(empty.GetTextLine(false), QStringLiteral("-- SysEx F0  F7"));
    QCOMPARE(empty.GetLength(), 2);
    QCOMPARE(empty.ToBytes().toHex(), QByteArray("f0f7"));

    SysexMessage small;
    small.AppendByte(1);
    small.AppendByte(127);
    // Decimal text pads each byte to three digits and hex text writes two upper-case digits, while
    // ToBytes adds the framing. ByteAt indexes the data only and returns 0 outside 0 to size minus
    // 1.
    QCOMPARE(small.ToDecimalText(), QStringLiteral("001 127"));
    QCOMPARE(small.ToHexText(), QStringLiteral("01 7F"));
    QCOMPARE(small.ToBytes().toHex(), QByteArray("f0017ff7"));
    QCOMPARE(small.ByteAt(1), quint8(127));
    QCOMPARE(small.ByteAt(2), quint8(0));
    QCOMPARE(small.ByteAt(-1), quint8(0));

    SysexMessage nine;
    for (int i = 0; i < 9; ++i)
        nine.AppendByte(quint8(0xA0 + i));
    // Nine bytes make the 11-character prefix -- SysEx F0, a blank, 26 characters of data, then a
    // blank and F7: 11 + 1 + 26 + 3 = 41. The display text of such a line keeps its first 36
    // characters and adds ..., and without names the description equals the display text.
    QCOMPARE(nine.GetTextLine(false).size(), 41);
    QCOMPARE(nine.GetDisplayText(false), nine.GetTextLine(false).left(36) + "...");
    QCOMPARE(nine.GetDescription(nullptr), nine.GetDisplayText(false));
    SysexMessage eight;
    for (int i = 0; i < 8; ++i)
        eight.AppendByte(quint8(i));
    // Eight bytes give 11 + 1 + 23 + 3 = 38 characters, and this line is displayed whole.
    QCOMPARE(eight.GetTextLine(false).size(), 38);
    QCOMPARE(eight.GetDisplayText(false), eight.GetTextLine(false));

    // The line reads back through the general reader.
    std::unique_ptr<Command> back(Command::FromTextLine(nine.GetTextLine(false), false));
    QVERIFY(back);
    QCOMPARE(static_cast<SysexMessage *>(back.get())->GetData(), nine.GetData());
    QCOMPARE(SysexMessage::PlaceholderText(), QStringLiteral("-- SysEx F0...F7"));
    // For this class CodeForType knows only CmdSysEx and returns -1 for any other type;
    // TypeForCode maps 0xF0 and 0xF7 to the values asserted.
    QCOMPARE(empty.CodeForType(CmdSysEx), 0xF0);
    QCOMPARE(empty.CodeForType(CmdProgChange), -1);
    QCOMPARE(int(empty.TypeForCode(0xF0)), 18);
    QCOMPARE(int(empty.TypeForCode(0xF7)), 94);
}

void TestCommands::customConstruction()
{
    // The four-byte constructor keeps an opcode it does not know, 0x85 here, and reports
    // CmdUnknown with length 4.
    CustomMessage unknown = CustomMessage(0x85, 1, 2, 3);
    QCOMPARE(unknown.GetType(), CommandType(CmdUnknown));
    QCOMPARE(unknown.GetLength(), 4);
    QCOMPARE(unknown.GetOpcode(), quint8(0x85));

    // FromOpcode picks the type from the opcode and gives it the type's default parameters, 0x80
    // in param1 for CmdSetVariable.
    std::unique_ptr<CustomMessage> fromOpcode(CustomMessage::FromOpcode(0x80));
    QCOMPARE(fromOpcode->GetType(), CommandType(CmdSetVariable));
    QCOMPARE(fromOpcode->GetParam1(), quint8(0x80));

    // A default-constructed message has type 0 and opcode 0 yet still counts as custom.
    CustomMessage def;
    QCOMPARE(def.GetType(), CommandType(0));
    QCOMPARE(def.GetOpcode(), quint8(0));
    QVERIFY(def.IsCustom());

    // Across types 19 to 93, each new message has no item and a non-empty display name. Param1 is
    // 0x80 when the type has a variable operand and 0 otherwise, and only the listed types report
    // an item reference.
    for (int t = 19; t <= 93; ++t) {
        CustomMessage m{CommandType(t)};
        QCOMPARE(int(m.GetType()), t);
        QCOMPARE(m.GetParam1(), quint8(Command::HasVariableOperand(t) ? 0x80 : 0));
        QCOMPARE(m.GetItem(), nullptr);
        QCOMPARE(m.GetDisplayName().isEmpty(), false);
        const bool reference =
            QList<int>{37, 39, 77, 78, 79, 80, 85, 86, 87, 88, 89, 91, 92}.contains(t);
        QCOMPARE(m.HasItemReference(), reference);
    }
    QCOMPARE(CustomMessage(0x85, 0, 0, 0).GetDisplayName(), QStringLiteral("UNKNOWN"));
}

void TestCommands::customSetType()
{
    // SetType always resets the parameters: even setting the same type returns param1 to 0x80 and
    // param2 to 0, and it clears the item.
    CustomMessage var{CmdSetVariable};
    var.SetParam1(0x83);
    var.SetParam2(9);
    TestItem bank(ItemBank, "B");
    var.SetItem(&bank);
    var.SetType(CmdSetVariable);
    QCOMPARE(var.GetParam1(), quint8(0x80));
    QCOMPARE(var.GetParam2(), quint8(0));
    QCOMPARE(var.GetItem(), nullptr);

    var.SetType(CmdActivateBank);
    // CmdActivateBank is opcode 0x8B, the same opcode customResolve builds with raw bytes.
    QCOMPARE(var.GetOpcode(), quint8(0x8B));
    QCOMPARE(var.GetParam1(), quint8(0));
    // A type the class cannot hold keeps the type but still clears the parameters.
    var.SetParam3(7);
    var.SetType(CmdNoteOn);
    QCOMPARE(var.GetType(), CommandType(CmdActivateBank));
    QCOMPARE(var.GetParam3(), quint8(0));
    var.SetType(CmdUnknown);
    QCOMPARE(var.GetType(), CommandType(CmdActivateBank));

    // SetOpcode keeps the item.
    var.SetItem(&bank);
    // Opcode 0x28 selects CmdIncVariable with its default param1 of 0x80, and the linked item
    // survives the change.
    var.SetOpcode(0x28);
    QCOMPARE(var.GetType(), CommandType(CmdIncVariable));
    QCOMPARE(var.GetParam1(), quint8(0x80));
    QCOMPARE(var.GetItem(), &bank);
}

void TestCommands::customResolve()
{
    // Four items of different kinds sit at known word addresses, and 0x0400 maps to null to test
    // an entry without an item.
    TestItem bank(ItemBank, "Bank A", 0x0123);
    TestItem song(ItemSong, "Song A", 0x0200);
    TestItem patch(ItemPatch, "Lead", 0x0300);
    TestItem trigger(ItemTrigger, "Verse", 0x0301);
    WordAddressMap map{
        {0x0123, &bank}, {0x0200, &song}, {0x0300, &patch}, {0x0301, &trigger}, {0x0400, nullptr}};

    // Param1 and param2 form the word address high byte first, so 0x01 and 0x23 name 0x0123, the
    // bank.
    CustomMessage activate(0x8B, 0x01, 0x23, 0);
    QVERIFY(activate.ResolveItem(map));
    QCOMPARE(activate.GetItem(), &bank);

    // ResolveItem returns true even when the address 0x0500 is absent, and it then keeps whatever
    // item it had: null at first, the song once one is set.
    CustomMessage missing(0x8B, 0x05, 0x00, 0);
    QVERIFY(missing.ResolveItem(map));
    QCOMPARE(missing.GetItem(), nullptr);
    missing.SetItem(&song);
    missing.ResolveItem(map); // no entry: keeps what it had
    QCOMPARE(missing.GetItem(), &song);
    // A map entry holding null also leaves the current item in place.
    CustomMessage nullEntry(0x8B, 0x04, 0x00, 0);
    nullEntry.SetItem(&bank);
    nullEntry.ResolveItem(map);
    QCOMPARE(nullEntry.GetItem(), &bank);

    // An item of another kind than the type names gives no item.
    CustomMessage wrongKind(0x8B, 0x02, 0x00, 0);
    // The song at 0x0200 is not a bank, so the earlier item is cleared rather than kept.
    wrongKind.SetItem(&bank);
    wrongKind.ResolveItem(map);
    QCOMPARE(wrongKind.GetItem(), nullptr);
    // With these opcodes and parameters only some kinds are accepted: the patch at 0x0300 and the
    // song at 0x0200 are refused, while the trigger at 0x0301 is linked.
    CustomMessage effectOnPatch(0xC0, 0x03, 0x00, 1);
    effectOnPatch.ResolveItem(map);
    QCOMPARE(effectOnPatch.GetItem(), nullptr);
    CustomMessage ifTrigger(0xC8, 0x03, 0x01, 3);
    ifTrigger.ResolveItem(map);
    QCOMPARE(ifTrigger.GetItem(), &trigger);
    CustomMessage assign(0xC4, 0x02, 0x00, 1);
    assign.ResolveItem(map);
    QCOMPARE(assign.GetItem(), nullptr);

    // A variable comparison whose parameters look like a word address takes no item.
    CustomMessage ifVar(0xCA, 0x01, 0x23, 0);
    ifVar.ResolveItem(map);
    QCOMPARE(ifVar.GetItem(), nullptr);
    // With no item linked, UpdateItemBytes leaves both parameters as they were.
    ifVar.UpdateItemBytes();
    QCOMPARE(ifVar.GetParam1(), quint8(0x01));
    QCOMPARE(ifVar.GetParam2(), quint8(0x23));

    // Word address 0 resolves nothing.
    CustomMessage zero(0x8B, 0, 0, 0);
    zero.ResolveItem(WordAddressMap{{0, &bank}});
    QCOMPARE(zero.GetItem(), nullptr);
}

void TestCommands::customRelink()
{
    // Both items share a name but differ in kind, so the look-up's answer shows which kind
    // RelinkItem asked for.
    TestItem target(ItemTriggergroup, "Chorus group");
    TestItem otherKind(ItemBank, "Chorus group");
    // calls counts look-ups, which shows that commands with no linkable item never call the
    // function.
    int calls = 0;
    auto lookup = [&](ItemType kind, const QString &name) -> SetupItem * {
        ++calls;
        if (kind == ItemTriggergroup && name == "Chorus group")
            return &target;
        if (kind == ItemBank)
            return &otherKind;
        return nullptr;
    };
    CustomMessage assign{CmdAssignSwitch};
    // MakeNamedPlaceholder creates a heap item of the given kind that carries only a name; the
    // QPointer shows whether RelinkItem deletes it.
    QPointer<SetupItem> placeholder =
        SetupItem::MakeNamedPlaceholder<TestItem>("Chorus group", ItemTriggergroup, QString());
    assign.SetItem(placeholder);
    // RelinkItem asks the look-up for the placeholder's kind and name, links the result and
    // deletes the placeholder.
    QVERIFY(assign.RelinkItem(lookup));
    QCOMPARE(assign.GetItem(), &target);
    QVERIFY(placeholder.isNull()); // the placeholder is gone

    // No item, or an item of a kind without look-up: nothing happens.
    CustomMessage none{CmdActivateBank};
    QVERIFY(none.RelinkItem(lookup));
    // calls stays at 1, the single look-up made for the placeholder.
    QCOMPARE(calls, 1);
    TestItem dummy(ItemDummy, QString());
    none.SetItem(&dummy);
    none.RelinkItem(lookup);
    // An ItemDummy item is kept as it is, without any look-up.
    QCOMPARE(none.GetItem(), &dummy);
    QCOMPARE(calls, 1);
    // A real item (no placeholder) is replaced but not deleted.
    TestItem real(ItemBank, "Real");
    none.SetItem(&real);
    // For a bank the look-up returns otherKind whatever the name, and that becomes the item; real
    // is not deleted, as reading its name afterwards shows.
    none.RelinkItem(lookup);
    QCOMPARE(none.GetItem(), &otherKind);
    QCOMPARE(real.GetName(), QStringLiteral("Real"));
}

void TestCommands::customRelinkIntoSetup()
{
    Setup setup;
    // Once appended to the trigger-group list, group is owned by the Setup.
    auto *group = new PresetGroup(ItemTriggergroup);
    group->SetName("Chorus group");
    setup.ListForType(ItemTriggergroup)->append(group);

    // A trigger-group placeholder read from text now names the setup's trigger group.
    CustomMessage assign{CmdAssignSwitch};
    QPointer<SetupItem> placeholder =
        SetupItem::MakeNamedPlaceholder<PresetGroup>("Chorus group", ItemTriggergroup);
    assign.SetItem(placeholder);
    // Relinking through a Setup finds the group by kind and name in the setup's list and deletes
    // the placeholder.
    QVERIFY(assign.RelinkItem(&setup));
    QCOMPARE(assign.GetItem(), group);
    QVERIFY(placeholder.isNull());

    // A song the setup does not have joins it and stays the command's item.
    CustomMessage activate{CmdActivateSong};
    // A song placeholder with no match is not deleted: it stops being a placeholder and is
    // appended to the setup's song list.
    Song *song = SetupItem::MakeNamedPlaceholder<Song>("Encore");
    activate.SetItem(song);
    QVERIFY(activate.RelinkItem(&setup));
    QCOMPARE(activate.GetItem(), song);
    QVERIFY(!song->IsPlaceholder());
    QVERIFY(setup.ListForType(ItemSong)->contains(song));

    // No item, no setup: nothing happens.
    CustomMessage none{CmdActivateBank};
    QVERIFY(none.RelinkItem(&setup));
    // A null Setup still returns true and leaves the item in place.
    QVERIFY(activate.RelinkItem(static_cast<Setup *>(nullptr)));
    QCOMPARE(activate.GetItem(), song);
    // The setup owns what joined its lists and deletes it.
}

void TestCommands::customUpdateItemBytes()
{
    // An item named [none] writes 0 and 0 instead of its word address; once renamed, address
    // 0x0456 splits into 0x04 and 0x56.
    TestItem pedal(ItemExprPedal, "[none]", 0x0456);
    CustomMessage cont{CmdActivateContCtrl};
    cont.SetParam1(9);
    cont.SetParam2(9);
    cont.SetItem(&pedal);
    cont.UpdateItemBytes();
    QCOMPARE(cont.GetParam1(), quint8(0));
    QCOMPARE(cont.GetParam2(), quint8(0));
    pedal.SetName("Wah");
    cont.UpdateItemBytes();
    QCOMPARE(cont.GetParam1(), quint8(0x04));
    QCOMPARE(cont.GetParam2(), quint8(0x56));

    // An item-reference type with no item writes 0 and 0 over whatever parameters it had.
    CustomMessage macro{CmdSendMacro};
    macro.SetParam1(3);
    macro.SetParam2(4);
    macro.UpdateItemBytes();
    QCOMPARE(macro.GetParam1(), quint8(0));
    QCOMPARE(macro.GetParam2(), quint8(0));

    // A type without an item reference keeps its parameters, 10 and 20 here.
    CustomMessage range{CmdSetRandomRange};
    range.SetParam1(10);
    range.SetParam2(20);
    range.UpdateItemBytes();
    QCOMPARE(range.GetParam1(), quint8(10));
    QCOMPARE(range.GetParam2(), quint8(20));

    // GetItemName reports [none] when no item is set.
    QCOMPARE(macro.GetItemName(), QStringLiteral("[none]"));
    QCOMPARE(cont.GetItemName(), QStringLiteral("Wah"));
}

void TestCommands::customDisplayText()
{
    // Relay numbers show counted from 1: param1 2 prints relay 3 and the default 0 prints relay 1.
    CustomMessage relay{CmdCloseRelay};
    relay.SetParam1(2);
    QCOMPARE(relay.GetDisplayText(false), QStringLiteral("Close relay 3").leftJustified(26));
    CustomMessage open{CmdOpenRelay};
    QCOMPARE(open.GetDisplayText(false), QStringLiteral("Open relay 1").leftJustified(26));

    TestItem wah(ItemExprPedal, "Wah");
    CustomMessage cont{CmdActivateContCtrl};
    // Param3 chooses the expression-pedal label, 4 printing A and 1 printing 2; with no item the
    // text ends in off, and with one it names the item.
    cont.SetParam3(4);
    QCOMPARE(cont.GetDisplayText(false).trimmed(), QStringLiteral("Set expr A off"));
    cont.SetItem(&wah);
    QCOMPARE(cont.GetDisplayText(false).trimmed(), QStringLiteral("Set expr A to Wah"));
    cont.SetParam3(1);
    QCOMPARE(cont.GetDisplayText(false).trimmed(), QStringLiteral("Set expr 2 to Wah"));

    TestItem chorus(ItemStompbox, "Chorus");
    CustomMessage effect{CmdActivateEffect};
    effect.SetItem(&chorus);
    effect.SetParam3(1);
    // Param3 1 shows ON after the stompbox name.
    QCOMPARE(effect.GetDisplayText(false).trimmed(), QStringLiteral("Set stompbox Chorus ON"));
    QCOMPARE(CustomMessage(CmdBlinkLED).GetDisplayText(false).trimmed(),
             QStringLiteral("Control LEDs"));
    // Every custom display text is 26 columns wide; with default parameters, each type except 43,
    // 44 and 90 to 92 reads Unknown message.
    for (int t = 19; t <= 93; ++t) {
        const QString text = CustomMessage(CommandType(t)).GetDisplayText(false);
        QCOMPARE(text.size(), 26);
        if (!QList<int>{43, 44, 90, 91, 92}.contains(t))
            QCOMPARE(text.trimmed(), QStringLiteral("Unknown message"));
    }
}

void TestCommands::delayText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("param1");
    QTest::addColumn<QString>("text");
    // Worked steps: blocking 10 gives 0.160 seconds, 16 ms each, while non-blocking 3 gives 0.360
    // and long press 255 gives 30.600, 120 ms each. Synced types count quarter beats, so 6 gives
    // 1.50, and a type that is not a delay gives an empty string.
    QTest::newRow("blocking") << 19 << 10 << "0.160 seconds";
    QTest::newRow("non-blocking") << 20 << 3 << "0.360 seconds";
    QTest::newRow("long press") << 23 << 255 << "30.600 seconds";
    QTest::newRow("synced") << 21 << 6 << "1.50 beats";
    QTest::newRow("synced non-blocking") << 22 << 1 << "0.25 beats";
    QTest::newRow("not a delay") << 28 << 6 << "";
}

void TestCommands::delayText()
{
    QFETCH(int, type);
    QFETCH(int, param1);
    QFETCH(QString, text);
    CustomMessage m{CommandType(type)};
    m.SetParam1(quint8(param1));
    QCOMPARE(m.GetDelayText(), text);
}

void TestCommands::cloneOwnsItsDelay()
{
    TestItem bank(ItemBank, "B");
    // The originals cover each class: a MIDI Control Change, a SysEx, a bank activation linked to
    // an item, and a custom message with an unknown opcode.
    std::vector<std::unique_ptr<Command>> originals;
    originals.emplace_back(new MidiMessage(0xB2, 7, 100));
    originals.emplace_back(SysexMessage::FromHexText("F0 01 02 F7"));
    auto *custom = new CustomMessage(CmdActivateBank);
    custom->SetItem(&bank);
    originals.emplace_back(custom);
    originals.emplace_back(new CustomMessage(0x85, 1, 2, 3));

    for (const auto &original : originals) {
        // SetDelay takes the heap delay, and Clone must copy it into a separate object with the
        // same steps.
        original->SetDelay(Delay(20));
        std::unique_ptr<Command> copy(original->Clone());
        QCOMPARE(copy->metaObject(), original->metaObject());
        QCOMPARE(copy->GetType(), original->GetType());
        QCOMPARE(copy->GetTextLine(false), original->GetTextLine(false));
        QVERIFY(copy->delay);
        QVERIFY(copy->delay != original->delay);
        QCOMPARE(copy->delay->GetParam1(), quint8(20));
        // Removing the clone's delay leaves the original's intact.
        delete copy->TakeDelay();
        QVERIFY(!copy->delay);
        QCOMPARE(original->delay->GetParam1(), quint8(20));
    }
    // A cloned custom message points at the same item, not at a copy of it.
    auto *customCopy = static_cast<CustomMessage *>(originals[2]->Clone());
    QCOMPARE(customCopy->GetItem(), &bank);
    delete customCopy;
    // A clone without delay has none.
    MidiMessage plain(0x90, 1, 2);
    // Without a delay, the clone's delay pointer is null.
    std::unique_ptr<Command> plainCopy(plain.Clone());
    QVERIFY(!plainCopy->delay);
}

void TestCommands::changeType()
{
    // In place: same object, delay kept.
    Command *command = new MidiMessage(0x95, 60, 100);
    command->SetDelay(Delay(5));
    QPointer<Command> before = command;
    // The QPointer tracks the delay so that its deletion becomes visible later.
    QPointer<CustomMessage> delay = command->delay;
    QVERIFY(Command::ChangeType(command, CmdCtrlChange));
    QCOMPARE(command, before.data());
    QCOMPARE(static_cast<MidiMessage *>(command)->GetStatus(), quint8(0xB5));
    QCOMPARE(command->delay, delay.data());

    // Across classes: old command and its delay are gone, the new one has no delay.
    QVERIFY(Command::ChangeType(command, CmdSetVariable));
    QVERIFY(before.isNull());
    QVERIFY(delay.isNull());
    QVERIFY(command->IsCustom());
    QCOMPARE(command->GetType(), CommandType(CmdSetVariable));
    QVERIFY(!command->delay);

    // Changing to CmdSysEx gives an empty SysEx of length 2, repeating that change still succeeds,
    // and a MIDI type reached from SysEx starts on channel 0.
    QVERIFY(Command::ChangeType(command, CmdSysEx));
    QCOMPARE(command->GetType(), CommandType(CmdSysEx));
    QCOMPARE(command->GetLength(), 2);
    QVERIFY(Command::ChangeType(command, CmdSysEx));
    QVERIFY(Command::ChangeType(command, CmdNoteOn));
    QCOMPARE(static_cast<MidiMessage *>(command)->GetStatus(), quint8(0x90));
    // CmdSetRouting builds a custom message with opcode 0x44.
    QVERIFY(Command::ChangeType(command, CmdSetRouting));
    QCOMPARE(static_cast<CustomMessage *>(command)->GetOpcode(), quint8(0x44));

    // Types 94 and above, and negative ones, are refused and change nothing.
    before = command;
    // Refused types return false and leave both the pointer and the type unchanged.
    for (int t : {94, 95, 1000, -1}) {
        QVERIFY(!Command::ChangeType(command, t));
        QCOMPARE(command, before.data());
        QCOMPARE(command->GetType(), CommandType(CmdSetRouting));
    }
    // Every type reachable from every class.
    for (int from : {0, 18, 19}) {
        for (int to = 0; to < 94; ++to) {
            Command *c = nullptr;
            QVERIFY(Command::ChangeType(c, from));
            c->SetDelay(Delay(1));
            QVERIFY(Command::ChangeType(c, to));
            QCOMPARE(int(c->GetType()), to);
            delete c;
        }
    }
    delete command;
}

void TestCommands::fromTextLine()
{
    // FromTextLine reads MIDI lines, SysEx lines and unknown mnemonics, the last as a Program
    // Change on the given channel.
    std::unique_ptr<Command> start(Command::FromTextLine("-- MIDI_START", false));
    QVERIFY(start);
    QCOMPARE(start->GetType(), CommandType(CmdMidiStart));

    std::unique_ptr<Command> cc(Command::FromTextLine("16 CC    007 127", false));
    QVERIFY(cc);
    auto *ccMessage = static_cast<MidiMessage *>(cc.get());
    QCOMPARE(ccMessage->GetChannel(), 15);
    QCOMPARE(ccMessage->data1, quint8(7));
    QCOMPARE(ccMessage->data2, quint8(127));

    std::unique_ptr<Command> sysex(Command::FromTextLine("-- SysEx F0 7E F7", false));
    QVERIFY(sysex);
    QCOMPARE(static_cast<SysexMessage *>(sysex.get())->GetData(), QByteArray(1, 0x7E));

    std::unique_ptr<Command> unknown(Command::FromTextLine("03 XYZ", false));
    QVERIFY(unknown);
    QCOMPARE(static_cast<MidiMessage *>(unknown.get())->GetStatus(), quint8(0xC2));

    // A SysEx line with a bad byte gives null rather than another type, and so do lines of fewer
    // than two words.
    QVERIFY(!Command::FromTextLine("-- SysEx F0 100 F7", false));
    QVERIFY(!Command::FromTextLine("--", false));
    QVERIFY(!Command::FromTextLine("12", false));
    QVERIFY(!Command::FromTextLine("", false));
}

// Text round trips that are not exact by design; a change here changes what users get back
// from their text files.
void TestCommands::inexactTextRoundTrips()
{
    // With Program Change numbering the first variable (0x80) shows as 128 and reads back as
    // program 128 (stored 127).
    MidiMessage variablePc(0xC0, 0x80, 0);
    QCOMPARE(variablePc.GetTextLine(true), QStringLiteral("01 PC    128    "));
    std::unique_ptr<MidiMessage> back(MidiMessage::FromText(variablePc.GetTextLine(true), true));
    QCOMPARE(back->data1, quint8(127));
    // Higher variables travel unchanged, and without numbering every byte does.
    variablePc.data1 = 0x85;
    // Shown as 133, 0x85 is above 128, so the reader leaves it unshifted.
    back.reset(MidiMessage::FromText(variablePc.GetTextLine(true), true));
    QCOMPARE(back->data1, quint8(0x85));
    variablePc.data1 = 0x80;
    // Without numbering, 0x80 prints as 128 and reads back as 128.
    back.reset(MidiMessage::FromText(variablePc.GetTextLine(false), false));
    QCOMPARE(back->data1, quint8(0x80));

    // A message of unknown status reads back as a Program Change.
    MidiMessage unknown(0xF4, 1, 2);
    QCOMPARE(unknown.GetTextLine(false), QStringLiteral("-- UNKNOWN 001 002"));
    back.reset(MidiMessage::FromText(unknown.GetTextLine(false), false));
    QCOMPARE(back->GetType(), CommandType(CmdProgChange));
}

// QTEST_GUILESS_MAIN builds a main that runs every slot without a GUI application, and the moc
// include supplies the Q_OBJECT code for this class, which is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
