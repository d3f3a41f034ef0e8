#pragma once

#include "SetupItem.h"

#include <QList>

// Items of every kind that refer to each other, for round trips through records. The
// fixture owns its items.
class ItemFixture
{
public:
    ItemFixture();
    ~ItemFixture();
    ItemFixture(const ItemFixture &) = delete;
    ItemFixture &operator=(const ItemFixture &) = delete;

    // In image order.
    QList<SetupItem *> items;
};

// A new, empty item of the kind a record's type and address name; null for none.
SetupItem *NewItemForRecord(int typeFlag, int address);

// Gives the items word addresses from the start of the items block (offset 2048) on and
// writes their records one after the other.
QByteArray WriteItemBlock(const QList<SetupItem *> &items);

// Reads the records of a block written by WriteItemBlock into new items (the caller owns
// them), and resolves their references by word address. Answers false with a message on
// the first record it refuses.
bool ReadItemBlock(const QByteArray &block, QList<SetupItem *> &items, QString &error);
