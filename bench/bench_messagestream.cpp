// Speed of the command-stream codec: reading a long stream byte by byte and writing it
// back, for a typical mix of MIDI, SysEx and module commands with attached delays.
// Figures are stream bytes per second (1 MB = 10^6 B) and commands per second.
#include "BenchTiming.h"
#include "CustomMessage.h"
#include "MessageStream.h"
#include "MidiMessage.h"
#include "SysexMessage.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

namespace {
// DeleteCommands runs when the stream goes out of scope, so each timed run frees the commands it
// built.
struct OwnedStream : MessageStream
{
    ~OwnedStream() { DeleteCommands(); }
};

Command *MakeCommand(QRandomGenerator &rng)
{
    Command *command;
    // Kind 0..9: 0–5 give a MIDI control change (6 in 10), 6 a SysEx (1 in 10), 7–9 a module
    // command (3 in 10).
    const int kind = rng.bounded(10);
    if (kind < 6) {
        command = new MidiMessage(quint8(0xB0 + rng.bounded(16)), quint8(rng.bounded(128)),
                                  quint8(rng.bounded(128)));
    } else if (kind < 7) {
        auto *sysex = new SysexMessage;
        // bounded(4, 24) excludes 24, so each SysEx gets 4..23 data bytes below 128.
        for (int i = rng.bounded(4, 24); i > 0; --i)
            sysex->AppendByte(quint8(rng.bounded(128)));
        command = sysex;
    } else {
        // Command types are drawn from 19..93.
        auto *custom = new CustomMessage(CommandType(rng.bounded(19, 94)));
        custom->SetParam1(quint8(rng.bounded(128)));
        command = custom;
    }
    // About one command in five gets a blocking delay with a parameter of 0..255.
    if (rng.bounded(5) == 0) {
        auto *delay = new CustomMessage(CmdBlockingDelay);
        delay->SetParam1(quint8(rng.bounded(256)));
        command->SetDelay(delay);
    }
    return command;
}
} // namespace

int main()
{
    // A fixed seed builds the same stream on every run, so figures compare between runs.
    QRandomGenerator rng(20261214);
    OwnedStream source;
    source.attachDelays = true;
    // Commands are added until the stream reaches 100000 bytes; the last one can take it past
    // that.
    while (source.GetByteSize() < 100000)
        source.append(MakeCommand(rng));
    const QByteArray bytes = source.Serialize();
    const double commands = double(source.size());

    const double parse = BestSeconds([&] {
        OwnedStream stream;
        stream.attachDelays = true;
        // Bytes go in one at a time, as they would arrive from a port.
        for (char c : bytes)
            stream.ParseByte(quint8(c));
    });
    const double write = BestSeconds([&] { (void)source.Serialize(); });
    const double clone = BestSeconds([&] {
        OwnedStream copy;
        // The cast assigns the clone to copy's MessageStream part, and copy's destructor then
        // frees the cloned commands.
        static_cast<MessageStream &>(copy) = source.Clone();
    });

    std::printf("stream of %lld bytes, %.0f commands\n", static_cast<long long>(bytes.size()),
                commands);
    const auto report = [&](const char *what, double seconds) {
        // For a 100000-byte stream parsed in 1000 us: 100000 / 0.001 / 1e6 = 100 MB/s.
        std::printf("%-10s %8.1f MB/s  %7.2f M commands/s  %8.1f us\n", what,
                    double(bytes.size()) / seconds / 1e6, commands / seconds / 1e6, seconds * 1e6);
    };
    report("parse", parse);
    report("serialize", write);
    report("clone", clone);
    return 0;
}
