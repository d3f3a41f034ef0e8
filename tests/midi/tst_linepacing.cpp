// Sends through a model of a hardware MIDI port: a 4,096-byte buffer filled in 32-byte chunks
// and emptied by a line 1 % slower than 31,250 baud, where whatever does not fit is lost
// without the writer learning of it. The line runs K times faster than a real one so that
// the largest transfers take seconds; the program's pace is scaled by the same K.

#include "CableRig.h"
#include "FCBSysexGenerator.h"
#include "LinePacer.h"
#include "SysexGenerator.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {
constexpr double K = 64;
constexpr double SlowLine = 0.99;

enum Transfer { ModuleSetup, ClassicDump, ClassicPages, Firmware };

void AddLine(CableRig &rig, bool paced, double k = K)
{
    MidiCable::Knobs knobs;
    knobs.lineBuffer = 4096;
    knobs.lineRate = MidiProc::WireBytesPerSecond * k * SlowLine;
    rig.cable.SetKnobs(knobs);
    rig.proc->SetWireRate(paced ? MidiProc::WireBytesPerSecond * k : 0);
}

QByteArray FirmwarePayload()
{
    QByteArray payload(1 << 20, '\0');
    QRandomGenerator random(17);
    for (char &c : payload)
        c = char(random.bounded(256));
    return payload;
}

// Waits for the request and for everything the device still sends or gets.
bool Settle(CableRig &rig, int timeoutMs = 60000)
{
    const bool idle = rig.WaitIdle(timeoutMs);
    const bool left = QTest::qWaitFor([&] { return !rig.proc->messageLeaving(); }, timeoutMs);
    rig.cable.WaitIdle(timeoutMs);
    // A moment for what arrived last to be handled: a late answer shows in the spies.
    QTest::qWait(50);
    return idle && left;
}
} // namespace

class TestLinePacing : public QObject
{
    Q_OBJECT

private slots:
    // What reaches the device through the port's buffer, with and without the pace.
    void throughPortBuffer_data()
    {
        QTest::addColumn<int>("transfer");
        QTest::addColumn<bool>("paced");
        QTest::addColumn<bool>("intact");
        QTest::newRow("largest module setup") << int(ModuleSetup) << true << true;
        QTest::newRow("largest module setup, unpaced") << int(ModuleSetup) << false << false;
        QTest::newRow("classic dump") << int(ClassicDump) << true << true;
        // 2,352 bytes fit into the buffer whole.
        QTest::newRow("classic dump, unpaced") << int(ClassicDump) << false << true;
        QTest::newRow("classic pages") << int(ClassicPages) << true << true;
        QTest::newRow("1 MiB firmware") << int(Firmware) << true << true;
        QTest::newRow("1 MiB firmware, unpaced") << int(Firmware) << false << false;
    }
    void throughPortBuffer()
    {
        QFETCH(int, transfer);
        QFETCH(bool, paced);
        QFETCH(bool, intact);
        const bool module = transfer == ModuleSetup || transfer == Firmware;
        CableRig rig(module ? CableRig::Module : CableRig::Fcb);
        if (transfer == ClassicPages)
            rig.fcb.SetSettings(FcbSim::ZelSettings());
        QVERIFY(rig.Connect());
        AddLine(rig, paced);
        if (!paced)
            rig.proc->SetTimeoutFactor(0.05);

        const QByteArray oldDump = rig.module.Patchdump();
        const QByteArray image = FcbSim::MakeImage(23);
        QByteArray message;
        switch (transfer) {
        case ModuleSetup:
            message = ModuleSim::MakePatchdump(262127, 5);
            QCOMPARE(message.size(), MidiProc::MaxModuleDumpBytes);
            rig.proc->SendPatchdump(message, true, false);
            break;
        case ClassicDump:
            message = FcbSim::DumpOf(image);
            rig.proc->SendPatchdump(message, false, false);
            break;
        case ClassicPages: {
            QList<QByteArray> pages;
            FCBSysexGenerator::BuildPatchdump(image, message, pages);
            rig.proc->SendPatchdumpPages(pages);
            break;
        }
        case Firmware: {
            SysexGenerator builder;
            QVERIFY(builder.BuildFirmwareMessage(FirmwarePayload(), SysexGenerator::Firmware,
                                                 message));
            QCOMPARE(message.size(), 1348180);
            rig.proc->SendFirmware(message);
            break;
        }
        }
        QVERIFY(Settle(rig, 120000));

        // The program handed the message over once, in pieces no longer than a piece.
        qsizetype handed = 0;
        for (qsizetype n : rig.cable.SentPieceSizes(0)) {
            QVERIFY(n <= LinePacer::PieceBytes);
            handed += n;
        }
        qsizetype logged = 0;
        for (const QByteArray &m : rig.Sent())
            logged += m.size();
        QCOMPARE(handed, logged);
        QCOMPARE(rig.Sent().count(message), transfer == ClassicPages ? 0 : 1);

        if (intact) {
            QCOMPARE(rig.cable.LineDropped(0), 0);
            QVERIFY2(rig.errors->isEmpty(), qPrintable(rig.LastError()));
            switch (transfer) {
            case ModuleSetup:
                QCOMPARE(rig.processed->size(), 1);
                QVERIFY(rig.module.Patchdump() == message);
                break;
            case Firmware:
                QCOMPARE(rig.processed->size(), 1);
                QVERIFY(rig.module.Firmware().left(1 << 20) == FirmwarePayload());
                break;
            default:
                // Acknowledged, then read back.
                QCOMPARE(rig.dumps->size(), 1);
                QCOMPARE(rig.fcb.Image(), image);
                break;
            }
        } else {
            QVERIFY(rig.cable.LineDropped(0) > 0);
            QCOMPARE(rig.processed->size(), 0);
            QCOMPARE(rig.errors->size(), 1);
            QVERIFY(rig.module.Patchdump() == oldDump);
            QVERIFY(rig.module.Firmware().isEmpty());
        }
    }

