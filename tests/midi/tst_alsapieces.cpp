// RtMidi's ALSA output with alsa-lib's own MIDI event encoder, the kernel interface stood in
// for by a preloaded library that logs every event handed to the sequencer (the shared
// alsa-seq-stub). The encoder emits a SysEx piece only when it fills the encoder's buffer,
// which RtMidi grows to the longest message sent so far, or ends with F7; a piece it holds
// back is reported as a warning. The test runs itself as the ALSA client.
//
// With the stub's sequencer listing no clients, port listings on another thread run beside
// the sends: a piece the encoder holds back still fails its send, and a listing never fails
// a send that went out.

#include "CableRig.h"
#include "LinePacer.h"
#include "MidiOutThread.h"
#include "MidiOutput.h"
#include "MidiTransportError.h"
#include "RtMidiTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Stops its send thread once it has handed over `limit` pieces.
class StopAfter : public MidiOutput
{
public:
    StopAfter(MidiOutput *o, int l) : out(o), limit(l) {}
    MidiOutThread *thread = nullptr;
    unsigned PortCount() override { return out->PortCount(); }
    std::string PortName(unsigned i) override { return out->PortName(i); }
    void OpenPort(unsigned i, const std::string &n) override { out->OpenPort(i, n); }
    void OpenVirtualPort(const std::string &n) override { out->OpenVirtualPort(n); }
    void ClosePort() override { out->ClosePort(); }
    void Send(const unsigned char *data, std::size_t size) override
    {
        out->Send(data, size);
        if (++count == limit)
            thread->RequestStop();
    }

private:
    MidiOutput *out;
    int limit;
    int count = 0;
};

const QList<QByteArray> Messages{PatternSysex(5000, 1), PatternSysex(3000, 2),
                                 PatternSysex(1000, 3), PatternSysex(100, 4)};

// The bytes the line should carry: the third message is cut after two pieces.
QByteArray Expected()
{
    return Messages[0] + Messages[1] + Messages[2].left(2 * LinePacer::PieceBytes) +
           QByteArray(1, char(0xF7)) + Messages[3];
}

