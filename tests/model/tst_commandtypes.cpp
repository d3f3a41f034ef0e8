/*
 * Qt Test checks for the static type tables behind Command, with CustomMessage supplying message
 * lengths and opcodes, compared against kRows, a 94-row table typed out by hand. Each slot walks a
 * range of inputs, including values past both ends, and compares every lookup with the expected
 * value. Failed lookups return type 94, one past the last real type, and category or item lookups
 * that miss fall back to 0. The slots share nothing but the constant kRows, so they can run in any
 * order.
 */
#include "Command.h"
#include "CustomMessage.h"
#include "ItemType.h"

#include <QtTest>

namespace {
// One command type as expected by the tests; rows are listed in type order, so kRows[i].type == i.
struct Row
{
    int type;
    const char *keyword;
    // Category number; the MIDI rows all hold 0, and typeTable expects 0 for types below 18
    // whatever this column says.
    int category;
    // MIDI status byte for types 0-17, custom opcode for types 19 and up; SysEx's 0xF0 is never
    // compared with a lookup.
    int code;
    // For types below 18 this is MidiLengthForType; for 19 and up it is CustomMessage::GetLength.
    int bytes; // stream length; -1 for SysEx (data + 2)
};

// The command type table as the module documents it, written out independently of the code.
const Row kRows[] = {
    {0, "ProgChange", 0, 0xC0, 2},
    {1, "CtrlChange", 0, 0xB0, 3},
    {2, "NoteOn", 0, 0x90, 3},
    {3, "NoteOff", 0, 0x80, 3},
    {4, "PitchBend", 0, 0xE0, 3},
    {5, "AfterTouch", 0, 0xA0, 3},
    {6, "ChanPressure", 0, 0xD0, 2},
    {7, "MIDIStart", 0, 0xFA, 1},
    {8, "MIDIContinue", 0, 0xFB, 1},
    {9, "MIDIStop", 0, 0xFC, 1},
    {10, "MIDIClock", 0, 0xF8, 1},
    {11, "MIDITick", 0, 0xF9, 1},
    {12, "MTCQFrame", 0, 0xF1, 2},
    {13, "SongSelect", 0, 0xF3, 2},
    {14, "SongPosPtr", 0, 0xF2, 3},
    {15, "TuneRequest", 0, 0xF6, 1},
    {16, "ActiveSense", 0, 0xFE, 1},
    {17, "Reset", 0, 0xFF, 1},
    {18, "SysEx", 1, 0xF0, -1},
    {19, "BlockingDelay", 4, 0x00, 3},
    {20, "NonBlockingDelay", 4, 0x01, 3},
    {21, "SyncedBlockingDelay", 4, 0x02, 3},
    {22, "SyncedNonBlockingDelay", 4, 0x03, 3},
    {23, "LongPressDelay", 4, 0x04, 3},
    {24, "LongReleaseDelay", 4, 0x05, 3},
    {25, "FineSweep", 5, 0x08, 3},
    {26, "CoarseSweep", 5, 0x09, 3},
    {27, "NonBlockingSweep", 5, 0x0A, 3},
    {28, "Metronome", 3, 0x10, 3},
    {29, "TapTempo", 3, 0x11, 3},
    {30, "GlobalMetronome", 3, 0x12, 3},
    {31, "GlobalTapTempo", 3, 0x13, 3},
    {32, "GotoNextPreset", 15, 0x18, 3},
    {33, "GotoPrevPreset", 15, 0x19, 3},
    {34, "GotoNextSongPreset", 15, 0x1D, 3},
    {35, "GotoPrevSongPreset", 15, 0x1E, 3},
    {36, "RestorePreset", 15, 0x1A, 3},
    {37, "If", 7, 0xC8, 5},
    {38, "IfVar", 7, 0xCA, 5},
    {39, "ElseIf", 7, 0xC9, 5},
    {40, "ElseIfVar", 7, 0xCB, 5},
    {41, "Else", 7, 0xCC, 5},
    {42, "EndIf", 7, 0xCD, 5},
    {43, "CloseRelay", 20, 0x20, 3},
    {44, "OpenRelay", 20, 0x21, 3},
    {45, "IncVariable", 11, 0x28, 3},
    {46, "DecVariable", 11, 0x29, 3},
    {47, "ShowVariable", 11, 0x2A, 3},
    {48, "SetTunerDisplay", 9, 0x30, 3},
    {49, "ShowLyrics", 10, 0x36, 3},
    {50, "SpeedUpLyrics", 10, 0x34, 3},
    {51, "SlowDownLyrics", 10, 0x35, 3},
    {52, "SetDisplayMode", 8, 0x31, 3},
    {53, "NextDisplayMode", 8, 0x32, 3},
    {54, "PrevDisplayMode", 8, 0x33, 3},
    {55, "SetDirectPCMode", 18, 0x38, 3},
    {56, "SetDirectPresetMode", 17, 0x39, 3},
    {57, "SetDirectBankMode", 17, 0x3A, 3},
    {58, "SetDirectSongMode", 17, 0x3B, 3},
    {59, "SuspendTransmission", 21, 0x41, 3},
    {60, "RepeatFrom", 6, 0x48, 3},
    {61, "RepeatTill", 6, 0x49, 3},
    {62, "GotoNextSetlist", 15, 0x50, 3},
    {63, "GotoPrevSetlist", 15, 0x51, 3},
    {64, "RestoreSetlist", 15, 0x52, 3},
    {65, "GotoNextBanklist", 15, 0x53, 3},
    {66, "GotoPrevBanklist", 15, 0x54, 3},
    {67, "RestoreBanklist", 15, 0x55, 3},
    {68, "GotoNextSong", 15, 0x56, 3},
    {69, "GotoPrevSong", 15, 0x57, 3},
    {70, "RestoreSong", 15, 0x58, 3},
    {71, "GotoNextBank", 15, 0x59, 3},
    {72, "GotoPrevBank", 15, 0x5A, 3},
    {73, "RestoreBank", 15, 0x5B, 3},
    {74, "SetVariable", 11, 0x80, 4},
    {75, "SetMidiChannel", 11, 0x81, 4},
    {76, "SetRandomRange", 11, 0x82, 4},
    {77, "SendMacro", 2, 0x84, 4},
    {78, "SetD1Bank", 12, 0x88, 4},
    {79, "SetD2Bank", 12, 0x89, 4},
    {80, "SetD12Bank", 12, 0x8A, 4},
    {81, "ActivateD1Bank", 12, 0x5C, 3},
    {82, "ActivateD2Bank", 12, 0x5D, 3},
    {83, "ActivateD12Bank", 12, 0x5E, 3},
    {84, "ActivateRegular", 12, 0x5F, 3},
    {85, "ActivateBank", 15, 0x8B, 4},
    {86, "ActivateSong", 15, 0x8C, 4},
    {87, "ActivateBanklist", 15, 0x8D, 4},
    {88, "ActivateSetlist", 15, 0x8E, 4},
    {89, "AssignSwitch", 16, 0xC4, 5},
    {90, "BlinkLED", 19, 0xD0, 5},
    {91, "ActivateEffect", 13, 0xC0, 5},
    {92, "ActivateContCtrl", 14, 0xC1, 5},
    {93, "SetRouting", 22, 0x44, 3},
};
} // namespace

