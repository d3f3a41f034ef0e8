// Speed of the setup formats on the largest legal module setup: every one of the 1010 fixed
// presets with full command streams, expression-pedal setups, long names and comments, an
// image just under the 262127-byte limit. Each step is shown next to a plain copy of the
// same bytes measured in the same run.
#include "BenchTiming.h"
#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "LargestSetup.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "Setup.h"
#include "SysexGenerator.h"
#include "SysexMessage.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

namespace {
volatile int sink; // keeps results alive

void Report(const char *what, qsizetype bytes, double seconds, double copySeconds)
{
    std::printf("%-30s %8lld bytes %9.3f ms  copy %7.3f ms  (%.0fx copy)  %s\n", what,
                static_cast<long long>(bytes), seconds * 1e3, copySeconds * 1e3,
                seconds / copySeconds, seconds < 0.005 ? "under 5 ms" : "OVER 5 ms");
}

} // namespace

int main()
{
    Setup setup;
    largest::FillLargest(setup);
    if (!setup.BuildImage()) {
        std::fprintf(stderr, "largest setup refused: %s\n", qPrintable(setup.lastError));
        return 1;
    }
    const QByteArray file = setup.FileData();
    qsizetype commands = 0;
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        commands += setup.FixedPreset(i)->GetFirstStream().size() +
                    setup.FixedPreset(i)->GetSecondStream().size();
    std::printf("%lld commands in the fixed presets\n", static_cast<long long>(commands));
    const QByteArray patchdump = setup.patchdump;
    std::printf(
        "largest setup: image %lld bytes (limit %d), file %lld bytes, patchdump %lld bytes\n",
        static_cast<long long>(setup.image.size()), Setup::MaxImageSize,
        static_cast<long long>(file.size()), static_cast<long long>(patchdump.size()));

    Setup loaded;
    if (!loaded.FromImage(file, true) || !loaded.BuildImage() || loaded.FileData() != file) {
        std::fprintf(stderr, "file round trip failed: %s\n", qPrintable(loaded.lastError));
        return 1;
    }
    // A receive keeps the controller type of the setup it lands in.
    Setup received;
    received.SetControllerType(ControllerDHFCB);
    if (!received.FromSysEx(patchdump) || !received.BuildImage() || received.image != setup.image) {
        std::fprintf(stderr, "patchdump round trip failed: %s\n", qPrintable(received.lastError));
        return 1;
    }

    const double build = BestSeconds([&] { sink = setup.BuildImage(); });
    Report("Setup::BuildImage", setup.image.size(), build, CopySeconds(setup.image));
    const double fileData = BestSeconds([&] { sink = int(setup.FileData().size()); });
    Report("Setup::FileData", file.size(), fileData, CopySeconds(file));
    const double load = BestSeconds([&] { sink = loaded.FromImage(file, true); });
    Report("Setup::FromImage (file)", file.size(), load, CopySeconds(file));
    SysexGenerator generator;
    QByteArray message;
    const double pack = BestSeconds([&] {
        generator.BuildPatchdump(Setup::PatchdumpPayload(setup.image), message);
        sink = int(message.size());
    });
    Report("patchdump build", patchdump.size(), pack, CopySeconds(patchdump));
    const double receive = BestSeconds([&] { sink = received.FromSysEx(patchdump); });
    Report("Setup::FromSysEx", patchdump.size(), receive, CopySeconds(patchdump));
    return 0;
}