// The client: a long message handed to the transport whole, then messages through the send
// thread, one of them stopped halfway.
int Probe()
{
    try {
        RtMidiTransport transport(QStringLiteral("alsa"));
        auto out = transport.CreateOutput("probe");
        out->OpenVirtualPort("out");
        out->Send(reinterpret_cast<const unsigned char *>(Messages[0].constData()),
                  std::size_t(Messages[0].size()));
        for (int i = 1; i < Messages.size(); ++i) {
            StopAfter stopper(out.get(), i == 2 ? 2 : -1);
            MidiOutThread thread(&stopper, {Messages[i]}, nullptr);
            stopper.thread = &thread;
            thread.start();
            thread.wait();
            if (!thread.ErrorText().isEmpty()) {
                std::fprintf(stderr, "send %d: %s\n", i, qPrintable(thread.ErrorText()));
                return 1;
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}

// Held back by the encoder: an unfinished SysEx shorter than the longest message sent.
const QByteArray Unfinished = PatternSysex(200, 6).left(100);
constexpr int ListingSends = 2000;

QByteArray ListingMessage(int i)
{
    return PatternSysex(LinePacer::PieceBytes, i % 7);
}

// Sends while another thread lists the ports without a pause; prints what went wrong.
int ListingProbe()
{
    try {
        RtMidiTransport transport(QStringLiteral("alsa"));
        auto out = transport.CreateOutput("probe");
        out->OpenVirtualPort("out");
        std::atomic<bool> done{false};
        std::thread lister([&] {
            while (!done.load()) {
                out->PortNames();
                try {
                    out->PortName(out->PortCount());
                } catch (const MidiTransportError &) {
                }
            }
        });
        const auto send = [&](const QByteArray &m) {
            try {
                out->Send(reinterpret_cast<const unsigned char *>(m.constData()),
                          std::size_t(m.size()));
                return true;
            } catch (const MidiTransportError &) {
                return false;
            }
        };
        int unfinishedTaken = 0;
        int wholeFailed = 0;
        // The whole messages first: the encoder's buffer grows to a whole piece.
        for (int i = 0; i < ListingSends; ++i)
            wholeFailed += send(ListingMessage(i)) ? 0 : 1;
        for (int i = 0; i < ListingSends; ++i)
            unfinishedTaken += send(Unfinished) ? 1 : 0;
        done.store(true);
        lister.join();
        if (unfinishedTaken != 0 || wholeFailed != 0) {
            std::fprintf(stderr, "unfinished pieces taken: %d, whole messages failed: %d\n",
                         unfinishedTaken, wholeFailed);
            return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}

// The sequencer's port queries answer that there is no client.
const char *const NoClients = R"(#include <alsa/asoundlib.h>
#include <errno.h>
int snd_seq_query_next_client(snd_seq_t *s, snd_seq_client_info_t *i)
{ (void)s; (void)i; return -ENOENT; }
int snd_seq_query_next_port(snd_seq_t *s, snd_seq_port_info_t *i)
{ (void)s; (void)i; return -ENOENT; }
int snd_seq_get_any_client_info(snd_seq_t *s, int c, snd_seq_client_info_t *i)
{ (void)s; (void)c; (void)i; return -ENOENT; }
)";

struct Record
{
    char kind = 0;
    quint32 a = 0, b = 0, c = 0;
    QByteArray payload;
};

QList<Record> ReadLog(const QString &path)
{
    QFile f(path);
    QList<Record> records;
    if (!f.open(QIODevice::ReadOnly))
        return records;
    const QByteArray d = f.readAll();
    qsizetype i = 0;
    while (i + 21 <= d.size()) {
        Record r;
        r.kind = d[i];
        std::memcpy(&r.a, d.constData() + i + 9, 4);
        std::memcpy(&r.b, d.constData() + i + 13, 4);
        std::memcpy(&r.c, d.constData() + i + 17, 4);
        i += 21;
        if (r.kind == 'E' && r.c > 0) {
            r.payload = d.mid(i, r.c);
            i += r.c;
        }
        records.append(r);
    }
    return records;
}
} // namespace

class TestAlsaPieces : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Builds the stub with more C source beside it; answers why it cannot, or nothing.
    QString BuildStub(const char *name, const QByteArray &extraSource, QString &stub)
    {
        const QString source = QDir(qEnvironmentVariable("FCB_SHARED_FIXTURES"))
                                   .absoluteFilePath("../tools/alsa-seq-stub/alsa-seq-stub.c");
        if (!QFile::exists(source))
            return QStringLiteral("the ALSA sequencer stub is not beside the repository");
        const QString cc = QStandardPaths::findExecutable(QStringLiteral("cc"));
        if (cc.isEmpty())
            return QStringLiteral("no C compiler to build the ALSA sequencer stub");
        QStringList sources{source};
        if (!extraSource.isEmpty()) {
            QFile extra(dir.filePath(QStringLiteral("%1.c").arg(name)));
            if (!extra.open(QIODevice::WriteOnly) || extra.write(extraSource) < 0)
                return QStringLiteral("cannot write ") + extra.fileName();
            sources << extra.fileName();
        }
        stub = dir.filePath(QStringLiteral("%1.so").arg(name));
        QProcess build;
        build.setProcessChannelMode(QProcess::MergedChannels);
        build.start(cc, QStringList{"-shared", "-fPIC", "-O2", "-o", stub} + sources +
                            QStringList{"-ldl", "-lasound"});
        if (!build.waitForFinished(60000) || build.exitCode() != 0)
            return "the ALSA sequencer stub does not build: " +
                   QString::fromLocal8Bit(build.readAll());
        return QString();
    }

    // Runs this program on the stub as the probe of that name; its log goes to `log`.
    bool RunProbe(const char *name, const QString &stub, QString &log)
    {
        log = dir.filePath(QStringLiteral("%1.log").arg(name));
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FCB_ALSA_PROBE", name);
        env.insert("ALSA_STUB_LOG", log);
        env.insert("LD_PRELOAD", stub);
        // The stub comes before the sanitizers' runtime, and alsa-lib keeps its caches.
        env.insert("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0");
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QCoreApplication::applicationFilePath(), {});
        if (!probe.waitForFinished(120000)) {
            qWarning("the probe did not finish");
            return false;
        }
        if (probe.exitCode() != 0) {
            qWarning("%s", probe.readAll().constData());
            return false;
        }
        return true;
    }

private slots:
    void everyPieceEmittedOnce()
    {
        QString stub, log;
        const QString why = BuildStub("pieces", {}, stub);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(RunProbe("pieces", stub, log));
        const QList<Record> records = ReadLog(log);
        QByteArray line;
        int heldBack = 0;
        int events = 0;
        for (const Record &r : records) {
            if (r.kind == 'N' && r.c == 255)
                ++heldBack; // "incomplete message!"
            if (r.kind == 'E') {
                ++events;
                QVERIFY(r.payload.size() <= LinePacer::PieceBytes);
                line += r.payload;
            }
        }
        QVERIFY(events > 0);
        QCOMPARE(heldBack, 0);
        QCOMPARE(line.size(), Expected().size());
        QVERIFY(line == Expected());
    }

    // The probe fails when a held-back piece passed or a whole message failed; the line
    // carries the whole messages only, each once.
    void warningsStayWithTheirSend()
    {
        QString stub, log;
        const QString why = BuildStub("listing", NoClients, stub);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(RunProbe("listing", stub, log));
        QByteArray line;
        int heldBack = 0;
        for (const Record &r : ReadLog(log)) {
            if (r.kind == 'N' && r.c == 255)
                ++heldBack;
            if (r.kind == 'E')
                line += r.payload;
        }
        QCOMPARE(heldBack, ListingSends);
        QByteArray expected;
        for (int i = 0; i < ListingSends; ++i)
            expected += ListingMessage(i);
        QCOMPARE(line.size(), expected.size());
        QVERIFY(line == expected);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray probe = qgetenv("FCB_ALSA_PROBE");
    if (probe == "pieces")
        return Probe();
    if (probe == "listing")
        return ListingProbe();
    TestAlsaPieces test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alsapieces.moc"
