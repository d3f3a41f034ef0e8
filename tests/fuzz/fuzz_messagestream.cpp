#include "MessageStream.h"

#include <cstddef>
#include <cstdint>

namespace {
struct OwnedStream : MessageStream
{
    ~OwnedStream() { DeleteCommands(); }
};

void Feed(MessageStream &stream, const QByteArray &bytes)
{
    for (char c : bytes)
        stream.ParseByte(quint8(c));
}
} // namespace

// Reads any bytes as a command stream, writes what was read and reads that again: the
// second reading must give the same bytes, and the byte size must match what is written.
// The first byte picks the attached-delay mode.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool attach = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    OwnedStream first;
    first.attachDelays = attach;
    Feed(first, bytes);
    const QByteArray written = first.Serialize();
    if (first.GetByteSize() != written.size())
        __builtin_trap();

    OwnedStream second;
    second.attachDelays = attach;
    Feed(second, written);
    if (!second.IsParserIdle() || second.Serialize() != written)
        __builtin_trap();

    OwnedStream clone;
    static_cast<MessageStream &>(clone) = first.Clone();
    if (clone.Serialize() != written)
        __builtin_trap();
    return 0;
}
