#include "CustomMessage.h"

#include "Setup.h"

namespace {
const QString NoItemName = QStringLiteral("[none]");

QString Digits(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

constexpr ItemTypeMask AnyPreset =
    TypeBit(ItemPatch) | TypeBit(ItemTrigger) | TypeBit(ItemStompbox) | TypeBit(ItemMomEffect);
} // namespace

CustomMessage::CustomMessage() = default;

CustomMessage::CustomMessage(CommandType t)
{
    SetType(t);
}

CustomMessage::CustomMessage(quint8 code, quint8 p1, quint8 p2, quint8 p3)
{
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

int CustomMessage::LengthForOpcode(quint8 code)
{
    if (code < 0x80)
        return 3;
    return code < 0xC0 ? 4 : 5;
}

Command *CustomMessage::Clone() const
{
    auto *copy = new CustomMessage(opcode, param1, param2, param3);
    copy->item = item;
    CopyDelayTo(copy);
    return copy;
}

void CustomMessage::SetType(CommandType newType)
{
    Command::SetType(newType);
    if (IsTypeSupported(newType))
        opcode = quint8(CodeForType(newType));
    param1 = HasVariableOperand(int(newType)) ? 0x80 : 0;
    param2 = 0;
    param3 = 0;
    item = nullptr;
}

void CustomMessage::SetOpcode(quint8 newOpcode)
{
    opcode = newOpcode;
    type = TypeForCode(newOpcode);
    param1 = HasVariableOperand(int(type)) ? 0x80 : 0;
    param2 = 0;
    param3 = 0;
}

bool CustomMessage::TypeHasItemReference(CommandType t)
{
    return AcceptedItemTypes(t) != 0;
}

ItemTypeMask CustomMessage::AcceptedItemTypes(CommandType t)
{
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
    SetupItem *old = item;
    item = target->ResolveOrAddItem(old);
    if (item != old)
        SetupItem::DropPlaceholder(old);
    return true;
}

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

QString CustomMessage::GetDisplayName() const
{
    if (type < FirstCustomType || type > LastCustomType)
        return QStringLiteral("UNKNOWN");
    return KeywordForType(int(type));
}

QString CustomMessage::GetDelayText() const
{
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

QString CustomMessage::GetTextLine(bool) const
{
    // Keyword and raw parameters until the fixed-column form of each command is in place.
    QString line = GetDisplayName();
    const int length = GetLength();
    line += QLatin1Char(' ') + Digits(param1, 3);
    if (length > 3)
        line += QLatin1Char(' ') + Digits(param2, 3);
    if (length > 4)
        line += QLatin1Char(' ') + Digits(param3, 3);
    if (HasItemReference())
        line += QLatin1Char(' ') + GetItemName();
    return line;
}

CustomMessage *CustomMessage::FromText(const QString &)
{
    // No reader for module command lines yet: the caller reports the line as unreadable.
    return nullptr;
}

QString CustomMessage::GetDisplayText(bool) const
{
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
    return text.leftJustified(26);
}

QString CustomMessage::GetDescription(GlobalData *) const
{
    // Keyword and item until the long descriptions of each command are in place.
    QString text = KeywordForType(int(type));
    if (HasItemReference())
        text += QLatin1Char(' ') + GetItemName();
    return text;
}
