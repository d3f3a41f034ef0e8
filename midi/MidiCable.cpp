/*
 * Simulates a MIDI link inside the process. The program's OUT ports call ProgramSend, which paces
 * the send and joins SysEx pieces into the sent log. It then hands whole messages to the attached
 * device at once, or raw bytes to the port's LineBuffer, whose thread feeds them through
 * LineDeliver. Devices queue replies with DeviceSend; the cable's worker thread in Run groups,
 * spoils, paces and chunks them, and Deliver calls every input callback open on that port. mutex
 * guards the shared state, deliverMutex the input set and callbacks, and lineJoinMutex the
 * joiners.
 */
#include "MidiCable.h"

#include "MidiTransportError.h"

#include <algorithm>

using Clock = std::chrono::steady_clock;

class MidiCableInput : public MidiInput
{
public:
    // Registers with the cable so Deliver can find it; the cable must outlive every input, since
    // the destructor reaches back to it.
    explicit MidiCableInput(MidiCable *c) : cable(c) { cable->RegisterInput(this); }
    ~MidiCableInput() override { cable->UnregisterInput(this); }

    unsigned PortCount() override { return cable->PortCount(); }
    std::string PortName(unsigned index) override { return cable->PortName(index); }
    void OpenPort(unsigned index, const std::string &) override
    {
        const int at = cable->PortAt(index);
        if (at < 0)
            throw MidiTransportError("MidiCable: no such input port");
        // Changed under deliverMutex so the new port never lands while Deliver is reading it and
        // running callbacks.
        std::lock_guard lock(cable->deliverMutex);
        port = at;
    }
    void OpenVirtualPort(const std::string &) override
    {
        throw MidiTransportError("MidiCable: virtual ports are not supported");
    }
    void ClosePort() override
    {
        std::lock_guard lock(cable->deliverMutex);
        port = -1;
    }
    void SetCallback(Callback cb) override
    {
        std::lock_guard lock(cable->deliverMutex);
        callback = std::move(cb);
    }
    void CancelCallback() override
    {
        std::lock_guard lock(cable->deliverMutex);
        callback = nullptr;
    }

    // Under deliverMutex.
    int port = -1;
    Callback callback;

private:
    MidiCable *cable;
};

class MidiCableOutput : public MidiOutput
{
public:
    explicit MidiCableOutput(MidiCable *c) : cable(c) {}

    unsigned PortCount() override { return cable->PortCount(); }
    std::string PortName(unsigned index) override { return cable->PortName(index); }
    void OpenPort(unsigned index, const std::string &) override
    {
        const int at = cable->PortAt(index);
        if (at < 0)
            throw MidiTransportError("MidiCable: no such output port");
        port = at;
    }
    void OpenVirtualPort(const std::string &) override
    {
        throw MidiTransportError("MidiCable: virtual ports are not supported");
    }
    void ClosePort() override { port = -1; }
    void Send(const unsigned char *data, std::size_t size) override
    {
        if (port < 0)
            throw MidiTransportError("MidiCable: output port not open");
        cable->ProgramSend(port, data, size);
    }

private:
    MidiCable *cable;
    // Atomic because Send may read it on one thread while OpenPort or ClosePort write it on
    // another; the output holds no lock of its own.
    std::atomic<int> port{-1};
};

MidiCable::MidiCable(const QStringList &portNames) : names(portNames)
{
    // Every per-port list gets one entry per name, so a port number indexes them all alike;
    // nothing later adds or removes entries.
    for (int i = 0; i < names.size(); ++i) {
        sentLog.append(QList<QByteArray>());
        pieceLog.append(QList<qsizetype>());
        delivered.append(0);
        pendingSysex.append(QByteArray());
        devices.append(nullptr);
        present.append(true);
        rawDevices.append(false);
        lineJoiners.emplace_back(2 << 20);
    }
    worker = std::thread([this] { Run(); });
}

