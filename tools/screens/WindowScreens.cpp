// fcb-screens OUTDIR MODULE.dhp CLASSIC.syx: opens the window once per controller kind
// (5 DH-FCB with the module file, 6 FCB-Zel and 7 FCB1010 with the classic dump) and saves
// what the user sees with no screen, the preset configuration, the global configuration
// and, for the classic kinds, the preset grid open; for the module also the item picker and
// the service dialogs. No MIDI ports are offered, the cursor
// does not blink and each picture is taken once the slides have ended, so two runs on the
// same machine give the same bytes.
#include "CalibrationDialog.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "ItemSelectionDialog.h"
#include "ItemType.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiTestDialog.h"
#include "ModeSelectionDialog.h"
#include "PresetGrid.h"
#include "Setup.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPixmap>

#include <cstdio>

namespace {
// Lets the window run for a while: long enough for a 500 ms slide and the repaints after it.
void settle(int ms = 1500)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QWidget *widget, const QString &path)
{
    if (!widget->grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool shootKind(int type, const QString &outDir, const QString &moduleFile, const QByteArray &dump)
{
    auto *setup = new Setup(qApp);
    setup->globalData->SetControllerType(5);
    auto *fcbSetup = new FCBSetup(qApp);
    if (!fcbSetup->FromSysEx(dump)) {
        std::fprintf(stderr, "the classic dump is refused: %s\n",
                     qPrintable(fcbSetup->LastError()));
        return false;
    }
    fcbSetup->SetZelFirmware(type == 6);
    MainWindow window;
    window.init(type, type == 5 ? moduleFile : QString(), setup, fcbSetup);
    window.setGeometry(0, 0, 1400, 860);
    window.show();
    settle();
    const QString base = QStringLiteral("%1/type%2-").arg(outDir).arg(type);
    bool ok = save(&window, base + QStringLiteral("1-picture.png"));
    window.togglePresetConfig();
    settle();
    window.pressSwitch(0);
    settle(300);
    ok &= save(&window, base + QStringLiteral("2-presetconfig.png"));
    window.togglePresetConfig();
    settle();
    window.toggleGlobalConfig();
    settle();
    ok &= save(&window, base + QStringLiteral("3-globalconfig.png"));
    window.toggleGlobalConfig();
    settle();
    if (type == 5) {
        // The dialogs the module editors and the service menu open, as first built.
        window.itemPicker()->setup(&window, window.currentSetup(), ItemExprPedal);
        ok &= save(window.itemPicker(), base + QStringLiteral("6-itempicker.png"));
        ok &= save(window.calibrationDialog(), base + QStringLiteral("7-calibration.png"));
        ok &= save(window.midiTestDialog(), base + QStringLiteral("8-miditest.png"));
        ok &= save(window.modeSelectionDialog(), base + QStringLiteral("9-modeselection.png"));
    } else {
        window.togglePresetGrid();
        settle();
        if (PresetGrid *grid = window.existingPresetGrid()) {
            ok &= save(grid, base + QStringLiteral("4-grid.png"));
            ok &= save(&window, base + QStringLiteral("5-window-with-grid.png"));
        } else {
            std::fprintf(stderr, "no preset grid for type %d\n", type);
            ok = false;
        }
        window.togglePresetGrid();
        settle();
    }
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setCursorFlashTime(0);
    if (argc != 4) {
        std::fprintf(stderr, "usage: fcb-screens OUTDIR MODULE.dhp CLASSIC.syx\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    QFile classic(QString::fromLocal8Bit(argv[3]));
    if (!classic.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[3]);
        return 2;
    }
    const QByteArray dump = classic.readAll();
    MidiCable noPorts{QStringList{}};
    MainWindow::setMidiTransport(&noPorts);
    bool ok = true;
    for (int type : {5, 6, 7})
        ok &= shootKind(type, outDir, QString::fromLocal8Bit(argv[2]), dump);
    MainWindow::setMidiTransport(nullptr);
    return ok ? 0 : 1;
}
