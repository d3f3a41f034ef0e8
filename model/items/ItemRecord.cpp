/*
 * Reads one item record from a setup's items block into an ItemRecord and gives the offset of the
 * next one, so a caller can walk the block record by record. It refuses records that are cut short
 * or have a zero length field.
 */
#include "ItemRecord.h"

#include "ByteReader.h"
#include "DisplayText.h"

bool ItemRecord::Read(const QByteArray &block, int p, ItemRecord &out, QString &error)
{
    ByteReader in(block, p);
    out = ItemRecord();
    out.start = p;
    out.address = in.U16BE();
    const int nameLength = in.U8();
    out.name = DecodeDisplayText(in.Take(nameLength));
    const int length = in.U16BE();
    const quint8 typeByte = in.U8();
    if (in.Overrun()) {
        error = QStringLiteral("Item record at offset %1 is cut short").arg(p);
        return false;
    }
    if (length == 0) {
        error = QStringLiteral("Item record at offset %1 has an invalid length").arg(p);
        return false;
    }
    out.typeFlag = typeByte & 0xF0;
    // The length counts the type byte, so a length of 5 leaves four content bytes.
    out.content = in.Take(length - 1);
    if (in.Overrun()) {
        error = QStringLiteral("Item record at offset %1 runs past the end of the setup").arg(p);
        return false;
    }
    while (!in.AtEnd() && in.Peek() == 0xFF)
        in.Skip(1);
    out.next = in.Position();
    return true;
}
