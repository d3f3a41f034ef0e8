#pragma once

#include <QString>

// Kinds of setup items. 8 to 11 are the presets; 16 to 20 name union lists of the setup
// and are never the type of an item.
enum ItemType : unsigned int {
    ItemNone = 0,
    ItemSetlist = 1,
    ItemBanklist = 2,
    ItemSong = 4,
    ItemBank = 5,
    ItemPatchgroup = 6,
    ItemTriggergroup = 7,
    ItemPatch = 8,
    ItemTrigger = 9,
    ItemStompbox = 10,
    ItemMomEffect = 11,
    ItemMacro = 12,
    ItemFCBPreset = 13,
    ItemExprPedal = 14,
    ItemDummy = 15,
    ItemAnyPreset = 16,
    ItemAnyPatch = 17,
    ItemAnyEffect = 18,
    ItemAnyPresetgroup = 19,
    ItemAnyPresetOrGroup = 20,
    ItemCommand = 21,
};

// The keyword of a type ("Patch", "AnyPreset", ...); empty above 21 and for 3.
QString ItemTypeName(unsigned int type);
// The name users see ("Two-state effect" for a stompbox, ...).
QString ItemTypeDisplayName(unsigned int type);
// The type whose keyword equals the text exactly; ItemNone when none does.
ItemType ItemTypeFromName(const QString &name);

inline bool IsPresetType(unsigned int type) { return type >= ItemPatch && type <= ItemMomEffect; }
inline bool IsPresetGroupType(unsigned int type)
{
    return type == ItemPatchgroup || type == ItemTriggergroup;
}

// A set of item types as a bit mask (bit n for type n).
using ItemTypeMask = quint32;
constexpr ItemTypeMask TypeBit(unsigned int type) { return type < 32 ? (1u << type) : 0u; }
// The types one class of item can hold: a reference that expects that class accepts them.
ItemTypeMask ItemClassTypes(unsigned int type);
// The member types of a union list type (16 to 20), or the type itself otherwise.
ItemTypeMask UnionMemberTypes(unsigned int type);

// Item addresses: type in the top four bits, index in the list below.
constexpr int FixedPresetBase = 0xD000;
constexpr int DummyAddress = 0xF000;
constexpr int MaxItemsPerList = 1020;
bool IsValidItemAddress(int address);
