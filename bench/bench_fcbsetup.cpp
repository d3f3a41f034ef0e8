// Speed of the classic setup's byte forms and grid text: building the memory image with its
// patchdump and file image, reading a file and a received patchdump, and the grid text the
// preset grid rebuilds on every edit. Figures are the best time per call of several trials.
#include "BenchTiming.h"
#include "FCBPreset.h"
#include "FCBSetup.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

namespace {
volatile qsizetype sink;

void Report(const char *what, double seconds)
{
    std::printf("%-40s %9.1f us\n", what, seconds * 1e6);
}

void Fill(FCBSetup &setup)
{
    QRandomGenerator rng(1010);
    setup.SetZelFirmware(true);
    setup.SetTogglingAllowed(true);
    setup.SetStompMode(true);
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        FCBPreset *p = setup.PresetAt(i);
        for (int code = FieldPC1; code <= FieldNote; ++code)
            p->SetValue(code, quint8(rng.bounded(128)));
        p->SetName(QStringLiteral("PRESET NAME %1").arg(i));
        p->SetComment(QStringLiteral("a comment of some length for preset %1").arg(i));
    }
}
} // namespace

int main()
{
    FCBSetup setup;
    Fill(setup);
    setup.BuildImage();
    const QByteArray file = setup.FileImage();
    const QByteArray dump = setup.Patchdump();
    FCBSetup target;
    target.SetZelFirmware(true);

    Report("BuildImage (image, dump, pages, file)", BestSeconds([&] {
               setup.BuildImage();
               sink = setup.FileImage().size();
           }));
    Report("LoadImage, file form", BestSeconds([&] { sink = target.LoadImage(file, true); }));
    Report("FromSysEx, 2352-byte dump", BestSeconds([&] { sink = target.FromSysEx(dump); }));
    Report("Equals", BestSeconds([&] { sink = target.Equals(&setup); }));
    Report("GridText with comments",
           BestSeconds([&] { sink = setup.GridText(true, true).size(); }));
    Report("OverviewPages, details",
           BestSeconds([&] { sink = setup.OverviewPages(true, 1).size(); }));
    return 0;
}
