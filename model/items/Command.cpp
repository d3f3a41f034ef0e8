/*
 * Describes every command type through one table row each, holding its keyword, category and a
 * code that is either a MIDI status or an opcode. Most lookups index that table directly;
 * TypeForOpcode uses a reverse table that is built on first use. A Command owns an optional
 * CustomMessage delay, which is deleted when the command is destroyed or when the delay is
 * replaced. ChangeType keeps the existing object when it supports the new type, and otherwise
 * swaps in a MidiMessage, SysexMessage or CustomMessage.
 */
#include "Command.h"

#include "CustomMessage.h"
#include "ItemType.h"
#include "MidiMessage.h"
#include "SysexMessage.h"

#include <QStringList>

namespace {
// Codes overlap across groups, e.g. 0xC0 is both ProgChange's status and ActivateEffect's opcode,
// so a code means nothing without knowing which group its type is in.
struct TypeInfo
{
    const char *keyword;
    int category;
    int code; // MIDI status (channel 0), F0, or opcode
};

// Indexed by command type 0 to 93.
constexpr TypeInfo kTypes[CommandTypeCount] = {
    {"ProgChange", CatMidi, 0xC0},
    {"CtrlChange", CatMidi, 0xB0},
    {"NoteOn", CatMidi, 0x90},
    {"NoteOff", CatMidi, 0x80},
    {"PitchBend", CatMidi, 0xE0},
    {"AfterTouch", CatMidi, 0xA0},
    {"ChanPressure", CatMidi, 0xD0},
    {"MIDIStart", CatMidi, 0xFA},
    {"MIDIContinue", CatMidi, 0xFB},
    {"MIDIStop", CatMidi, 0xFC},
    {"MIDIClock", CatMidi, 0xF8},
    {"MIDITick", CatMidi, 0xF9},
    {"MTCQFrame", CatMidi, 0xF1},
    {"SongSelect", CatMidi, 0xF3},
    {"SongPosPtr", CatMidi, 0xF2},
    {"TuneRequest", CatMidi, 0xF6},
    {"ActiveSense", CatMidi, 0xFE},
    {"Reset", CatMidi, 0xFF},
    {"SysEx", CatSysEx, 0xF0},
    {"BlockingDelay", CatDelay, 0x00},
    {"NonBlockingDelay", CatDelay, 0x01},
    {"SyncedBlockingDelay", CatDelay, 0x02},
    {"SyncedNonBlockingDelay", CatDelay, 0x03},
    {"LongPressDelay", CatDelay, 0x04},
    {"LongReleaseDelay", CatDelay, 0x05},
    {"FineSweep", CatSweep, 0x08},
    {"CoarseSweep", CatSweep, 0x09},
    {"NonBlockingSweep", CatSweep, 0x0A},
    {"Metronome", CatTempo, 0x10},
    {"TapTempo", CatTempo, 0x11},
    {"GlobalMetronome", CatTempo, 0x12},
    {"GlobalTapTempo", CatTempo, 0x13},
    {"GotoNextPreset", CatNavigate, 0x18},
    {"GotoPrevPreset", CatNavigate, 0x19},
    {"GotoNextSongPreset", CatNavigate, 0x1D},
    {"GotoPrevSongPreset", CatNavigate, 0x1E},
    {"RestorePreset", CatNavigate, 0x1A},
    {"If", CatConditional, 0xC8},
    {"IfVar", CatConditional, 0xCA},
    {"ElseIf", CatConditional, 0xC9},
    {"ElseIfVar", CatConditional, 0xCB},
    {"Else", CatConditional, 0xCC},
    {"EndIf", CatConditional, 0xCD},
    {"CloseRelay", CatControlRelay, 0x20},
    {"OpenRelay", CatControlRelay, 0x21},
    {"IncVariable", CatVariable, 0x28},
    {"DecVariable", CatVariable, 0x29},
    {"ShowVariable", CatVariable, 0x2A},
    {"SetTunerDisplay", CatDisplayTuner, 0x30},
    {"ShowLyrics", CatDisplayLyrics, 0x36},
    {"SpeedUpLyrics", CatDisplayLyrics, 0x34},
    {"SlowDownLyrics", CatDisplayLyrics, 0x35},
    {"SetDisplayMode", CatDisplayMode, 0x31},
    {"NextDisplayMode", CatDisplayMode, 0x32},
    {"PrevDisplayMode", CatDisplayMode, 0x33},
    {"SetDirectPCMode", CatKeypadMode, 0x38},
    {"SetDirectPresetMode", CatDirectSelect, 0x39},
    {"SetDirectBankMode", CatDirectSelect, 0x3A},
    {"SetDirectSongMode", CatDirectSelect, 0x3B},
    {"SuspendTransmission", CatSuspend, 0x41},
    {"RepeatFrom", CatLoop, 0x48},
    {"RepeatTill", CatLoop, 0x49},
    {"GotoNextSetlist", CatNavigate, 0x50},
    {"GotoPrevSetlist", CatNavigate, 0x51},
    {"RestoreSetlist", CatNavigate, 0x52},
    {"GotoNextBanklist", CatNavigate, 0x53},
    {"GotoPrevBanklist", CatNavigate, 0x54},
    {"RestoreBanklist", CatNavigate, 0x55},
    {"GotoNextSong", CatNavigate, 0x56},
    {"GotoPrevSong", CatNavigate, 0x57},
    {"RestoreSong", CatNavigate, 0x58},
    {"GotoNextBank", CatNavigate, 0x59},
    {"GotoPrevBank", CatNavigate, 0x5A},
    {"RestoreBank", CatNavigate, 0x5B},
    {"SetVariable", CatVariable, 0x80},
    {"SetMidiChannel", CatVariable, 0x81},
    {"SetRandomRange", CatVariable, 0x82},
    {"SendMacro", CatMacro, 0x84},
    {"SetD1Bank", CatSetDirectBank, 0x88},
    {"SetD2Bank", CatSetDirectBank, 0x89},
    {"SetD12Bank", CatSetDirectBank, 0x8A},
    {"ActivateD1Bank", CatSetDirectBank, 0x5C},
    {"ActivateD2Bank", CatSetDirectBank, 0x5D},
    {"ActivateD12Bank", CatSetDirectBank, 0x5E},
    {"ActivateRegular", CatSetDirectBank, 0x5F},
    {"ActivateBank", CatNavigate, 0x8B},
    {"ActivateSong", CatNavigate, 0x8C},
    {"ActivateBanklist", CatNavigate, 0x8D},
    {"ActivateSetlist", CatNavigate, 0x8E},
    {"AssignSwitch", CatSwitchAssignment, 0xC4},
    {"BlinkLED", CatControlLED, 0xD0},
    {"ActivateEffect", CatActivateEffect, 0xC0},
    {"ActivateContCtrl", CatActivateContCtrl, 0xC1},
    {"SetRouting", CatSetRouting, 0x44},
};

// The position of each name is its category number: CategoryName indexes this array and
// CategoryForName returns the index it finds.
constexpr const char *kCategoryNames[CommandCategoryCount] = {
    "Midi",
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
    "SetRouting",
};

// Default type for each category index, e.g. index 2 (Macro in kCategoryNames) gives 77,
// SendMacro, and index 1 gives 18, SysEx.
constexpr CommandType kDefaultTypes[CommandCategoryCount] = {
    0, 18, 77, 28, 19, 25, 60, 42, 52, 48, 49, 74, 81, 91, 92, 32, 89, 56, 55, 90, 43, 59, 93,
};

// Stream lengths of the MIDI types 0 to 17.
constexpr int kMidiLengths[18] = {2, 3, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1, 2, 2, 3, 1, 1, 1};

// Ten-character mnemonics of the types 0 to 18.
constexpr const char *kMnemonics[19] = {
    "ProgChange", "CtrlChange", "NoteOn    ", "NoteOff   ", "PitchBend ",
    "AfterTouch", "ChPressure", "MIDIStart ", "MIDICont  ", "MIDIStop  ",
    "MIDIClock ", "MIDITick  ", "MTCQFrame ", "SongSelect", "SongPosPtr",
    "TuneReq   ", "ActivSense", "Reset     ", "SysEx     ",
};

// Opcode -> type, built once from the type table; 94 where no type has the opcode.
struct OpcodeTable
{
    // A code is a single byte, so any code indexes this array within bounds.
    CommandType types[256];
    OpcodeTable()
    {
        for (CommandType &t : types)
            t = CmdUnknown;
        for (CommandType t = FirstCustomType; t <= LastCustomType; ++t)
            types[kTypes[t].code] = t;
    }
};

// Accepts 0 to 93; CmdUnknown itself falls outside this range.
bool IsKnownType(int type)
{
    return type >= 0 && type < CommandTypeCount;
}
} // namespace

