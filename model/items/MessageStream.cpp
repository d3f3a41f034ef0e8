/*
 * Turns command streams to and from bytes and keeps their item references in step. ParseByte is a
 * state machine fed one byte at a time: it assembles a MIDI, SysEx or module command and hands it
 * to CommitCommand. CommitCommand appends the command or, with attachDelays, holds a blocking
 * delay for the command that follows. Serialize and GetByteSize walk the list the same way, so
 * their lengths agree. Commands die only in DeleteCommands or DeleteOwnedCommands, or when
 * reference removal deletes them.
 */
#include "MessageStream.h"

#include "CustomMessage.h"
#include "MidiMessage.h"
#include "Setup.h"
#include "SetupItem.h"
#include "SysexMessage.h"

#include <QSet>

#include <algorithm>
#include <vector>

MessageStream::MessageStream() = default;

MessageStream::MessageStream(const MessageStream &other)
    : QList<Command *>(other), attachDelays(other.attachDelays)
{}

MessageStream &MessageStream::operator=(const MessageStream &other)
{
    if (this != &other) {
        // Frees any unfinished command or held delay before the list is replaced.
        ResetParser();
        QList<Command *>::operator=(other);
        attachDelays = other.attachDelays;
    }
    return *this;
}

MessageStream::~MessageStream()
{
    ResetParser();
}

void MessageStream::ResetParser()
{
    delete current;
    current = nullptr;
    delete heldDelay;
    heldDelay = nullptr;
    state = Idle;
    expectedLength = 0;
    byteIndex = 0;
}

QByteArray MessageStream::Serialize() const
{
    QByteArray bytes;
    bytes.reserve(GetByteSize());
    for (Command *command : *this) {
        // A message that cannot be stored (an unknown status such as FD) is left out
        // together with its delay.
        if (command->GetLength() == 0)
            continue;
        // These are the same three bytes that GetByteSize adds for a delay.
        if (command->delay) {
            bytes.append(char(CustomStartByte));
            bytes.append(char(0x00));
            bytes.append(char(command->delay->GetParam1()));
        }
        if (auto *sysex = qobject_cast<SysexMessage *>(command)) {
            bytes.append(sysex->ToBytes());
        } else if (auto *midi = qobject_cast<MidiMessage *>(command)) {
            const int length = midi->GetLength();
            if (length >= 1)
                bytes.append(char(midi->GetStatus()));
            if (length >= 2)
                bytes.append(char(midi->data1));
            if (length >= 3)
                bytes.append(char(midi->data2));
        } else if (auto *custom = qobject_cast<CustomMessage *>(command)) {
            custom->UpdateItemBytes();
            const int length = custom->GetLength();
            bytes.append(char(CustomStartByte));
            bytes.append(char(custom->GetOpcode()));
            bytes.append(char(custom->GetParam1()));
            // The opcode and param1 always go out; a length of 4 adds param2, and a length of 5
            // also adds param3.
            if (length >= 4)
                bytes.append(char(custom->GetParam2()));
            if (length >= 5)
                bytes.append(char(custom->GetParam3()));
        }
    }
    return bytes;
}

int MessageStream::GetByteSize() const
{
    int size = 0;
    for (const Command *command : *this) {
        const int length = command->GetLength();
        if (length > 0)
            size += length + (command->delay ? 3 : 0);
    }
    return size;
}

bool MessageStream::ParseByte(quint8 byte)
{
    switch (state) {
    case Idle:
        // Data bytes that arrive with no command open are skipped.
        if (byte < 0x80)
            return false;
        if (byte == SysexStartByte) {
            current = new SysexMessage;
            state = Sysex;
            return false;
        }
        if (byte == CustomStartByte) {
            state = Custom;
            byteIndex = 1;
            return false;
        }
        {
            MidiMessage *message = MidiMessage::FromStatus(byte);
            current = message;
            // A status that names no type is followed by two data bytes.
            expectedLength = message->GetType() == CmdUnknown ? 3 : message->GetLength();
            // A message of length 1 completes on its status byte.
            if (expectedLength <= 1) {
                CommitCommand();
                return true;
            }
            byteIndex = 1;
            state = Midi;
            return false;
        }
    case Midi: {
        auto *message = static_cast<MidiMessage *>(current);
        // byteIndex 1 is the first data byte, and a two-byte message ends on it.
        if (byteIndex == 1) {
            message->data1 = byte;
            if (expectedLength == 2) {
                CommitCommand();
                return true;
            }
            byteIndex = 2;
            return false;
        }
        message->data2 = byte;
        CommitCommand();
        return true;
    }
    case Sysex:
        // The end byte is not appended; it only closes the message.
        if (byte == SysexEndByte) {
            CommitCommand();
            return true;
        }
        static_cast<SysexMessage *>(current)->AppendByte(byte);
        return false;
    case Custom: {
        // The byte after the start byte is the opcode, which fixes how many params follow.
        if (byteIndex == 1) {
            CustomMessage *message = CustomMessage::FromOpcode(byte);
            current = message;
            expectedLength = message->GetLength();
            byteIndex = 2;
            return false;
        }
        auto *message = static_cast<CustomMessage *>(current);
        if (byteIndex == 2)
            message->SetParam1(byte);
        else if (byteIndex == 3)
            message->SetParam2(byte);
        else
            message->SetParam3(byte);
        // Params fill byteIndex 2 onward. With expectedLength 5 they land at 2, 3 and 4, and the
        // command commits at 4; with 3 it commits right after param1.
        if (byteIndex >= expectedLength - 1) {
            CommitCommand();
            return true;
        }
        ++byteIndex;
        return false;
    }
    }
    return false;
}

