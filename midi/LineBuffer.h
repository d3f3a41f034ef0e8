#pragma once

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The output buffer of a hardware MIDI port as the system keeps it: what is handed over
// enters a buffer of fixed size in chunks of 32 bytes and leaves at the line's rate. A chunk
// that does not fit is dropped with the rest of its event, and the writer is not told (the
// ALSA sequencer's MIDI port logs "MIDI output buffer overrun" and goes on). What passes
// reaches the far end once the line has carried it, on a thread of the buffer's own.
class LineBuffer
{
public:
    static constexpr qsizetype ChunkBytes = 32;
    using Sink = std::function<void(const QByteArray &bytes)>;

    LineBuffer(qsizetype capacity, double bytesPerSecond, Sink sink);
    ~LineBuffer();

    // One event as the writer hands it over; answers how many of its bytes were taken.
    qsizetype Offer(const unsigned char *data, std::size_t size);
    qint64 DroppedBytes() const;
    // Waits until everything taken has reached the far end.
    bool WaitIdle(int timeoutMs);

private:
    using Clock = std::chrono::steady_clock;
    struct Delivery
    {
        Clock::time_point due;
        QByteArray bytes;
    };

    void Run();

    const qsizetype capacity;
    const double rate;
    const Sink sink;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Delivery> queue;
    bool delivering = false;
    bool stopping = false;
    double fill = 0; // bytes in the buffer at `filledAt`
    Clock::time_point filledAt = Clock::now();
    qint64 dropped = 0;
    std::thread worker;
};