Command::Command(QObject *parent) : QObject(parent) {}

Command::~Command()
{
    // The command owns its delay, so destroying the command destroys the delay too.
    delete delay;
}

CommandType Command::GetType() const
{
    return type;
}

void Command::SetType(CommandType newType)
{
    // An unchanged or unsupported type is ignored without any error; changing to a type that needs
    // a different class goes through ChangeType.
    if (newType != type && IsTypeSupported(newType))
        type = newType;
}

void Command::SetDelay(CustomMessage *newDelay)
{
    // The guard stops a delay that is passed in again from being deleted while it is still being
    // kept.
    if (newDelay == delay)
        return;
    delete delay;
    delay = newDelay;
}

CustomMessage *Command::TakeDelay()
{
    // The caller takes ownership, and delay is nulled so the destructor will not delete it a
    // second time.
    CustomMessage *taken = delay;
    delay = nullptr;
    return taken;
}

void Command::CopyDelayTo(Command *copy) const
{
    // The copy gets its own clone, so each command can delete its delay on its own.
    copy->SetDelay(delay ? static_cast<CustomMessage *>(delay->Clone()) : nullptr);
}

bool Command::ChangeType(Command *&command, int newType)
{
    // Returns false only for types outside 0 to 93; in every other case command ends up holding
    // the type.
    if (!IsKnownType(newType))
        return false;
    const CommandType t = CommandType(newType);
    // A null command skips this test and always receives a new object.
    if (command && command->IsTypeSupported(t)) {
        command->SetType(t);
        return true;
    }
    Command *replacement;
    // The class follows the table order: SysEx is SysexMessage, types before it are MidiMessage,
    // and types after it are CustomMessage.
    if (t == CmdSysEx)
        replacement = new SysexMessage;
    else if (t < CmdSysEx)
        replacement = new MidiMessage(t);
    else
        replacement = new CustomMessage(t);
    // The old object is deleted together with its delay, so a delay on the replaced command is not
    // carried over.
    delete command;
    command = replacement;
    return true;
}

