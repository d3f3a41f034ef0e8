// Add, Delete, Move and Paste in a command list of 30,000 commands, on a shown preset
// panel: each operation edits the stream and rebuilds every row.
#include "BenchPrompter.h"
#include "CommandList.h"
#include "MainWindow.h"
#include "MessageStream.h"
#include "MidiCable.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "PresetConfigCtrl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {
// Large enough that an operation rebuilding every row shows up in the figures.
constexpr int CommandCount = 30000;
constexpr int Trials = 5;

// The best of a few runs of one operation, each followed by its undo (not timed).
double BestMs(const std::function<void()> &operation, const std::function<void()> &undo)
{
    // Only the best trial counts. processEvents runs inside the timed span, so queued work the
    // operation triggers is measured too. Undo runs after the timer, so each trial starts again
    // from 30,000 commands.
    double best = 1e9;
    for (int i = 0; i < Trials; ++i) {
        QElapsedTimer timer;
        timer.start();
        operation();
        QApplication::processEvents();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
        undo();
        QApplication::processEvents();
    }
    return best;
}
} // namespace

int main(int argc, char *argv[])
{
    // Set before the QApplication is built, because the platform is chosen at construction.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Installed before the window exists, so no prompt it raises can block the run.
    BenchPrompter prompter;
    // A cable with an empty port list gives the window a transport with nothing to open.
    MidiCable noPorts{QStringList{}};
    MainWindow::setMidiTransport(&noPorts);
    MainWindow window;
    PresetConfigCtrl panel;
    panel.init(&window, false);
    panel.resize(980, 240);
    panel.show();

    Preset preset;
    for (int i = 0; i < CommandCount; ++i) {
        auto *pc = new MidiMessage(CmdProgChange);
        pc->data1 = quint8(i % 128);
        preset.GetFirstStream().append(pc);
    }
    panel.setPreset(&preset, nullptr);
    CommandList *list = panel.firstList();
    QTableWidget *table = list->table();
    const int middle = CommandCount / 2;
    // Clearing the selection first leaves only the current row selected for the next button.
    auto select = [&](int row) {
        table->clearSelection();
        table->setCurrentCell(row, 0);
    };

    QTextStream out(stdout);
    out << "command list of " << CommandCount << " commands, best of " << Trials
        << " (ms, limit 150 each)\n";
    select(middle);
    // Each undo uses a row one off the operation's row: Add is undone by deleting row middle + 1,
    // Delete by adding at middle - 1, Up by Down from middle - 1.
    const double add = BestMs(
        [&] {
            select(middle);
            list->btnAddClicked();
        },
        [&] {
            select(middle + 1);
            list->btnDeleteClicked();
        });
    const double del = BestMs(
        [&] {
            select(middle);
            list->btnDeleteClicked();
        },
        [&] {
            select(middle - 1);
            list->btnAddClicked();
        });
    const double move = BestMs(
        [&] {
            select(middle);
            list->btnUpClicked();
        },
        [&] {
            select(middle - 1);
            list->btnDownClicked();
        });
    // The copy happens once, outside the timing, so paste times only the insert.
    select(middle);
    list->copy();
    const double paste = BestMs(
        [&] {
            select(middle);
            list->paste();
        },
        [&] {
            select(middle + 1);
            list->btnDeleteClicked();
        });
    out << QStringLiteral("  Add     %1\n").arg(add, 8, 'f', 1);
    out << QStringLiteral("  Delete  %1\n").arg(del, 8, 'f', 1);
    out << QStringLiteral("  Move    %1\n").arg(move, 8, 'f', 1);
    out << QStringLiteral("  Paste   %1\n").arg(paste, 8, 'f', 1);
    out.flush();
    // The panel lets go of the preset before its commands are deleted.
    panel.setPreset(nullptr, nullptr);
    preset.GetFirstStream().DeleteCommands();
    // The exit code is 0 only when all four best times are at most 150 ms.
    return std::max({add, del, move, paste}) <= 150.0 ? 0 : 1;
}
