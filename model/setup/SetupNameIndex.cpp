#include "SetupNameIndex.h"

namespace {
thread_local SetupNameIndex *active = nullptr;
} // namespace

SetupNameIndex::SetupNameIndex() : previous(active)
{
    active = this;
}

SetupNameIndex::~SetupNameIndex()
{
    active = previous;
}

SetupItem *SetupNameIndex::Find(const QList<SetupItem *> *list, const QString &name, bool &indexed)
{
    indexed = active && list;
    return indexed ? active->Lookup(*list, name) : nullptr;
}

SetupItem *SetupNameIndex::Lookup(const QList<SetupItem *> &list, const QString &name)
{
    Table &table = tables[&list];
    // Items taken out or moved: the table starts again.
    if (list.size() < table.count || (table.count > 0 && list.at(table.count - 1) != table.last)) {
        table = Table();
    }
    for (qsizetype i = table.count; i < list.size(); ++i) {
        SetupItem *item = list.at(i);
        // The first item of a name is the one a walk would find.
        if (item && !table.names.contains(item->GetName()))
            table.names.insert(item->GetName(), item);
    }
    table.count = list.size();
    table.last = table.count > 0 ? list.at(table.count - 1) : nullptr;

    SetupItem *found = table.names.value(name, nullptr);
    if (found && found->GetName() == name)
        return found;
    if (!found)
        return nullptr;
    // Renamed after it was indexed: walk the list as without an index.
    for (SetupItem *item : list) {
        if (item && item->GetName() == name)
            return item;
    }
    return nullptr;
}