Command *Command::FromTextLine(const QString &line, bool pcOffset)
{
    static const QLatin1String sysexLead("-- SysEx ");
    // Only the text after the "-- SysEx " prefix is passed on as hex.
    if (line.startsWith(sysexLead))
        return SysexMessage::FromHexText(line.mid(sysexLead.size()));
    bool number = false;
    // A line whose first two characters parse as a number, such as "05", counts as a MIDI line, as
    // does one that starts with "--".
    line.left(2).toInt(&number);
    if (line.startsWith(QLatin1String("--")) || number)
        return MidiMessage::FromText(line, pcOffset);
    // Any other line is read as a custom command.
    return CustomMessage::FromText(line);
}

QString Command::KeywordForType(int t)
{
    // CmdUnknown gives "unknown", and any other out-of-range value gives an empty string.
    if (IsKnownType(t))
        return QString::fromLatin1(kTypes[t].keyword);
    if (t == CmdUnknown)
        return QStringLiteral("unknown");
    return {};
}

CommandType Command::TypeForKeyword(const QString &keyword)
{
    // The match is exact and case-sensitive, and the first table row that matches wins.
    for (int t = 0; t < CommandTypeCount; ++t) {
        if (keyword == QLatin1String(kTypes[t].keyword))
            return CommandType(t);
    }
    return CmdUnknown;
}

QString Command::MnemonicForType(int t)
{
    if (IsMidiOrSysexType(t))
        return QString::fromLatin1(kMnemonics[t]);
    // Outside MIDI and SysEx only four types have a mnemonic; all of them, and the fallback, are
    // padded to ten characters.
    switch (t) {
    case CmdCloseRelay:
        return QStringLiteral("CloseRelay");
    case CmdOpenRelay:
        return QStringLiteral("OpenRelay ");
    case CmdActivateEffect:
        return QStringLiteral("SetEffect ");
    case CmdActivateContCtrl:
        return QStringLiteral("SetExpress");
    default:
        return QStringLiteral("unknown   ");
    }
}

int Command::CategoryOfType(int t)
{
    // Negative values, MIDI types and unknown types all report CatMidi, e.g. 94 gives CatMidi.
    return (t >= int(CmdSysEx) && IsKnownType(t)) ? kTypes[t].category : CatMidi;
}

