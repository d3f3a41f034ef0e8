/*
 * Builds random module commands and item names for tests. RandomCustomCommand picks a parameter
 * range for each command type, wraps the values with Make into a new CustomMessage, and asks the
 * caller's picker for any item the command names. Types without their own case either name an item
 * of the kinds AcceptedItemTypes allows, or go through a probe that keeps param1 only when the
 * text line shows it.
 */
#include "CommandSamples.h"

#include "Bank.h"
#include "DummyItem.h"

#include <initializer_list>

namespace {
// Returns one of the listed values, each equally likely; for example, {0, 127} draws index 0 or 1
// from bounded(2).
int Pick(QRandomGenerator &random, std::initializer_list<int> values)
{
    return *(values.begin() + random.bounded(int(values.size())));
}

// Each parameter is cut to quint8, so callers keep values in 0..255. The message is created on the
// heap and handed to the caller, and item may be null.
CustomMessage *Make(CommandType type, int p1, int p2, int p3, SetupItem *item)
{
    auto *m = new CustomMessage(type);
    m->SetParam1(quint8(p1));
    m->SetParam2(quint8(p2));
    m->SetParam3(quint8(p3));
    m->SetItem(item);
    return m;
}

// The four preset kinds. CmdAssignSwitch widens this mask with both group kinds.
constexpr ItemTypeMask AnyPreset =
    TypeBit(ItemPatch) | TypeBit(ItemTrigger) | TypeBit(ItemStompbox) | TypeBit(ItemMomEffect);
} // namespace

QString RandomItemName(QRandomGenerator &random)
{
    static const QString chars =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -_.#/()+*");
    const int length = random.bounded(1, 17);
    QString name;
    for (int i = 0; i < length; ++i)
        name += chars.at(random.bounded(int(chars.size())));
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("X") : name;
}

CustomMessage *RandomCustomCommand(CommandType t, QRandomGenerator &random, const ItemPicker &pick)
{
    // byte draws 0..255. variable draws 0x80..0xE3, which is 128 plus 0..99.
    const auto byte = [&random] { return random.bounded(256); };
    const auto variable = [&random] { return 0x80 + random.bounded(100); };
    switch (t) {
    case CmdMetronome:
    case CmdTapTempo:
    case CmdGlobalMetronome:
    case CmdGlobalTapTempo:
        // Draws a tempo parameter from 0..208.
        return Make(t, random.bounded(209), 0, 0, nullptr);
    case CmdIncVariable:
    case CmdDecVariable:
    case CmdShowVariable:
        return Make(t, variable(), 0, 0, nullptr);
    case CmdSetTunerDisplay:
    case CmdSuspendTransmission:
        return Make(t, Pick(random, {0, 127}), 0, 0, nullptr);
    case CmdIf:
    case CmdElseIf: {
        // The kind bits of param3 say what kind of item is tested.
        const int p3 = random.bounded(10);
        static const ItemTypeMask kinds[] = {TypeBit(ItemPatch), TypeBit(ItemTrigger),
                                             TypeBit(ItemBank), TypeBit(ItemSong),
                                             TypeBit(ItemStompbox)};
        // p3 / 2 maps 0..9 onto the five kinds; for example, p3 = 7 selects kinds[3], the song
        // kind.
        return Make(t, 0, 0, p3, pick(kinds[p3 / 2]));
    }
    case CmdIfVar:
    case CmdElseIfVar:
        return Make(t, variable(), byte(), random.bounded(6), nullptr);
    case CmdSetVariable:
        return Make(t, variable(), byte(), 0, nullptr);
    case CmdSetMidiChannel:
        return Make(t, random.bounded(16), random.bounded(16), 0, nullptr);
    case CmdSetRandomRange:
        return Make(t, byte(), byte(), 0, nullptr);
    case CmdAssignSwitch: {
        // In one case of six the switch gets the shared cleared-switch marker instead of a picked
        // item.
        SetupItem *item =
            random.bounded(6) == 0
                ? static_cast<SetupItem *>(Bank::ClearedSwitch())
                : pick(AnyPreset | TypeBit(ItemPatchgroup) | TypeBit(ItemTriggergroup));
        return Make(t, 0, 0, byte(), item);
    }
    case CmdBlinkLED:
        return Make(t, byte(), byte(), random.bounded(100), nullptr);
    case CmdActivateEffect: {
        // ORs one choice from each group; for example, 3 | 4 | 0x20 gives 0x27.
        const int p3 =
            Pick(random, {0, 3, 8}) | Pick(random, {0, 4}) | Pick(random, {0, 0x10, 0x20});
        return Make(t, 0, 0, p3, pick(TypeBit(ItemStompbox)));
    }
    case CmdActivateContCtrl:
        return Make(t, 0, 0, random.bounded(9), pick(TypeBit(ItemExprPedal)));
    default:
        break;
    }
    if (CustomMessage::TypeHasItemReference(t))
        return Make(t, 0, 0, 0, pick(CustomMessage::AcceptedItemTypes(t)));
    // The rest carry param1 or nothing; a byte that has no place in the line stays 0.
    CustomMessage *m = Make(t, 0, 0, 0, nullptr);
    // bare is the line with every parameter 0. If a random param1 leaves the line unchanged, the
    // line cannot carry it, so a text round trip stays exact only with 0.
    const QString bare = m->GetTextLine(false);
    m->SetParam1(quint8(byte()));
    if (m->GetTextLine(false) == bare)
        m->SetParam1(0);
    return m;
}
