// RtMidi's ALSA output with alsa-lib's own MIDI event encoder, the kernel interface stood in
// for by a preloaded library that logs every event handed to the sequencer (the shared
// alsa-seq-stub). The encoder emits a SysEx piece only when it fills the encoder's buffer,
// which RtMidi grows to the longest message sent so far, or ends with F7; a piece it holds
// back is reported as a warning. The test runs itself as the ALSA client.

#include "LinePacer.h"
#include "MidiOutThread.h"
#include "MidiOutput.h"
#include "RtMidiTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {
QByteArray Sysex(int size, int seed)
{
    QByteArray m(size, '\0');
    m[0] = char(0xF0);
    for (int i = 1; i + 1 < size; ++i)
        m[i] = char((i * 7 + seed * 13) % 128);
    m[size - 1] = char(0xF7);
    return m;
}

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

const QList<QByteArray> Messages{Sysex(5000, 1), Sysex(3000, 2), Sysex(1000, 3), Sysex(100, 4)};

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

private slots:
    void everyPieceEmittedOnce()
    {
        const QString source = QDir(qEnvironmentVariable("FCB_SHARED_FIXTURES"))
                                   .absoluteFilePath("../tools/alsa-seq-stub/alsa-seq-stub.c");
        if (!QFile::exists(source))
            QSKIP("the ALSA sequencer stub is not beside the repository");
        const QString cc = QStandardPaths::findExecutable(QStringLiteral("cc"));
        if (cc.isEmpty())
            QSKIP("no C compiler to build the ALSA sequencer stub");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString stub = dir.filePath("alsa-seq-stub.so");
        QProcess build;
        build.setProcessChannelMode(QProcess::MergedChannels);
        build.start(cc, {"-shared", "-fPIC", "-O2", "-o", stub, source, "-ldl", "-lasound"});
        if (!build.waitForFinished(60000) || build.exitCode() != 0)
            QSKIP(qPrintable("the ALSA sequencer stub does not build: " +
                             QString::fromLocal8Bit(build.readAll())));

        const QString log = dir.filePath("alsa.log");
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FCB_ALSA_PROBE", "1");
        env.insert("ALSA_STUB_LOG", log);
        env.insert("LD_PRELOAD", stub);
        // The stub comes before the sanitizers' runtime, and alsa-lib keeps its caches.
        env.insert("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0");
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::MergedChannels);
        probe.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(probe.waitForFinished(60000));
        QVERIFY2(probe.exitCode() == 0, probe.readAll().constData());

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
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("FCB_ALSA_PROBE"))
        return Probe();
    TestAlsaPieces test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alsapieces.moc"
