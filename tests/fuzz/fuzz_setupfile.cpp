#include "Setup.h"

#include <cstddef>
#include <cstdint>

// Input: a setup file. Whatever the bytes, reading stays in bounds and frees what it made;
// a refused file leaves the setup as it was; an accepted one saves in a form that loads
// again and saves the same.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    Setup setup;
    setup.InsertNewItem(0, ItemMacro, QStringLiteral("KEPT"));
    if (!setup.BuildImage())
        __builtin_trap();
    const QByteArray before = setup.FileData();

    if (!setup.FromImage(input, true)) {
        if (setup.lastError.isEmpty())
            __builtin_trap(); // every refusal says why
        if (!setup.BuildImage() || setup.FileData() != before)
            __builtin_trap(); // a refused file changes nothing
        return 0;
    }
    if (!setup.BuildImage())
        return 0; // loaded, but too large to be written again: refused, not truncated
    const QByteArray saved = setup.FileData();
    Setup again;
    if (!again.FromImage(saved, true))
        __builtin_trap();
    if (!again.BuildImage() || again.FileData() != saved)
        __builtin_trap();
    return 0;
}
