#include "FCBSetup.h"

#include <cstddef>
#include <cstdint>

// Decodes arbitrary bytes as an FCB1010 patchdump, for the factory firmware and for FCB-Zel.
// A decoded setup must survive being sent and read back unchanged.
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
    return 0;
}
