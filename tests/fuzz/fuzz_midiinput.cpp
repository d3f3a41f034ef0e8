// Incoming MIDI as it might arrive: cut into arbitrary deliveries, joined into messages,
// and handed to MidiProc as replies to each kind of request.

#include "MidiCable.h"
#include "MidiInputJoiner.h"
#include "MidiProc.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// What the joiner hands on is always one well-formed message.
void CheckMessage(const QByteArray &m)
{
    Check(!m.isEmpty());
    const quint8 first = quint8(m[0]);
    Check(first >= 0x80);
    if (first == 0xF0) {
        Check(m.size() >= 2 && quint8(m.back()) == 0xF7);
        Check(m.size() <= MidiInputJoiner::MaxSysexBytes + 1);
        for (qsizetype i = 1; i + 1 < m.size(); ++i)
            Check(quint8(m[i]) < 0x80);
    } else {
        Check(m.size() <= 1 + MidiInputJoiner::DataBytesFor(first));
        for (qsizetype i = 1; i < m.size(); ++i)
            Check(quint8(m[i]) < 0x80);
    }
}

struct Rig
{
    Rig()
    {
        static int argc = 1;
        static char name[] = "fuzz_midiinput";
        static char *argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        cable = new MidiCable;
        proc = new MidiProc(cable);
        proc->SetWireRate(0);
        proc->SetTimeoutFactor(1000); // no time-out fires while a message is handled
        proc->SetMonitoring(true);
        if (!proc->InitMidi() || proc->ListOutPorts().isEmpty() || proc->ListInPorts().isEmpty() ||
            !proc->OpenOutPort(0) || !proc->OpenInPort(0))
            std::abort();
    }
    QCoreApplication *app;
    MidiCable *cable;
    MidiProc *proc;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Rig rig; // lives for the whole run
    if (size < 2)
        return 0;
    const int operation = data[0] % 15;
    const int cut = 1 + data[1] % 64;
    data += 2;
    size -= 2;

    QList<QByteArray> messages;
    MidiInputJoiner joiner;
    for (std::size_t off = 0; off < size; off += cut) {
        joiner.Feed(data + off, std::min<std::size_t>(cut, size - off), [&](QByteArray &&m) {
            CheckMessage(m);
            messages.append(m);
        });
    }

    MidiProc &proc = *rig.proc;
    // A request pending from an earlier input takes this one's messages too; starting one
    // costs a send thread, so only a change of operation starts a new one.
    const bool start = !proc.busy() || proc.operation() != operation;
    switch (start ? operation : 0) {
    case 1:
        proc.RequestModuleVersion();
        break;
    case 2:
        proc.RequestFcbVersion();
        break;
    case 3:
        proc.RequestModulePatchdump();
        break;
    case 4:
        proc.RequestFcbPatchdump();
        break;
    case 5:
        proc.RequestFcbPage(cut % 16);
        break;
    case 6:
        proc.RequestFirmwareUnlock();
        break;
    case 7:
        proc.SendPatchdump(QByteArray::fromHex("F07E7E500000F7"), true, false);
        break;
    case 8:
        proc.SendPatchdump(QByteArray::fromHex("F0002032010C0FF7"), false, cut & 1);
        break;
    case 9:
        proc.SendPatchdumpPages(QList<QByteArray>(16, QByteArray::fromHex("F0002032010C10F7")));
        break;
    case 10:
        proc.SendFirmware(QByteArray::fromHex("F07E7E550000F7"));
        break;
    case 11:
        proc.RequestCalibration();
        break;
    case 12:
        proc.SendCalibration(QByteArray(16, 0));
        break;
    case 13:
        proc.StartLoopbackTest(cut, cut & 1);
        break;
    case 14:
        proc.StartEchoTest(cut);
        break;
    default:
        break;
    }
    for (const QByteArray &m : messages)
        proc.HandleMessage(m);
    const QByteArray received = proc.receivedData();
    Check(received.size() <= qMax(qsizetype(size), qsizetype(2440)));
    QCoreApplication::processEvents();
    return 0;
}
