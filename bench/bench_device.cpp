// Module patchdump send and receive over a paced link: how close the device layer comes
// to the time the bytes themselves need at the link's rate.
//
//   bench_device [bytes per second]     (default 31250: ten times a MIDI line)

#include "MidiCable.h"
#include "MidiProc.h"
#include "ModuleSim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>

#include <cstdio>

namespace {

bool WaitIdle(MidiProc &proc, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (proc.busy() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return !proc.busy();
}

void Report(const char *what, qint64 bytes, double rate, double seconds, bool ok)
{
    const double need = bytes / rate;
    std::printf("%-34s %8lld bytes  need %7.3f s  took %7.3f s  ratio %.4f%s\n", what,
                static_cast<long long>(bytes), need, seconds, seconds / need, ok ? "" : "  FAILED");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double rate = argc > 1 ? std::atof(argv[1]) : 31250.0;

    ModuleSim module;
    MidiCable cable; // goes before the device it may still call
    MidiCable::Knobs knobs;
    knobs.bytesPerSecond = rate;
    knobs.chunkSize = 512; // deliveries as a USB interface makes them
    cable.SetKnobs(knobs);
    auto settings = module.GetSettings();
    settings.waitBeforeAck = false;
    module.SetSettings(settings);
    module.AttachTo(cable, 0);
    const QByteArray stored = ModuleSim::MakePatchdump(262127, 1);
    module.SetPatchdump(stored);

    MidiProc proc(&cable);
    proc.SetWireRate(0);
    if (!proc.InitMidi() || proc.ListOutPorts().isEmpty() || proc.ListInPorts().isEmpty() ||
        !proc.OpenOutPort(0) || !proc.OpenInPort(0)) {
        std::fprintf(stderr, "no cable ports\n");
        return 1;
    }
    QSignalSpy dumps(&proc, &MidiProc::onPatchdumpReceived);
    QSignalSpy processed(&proc, &MidiProc::onMidiProcessed);
    const int limit = int(3 * 337100 / rate * 1000) + 10000;

    std::printf("link pace %.0f bytes/s\n", rate);
    QElapsedTimer clock;

    // Receive: the 5-byte request out, the whole dump back.
    clock.start();
    proc.RequestModulePatchdump();
    bool ok = WaitIdle(proc, limit) && dumps.size() == 1 && proc.receivedData() == stored;
    Report("module dump receive (337030 bytes)", 5 + stored.size(), rate,
           clock.nsecsElapsed() / 1e9, ok);

    // Send: the dump out, the 5-byte ACK back.
    const QByteArray other = ModuleSim::MakePatchdump(262127, 2);
    clock.restart();
    proc.SendPatchdump(other, true, false);
    ok = WaitIdle(proc, limit) && processed.size() == 1 && module.Patchdump() == other;
    Report("module dump send (337030 bytes)", other.size() + 5, rate, clock.nsecsElapsed() / 1e9,
           ok);
    return 0;
}