    // A module message cut between pieces and closed with F7 never passes the module's
    // check as a shorter message, wherever the cut falls.
    void cutNeverPassesAsShorter()
    {
        const QByteArray dump = ModuleSim::MakePatchdump(20000, 8);
        ModuleSim module;
        QList<QByteArray> answers;
        module.SetReply([&](const QByteArray &m) { answers.append(m); });
        for (qsizetype cut = LinePacer::PieceBytes; cut < dump.size(); cut += LinePacer::PieceBytes) {
            answers.clear();
            module.Receive(dump.left(cut) + char(0xF7));
            QCOMPARE(answers, QList<QByteArray>{Hex("F07E7E7EF7")});
        }
        module.Receive(dump);
        QVERIFY(module.Patchdump() == dump);
    }

    // Cancel in the middle of a send, then at the start of the next one (it waits for the
    // device's answer to the cut message), then a send that succeeds.
    void cancelMiddleThenStart()
    {
        CableRig rig(CableRig::Module);
        QVERIFY(rig.Connect());
        AddLine(rig, true, 8); // about 24,500 bytes a second
        QSignalSpy cancels(rig.proc.get(), &MidiProc::onCancelled);
        const QByteArray first = ModuleSim::MakePatchdump(40000, 7); // about two seconds
        rig.proc->SendPatchdump(first, true, false);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const MidiProc::SendProgress p = rig.proc->sendProgress();
                return p.total > 0 && p.sent * 3 >= p.total;
            },
            20000));
        rig.proc->Cancel();
        QVERIFY(!rig.proc->busy());

        const QByteArray second = ModuleSim::MakePatchdump(40000, 8);
        rig.proc->SendPatchdump(second, true, false);
        QVERIFY(rig.proc->busy());
        QCOMPARE(rig.proc->sendProgress().sent, 0);
        QCOMPARE(rig.proc->sendProgress().total, second.size());
        rig.proc->Cancel();
        // The next request starts clean, at once: it goes out after the device has
        // refused the cut message, and that refusal does not answer it.
        const QByteArray third = ModuleSim::MakePatchdump(2000, 9);
        rig.proc->SendPatchdump(third, true, false);

        QVERIFY(QTest::qWaitFor([&] { return cancels.size() == 2; }, 20000));
        // The second is told at once, the first once its piece in hand has gone.
        QList<MidiProc::CancelResult> results;
        for (const QList<QVariant> &c : cancels) {
            QCOMPARE(c[0].toInt(), int(ModuleDumpSend));
            results.append(c[1].value<MidiProc::CancelResult>());
        }
        std::sort(results.begin(), results.end());
        QCOMPARE(results, (QList<MidiProc::CancelResult>{MidiProc::CancelResult::NothingLeft,
                                                         MidiProc::CancelResult::Cut}));
        QVERIFY(Settle(rig));
        QVERIFY2(rig.errors->isEmpty(), qPrintable(rig.LastError()));
        QCOMPARE(rig.processed->size(), 1);
        QVERIFY(rig.module.Patchdump() == third);

        // The device got the first part of the first message, closed by F7, nothing of the
        // second, and the third whole.
        const QList<QByteArray> sent = rig.Sent();
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent[0].size() < first.size());
        QCOMPARE(quint8(sent[0].back()), quint8(0xF7));
        QVERIFY(first.startsWith(sent[0].chopped(1)));
        QVERIFY(sent[1] == third);
        QCOMPARE(rig.cable.LineDropped(0), 0);
    }

    // Cancel when the last piece is due: either it had not left (the device keeps its
    // setup) or it had (the device stores it); what the program reports says which, and
    // the device's answer ends nothing.
    void cancelOnLastPiece()
    {
        CableRig rig(CableRig::Module);
        QVERIFY(rig.Connect());
        AddLine(rig, true, 1);
        QSignalSpy cancels(rig.proc.get(), &MidiProc::onCancelled);
        const QByteArray before = rig.module.Patchdump();
        const QByteArray dump = ModuleSim::MakePatchdump(2000, 4);
        rig.proc->SendPatchdump(dump, true, false);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const MidiProc::SendProgress p = rig.proc->sendProgress();
                return p.total > 0 && p.sent + LinePacer::PieceBytes >= p.total;
            },
            20000));
        rig.proc->Cancel();
        QVERIFY(QTest::qWaitFor([&] { return cancels.size() == 1; }, 20000));
        const auto result = cancels[0][1].value<MidiProc::CancelResult>();
        QVERIFY(result != MidiProc::CancelResult::NothingLeft);
        QVERIFY(Settle(rig));
        const QList<QByteArray> sent = rig.Sent();
        QCOMPARE(sent.size(), 1);
        if (result == MidiProc::CancelResult::Cut) {
            QVERIFY(sent[0].size() < dump.size());
            QVERIFY(rig.module.Patchdump() == before);
        } else {
            QVERIFY(sent[0] == dump);
            QVERIFY(rig.module.Patchdump() == dump);
        }
        QCOMPARE(rig.errors->size(), 0);
        QCOMPARE(rig.processed->size(), 0);

        rig.proc->RequestModuleVersion();
        QVERIFY(Settle(rig));
        QCOMPARE(rig.versions->size(), 1);
        QVERIFY(rig.proc->versionInfo().valid);
    }

    // Cancel while a large setup arrives: nothing of it is taken, and the next request
    // gets its own answer.
    void cancelReceive()
    {
        CableRig rig(CableRig::Module);
        QVERIFY(rig.Connect());
        const QByteArray dump = ModuleSim::MakePatchdump(262127, 2);
        rig.module.SetPatchdump(dump);
        MidiCable::Knobs knobs;
        knobs.bytesPerSecond = 200000; // the setup takes about 1.7 s to arrive
        knobs.chunkSize = 4096;
        rig.cable.SetKnobs(knobs);
        QSignalSpy cancels(rig.proc.get(), &MidiProc::onCancelled);
        rig.proc->RequestModulePatchdump();
        QVERIFY(rig.proc->busy());
        // The dump has begun to reach the program; the rest is still on its way.
        QVERIFY(QTest::qWaitFor([&] { return rig.cable.DeliveredBytes(0) > 0; }, 20000));
        const qint64 arrived = rig.cable.DeliveredBytes(0);
        rig.proc->Cancel();
        QVERIFY2(arrived < dump.size(), qPrintable(QString::number(arrived)));
        QVERIFY(!rig.proc->busy());
        QVERIFY(QTest::qWaitFor([&] { return cancels.size() == 1; }, 5000));
        QCOMPARE(cancels[0][0].toInt(), int(ModuleDumpRequest));
        QVERIFY(Settle(rig));
        QCOMPARE(rig.dumps->size(), 0);
        QCOMPARE(rig.errors->size(), 0);

        rig.proc->RequestModuleVersion();
        QVERIFY(Settle(rig));
        QCOMPARE(rig.versions->size(), 1);
        QCOMPARE(rig.dumps->size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLinePacing)
#include "tst_linepacing.moc"
