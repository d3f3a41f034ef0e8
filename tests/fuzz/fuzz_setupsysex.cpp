#include "Setup.h"

#include <cstddef>
#include <cstdint>

// Input: a module patchdump message. Whatever the bytes, unpacking and reading stay in
// bounds; a refused message leaves the setup as it was; an accepted one is sent again as a
// patchdump that reads back to the same image.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    Setup setup;
    setup.InsertNewItem(0, ItemExprPedal, QStringLiteral("KEPT"));
    if (!setup.BuildImage())
        __builtin_trap();
    const QByteArray before = setup.FileData();

    if (!setup.FromSysEx(input)) {
        if (setup.lastError.isEmpty())
            __builtin_trap();
        if (!setup.BuildImage() || setup.FileData() != before)
            __builtin_trap();
        return 0;
    }
    if (!setup.BuildImage())
        return 0;
    const QByteArray image = setup.image;
    Setup again;
    if (!again.FromSysEx(setup.patchdump))
        __builtin_trap();
    if (!again.BuildImage() || again.image != image)
        __builtin_trap();
    return 0;
}
