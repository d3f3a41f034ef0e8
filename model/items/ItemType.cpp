/*
 * Maps item type numbers to their keywords and shown names through one table indexed by type. It
 * also builds the type masks that say which item types a class of item or a union list accepts.
 * Numbers at or above the table's size get empty names.
 */
#include "ItemType.h"

namespace {
struct TypeNames
{
    const char *name;
    const char *shown;
};

// The table is indexed by type number, so its order must follow ItemType; slot 3 belongs to no
// type.
constexpr TypeNames kTypeNames[] = {
    {"none", "none"},
    {"Setlist", "Setlist"},
    {"Banklist", "Banklist"},
    {"", ""},
    {"Song", "Song"},
    {"Bank", "Bank"},
    {"Patchgroup", "Patchgroup"},
    {"Triggergroup", "Triggergroup"},
    {"Patch", "Patch"},
    {"Trigger", "Trigger"},
    {"Stompbox", "Two-state effect"},
    {"MomEffect", "Momentary effect"},
    {"Macro", "Macro"},
    {"FCBPreset", "Preset"},
    {"ExprPedal", "Expression pedal"},
    {"dummy", "dummy"},
    {"AnyPreset", "Preset"},
    {"AnyPatch", "Patch"},
    {"AnyEffect", "Effect"},
    {"AnyPresetgroup", "AnyPresetgroup"},
    {"AnyPresetOrGroup", "AnyPresetOrGroup"},
    {"Command", "Command"},
};
constexpr unsigned int kTypeCount = sizeof(kTypeNames) / sizeof(kTypeNames[0]);
} // namespace

QString ItemTypeName(unsigned int type)
{
    return type < kTypeCount ? QString::fromLatin1(kTypeNames[type].name) : QString();
}

QString ItemTypeDisplayName(unsigned int type)
{
    return type < kTypeCount ? QString::fromLatin1(kTypeNames[type].shown) : QString();
}

ItemType ItemTypeFromName(const QString &name)
{
    // This check comes first so that an empty name returns ItemNone instead of matching the blank
    // slot 3.
    if (name.isEmpty())
        return ItemNone;
    for (unsigned int t = 0; t < kTypeCount; ++t) {
        if (name == QLatin1String(kTypeNames[t].name))
            return ItemType(t);
    }
    return ItemNone;
}

ItemTypeMask ItemClassTypes(unsigned int type)
{
    // Any of types 8 to 11 widens to all four preset types, so a reference that expects a patch
    // also accepts a trigger or an effect.
    if (IsPresetType(type))
        return TypeBit(ItemPatch) | TypeBit(ItemTrigger) | TypeBit(ItemStompbox) |
               TypeBit(ItemMomEffect);
    if (IsPresetGroupType(type))
        return TypeBit(ItemPatchgroup) | TypeBit(ItemTriggergroup);
    return TypeBit(type);
}

ItemTypeMask UnionMemberTypes(unsigned int type)
{
    switch (type) {
    case ItemAnyPreset:
        return ItemClassTypes(ItemPatch);
    case ItemAnyPatch:
        return TypeBit(ItemPatch) | TypeBit(ItemTrigger);
    case ItemAnyEffect:
        return TypeBit(ItemStompbox) | TypeBit(ItemMomEffect);
    case ItemAnyPresetgroup:
        return ItemClassTypes(ItemPatchgroup);
    case ItemAnyPresetOrGroup:
        return TypeBit(ItemPatch) | TypeBit(ItemTrigger) | ItemClassTypes(ItemPatchgroup);
    default:
        return TypeBit(type);
    }
}

bool IsValidItemAddress(int address)
{
    // The low twelve bits are the index within the list. For example, 0x8005 is index 5 and valid,
    // while 0x83FC is index 1020 and refused.
    return address >= 0 && address <= 0xF3FB && (address & 0xFFF) < MaxItemsPerList;
}
