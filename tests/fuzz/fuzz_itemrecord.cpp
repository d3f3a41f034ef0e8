#include "ItemRecord.h"

#include <cstddef>
#include <cstdint>

// Walks an items block record by record, as the image reader does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray block(reinterpret_cast<const char *>(data), qsizetype(size));
    int p = 0;
    while (p < block.size()) {
        ItemRecord record;
        QString error;
        if (!ItemRecord::Read(block, p, record, error))
            break;
        if (record.next <= p)
            __builtin_trap(); // the walk must always advance
        p = record.next;
    }
    return 0;
}
