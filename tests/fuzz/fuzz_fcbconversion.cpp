// A classic memory image, as a file or a dump delivers it, converted into a module setup.
// The conversion must give a setup that builds its image and whose saved file loads and
// saves to the same bytes; converting one preset again gives the same streams.

#include "FCBSetup.h"
#include "MessageStream.h"
#include "Preset.h"
#include "Setup.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    // The bare form reads any bytes: missing ones read as 0.
    const QByteArray image(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    FCBSetup fcb;
    fcb.SetZelFirmware(flags & 1);
    fcb.LoadImage(image, false);

    std::unique_ptr<Setup> setup(Setup::FromFcbSetup(&fcb));
    Check(setup != nullptr);
    Check(setup->BuildImage());
    const QByteArray file = setup->FileData();
    Check(!file.isEmpty());
    Setup loaded;
    Check(loaded.FromImage(file, true));
    Check(loaded.BuildImage());
    Check(loaded.FileData() == file);

    // One preset converted on its own, twice: the second replaces the first streams.
    const int index = (flags >> 1) % 100;
    Preset preset;
    Preset::FromFcbPreset(&preset, &fcb, index);
    const QByteArray first = preset.GetFirstStream().Serialize();
    const QByteArray second = preset.GetSecondStream().Serialize();
    Preset::FromFcbPreset(&preset, &fcb, index);
    Check(preset.GetFirstStream().Serialize() == first);
    Check(preset.GetSecondStream().Serialize() == second);
    return 0;
}
