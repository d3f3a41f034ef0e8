/*
 * Models a port buffer of fixed size draining at a constant rate. Offer books whole chunks into a
 * fill level that has leaked since the last call, drops what does not fit, and queues the taken
 * prefix with the time its last byte leaves. The worker thread sleeps until each due time and
 * hands the bytes to the sink; WaitIdle waits for an empty queue and no sink call.
 */
#include "LineBuffer.h"

LineBuffer::LineBuffer(qsizetype c, double bytesPerSecond, Sink s)
    : capacity(c), rate(bytesPerSecond > 0 ? bytesPerSecond : 3125.0), sink(std::move(s))
{
    worker = std::thread([this] { Run(); });
}

LineBuffer::~LineBuffer()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

qsizetype LineBuffer::Offer(const unsigned char *data, std::size_t size)
{
    using namespace std::chrono;
    std::lock_guard lock(mutex);
    const auto now = Clock::now();
    // What the line carried since the last event has left the buffer.
    fill = std::max(0.0, fill - duration<double>(now - filledAt).count() * rate);
    filledAt = now;
    qsizetype taken = 0;
    while (taken < qsizetype(size)) {
        const qsizetype chunk = std::min(ChunkBytes, qsizetype(size) - taken);
        // Example: capacity 4096, fill 4080, a 40-byte event: the first 32-byte chunk would reach
        // 4112, so nothing is taken and all 40 bytes count as dropped.
        if (fill + double(chunk) > double(capacity))
            break;
        fill += double(chunk);
        taken += chunk;
    }
    dropped += qsizetype(size) - taken;
    if (taken > 0) {
        // The last byte taken leaves once everything before it has.
        const auto due = now + duration_cast<Clock::duration>(duration<double>(fill / rate));
        queue.push_back({due, QByteArray(reinterpret_cast<const char *>(data), taken)});
        wake.notify_all();
    }
    return taken;
}

qint64 LineBuffer::DroppedBytes() const
{
    std::lock_guard lock(mutex);
    return dropped;
}

bool LineBuffer::WaitIdle(int timeoutMs)
{
    std::unique_lock lock(mutex);
    return wake.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [this] { return queue.empty() && !delivering; });
}

void LineBuffer::Run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !queue.empty(); });
        if (stopping)
            return;
        const auto due = queue.front().due;
        if (wake.wait_until(lock, due, [this] { return stopping; }))
            return;
        Delivery d = std::move(queue.front());
        queue.pop_front();
        delivering = true;
        // The sink runs unlocked so Offer is not held up meanwhile; delivering keeps WaitIdle from
        // reporting idle until it returns.
        lock.unlock();
        sink(d.bytes);
        lock.lock();
        delivering = false;
        wake.notify_all();
    }
}