// Each slot tests one group of Command lookups, mostly by sweeping every value in a range rather
// than sampling.
class TestCommandTypes : public QObject
{
    Q_OBJECT

private slots:
    void typeTable();
    void keywordsOutsideTable_data();
    void keywordsOutsideTable();
    void categories();
    void statusBytes();
    void opcodes();
    void mnemonics();
    void flags();
    void activationTypes();
};

// Round-trips every row through the keyword, category, status, length and opcode lookups, and
// checks that a CustomMessage built from a custom type agrees with the row.
void TestCommandTypes::typeTable()
{
    // Pins the row count so that 94 stays the first number past the table, which the sentinel
    // checks below and in the other slots rely on.
    QCOMPARE(int(std::size(kRows)), 94);
    for (const Row &row : kRows) {
        const QString keyword = QString::fromLatin1(row.keyword);
        QCOMPARE(Command::KeywordForType(row.type), keyword);
        QCOMPARE(int(Command::TypeForKeyword(keyword)), row.type);
        QCOMPARE(Command::CategoryOfType(row.type), row.type < 18 ? 0 : row.category);
        // SysEx (18) counts as MIDI-or-SysEx even though it has no fixed status byte or length.
        QCOMPARE(Command::IsMidiOrSysexType(row.type), row.type <= 18);
        if (row.type < 18) {
            QCOMPARE(Command::MidiStatusForType(row.type), row.code);
            QCOMPARE(Command::MidiLengthForType(row.type), row.bytes);
            QCOMPARE(Command::OpcodeForType(row.type), -1);
        } else if (row.type == 18) {
            QCOMPARE(Command::MidiStatusForType(row.type), -1);
            QCOMPARE(Command::OpcodeForType(row.type), -1);
        } else {
            QCOMPARE(Command::OpcodeForType(row.type), row.code);
            QCOMPARE(int(Command::TypeForOpcode(quint8(row.code))), row.type);
            QCOMPARE(Command::MidiStatusForType(row.type), -1);
            QCOMPARE(Command::MidiLengthForType(row.type), 0);
            CustomMessage message{CommandType(row.type)};
            QCOMPARE(message.GetLength(), row.bytes);
            QCOMPARE(int(message.GetOpcode()), row.code);
        }
        // Only IfVar, ElseIfVar, IncVariable, DecVariable, ShowVariable and SetVariable take a
        // variable operand; SetMidiChannel and SetRandomRange do not, despite being in the
        // Variable category.
        const bool variable = QList<int>{38, 40, 45, 46, 47, 74}.contains(row.type);
        QCOMPARE(Command::HasVariableOperand(row.type), variable);
    }
    // Type 94 must behave like no type at all: no opcode, no status, zero length, no operand flag.
    QCOMPARE(Command::OpcodeForType(94), -1);
    QCOMPARE(Command::MidiStatusForType(94), -1);
    QCOMPARE(Command::MidiLengthForType(94), 0);
    QCOMPARE(Command::HasVariableOperand(94), false);
    QCOMPARE(Command::IsMidiOrSysexType(94), false);
    QCOMPARE(Command::IsMidiOrSysexType(-1), false);
}

