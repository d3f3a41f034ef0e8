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
class MidiInputJoiner
{
public:
    static constexpr qsizetype MaxSysexBytes = 1 << 20;
    using Sink = std::function<void(QByteArray &&message)>;

    // The program's own inputs keep the default cap; a simulated module takes the whole
    // firmware message, which is larger.
    explicit MidiInputJoiner(qsizetype maxSysexBytes = MaxSysexBytes) : cap(maxSysexBytes) {}

    void Feed(const unsigned char *data, std::size_t size, const Sink &sink);
    void Clear();
    bool SysexPending() const { return sysexPending; }

    // Number of data bytes a channel or system common message has after its status byte.
    static int DataBytesFor(unsigned char status);

private:
    qsizetype cap;
    QByteArray sysex;
    bool sysexPending = false;
};
