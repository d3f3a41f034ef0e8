#include "BankList.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MessageGroup.h"
#include "SetList.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Input: a global data block (the first 1792 bytes, when there are that many) followed by an
// editor data block; the whole input is also tried as an editor data block. Whatever the
// bytes, reading must stay in bounds, and what was read must write back stably.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));

    // A few items at the first word addresses, so references can resolve.
    std::unique_ptr<SetupItem> items[] = {
        std::make_unique<MessageGroup>(), std::make_unique<ExpressionPedalSetup>(),
        std::make_unique<SetList>(), std::make_unique<BankList>()};
    WordAddressMap map;
    for (int i = 0; i < 4; ++i) {
        items[i]->SetWordAddress(512 + i);
        map.insert(512 + i, items[i].get());
    }

    GlobalData g;
    QString error;
    if (input.size() != GlobalData::BlockSize && g.Deserialize(input))
        __builtin_trap(); // only the exact length is accepted

    QByteArray editor = input;
    if (input.size() >= GlobalData::BlockSize) {
        const QByteArray block = input.left(GlobalData::BlockSize);
        if (!g.Deserialize(block))
            __builtin_trap();
        g.ResolveReferences(map, error);
        const QByteArray written = g.Serialize();
        GlobalData again;
        if (!again.Deserialize(written))
            __builtin_trap();
        again.ResolveReferences(map, error);
        if (again.Serialize() != written)
            __builtin_trap(); // what was read writes back the same
        editor = input.mid(GlobalData::BlockSize);
    }

    for (const QByteArray &candidate : {editor, input}) {
        GlobalData e;
        if (!e.DeserializeEditorData(candidate, map, error))
            continue;
        QList<SetupItem *> list;
        for (auto &item : items)
            list << item.get();
        const QByteArray written = e.SerializeEditorData(list);
        GlobalData again;
        if (!again.DeserializeEditorData(written, map, error))
            __builtin_trap(); // our own block always reads
        if (again.SerializeEditorData(list) != written)
            __builtin_trap();
    }
    return 0;
}
