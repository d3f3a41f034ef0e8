#pragma once

#include <QtGlobal>

// The loop both SysEx packings share: data goes out in groups of seven bytes, the last
// group padded with zeros, and each group becomes GroupBytes bytes that packGroup
// (const quint8 *seven, quint8 *out) writes.
template <int GroupBytes> struct SevenBitGroups
{
    static constexpr qsizetype PackedSize(qsizetype n) { return (n + 6) / 7 * GroupBytes; }

    // Writes PackedSize(n) bytes to out.
    template <typename PackGroup>
    static void PackInto(const char *data, qsizetype n, char *out, PackGroup packGroup)
    {
        const auto *src = reinterpret_cast<const quint8 *>(data);
        auto *dst = reinterpret_cast<quint8 *>(out);
        const qsizetype whole = n / 7;
        for (qsizetype g = 0; g < whole; ++g, src += 7, dst += GroupBytes)
            packGroup(src, dst);
        const qsizetype rest = n - whole * 7;
        if (rest > 0) {
            quint8 last[7] = {};
            for (qsizetype k = 0; k < rest; ++k)
                last[k] = src[k];
            packGroup(last, dst);
        }
    }
};
