// The window's file flows on the largest module setup: opening its file through
// MainWindow::loadFile and importing its patchdump through the import thread until the
// window has adopted it, each against the model's own reader on the same bytes. Neither
// flow may parse twice or copy the setup: each stays within 1.5x of the model.
#include "AppStartup.h"
#include "BenchPrompter.h"
#include "BenchTiming.h"
#include "FCBSetup.h"
#include "FileFlows.h"
#include "LargestSetup.h"
#include "MainWindow.h"
#include "MidiCable.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>

namespace {
volatile int sink;

// Answers the import's file dialog with one file (once it is set) and the save question with
// No.
class FilePrompter : public BenchPrompter
{
public:
    FilePrompter() { answer = QMessageBox::No; }
    QString file;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override
    {
        return file.isEmpty() ? BenchPrompter::openFileName(parent, caption, dir, filter) : file;
    }
};

// The model's reader and the window's flow run in turns of a few runs each, so both meet the
// same load of a shared machine; each keeps its best time, on the wall clock and in the
// process's CPU time (which load on other cores does not inflate; the import's two threads
// never run at once). Turns of single runs would be unfair: the allocator sorts the chunks a
// free gave back only at a later allocation, so each run would pay for the other's freeing.
struct Best
{
    double wall = 1e9;
    double cpu = 1e9;
};

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void Time(Best &best, const std::function<void()> &work)
{
    QElapsedTimer timer;
    const double cpu = CpuSeconds();
    timer.start();
    work();
    best.wall = std::min(best.wall, timer.nsecsElapsed() / 1e9);
    best.cpu = std::min(best.cpu, CpuSeconds() - cpu);
}

std::pair<Best, Best> BestInTurns(const std::function<void()> &model,
                                  const std::function<void()> &window, int turns = 12,
                                  int runsPerTurn = 5)
{
    Best bestModel, bestWindow;
    for (int turn = 0; turn < turns; ++turn) {
        for (int run = 0; run < runsPerTurn; ++run)
            Time(bestModel, model);
        for (int run = 0; run < runsPerTurn; ++run)
            Time(bestWindow, window);
    }
    return {bestModel, bestWindow};
}

bool Report(const char *what, const Best &window, const Best &model)
{
    const double ratio = window.wall / model.wall;
    std::printf("%-34s %9.3f ms  model %9.3f ms  (%.2fx model)  %s\n", what, window.wall * 1e3,
                model.wall * 1e3, ratio, ratio <= 1.5 ? "within 1.5x" : "OVER 1.5x");
    std::printf("%-34s %9.3f ms  model %9.3f ms  (%.2fx model)\n", "  in CPU time",
                window.cpu * 1e3, model.cpu * 1e3, window.cpu / model.cpu);
    return ratio <= 1.5;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench-fileflows-XXXXXX"));
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication app(argc, argv);
    AppStartup::setIdentity();
    AppStartup::tuneAllocator();
    FilePrompter prompter;
    MidiCable noPorts{QStringList{}};
    MainWindow::setMidiTransport(&noPorts);

    Setup setup;
    largest::FillLargest(setup);
    if (!setup.BuildImage()) {
        std::fprintf(stderr, "largest setup refused: %s\n", qPrintable(setup.lastError));
        return 1;
    }
    const QByteArray file = setup.FileData();
    const QByteArray patchdump = setup.patchdump;
    const QString filePath = home.filePath(QStringLiteral("LARGEST.dhp"));
    const QString dumpPath = home.filePath(QStringLiteral("LARGEST.syx"));
    if (!WriteFile(filePath, file) || !WriteFile(dumpPath, patchdump))
        return 1;
    std::printf("largest setup: file %lld bytes, patchdump %lld bytes\n",
                static_cast<long long>(file.size()), static_cast<long long>(patchdump.size()));

    auto *window = new MainWindow;
    window->init(5, QString(), new Setup, new FCBSetup);

    Setup model;
    const auto [modelLoad, load] = BestInTurns([&] { sink = model.FromImage(file, true); },
                                               [&] { sink = window->loadFile(filePath); });
    if (!window->loadFile(filePath) ||
        window->windowTitle() != QStringLiteral("FCB/Zel Pedal Bench - LARGEST.dhp[*]")) {
        std::fprintf(stderr, "the window did not open the file\n");
        return 1;
    }
    bool ok = Report("open through MainWindow::loadFile", load, modelLoad);

    Setup received;
    received.SetControllerType(5);
    prompter.file = dumpPath;
    QAction *importAction = window->findChild<QAction *>(QStringLiteral("actionSysEx"));
    Setup *before = window->currentSetup();
    const auto [modelImport, import] =
        BestInTurns([&] { sink = received.FromSysEx(patchdump); },
                    [&] {
                        importAction->trigger();
                        while (window->files()->importRunning())
                            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                        sink = window->currentSetup() != nullptr;
                    });
    if (window->currentSetup() == before || window->isModified() == false) {
        std::fprintf(stderr, "the window did not adopt the import\n");
        return 1;
    }
    ok = Report("import through ImportThread", import, modelImport) && ok;

    // Where the window's extra time goes: reading into a new setup object, and freeing the
    // setup it replaces (the model above frees the old content as it reads in place).
    Best fresh, freeing;
    for (int round = 0; round < 20; ++round) {
        Setup *next = new Setup;
        Time(fresh, [&] { sink = next->FromImage(file, true); });
        Time(freeing, [&] { delete next; });
    }
    std::printf("breakdown: read into a new setup %.3f ms, free a replaced setup %.3f ms\n",
                fresh.wall * 1e3, freeing.wall * 1e3);
    delete window;
    return ok ? 0 : 1;
}
