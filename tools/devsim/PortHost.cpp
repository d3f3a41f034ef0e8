/*
 * Connects a simulated device to MIDI ports and drives it from a worker thread. Incoming bytes
 * reach Take either from a transport input or, when a line buffer is modelled, from a JACK raw
 * input metered by LineBuffer. Take queues them raw or joined into messages, and Run hands them
 * one by one to the device. The device's replies go through the function Open installs, which can
 * delay them and pace them at a line rate. stopping, the queue and the condition variable share
 * one mutex, and Close ends the worker before the ports go.
 */
#include "PortHost.h"

#include "JackRawInput.h"
#include "LineBuffer.h"
#include "MidiInput.h"
#include "MidiOutput.h"
#include "MidiTransport.h"
#include "SimDevice.h"

#include <algorithm>
#include <chrono>
#include <iostream>

namespace {
void TraceLine(const char *direction, const QByteArray &m)
{
    using namespace std::chrono;
    // Milliseconds modulo 1000000, so the stamp wraps every 1000 seconds; a 2352-byte dump prints
    // its first 8 bytes, "..", and its last 2.
    const auto ms =
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() % 1000000;
    const QByteArray head = m.left(8).toHex(' ');
    const QByteArray tail = m.size() > 8 ? m.right(2).toHex(' ') : QByteArray();
    std::cerr << "fcb-devsim " << ms << " " << direction << " " << m.size() << ": "
              << head.constData() << (tail.isEmpty() ? "" : " .. ") << tail.constData()
              << std::endl;
}
} // namespace

PortHost::PortHost(SimDevice &d, MidiTransport &t) : device(d), transport(t) {}

PortHost::~PortHost()
{
    Close();
}

void PortHost::Open(const std::string &clientName)
{
    // Reopening first tears down any earlier ports and worker.
    Close();
    stopping = false;
    output = transport.CreateOutput(clientName + " out");
    output->OpenVirtualPort("out");
    const bool jack = transport.ApiName() == QLatin1String("jack");
    // An explicit lineBufferBytes wins; the value PortBufferWhereModelled means PortBufferBytes
    // under JACK and no buffer elsewhere.
    const int bufferBytes = lineBufferBytes != PortBufferWhereModelled ? lineBufferBytes
                            : jack                                     ? PortBufferBytes
                                                                       : 0;
    if (bufferBytes > 0) {
        if (!jack)
            throw std::runtime_error("a line buffer needs the JACK interface");
        // With a buffer, bytes go from the JACK raw input into LineBuffer, which passes them to
        // Take at lineRate, or at LineBytesPerSecond when lineRate is not positive.
        line = std::make_unique<LineBuffer>(
            bufferBytes, lineRate > 0 ? lineRate : LineBytesPerSecond,
            [this](const QByteArray &bytes) {
                Take(reinterpret_cast<const unsigned char *>(bytes.constData()),
                     std::size_t(bytes.size()));
            });
        rawInput = std::make_unique<JackRawInput>(
            clientName + " in", "in",
            [this](const unsigned char *data, std::size_t size) { line->Offer(data, size); });
    } else {
        input = transport.CreateInput(clientName + " in");
        input->SetCallback(
            [this](const unsigned char *data, std::size_t size) { Take(data, size); });
        input->OpenVirtualPort("in");
    }
    lineFree = std::chrono::steady_clock::now();
    device.SetReply([this](const QByteArray &m) {
        // The first reply waits for the answerDue that Run set; each later reply to the same
        // message waits followDelayMs counted from now.
        if (answersToThis++ > 0 && followDelayMs > 0)
            answerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(followDelayMs);
        if (answerDelayMs > 0 || followDelayMs > 0) {
            // Closing ends the wait at once.
            std::unique_lock lock(mutex);
            // wait_until returns true only once stopping is set, and the reply is then dropped.
            if (wake.wait_until(lock, answerDue, [this] { return stopping; }))
                return;
        }
        if (trace)
            TraceLine("out", m);
        // A send error is logged and the reply dropped rather than thrown to whoever called the
        // reply function.
        try {
            if (lineRate > 0)
                SendPaced(m);
            else
                output->Send(reinterpret_cast<const unsigned char *>(m.constData()),
                             std::size_t(m.size()));
        } catch (const std::exception &e) {
            std::cerr << "fcb-devsim: send failed: " << e.what() << std::endl;
        }
    });
    // Started last, once the ports and the reply function are in place.
    worker = std::thread([this] { Run(); });
}

