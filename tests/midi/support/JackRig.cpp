#include "JackRig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace {
QString DevsimPath()
{
    const QString forced = qEnvironmentVariable("FCB_DEVSIM");
    if (!forced.isEmpty())
        return forced;
    // The build tree: the program lives in tools/devsim beside the tests' folder.
    QDir dir(QCoreApplication::applicationDirPath());
    for (int up = 0; up < 4; ++up) {
        const QString candidate = dir.absoluteFilePath(QStringLiteral("tools/devsim/fcb-devsim"));
        if (QFileInfo(candidate).isExecutable())
            return candidate;
        if (!dir.cdUp())
            break;
    }
    return QStringLiteral("fcb-devsim");
}

// The program ends with this process, also when a test dies or is killed: no server or
// device is left running. SIGKILL, as a stuck or stopped server outlives a SIGTERM (the next
// server clears what a killed one left in /dev/shm). The kernel sends it when the thread
// that forked ends, and QProcess forks on the calling thread: the programs start on the
// main thread.
void EndsWithThisProcess(QProcess &process)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
#ifdef Q_OS_LINUX
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // This process may have ended before the line above.
        if (getppid() != parent)
            _exit(1);
    });
#else
    Q_UNUSED(process);
#endif
}
} // namespace

int JackRig::PortIndex(const QStringList &names, const QString &prefix)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].startsWith(prefix))
            return i;
    return -1;
}

bool JackRig::Tracing()
{
    return qEnvironmentVariableIntValue("FCB_JACK_TRACE") != 0;
}

JackRig::JackRig()
{
    serverName = QStringLiteral("fcbtest-%1-%2")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->bounded(1000000));
    // Clients of this process (RtMidi) find the server by this name; none runs by this one
    // until StartServer has started one.
    qputenv("JACK_DEFAULT_SERVER", serverName.toLocal8Bit());
    qputenv("JACK_NO_AUDIO_RESERVATION", "1");
    qputenv("JACK_NO_START_SERVER", "1");
}

JackRig::~JackRig()
{
    ResumeServer();
    StopDevices();
    if (server)
        Stop(server.get());
}

void JackRig::StopDevices()
{
    for (QProcess *device : devices) {
        Stop(device);
        delete device;
    }
    devices.clear();
    deviceNames.clear();
}

void JackRig::StopDevice(const QString &clientName)
{
    const qsizetype at = deviceNames.indexOf(clientName);
    if (at < 0)
        return;
    QProcess *device = devices.takeAt(at);
    deviceNames.removeAt(at);
    Stop(device);
    delete device;
}

bool JackRig::PauseServer()
{
#ifdef Q_OS_LINUX
    if (!server || server->state() != QProcess::Running ||
        ::kill(pid_t(server->processId()), SIGSTOP) != 0)
        return false;
    paused = true;
    return true;
#else
    return false;
#endif
}

bool JackRig::ResumeServer()
{
#ifdef Q_OS_LINUX
    if (!paused || !server || ::kill(pid_t(server->processId()), SIGCONT) != 0)
        return false;
    paused = false;
    return true;
#else
    return false;
#endif
}

void JackRig::Stop(QProcess *process)
{
    if (process->state() == QProcess::NotRunning)
        return;
    process->closeWriteChannel();
    process->terminate();
    if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
    }
}

bool JackRig::StartServer()
{
    const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
    if (jackd.isEmpty()) {
        why = QStringLiteral("jackd is not installed");
        return false;
    }
    // A server killed with its test keeps its entry in JACK's list of servers, which has
    // room for eight, and JACK frees an entry only for a new server of the same name. So the
    // names come from eight slots: a server takes the first that no running one holds, and
    // with it the entry a dead one left.
    for (int slot = 0; slot < 8; ++slot) {
        const QString name = QStringLiteral("fcbtest-%1").arg(slot);
        if (StartServerNamed(jackd, name)) {
            serverName = name;
            qputenv("JACK_DEFAULT_SERVER", serverName.toLocal8Bit());
            return true;
        }
        if (server->error() == QProcess::FailedToStart)
            return false;
    }
    return false;
}

bool JackRig::StartServerNamed(const QString &jackd, const QString &name)
{
    server = std::make_unique<QProcess>();
    // FCB_JACK_TRACE=1: the server's log and every message the devices see, on the test's
    // output (to tell lost frames from a device that never answered).
    const bool trace = Tracing();
    server->setProcessChannelMode(trace ? QProcess::ForwardedChannels : QProcess::MergedChannels);
    // Synchronous mode with a long client time-out: on a slow or busy machine a client
    // that is late for a cycle makes the cycle late instead of losing its events.
    QStringList args{"-n", name, "--no-realtime", "--sync", "-t", "20000"};
    if (trace)
        args << "-v";
    // FCB_JACK_PERIOD: another cycle length in frames (at 256 frames, 5.3 ms, an
    // asynchronous server lost events hundreds of times a minute on a busy machine).
    const QString period = qEnvironmentVariable("FCB_JACK_PERIOD", QStringLiteral("256"));
    args << "-d"
         << "dummy"
         << "-r"
         << "48000"
         << "-p" << period;
    EndsWithThisProcess(*server);
    server->start(jackd, args);
    if (!server->waitForStarted(5000)) {
        why = QStringLiteral("jackd does not start: ") + server->errorString();
        return false;
    }
    // Give it a moment; a server that cannot run (or whose name a running one holds) ends at
    // once.
    if (server->waitForFinished(700)) {
        why = QStringLiteral("jackd ended at once: ") + QString::fromLocal8Bit(server->readAll());
        return false;
    }
    return true;
}

bool JackRig::StartDevice(const QString &clientName, const QStringList &arguments)
{
    const QString path = DevsimPath();
    if (!QFileInfo(path).isExecutable()) {
        why = QStringLiteral("device program not found at ") + path;
        return false;
    }
    // The server may still be coming up: try again for a while.
    const QDeadlineTimer deadline(20000);
    QString output;
    while (!deadline.hasExpired()) {
        auto *device = new QProcess;
        device->setProcessChannelMode(Tracing() ? QProcess::ForwardedErrorChannel
                                                : QProcess::SeparateChannels);
        QStringList args = arguments;
        if (Tracing())
            args << "--trace";
        args << "--api"
             << "jack"
             << "--name" << clientName;
        EndsWithThisProcess(*device);
        device->start(path, args);
        if (!device->waitForStarted(5000)) {
            why = QStringLiteral("device program does not start");
            delete device;
            return false;
        }
        while (device->state() == QProcess::Running && !deadline.hasExpired()) {
            if (device->canReadLine() || device->waitForReadyRead(200)) {
                const QByteArray line = device->readLine();
                if (line.startsWith("READY")) {
                    devices.append(device);
                    deviceNames.append(clientName);
                    return true;
                }
            }
        }
        output = QString::fromLocal8Bit(device->readAllStandardError());
        Stop(device);
        delete device;
        QThread::msleep(300);
    }
    why = QStringLiteral("device program found no JACK server: ") + output;
    return false;
}