// Keywords that must not match: the lookup is expected to be case-sensitive and must not trim
// whitespace.
void TestCommandTypes::keywordsOutsideTable_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::newRow("unknown") << "unknown";
    QTest::newRow("empty") << "";
    QTest::newRow("other case") << "progchange";
    QTest::newRow("trailing blank") << "NoteOn ";
}

// Every rejected keyword maps to 94; the reverse lookups that follow do not depend on the data row
// and are repeated for each one.
void TestCommandTypes::keywordsOutsideTable()
{
    QFETCH(QString, keyword);
    QCOMPARE(int(Command::TypeForKeyword(keyword)), 94);
    // Only 94 has a keyword, "unknown"; anything further out of range gives an empty string.
    QCOMPARE(Command::KeywordForType(94), QStringLiteral("unknown"));
    QCOMPARE(Command::KeywordForType(95), QString());
    QCOMPARE(Command::KeywordForType(-1), QString());
    QCOMPARE(Command::KeywordForType(1000), QString());
}

// Checks names, reverse lookup and default types for all 23 categories, then the out-of-range
// fallbacks.
void TestCommandTypes::categories()
{
    // Index in this list is the category number, so the order must match Command's numbering.
    const QStringList names = {"Midi",
                               "SysEx",
                               "Macro",
                               "Tempo",
                               "Delay",
                               "Sweep",
                               "Loop",
                               "Conditional",
                               "DisplayMode",
                               "DisplayTuner",
                               "DisplayLyrics",
                               "Variable",
                               "SetDirectBank",
                               "ActivateEffect",
                               "ActivateContCtrl",
                               "Navigate",
                               "SwitchAssignment",
                               "DirectSelect",
                               "KeypadMode",
                               "ControlLED",
                               "ControlRelay",
                               "Suspend",
                               "SetRouting"};
    // Default command type per category, in the same order as names, e.g. Delay (4) defaults to 19
    // BlockingDelay.
    const int defaults[] = {0,  18, 77, 28, 19, 25, 60, 42, 52, 48, 49, 74,
                            81, 91, 92, 32, 89, 56, 55, 90, 43, 59, 93};
    for (int c = 0; c < names.size(); ++c) {
        QCOMPARE(Command::CategoryName(c), names[c]);
        QCOMPARE(Command::CategoryForName(names[c]), c);
        QCOMPARE(int(Command::DefaultTypeOfCategory(c)), defaults[c]);
        // Every default type lies in its own category (Midi's default is a MIDI type).
        QCOMPARE(Command::CategoryOfType(defaults[c]), c);
    }
    // Category 23 is one past the last; names out of range are empty and default types fall back
    // to 0.
    QCOMPARE(Command::CategoryName(23), QString());
    QCOMPARE(Command::CategoryName(-1), QString());
    // Unknown names also give 0, the same as Midi, so these two checks cannot tell a miss from a
    // match.
    QCOMPARE(Command::CategoryForName("midi"), 0);
    QCOMPARE(Command::CategoryForName("nothing"), 0);
    QCOMPARE(int(Command::DefaultTypeOfCategory(23)), 0);
    QCOMPARE(int(Command::DefaultTypeOfCategory(-5)), 0);
    // All MIDI types fold into category 0, while SysEx is the only type below 19 with its own
    // category.
    QCOMPARE(Command::CategoryOfType(5), 0);
    QCOMPARE(Command::CategoryOfType(94), 0);
    QCOMPARE(Command::CategoryOfType(18), 1);
    QCOMPARE(Command::CategoryOfType(-1), 0);
    QCOMPARE(Command::CategoryOfType(1000), 0);
}

