#pragma once

#include "SetupItem.h"

#include <QHash>
#include <QList>
#include <QString>

// While one exists on a thread, look-ups of items by name on that thread go through hash
// tables instead of walking the lists, so that a reader that names thousands of items
// stays linear. The tables follow lists that grow at their end (as readers add items) and
// are rebuilt when a list changed otherwise. Items must not be renamed while it exists.
class SetupNameIndex
{
public:
    SetupNameIndex();
    ~SetupNameIndex();
    SetupNameIndex(const SetupNameIndex &) = delete;
    SetupNameIndex &operator=(const SetupNameIndex &) = delete;

    // The first item of list named name. indexed is false when no index exists on this
    // thread; the caller then searches itself.
    static SetupItem *Find(const QList<SetupItem *> *list, const QString &name, bool &indexed);

private:
    struct Table
    {
        qsizetype count = 0;
        const SetupItem *last = nullptr;
        QHash<QString, SetupItem *> names;
    };
    SetupItem *Lookup(const QList<SetupItem *> &list, const QString &name);

    QHash<const QList<SetupItem *> *, Table> tables;
    SetupNameIndex *previous = nullptr;
};
