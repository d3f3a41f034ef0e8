#pragma once

#include <QByteArray>

// Bounds-safe reading of bytes that came from outside (files, SysEx, replies). A read past
// the end gives 0 and marks the reader as overrun instead of touching memory it does not
// own; counts read from the data are bounded by what the data can still hold.
class ByteReader
{
public:
    explicit ByteReader(const QByteArray &data, int start = 0);

    int Position() const { return pos; }
    void Seek(int position);
    void Skip(int count);
    int Size() const { return int(bytes.size()); }
    int Remaining() const;
    bool AtEnd() const { return Remaining() == 0; }
    // True once any read went past the end.
    bool Overrun() const { return overrun; }

    quint8 U8();
    quint8 Peek(int offset = 0) const;
    quint16 U16BE();
    quint16 U16LE();
    // Up to count bytes; fewer (and Overrun) when the data ends first.
    QByteArray Take(int count);
    // Like Take, but pads missing bytes with 0, for fields whose missing end reads as 0.
    QByteArray TakePadded(int count);

    // How many entries of entryBytes each the rest of the data can hold, at most count.
    int BoundedCount(int count, int entryBytes) const;

    // The byte at index i of data, 0 when i lies outside it.
    static quint8 At(const QByteArray &data, qsizetype i);

private:
    QByteArray bytes;
    int pos = 0;
    bool overrun = false;
};
