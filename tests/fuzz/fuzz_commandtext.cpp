#include "Command.h"
#include "MidiMessage.h"
#include "SysexMessage.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Reads any text as one command line of the text formats. Whatever is read writes a line
// that reads back as the same command (without Program Change numbering, whose 128 is
// ambiguous by design).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool pcOffset : {false, true}) {
        std::unique_ptr<Command> command(Command::FromTextLine(line, pcOffset));
        if (!command)
            continue;
        (void)command->GetDisplayText(pcOffset);
        (void)command->GetDescription(nullptr);
        // A copy of a command read from text owns placeholders of its own.
        std::unique_ptr<Command> copy(command->Clone());
        if (pcOffset)
            continue;
        const QString written = command->GetTextLine(false);
        std::unique_ptr<Command> again(Command::FromTextLine(written, false));
        if (!again || again->GetType() != command->GetType() ||
            again->GetTextLine(false) != written)
            __builtin_trap();
        if (auto *sysex = qobject_cast<SysexMessage *>(command.get())) {
            if (static_cast<SysexMessage *>(again.get())->GetData() != sysex->GetData())
                __builtin_trap();
        }
    }
    return 0;
}
