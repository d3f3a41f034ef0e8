#pragma once

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "Command.h"
#include "SetupItem.h"

// The copy buffer the two command lists of the preset panel share. A copy takes the
// commands as they are at that moment: the buffer holds copies of its own, and a paste
// inserts copies of those, so editing, retyping or deleting a copied command afterwards
// changes nothing that is pasted.
//
// A copy that names an item (an expression-pedal setup, a stompbox) names the setup's item
// itself and follows it as the setup renames it. The setup clears the references in its own
// streams when an item goes or changes kind, but never sees the buffer: such a copy is left
// out of a paste, which counts it. When the setup takes new contents in place of its items
// (a global switch, an operation mode), the copies follow their items there (rebind).
class CommandClipboard
{
public:
    // The item of the setup's new contents that stands for one of its old items; null for
    // an item that went.
    using Successor = std::function<SetupItem *(const SetupItem *)>;

    CommandClipboard() = default;
    ~CommandClipboard();
    CommandClipboard(const CommandClipboard &) = delete;
    CommandClipboard &operator=(const CommandClipboard &) = delete;

    // Replaces the contents with copies of the commands.
    void set(const QList<Command *> &commands);
    void clear();
    // Called while the old items still live: each copy names its item's successor from
    // now on, and one whose item went is left out of a paste as if the item were deleted.
    void rebind(const Successor &successor);
    bool isEmpty() const { return entries.empty(); }
    // What a paste inserts copies of, in copy order; the copies whose item went or changed
    // kind are left out and counted in skipped.
    QList<const Command *> commands(int *skipped = nullptr) const;

private:
    struct Entry
    {
        std::unique_ptr<Command> command;
        // The item the command named when it was copied, and the item's kind then.
        bool named = false;
        QPointer<SetupItem> item;
        ItemType kind = ItemNone;
        bool isStale() const { return named && (!item || item->GetType() != kind); }
    };
    // Frees a copy without looking at an item it names that is gone.
    static void release(Entry &entry);

    std::vector<Entry> entries;
};
