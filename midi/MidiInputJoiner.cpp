/*
 * Joins the raw deliveries of one input client into whole MIDI messages and hands each to the sink
 * once it is complete. A SysEx carries over between Feed calls in the member buffer with its
 * pending flag, while a channel or system common message exists only within one call. Break
 * records a SysEx dropped unfinished, which TakeBroken hands over once.
 */
#include "MidiInputJoiner.h"

#include <utility>

// Example: 0x93 has kind 0x90 and takes two data bytes, 0xC5 takes one; F0, F7 and real-time bytes
// take none.
int MidiInputJoiner::DataBytesFor(unsigned char status)
{
    if (status < 0x80)
        return 0;
    if (status < 0xF0) {
        const unsigned char kind = status & 0xF0;
        return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
    }
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 1;
    case 0xF2:
        return 2;
    default:
        return 0;
    }
}

void MidiInputJoiner::Clear()
{
    sysex.clear();
    sysexPending = false;
    hasBroken = false;
}

bool MidiInputJoiner::TakeBroken(Broken &out)
{
    if (!hasBroken)
        return false;
    out = std::exchange(broken, Broken());
    hasBroken = false;
    return true;
}

void MidiInputJoiner::Break(unsigned char by)
{
    // Only the latest break is kept: one not yet taken is overwritten.
    broken.head = sysex.left(BrokenHeadBytes);
    broken.length = sysex.size();
    broken.by = by;
    hasBroken = true;
    sysex.clear();
    sysexPending = false;
}

void MidiInputJoiner::Feed(const unsigned char *data, std::size_t size, const Sink &sink)
{
    if (data == nullptr || size == 0)
        return;

    QByteArray message; // the channel or system message being collected
    int missing = 0;    // data bytes it still expects
    // A delivery that opens with a status byte while a SysEx is pending comes from another
    // source; none of its bytes belong to that SysEx.
    bool foreign =
        sysexPending && data[0] >= 0x80 && data[0] < 0xF8 && data[0] != 0xF0 && data[0] != 0xF7;

    auto flushMessage = [&]() {
        if (!message.isEmpty())
            sink(std::move(message));
        message = QByteArray();
        missing = 0;
    };

    std::size_t i = 0;
    while (i < size) {
        const unsigned char b = data[i];
        // Real-time bytes neither end nor join the message being collected, so an FA amid a note's
        // data bytes reaches the sink before the note.
        if (b >= 0xF8) {
            if (b != 0xF8 && b != 0xFE)
                sink(QByteArray(1, char(b)));
            ++i;
            continue;
        }
        if (b == 0xF0) {
            flushMessage();
            if (sysexPending)
                Break(b);
            sysex.clear();
            sysex.append(char(b));
            sysexPending = true;
            // The new SysEx is this delivery's own.
            foreign = false;
            ++i;
            continue;
        }
        if (b == 0xF7) {
            flushMessage();
            // In a foreign delivery the F7 is dropped and the SysEx stays pending for its own
            // source.
            if (sysexPending && !foreign) {
                sysex.append(char(b));
                sysexPending = false;
                QByteArray complete;
                complete.swap(sysex);
                sink(std::move(complete));
            }
            ++i;
            continue;
        }
        if (b >= 0x80) {
            flushMessage();
            if (sysexPending && !foreign) {
                // A status byte inside SysEx data ends that SysEx unfinished.
                Break(b);
            }
            message.append(char(b));
            missing = DataBytesFor(b);
            if (missing == 0)
                flushMessage();
            ++i;
            continue;
        }
        // Data bytes.
        if (!message.isEmpty()) {
            message.append(char(b));
            if (--missing == 0)
                flushMessage();
            ++i;
            continue;
        }
        if (sysexPending && !foreign) {
            std::size_t end = i;
            while (end < size && data[end] < 0x80)
                ++end;
            const std::size_t run = end - i;
            // The whole run is checked at once: with the default cap, 1048570 pending bytes and a
            // run of 10 make 1048580 and break the SysEx; the rest of the run and later data bytes
            // then belong to nothing.
            if (sysex.size() + qsizetype(run) > cap) {
                Break(0);
                sysex.squeeze();
            } else {
                sysex.append(reinterpret_cast<const char *>(data + i), qsizetype(run));
            }
            i = end;
            continue;
        }
        // Running status is not kept, so data bytes after a complete message end up here.
        ++i; // a data byte that belongs to nothing
    }
    // A message still missing data bytes when the delivery ends goes out short.
    flushMessage();
}
