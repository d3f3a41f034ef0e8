// Bytes from a device arriving on the open IN port while no request is pending, in
// deliveries of any size, through the input thread to the monitor. Every message the
// monitor hands on must be well formed, and no more of them than the input started.

#include "MidiCable.h"
#include "MidiMessage.h"
#include "MidiProc.h"
#include "SysexMessage.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Rig
{
    Rig()
    {
        static int argc = 1;
        static char name[] = "fuzz_midimonitor";
        static char *argv[] = {name, nullptr};
        app = new QCoreApplication(argc, argv);
        cable = new MidiCable;
        proc = new MidiProc(cable);
        proc->SetMonitoring(true);
        if (!proc->InitMidi() || proc->ListOutPorts().isEmpty() || proc->ListInPorts().isEmpty() ||
            !proc->OpenOutPort(0) || !proc->OpenInPort(0))
            std::abort();
        QObject::connect(proc, &MidiProc::onMidiMsgReceived, [this](MidiMessage *m) {
            Check(m != nullptr);
            const int status = m->GetStatus();
            Check(status >= 0x80 && status != 0xF0 && status != 0xF7);
            const int length = m->GetLength();
            Check(length >= 1 && length <= 3);
            Check(m->data1 < 0x80 && m->data2 < 0x80);
            if (length < 3)
                Check(m->data2 == 0);
            if (length < 2)
                Check(m->data1 == 0);
            ++emitted;
            delete m;
        });
        QObject::connect(proc, &MidiProc::onSysexMsgReceived, [this](SysexMessage *m) {
            Check(m != nullptr);
            for (char c : m->GetData())
                Check(quint8(c) < 0x80);
            ++emitted;
            delete m;
        });
    }
    QCoreApplication *app;
    MidiCable *cable;
    MidiProc *proc;
    int emitted = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Rig rig; // lives for the whole run
    if (size < 1)
        return 0;
    MidiCable::Knobs knobs;
    knobs.chunkSize = data[0] % 64;
    rig.cable->SetKnobs(knobs);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // A message starts at a status byte; one SysEx may still be pending from before.
    int starts = 1;
    for (char c : bytes)
        starts += quint8(c) >= 0x80 ? 1 : 0;
    rig.emitted = 0;
    if (!bytes.isEmpty())
        rig.cable->DeviceSend(0, bytes);
    Check(rig.cable->WaitIdle(10000));
    QCoreApplication::processEvents();
    Check(!rig.proc->busy());
    Check(rig.emitted <= starts);
    return 0;
}