MidiCable::~MidiCable()
{
    // Line buffers go first and outside the lock: destroying one joins its thread, which may be
    // inside LineDeliver waiting for mutex.
    std::vector<std::shared_ptr<LineBuffer>> old;
    {
        std::lock_guard lock(mutex);
        old.swap(lines);
    }
    old.clear();
    {
        std::lock_guard lock(mutex);
        // Only then is the worker stopped; SleepUntil in ProgramSend and Run answers false once
        // stopping is set.
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void MidiCable::SetKnobs(const Knobs &k)
{
    std::vector<std::shared_ptr<LineBuffer>> old;
    {
        std::lock_guard lock(mutex);
        knobs = k;
        // Copies of the old lines held by a concurrent ProgramSend or LineDropped keep them alive
        // until dropped; ports get lines only when lineBuffer is positive.
        old.swap(lines);
        if (k.lineBuffer > 0) {
            for (int port = 0; port < names.size(); ++port)
                lines.push_back(std::make_shared<LineBuffer>(
                    k.lineBuffer, k.lineRate,
                    [this, port](const QByteArray &bytes) { LineDeliver(port, bytes); }));
        }
    }
    // Outside the lock: a line's thread may be handing bytes to a device that answers.
    old.clear();
    // Half-parsed messages from the old lines are forgotten, so the new lines start parsing from a
    // clean state.
    std::lock_guard lock(lineJoinMutex);
    for (MidiInputJoiner &j : lineJoiners)
        j.Clear();
}

void MidiCable::LineDeliver(int port, const QByteArray &bytes)
{
    DeviceHandler device;
    bool raw = false;
    {
        std::lock_guard lock(mutex);
        device = devices.value(port);
        raw = rawDevices.value(port);
    }
    // With no device attached the bytes are dropped and the joiner is not fed.
    if (!device)
        return;
    // A raw device sees each batch exactly as the line's sink passed it, whatever the message
    // boundaries.
    if (raw) {
        device(bytes);
        return;
    }
    // The device parses what passed as a MIDI line delivers it.
    QList<QByteArray> messages;
    {
        std::lock_guard lock(lineJoinMutex);
        // Messages are collected under lineJoinMutex and handed to the device only after it is
        // released.
        lineJoiners[std::size_t(port)].Feed(
            reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()),
            [&](QByteArray &&m) { messages.append(std::move(m)); });
    }
    for (const QByteArray &m : messages)
        device(m);
}

qint64 MidiCable::LineDropped(int port) const
{
    std::shared_ptr<LineBuffer> line;
    {
        std::lock_guard lock(mutex);
        // The shared pointer is copied under the lock, so the line stays alive for DroppedBytes
        // even if SetKnobs replaces it; a port without a line answers 0.
        if (port >= 0 && std::size_t(port) < lines.size())
            line = lines[std::size_t(port)];
    }
    return line ? line->DroppedBytes() : 0;
}

QList<qsizetype> MidiCable::SentPieceSizes(int port) const
{
    std::lock_guard lock(mutex);
    return port >= 0 && port < pieceLog.size() ? pieceLog[port] : QList<qsizetype>();
}

qint64 MidiCable::DeliveredBytes(int port) const
{
    std::lock_guard lock(mutex);
    return delivered.value(port);
}

MidiCable::Knobs MidiCable::GetKnobs() const
{
    std::lock_guard lock(mutex);
    return knobs;
}

void MidiCable::InjectFault(const Fault &fault)
{
    std::lock_guard lock(mutex);
    faults.append(fault);
}

void MidiCable::SetSendFailure(const QString &text)
{
    std::lock_guard lock(mutex);
    sendFailure = text;
}

void MidiCable::AttachDevice(int port, DeviceHandler handler, bool rawBytes)
{
    std::lock_guard lock(mutex);
    if (port >= 0 && port < devices.size()) {
        devices[port] = std::move(handler);
        rawDevices[port] = rawBytes;
    }
}

void MidiCable::DeviceSend(int port, const QByteArray &message)
{
    // An empty message is ignored, so neither ApplyFaults nor a delivery ever sees an empty device
    // message.
    if (message.isEmpty())
        return;
    {
        std::lock_guard lock(mutex);
        queue.push_back({port, message});
    }
    wake.notify_all();
}

QList<QByteArray> MidiCable::SentMessages(int port) const
{
    std::lock_guard lock(mutex);
    return port >= 0 && port < sentLog.size() ? sentLog[port] : QList<QByteArray>();
}

void MidiCable::ClearLog()
{
    std::lock_guard lock(mutex);
    for (auto &log : sentLog)
        log.clear();
    for (auto &log : pieceLog)
        log.clear();
    // pendingSysex is kept, so a SysEx whose last piece is still to come still joins after the
    // clear.
    delivered.fill(0);
}

bool MidiCable::WaitIdle(int timeoutMs)
{
    std::vector<std::shared_ptr<LineBuffer>> current;
    {
        std::lock_guard lock(mutex);
        current = lines;
    }
    // Each wait gets the full timeout, so the call can take longer than timeoutMs; lines are
    // drained first because a device fed by one may queue a reply.
    for (const auto &line : current) {
        if (!line->WaitIdle(timeoutMs))
            return false;
    }
    std::unique_lock lock(mutex);
    // delivering covers the batch Run has taken off the queue but not yet handed over.
    return wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [this] { return queue.empty() && !delivering; });
}

