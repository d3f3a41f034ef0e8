/*
 * Keeps owned clones of copied commands, together with the item each one named and that item's
 * kind at copy time. set clears and refills the entries, rebind moves the clones to successor
 * items, and commands hands out the clones that are not stale. Both clear and the destructor pass
 * every entry through release before freeing it.
 */
#include "CommandClipboard.h"

#include "Command.h"
#include "CustomMessage.h"

CommandClipboard::~CommandClipboard()
{
    clear();
}

void CommandClipboard::release(Entry &entry)
{
    // An item that is gone was a real item of the setup: the copy lets go of it unseen.
    if (entry.named && !entry.item)
        if (auto *custom = qobject_cast<CustomMessage *>(entry.command.get()))
            custom->ForgetItem();
    // The clone is destroyed only after it has let go of a vanished item.
    entry.command.reset();
}

void CommandClipboard::clear()
{
    for (Entry &entry : entries)
        release(entry);
    entries.clear();
}

void CommandClipboard::rebind(const Successor &successor)
{
    for (Entry &entry : entries) {
        auto *custom = qobject_cast<CustomMessage *>(entry.command.get());
        // Nothing named, an item gone before, or a placeholder the copy owns itself.
        if (!entry.named || !entry.item || !custom || custom->GetItem() != entry.item)
            continue;
        SetupItem *next = successor(entry.item.data());
        if (next)
            custom->SetItem(next);
        else
            custom->ForgetItem();
        // A null successor clears the pointer, which makes isStale true for this entry.
        entry.item = next;
    }
}

void CommandClipboard::set(const QList<Command *> &commands)
{
    clear();
    for (const Command *command : commands) {
        // Null entries in the list are skipped rather than copied.
        if (!command)
            continue;
        Entry entry;
        entry.command.reset(command->Clone());
        if (auto *custom = qobject_cast<const CustomMessage *>(command);
            custom && custom->HasItemReference() && custom->GetItem()) {
            entry.named = true;
            entry.item = custom->GetItem();
            entry.kind = custom->GetItem()->GetType();
        }
        entries.push_back(std::move(entry));
    }
}

QList<const Command *> CommandClipboard::commands(int *skipped) const
{
    QList<const Command *> live;
    int stale = 0;
    for (const Entry &entry : entries) {
        if (entry.isStale())
            ++stale;
        else
            live.append(entry.command.get());
    }
    if (skipped)
        *skipped = stale;
    return live;
}
