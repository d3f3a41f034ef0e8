#pragma once

#include "FcbSim.h"
#include "LoopbackSim.h"
#include "MidiCable.h"
#include "MidiProc.h"
#include "ModuleSim.h"

#include <QSignalSpy>

#include <memory>

// MidiProc on an in-process cable with the simulated devices, and a record of its signals.
class CableRig
{
public:
    enum DeviceKind { Module, Fcb, Loopback, None };

    explicit CableRig(DeviceKind kind = Module);
    ~CableRig();

    // InitMidi, list and open port 0 both ways; true when all of it worked.
    bool Connect();
    // Waits (running the event loop) until the request in progress has ended.
    bool WaitIdle(int timeoutMs = 20000);
    // Messages the program sent, in order.
    QList<QByteArray> Sent() const { return cable.SentMessages(0); }
    // The device answers `reply` to whatever it is sent next (replacing its own answer).
    void AnswerWith(const QByteArray &reply);

    ModuleSim module;
    FcbSim fcb;
    LoopbackSim loopback;
    // After the devices, so that it goes first: its threads may still hand them bytes.
    MidiCable cable;
    std::unique_ptr<MidiProc> proc;

    std::unique_ptr<QSignalSpy> errors;
    std::unique_ptr<QSignalSpy> processed;
    std::unique_ptr<QSignalSpy> versions;
    std::unique_ptr<QSignalSpy> dumps;
    std::unique_ptr<QSignalSpy> calibrations;
    std::unique_ptr<QSignalSpy> statuses;
    std::unique_ptr<QSignalSpy> tests;
    std::unique_ptr<QSignalSpy> unlocked;

    // Total of all result signals so far.
    int Outcomes() const;
    QString LastError() const;
};

QByteArray Hex(const char *text);
// A SysEx of `size` bytes, F0 and F7 included, whose data bytes follow from the seed.
QByteArray PatternSysex(int size, int seed);
