/*
 * Keeps a macro as a command stream that it owns. Content bytes are parsed into commands and
 * written back between a leading 0x00 and a closing 0xFD. Text export and import go one command
 * per line.
 */
#include "MessageGroup.h"

#include <memory>

MessageGroup::MessageGroup() : SetupItem(ItemMacro) {}

MessageGroup::~MessageGroup()
{
    // Frees the commands and the placeholders they name.
    DeleteCommands();
}

void MessageGroup::DeleteCommands()
{
    stream.DeleteOwnedCommands();
}

SetupItem *MessageGroup::Clone() const
{
    auto *copy = new MessageGroup;
    CopyBaseTo(copy);
    // The stream is cloned rather than copied, so the copy owns separate commands and deleting one
    // macro leaves the other intact.
    copy->stream = stream.Clone();
    return copy;
}

bool MessageGroup::DeserializeContent(const QByteArray &content, QString &error)
{
    error.clear();
    DeleteCommands();
    bool betweenCommands = true;
    // The loop starts at 1 to skip the leading byte that SerializeContent writes.
    for (int i = 1; i < content.size(); ++i) {
        const quint8 byte = quint8(content.at(i));
        // An FD inside a command is a data byte; only an FD between commands ends the macro.
        if (byte == 0xFD && betweenCommands)
            break;
        betweenCommands = stream.ParseByte(byte);
    }
    // A command cut off by the end of the content is not part of the macro.
    stream.ResetParser();
    return true;
}

bool MessageGroup::ResolveReferences(const WordAddressMap &map, QString &error)
{
    error.clear();
    return stream.ResolveItems(map);
}

void MessageGroup::RelinkByName(Setup *target)
{
    if (target)
        stream.RelinkItems(target);
}

int MessageGroup::GetContentSize() const
{
    // The extra two bytes are the leading 0x00 and the trailing 0xFD.
    return stream.GetByteSize() + 2;
}

QByteArray MessageGroup::SerializeContent() const
{
    QByteArray out;
    out.append(char(0x00));
    out.append(stream.Serialize());
    out.append(char(0xFD));
    return out;
}

void MessageGroup::Export(QString &text, bool pcOffset) const
{
    text += QStringLiteral("* MACRO : ") + GetName() + QLatin1Char('\n');
    for (const Command *command : stream) {
        if (command)
            text += command->GetTextLine(pcOffset) + QLatin1Char('\n');
    }
}

bool MessageGroup::Import(const QString &line, bool pcOffset, QString &error)
{
    error.clear();
    Command *command = Command::FromTextLine(line.trimmed(), pcOffset);
    if (!command) {
        error = QStringLiteral("err MessageGroup::Import");
        return false;
    }
    stream.append(command);
    return true;
}
