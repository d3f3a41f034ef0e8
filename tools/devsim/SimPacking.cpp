/*
 * Packs 8-bit bytes into groups of 7-bit bytes, with each group's high bits gathered into one
 * extra byte. Pack7in9 turns every 7 data bytes into 9: the seven low parts, a byte whose bit k is
 * the high bit of byte k, and a check byte. Pack7in8 does the same without the check byte. A short
 * last group is padded with zeros. Each unpacker undoes its packer and reports malformed input.
 */
#include "SimPacking.h"

QByteArray SimPacking::Pack7in9(const QByteArray &data)
{
    QByteArray out;
    out.reserve((data.size() + 6) / 7 * 9);
    for (qsizetype g = 0; g < data.size(); g += 7) {
        quint8 bits = 0;
        quint8 check = 0;
        for (int k = 0; k < 7; ++k) {
            const quint8 b = g + k < data.size() ? quint8(data[g + k]) : 0;
            if (b & 0x80)
                bits |= quint8(1 << k);
            out.append(char(b & 0x7F));
            check ^= b & 0x7F;
        }
        out.append(char(bits));
        // The check is the XOR of the seven low parts and the bits byte. For example, data {0x81}
        // packs as 01 00 00 00 00 00 00 01 00, because the check is 0x01 ^ 0x01 = 0x00.
        out.append(char(check ^ bits));
    }
    return out;
}

bool SimPacking::Unpack7in9(const QByteArray &packed, QByteArray &data)
{
    data.clear();
    if (packed.size() % 9 != 0)
        return false;
    data.reserve(packed.size() / 9 * 7);
    for (qsizetype g = 0; g < packed.size(); g += 9) {
        quint8 check = 0;
        for (int k = 0; k < 9; ++k) {
            if (quint8(packed[g + k]) & 0x80)
                return false;
            // The eight bytes before the check are XORed, which matches Pack7in9. The padding
            // zeros stay in the output, so a successful result is a multiple of 7 bytes.
            if (k < 8)
                check ^= quint8(packed[g + k]);
        }
        if (check != quint8(packed[g + 8]))
            return false;
        const quint8 bits = quint8(packed[g + 7]);
        for (int k = 0; k < 7; ++k)
            data.append(char(quint8(packed[g + k]) | ((bits >> k) & 1 ? 0x80 : 0)));
    }
    return true;
}

QByteArray SimPacking::Pack7in8(const QByteArray &data)
{
    QByteArray out;
    for (qsizetype g = 0; g < data.size(); g += 7) {
        quint8 bits = 0;
        for (int k = 0; k < 7; ++k) {
            const quint8 b = g + k < data.size() ? quint8(data[g + k]) : 0;
            if (b & 0x80)
                bits |= quint8(1 << k);
            out.append(char(b & 0x7F));
        }
        out.append(char(bits));
    }
    return out;
}

bool SimPacking::Unpack7in8(const QByteArray &packed, int expected, QByteArray &data)
{
    data.clear();
    // Stops once expected bytes are taken, so the padding is dropped, and a trailing piece shorter
    // than 8 bytes is ignored. With expected 1 and 8 packed bytes, only one byte is appended. Too
    // little input ends in false.
    for (qsizetype g = 0; g + 8 <= packed.size() && data.size() < expected; g += 8) {
        const quint8 bits = quint8(packed[g + 7]);
        for (int k = 0; k < 8; ++k) {
            if (quint8(packed[g + k]) & 0x80)
                return false;
        }
        for (int k = 0; k < 7 && data.size() < expected; ++k)
            data.append(char(quint8(packed[g + k]) | ((bits >> k) & 1 ? 0x80 : 0)));
    }
    return data.size() == expected;
}
