/*
 * Builds the shared item record and keeps the placeholder bookkeeping. A process-wide registry,
 * guarded by a mutex, holds every live placeholder: MarkPlaceholder adds one, and ClearPlaceholder
 * and the destructor take it out. DropPlaceholder deletes only what it finds in the registry.
 * ResolveReference looks up a placeholder's word address in the map and drops the placeholder once
 * the reference points elsewhere. GetSize predicts the byte count that Serialize produces.
 */
#include "SetupItem.h"

#include "DisplayText.h"

#include <QMutex>
#include <QSet>

namespace {
// Placeholders alive in any thread. Dropping one is decided by membership alone, without
// touching the item a reference points to.
struct PlaceholderRegistry
{
    QMutex mutex;
    QSet<const SetupItem *> live;
};

PlaceholderRegistry &Registry()
{
    // As a function-local static, the registry is built on first use, so it exists before any item
    // in any thread touches it.
    static PlaceholderRegistry registry;
    return registry;
}
} // namespace

SetupItem::SetupItem(ItemType itemType, QObject *parent) : QObject(parent), type(itemType) {}

SetupItem::SetupItem() : SetupItem(ItemNone) {}

SetupItem::~SetupItem()
{
    // Taking a destroyed placeholder out keeps its freed address from being found later, where a
    // new item at the same address would pass for a live placeholder.
    if (placeholder) {
        PlaceholderRegistry &registry = Registry();
        QMutexLocker lock(&registry.mutex);
        registry.live.remove(this);
    }
}

void SetupItem::MarkPlaceholder()
{
    PlaceholderRegistry &registry = Registry();
    QMutexLocker lock(&registry.mutex);
    registry.live.insert(this);
    placeholder = true;
}

void SetupItem::ClearPlaceholder()
{
    PlaceholderRegistry &registry = Registry();
    QMutexLocker lock(&registry.mutex);
    registry.live.remove(this);
    placeholder = false;
}

bool SetupItem::SetAddress(int newAddress)
{
    address = newAddress;
    return IsValidItemAddress(newAddress);
}

int SetupItem::GetSize(bool omitName) const
{
    // Six header bytes plus content and name, rounded up to a multiple of four: 6 + 8 + 5 = 19
    // gives 20, the same size the 0xFF fill in Serialize reaches.
    int size = 6 + GetContentSize() + (omitName ? 0 : int(EncodeDisplayText(GetName()).size()));
    return (size + 3) & ~3;
}

QByteArray SetupItem::Serialize(bool omitName) const
{
    const QByteArray content = SerializeContent();
    const QByteArray encodedName = omitName ? QByteArray() : EncodeDisplayText(GetName());
    // The length field is the content size plus one, so 8 content bytes are written as 0x00 0x09.
    const int length = int(content.size()) + 1;

    QByteArray record;
    record.reserve(6 + encodedName.size() + content.size() + 3);
    record.append(char((address >> 8) & 0xFF));
    record.append(char(address & 0xFF));
    record.append(char(encodedName.size()));
    record.append(encodedName);
    record.append(char((length >> 8) & 0xFF));
    record.append(char(length & 0xFF));
    record.append(char((type & 0x0F) << 4));
    record.append(content);
    while (record.size() % 4 != 0)
        record.append(char(0xFF));
    return record;
}

QString SetupItem::TypeDisplayName() const
{
    return ItemTypeDisplayName(type);
}

QString SetupItem::ListLabel() const
{
    // The address is taken modulo 1024 plus one, so addresses 4 and 1028 both show as 005.
    return QStringLiteral("%1: %2").arg(address % 1024 + 1, 3, 10, QLatin1Char('0')).arg(GetName());
}

bool SetupItem::LessByAddress(const SetupItem *a, const SetupItem *b)
{
    return a->GetAddress() < b->GetAddress();
}

void SetupItem::DropPlaceholder(SetupItem *item)
{
    if (!item)
        return;
    {
        PlaceholderRegistry &registry = Registry();
        QMutexLocker lock(&registry.mutex);
        // Only a registered item is deleted. The lock is released before the delete because the
        // placeholder's own destructor takes the same mutex again.
        if (!registry.live.remove(item))
            return;
    }
    delete item;
}

bool SetupItem::ResolveReference(SetupItem *&ref, const WordAddressMap &map, ItemTypeMask accepted)
{
    if (!ref)
        return true;
    SetupItem *old = ref;
    if (accepted == 0)
        accepted = ItemClassTypes(old->GetType());
    SetupItem *found = old->GetWordAddress() ? map.value(old->GetWordAddress(), nullptr) : nullptr;
    // A found item whose type bit is missing from the mask counts as not found.
    if (found && !(accepted & TypeBit(found->GetType())))
        found = nullptr;
    ref = found;
    if (old != found)
        DropPlaceholder(old);
    return true;
}

void SetupItem::CopyBaseTo(SetupItem *other) const
{
    other->type = type;
    other->name = name;
    other->comment = comment;
}
