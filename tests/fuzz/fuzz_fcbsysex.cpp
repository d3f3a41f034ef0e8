#include "FCBSetup.h"

#include <cstddef>
#include <cstdint>

// Decodes arbitrary bytes as an FCB1010 patchdump, for the factory firmware and for FCB-Zel,
// and as a dump from a file whose firmware its image tells. A decoded setup must survive
// being sent and read back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray message(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool zel : {false, true}) {
        FCBSetup setup;
        setup.SetZelFirmware(zel);
        setup.SetTogglingAllowed(zel);
        if (!setup.FromSysEx(message)) {
            if (setup.lastError.isEmpty())
                __builtin_trap();
            continue;
        }
        setup.BuildImage();
        FCBSetup back;
        back.SetZelFirmware(zel);
        back.SetTogglingAllowed(zel);
        if (!back.FromSysEx(setup.Patchdump()) || !back.Equals(&setup))
            __builtin_trap();
        back.BuildImage();
        if (back.MemoryImage() != setup.MemoryImage())
            __builtin_trap();
    }
    // A dump from a file, read in the layout its image shows: what it becomes is written in
    // that layout and read back the same.
    FCBSetup imported;
    if (!imported.ImportSysEx(message)) {
        if (imported.lastError.isEmpty())
            __builtin_trap();
        return 0;
    }
    imported.BuildImage();
    FCBSetup back;
    if (!back.ImportSysEx(imported.Patchdump()) || back.IsZel() != imported.IsZel() ||
        !back.Equals(&imported))
        __builtin_trap();
    return 0;
}