QString Command::CategoryName(int category)
{
    if (category < 0 || category >= CommandCategoryCount)
        return {};
    return QString::fromLatin1(kCategoryNames[category]);
}

int Command::CategoryForName(const QString &name)
{
    for (int c = 0; c < CommandCategoryCount; ++c) {
        if (name == QLatin1String(kCategoryNames[c]))
            return c;
    }
    // An unmatched name gives CatMidi, so it cannot be told apart from "Midi".
    return CatMidi;
}

CommandType Command::DefaultTypeOfCategory(int category)
{
    // An out-of-range category falls back to ProgChange.
    if (category < 0 || category >= CommandCategoryCount)
        return CmdProgChange;
    return kDefaultTypes[category];
}

bool Command::IsMidiOrSysexType(int t)
{
    return t >= 0 && t <= int(CmdSysEx);
}

bool Command::HasVariableOperand(int t)
{
    switch (t) {
    case CmdIfVar:
    case CmdElseIfVar:
    case CmdIncVariable:
    case CmdDecVariable:
    case CmdShowVariable:
    case CmdSetVariable:
        return true;
    default:
        return false;
    }
}

bool Command::IsChannelType(int t)
{
    // Relies on the seven channel-voice types, ProgChange to ChanPressure, coming first in the
    // table.
    return t >= 0 && t <= int(CmdChanPressure);
}

bool Command::IsSystemCommonType(int t)
{
    // MTCQFrame to TuneRequest are types 12 to 15 in table order, and SysEx is added to them.
    return (t >= int(CmdMtcQFrame) && t <= int(CmdTuneRequest)) || t == int(CmdSysEx);
}

bool Command::IsRealTimeType(int t)
{
    return (t >= int(CmdMidiStart) && t <= int(CmdMidiTick)) || t == int(CmdActiveSense) ||
           t == int(CmdReset);
}

int Command::MidiStatusForType(int t)
{
    // Channel types give their channel-0 status, e.g. NoteOn gives 0x90; SysEx and every later
    // type give -1.
    return (t >= 0 && t < int(CmdSysEx)) ? kTypes[t].code : -1;
}

CommandType Command::TypeForMidiStatus(quint8 status)
{
    // Bytes below 0x80 are data bytes, not statuses.
    if (status < 0x80)
        return CmdUnknown;
    if (status < 0xF0) {
        // The channel nibble is dropped, so 0x93 becomes 0x90, which is NoteOn; only the 0xE0
        // group reaches the default, PitchBend.
        switch (status & 0xF0) {
        case 0x80:
            return CmdNoteOff;
        case 0x90:
            return CmdNoteOn;
        case 0xA0:
            return CmdAfterTouch;
        case 0xB0:
            return CmdCtrlChange;
        case 0xC0:
            return CmdProgChange;
        case 0xD0:
            return CmdChanPressure;
        default:
            return CmdPitchBend;
        }
    }
    // System statuses are looked up among types 7 to 17; 0xF0 and unlisted values such as 0xF4
    // give CmdUnknown.
    for (int t = CmdMidiStart; t < int(CmdSysEx); ++t) {
        if (kTypes[t].code == status)
            return CommandType(t);
    }
    return CmdUnknown;
}

int Command::OpcodeForType(int t)
{
    return (t >= int(FirstCustomType) && t <= int(LastCustomType)) ? kTypes[t].code : -1;
}

CommandType Command::TypeForOpcode(quint8 opcode)
{
    // The static table is built on the first call, and the language makes that initialization
    // thread-safe.
    static const OpcodeTable table;
    return table.types[opcode];
}

int Command::MidiLengthForType(int t)
{
    // SysEx and every later type report a length of 0.
    return (t >= 0 && t < int(CmdSysEx)) ? kMidiLengths[t] : 0;
}

CommandType Command::ActivationTypeForItemType(int itemType)
{
    switch (itemType) {
    case ItemSetlist:
        return CmdActivateSetlist;
    case ItemBanklist:
        return CmdActivateBanklist;
    case ItemSong:
        return CmdActivateSong;
    case ItemBank:
        return CmdActivateBank;
    case ItemStompbox:
        return CmdActivateEffect;
    case ItemMacro:
        return CmdSendMacro;
    case ItemExprPedal:
        return CmdActivateContCtrl;
    default:
        // Other item types return 0, the value of the first type in the table.
        return 0;
    }
}
