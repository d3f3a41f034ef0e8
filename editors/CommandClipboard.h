#pragma once

#include <QList>
#include <QPointer>
#include <QSet>

#include "Command.h"

// The copy buffer the two command lists of the preset panel share. It holds the copied
// commands themselves; a paste inserts clones. A command that leaves its stream while it
// is copied (Delete, a SysEx edit) is kept alive here until the buffer is replaced; a
// command destroyed elsewhere (a kind change, the setup dropping it) simply drops out.
class CommandClipboard
{
public:
    CommandClipboard() = default;
    ~CommandClipboard();
    CommandClipboard(const CommandClipboard &) = delete;
    CommandClipboard &operator=(const CommandClipboard &) = delete;

    // Replaces the contents; commands only the buffer kept alive are freed.
    void set(const QList<Command *> &commands);
    void clear() { set({}); }
    // The copied commands that still exist, in copy order.
    QList<Command *> commands() const;
    bool isEmpty() const { return commands().isEmpty(); }
    bool holds(const Command *command) const;
    // A command taken out of its stream: kept while copied, destroyed otherwise.
    void release(Command *command);

private:
    QList<QPointer<Command>> items;
    QSet<Command *> orphans;
};