void PortHost::Take(const unsigned char *data, std::size_t size)
{
    std::lock_guard lock(mutex);
    // Raw-byte devices get each piece as it arrived; others get whole messages assembled by
    // joiner.
    if (device.TakesRawBytes())
        queue.emplace_back(reinterpret_cast<const char *>(data), qsizetype(size));
    else
        joiner.Feed(data, size, [this](QByteArray &&m) { queue.push_back(std::move(m)); });
    // Wakes Run, which sleeps until the queue has something or stopping is set.
    wake.notify_all();
}

qint64 PortHost::LineDropped() const
{
    return line ? line->DroppedBytes() : 0;
}

qint64 PortHost::LargestCycle() const
{
    return rawInput ? qint64(rawInput->LargestCycle()) : 0;
}

void PortHost::SendPaced(const QByteArray &m)
{
    using namespace std::chrono;
    // Pieces of about 10 ms on the line; each leaves when its last byte is through, so the
    // receiver never has a byte before the line could have carried it.
    const qsizetype piece = qMax<qsizetype>(1, qsizetype(lineRate / 100));
    // The later of now and the end of the previous message, so back-to-back replies queue on the
    // line. For example, at 3125 bytes per second a piece is 31 bytes.
    const auto start = std::max(steady_clock::now(), lineFree);
    const auto at = [&](qsizetype bytes) {
        return start + duration_cast<steady_clock::duration>(duration<double>(bytes / lineRate));
    };
    // Set to the end of the whole message before any piece goes, so a following reply starts after
    // it even if this send is cut short.
    lineFree = at(m.size());
    for (qsizetype off = 0; off < m.size(); off += piece) {
        const qsizetype n = qMin(piece, m.size() - off);
        {
            // Closing ends a long message at once.
            std::unique_lock lock(mutex);
            if (wake.wait_until(lock, at(off + n), [this] { return stopping; }))
                return;
        }
        output->Send(reinterpret_cast<const unsigned char *>(m.constData() + off), std::size_t(n));
    }
}

void PortHost::Close()
{
    {
        std::lock_guard lock(mutex);
        // Set under the lock, so no waiter can miss it between testing its predicate and sleeping.
        stopping = true;
    }
    wake.notify_all();
    // The worker is joined before any port goes, since a reply in progress uses output.
    if (worker.joinable())
        worker.join();
    if (input) {
        // No callback may run into Take while the input is being destroyed.
        input->CancelCallback();
        input.reset();
    }
    // The port first, then the buffer it feeds.
    rawInput.reset();
    line.reset();
    // The reply function is cleared before output is destroyed.
    device.SetReply(nullptr);
    output.reset();
    std::lock_guard lock(mutex);
    // Leftover messages and a half-joined message are discarded, so a reopen starts empty.
    queue.clear();
    joiner.Clear();
}

void PortHost::Run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        // Messages still queued at stop are not delivered.
        if (stopping)
            return;
        QByteArray m = std::move(queue.front());
        queue.pop_front();
        // The lock is released during Receive, so Take can go on queuing and replies can wait on
        // wake.
        lock.unlock();
        if (trace)
            TraceLine("in", m);
        // Reset for each message before Receive, as the base for the reply function's delays.
        answerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerDelayMs);
        answersToThis = 0;
        device.Receive(m);
        lock.lock();
    }
}