// Sweeps every byte value through TypeForMidiStatus, covering data bytes, all 16 channels of each
// channel message, and the system range.
void TestCommandTypes::statusBytes()
{
    // Channel messages keyed by high nibble; the low nibble is the channel and must not affect the
    // type.
    const QMap<int, int> kinds = {{0x80, 3}, {0x90, 2}, {0xA0, 5}, {0xB0, 1},
                                  {0xC0, 0}, {0xD0, 6}, {0xE0, 4}};
    // System status bytes with a command type; 0xF0, 0xF4, 0xF5, 0xF7 and 0xFD are absent, so they
    // are expected to give 94, and SysEx start does not map to type 18.
    const QMap<int, int> system = {{0xF1, 12}, {0xF2, 14}, {0xF3, 13}, {0xF6, 15},
                                   {0xF8, 10}, {0xF9, 11}, {0xFA, 7},  {0xFB, 8},
                                   {0xFC, 9},  {0xFE, 16}, {0xFF, 17}};
    for (int status = 0; status < 256; ++status) {
        // Bytes below 0x80 are data bytes and never a status.
        int expected = 94;
        if (status >= 0x80 && status < 0xF0)
            expected = kinds.value(status & 0xF0);
        else if (status >= 0xF0)
            expected = system.value(status, 94);
        QCOMPARE(int(Command::TypeForMidiStatus(quint8(status))), expected);
    }
    // 0x9F is NoteOn on the last channel, still type 2 after masking to 0x90.
    QCOMPARE(int(Command::TypeForMidiStatus(0x9F)), 2);
}