void MessageStream::CommitCommand()
{
    // The parser is idled first, so the next byte starts a new command even when current is null.
    Command *command = current;
    current = nullptr;
    state = Idle;
    expectedLength = 0;
    byteIndex = 0;
    if (!command)
        return;
    // A second delay before any command replaces the first: for delay, delay, PC, only the second
    // delay ends up on the PC.
    if (attachDelays && command->GetType() == CmdBlockingDelay) {
        delete heldDelay;
        heldDelay = static_cast<CustomMessage *>(command);
        return;
    }
    if (heldDelay) {
        command->SetDelay(heldDelay);
        heldDelay = nullptr;
    }
    append(command);
}

MessageStream MessageStream::Clone() const
{
    MessageStream copy;
    copy.attachDelays = attachDelays;
    copy.reserve(size());
    for (const Command *command : *this)
        copy.append(command->Clone());
    return copy;
}

void MessageStream::RemoveItemReferences(const SetupItem *item)
{
    if (item)
        RemoveReferencesToAny({item}, false);
}

void MessageStream::RemoveReferencesToAny(const QSet<const SetupItem *> &items, bool staleOnly)
{
    if (items.isEmpty())
        return;
    // Only the pointer is compared otherwise: the item may be on its way out.
    QSet<Command *> removed;
    // Matches are collected in a set and deleted after removeIf, so a command that stands twice is
    // deleted once and never while the list still holds it.
    removeIf([&](Command *command) {
        auto *custom = qobject_cast<CustomMessage *>(command);
        if (!custom || !custom->GetItem() || !items.contains(custom->GetItem()))
            return false;
        // With staleOnly, a command is kept when its accepted types still include the item's
        // current type.
        if (staleOnly && (CustomMessage::AcceptedItemTypes(custom->GetType()) &
                          TypeBit(custom->GetItem()->GetType())))
            return false;
        removed.insert(command);
        return true;
    });
    qDeleteAll(removed);
}

Command *MessageStream::Counterpart(const MessageStream &before, const Command *command) const
{
    if (!command || command->IsCustom() || !before.contains(const_cast<Command *>(command)))
        return nullptr;
    const auto messages = [](const MessageStream &stream) {
        QList<Command *> found;
        for (Command *c : stream)
            if (c && !c->IsCustom())
                found << c;
        return found;
    };
    const QList<Command *> was = messages(before);
    const QList<Command *> now = messages(*this);
    // If the counts of MIDI and SysEx messages differ, the positions cannot be matched.
    if (was.size() != now.size())
        return nullptr;
    // Each message is serialized alone in a throwaway stream, so its delay bytes take part in the
    // comparison; clear empties that stream before it is destroyed.
    const auto bytes = [](Command *c) {
        MessageStream one;
        one << c;
        const QByteArray form = one.Serialize();
        one.clear();
        return form;
    };
    for (qsizetype i = 0; i < was.size(); ++i)
        if (bytes(was[i]) != bytes(now[i]))
            return nullptr;
    // indexOf finds the first place of the command in before, and the command at the same place in
    // this stream is the answer.
    return now[was.indexOf(const_cast<Command *>(command))];
}

bool MessageStream::RefersTo(const SetupItem *item) const
{
    return item && std::any_of(cbegin(), cend(), [item](const Command *command) {
               const auto *custom = qobject_cast<const CustomMessage *>(command);
               return custom && custom->GetItem() == item;
           });
}

bool MessageStream::ResolveItems(const WordAddressMap &map)
{
    // Stops at the first module command whose word address resolves to no item, leaving later
    // commands unresolved.
    for (Command *command : std::as_const(*this)) {
        if (command && command->IsCustom() &&
            !static_cast<CustomMessage *>(command)->ResolveItem(map))
            return false;
    }
    return true;
}

void MessageStream::RelinkItems(Setup *target)
{
    for (Command *command : std::as_const(*this)) {
        if (!command || !command->IsCustom())
            continue;
        auto *custom = static_cast<CustomMessage *>(command);
        // The type and name arguments go unused: the target resolves or adds the item from the
        // placeholder the command currently points at.
        custom->RelinkItem([target, custom](ItemType, const QString &) {
            return target->ResolveOrAddItem(custom->GetItem());
        });
    }
}

void MessageStream::DeleteOwnedCommands()
{
    for (Command *command : std::as_const(*this)) {
        // Placeholders are dropped while the commands still name them, before the commands
        // themselves are deleted.
        if (command && command->IsCustom())
            SetupItem::DropPlaceholder(static_cast<CustomMessage *>(command)->GetItem());
    }
    ResetParser();
    DeleteCommands();
}

void MessageStream::DeleteCommands()
{
    // A command that stands twice is deleted once; sorting finds repeats without the
    // table a set would allocate for every stream.
    if (isEmpty())
        return;
    // The pointers are copied out and the list cleared first, so the list never holds a deleted
    // pointer; sorting by address puts repeats side by side for unique.
    std::vector<Command *> commands(cbegin(), cend());
    clear();
    std::sort(commands.begin(), commands.end());
    commands.erase(std::unique(commands.begin(), commands.end()), commands.end());
    for (Command *command : commands)
        delete command;
}
