/*
 * Reads a byte array with a cursor that never leaves the range 0 to size, and records any attempt
 * to go past the end in a sticky overrun flag.
 */
#include "ByteReader.h"

#include <algorithm>

ByteReader::ByteReader(const QByteArray &data, int start) : bytes(data)
{
    Seek(start);
}

void ByteReader::Seek(int position)
{
    // A start of 10 on 6 bytes leaves pos at 6 and sets overrun, while a negative start clamps to
    // 0 without setting overrun.
    pos = std::clamp(position, 0, int(bytes.size()));
    if (position > bytes.size())
        overrun = true;
}

void ByteReader::Skip(int count)
{
    if (count <= 0)
        return;
    if (count > Remaining()) {
        // A skip that is too long stops at the end rather than partway.
        overrun = true;
        pos = int(bytes.size());
    } else {
        pos += count;
    }
}

int ByteReader::Remaining() const
{
    return int(bytes.size()) - pos;
}

quint8 ByteReader::U8()
{
    if (pos >= bytes.size()) {
        overrun = true;
        return 0;
    }
    return quint8(bytes.at(pos++));
}

quint8 ByteReader::Peek(int offset) const
{
    return At(bytes, qsizetype(pos) + offset);
}

quint16 ByteReader::U16BE()
{
    const quint8 hi = U8();
    // hi is read in its own statement so the high byte is always read before the low one.
    return quint16((hi << 8) | U8());
}

quint16 ByteReader::U16LE()
{
    const quint8 lo = U8();
    return quint16(lo | (U8() << 8));
}

QByteArray ByteReader::Take(int count)
{
    if (count <= 0)
        return {};
    const int n = std::min(count, Remaining());
    if (n < count)
        overrun = true;
    QByteArray out = bytes.mid(pos, n);
    pos += n;
    return out;
}

QByteArray ByteReader::TakePadded(int count)
{
    QByteArray out = Take(count);
    if (out.size() < count)
        out.append(QByteArray(count - out.size(), '\0'));
    return out;
}

int ByteReader::BoundedCount(int count, int entryBytes) const
{
    if (count <= 0)
        return 0;
    if (entryBytes <= 0)
        return count;
    // A count of 100 with 2-byte entries and 7 bytes left gives 3.
    return std::min(count, Remaining() / entryBytes);
}

quint8 ByteReader::At(const QByteArray &data, qsizetype i)
{
    return (i >= 0 && i < data.size()) ? quint8(data.at(i)) : quint8(0);
}
