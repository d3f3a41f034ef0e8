#include "SysexGenerator.h"

#include <cstddef>
#include <cstdint>

// Module data as it arrives: any bytes, any limit. Whatever passes the check bytes must pack
// back to the input masked to 7 bits, and a refusal must name a whole group.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the limit; 0xFFFF means none.
    const int code = data[0] << 8 | data[1];
    const qsizetype limit = code == 0xFFFF ? -1 : code;
    const QByteArray packed(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype whole = packed.size() / SysexGenerator::GroupBytes;

    QByteArray out;
    qsizetype bad = -1;
    if (!SysexGenerator::Unpack7in9(packed, out, limit, &bad)) {
        if (bad < 0 || bad >= whole || !out.isEmpty())
            __builtin_trap();
        return 0;
    }
    const qsizetype all = whole * SysexGenerator::GroupData;
    if (out.size() != (limit >= 0 ? qMin(limit, all) : all))
        __builtin_trap();
    if (limit < 0) {
        QByteArray again;
        SysexGenerator::Pack7in9(out, again);
        if (again.size() != whole * SysexGenerator::GroupBytes)
            __builtin_trap();
        for (qsizetype i = 0; i < again.size(); ++i)
            if (again[i] != char(packed[i] & 0x7F))
                __builtin_trap();
    }
    return 0;
}
