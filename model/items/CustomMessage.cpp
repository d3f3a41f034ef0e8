/*
 * Implements the module's own commands: an opcode with up to three parameter bytes, an optional
 * reference to a setup item, and the text forms built around them. The opcode decides the type
 * through TypeForCode, and SetOpcode and SetType both reset the parameters, so parameters are
 * written only after the type is set. An item reference travels as a word address in param1 and
 * param2: UpdateItemBytes writes it from the item and ResolveItem maps it back through an address
 * map. Text lines carry item names instead, which become named placeholders until RelinkItem swaps
 * them for the setup's items. GetTextLine and ReadText share fixed column layouts so a line reads
 * back to the same bytes, while GetDisplayText and GetDescription only produce text.
 */
#include "CustomMessage.h"

#include "Bank.h"
#include "BankList.h"
#include "DummyItem.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "Setup.h"
#include "Song.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {
// Name shown for a missing item; a text line carrying it reads back as no item, and an expression
// pedal of this name counts as none in UpdateItemBytes and in the texts.
const QString NoItemName = QStringLiteral("[none]");

// Zero-padded decimal; a negative value keeps its sign in front of the digits.
QString Digits(int value, int width)
{
    // Example: Digits(-5, 3) gives "-005" and Digits(7, 3) gives "007".
    if (value < 0)
        return QLatin1Char('-') + QStringLiteral("%1").arg(-value, width, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

QString Hex2(int value)
{
    // Only the low byte is shown, in lower case: Hex2(0x1AB) gives "ab". HexNumber reads either
    // case back.
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0'));
}

// The tempo table belongs to the global settings.
int TempoOfIndex(int index)
{
    return GlobalData::Tempo(index);
}

int IndexOfTempo(int bpm)
{
    return GlobalData::TempoIndex(bpm);
}

constexpr int TempoTableSize = 209;

// Text lines carry numbers in fixed columns; text that is not a number reads as 0.
qint64 Number(const QString &field)
{
    // Example: " 012" gives 12, while "abc" and a blank field give 0, so a blank field passes any
    // range check that includes 0.
    return field.trimmed().toLongLong();
}

int HexNumber(const QString &field)
{
    // Example: "1f" gives 31; a blank or malformed field gives 0.
    return field.trimmed().toInt(nullptr, 16);
}

bool Fits(qint64 value, qint64 lowest, qint64 highest)
{
    return value >= lowest && value <= highest;
}

// Variable operands: variables 1 to 100 are the bytes 0x80 to 0xE3.
constexpr int VariableBase = 127;
constexpr int VariableCount = 100;

// Item kinds that stand for presets; If, ElseIf and AssignSwitch accept any of them.
constexpr ItemTypeMask AnyPreset =
    TypeBit(ItemPatch) | TypeBit(ItemTrigger) | TypeBit(ItemStompbox) | TypeBit(ItemMomEffect);
} // namespace

CustomMessage::CustomMessage() = default;

// Passes the referenced item to DropPlaceholder, the same step RelinkItem takes for a replaced
// item, so a placeholder held by this message does not outlive it.
CustomMessage::~CustomMessage()
{
    SetupItem::DropPlaceholder(item);
}

CustomMessage::CustomMessage(CommandType t)
{
    // Goes through SetType, which sets the opcode from the type, resets the parameters and leaves
    // no item.
    SetType(t);
}

CustomMessage::CustomMessage(quint8 code, quint8 p1, quint8 p2, quint8 p3)
{
    // SetOpcode resets the parameters, so the given bytes are stored after it.
    SetOpcode(code);
    param1 = p1;
    param2 = p2;
    param3 = p3;
}

CustomMessage *CustomMessage::FromOpcode(quint8 code)
{
    auto *message = new CustomMessage;
    message->SetOpcode(code);
    return message;
}

// Stream length by opcode range: 0x40 gives 3, 0x90 gives 4, 0xC5 gives 5.
int CustomMessage::LengthForOpcode(quint8 code)
{
    if (code < 0x80)
        return 3;
    return code < 0xC0 ? 4 : 5;
}

Command *CustomMessage::Clone() const
{
    // The constructor takes the type from the opcode again, so the copy's type is whatever
    // TypeForCode reads from this opcode.
    auto *copy = new CustomMessage(opcode, param1, param2, param3);
    // A placeholder is never shared: the copy gets one of its own.
    copy->item = SetupItem::CopyReference(item);
    CopyDelayTo(copy);
    return copy;
}

void CustomMessage::SetType(CommandType newType)
{
    // The type changes only when this class holds it, and the opcode follows it then. The
    // parameters are reset and the item dropped in every case, with param1 starting at 0x80, the
    // first variable, for types with a variable operand.
    Command::SetType(newType);
    if (IsTypeSupported(newType))
        opcode = quint8(CodeForType(newType));
    param1 = HasVariableOperand(int(newType)) ? 0x80 : 0;
    param2 = 0;
    param3 = 0;
    SetItem(nullptr);
}

void CustomMessage::SetItem(SetupItem *newItem)
{
    // ReplaceReference swaps the old reference for the new one; null leaves the message without an
    // item.
    SetupItem::ReplaceReference(item, newItem);
}

void CustomMessage::SetOpcode(quint8 newOpcode)
{
    // The type follows from the opcode (94 when TypeForCode knows none), and the parameters go
    // back to their defaults, so callers set param1 to param3 afterwards.
    opcode = newOpcode;
    type = TypeForCode(newOpcode);
    param1 = HasVariableOperand(int(type)) ? 0x80 : 0;
    param2 = 0;
    param3 = 0;
}

bool CustomMessage::TypeHasItemReference(CommandType t)
{
    // Example: CmdSendMacro accepts macros and so has a reference; CmdElse accepts nothing and has
    // none.
    return AcceptedItemTypes(t) != 0;
}

ItemTypeMask CustomMessage::AcceptedItemTypes(CommandType t)
{
    // Each type maps to a mask of TypeBit values; ResolveItem uses it to refuse an item of the
    // wrong kind.
    switch (t) {
    case CmdIf:
    case CmdElseIf:
        // The item tested: a patch, trigger or effect, a bank or a song.
        return AnyPreset | TypeBit(ItemBank) | TypeBit(ItemSong);
    case CmdSendMacro:
        return TypeBit(ItemMacro);
    case CmdSetD1Bank:
    case CmdSetD2Bank:
    case CmdSetD12Bank:
    case CmdActivateBank:
        return TypeBit(ItemBank);
    case CmdActivateSong:
        return TypeBit(ItemSong);
    case CmdActivateBanklist:
        return TypeBit(ItemBanklist);
    case CmdActivateSetlist:
        return TypeBit(ItemSetlist);
    case CmdAssignSwitch:
        return AnyPreset | TypeBit(ItemPatchgroup) | TypeBit(ItemTriggergroup);
    case CmdActivateEffect:
        return TypeBit(ItemStompbox);
    case CmdActivateContCtrl:
        return TypeBit(ItemExprPedal);
    default:
        return 0;
    }
}

QString CustomMessage::GetItemName() const
{
    return item ? item->GetName() : NoItemName;
}

// param1 is the high byte and param2 the low byte of the word address: 0x12 and 0x34 give 0x1234.
// Address 0, an address absent from the map and a null entry leave item as it was; a found item of
// a kind the type does not accept leaves no item. The result is true in every case.
bool CustomMessage::ResolveItem(const WordAddressMap &map)
{
    if (!HasItemReference())
        return true;
    const int wordAddress = param1 * 256 + param2;
    if (wordAddress == 0)
        return true;
    const auto found = map.constFind(wordAddress);
    if (found == map.constEnd() || !found.value())
        return true;
    SetupItem *candidate = found.value();
    item = (AcceptedItemTypes(type) & TypeBit(candidate->GetType())) ? candidate : nullptr;
    return true;
}

bool CustomMessage::RelinkItem(const ItemLookup &lookup)
{
    if (!item || !lookup)
        return true;
    // Only the listed kinds are looked up again, by kind and name; any other kind keeps its item.
    const ItemType kind = item->GetType();
    switch (kind) {
    case ItemSetlist:
    case ItemBanklist:
    case ItemSong:
    case ItemBank:
    case ItemPatchgroup:
    case ItemTriggergroup:
    case ItemPatch:
    case ItemTrigger:
    case ItemStompbox:
    case ItemMomEffect:
    case ItemMacro:
    case ItemExprPedal:
        break;
    default:
        return true;
    }
    // A lookup that returns null leaves no item; the old item goes to DropPlaceholder only when
    // the lookup returned a different one. The result is always true.
    SetupItem *old = item;
    item = lookup(kind, old->GetName());
    if (item != old)
        SetupItem::DropPlaceholder(old);
    return true;
}

bool CustomMessage::RelinkItem(Setup *target)
{
    if (!item || !target)
        return true;
    // Like the lookup form, but the setup finds or adds the item matching the old one; the old one
    // is dropped only when a different item comes back.
    SetupItem *old = item;
    item = target->ResolveOrAddItem(old);
    if (item != old)
        SetupItem::DropPlaceholder(old);
    return true;
}

// Inverse of ResolveItem: the item's word address is split into param1 (high byte) and param2 (low
// byte), so 0x0203 gives 0x02 and 0x03. No item, or an expression pedal named "[none]", writes
// address 0, which ResolveItem reads as no item. Types without an item reference keep their bytes.
void CustomMessage::UpdateItemBytes()
{
    if (!HasItemReference())
        return;
    if (!item || (item->GetType() == ItemExprPedal && item->GetName() == NoItemName)) {
        param1 = 0;
        param2 = 0;
        return;
    }
    const int wordAddress = item->GetWordAddress();
    param1 = quint8((wordAddress >> 8) & 0xFF);
    param2 = quint8(wordAddress & 0xFF);
}

// ---- text line ------------------------------------------------------------------------

namespace {
// Pairs a type with the fixed name that starts its text line.
struct DisplayNameEntry
{
    CommandType type;
    const char *name;
};

// Names of the text lines; 91 and 92 build theirs from param3.
constexpr DisplayNameEntry kDisplayNames[] = {
    {CmdBlockingDelay, "BLOCK. DELAY"},
    {CmdNonBlockingDelay, "NONBL. DELAY"},
    {CmdSyncedBlockingDelay, "SYNBL. DELAY"},
    {CmdSyncedNonBlockingDelay, "SYNNB. DELAY"},
    {CmdLongPressDelay, "LONGPR.DELAY"},
    {CmdLongReleaseDelay, "LONGRL.DELAY"},
    {CmdFineSweep, "FINE   SWEEP"},
    {CmdCoarseSweep, "COARSE SWEEP"},
    {CmdNonBlockingSweep, "NONBL. SWEEP"},
    {CmdMetronome, "METRONOME   "},
    {CmdTapTempo, "TAPTEMPO    "},
    {CmdGlobalMetronome, "GL.METRONOME"},
    {CmdGlobalTapTempo, "GL. TAPTEMPO"},
    {CmdGotoNextPreset, "GOTO NEXT PRESET"},
    {CmdGotoPrevPreset, "GOTO PREV PRESET"},
    {CmdGotoNextSongPreset, "NEXT SONG PRESET"},
    {CmdGotoPrevSongPreset, "PREV SONG PRESET"},
    {CmdRestorePreset, "RESTORE PRESET  "},
    {CmdIf, "IF "},
    {CmdIfVar, "IF "},
    {CmdElseIf, "EIF"},
    {CmdElseIfVar, "EIF"},
    {CmdElse, "ELSE            "},
    {CmdEndIf, "ENDIF           "},
    {CmdCloseRelay, "CLOSE  RELAY"},
    {CmdOpenRelay, "OPEN   RELAY"},
    {CmdIncVariable, "INC VARIABLE"},
    {CmdDecVariable, "DEC VARIABLE"},
    {CmdShowVariable, "SHW VARIABLE"},
    {CmdSetTunerDisplay, "TUNERDISPLAY"},
    {CmdShowLyrics, "SHOW LYRICS "},
    {CmdSpeedUpLyrics, "SCROLL FASTER   "},
    {CmdSlowDownLyrics, "SCROLL SLOWER   "},
    {CmdSetDisplayMode, "DISPLAY MODE"},
    {CmdNextDisplayMode, "NEXT DISPLAY"},
    {CmdPrevDisplayMode, "PREV DISPLAY"},
    {CmdSetDirectPCMode, "DIRECT PrgCh"},
    {CmdSetDirectPresetMode, "DIRECT PATCH"},
    {CmdSetDirectBankMode, "DIRECT BANK "},
    {CmdSetDirectSongMode, "DIRECT SONG "},
    {CmdSuspendTransmission, "SUSPEND XMIT"},
    {CmdRepeatFrom, "REPEAT  FROM"},
    {CmdRepeatTill, "REPEAT  TILL"},
    {CmdGotoNextSetlist, "NEXT SETLIST    "},
    {CmdGotoPrevSetlist, "PREV SETLIST    "},
    {CmdRestoreSetlist, "RESTORE SETLIST "},
    {CmdGotoNextBanklist, "NEXT BANKLIST   "},
    {CmdGotoPrevBanklist, "PREV BANKLIST   "},
    {CmdRestoreBanklist, "RESTORE BANKLIST"},
    {CmdGotoNextSong, "GOTO NEXT SONG  "},
    {CmdGotoPrevSong, "GOTO PREV SONG  "},
    {CmdRestoreSong, "RESTORE SONG    "},
    {CmdGotoNextBank, "GOTO NEXT BANK  "},
    {CmdGotoPrevBank, "GOTO PREV BANK  "},
    {CmdRestoreBank, "RESTORE BANK    "},
    {CmdSetVariable, "SET VAR. "},
    {CmdSetMidiChannel, "SET CHAN."},
    {CmdSetRandomRange, "RANDOM   "},
    {CmdSendMacro, "[M]"},
    {CmdSetD1Bank, "D1."},
    {CmdSetD2Bank, "D2."},
    {CmdSetD12Bank, "D12"},
    {CmdActivateD1Bank, "ACTIVATE D1 BANK"},
    {CmdActivateD2Bank, "ACTIVATE D2 BANK"},
    {CmdActivateD12Bank, "ACTIVATE D12BANK"},
    {CmdActivateRegular, "DEACTIVATE D1/D2"},
    {CmdActivateBank, "[B]"},
    {CmdActivateSong, "[S]"},
    {CmdActivateBanklist, "BL."},
    {CmdActivateSetlist, "SL."},
    {CmdAssignSwitch, "SW"},
    {CmdBlinkLED, "BLINKLED "},
    {CmdSetRouting, "MIDI ROUTING"},
};

// Linear search of kDisplayNames; null for types not in it, such as CmdActivateEffect and
// CmdActivateContCtrl, whose names GetDisplayName builds from param3. Names of 12 or 16 characters
// fill the name column; the shorter ones (9, 3 or 2 characters) are followed by operands in the
// columns that TypeForDisplayName and ReadText expect.
const char *TableDisplayName(CommandType t)
{
    for (const DisplayNameEntry &entry : kDisplayNames) {
        if (entry.type == t)
            return entry.name;
    }
    return nullptr;
}

// Kind marks of the items an If tests, by param3 with the negation bit cleared.
const char *ConditionKindMark(int kind)
{
    // Codes as ReadText writes them: 0 patch, 2 trigger, 4 bank, 6 song, 8 effect; any other value
    // gets no mark.
    switch (kind) {
    case 0:
        return "P.";
    case 2:
        return "T.";
    case 4:
        return "B.";
    case 6:
        return "S.";
    case 8:
        return "E.";
    default:
        return "";
    }
}

// Comparison codes with the negation bit cleared, as ReadText writes them: 0 EQ, 2 GT, 4 LT.
const char *ComparisonMark(int comparison)
{
    switch (comparison) {
    case 0:
        return " EQ ";
    case 2:
        return " GT ";
    case 4:
        return " LT ";
    default:
        return "";
    }
}

// The kind field of a switch assignment: the bank's code, blank without an item.
QString SwitchKind(const SetupItem *item)
{
    // Two blanks keep the item name at column 8 when there is no item.
    return item ? Bank::SwitchCode(item) : QStringLiteral("  ");
}

// A named placeholder of the kind a text line gives; "[none]" names no item.
template <class T, class... Args> SetupItem *NamedReference(const QString &text, Args &&...args)
{
    // As the item keeps it: cut to a name's length, without blanks at the ends.
    const QString name = text.left(NamedItem::MaxNameLength).trimmed();
    // Example: "  Intro  " names Intro; "[none]" gives null, so SetItem leaves no item.
    if (name == NoItemName)
        return nullptr;
    return SetupItem::MakeNamedPlaceholder<T>(name, std::forward<Args>(args)...);
}
} // namespace

QString CustomMessage::GetDisplayName() const
{
    // Effect names are three marks from param3: x when bit 3 is set, else + or - by bit 0; * for
    // bit 2; P or G when bits 4 and 5 hold 1 or 2. Example: 0x17 gives "+*P".
    if (type == CmdActivateEffect) {
        QString name;
        name += (param3 & 0x08)   ? QLatin1Char('x')
                : (param3 & 0x01) ? QLatin1Char('+')
                                  : QLatin1Char('-');
        name += (param3 & 0x04) ? QLatin1Char('*') : QLatin1Char(' ');
        const int mark = (param3 >> 4) & 0x03;
        name += mark == 1 ? QLatin1Char('P') : mark == 2 ? QLatin1Char('G') : QLatin1Char(' ');
        return name;
    }
    if (type == CmdActivateContCtrl)
        return param3 <= 7 ? QStringLiteral("[%1]").arg(param3 + 1) : QStringLiteral("[R]");
    const char *name = TableDisplayName(type);
    // Types with no table entry give "UNKNOWN", which TypeForDisplayName does not read back.
    return name ? QString::fromLatin1(name) : QStringLiteral("UNKNOWN");
}

QString CustomMessage::GetTextLine(bool) const
{
    // Each case lays its operands after the display name in the columns ReadText reads; pcOffset
    // is not used here.
    const QString name = GetDisplayName();
    const QLatin1Char blank(' ');
    switch (type) {
    case CmdBlockingDelay:
    case CmdNonBlockingDelay:
    case CmdSyncedBlockingDelay:
    case CmdSyncedNonBlockingDelay:
    case CmdLongPressDelay:
    case CmdLongReleaseDelay:
    case CmdFineSweep:
    case CmdCoarseSweep:
    case CmdNonBlockingSweep:
    case CmdShowLyrics:
    case CmdNextDisplayMode:
    case CmdPrevDisplayMode:
    case CmdSetDirectPCMode:
    case CmdSetDirectPresetMode:
    case CmdSetDirectBankMode:
    case CmdSetDirectSongMode:
    case CmdRepeatFrom:
    case CmdRepeatTill:
    case CmdSetRouting:
        // Example: a blocking delay with param1 25 gives "BLOCK. DELAY 025".
        return name + blank + Digits(param1, 3);
    case CmdMetronome:
    case CmdTapTempo:
    case CmdGlobalMetronome:
    case CmdGlobalTapTempo:
        // An index beyond the tempo table has no tempo to show.
        return name + blank +
               (param1 < TempoTableSize ? Digits(TempoOfIndex(param1), 3) : QStringLiteral("???"));
    case CmdCloseRelay:
    case CmdOpenRelay:
    case CmdSetDisplayMode:
        // Relays and display modes are stored from 0 and shown from 1: param1 2 gives "003".
        return name + blank + Digits(param1 + 1, 3);
    case CmdIncVariable:
    case CmdDecVariable:
    case CmdShowVariable:
        // Example: byte 0x80 shows as 001, since 0x80 - 127 is 1.
        return name + blank + Digits(param1 - VariableBase, 3);
    case CmdSetTunerDisplay:
    case CmdSuspendTransmission:
        // " ON " and " OFF" both keep the line at 16 columns; ReadText takes only "OFF" as 0.
        return name + (param1 ? QStringLiteral(" ON ") : QStringLiteral(" OFF"));
    case CmdIf:
    case CmdElseIf: {
        // Column 3 holds ! for an odd param3, then comes the two-character kind mark and from
        // column 6 the item name. A param3 above 9 gets no mark, so the name starts at column 4.
        QString line = name + ((param3 & 1) ? QLatin1Char('!') : blank);
        if (param3 <= 9)
            line += QLatin1String(ConditionKindMark(param3 & ~1));
        return line + GetItemName();
    }
    case CmdIfVar:
    case CmdElseIfVar: {
        // Example: variable byte 0x80 compared for equality with 5 gives "IF  V001 EQ  005"; a
        // negated form has ! at column 3.
        QString line = name + ((param3 & 1) ? QLatin1Char('!') : blank) + QLatin1Char('V') +
                       Digits(param1 - VariableBase, 3) +
                       QLatin1String(ComparisonMark(param3 & ~1));
        // A second operand from 0x80 on is written as a variable number with V at column 12; below
        // it, column 12 is blank.
        if (param2 >= 0x80)
            return line + QLatin1Char('V') + Digits(param2 - VariableBase, 3);
        return line + blank + Digits(param2, 3);
    }
    case CmdSetVariable:
        // Example: "SET VAR. 003 010" sets byte 0x82 to 10.
        return name + Digits(param1 - VariableBase, 3) + blank + Digits(param2, 3);
    case CmdSetMidiChannel:
        // Both channels are stored from 0 and written from 1; the trailing blank fills the line to
        // 16 columns.
        return name + blank + Digits(param1 + 1, 2) + blank + Digits(param2 + 1, 2) + blank;
    case CmdSetRandomRange:
        return name + Digits(param1, 3) + blank + Digits(param2, 3);
    case CmdSendMacro:
    case CmdSetD1Bank:
    case CmdSetD2Bank:
    case CmdSetD12Bank:
    case CmdActivateBank:
    case CmdActivateSong:
    case CmdActivateBanklist:
    case CmdActivateSetlist:
    case CmdActivateEffect:
    case CmdActivateContCtrl:
        // All these names are three characters, so the item name starts at column 4, or "[none]"
        // without an item.
        return name + blank + GetItemName();
    case CmdAssignSwitch:
        // A cleared switch carries no name.
        if (Bank::IsClearedSwitch(item))
            return name + Hex2(param3) + QStringLiteral(" CL");
        // Example: param3 0x1a writes "SW1a", then the kind at columns 5 and 6 and the name from
        // column 8.
        return name + Hex2(param3) + blank + SwitchKind(item) + blank + GetItemName();
    case CmdBlinkLED:
        // Example: rate 2 with mask bytes 0x01 and 0x80 gives "BLINKLED 02 0180", low byte first.
        return name + Digits(param3, 2) + blank + Hex2(param1) + Hex2(param2);
    default:
        // The names without parameters, and "UNKNOWN".
        return name;
    }
}

// Matching runs from long names to short: the first 12 columns against the names of 12 and 16
// characters, then 9 columns, then 3, then bracketed controllers, the If forms, and finally the
// lead characters of switch and effect lines. Lines that match nothing give CmdUnknown. The order
// matters: a switch line is recognised only by its leading S, after every other name starting with
// S has had its turn.
CommandType CustomMessage::TypeForDisplayName(const QString &text)
{
    const QString line = text.leftJustified(12);
    const QString first12 = line.left(12);
    // RESTORE BANK and RESTORE BANKLIST share their first 12 columns and the list entry comes
    // first in the table, so 16 columns decide here.
    if (first12 == QLatin1String("RESTORE BANK"))
        return line.left(16) == QLatin1String("RESTORE BANKLIST") ? CmdRestoreBanklist
                                                                  : CmdRestoreBank;
    for (const DisplayNameEntry &entry : kDisplayNames) {
        const QLatin1String name(entry.name);
        if (name.size() >= 12 && first12 == name.left(12))
            return entry.type;
    }
    const QString first9 = line.left(9);
    for (CommandType t : {CmdSetVariable, CmdSetMidiChannel, CmdSetRandomRange, CmdBlinkLED}) {
        if (first9 == QLatin1String(TableDisplayName(t)))
            return t;
    }
    const QString first3 = line.left(3);
    for (CommandType t : {CmdSetD1Bank, CmdSetD2Bank, CmdSetD12Bank, CmdActivateBanklist,
                          CmdActivateSetlist, CmdActivateBank, CmdActivateSong, CmdSendMacro}) {
        if (first3 == QLatin1String(TableDisplayName(t)))
            return t;
    }
    // [M], [B] and [S] are taken by the loop above; only a digit from 1 to 8 or R is left for
    // controllers.
    if (first3 == QLatin1String("[R]") ||
        (first3.startsWith(QLatin1Char('[')) && first3.at(2) == QLatin1Char(']') &&
         first3.at(1) >= QLatin1Char('1') && first3.at(1) <= QLatin1Char('8')))
        return CmdActivateContCtrl;
    // Column 4 is V for the variable forms; padding to 12 columns keeps it present.
    const bool variable = line.at(4) == QLatin1Char('V');
    if (first3 == QLatin1String("IF "))
        return variable ? CmdIfVar : CmdIf;
    if (first3 == QLatin1String("EIF"))
        return variable ? CmdElseIfVar : CmdElseIf;
    const QChar lead = line.at(0);
    if (lead == QLatin1Char('S'))
        return CmdAssignSwitch;
    if (lead == QLatin1Char('+') || lead == QLatin1Char('-') || lead == QLatin1Char('x'))
        return CmdActivateEffect;
    return CmdUnknown;
}

CustomMessage *CustomMessage::FromText(const QString &text)
{
    // Padding to 12 columns comes before TypeForDisplayName; a type outside the custom range gives
    // null. The unique_ptr frees the message when ReadText refuses the line.
    const QString line = text.leftJustified(12);
    const CommandType t = TypeForDisplayName(line);
    if (t < FirstCustomType || t > LastCustomType)
        return nullptr;
    std::unique_ptr<CustomMessage> message(new CustomMessage(t));
    if (!message->ReadText(line))
        return nullptr;
    return message.release();
}

// Fills the parameters from a text line of this message's type, which must already be set, since
// the type picks the column layout. A refused line returns false, possibly with some parameters
// already written.
bool CustomMessage::ReadText(const QString &text)
{
    // Missing columns read as blanks.
    const QString line = text.leftJustified(16);
    const auto field = [&line](int column, int width) { return line.mid(column, width); };
    const auto rest = [&line](int column) { return line.mid(column).trimmed(); };
    // A variable operand names one of the 100 variables; anything else would read as
    // another kind of byte.
    const auto variable = [](qint64 number, quint8 &param) {
        if (!Fits(number, 1, VariableCount))
            return false;
        param = quint8(number + VariableBase);
        return true;
    };

    // Opcodes below 0x80 take at most one number, read from column 12 to the end of the line.
    if (opcode < 0x80) {
        const qint64 n = Number(rest(12));
        switch (type) {
        case CmdMetronome:
        case CmdTapTempo:
        case CmdGlobalMetronome:
        case CmdGlobalTapTempo:
            // The text carries BPM, which IndexOfTempo turns into a table index; clamping to
            // -1..1000 keeps the 64-bit number within int for the call.
            param1 = quint8(IndexOfTempo(int(std::clamp<qint64>(n, -1, 1000))));
            return true;
        case CmdCloseRelay:
        case CmdOpenRelay:
        case CmdSetDisplayMode:
            // Example: "CLOSE  RELAY 003" stores 2; 0 and values above 256 are refused.
            if (!Fits(n, 1, 256))
                return false;
            param1 = quint8(n - 1);
            return true;
        case CmdIncVariable:
        case CmdDecVariable:
        case CmdShowVariable:
            return variable(n, param1);
        case CmdSetTunerDisplay:
        case CmdSuspendTransmission:
            // Anything but OFF, a blank included, reads as 127.
            param1 = rest(12) == QLatin1String("OFF") ? 0 : 127;
            return true;
        case CmdGotoNextPreset:
        case CmdGotoPrevPreset:
        case CmdGotoNextSongPreset:
        case CmdGotoPrevSongPreset:
        case CmdRestorePreset:
        case CmdActivateD1Bank:
        case CmdActivateD2Bank:
        case CmdActivateD12Bank:
        case CmdActivateRegular:
            return true;
        default:
            // Types from CmdGotoNextSetlist to CmdRestoreBank carry no operand.
            if (type >= CmdGotoNextSetlist && type <= CmdRestoreBank)
                return true;
            // Every other short opcode takes one byte, 0 to 255; a blank reads as 0.
            if (!Fits(n, 0, 255))
                return false;
            param1 = quint8(n);
            return true;
        }
    }

    switch (type) {
    case CmdIf:
    case CmdElseIf: {
        // Kind letter at column 4, item name from column 6; each kind gives an even param3 and a
        // named placeholder of its class. An unknown letter sets neither, and a ! at column 3 adds
        // 1.
        const QString name = rest(6);
        const QChar kind = line.at(4);
        if (kind == QLatin1Char('E')) {
            SetItem(NamedReference<Preset>(name, ItemStompbox));
            param3 = 8;
        } else if (kind == QLatin1Char('S')) {
            SetItem(NamedReference<Song>(name));
            param3 = 6;
        } else if (kind == QLatin1Char('B')) {
            SetItem(NamedReference<Bank>(name));
            param3 = 4;
        } else if (kind == QLatin1Char('T')) {
            SetItem(NamedReference<Preset>(name, ItemTrigger));
            param3 = 2;
        } else if (kind == QLatin1Char('P')) {
            SetItem(NamedReference<Preset>(name, ItemPatch));
            param3 = 0;
        }
        if (line.at(3) == QLatin1Char('!'))
            param3 += 1;
        return true;
    }
    case CmdIfVar:
    case CmdElseIfVar: {
        // Variable at columns 5 to 7, comparison at 9 and 10 (EQ or anything unknown gives 0),
        // operand at 13 to 15.
        if (!variable(Number(field(5, 3)), param1))
            return false;
        const QString comparison = field(9, 2);
        param3 = comparison == QLatin1String("LT") ? 4 : comparison == QLatin1String("GT") ? 2 : 0;
        const qint64 value = Number(field(13, 3));
        if (line.at(12) == QLatin1Char('V')) {
            // Any byte from 0x80 on: a variable, or a random value.
            if (!Fits(value, 1, 128))
                return false;
            // Example: V101 gives 101 + 127 = 0xE4.
            param2 = quint8(value + VariableBase);
        } else {
            if (!Fits(value, 0, 127))
                return false;
            param2 = quint8(value);
        }
        if (line.at(3) == QLatin1Char('!'))
            param3 += 1;
        return true;
    }
    case CmdElse:
    case CmdEndIf:
        return true;
    case CmdSetVariable: {
        // Variable at columns 9 to 11, value at 13 to 15, any byte.
        const qint64 value = Number(field(13, 3));
        if (!variable(Number(field(9, 3)), param1) || !Fits(value, 0, 255))
            return false;
        param2 = quint8(value);
        return true;
    }
    case CmdSetMidiChannel: {
        // Channels at columns 10-11 and 13-14, 1 to 16 each, stored from 0.
        const qint64 named = Number(field(10, 2));
        const qint64 channel = Number(field(13, 2));
        if (!Fits(named, 1, 16) || !Fits(channel, 1, 16))
            return false;
        param1 = quint8(named - 1);
        param2 = quint8(channel - 1);
        return true;
    }
    case CmdSetRandomRange: {
        // Lowest at columns 9 to 11, highest at 13 to 15, each 0 to 255.
        const qint64 lowest = Number(field(9, 3));
        const qint64 highest = Number(field(13, 3));
        if (!Fits(lowest, 0, 255) || !Fits(highest, 0, 255))
            return false;
        param1 = quint8(lowest);
        param2 = quint8(highest);
        return true;
    }
    case CmdSendMacro:
        // Item name from column 4; "[none]" leaves no item.
        SetItem(NamedReference<MessageGroup>(rest(4)));
        return true;
    case CmdSetD1Bank:
    case CmdSetD2Bank:
    case CmdSetD12Bank:
    case CmdActivateBank:
        SetItem(NamedReference<Bank>(rest(4)));
        return true;
    case CmdActivateSong:
        SetItem(NamedReference<Song>(rest(4)));
        return true;
    case CmdActivateBanklist:
        SetItem(NamedReference<BankList>(rest(4)));
        return true;
    case CmdActivateSetlist:
        SetItem(NamedReference<SetList>(rest(4)));
        return true;
    case CmdAssignSwitch: {
        // Switch number as two hex digits at columns 2 and 3, kind at 5 and 6, name from column 8;
        // an unknown or blank kind reads as a patch.
        const int key = HexNumber(field(2, 2));
        if (!Fits(key, 0, 255))
            return false;
        param3 = quint8(key);
        const QString kind = field(5, 2);
        const QString name = rest(8);
        if (kind == QLatin1String("CL"))
            SetItem(Bank::ClearedSwitch());
        else if (kind == QLatin1String("TR"))
            SetItem(NamedReference<Preset>(name, ItemTrigger));
        else if (kind == QLatin1String("SB"))
            SetItem(NamedReference<Preset>(name, ItemStompbox));
        else if (kind == QLatin1String("ME"))
            SetItem(NamedReference<Preset>(name, ItemMomEffect));
        else if (kind == QLatin1String("PG"))
            SetItem(NamedReference<PresetGroup>(name, ItemPatchgroup));
        else if (kind == QLatin1String("TG"))
            SetItem(NamedReference<PresetGroup>(name, ItemTriggergroup));
        else
            SetItem(NamedReference<Preset>(name, ItemPatch));
        return true;
    }
    case CmdBlinkLED: {
        // Rate as two decimal digits at columns 9 and 10, then the low and high mask bytes in hex
        // at 12-13 and 14-15.
        const qint64 rate = Number(field(9, 2));
        const int low = HexNumber(field(12, 2));
        const int high = HexNumber(field(14, 2));
        if (!Fits(rate, 0, 99) || !Fits(low, 0, 255) || !Fits(high, 0, 255))
            return false;
        param3 = quint8(rate);
        param1 = quint8(low);
        param2 = quint8(high);
        return true;
    }
    case CmdActivateEffect: {
        // Marks at columns 0 to 2, name from column 4. Example: "+*P" gives 3 + 4 + 0x10 = 0x17,
        // which GetDisplayName turns back into "+*P".
        SetItem(NamedReference<Preset>(rest(3), ItemStompbox));
        const QChar state = line.at(0);
        param3 = state == QLatin1Char('+') ? 3 : state == QLatin1Char('x') ? 8 : 0;
        if (line.at(1) == QLatin1Char('*'))
            param3 += 4;
        if (line.at(2) == QLatin1Char('P'))
            param3 += 0x10;
        else if (line.at(2) == QLatin1Char('G'))
            param3 += 0x20;
        return true;
    }
    case CmdActivateContCtrl:
        SetItem(NamedReference<ExpressionPedalSetup>(rest(3)));
        // Example: "[3]" gives 2 and "[R]" gives 8.
        param3 = line.left(3) == QLatin1String("[R]") ? 8 : quint8(line.at(1).digitValue() - 1);
        return true;
    default:
        return false;
    }
}

QString CustomMessage::GetDelayText() const
{
    // Units by type: blocking 16 ms (param1 100 gives "1.600 seconds"), non-blocking and long
    // press or release 120 ms (10 gives "1.200 seconds"), synced quarter beats (6 gives "1.50
    // beats"). Other types give an empty string.
    switch (type) {
    case CmdBlockingDelay:
        return QStringLiteral("%1 seconds").arg(double(float(param1) * 0.016f), 0, 'f', 3);
    case CmdNonBlockingDelay:
    case CmdLongPressDelay:
    case CmdLongReleaseDelay:
        return QStringLiteral("%1 seconds").arg(double(float(param1) * 0.12f), 0, 'f', 3);
    case CmdSyncedBlockingDelay:
    case CmdSyncedNonBlockingDelay:
        return QStringLiteral("%1 beats").arg(double(float(param1) * 0.25f), 0, 'f', 2);
    default:
        return {};
    }
}

// ---- display text and description ------------------------------------------------------

QString CustomMessage::GetDisplayText(bool) const
{
    // Only relays, LED control, effects and controllers have a short text; every text is padded to
    // 26 columns, and pcOffset is not used.
    QString text;
    switch (type) {
    case CmdCloseRelay:
        text = QStringLiteral("Close relay %1").arg(param1 + 1);
        break;
    case CmdOpenRelay:
        text = QStringLiteral("Open relay %1").arg(param1 + 1);
        break;
    case CmdBlinkLED:
        text = QStringLiteral("Control LEDs");
        break;
    case CmdActivateEffect:
        text =
            QStringLiteral("Set stompbox %1%2")
                .arg(GetItemName(), (param3 & 1) ? QStringLiteral(" ON") : QStringLiteral(" OFF"));
        break;
    case CmdActivateContCtrl: {
        // Pedal by param3: 5 gives B, 4 gives A, 1 gives 2, every other value 1.
        const QString pedal = param3 == 5   ? QStringLiteral("B")
                              : param3 == 4 ? QStringLiteral("A")
                              : param3 == 1 ? QStringLiteral("2")
                                            : QStringLiteral("1");
        const bool none = !item || item->GetName() == NoItemName;
        text = QStringLiteral("Set expr %1 %2")
                   .arg(pedal, none ? QStringLiteral("off")
                                    : QStringLiteral("to %1").arg(item->GetName()));
        break;
    }
    default:
        text = QStringLiteral("Unknown message");
        break;
    }
    // Texts longer than 26 characters are kept whole, since leftJustified is not asked to cut.
    return text.leftJustified(26);
}

QString CustomMessage::SweepStepText() const
{
    // Step time per param1 unit: fine 2 ms, coarse 0.5 ms, non-blocking 16 ms, so coarse with 5
    // gives "(2.5 ms/step)". Other types use 0 and show 0.0.
    double unit = 0.0;
    if (type == CmdFineSweep)
        unit = 2.0;
    else if (type == CmdCoarseSweep)
        unit = 0.5;
    else if (type == CmdNonBlockingSweep)
        unit = 16.0;
    return QStringLiteral("(%1 ms/step)").arg(param1 * unit, 0, 'f', 1);
}

QString CustomMessage::ConditionText() const
{
    // param3 as ReadText writes it for If: even values up to 6 test that the item is active and
    // odd ones the opposite; 8 and 9 test an effect's state. Other values give no condition.
    switch (param3) {
    case 0:
    case 2:
    case 4:
    case 6:
        return QStringLiteral("%1 is active").arg(GetItemName());
    case 1:
    case 3:
    case 5:
    case 7:
        return QStringLiteral("%1 is not active").arg(GetItemName());
    case 8:
        return QStringLiteral("%1 is ON").arg(GetItemName());
    case 9:
        return QStringLiteral("%1 is OFF").arg(GetItemName());
    default:
        return {};
    }
}

QString CustomMessage::CompareText(GlobalData *globals) const
{
    // Indexed by param3: even values compare, odd ones negate. Example: 3 gives "%1 not greater
    // than %2".
    static const char *const forms[] = {
        "%1 equals %2",           "%1 not equal to %2", "%1 greater than %2",
        "%1 not greater than %2", "%1 less than %2",    "%1 not less than %2",
    };
    if (param3 > 5)
        return {};
    // A default GlobalData is built only when no setup is given and lives until return. Variable
    // bytes from 0x80 become indexes from 0, so 0x82 is index 2.
    std::optional<GlobalData> fresh;
    GlobalData &n = globals ? *globals : fresh.emplace();
    const QString first = n.VariableName(param1 - 0x80);
    const QString second = param2 >= 0x80 ? n.VariableName(param2 - 0x80) : QString::number(param2);
    return QString::fromLatin1(forms[param3]).arg(first, second);
}

QString CustomMessage::RoutingText(int value)
{
    // Two-bit routing code: 1 OUT, 2 USB, 3 both, 0 "-".
    switch (value) {
    case 1:
        return QStringLiteral("OUT");
    case 2:
        return QStringLiteral("USB");
    case 3:
        return QStringLiteral("OUT&USB");
    default:
        return QStringLiteral("-");
    }
}

QString CustomMessage::StoreModeText() const
{
    // param1 0 to 2 picks the mode; other values give an empty string.
    switch (param1) {
    case 0:
        return QStringLiteral("don't store");
    case 1:
        return QStringLiteral("store per preset");
    case 2:
        return QStringLiteral("store globally");
    default:
        return {};
    }
}

QString CustomMessage::LyricsText() const
{
    // Verse in bits 4 to 6, XL flag in bit 7, speed in bits 0 to 3; verse 0 hides. Example: 0x93
    // gives "Show XL-lyrics of verse 1 with speed 3".
    const int verse = (param1 >> 4) & 0x07;
    if (verse == 0)
        return QStringLiteral("Hide lyrics");
    return QStringLiteral("Show %1lyrics of verse %2 with speed %3")
        .arg((param1 & 0x80) ? QStringLiteral("XL-") : QString())
        .arg(verse)
        .arg(param1 & 0x0F);
}

QString CustomMessage::LedText(bool extended) const
{
    // The 16-bit mask takes param1 as its low byte and param2 as its high byte.
    const QString maskText = GlobalData::SwitchMaskText(param1 + 256 * param2, extended);
    QString text = param3 == 0   ? QStringLiteral("Stop blinking ")
                   : param3 == 5 ? QStringLiteral("Activate ")
                                 : QStringLiteral("Blink ");
    // A mask text of at most two characters takes "LED", a longer one "LEDS".
    text += maskText.size() <= 2 ? QStringLiteral("LED ") : QStringLiteral("LEDS ");
    text += maskText;
    // param3 1 to 4 blink at 1, 2, 4 or 8 per second; 0 stops and 5 lights without a rate.
    if (param3 >= 1 && param3 <= 4)
        text += QStringLiteral(" @ %1/sec").arg(1 << (param3 - 1));
    return text;
}

QString CustomMessage::GetDescription(GlobalData *globals) const
{
    // Without a setup, the names of a fresh one.
    std::optional<GlobalData> fresh;
    GlobalData &n = globals ? *globals : fresh.emplace();
    // Read once here; it is "[none]" without an item.
    const QString itemName = GetItemName();
    switch (type) {
    case CmdBlockingDelay:
        return QStringLiteral("Blocking delay %1").arg(GetDelayText());
    case CmdNonBlockingDelay:
        return QStringLiteral("Non-blocking delay %1").arg(GetDelayText());
    case CmdSyncedBlockingDelay:
        return QStringLiteral("BPM-synced blocking delay %1").arg(GetDelayText());
    case CmdSyncedNonBlockingDelay:
        return QStringLiteral("BPM-synced delay %1").arg(GetDelayText());
    case CmdLongPressDelay:
        return QStringLiteral("Long-press delay %1").arg(GetDelayText());
    case CmdLongReleaseDelay:
        return QStringLiteral("Long-release delay %1").arg(GetDelayText());
    case CmdFineSweep:
        return QStringLiteral("Fine sweep %1").arg(SweepStepText());
    case CmdCoarseSweep:
        return QStringLiteral("Coarse sweep %1").arg(SweepStepText());
    case CmdNonBlockingSweep:
        return QStringLiteral("Non-blocking sweep %1").arg(SweepStepText());
    case CmdMetronome:
    case CmdTapTempo:
    case CmdGlobalMetronome:
    case CmdGlobalTapTempo: {
        static const char *const kinds[] = {"Metronome", "TapTempo", "Global Metronome",
                                            "Global TapTempo"};
        // Indexed by type - CmdMetronome, so the four tempo types are taken as consecutive values
        // in the order of kinds.
        const QString kind = QString::fromLatin1(kinds[type - CmdMetronome]);
        // Index 0 means off: the metronomes say so, tap tempo shows its bare name.
        if (param1 == 0) {
            const bool metronome = type == CmdMetronome || type == CmdGlobalMetronome;
            return metronome ? kind + QStringLiteral(" off") : kind;
        }
        if (param1 >= TempoTableSize)
            return kind + QStringLiteral(" (?)");
        return kind + QStringLiteral(" (%1 BPM)").arg(Digits(TempoOfIndex(param1), 3));
    }
    case CmdGotoNextPreset:
        return QStringLiteral("Goto next preset");
    case CmdGotoPrevPreset:
        return QStringLiteral("Goto previous preset");
    case CmdGotoNextSongPreset:
        return QStringLiteral("Goto next song preset");
    case CmdGotoPrevSongPreset:
        return QStringLiteral("Goto prev. song preset");
    case CmdRestorePreset:
        return QStringLiteral("Restore previous preset");
    case CmdIf:
        return QStringLiteral("If %1").arg(ConditionText());
    case CmdElseIf:
        return QStringLiteral("ElseIf %1").arg(ConditionText());
    case CmdIfVar:
        return QStringLiteral("If %1").arg(CompareText(&n));
    case CmdElseIfVar:
        return QStringLiteral("ElseIf %1").arg(CompareText(&n));
    case CmdElse:
        return QStringLiteral("Else");
    case CmdEndIf:
        return QStringLiteral("EndIf");
    case CmdCloseRelay:
        return QStringLiteral("Close relay %1").arg(param1 + 1);
    case CmdOpenRelay:
        return QStringLiteral("Open relay %1").arg(param1 + 1);
    case CmdIncVariable:
        return QStringLiteral("Increase variable %1").arg(n.VariableName(param1 - 0x80));
    case CmdDecVariable:
        return QStringLiteral("Decrease variable %1").arg(n.VariableName(param1 - 0x80));
    case CmdShowVariable:
        return QStringLiteral("Show variable %1").arg(n.VariableName(param1 - 0x80));
    case CmdSetTunerDisplay:
        return QStringLiteral("Set tuner display %1")
            .arg(param1 ? QStringLiteral("on") : QStringLiteral("off"));
    case CmdShowLyrics:
        return LyricsText();
    case CmdSpeedUpLyrics:
        return QStringLiteral("Speed up lyrics scrolling");
    case CmdSlowDownLyrics:
        return QStringLiteral("Slow down lyrics scrolling");
    case CmdSetDisplayMode:
        return QStringLiteral("Set displaymode %1").arg(n.DisplayModeName(param1));
    case CmdNextDisplayMode:
        return QStringLiteral("Next displaymode (%1)").arg(n.DisplayMaskText(param1));
    case CmdPrevDisplayMode:
        return QStringLiteral("Previous displaymode (%1)").arg(n.DisplayMaskText(param1));
    case CmdSetDirectPCMode:
        // Bit 0 switches keypad mode on and the high nibble names the channel: 0x31 gives on with
        // channel index 3's name.
        return QStringLiteral("Keypad mode %1")
            .arg((param1 & 1) ? QStringLiteral("on (%1)").arg(n.ChannelName(param1 >> 4))
                              : QStringLiteral("off"));
    case CmdSetDirectPresetMode:
        return QStringLiteral("Direct Patch Select mode");
    case CmdSetDirectBankMode:
        return QStringLiteral("Direct Bank Select mode");
    case CmdSetDirectSongMode:
        return QStringLiteral("Direct Song Select mode");
    case CmdSuspendTransmission:
        // Any nonzero param1 suspends and 0 resumes; ReadText writes 127 or 0.
        return param1 ? QStringLiteral("Suspend message transmission")
                      : QStringLiteral("Resume message transmission");
    case CmdRepeatFrom:
        // param1 0 repeats without end; otherwise it is the count.
        return QStringLiteral("Repeat messages from here %1")
            .arg(param1 ? QStringLiteral("%1 times").arg(param1) : QStringLiteral("infinitely"));
    case CmdRepeatTill:
        // 16 ms per param1 unit, so 10 gives 160 ms.
        return QStringLiteral("End of msg loop (delay %1 ms/run)").arg(param1 * 16);
    case CmdGotoNextSetlist:
        return QStringLiteral("Goto next setlist");
    case CmdGotoPrevSetlist:
        return QStringLiteral("Goto previous setlist");
    case CmdRestoreSetlist:
        return QStringLiteral("Restore previous setlist");
    case CmdGotoNextBanklist:
        return QStringLiteral("Goto next banklist");
    case CmdGotoPrevBanklist:
        return QStringLiteral("Goto previous banklist");
    case CmdRestoreBanklist:
        return QStringLiteral("Restore previous banklist");
    case CmdGotoNextSong:
        return QStringLiteral("Goto next song");
    case CmdGotoPrevSong:
        return QStringLiteral("Goto previous song");
    case CmdRestoreSong:
        return QStringLiteral("Restore previous song");
    case CmdGotoNextBank:
        return QStringLiteral("Goto next bank");
    case CmdGotoPrevBank:
        return QStringLiteral("Goto previous bank");
    case CmdRestoreBank:
        return QStringLiteral("Restore previous bank");
    case CmdSetVariable:
        return QStringLiteral("Set variable %1 to %2")
            .arg(n.VariableName(param1 - 0x80),
                 param2 >= 0x80 ? n.VariableName(param2 - 0x80) : QString::number(param2));
    case CmdSetMidiChannel:
        return QStringLiteral("Set MIDI channel %1 to %2")
            .arg(n.ChannelName(param1))
            .arg(param2 + 1);
    case CmdSetRandomRange:
        return QStringLiteral("Set random range from %1 to %2").arg(param1).arg(param2);
    case CmdSendMacro:
        return QStringLiteral("Send macro %1").arg(itemName);
    case CmdSetD1Bank:
        return QStringLiteral("Set DirectBank D1 to %1").arg(itemName);
    case CmdSetD2Bank:
        return QStringLiteral("Set DirectBank D2 to %1").arg(itemName);
    case CmdSetD12Bank:
        return QStringLiteral("Set DirectBank D12 to %1").arg(itemName);
    case CmdActivateD1Bank:
        return QStringLiteral("Activate Dir.Bank 1");
    case CmdActivateD2Bank:
        return QStringLiteral("Activate Dir.Bank 2");
    case CmdActivateD12Bank:
        return QStringLiteral("Activate Dir.Bank 12");
    case CmdActivateRegular:
        return QStringLiteral("Deactivate dir.banks");
    case CmdActivateBank:
        return QStringLiteral("Activate bank %1").arg(itemName);
    case CmdActivateSong:
        return QStringLiteral("Activate song %1").arg(itemName);
    case CmdActivateBanklist:
        return QStringLiteral("Activate banklist %1").arg(itemName);
    case CmdActivateSetlist:
        return QStringLiteral("Activate setlist %1").arg(itemName);
    case CmdAssignSwitch:
        return QStringLiteral("Assign %1 to %2").arg(itemName, Bank::SwitchName(param3));
    case CmdBlinkLED:
        // The extended mask text is used when the setup's CONTROLLER_TYPE is ControllerDHX.
        return LedText(n.CONTROLLER_TYPE == ControllerDHX);
    case CmdActivateEffect:
        return QStringLiteral("Set stompbox %1%2")
            .arg(itemName, (param3 & 0x08)   ? QStringLiteral(" UNAVAILABLE")
                           : (param3 & 0x01) ? QStringLiteral(" ON")
                                             : QStringLiteral(" OFF"));
    case CmdActivateContCtrl: {
        // Low nibble: 8 is the rotary knob, and any other value v is pedal v + 1, so 2 gives pedal
        // 3.
        const int controller = param3 & 0x0F;
        const QString pedal = controller == 8 ? QStringLiteral("Set rotary knob ")
                                              : QStringLiteral("Set pedal %1 ").arg(controller + 1);
        const bool none = !item || item->GetName() == NoItemName;
        return pedal +
               (none ? QStringLiteral("UNAVAILABLE") : QStringLiteral("to %1").arg(itemName));
    }
    case CmdSetRouting:
        // Bits 0-1 route sent messages and bits 2-3 MIDI IN. Example: 0x07 gives OUT&USB for
        // messages and OUT for MIDI IN.
        return QStringLiteral("Send msgs->%1, MIDI IN->%2")
            .arg(RoutingText(param1 & 0x03), RoutingText((param1 >> 2) & 0x03));
    default:
        return QStringLiteral("Unknown message");
    }
}
