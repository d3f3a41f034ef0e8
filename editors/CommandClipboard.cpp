#include "CommandClipboard.h"

#include "Command.h"
#include "CustomMessage.h"

#include <QSet>

CommandClipboard::~CommandClipboard()
{
    clear();
}

void CommandClipboard::set(const QList<Command *> &commands)
{
    QSet<Command *> keep;
    items.clear();
    for (Command *command : commands) {
        items.append(command);
        keep.insert(command);
    }
    for (auto it = orphans.begin(); it != orphans.end();) {
        if (keep.contains(it.key())) {
            ++it;
        } else {
            free(it.key(), it.value());
            it = orphans.erase(it);
        }
    }
}

bool CommandClipboard::isStale(const Reference &reference)
{
    return reference.named && (!reference.item || reference.item->GetType() != reference.kind);
}

void CommandClipboard::free(Command *command, const Reference &reference)
{
    // An item that is gone was a real item of the setup: the command lets go of it unseen.
    if (reference.named && !reference.item)
        if (auto *custom = qobject_cast<CustomMessage *>(command))
            custom->ForgetItem();
    delete command;
}

QList<Command *> CommandClipboard::commands()
{
    QList<Command *> live;
    for (const QPointer<Command> &held : std::as_const(items)) {
        Command *command = held.data();
        if (!command)
            continue;
        const auto orphan = orphans.find(command);
        if (orphan != orphans.end() && isStale(orphan.value())) {
            free(command, orphan.value()); // its entry in items turns null
            orphans.erase(orphan);
            continue;
        }
        live.append(command);
    }
    return live;
}

bool CommandClipboard::holds(const Command *command) const
{
    if (!command)
        return false;
    for (const QPointer<Command> &held : items)
        if (held.data() == command)
            return true;
    return false;
}

void CommandClipboard::release(Command *command)
{
    if (!command)
        return;
    if (!holds(command)) {
        delete command;
        return;
    }
    Reference reference;
    if (auto *custom = qobject_cast<CustomMessage *>(command);
        custom && custom->HasItemReference() && custom->GetItem()) {
        reference.named = true;
        reference.item = custom->GetItem();
        reference.kind = custom->GetItem()->GetType();
    }
    orphans.insert(command, reference);
}
