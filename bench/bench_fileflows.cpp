// The window's file flows on the largest module setup: opening its file through
// MainWindow::loadFile and importing its patchdump through the import thread until the
// window has adopted it, each against the model's own reader on the same bytes. Neither
// flow may parse twice or copy the setup: each stays within 1.5x of the model.
#include "AppStartup.h"
#include "BenchTiming.h"
#include "FCBSetup.h"
#include "LargestSetup.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "Prompter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <utility>

namespace {
volatile int sink;

// Answers the import's file dialog with one file and the save question with No.
class FilePrompter : public Prompter
{
public:
    QString file;
    QMessageBox::StandardButton question(QWidget *, const QString &, const QString &,
                                         QMessageBox::StandardButtons,
                                         QMessageBox::StandardButton) override
    {
        return QMessageBox::No;
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return file;
    }
};

// The model's reader and the window's flow run in turns, so both meet the same load of a
// shared machine; each keeps its best time.
std::pair<double, double> BestInTurns(const std::function<void()> &model,
                                      const std::function<void()> &window, int rounds = 40)
{
    double bestModel = 1e9, bestWindow = 1e9;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        timer.start();
        model();
        bestModel = std::min(bestModel, timer.nsecsElapsed() / 1e9);
        timer.start();
        window();
        bestWindow = std::min(bestWindow, timer.nsecsElapsed() / 1e9);
    }
    return {bestModel, bestWindow};
}

bool Report(const char *what, double seconds, double modelSeconds)
{
    const double ratio = seconds / modelSeconds;
    std::printf("%-34s %9.3f ms  model %9.3f ms  (%.2fx model)  %s\n", what, seconds * 1e3,
                modelSeconds * 1e3, ratio, ratio <= 1.5 ? "within 1.5x" : "OVER 1.5x");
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
    FilePrompter prompter;
    prompter.file = dumpPath;
    Prompter::install(&prompter);
    QAction *importAction = window->findChild<QAction *>(QStringLiteral("actionSysEx"));
    Setup *before = window->currentSetup();
    const auto [modelImport, import] =
        BestInTurns([&] { sink = received.FromSysEx(patchdump); },
                    [&] {
                        importAction->trigger();
                        while (window->importRunning())
                            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                        sink = window->currentSetup() != nullptr;
                    });
    if (window->currentSetup() == before || window->isModified() == false) {
        std::fprintf(stderr, "the window did not adopt the import\n");
        return 1;
    }
    ok = Report("import through ImportThread", import, modelImport) && ok;
    Prompter::install(nullptr);
    delete window;
    return ok ? 0 : 1;
}
