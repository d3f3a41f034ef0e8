// The device layer across processes: a JACK server of its own, the simulated devices as
// separate programs, and MidiProc on the system's ports through RtMidi.

#include "CableRig.h"
#include "FCBSysexGenerator.h"
#include "FcbSim.h"
#include "JackRig.h"
#include "LinePacer.h"
#include "MidiInput.h"
#include "MidiOutThread.h"
#include "MidiOutput.h"
#include "MidiProc.h"
#include "MidiTransportError.h"
#include "ModuleSim.h"
#include "PortHost.h"
#include "RtMidiTransport.h"
#include "SimDevice.h"

#include <QSignalSpy>
#include <QtTest>

#include <rtmidi/RtMidi.h>

#include <QScopeGuard>

#include <mutex>

namespace {

bool WaitIdle(MidiProc &proc, int timeoutMs)
{
    const bool idle = QTest::qWaitFor([&] { return !proc.busy(); }, timeoutMs);
    // A moment more, so that a second answer to the request would show in the spies.
    QTest::qWait(20);
    return idle;
}

// A JACK connection made a moment ago, to a device program that may still be starting on a
// loaded machine, can miss the first request; a user would ask again, and so does this.
bool AskVersion(MidiProc &proc, bool fcb, QSignalSpy &versions, QSignalSpy &errors)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const qsizetype before = versions.size();
        fcb ? proc.RequestFcbVersion() : proc.RequestModuleVersion();
        if (!WaitIdle(proc, 30000))
            return false;
        if (versions.size() > before && proc.versionInfo().valid) {
            versions.clear();
            errors.clear();
            return true;
        }
    }
    return false;
}

// What RtMidi itself lists, through a client of its own.
template <class Rt> QStringList RtMidiListing()
{
    Rt client(RtMidi::UNIX_JACK, "listing check");
    QStringList names;
    for (unsigned i = 0, n = client.getPortCount(); i < n; ++i)
        names << QString::fromStdString(client.getPortName(i));
    return names;
}

QStringList Listed(const std::vector<std::string> &names)
{
    QStringList list;
    for (const std::string &name : names)
        list << QString::fromStdString(name);
    return list;
}

// A device that keeps what arrives, as it arrives, and answers nothing.
class SinkSim : public SimDevice
{
public:
    bool TakesRawBytes() const override { return true; }
    QByteArray Bytes() const
    {
        QByteArray all;
        for (const QByteArray &piece : Received())
            all += piece;
        return all;
    }

protected:
    void Handle(const QByteArray &) override {}
};

// A device program with no MIDI line in front (Connect sets none on this side either).
const QStringList NoLine = {"--line-rate", "0", "--line-buffer", "0"};

QStringList WithoutOwn(const QStringList &names)
{
    QStringList others;
    for (const QString &name : names)
        if (!name.startsWith("DHCC MIDI OUT:") && !name.startsWith("DHCC MIDI IN:"))
            others << name;
    return others;
}

} // namespace

class TestDeviceJack : public QObject
{
    Q_OBJECT

    std::unique_ptr<JackRig> jack;

    // MidiProc connected to the device program's ports.
    bool Connect(MidiProc &proc, const QString &client)
    {
        if (!proc.InitMidi()) {
            qWarning() << "InitMidi:" << proc.lastError();
            return false;
        }
        const QStringList outs = proc.ListOutPorts();
        const QStringList ins = proc.ListInPorts();
        const int out = JackRig::PortIndex(outs, client + " in:");
        const int in = JackRig::PortIndex(ins, client + " out:");
        if (out < 0 || in < 0) {
            qWarning() << "ports" << outs << ins;
            return false;
        }
        // Between programs on JACK there is no MIDI line: nothing waits for one.
        proc.SetWireRate(0);
        return proc.OpenOutPort(out) && proc.OpenInPort(in);
    }

private slots:
    void initTestCase()
    {
        jack = std::make_unique<JackRig>();
        {
            // Before the server runs: no ports, no hang, no crash.
            RtMidiTransport transport("jack");
            MidiProc proc(&transport);
            QVERIFY(!proc.InitMidi());
            QVERIFY(proc.ListOutPorts().isEmpty());
            QVERIFY(proc.ListInPorts().isEmpty());
            QVERIFY(!proc.OpenInPort(0));
        }
        if (!jack->StartServer())
            QSKIP(qPrintable(QStringLiteral("No JACK server can run here: ") + jack->Why()));
    }