std::unique_ptr<MidiInput> MidiCable::CreateInput(const std::string &)
{
    return std::make_unique<MidiCableInput>(this);
}

std::unique_ptr<MidiOutput> MidiCable::CreateOutput(const std::string &)
{
    return std::make_unique<MidiCableOutput>(this);
}

void MidiCable::HoldDeliveries(bool hold)
{
    {
        std::lock_guard lock(mutex);
        held = hold;
    }
    // Run waits on held among its conditions, so it is woken to check again.
    wake.notify_all();
}

void MidiCable::SetPortPresent(int port, bool on)
{
    std::lock_guard lock(mutex);
    if (port >= 0 && port < present.size())
        present[port] = on;
}

bool MidiCable::Present(int port) const
{
    std::lock_guard lock(mutex);
    return port >= 0 && port < present.size() && present[port];
}

int MidiCable::PortAt(unsigned index) const
{
    std::lock_guard lock(mutex);
    // Example: present is [true, false, true]: index 0 gives 0, index 1 gives 2, index 2 gives -1.
    unsigned seen = 0;
    for (int i = 0; i < present.size(); ++i) {
        if (!present[i])
            continue;
        if (seen == index)
            return i;
        ++seen;
    }
    return -1;
}

unsigned MidiCable::PortCount() const
{
    std::lock_guard lock(mutex);
    return unsigned(std::count(present.cbegin(), present.cend(), true));
}

std::string MidiCable::PortName(unsigned index) const
{
    const int at = PortAt(index);
    if (at < 0)
        throw MidiTransportError("MidiCable: no such port");
    return names[at].toStdString();
}

void MidiCable::ProgramSend(int port, const unsigned char *data, std::size_t size)
{
    double rate = 0;
    DeviceHandler device;
    std::shared_ptr<LineBuffer> line;
    {
        std::lock_guard lock(mutex);
        // A set failure throws even for a missing port, and nothing is logged.
        if (!sendFailure.isEmpty())
            throw MidiTransportError(sendFailure.toStdString());
        rate = knobs.bytesPerSecond;
        // An unplugged port leads nowhere.
        if (port < 0 || port >= present.size() || !present[port])
            return;
        device = devices.value(port);
        if (std::size_t(port) < lines.size())
            line = lines[std::size_t(port)];
    }
    // Returning on an empty send also keeps piece.front() and piece.back() below off an empty
    // array.
    if (size == 0)
        return;
    if (rate > 0) {
        // The bytes leave at the cable's pace; the device sees the message once its last
        // byte is through.
        const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(size / rate));
        // False only once the cable is stopping; the send is then dropped without being logged.
        if (!SleepUntil(until))
            return;
    }
    const QByteArray piece(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<QByteArray> complete;
    {
        // The pieces of one SysEx join into the message the program meant.
        std::lock_guard lock(mutex);
        pieceLog[port].append(piece.size());
        QByteArray &pending = pendingSysex[port];
        // Example: pieces F0 01 02, then 03 04, then 05 F7: the first two wait in pending and the
        // third completes F0 01 02 03 04 05 F7. A piece with nothing pending that is a whole SysEx
        // or starts with another byte is logged as it is.
        const bool startsSysex = quint8(piece.front()) == 0xF0;
        const bool endsSysex = quint8(piece.back()) == 0xF7;
        // A new SysEx while one is pending logs the unfinished one as a message of its own.
        if (!pending.isEmpty() && startsSysex)
            complete.append(std::exchange(pending, QByteArray()));
        if (pending.isEmpty() && !(startsSysex && !endsSysex)) {
            complete.append(piece);
        } else {
            pending.append(piece);
            if (endsSysex)
                complete.append(std::exchange(pending, QByteArray()));
        }
        for (const QByteArray &m : complete)
            sentLog[port].append(m);
    }
    // With a line buffer the device is fed only through LineDeliver, with what the buffer took;
    // complete then serves the log alone.
    if (line) {
        // The device gets what passes the port's buffer, once the line has carried it.
        line->Offer(data, size);
        return;
    }
    if (device) {
        for (const QByteArray &m : complete)
            device(m);
    }
}

