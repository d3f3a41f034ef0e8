// A received module patchdump of the largest legal setup (337030 bytes) taken by the main
// window: decoded into its setup and adopted (panels and picture rebound). Offscreen, on the
// in-process cable.
//
//   bench_deviceflows            (needs QT_QPA_PLATFORM=offscreen or a display)

#include "AppStartup.h"
#include "BenchPrompter.h"
#include "BenchTiming.h"
#include "LargestSetup.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiProc.h"
#include "ModuleSim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStatusBar>

#include <cstdio>

namespace {
bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppStartup::setIdentity();
    AppStartup::tuneAllocator();
    // Each round adopts the dump again over the setup the round before adopted.
    BenchPrompter prompter;
    prompter.answer = QMessageBox::Yes;

    Setup largest;
    largest::FillLargest(largest);
    if (!largest.BuildImage()) {
        std::fprintf(stderr, "largest setup refused: %s\n", qPrintable(largest.lastError));
        return 1;
    }
    ModuleSim module;
    MidiCable cable; // goes before the device it may still call
    module.AttachTo(cable);
    module.SetPatchdump(largest.patchdump);
    MainWindow::setMidiTransport(&cable);
    auto *window = new MainWindow;
    auto *setup = new Setup;
    setup->SetControllerType(ControllerDHFCB);
    window->init(5, QString(), setup, nullptr);
    window->show();
    if (!WaitFor([&] { return window->midiProc() != nullptr; }, 5000)) {
        std::fprintf(stderr, "MIDI did not start\n");
        return 1;
    }
    window->connectToDevice();
    if (!WaitFor([&] { return window->isConnected(); }, 10000)) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    QMetaObject::invokeMethod(window, "on_actionUpload_triggered");
    const QString received = QStringLiteral("Patchdump successfully received.");
    if (!WaitFor([&] { return window->statusBar()->currentMessage() == received; }, 60000)) {
        std::fprintf(stderr, "receive failed: %s\n",
                     qPrintable(window->statusBar()->currentMessage()));
        return 1;
    }
    const qsizetype bytes = window->midiProc()->receivedData().size();
    // The dump stays in the device layer: each round adopts it again.
    const double seconds = BestSeconds(
        [&] { QMetaObject::invokeMethod(window, "patchdumpReceived"); }, 5, 300'000'000);
    const bool ok = window->statusBar()->currentMessage() == received;
    std::printf("patchdumpReceived, largest module dump %lld bytes: %.2f ms  (limit 60 ms)  %s\n",
                static_cast<long long>(bytes), seconds * 1e3,
                !ok                ? "FAILED"
                : seconds <= 0.060 ? "ok"
                                   : "OVER");
    delete window;
    MainWindow::setMidiTransport(nullptr);
    return ok && seconds <= 0.060 ? 0 : 1;
}
