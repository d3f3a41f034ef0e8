#pragma once

#include <QByteArray>
#include <QString>

// One item record as read from the items block of a setup image.
struct ItemRecord
{
    int start = 0;      // offset of the record in the block
    int address = 0;    // item address
    QString name;       // decoded name, empty when the record carries none
    int typeFlag = 0;   // high nibble of the type byte (0x00 to 0xF0)
    QByteArray content; // the content bytes
    int next = 0;       // offset of the next record (fill bytes skipped)

    // Reads the record starting at offset p of block. Refuses (false, with a message) a
    // record whose header or content runs past the block or whose length field is 0, so a
    // reader never invents bytes or loops on a broken block.
    static bool Read(const QByteArray &block, int p, ItemRecord &out, QString &error);
};