// Sweeps all 256 opcodes through TypeForOpcode and CustomMessage::LengthForOpcode.
void TestCommandTypes::opcodes()
{
    // Opcode-to-type map built from the custom rows only (type 19 and up).
    QMap<int, int> known;
    for (const Row &row : kRows) {
        if (row.type >= 19)
            known.insert(row.code, row.type);
    }
    // 75 entries for the 75 custom rows, so no two custom types share an opcode.
    QCOMPARE(known.size(), 75);
    int unknownUpToD0 = 0;
    for (int opcode = 0; opcode < 256; ++opcode) {
        const int type = int(Command::TypeForOpcode(quint8(opcode)));
        QCOMPARE(type, known.value(opcode, 94));
        // Every known opcode is at most 0xD0, so the 209 values from 0 to 0xD0 minus 75 known
        // leaves 134 gaps.
        if (opcode <= 0xD0 && type == 94)
            ++unknownUpToD0;
        const int length = CustomMessage::LengthForOpcode(quint8(opcode));
        // Length depends only on the opcode range, for unknown opcodes too: below 0x80 it is 3,
        // 0x80-0xBF 4, 0xC0 and up 5, e.g. 0x84 SendMacro is 4.
        QCOMPARE(length, opcode < 0x80 ? 3 : opcode < 0xC0 ? 4 : 5);
    }
    QCOMPARE(unknownUpToD0, 134);
    // Spot checks: 0x06 is a gap after LongReleaseDelay, 0xD1 is just past the highest opcode, and
    // 0xD0 is BlinkLED even though it equals ChanPressure's status byte.
    QCOMPARE(int(Command::TypeForOpcode(0x06)), 94);
    QCOMPARE(int(Command::TypeForOpcode(0xD1)), 94);
    QCOMPARE(int(Command::TypeForOpcode(0xD0)), 90);
}

// Mnemonics are always exactly 10 characters, padded with blanks; only the 23 listed types have
// their own.
void TestCommandTypes::mnemonics()
{
    const QMap<int, QString> named = {
        {0, "ProgChange"},  {1, "CtrlChange"},  {2, "NoteOn    "},  {3, "NoteOff   "},
        {4, "PitchBend "},  {5, "AfterTouch"},  {6, "ChPressure"},  {7, "MIDIStart "},
        {8, "MIDICont  "},  {9, "MIDIStop  "},  {10, "MIDIClock "}, {11, "MIDITick  "},
        {12, "MTCQFrame "}, {13, "SongSelect"}, {14, "SongPosPtr"}, {15, "TuneReq   "},
        {16, "ActivSense"}, {17, "Reset     "}, {18, "SysEx     "}, {43, "CloseRelay"},
        {44, "OpenRelay "}, {91, "SetEffect "}, {92, "SetExpress"}};
    // The sweep runs past both ends of the type range, which must fall back to the padded
    // "unknown" as well.
    for (int t = -2; t < 300; ++t) {
        const QString mnemonic = Command::MnemonicForType(t);
        QCOMPARE(mnemonic.size(), 10);
        QCOMPARE(mnemonic, named.value(t, QStringLiteral("unknown   ")));
    }
}

// The three MIDI class flags must split types 0-18 without overlap and be false for everything
// else, including -1 and 94 or 95.
void TestCommandTypes::flags()
{
    for (int t = -1; t <= 95; ++t) {
        QCOMPARE(Command::IsChannelType(t), t >= 0 && t <= 6);
        QCOMPARE(Command::IsSystemCommonType(t), (t >= 12 && t <= 15) || t == 18);
        QCOMPARE(Command::IsRealTimeType(t), (t >= 7 && t <= 11) || t == 16 || t == 17);
    }
}

// Only seven item types map to an activation command, e.g. item type 1 to 88 ActivateSetlist and
// 12 to 77 SendMacro; every other value, including -1, gives 0.
void TestCommandTypes::activationTypes()
{
    const QMap<int, int> expected = {{1, 88},  {2, 87},  {4, 86}, {5, 85},
                                     {10, 91}, {12, 77}, {14, 92}};
    for (int itemType = -1; itemType < 40; ++itemType)
        QCOMPARE(int(Command::ActivationTypeForItemType(itemType)), expected.value(itemType, 0));
}

// Runs the slots without a GUI application; the moc include is required because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestCommandTypes)
#include "tst_commandtypes.moc"
