// Start-up to the window shown: the program's own start-up against a bare Qt widgets
// program (QApplication and a QMainWindow with a menu and a label) built into the same
// binary, so both load the same libraries. Each run is a fresh process with an empty settings
// store; the child reports when its window is exposed and its peak resident memory at that moment.
//
// Usage: bench_startup [runs]   (default 15 runs of each, interleaved)

#include "AppStartup.h"
#include "BenchPrompter.h"
#include "MainWindow.h"
#include "QFileApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int child(int argc, char *argv[], bool bare)
{
    QFileApplication app(argc, argv);
    std::optional<BenchPrompter> prompter;
    if (!bare)
        prompter.emplace();
    QWidget *window = nullptr;
    if (bare) {
        // The smallest window a real program shows: a menu and a line of text.
        auto *main = new QMainWindow;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Exit"));
        main->setCentralWidget(new QLabel(QStringLiteral("Hello"), main));
        main->resize(842, 468);
        main->showMaximized();
        window = main;
    } else {
        window = AppStartup::start({QStringLiteral("bench")}, app.fileToOpen);
    }
    // The widgets paint while the window's first expose is handled, so the window is seen
    // once it is exposed. Waiting for events, rather than polling on the 10 ms step of
    // QTest::qWaitForWindowExposed, reports that moment itself: the step made the figure
    // jump by 10 ms when the expose came one pass of the event loop later.
    QTimer wake; // a window never exposed still ends the wait
    wake.start(100);
    QElapsedTimer waited;
    waited.start();
    while (!window->windowHandle() || !window->windowHandle()->isExposed()) {
        if (waited.elapsed() > 30000)
            return 3;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::printf("shown %ld\n", peakRssKb());
    std::fflush(stdout);
    window->close();
    return 0;
}

struct Sample
{
    double ms;
    long rssKb;
};

Sample runOnce(const QString &self, const QString &mode, const QString &home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    process.start(self, {mode});
    QByteArray out;
    while (!out.contains('\n') && process.waitForReadyRead(30000))
        out += process.readAllStandardOutput();
    const double ms = timer.nsecsElapsed() / 1e6;
    process.waitForFinished(30000);
    const QList<QByteArray> parts = out.trimmed().split(' ');
    if (parts.value(0) != "shown") {
        QTextStream(stderr) << mode << " run failed: " << process.readAllStandardError() << "\n";
        std::exit(1);
    }
    return {ms, parts.value(1).toLong()};
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--bare") == 0)
        return child(argc, argv, true);
    if (argc > 1 && qstrcmp(argv[1], "--app") == 0)
        return child(argc, argv, false);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, QByteArray(argv[1]).toInt()) : 15;
    const QString self = QCoreApplication::applicationFilePath();
    QList<double> bareMs, appMs, bareRss, appRss;
    // One warm-up of each, so the page cache holds both.
    QTemporaryDir warm(QDir::tempPath() + QStringLiteral("/fcbbench-XXXXXX"));
    runOnce(self, QStringLiteral("--bare"), warm.path());
    runOnce(self, QStringLiteral("--app"), warm.path());
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir a(QDir::tempPath() + QStringLiteral("/fcbbench-XXXXXX"));
        QTemporaryDir b(QDir::tempPath() + QStringLiteral("/fcbbench-XXXXXX"));
        const Sample bare = runOnce(self, QStringLiteral("--bare"), a.path());
        const Sample prog = runOnce(self, QStringLiteral("--app"), b.path());
        bareMs << bare.ms;
        appMs << prog.ms;
        bareRss << bare.rssKb;
        appRss << prog.rssKb;
    }
    const double tb = median(bareMs), ta = median(appMs);
    const double mb = median(bareRss), ma = median(appRss);
    QTextStream out(stdout);
    out << "start-up to window shown, median of " << runs << " runs each\n";
    out << QStringLiteral("  bare Qt widgets program: %1 ms, peak RSS %2 MiB\n")
               .arg(tb, 0, 'f', 1)
               .arg(mb / 1024, 0, 'f', 1);
    out << QStringLiteral("  FCB/Zel Pedal Bench:     %1 ms, peak RSS %2 MiB\n")
               .arg(ta, 0, 'f', 1)
               .arg(ma / 1024, 0, 'f', 1);
    out << QStringLiteral("  ratio: time %1 x (target <= 1.6), memory %2 x (target <= 1.5)\n")
               .arg(ta / tb, 0, 'f', 2)
               .arg(ma / mb, 0, 'f', 2);
    return 0;
}
