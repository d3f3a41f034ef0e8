#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>

// Turns the deliveries of an input client into complete messages. A long SysEx may come in
// pieces; one delivery may hold several messages. Not thread-safe: its owner locks.
//
// - An F0 while a SysEx is pending drops the unfinished one and starts a new message.
// - Real-time bytes are never part of another message: they are handed on alone (timing
//   clock and active sensing are dropped).
// - A delivery that starts with a status byte while a SysEx is pending is a message from
//   another source merged into the stream; the SysEx stays pending. A status byte in the
//   middle of SysEx data breaks that SysEx, as on a MIDI line.
// - A channel or system message is complete when it has its data bytes or its delivery
//   ends; data bytes outside any message are dropped.
// - The pending SysEx is capped; one that grows past the cap is dropped.
// A SysEx that is dropped unfinished is remembered, so that a request waiting for it can
// end at once rather than wait for a reply that will not come.
class MidiInputJoiner
{
public:
    static constexpr qsizetype MaxSysexBytes = 1 << 20;
    // How much of a broken SysEx is kept: enough to tell whose reply it was.
    static constexpr qsizetype BrokenHeadBytes = 16;
    using Sink = std::function<void(QByteArray &&message)>;

    // A SysEx dropped unfinished: its first bytes, how many it had, and the byte that
    // broke it (a status byte, a new F0, or 0 when it grew past the cap).
    struct Broken
    {
        QByteArray head;
        qsizetype length = 0;
        unsigned char by = 0;
    };

    // The program's own inputs keep the default cap; a simulated module takes the whole
    // firmware message, which is larger.
    explicit MidiInputJoiner(qsizetype maxSysexBytes = MaxSysexBytes) : cap(maxSysexBytes) {}

    void Feed(const unsigned char *data, std::size_t size, const Sink &sink);
    void Clear();
    bool SysexPending() const { return sysexPending; }
    // The first bytes of the pending SysEx (as many as a broken one keeps).
    QByteArray PendingHead() const
    {
        return sysexPending ? sysex.left(BrokenHeadBytes) : QByteArray();
    }
    // The latest SysEx dropped unfinished since the last call; false when there was none.
    bool TakeBroken(Broken &broken);

    // Number of data bytes a channel or system common message has after its status byte.
    static int DataBytesFor(unsigned char status);

private:
    void Break(unsigned char by);

    qsizetype cap;
    QByteArray sysex;
    bool sysexPending = false;
    Broken broken;
    bool hasBroken = false;
};
