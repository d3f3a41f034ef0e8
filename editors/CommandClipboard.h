#pragma once

#include <QHash>
#include <QList>
#include <QPointer>

#include "Command.h"
#include "SetupItem.h"

// The copy buffer the two command lists of the preset panel share. It holds the copied
// commands themselves; a paste inserts clones. A command that leaves its stream while it
// is copied (Delete, a SysEx edit) is kept alive here until the buffer is replaced; a
// command destroyed elsewhere (a kind change, the setup dropping it) simply drops out.
//
// The setup clears the references in its streams when an item goes or changes kind, but
// it never sees a command kept alive here: such a command is not pasted once the item it
// names is gone or no longer of the kind it had.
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
    // The copied commands a paste may insert, in copy order. One kept alive here whose item
    // went or changed kind is freed and left out.
    QList<Command *> commands();
    bool isEmpty() { return commands().isEmpty(); }
    bool holds(const Command *command) const;
    // A command taken out of its stream: kept while copied, destroyed otherwise.
    void release(Command *command);

private:
    // The item a kept command named when it left its stream, and the item's kind then.
    struct Reference
    {
        bool named = false;
        QPointer<SetupItem> item;
        ItemType kind = ItemNone;
    };
    static bool isStale(const Reference &reference);
    // Frees a kept command without looking at an item it names that is gone.
    static void free(Command *command, const Reference &reference);

    QList<QPointer<Command>> items;
    QHash<Command *, Reference> orphans;
};
