/*
 * Sets up MidiProc on an in-process two-port cable with one simulated device (or none) on port 0,
 * plus a signal spy for each MidiProc signal. A test calls Connect, sends a request through proc,
 * calls WaitIdle, then reads the spies or Sent. The destructor tears down in a fixed order: spies,
 * then proc, then a wait for the cable to drain.
 */
#include "CableRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray PatternSysex(int size, int seed)
{
    // Data bytes are (i*7 + seed*13) % 128, so each stays below 0x80 and none reads as a status
    // byte; size 5 with seed 1 gives F0 14 1B 22 F7. size must be at least 2.
    QByteArray m(size, '\0');
    m[0] = char(0xF0);
    for (int i = 1; i + 1 < size; ++i)
        m[i] = char((i * 7 + seed * 13) % 128);
    m[size - 1] = char(0xF7);
    return m;
}

CableRig::CableRig(DeviceKind kind)
    : cable(QStringList{QStringLiteral("Cable A"), QStringLiteral("Cable B")})
{
    switch (kind) {
    case Module:
        module.AttachTo(cable, 0);
        break;
    case Fcb:
        fcb.AttachTo(cable, 0);
        break;
    case Loopback:
        loopback.AttachTo(cable, 0);
        break;
    case None:
        break;
    }
    proc = std::make_unique<MidiProc>(&cable);
    // No line behind the cable: a reply timer starts when the message has left.
    proc->SetWireRate(0);
    errors = std::make_unique<QSignalSpy>(proc.get(), &MidiProc::onMidiError);
    processed = std::make_unique<QSignalSpy>(proc.get(), &MidiProc::onMidiProcessed);
    versions = std::make_unique<QSignalSpy>(proc.get(), &MidiProc::onVersionInfoReceived);
    dumps = std::make_unique<QSignalSpy>(proc.get(), &MidiProc::onPatchdumpReceived);
    calibrations = std::make_unique<QSignalSpy>(proc.get(), &MidiProc::onCalibrReceived);
    statuses = std::make_unique<QSignalSpy>(proc.get(), &MidiProc::onStatus);
    tests = std::make_unique<QSignalSpy>(proc.get(), &MidiProc::onTestFinished);
    unlocked = std::make_unique<QSignalSpy>(proc.get(), &MidiProc::onFwUnlocked);
}

CableRig::~CableRig()
{
    // Spies go before proc, so none outlives the object it watches. The cable then gets up to 5 s
    // to finish its deliveries before it and the devices are destroyed.
    errors.reset();
    processed.reset();
    versions.reset();
    dumps.reset();
    calibrations.reset();
    statuses.reset();
    tests.reset();
    unlocked.reset();
    proc.reset();
    cable.WaitIdle(5000);
}

bool CableRig::Connect()
{
    if (!proc->InitMidi())
        return false;
    if (proc->ListOutPorts().isEmpty() || proc->ListInPorts().isEmpty())
        return false;
    return proc->OpenOutPort(0) && proc->OpenInPort(0);
}

bool CableRig::WaitIdle(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Returns false once the timeout passes while proc is still busy, and the request is left
    // running.
    while (proc->busy()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(1);
    }
    // Let queued deliveries settle, then handle what they posted.
    cable.WaitIdle(5000);
    QCoreApplication::processEvents();
    return true;
}

void CableRig::AnswerWith(const QByteArray &reply)
{
    cable.AttachDevice(0, [this, reply](const QByteArray &) { cable.DeviceSend(0, reply); });
}

int CableRig::Outcomes() const
{
    // statuses is left out, so status reports do not count as outcomes; one error plus one
    // processed gives 2.
    return int(errors->size() + processed->size() + versions->size() + dumps->size() +
               calibrations->size() + tests->size() + unlocked->size());
}

QString CableRig::LastError() const
{
    return errors->isEmpty() ? QString() : errors->last().at(0).toString();
}
