#include "CommandClipboard.h"

#include "Command.h"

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
        if (keep.contains(*it)) {
            ++it;
        } else {
            delete *it;
            it = orphans.erase(it);
        }
    }
}

QList<Command *> CommandClipboard::commands() const
{
    QList<Command *> live;
    for (const QPointer<Command> &command : items)
        if (command)
            live.append(command.data());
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
    if (holds(command))
        orphans.insert(command);
    else
        delete command;
}
