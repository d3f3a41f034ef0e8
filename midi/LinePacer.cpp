#include "LinePacer.h"

#include <cmath>

void LinePacer::SetLineRate(double bytesPerSecond)
{
    std::lock_guard lock(mutex);
    lineRate = bytesPerSecond > 0 ? bytesPerSecond : 0;
}

double LinePacer::LineRate() const
{
    std::lock_guard lock(mutex);
    return lineRate;
}

double LinePacer::PaceRate() const
{
    std::lock_guard lock(mutex);
    return lineRate * PaceFraction;
}

bool LinePacer::Admit(qsizetype bytes, const std::atomic<bool> &stop, const HeldBytes &held)
{
    using namespace std::chrono;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (stop)
                return false;
            if (lineRate <= 0)
                return true;
        }
        // Asked without the lock: it may take the output's own.
        const qsizetype heldNow = held ? held() : 0;
        std::unique_lock lock(mutex);
        if (stop)
            return false;
        const double rate = lineRate * PaceFraction;
        if (rate <= 0)
            return true;
        const auto now = Clock::now();
        // A line that fell idle starts again from now: time it stood still carries nothing
        // that could be caught up in a burst.
        if (lineFree < now)
            lineFree = now;
        // Bytes still held reach the line no sooner than now, however long ago they were
        // handed over.
        const auto heldTime = duration_cast<Clock::duration>(duration<double>(heldNow / rate));
        if (lineFree < now + heldTime)
            lineFree = now + heldTime;
        const auto lead = duration_cast<Clock::duration>(duration<double>(LeadBytes / rate));
        const auto backlog = lineFree - now;
        if (backlog <= lead) {
            lineFree += duration_cast<Clock::duration>(duration<double>(bytes / rate));
            return true;
        }
        auto wait = backlog - lead;
        // Held bytes count from now on while they wait: ask again soon.
        if (heldNow > 0)
            wait = std::min<Clock::duration>(wait, milliseconds(HeldPollMs));
        wake.wait_for(lock, wait);
    }
}

void LinePacer::Wake()
{
    std::lock_guard lock(mutex);
    wake.notify_all();
}

qint64 LinePacer::BacklogMs() const
{
    using namespace std::chrono;
    std::lock_guard lock(mutex);
    const auto now = Clock::now();
    return lineFree > now ? qint64(std::ceil(duration<double, std::milli>(lineFree - now).count()))
                          : 0;
}

qint64 LinePacer::PaceMs(qint64 bytes) const
{
    const double rate = PaceRate();
    return rate > 0 ? qint64(std::ceil(bytes * 1000.0 / rate)) : 0;
}