    // Without an ALSA sequencer the forced ALSA interface fails with the library's text.
    void alsaMissing()
    {
        if (QFile::exists("/dev/snd/seq"))
            QSKIP("this machine has an ALSA sequencer");
        RtMidiTransport transport("alsa");
        MidiProc proc(&transport);
        QVERIFY(!proc.InitMidi());
        QVERIFY(proc.lastError().startsWith("Error while initializing MIDI communication. "));
        QVERIFY(proc.lastError().size() > 46);
    }

    void cleanupTestCase() { jack.reset(); }

    // The largest module patchdump both ways, byte for byte.
    void largestModuleDump()
    {
        QVERIFY2(
            jack->StartDevice("fcbsim module", QStringList{"--device", "module", "--dump-payload",
                                                           "262127", "--seed", "11"} +
                                                   NoLine),
            qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        MidiProc proc(&transport);
        QVERIFY(Connect(proc, "fcbsim module"));
        QSignalSpy dumps(&proc, &MidiProc::onPatchdumpReceived);
        QSignalSpy processed(&proc, &MidiProc::onMidiProcessed);
        QSignalSpy errors(&proc, &MidiProc::onMidiError);
        QSignalSpy versions(&proc, &MidiProc::onVersionInfoReceived);

        QVERIFY(AskVersion(proc, false, versions, errors));
        QCOMPARE(proc.versionInfo().deviceType, 5);

        const QByteArray stored = ModuleSim::MakePatchdump(262127, 11);
        QCOMPARE(stored.size(), 337030);
        proc.RequestModulePatchdump();
        QVERIFY(WaitIdle(proc, 60000));
        QVERIFY2(errors.isEmpty(), qPrintable(proc.lastError()));
        QCOMPARE(dumps.size(), 1);
        QCOMPARE(proc.receivedData().size(), stored.size());
        QVERIFY(proc.receivedData() == stored);

        const QByteArray other = ModuleSim::MakePatchdump(262127, 12);
        proc.SendPatchdump(other, true, false);
        QVERIFY(WaitIdle(proc, 60000));
        QCOMPARE(errors.size(), 0);
        QCOMPARE(processed.size(), 1);

        // What the device stored is exactly what was sent.
        proc.RequestModulePatchdump();
        QVERIFY(WaitIdle(proc, 60000));
        QCOMPARE(dumps.size(), 2);
        QVERIFY(proc.receivedData() == other);
    }

    // A module setup of about 141 KB behind a hardware port's 4,096-byte buffer on a line 1 %
    // slow, everything four times faster than on a real line: the paced send arrives whole
    // (the module checks every group of it) and is acknowledged.
    void throughPortBuffer()
    {
        constexpr double k = 4;
        const QString client = QStringLiteral("fcbsim port buffer");
        QVERIFY2(
            jack->StartDevice(client, {"--device", "module", "--line-buffer", "4096", "--line-rate",
                                       QString::number(MidiProc::WireBytesPerSecond * k * 0.99)}),
            qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        MidiProc proc(&transport);
        QVERIFY(Connect(proc, client));
        QSignalSpy processed(&proc, &MidiProc::onMidiProcessed);
        QSignalSpy errors(&proc, &MidiProc::onMidiError);
        QSignalSpy versions(&proc, &MidiProc::onVersionInfoReceived);
        QVERIFY(AskVersion(proc, false, versions, errors));

        proc.SetWireRate(MidiProc::WireBytesPerSecond * k);
        const QByteArray setup = ModuleSim::MakePatchdump(110000, 21);
        QVERIFY(setup.size() >= 140000);
        proc.SendPatchdump(setup, true, false);
        QVERIFY(WaitIdle(proc, 120000));
        QVERIFY2(errors.isEmpty(), qPrintable(proc.lastError()));
        QCOMPARE(processed.size(), 1);
        QCOMPARE(processed[0][0].toString(),
                 QStringLiteral("Data transfer completed successfully."));
    }

    void fcbPagedSendWithReadBack()
    {
        QVERIFY2(
            jack->StartDevice("fcbsim zel", QStringList{"--device", "zel", "--seed", "5"} + NoLine),
            qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        MidiProc proc(&transport);
        QVERIFY(Connect(proc, "fcbsim zel"));
        QSignalSpy dumps(&proc, &MidiProc::onPatchdumpReceived);
        QSignalSpy errors(&proc, &MidiProc::onMidiError);
        QSignalSpy versions(&proc, &MidiProc::onVersionInfoReceived);

        QVERIFY(AskVersion(proc, true, versions, errors));
        QCOMPARE(proc.versionInfo().deviceType, 6);
        QCOMPARE(proc.versionInfo().revision, 3);

        const QByteArray image = FcbSim::MakeImage(4321);
        QByteArray message;
        QList<QByteArray> pages;
        FCBSysexGenerator::BuildPatchdump(image, message, pages);
        proc.SendPatchdumpPages(pages);
        QVERIFY(WaitIdle(proc, 60000));
        QCOMPARE(errors.size(), 0);
        QCOMPARE(dumps.size(), 1);
        QByteArray expected = pages[0].left(159);
        for (int p = 1; p < 15; ++p)
            expected.append(pages[p].mid(7, 152));
        expected.append(pages[15].mid(7));
        QCOMPARE(proc.receivedData(), expected);

        // And the whole dump in one message, read back after its acknowledge.
        const QByteArray second = FcbSim::DumpOf(FcbSim::MakeImage(99));
        proc.SendPatchdump(second, false, false);
        QVERIFY(WaitIdle(proc, 60000));
        QCOMPARE(errors.size(), 0);
        QCOMPARE(dumps.size(), 2);
        QCOMPARE(proc.receivedData(), second);
    }

    // The ports offered are RtMidi's, in its order, less the program's own: its OUT port is
    // a source on JACK and its IN port a destination.
    void ownPortsNotOffered()
    {
        QVERIFY2(jack->StartDevice("fcbsim own", QStringList{"--device", "loopback"} + NoLine),
                 qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        MidiProc proc(&transport);
        QVERIFY(Connect(proc, "fcbsim own"));
        const QStringList ins = proc.ListInPorts();
        const QStringList outs = proc.ListOutPorts();
        const QStringList rtIns = RtMidiListing<RtMidiIn>();
        const QStringList rtOuts = RtMidiListing<RtMidiOut>();
        QVERIFY(rtIns.contains("DHCC MIDI OUT:RtMidi Output"));
        QVERIFY(rtOuts.contains("DHCC MIDI IN:RtMidi Input"));
        QVERIFY(ins.contains("fcbsim own out:out"));
        QVERIFY(outs.contains("fcbsim own in:in"));
        QCOMPARE(ins, WithoutOwn(rtIns));
        QCOMPARE(outs, WithoutOwn(rtOuts));
        QCOMPARE(proc.MissingPort(), QString());
        // The indices are those of the list offered: the port chosen is the one opened.
        QSignalSpy tests(&proc, &MidiProc::onTestFinished);
        proc.StartEchoTest(20);
        QVERIFY(WaitIdle(proc, 30000));
        QCOMPARE(tests.size(), 1);
        QVERIFY(tests[0][0].toBool());
    }

    // A second copy of the program on the same server: JACK names its clients "DHCC MIDI
    // OUT-01" and "DHCC MIDI IN-01". Each copy offers the other's ports and none of its own,
    // and an index of the list offered opens the port it names.
    void secondCopy()
    {
        const QString client = QStringLiteral("fcbsim copies");
        QVERIFY2(jack->StartDevice(client, QStringList{"--device", "loopback"} + NoLine),
                 qPrintable(jack->Why()));
        struct Copy
        {
            RtMidiTransport transport{"jack"};
            std::unique_ptr<MidiOutput> out = transport.CreateOutput("DHCC MIDI OUT");
            std::unique_ptr<MidiInput> in = transport.CreateInput("DHCC MIDI IN");
            std::mutex mutex;
            QByteArray received;
        };
        Copy copies[2];
        for (Copy &copy : copies) {
            copy.in->SetCallback([&copy](const unsigned char *data, std::size_t size) {
                std::lock_guard lock(copy.mutex);
                copy.received.append(reinterpret_cast<const char *>(data), qsizetype(size));
            });
            const int out = JackRig::PortIndex(Listed(copy.out->PortNames()), client + " in:");
            const int in = JackRig::PortIndex(Listed(copy.in->PortNames()), client + " out:");
            QVERIFY(out >= 0 && in >= 0);
            copy.out->OpenPort(unsigned(out), "RtMidi Output");
            copy.in->OpenPort(unsigned(in), "RtMidi Input");
        }
        const QStringList rtIns = RtMidiListing<RtMidiIn>();
        const QStringList rtOuts = RtMidiListing<RtMidiOut>();
        const QString suffix[2] = {QString(), QStringLiteral("-01")};
        for (int c = 0; c < 2; ++c) {
            const QString ownOut = "DHCC MIDI OUT" + suffix[c] + ":RtMidi Output";
            const QString ownIn = "DHCC MIDI IN" + suffix[c] + ":RtMidi Input";
            const QString otherOut = "DHCC MIDI OUT" + suffix[1 - c] + ":RtMidi Output";
            const QString otherIn = "DHCC MIDI IN" + suffix[1 - c] + ":RtMidi Input";
            QVERIFY(rtIns.contains(ownOut) && rtIns.contains(otherOut));
            QVERIFY(rtOuts.contains(ownIn) && rtOuts.contains(otherIn));
            QStringList ins = rtIns;
            ins.removeOne(ownOut);
            QStringList outs = rtOuts;
            outs.removeOne(ownIn);
            QCOMPARE(Listed(copies[c].in->PortNames()), ins);
            QCOMPARE(Listed(copies[c].out->PortNames()), outs);
            QCOMPARE(copies[c].out->PortCount(), unsigned(outs.size()));
            QCOMPARE(copies[c].in->PortCount(), unsigned(ins.size()));
            const int other = int(outs.indexOf(otherIn));
            QCOMPARE(QString::fromStdString(copies[c].out->PortName(unsigned(other))), otherIn);
        }
        // The second copy's OUT, reopened by index on the first copy's IN, reaches the first.
        const int first =
            JackRig::PortIndex(Listed(copies[1].out->PortNames()), "DHCC MIDI IN:RtMidi Input");
        copies[1].out->ClosePort();
        copies[1].out->OpenPort(unsigned(first), "RtMidi Output");
        const unsigned char note[3] = {0x90, 0x3C, 0x40};
        copies[1].out->Send(note, sizeof note);
        const auto got = [&](Copy &copy) {
            std::lock_guard lock(copy.mutex);
            return copy.received;
        };
        const QByteArray expected(reinterpret_cast<const char *>(note), sizeof note);
        QTRY_COMPARE_WITH_TIMEOUT(got(copies[0]), expected, 10000);
        QCOMPARE(got(copies[1]), QByteArray());
    }

    // The JACK server stands still for three seconds in the middle of a send at the true line
    // rate into a device behind a hardware port's 4,096-byte buffer. What is handed over
    // meanwhile waits: afterwards no JACK cycle hands the port more than the pacer's lead and
    // the piece being handed over, and every byte arrives.
    void serverStall()
    {
        RtMidiTransport deviceTransport("jack");
        SinkSim device;
        PortHost host(device, deviceTransport);
        host.SetLineRate(MidiProc::WireBytesPerSecond);
        host.SetLineBuffer(4096);
        // The server may still be coming up on a loaded machine.
        QVERIFY(QTest::qWaitFor(
            [&] {
                try {
                    host.Open("fcbsim stall");
                    return true;
                } catch (const std::exception &) {
                    return false;
                }
            },
            20000));

        RtMidiTransport transport("jack");
        auto out = transport.CreateOutput("DHCC MIDI OUT");
        const int index = JackRig::PortIndex(Listed(out->PortNames()), "fcbsim stall in:");
        QVERIFY(index >= 0);
        out->OpenPort(unsigned(index), "RtMidi Output");

        const QByteArray message = PatternSysex(8000, 3);
        LinePacer pacer;
        pacer.SetLineRate(MidiProc::WireBytesPerSecond);
        MidiOutThread thread(out.get(), {message}, &pacer);
        thread.start();
        QTRY_VERIFY_WITH_TIMEOUT(thread.SentBytes() >= 2 * LinePacer::LeadBytes, 10000);
        {
            QVERIFY(jack->PauseServer());
            const auto resume = qScopeGuard([&] { jack->ResumeServer(); });
            QTest::qWait(3000);
        }
        QVERIFY(thread.wait(60000));
        QCOMPARE(thread.ErrorText(), QString());
        QCOMPARE(thread.Result(), MidiOutThread::Outcome::Complete);
        QTRY_VERIFY_WITH_TIMEOUT(device.Bytes().size() + host.LineDropped() >= message.size(),
                                 30000);
        const qint64 largest = host.LargestCycle();
        qInfo("largest JACK cycle: %lld bytes; the port's buffer dropped %lld", largest,
              host.LineDropped());
        QVERIFY2(largest <= LinePacer::LeadBytes + LinePacer::PieceBytes,
                 qPrintable(QStringLiteral("%1 bytes in one JACK cycle").arg(largest)));
        QCOMPARE(host.LineDropped(), 0);
        QVERIFY(device.Bytes() == message);
    }

    // A long paced stream through the transport's OUT client while another thread lists the
    // ports of both clients without a pause, names past the end included (a port gone
    // between the count and the name): every byte comes back once, and the send never fails.
    void listingWhileSending()
    {
        const QString client = QStringLiteral("fcbsim listing");
        QVERIFY2(jack->StartDevice(client, QStringList{"--device", "loopback"} + NoLine),
                 qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        auto out = transport.CreateOutput("DHCC MIDI OUT");
        auto in = transport.CreateInput("DHCC MIDI IN");
        std::mutex mutex;
        QByteArray received;
        in->SetCallback([&](const unsigned char *data, std::size_t size) {
            std::lock_guard lock(mutex);
            received.append(reinterpret_cast<const char *>(data), qsizetype(size));
        });
        const auto index = [](const std::vector<std::string> &names, const QString &prefix) {
            QStringList list;
            for (const std::string &name : names)
                list << QString::fromStdString(name);
            return JackRig::PortIndex(list, prefix);
        };
        const int outIndex = index(out->PortNames(), client + " in:");
        const int inIndex = index(in->PortNames(), client + " out:");
        QVERIFY(outIndex >= 0 && inIndex >= 0);
        out->OpenPort(unsigned(outIndex), "RtMidi Output");
        in->OpenPort(unsigned(inIndex), "RtMidi Input");

        QList<QByteArray> messages;
        QByteArray expected;
        for (int i = 0; i < 40; ++i) {
            messages << PatternSysex(2000 + 37 * i, i);
            expected += messages.last();
        }
        LinePacer pacer;
        pacer.SetLineRate(MidiProc::WireBytesPerSecond * 16);
        MidiOutThread thread(out.get(), messages, &pacer);
        thread.start();
        int listings = 0;
        while (!thread.isFinished()) {
            const unsigned n = out->PortCount();
            QCOMPARE(out->PortNames().size(), std::size_t(n));
            try {
                out->PortName(n);
            } catch (const MidiTransportError &) {
            }
            in->PortNames();
            ++listings;
        }
        thread.wait();
        QVERIFY(listings > 10);
        QCOMPARE(thread.ErrorText(), QString());
        QCOMPARE(thread.Result(), MidiOutThread::Outcome::Complete);
        const auto size = [&] {
            std::lock_guard lock(mutex);
            return received.size();
        };
        QTRY_COMPARE_WITH_TIMEOUT(size(), expected.size(), 30000);
        std::lock_guard lock(mutex);
        QVERIFY(received == expected);
    }

    void loopbackAcrossProcesses()
    {
        QVERIFY2(jack->StartDevice("fcbsim loop", QStringList{"--device", "loopback"} + NoLine),
                 qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        MidiProc proc(&transport);
        QVERIFY(Connect(proc, "fcbsim loop"));
        QSignalSpy tests(&proc, &MidiProc::onTestFinished);
        // Around and well past what one JACK event can carry.
        for (int n : {100, 7996, 7997, 20000, 100000}) {
            proc.StartLoopbackTest(n, false);
            QVERIFY(WaitIdle(proc, 30000));
            QCOMPARE(tests.size(), 1);
            QCOMPARE(tests[0][1].toString(), QString());
            QVERIFY(tests[0][0].toBool());
            tests.clear();
        }
        proc.StartEchoTest(500);
        QVERIFY(WaitIdle(proc, 30000));
        QCOMPARE(tests.size(), 1);
        QCOMPARE(tests[0][1].toString(), QString());
        QVERIFY(tests[0][0].toBool());
    }
};

QTEST_GUILESS_MAIN(TestDeviceJack)
#include "tst_devicejack.moc"
