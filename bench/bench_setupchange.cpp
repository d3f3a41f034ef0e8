// What a user waits for when a change rewrites the presets of the largest module setup (every
// bank, every preset holding commands): copying the setup through its file form, the edit on
// the copy and the comparison that tells what goes, before the question shows. Each figure
// is given next to a plain copy of the file's bytes measured in the same run.
#include "BenchTiming.h"
#include "GlobalData.h"
#include "LargestSetup.h"
#include "ModuleEdits.h"
#include "Setup.h"
#include "SetupChange.h"

#include <cstdio>

namespace {
volatile int sink; // keeps results alive

constexpr double LimitSeconds = 0.050;

bool Measure(const char *what, Setup &setup, const SetupChange::Edit &edit, double copySeconds)
{
    const double seconds = BestSeconds(
        [&] {
            SetupChange change(setup, edit);
            sink = change.Drops() ? 1 : 0;
        },
        5);
    SetupChange once(setup, edit);
    std::printf("%-34s %9.3f ms  copy %7.3f ms  %s  (%s)\n", what, seconds * 1e3,
                copySeconds * 1e3, seconds <= LimitSeconds ? "within 50 ms" : "OVER 50 ms",
                once.Drops() ? "drops" : "drops nothing");
    return !once.Failed();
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
    std::printf("largest setup: image %lld bytes, file %lld bytes\n",
                static_cast<long long>(setup.image.size()), static_cast<long long>(file.size()));
    const double copySeconds = CopySeconds(file);

    bool ok = Measure("no edit (copy and compare)", setup, [](Setup &, SetupChange &) {},
                      copySeconds);
    ok &= Measure("global switch 4 from bank 03", setup,
                  [](Setup &copy, SetupChange &change) {
                      ModuleEdits::ToggleGlobalSwitch(copy, 3, 4, change);
                  },
                  copySeconds);
    ok &= Measure("Direct Select", setup,
                  [](Setup &copy, SetupChange &) {
                      ModuleEdits::ChooseOperationMode(copy, DirectSelectMode, 100);
                  },
                  copySeconds);
    ok &= Measure("Direct Select with 20 stomps", setup,
                  [](Setup &copy, SetupChange &) {
                      ModuleEdits::ChooseOperationMode(copy, DirectSelect20StompsMode, 100);
                  },
                  copySeconds);
    if (!ok) {
        std::fprintf(stderr, "a change could not copy the setup\n");
        return 1;
    }
    return 0;
}
