// By hand, at the true rate of a MIDI line, with fcb-devsim on a JACK server of its own
// (needs jackd; each part takes about two minutes, four for the send with its read-back):
//
//   bench_deviceline                  both parts
//   bench_deviceline send             the largest module setup (337,030 bytes) sent behind a
//                                     hardware port's 4,096-byte buffer on a line 1 % slow
//                                     (3,094 bytes a second), then read back and compared
//   bench_deviceline receive          the same setup received in the window at 3,125 bytes a
//                                     second
//
// Each prints its time beside the time its bytes need on the line at 3,125 bytes a second.

#include "AppStartup.h"
#include "BenchPrompter.h"
#include "EmptySetups.h"
#include "JackRig.h"
#include "LargestSetup.h"
#include "MainWindow.h"
#include "MidiProc.h"
#include "ModuleSim.h"
#include "RtMidiTransport.h"
#include "Setup.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <cstdio>

namespace {
bool WaitIdle(MidiProc &proc, int timeoutMs)
{
    return QTest::qWaitFor([&] { return !proc.busy(); }, timeoutMs);
}

void Report(const char *what, qint64 bytes, qint64 ms, bool ok)
{
    const double line = bytes * 1000.0 / MidiProc::WireBytesPerSecond;
    std::printf("%-44s %7lld bytes  line %8.0f ms  took %8lld ms  ratio %.4f%s\n", what,
                qlonglong(bytes), line, qlonglong(ms), ms / line, ok ? "" : "  FAILED");
    std::fflush(stdout);
}

bool Send(JackRig &jack)
{
    const QString client = QStringLiteral("line bench");
    if (!jack.StartDevice(client, {"--device", "module", "--line-buffer", "4096", "--line-rate",
                                   "3094"})) {
        std::fprintf(stderr, "%s\n", qPrintable(jack.Why()));
        return false;
    }
    RtMidiTransport transport(QStringLiteral("jack"));
    MidiProc proc(&transport);
    const int out = proc.InitMidi() ? JackRig::PortIndex(proc.ListOutPorts(), client + " in:") : -1;
    const int in = JackRig::PortIndex(proc.ListInPorts(), client + " out:");
    if (out < 0 || in < 0 || !proc.OpenOutPort(out) || !proc.OpenInPort(in)) {
        std::fprintf(stderr, "no ports of the device\n");
        return false;
    }
    QSignalSpy processed(&proc, &MidiProc::onMidiProcessed);
    QSignalSpy errors(&proc, &MidiProc::onMidiError);
    for (int attempt = 0; attempt < 5 && !proc.versionInfo().valid; ++attempt) {
        proc.RequestModuleVersion();
        WaitIdle(proc, 30000);
    }
    errors.clear();
    // The program's own pace: the nominal line rate.
    proc.SetWireRate(MidiProc::WireBytesPerSecond);
    const QByteArray setup = ModuleSim::MakePatchdump(262127, 31);
    QElapsedTimer clock;
    clock.start();
    proc.SendPatchdump(setup, true, false);
    bool ok = WaitIdle(proc, 600000) && errors.isEmpty() && processed.size() == 1;
    Report("send, acknowledged by the module", setup.size(), clock.elapsed(), ok);
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(proc.lastError()));

    // What the module stored, back at the line's pace (the device sends at 3,094 too).
    QSignalSpy dumps(&proc, &MidiProc::onPatchdumpReceived);
    clock.restart();
    proc.RequestModulePatchdump();
    ok = WaitIdle(proc, 600000) && dumps.size() == 1 && proc.receivedData() == setup;
    Report("read back, byte for byte", setup.size(), clock.elapsed(), ok);
    return ok;
}

bool Receive(JackRig &jack)
{
    const QString client = QStringLiteral("wire speed");
    // No port buffer: the setup first goes to the device at JACK's pace.
    if (!jack.StartDevice(client,
                          {"--device", "module", "--line-rate",
                           QString::number(MidiProc::WireBytesPerSecond), "--line-buffer", "0"})) {
        std::fprintf(stderr, "%s\n", qPrintable(jack.Why()));
        return false;
    }
    RtMidiTransport transport(QStringLiteral("jack"));
    QSettings().clear();
    MainWindow::setMidiTransport(&transport);
    std::unique_ptr<MainWindow> w(new MainWindow);
    EmptySetups::adopt(w.get(), 5);
    w->show();
    const bool started = QTest::qWaitFor([&] { return w->midiProc() != nullptr; }, 10000);
    MainWindow::setMidiTransport(nullptr);
    MidiProc *midi = started ? w->midiProc() : nullptr;
    const int out = midi ? JackRig::PortIndex(midi->ListOutPorts(), client + " in:") : -1;
    const int in = midi ? JackRig::PortIndex(midi->ListInPorts(), client + " out:") : -1;
    if (out < 0 || in < 0)
        return false;
    midi->SetWireRate(0); // the setup goes to the device at JACK's pace first
    if (!midi->OpenOutPort(out) || !midi->OpenInPort(in))
        return false;
    for (int attempt = 0; attempt < 5 && !midi->versionInfo().valid; ++attempt) {
        midi->RequestModuleVersion();
        WaitIdle(*midi, 30000);
    }
    auto *large = new Setup;
    largest::FillLargest(*large, Setup::MaxImageSize);
    w->init(5, QString(), large, nullptr);
    if (!large->BuildImage())
        return false;
    const QByteArray sent = large->patchdump;
    w->findChild<QAction *>("actionDownload")->trigger();
    const auto status = [&](const char *text) {
        return QTest::qWaitFor(
            [&] { return w->statusBar()->currentMessage() == QLatin1String(text); }, 600000);
    };
    if (!status("Data transfer completed successfully."))
        return false;
    midi->SetWireRate(MidiProc::WireBytesPerSecond);
    QElapsedTimer clock;
    clock.start();
    w->findChild<QAction *>("actionUpload")->trigger();
    const bool ok = status("Patchdump successfully received.") && midi->receivedData() == sent;
    Report("receive in the window, shown", sent.size(), clock.elapsed(), ok);
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    AppStartup::setIdentity();
    BenchPrompter prompter;
    const QStringList parts = app.arguments().mid(1);
    JackRig jack;
    if (!jack.StartServer()) {
        std::printf("no JACK server can run here: %s\n", qPrintable(jack.Why()));
        return 0;
    }
    bool ok = true;
    if (parts.isEmpty() || parts.contains(QStringLiteral("send")))
        ok = Send(jack) && ok;
    jack.StopDevices();
    if (parts.isEmpty() || parts.contains(QStringLiteral("receive")))
        ok = Receive(jack) && ok;
    return ok ? 0 : 1;
}
