// Speed of the global settings' byte forms and of a curve recompute (the editor recomputes
// on every point drag). Figures are microseconds per operation, best of several trials.
#include "BenchTiming.h"
#include "CurveData.h"
#include "GlobalData.h"
#include "MessageGroup.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
volatile int sink; // keeps results alive

// Returns the figure BestSeconds gives for the work in microseconds, passing its two extra
// arguments on unchanged.
double BestMicros(const std::function<void()> &work)
{
    return BestSeconds(work, 7, 100'000'000) * 1e6;
}
} // namespace

int main()
{
    CurveData curve;
    curve.FromCode(CurveData::CodeSpline);
    // Each timed call adds 7 to y and keeps the low eight bits, so point 4 gets a changing value
    // in 0..255: 7, 14, …, 252, then 259 & 0xFF = 3.
    int y = 0;
    std::printf("%-40s %9.2f us\n", "curve: point change + spline recompute",
                BestMicros([&] { curve.SetPointValue(4, (y += 7) & 0xFF); }));

    GlobalData g;
    // Variables 0..99 get their own index as value, so the serialized block holds varied bytes.
    for (int i = 0; i < 100; ++i)
        g.SetVariableValue(i, quint8(i));
    // The block is made once outside the timing, so the read figure below covers Deserialize
    // alone.
    const QByteArray block = g.Serialize();
    std::printf("%-40s %9.2f us\n", "global block: write",
                BestMicros([&] { sink = int(g.Serialize().size()); }));
    GlobalData target;
    std::printf("%-40s %9.2f us\n", "global block: read",
                BestMicros([&] { sink = target.Deserialize(block); }));

    // A large setup: 1000 items with comments.
    std::vector<std::unique_ptr<MessageGroup>> items;
    // The list sets the order the editor block is written in; the map lets the reader find each
    // item by its word address, 512..1511, one per item.
    QList<SetupItem *> list;
    WordAddressMap map;
    for (int i = 0; i < 1000; ++i) {
        items.push_back(std::make_unique<MessageGroup>());
        items.back()->SetWordAddress(512 + i);
        items.back()->SetComment(QStringLiteral("Comment number %1").arg(i));
        list << items.back().get();
        map.insert(512 + i, items.back().get());
    }
    // Written once untimed, to print its size and to give the read benchmark its input.
    const QByteArray editor = g.SerializeEditorData(list);
    std::printf("%-40s %9.2f us  (%lld bytes)\n", "editor block, 1000 comments: write",
                BestMicros([&] { sink = int(g.SerializeEditorData(list).size()); }),
                static_cast<long long>(editor.size()));
    // One error string serves every timed read and is never checked.
    QString error;
    std::printf("%-40s %9.2f us\n", "editor block, 1000 comments: read",
                BestMicros([&] { sink = target.DeserializeEditorData(editor, map, error); }));
    return 0;
}
