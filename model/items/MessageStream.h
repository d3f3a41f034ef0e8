#pragma once

#include "Command.h"
#include "SetupItem.h"

#include <QByteArray>
#include <QList>
#include <QSet>

class CustomMessage;
class Setup;

// The commands a preset or macro sends, and the codec of their byte form. The stream holds
// its commands without owning them: the item holding the stream decides their lifetime
// (DeleteCommands). Copying a stream shares the commands; Clone duplicates them.
class MessageStream : public QList<Command *>
{
public:
    MessageStream();
    // Copies the list and attachDelays; the copy's parser starts idle.
    MessageStream(const MessageStream &other);
    MessageStream &operator=(const MessageStream &other);
    // Frees what the parser still holds (an unfinished command, a held delay).
    ~MessageStream();

    // The byte form: per command its attached delay (F5 00 d), then its own bytes.
    QByteArray Serialize() const;
    // Feeds one byte; true when it completed a command (also one that became the held
    // delay). An FD may end the stream only when this answered true for the byte before.
    bool ParseByte(quint8 byte);
    // Ends the command being assembled.
    void CommitCommand();
    // Discards an unfinished command and a held delay; the parser is idle again.
    void ResetParser();
    bool IsParserIdle() const { return state == Idle; }
    // Length of Serialize.
    int GetByteSize() const;
    // Independent copy: every command cloned with its delay, same attachDelays, idle parser.
    MessageStream Clone() const;
    // The command of this stream that stands for `command` of `before`, which was this
    // stream before the item holding it took new contents (a global switch, an operation
    // mode). Only a MIDI or SysEx message is followed: it names no item, so no change
    // rewrites it. It is found by its place among the stream's MIDI and SysEx messages,
    // when both streams hold the same ones, byte for byte and delays included; otherwise,
    // and for a module command, null.
    Command *Counterpart(const MessageStream &before, const Command *command) const;
    // Whether a module command refers to the item.
    bool RefersTo(const SetupItem *item) const;
    // Removes and destroys every module command that refers to the item.
    void RemoveItemReferences(const SetupItem *item);
    // The same for any of the items at once; with `staleOnly` only the commands that may not
    // refer to an item of that item's type (what a change of its type left naming it).
    void RemoveReferencesToAny(const QSet<const SetupItem *> &items, bool staleOnly);
    // Points every module command at the item its word address names in map; false at
    // the first that names none of the accepted kind.
    bool ResolveItems(const WordAddressMap &map);
    // Points every module command at the target setup's item of its placeholder's name,
    // added to the setup when it has none.
    void RelinkItems(Setup *target);
    // Destroys every command and empties the list.
    void DeleteCommands();
    // For the item that owns the stream: idles the parser, frees the placeholders its
    // module commands name (items read from text stay placeholders until relinked), then
    // destroys every command.
    void DeleteOwnedCommands();

    // BlockingDelays read from bytes become the delay of the next command instead of
    // entries (the fixed presets' streams).
    bool attachDelays = false;

private:
    enum State { Idle = 0, Midi = 1, Sysex = 2, Custom = 3 };

    Command *current = nullptr;
    CustomMessage *heldDelay = nullptr;
    State state = Idle;
    int expectedLength = 0;
    int byteIndex = 0;
};
