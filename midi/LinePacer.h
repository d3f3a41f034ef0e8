#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

// The clock of the MIDI line behind an output port. A hardware port takes what the system
// hands it into a small buffer (4,096 bytes behind the ALSA sequencer) and drops what does
// not fit, while the write still succeeds; so nothing may be handed over faster than the
// line carries it. The pacer models the line at a rate a little below the nominal one and
// lets a piece go only while the line's backlog stays within a small lead. The clock
// outlives single transmissions: the next one starts where the line really is.
//
// The line carries nothing that the system still holds: JACK passes on what it was handed
// in its cycles, and a server that stands still passes on nothing, then everything at once.
// So bytes the output still holds count as backlog from now on, and what is handed over
// while they wait is not more than the lead.
class LinePacer
{
public:
    // Every piece of a message but the last has this size: small, and a whole number of
    // the module's 9-byte groups, so that a module message cut between pieces (6 bytes of
    // header first) always ends inside a group and fails the module's check, instead of
    // passing as a shorter message.
    static constexpr qsizetype PieceBytes = 252;
    // At most this much waits in the port's buffer beyond the piece being handed over.
    static constexpr qsizetype LeadBytes = 1024;
    // The pace as a part of the nominal line rate: a line 1 % slow still carries more than
    // is handed over, and the lead never grows.
    static constexpr double PaceFraction = 0.98;
    // How often a pacer waiting on held bytes asks again (a JACK cycle lasts a few ms).
    static constexpr int HeldPollMs = 2;

    // The nominal rate of the line in bytes a second; 0 hands everything over at once.
    void SetLineRate(double bytesPerSecond);
    double LineRate() const;
    // The rate pieces are handed over at (0 without a line).
    double PaceRate() const;

    // Answers how many of the bytes handed over the output still holds; may throw.
    using HeldBytes = std::function<qsizetype()>;

    // Waits until `bytes` more may be handed over and books them on the line; false when
    // `stop` was set first. `held`, when given, is asked while the pacer waits; what it
    // throws ends the wait.
    bool Admit(qsizetype bytes, const std::atomic<bool> &stop, const HeldBytes &held = {});
    // Wakes a waiting Admit so that it sees its stop flag.
    void Wake();
    // Time until the line has carried everything booked so far.
    qint64 BacklogMs() const;
    // Time the line needs for `bytes` at the pace.
    qint64 PaceMs(qint64 bytes) const;

private:
    using Clock = std::chrono::steady_clock;

    mutable std::mutex mutex;
    std::condition_variable wake;
    double lineRate = 0;
    Clock::time_point lineFree{};
};
