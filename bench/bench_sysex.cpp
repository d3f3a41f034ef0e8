// Packing and unpacking speed of the largest module patchdump, next to a plain copy of the
// same bytes measured in the same run. Figures are payload bytes per second (1 MB = 10^6 B).
#include "BenchTiming.h"
#include "FCBSysexGenerator.h"
#include "SysexGenerator.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {
constexpr qsizetype payloadSize = 262127; // the largest payload the module takes

volatile quint8 sink; // keeps results alive

// Every rate divides the payload size by the time, unpacking included, so all rows count the same
// bytes; e.g. 262127 bytes in 100 us gives 2621.3 MB/s. The last figure is this step's time over
// the memcpy time.
void Report(const char *what, double seconds, double copySeconds)
{
    const double mbps = double(payloadSize) / seconds / 1e6;
    std::printf("%-34s %9.1f MB/s  %8.1f us  (%.2fx copy time)\n", what, mbps, seconds * 1e6,
                seconds / copySeconds);
}
} // namespace

int main()
{
    // A fixed seed, so every run times the same payload bytes.
    QRandomGenerator random(20261214);
    QByteArray payload(payloadSize, Qt::Uninitialized);
    // Bytes over the full 0 to 255 range, so about half carry the top bit that a 7-bit SysEx
    // packing has to move elsewhere.
    for (auto &b : payload)
        b = char(random.bounded(256));

    QByteArray message;
    SysexGenerator().BuildPatchdump(payload, message);
    // The first six bytes and the last one are cut off; what remains is the input Unpack7in9 is
    // timed on.
    const QByteArrayView groups = QByteArrayView(message).sliced(6, message.size() - 7);
    QByteArray check;
    // The size and the round trip are checked once before any timing, so a broken packer ends with
    // exit code 1 instead of printing a speed.
    if (message.size() != 337030 || !SysexGenerator::Unpack7in9(groups, check, payloadSize) ||
        check != payload) {
        std::fprintf(stderr, "round trip failed\n");
        return 1;
    }
    QByteArray packed8;
    // Packed once here, so the Unpack7in8 timing holds decoding only.
    FCBSysexGenerator::Pack7in8(payload, packed8);

    std::printf("payload %lld bytes -> module message %lld bytes\n", qlonglong(payloadSize),
                qlonglong(message.size()));

    QByteArray copyTarget(payloadSize, Qt::Uninitialized);
    const double copy = BestSeconds([&] {
        std::memcpy(copyTarget.data(), payload.constData(), size_t(payloadSize));
        // Reading one byte of the result into the volatile sink keeps the copy from being dropped
        // as unused.
        sink = quint8(copyTarget[payloadSize / 2]);
    });
    Report("plain copy (memcpy)", copy, copy);

    const double pack = BestSeconds([&] {
        // A fresh output array every round, so its allocation is part of each timing.
        QByteArray out;
        SysexGenerator::Pack7in9(payload, out);
        sink = quint8(out[out.size() / 2]);
    });
    Report("Pack7in9", pack, copy);

    const SysexGenerator generator;
    const double build = BestSeconds([&] {
        QByteArray out;
        generator.BuildPatchdump(payload, out);
        sink = quint8(out[out.size() / 2]);
    });
    Report("BuildPatchdump (framed message)", build, copy);

    const double unpack = BestSeconds([&] {
        QByteArray out;
        if (!SysexGenerator::Unpack7in9(groups, out, payloadSize))
            std::abort();
        sink = quint8(out[out.size() / 2]);
    });
    Report("Unpack7in9 (checks every group)", unpack, copy);

    const double pack8 = BestSeconds([&] {
        QByteArray out;
        FCBSysexGenerator::Pack7in8(payload, out);
        sink = quint8(out[out.size() / 2]);
    });
    Report("Pack7in8", pack8, copy);

    const double unpack8 = BestSeconds([&] {
        QByteArray out;
        FCBSysexGenerator::Unpack7in8(packed8, out, payloadSize);
        sink = quint8(out[out.size() / 2]);
    });
    Report("Unpack7in8", unpack8, copy);
    return 0;
}