void MidiCable::RegisterInput(MidiCableInput *input)
{
    std::lock_guard lock(deliverMutex);
    inputs.insert(input);
}

void MidiCable::UnregisterInput(MidiCableInput *input)
{
    std::lock_guard lock(deliverMutex);
    inputs.erase(input);
}

bool MidiCable::SleepUntil(Clock::time_point when)
{
    std::unique_lock lock(mutex);
    // True once the time has passed; false as soon as stopping is set, however early.
    return !wake.wait_until(lock, when, [this] { return stopping; });
}

QList<QByteArray> MidiCable::ApplyFaults(const QByteArray &message)
{
    // Under mutex. Counts this message against every waiting fault; the first that is due
    // spoils it.
    QByteArray bytes = message;
    QList<QByteArray> parts;
    int due = -1;
    // Example: faults A (skip 1) and B (skip 0): the first message lowers A to 0 and B spoils it;
    // the next message finds A due. Faults after the due one still have their skip counted down.
    for (int i = 0; i < faults.size(); ++i) {
        if (faults[i].skipMessages > 0) {
            --faults[i].skipMessages;
        } else if (due < 0) {
            due = i;
        }
    }
    if (due < 0)
        return {bytes};
    const Fault fault = faults.takeAt(due);
    // Clamping to 0 through size means a fault beyond the end drops, changes, flips or truncates
    // nothing.
    const int pos = qBound(0, fault.position, int(bytes.size()));
    switch (fault.kind) {
    case FaultKind::DropByte:
        if (pos < bytes.size())
            bytes.remove(pos, 1);
        return {bytes};
    case FaultKind::ChangeByte:
        if (pos < bytes.size())
            bytes[pos] = char(fault.value);
        return {bytes};
    case FaultKind::FlipByte:
        if (pos < bytes.size())
            bytes[pos] = char(bytes[pos] ^ fault.value);
        return {bytes};
    case FaultKind::Truncate:
        bytes.truncate(pos);
        return {bytes};
    case FaultKind::StrayInside:
        parts.append(bytes.left(pos));
        parts.append(fault.stray);
        parts.append(bytes.mid(pos));
        // Empty pieces, such as the head when position is 0, are removed, so the result never
        // carries the empty first entry that marks Late.
        parts.removeAll(QByteArray());
        return parts;
    case FaultKind::Late:
        // Marked by a leading empty entry; Run waits before delivering.
        parts.append(QByteArray());
        // The delay travels as decimal text in the second entry; Run reads it back with toInt.
        parts.append(QByteArray::number(fault.delayMs));
        parts.append(bytes);
        return parts;
    }
    return {bytes};
}

