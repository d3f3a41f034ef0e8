#include "Command.h"
#include "CustomMessage.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
// What a reader's own line reads back to: written again, it must be the same line.
QString Normalized(const QString &line, bool pcOffset)
{
    std::unique_ptr<Command> command(Command::FromTextLine(line, pcOffset));
    return command ? command->GetTextLine(pcOffset) : QString();
}
} // namespace

// Reads any text as a command line of the text formats (the first byte picks Program Change
// numbering), writes the command that was read and reads that line again: a line the program
// wrote itself reads back to the same line. Descriptions and display texts of every command
// read are made too, for the sanitizers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 256)
        return 0;
    const bool pcOffset = data[0] & 1;
    const QString line =
        QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    std::unique_ptr<Command> command(Command::FromTextLine(line, pcOffset));
    if (!command)
        return 0;
    const QString written = command->GetTextLine(pcOffset);
    (void)command->GetDescription(nullptr);
    (void)command->GetDisplayText(pcOffset);
    if (command->IsCustom()) {
        auto *custom = static_cast<CustomMessage *>(command.get());
        (void)custom->GetDelayText();
        (void)custom->LedText(true);
        std::unique_ptr<Command> copy(custom->Clone());
    }
    if (Normalized(written, pcOffset) != written)
        __builtin_trap();
    return 0;
}
