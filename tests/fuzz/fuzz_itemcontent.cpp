/*
 * Reads fuzz input as the content of one setup item. The first byte picks one of twelve kinds, and
 * the rest goes to DeserializeContent. Content that is accepted must serialise to exactly
 * GetContentSize bytes, both before and after its references resolve against the shared Targets
 * map, and must fit MaxContentSize. A fresh item of the same kind must read it back to the same
 * bytes, and Clone must write them unchanged.
 */
#include "Bank.h"
#include "BankList.h"
#include "ExpressionPedalSetup.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "Song.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
// The first input byte picks the item kind; the rest is its content.
SetupItem *NewItem(uint8_t selector)
{
    // Selectors wrap, so 13 picks BankList, and 11, 23 and every value ≡ 11 mod 12 pick the
    // trigger preset.
    switch (selector % 12) {
    case 0:
        return new SetList;
    case 1:
        return new BankList;
    case 2:
        return new Song;
    case 3:
        return new Bank;
    case 4:
        return new PresetGroup(ItemPatchgroup);
    case 5:
        return new PresetGroup(ItemTriggergroup);
    case 6:
        return new Preset(ItemPatch);
    case 7:
        return new Preset(ItemStompbox);
    case 8:
        return new MessageGroup;
    case 9:
        return new ExpressionPedalSetup;
    case 10:
        return new Preset(ItemMomEffect);
    default:
        return new Preset(ItemTrigger);
    }
}

// A few items at small word addresses, so that some references resolve (to any kind).
struct Targets
{
    Preset preset{ItemStompbox};
    PresetGroup group{ItemTriggergroup};
    Bank bank;
    Song song;
    MessageGroup macro;
    WordAddressMap map;
    Targets()
    {
        SetupItem *items[] = {&preset, &group, &bank, &song, &macro};
        // Gives the five targets 0x0200, 0x0210, 0x0220, 0x0230 and 0x0240.
        int wa = 0x0200;
        for (SetupItem *item : items) {
            item->SetWordAddress(wa);
            map.insert(wa, item);
            wa += 0x10;
        }
        // An address present in the map but holding no item, so references can also meet a null
        // entry.
        map.insert(0x0201, nullptr);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Empty input has no selector byte.
    if (size == 0)
        return 0;
    // Built once and kept across runs, so the targets' addresses and map stay fixed.
    static Targets targets;
    const QByteArray content(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    std::unique_ptr<SetupItem> item(NewItem(data[0]));
    QString error;
    // Content the item refuses is not a failure.
    if (!item->DeserializeContent(content, error))
        return 0;
    if (item->SerializeContent().size() != item->GetContentSize())
        __builtin_trap();
    item->ResolveReferences(targets.map, error);
    const QByteArray written = item->SerializeContent();
    if (written.size() != item->GetContentSize() || written.size() > SetupItem::MaxContentSize)
        __builtin_trap();

    // What was written reads back to the same bytes.
    std::unique_ptr<SetupItem> again(NewItem(data[0]));
    // The kind comes from the same selector, so the written bytes are read by the type that wrote
    // them.
    if (!again->DeserializeContent(written, error))
        __builtin_trap();
    again->ResolveReferences(targets.map, error);
    if (again->SerializeContent() != written)
        __builtin_trap();
    std::unique_ptr<SetupItem> copy(again->Clone());
    if (copy->SerializeContent() != written)
        __builtin_trap();
    return 0;
}
