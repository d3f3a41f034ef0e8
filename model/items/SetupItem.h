#pragma once

#include "ItemType.h"
#include "NamedItem.h"

#include <QByteArray>
#include <QMap>
#include <QObject>

#include <utility>

class Setup;
class SetupItem;

// Word address -> item, filled while an image is read.
using WordAddressMap = QMap<int, SetupItem *>;

// Abstract base of every item of a module setup: type, item address and word address,
// and the content operations each kind implements.
class SetupItem : public QObject, public NamedItem
{
    Q_OBJECT

public:
    // Item records carry (content length + 1) in two bytes.
    static constexpr int MaxContentSize = 0xFFFE;

    explicit SetupItem(ItemType type, QObject *parent = nullptr);
    SetupItem();
    ~SetupItem() override;

    virtual SetupItem *Clone() const = 0;
    virtual bool DeserializeContent(const QByteArray &content, QString &error) = 0;
    virtual bool ResolveReferences(const WordAddressMap &map, QString &error) = 0;
    virtual void RelinkByName(Setup *target) = 0;
    virtual int GetContentSize() const = 0;
    virtual QByteArray SerializeContent() const = 0;

    ItemType GetType() const { return type; }
    int GetAddress() const { return address; }
    // Stores the address in any case and answers whether it is a valid item address.
    bool SetAddress(int newAddress);
    int GetWordAddress() const { return wordAddress; }
    void SetWordAddress(int newWordAddress) { wordAddress = newWordAddress; }

    // Record length without building the record (a multiple of four).
    int GetSize(bool omitName) const;
    // The item record: address, name, length, type byte, content, 0xFF fill.
    QByteArray Serialize(bool omitName) const;

    QString TypeDisplayName() const;
    // "005: CLEAN": position in the list (from the address) and name.
    QString ListLabel() const;
    static bool LessByAddress(const SetupItem *a, const SetupItem *b);

    // A placeholder stands in for a referenced item while an image or text is read; it
    // carries only a word address or a name and never enters a setup list.
    bool IsPlaceholder() const { return placeholder; }

    template <class T, class... Args> static T *MakePlaceholder(int wordAddress, Args &&...args)
    {
        T *item = new T(std::forward<Args>(args)...);
        item->SetWordAddress(wordAddress);
        item->MarkPlaceholder();
        return item;
    }
    template <class T, class... Args>
    static T *MakeNamedPlaceholder(const QString &itemName, Args &&...args)
    {
        T *item = new T(std::forward<Args>(args)...);
        item->SetName(itemName);
        item->MarkPlaceholder();
        return item;
    }
    // Deletes the item if it is a live placeholder; real items belong to their setup. The
    // item is never dereferenced, so a reference to a real item that is already gone is
    // harmless here (items are deleted in any order).
    static void DropPlaceholder(SetupItem *item);
    // A placeholder that a setup takes in as a real item stops being one, so that the
    // references that still point to it never delete it.
    void ClearPlaceholder();

    // Points ref at value; a placeholder it held before is deleted.
    template <class T> static void ReplaceReference(T *&ref, T *value)
    {
        if (ref != value)
            DropPlaceholder(ref);
        ref = value;
    }
    // The reference a copy of an item holds: the same real item, or a placeholder of its
    // own, so that no two items share one placeholder.
    template <class T> static T *CopyReference(T *ref)
    {
        if (!ref || !ref->IsPlaceholder())
            return ref;
        T *copy = static_cast<T *>(ref->Clone());
        copy->SetWordAddress(ref->GetWordAddress());
        copy->MarkPlaceholder();
        return copy;
    }

    // Replaces a placeholder reference by the item the map gives for its word address.
    // The result must be of one of the accepted types (by default the types of the
    // placeholder's own class); anything else, a missing entry or word address 0 gives a
    // null reference. The placeholder is deleted. Always answers true.
    static bool ResolveReference(SetupItem *&ref, const WordAddressMap &map,
                                 ItemTypeMask accepted = 0);
    template <class T>
    static bool ResolveReference(T *&ref, const WordAddressMap &map, ItemTypeMask accepted = 0)
    {
        SetupItem *item = ref;
        ResolveReference(item, map, accepted);
        ref = dynamic_cast<T *>(item);
        return true;
    }

protected:
    // For Clone: copies name, comment and type, not the addresses.
    void CopyBaseTo(SetupItem *other) const;
    // For kinds whose type can change (presets).
    void SetItemType(ItemType newType) { type = newType; }

private:
    void MarkPlaceholder();

    ItemType type = ItemNone;
    int address = 0;
    int wordAddress = 0;
    bool placeholder = false;
};
