#pragma once

#include "LineBuffer.h"
#include "MidiInputJoiner.h"
#include "MidiTransport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class MidiCableInput;
class MidiCableOutput;

// An in-process MIDI link with the same interface as the system's ports. Each named port is
// a pair: what the program sends to OUT port i reaches the device attached to port i, and
// what that device sends comes back on IN port i, delivered on a thread of the cable's own
// as a library would. Knobs shape the deliveries; faults spoil chosen messages.
class MidiCable : public MidiTransport
{
public:
    struct Knobs
    {
        int chunkSize = 0;           // deliveries of at most this many bytes; 0: whole
        int messagesPerDelivery = 1; // device messages joined into one delivery
        int deliveryDelayMs = 0;     // wait before each delivery
        double bytesPerSecond = 0;   // pace of both directions; 0: no pacing
        // A hardware port's buffer between the program and the device: what the program
        // hands over enters `lineBuffer` bytes in 32-byte chunks, leaves at `lineRate`,
        // and an event that does not fit loses the rest (LineBuffer). 0: no buffer.
        int lineBuffer = 0;
        double lineRate = 3125;
    };

    enum class FaultKind {
        DropByte,    // the byte at position is lost
        ChangeByte,  // the byte at position becomes value
        FlipByte,    // the byte at position is XORed with value
        Truncate,    // only the first position bytes arrive
        StrayInside, // the stray message arrives as its own delivery before byte position
        Late         // the message arrives delayMs late
    };

    struct Fault
    {
        FaultKind kind = FaultKind::DropByte;
        int skipMessages = 0; // device messages that pass untouched first
        int position = 0;
        unsigned char value = 0;
        QByteArray stray;
        int delayMs = 0;
    };

    using DeviceHandler = std::function<void(const QByteArray &message)>;

    explicit MidiCable(const QStringList &portNames = {QStringLiteral("Cable 1")});
    ~MidiCable() override;

    // Set before the program sends: a line buffer is made anew here.
    void SetKnobs(const Knobs &knobs);
    Knobs GetKnobs() const;
    void InjectFault(const Fault &fault);
    // While set, every send of the program fails in the "library" with this text.
    void SetSendFailure(const QString &text);
    // Takes a port off the list of ports, or puts it back, as unplugging an interface or
    // ending a device program does: what is sent to a missing port arrives nowhere, and
    // nothing comes from it. The indices of the ports after it shift, as a system's do.
    void SetPortPresent(int port, bool present);
    // While held, what the devices send stays on the cable; released, it arrives in order.
    void HoldDeliveries(bool hold);

    // The device end of port `port`: the handler gets each message the program sends, on
    // the sending thread; DeviceSend queues a message for the program's IN clients.
    // A device that takes raw bytes gets, behind a line buffer, the bytes as they pass;
    // otherwise (and always without a line buffer) whole messages.
    void AttachDevice(int port, DeviceHandler handler, bool rawBytes = false);
    void DeviceSend(int port, const QByteArray &message);

    // Everything the program sent to a port, message by message (pieces of a SysEx
    // joined as they were handed over).
    QList<QByteArray> SentMessages(int port) const;
    // The size of every piece the program handed over, in order.
    QList<qsizetype> SentPieceSizes(int port) const;
    // Bytes the line buffer of a port dropped.
    qint64 LineDropped(int port) const;
    // Bytes of the devices' messages handed to the program's IN clients of a port so far:
    // how far a long reply has come.
    qint64 DeliveredBytes(int port) const;
    // Forgets what was sent and delivered.
    void ClearLog();
    // Waits until every queued device message has been delivered.
    bool WaitIdle(int timeoutMs);

    std::unique_ptr<MidiInput> CreateInput(const std::string &clientName) override;
    std::unique_ptr<MidiOutput> CreateOutput(const std::string &clientName) override;
    QString ApiName() const override { return QStringLiteral("cable"); }

private:
    friend class MidiCableInput;
    friend class MidiCableOutput;

    struct Pending
    {
        int port = 0;
        QByteArray bytes;
    };

    unsigned PortCount() const;
    std::string PortName(unsigned index) const;
    // The cable's own number of the port at this place in the list; -1 when none is.
    int PortAt(unsigned index) const;
    bool Present(int port) const;
    void ProgramSend(int port, const unsigned char *data, std::size_t size);
    void RegisterInput(MidiCableInput *input);
    void UnregisterInput(MidiCableInput *input);
    void Run();
    bool SleepUntil(std::chrono::steady_clock::time_point when);
    void Deliver(int port, const QByteArray &bytes);
    QList<QByteArray> ApplyFaults(const QByteArray &message);
    void LineDeliver(int port, const QByteArray &bytes);

    const QStringList names;
    mutable std::mutex mutex; // knobs, faults, queue, log, devices
    std::condition_variable wake;
    Knobs knobs;
    QList<Fault> faults;
    QString sendFailure;
    std::deque<Pending> queue;
    bool delivering = false;
    bool stopping = false;
    bool held = false;
    QList<QList<QByteArray>> sentLog;
    QList<QList<qsizetype>> pieceLog;
    QList<qint64> delivered;
    QList<QByteArray> pendingSysex; // a SysEx of the program whose last piece is to come
    QList<DeviceHandler> devices;
    QList<bool> present;
    QList<bool> rawDevices;
    std::vector<std::shared_ptr<LineBuffer>> lines;
    std::mutex lineJoinMutex; // the joiners of what passed the line buffers
    std::vector<MidiInputJoiner> lineJoiners;

    std::mutex deliverMutex; // held while a callback runs; guards the input set
    std::set<MidiCableInput *> inputs;

    std::thread worker;
};
