#include "FCBSysexGenerator.h"

#include <cstddef>
#include <cstdint>

// FCB1010 data as it arrives: any bytes, any limit. The unpacked bytes must pack back to the
// input masked to 7 bits.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the limit; 0xFFFF means none.
    const int code = data[0] << 8 | data[1];
    const qsizetype limit = code == 0xFFFF ? -1 : code;
    const QByteArray packed(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype whole = packed.size() / FCBSysexGenerator::GroupBytes;

    QByteArray out;
    FCBSysexGenerator::Unpack7in8(packed, out, limit);
    const qsizetype all = whole * FCBSysexGenerator::GroupData;
    if (out.size() != (limit >= 0 ? qMin(limit, all) : all))
        __builtin_trap();
    QByteArray again;
    FCBSysexGenerator::Pack7in8(out, again);
    // Whole groups unpacked come back exactly; with a limit, the groups it covers do.
    const qsizetype full =
        out.size() / FCBSysexGenerator::GroupData * FCBSysexGenerator::GroupBytes;
    for (qsizetype i = 0; i < full; ++i)
        if (again[i] != char(packed[i] & 0x7F))
            __builtin_trap();
    return 0;
}
