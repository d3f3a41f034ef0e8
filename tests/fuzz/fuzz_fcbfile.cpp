#include "FCBSetup.h"

#include <cstddef>
#include <cstdint>

namespace {
QByteArray State(FCBSetup &setup)
{
    setup.BuildImage();
    QByteArray all = setup.FileImage();
    for (int i = 0; i < GlobalCount; ++i)
        all += char(setup.Global(i));
    return all;
}
} // namespace

// Reads arbitrary bytes as a classic setup file. A refused file must leave the setup as it
// was; an accepted one must write a file that reads back to the same file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The whole header, memory image and at least the length the header declares.
    const bool acceptable = size >= 2053 && int8_t(data[3]) > 0x4F &&
                            size >= size_t(data[0]) * 32768 + size_t(data[1]) * 256 + data[2];
    if (!acceptable) {
        FCBSetup setup;
        setup.SetZelFirmware(size % 2);
        const QByteArray before = State(setup);
        if (setup.LoadImage(bytes, true) || setup.lastError != FCBSetup::FileRefusal(bytes) ||
            (setup.lastError != QStringLiteral("This is not an FCB1010 setup") &&
             !setup.lastError.startsWith(QStringLiteral("This FCB1010 setup is cut short: "))) ||
            State(setup) != before)
            __builtin_trap();
        return 0;
    }
    // Accepted files reset the setup first, so the setups can live across runs.
    static FCBSetup setup;
    static FCBSetup again;
    if (!setup.LoadImage(bytes, true))
        __builtin_trap();
    setup.BuildImage();
    const QByteArray written = setup.FileImage();
    if (!again.LoadImage(written, true))
        __builtin_trap();
    again.BuildImage();
    if (again.FileImage() != written || !again.Equals(&setup))
        __builtin_trap();
    return 0;
}
