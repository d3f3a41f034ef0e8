#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <functional>

// Shared timing of the benchmarks: the best of several trials, each repeating the work for
// a fixed time, so one slow trial on a busy machine does not set the figure.
inline double BestSeconds(const std::function<void()> &work, int trials = 7,
                          qint64 trialNanos = 200'000'000)
{
    double best = 1e9;
    for (int trial = 0; trial < trials; ++trial) {
        QElapsedTimer timer;
        timer.start();
        qint64 rounds = 0;
        do {
            work();
            ++rounds;
        } while (timer.nsecsElapsed() < trialNanos);
        best = qMin(best, double(timer.nsecsElapsed()) / 1e9 / double(rounds));
    }
    return best;
}

// Time of a plain copy of the same bytes, the yardstick the figures are given against.
inline volatile char benchKeep; // keeps the copies alive

inline double CopySeconds(const QByteArray &bytes)
{
    return BestSeconds([&] {
        QByteArray copy(bytes.constData(), bytes.size());
        benchKeep = copy.isEmpty() ? 0 : copy.at(copy.size() / 2);
    });
}
