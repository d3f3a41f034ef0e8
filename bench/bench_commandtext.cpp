// Speed of the text lines of module commands: writing and reading back the lines of every
// module command type, and describing them with a setup's global settings. Figures are
// lines per second, for a typical mix of types and parameters.
#include "CustomMessage.h"
#include "GlobalData.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
// Best time of several trials, each repeating the work for about 200 ms.
double BestSeconds(const std::function<void()> &work)
{
    double best = 1e9;
    for (int trial = 0; trial < 7; ++trial) {
        QElapsedTimer timer;
        timer.start();
        qint64 rounds = 0;
        do {
            work();
            ++rounds;
        } while (timer.nsecsElapsed() < 200'000'000);
        best = qMin(best, double(timer.nsecsElapsed()) / 1e9 / double(rounds));
    }
    return best;
}
} // namespace

int main()
{
    QRandomGenerator rng(7);
    std::vector<std::unique_ptr<CustomMessage>> commands;
    for (int i = 0; i < 1000; ++i) {
        auto command = std::make_unique<CustomMessage>(
            CommandType(FirstCustomType + rng.bounded(int(LastCustomType - FirstCustomType + 1))));
        // Parameters as a text line carries them: variables where a variable belongs.
        if (Command::HasVariableOperand(int(command->GetType())))
            command->SetParam1(quint8(0x80 + rng.bounded(100)));
        command->SetParam3(quint8(rng.bounded(5)));
        commands.push_back(std::move(command));
    }
    QStringList lines;
    for (const auto &command : commands)
        lines << command->GetTextLine(false);

    const double write = BestSeconds([&] {
        for (const auto &command : commands)
            (void)command->GetTextLine(false);
    });
    const double read = BestSeconds([&] {
        for (const QString &line : std::as_const(lines))
            delete CustomMessage::FromText(line);
    });
    GlobalData global;
    const double describe = BestSeconds([&] {
        for (const auto &command : commands)
            (void)command->GetDescription(&global);
    });
    const double n = double(commands.size());
    std::printf("write text line     %10.0f lines/s\n", n / write);
    std::printf("read text line      %10.0f lines/s\n", n / read);
    std::printf("describe (setup)    %10.0f commands/s\n", n / describe);
    return 0;
}