void MidiCable::Run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        // Held messages stay queued in order until a release wakes this loop; stopping ends it
        // even while held.
        wake.wait(lock, [this] { return stopping || (!queue.empty() && !held); });
        if (stopping)
            return;
        // Set before the lock is dropped so WaitIdle does not report idle while this batch is out.
        delivering = true;
        Pending first = std::move(queue.front());
        queue.pop_front();
        // A copy, so a SetKnobs during delivery shapes only the next batch.
        const Knobs k = knobs;
        QList<QByteArray> messages{first.bytes};
        if (k.messagesPerDelivery > 1) {
            // Give the device a moment to queue what it sends in one go.
            wake.wait_for(lock, std::chrono::milliseconds(20), [&] {
                return stopping || int(queue.size()) >= k.messagesPerDelivery - 1;
            });
            while (messages.size() < k.messagesPerDelivery && !queue.empty() &&
                   queue.front().port == first.port) {
                messages.append(queue.front().bytes);
                queue.pop_front();
            }
        }
        // Each message may be spoilt; the result is a list of deliveries.
        QList<QByteArray> deliveries;
        QList<int> lateBefore; // delay in ms before delivery i
        QByteArray joined;
        // Results of one piece are joined into one delivery; a Late or stray result ends the run
        // and stands alone.
        auto flushJoined = [&] {
            if (!joined.isEmpty()) {
                deliveries.append(joined);
                lateBefore.append(0);
                joined.clear();
            }
        };
        for (const QByteArray &m : messages) {
            const QList<QByteArray> parts = ApplyFaults(m);
            // Late marker: the bytes joined so far go first, then this message with its own delay.
            if (parts.size() == 3 && parts[0].isEmpty()) {
                flushJoined();
                deliveries.append(parts[2]);
                lateBefore.append(parts[1].toInt());
            } else if (parts.size() == 1) {
                joined.append(parts[0]);
            } else {
                flushJoined();
                for (const QByteArray &p : parts) {
                    deliveries.append(p);
                    lateBefore.append(0);
                }
            }
        }
        flushJoined();
        lock.unlock();

        auto next = Clock::now();
        bool stop = false;
        for (int d = 0; d < deliveries.size() && !stop; ++d) {
            const int wait = lateBefore[d] + k.deliveryDelayMs;
            if (wait > 0) {
                // Waits count from the later of the last planned time and now, so a Late delay of
                // 10 ms and a deliveryDelayMs of 5 give 15 ms before that delivery.
                next = std::max(next, Clock::now()) + std::chrono::milliseconds(wait);
                stop = !SleepUntil(next);
            }
            const QByteArray &bytes = deliveries[d];
            // Example: chunkSize 4 and 10 bytes give pieces of 4, 4 and 2 bytes; 0 sends the
            // delivery whole.
            const int chunk = k.chunkSize > 0 ? k.chunkSize : int(bytes.size());
            for (qsizetype off = 0; off < bytes.size() && !stop; off += chunk) {
                const QByteArray piece = bytes.mid(off, chunk);
                if (k.bytesPerSecond > 0) {
                    // Each piece is booked after the previous one but never from earlier than 2 ms
                    // ago: a short oversleep is made up, a longer stall is not caught up in a
                    // burst. At 3125 bytes a second a 32-byte piece takes 10.24 ms.
                    next = std::max(next, Clock::now() - std::chrono::milliseconds(2)) +
                           std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(piece.size() / k.bytesPerSecond));
                    stop = !SleepUntil(next);
                    if (stop)
                        break;
                }
                // Every delivery of the batch goes to the port of its first message.
                Deliver(first.port, piece);
            }
        }

        lock.lock();
        delivering = false;
        wake.notify_all();
    }
}

void MidiCable::Deliver(int port, const QByteArray &bytes)
{
    // An unplugged port receives nothing and counts nothing.
    if (!Present(port))
        return;
    bool taken = false;
    {
        // Callbacks run under deliverMutex, so an input cannot change its port or callback, or be
        // destroyed, while being called; a callback must not call those methods itself.
        std::lock_guard lock(deliverMutex);
        for (MidiCableInput *input : inputs) {
            if (input->port == port && input->callback) {
                input->callback(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                std::size_t(bytes.size()));
                taken = true;
            }
        }
    }
    std::lock_guard lock(mutex);
    // Only bytes that some open input with a callback received are counted.
    if (taken && port >= 0 && port < delivered.size())
        delivered[port] += bytes.size();
}
