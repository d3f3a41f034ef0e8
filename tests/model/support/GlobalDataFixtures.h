#pragma once

#include "SetupItem.h"

#include <QList>
#include <QRandomGenerator>

#include <memory>
#include <vector>

class GlobalData;

// Real items standing in for a setup's items: named, placed at word addresses, and found
// through the map the way a loaded image would offer them.
class ItemPool
{
public:
    ItemPool();
    ~ItemPool();
    // Items of each referenced kind, word addresses from 512 on.
    void Fill(int perKind, int firstWordAddress = 512);
    SetupItem *Add(SetupItem *item, int wordAddress, const QString &name);
    // New items of the same kinds, names and word addresses as other's, without comments.
    void AddBlankLike(const ItemPool &other);
    QList<SetupItem *> Items() const;
    QList<SetupItem *> OfType(ItemType type) const;
    WordAddressMap Map() const;

private:
    std::vector<std::unique_ptr<SetupItem>> items;
};

// Fills every setting the global data block carries with random values; references point
// into the pool.
void RandomBlockSettings(GlobalData &g, QRandomGenerator &rng, const ItemPool &pool);
// Fills what the editor data block carries (names, flags, curve codes, free texts) and gives
// the pool's items random comments.
void RandomEditorSettings(GlobalData &g, QRandomGenerator &rng, const ItemPool &pool);
// A random text of Latin-1 characters 1..255 (no 0: names end at a 0 byte).
QString RandomLatin1(QRandomGenerator &rng, int maxLength);
