#include "CableRig.h"
#include "FCBSysexGenerator.h"
#include "MidiMessage.h"
#include "OverlapCountingTransport.h"
#include "StallingTransport.h"
#include "SysexGenerator.h"
#include "SysexMessage.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTime>
#include <QTimer>
#include <QtTest>

#include <vector>

namespace {
const QString Timeout = QStringLiteral("Connection timeout occurred!");
const QString InvalidResponse = QStringLiteral("Invalid response during patchdump.");

QByteArray FcbAck(quint8 a, quint8 b)
{
    QByteArray m = FcbSim::Header();
    m.append(char(a));
    m.append(char(b));
    m.append(char(0xF7));
    return m;
}

QByteArray JoinedPages(const QByteArray &image)
{
    QByteArray joined;
    for (int p = 0; p < 16; ++p) {
        const QByteArray page = FcbSim::PageOf(image, p);
        if (p == 0)
            joined = page.left(159);
        else if (p < 15)
            joined.append(page.mid(7, 152));
        else
            joined.append(page.mid(7));
    }
    return joined;
}
// Starts the request of operation number `operation` with a small message of its kind.
void StartRequest(MidiProc &proc, int operation)
{
    QByteArray message;
    QList<QByteArray> pages;
    FCBSysexGenerator::BuildPatchdump(FcbSim::MakeImage(3), message, pages);
    switch (operation) {
    case ModuleVersion:
        proc.RequestModuleVersion();
        break;
    case FcbVersion:
        proc.RequestFcbVersion();
        break;
    case ModuleDumpRequest:
        proc.RequestModulePatchdump();
        break;
    case FcbDumpRequest:
        proc.RequestFcbPatchdump();
        break;
    case FcbPageRequest:
        proc.RequestFcbPage(4);
        break;
    case FirmwareUnlock:
        proc.RequestFirmwareUnlock();
        break;
    case ModuleDumpSend:
        proc.SendPatchdump(ModuleSim::MakePatchdump(9, 1), true, false);
        break;
    case FcbDumpSend:
        proc.SendPatchdump(message, false, true);
        break;
    case FcbPageSend:
        proc.SendPatchdumpPages(pages);
        break;
    case FirmwareSend:
        proc.SendFirmware(ModuleSim::MakePatchdump(9, 1));
        break;
    case CalibrationRequest:
        proc.RequestCalibration();
        break;
    case CalibrationSend:
        proc.SendCalibration(QByteArray(16, 0));
        break;
    case LoopbackTest:
        proc.StartLoopbackTest(20, false);
        break;
    case EchoTest:
        proc.StartEchoTest(20);
        break;
    }
}

// Asks the module for the largest setup, which then takes about 1.5 s to arrive; the
// module answers nothing else meanwhile, and a reply waits for 500 ms at most.
void askLargestSetupSlowly(CableRig &rig)
{
    rig.module.SetPatchdump(ModuleSim::MakePatchdump(262127, 3));
    MidiCable::Knobs knobs;
    knobs.bytesPerSecond = 225000;
    knobs.chunkSize = 4096;
    rig.cable.SetKnobs(knobs);
    rig.proc->SetTimeoutFactor(0.1);
    rig.proc->RequestModulePatchdump();
}
} // namespace

class TestMidiProc : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }

    // ------------------------------------------------------------------------- ports

    void noPortsMeansNoConnection()
    {
        MidiCable empty(QStringList{});
        MidiProc proc(&empty);
        QVERIFY(!proc.InitMidi());
        QVERIFY(proc.ListOutPorts().isEmpty());
        QVERIFY(!proc.OpenOutPort(0));
    }

    void listingFindsSavedPorts()
    {
        CableRig rig;
        QSettings settings;
        settings.setValue("midi_out", "Cable B");
        settings.setValue("midi_in", "Nowhere");
        settings.setValue("midi_mon", "Cable A");
        QVERIFY(rig.proc->InitMidi());
        QCOMPARE(rig.proc->ListOutPorts(), (QStringList{"Cable A", "Cable B"}));
        QCOMPARE(rig.proc->ListInPorts(), (QStringList{"Cable A", "Cable B"}));
        QCOMPARE(rig.proc->savedOutPort(), 1);
        QCOMPARE(rig.proc->savedInPort(), -1);
        QCOMPARE(rig.proc->monitorPort(), 0);
        QCOMPARE(rig.proc->savedMonitorPort(), 0);
    }

    void openingAMissingPortFails()
    {
        CableRig rig;
        QVERIFY(rig.Connect());
        QVERIFY(!rig.proc->OpenOutPort(3));
        QCOMPARE(rig.LastError(), QStringLiteral("Error opening MIDI OUT port."));
        QCOMPARE(rig.proc->openOutPort(), -1);
        QVERIFY(!rig.proc->OpenInPort(-1));
        QCOMPARE(rig.LastError(), QStringLiteral("Error opening MIDI IN port."));
        QCOMPARE(rig.proc->lastError(), QStringLiteral("Error opening MIDI IN port."));
    }

    void requestsNeedBothPorts()
    {
        CableRig rig;
        QVERIFY(rig.proc->InitMidi());
        rig.proc->ListOutPorts();
        QVERIFY(rig.proc->OpenOutPort(0)); // IN stays closed
        rig.proc->RequestModuleVersion();
        rig.proc->RequestFcbVersion();
        rig.proc->RequestModulePatchdump();
        rig.proc->RequestFcbPatchdump();
        rig.proc->RequestFcbPage(0);
        rig.proc->RequestFirmwareUnlock();
        rig.proc->SendPatchdump(ModuleSim::MakePatchdump(10, 1), true, false);
        rig.proc->SendPatchdumpPages(
            QList<QByteArray>(16, FcbSim::PageOf(FcbSim::MakeImage(1), 0)));
        rig.proc->SendFirmware(ModuleSim::MakePatchdump(10, 1));
        rig.proc->RequestCalibration();
        rig.proc->SendCalibration(QByteArray(16, 1));
        rig.proc->StartLoopbackTest(10, false);
        rig.proc->StartEchoTest(10);
        QVERIFY(!rig.proc->busy());
        QCOMPARE(rig.proc->operation(), int(NoOperation));
        QTest::qWait(50); // time for anything sent to arrive: nothing does
        QVERIFY(rig.Sent().isEmpty());
        QCOMPARE(rig.Outcomes(), 0);
    }

    // ---------------------------------------------------------------------- versions

    void moduleVersion_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("error");
        QTest::newRow("12 bytes") << 12 << true << QString();
        QTest::newRow("48 bytes") << 48 << true << QString();
        QTest::newRow("11 bytes, older unit")
            << 11 << false << "This NEW PedalBench is not compatible with OLDER units!";
        QTest::newRow("13 bytes") << 13 << false << "Version request failed";
    }

    void moduleVersion()
    {
        QFETCH(int, length);
        QFETCH(bool, valid);
        QFETCH(QString, error);
        CableRig rig;
        auto settings = rig.module.GetSettings();
        settings.versionLength = length;
        rig.module.SetSettings(settings);
        QVERIFY(rig.Connect());
        rig.proc->RequestModuleVersion();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.Sent().value(0), Hex("F07E7E30F7"));
        QCOMPARE(rig.versions->size(), 1);
        QCOMPARE(rig.errors->size(), 0);
        const VersionInfo info = rig.proc->versionInfo();
        QCOMPARE(info.valid, valid);
        QCOMPARE(rig.proc->lastError(), error);
        if (valid) {
            QCOMPARE(info.deviceType, 5);
            QCOMPARE(info.major, 2);
            QCOMPARE(info.minor, 1);
            QCOMPARE(info.revision, 5);
            QCOMPARE(info.auxNumber, 102);
            QCOMPARE(info.revisionLetter, ' ');
            QCOMPARE(QSettings().value("midi_in").toString(), QStringLiteral("Cable A"));
            QCOMPARE(QSettings().value("midi_out").toString(), QStringLiteral("Cable A"));
        } else {
            QVERIFY(!QSettings().contains("midi_in"));
        }
    }

    void fcbVersion_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("version");
        const auto h = [](const char *tail) { return FcbSim::Header() + Hex(tail); };
        QTest::newRow("factory 2.4.1b") << h("1B0DF7") << true << 7 << "2.4.1b";
        QTest::newRow("factory 2.3.12") << h("120DF7") << true << 7 << "2.3.12";
        QTest::newRow("factory unknown") << h("010DF7") << true << 7 << "0.0.0";
        QTest::newRow("zel 1.0.3") << h("030FF7") << true << 6 << "1.0.3";
        QTest::newRow("zel 1.0.4") << h("041EF7") << true << 6 << "1.0.4";
        QTest::newRow("zel 1.0.2c") << h("040EF7") << true << 6 << "1.0.2c";
        QTest::newRow("zel code 1") << h("010EF7") << true << 6 << "1.0.1";
        QTest::newRow("zel 0x1F other") << h("051FF7") << true << 6 << "1.0.2f";
        QTest::newRow("bad type byte") << h("030CF7") << false << 2 << "0.0.0";
        QTest::newRow("ten bytes") << h("030F00F7") << false << 2 << "0.0.0";
    }

    void fcbVersion()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, valid);
        QFETCH(int, type);
        QFETCH(QString, version);
        CableRig rig(CableRig::None);
        rig.AnswerWith(reply);
        QVERIFY(rig.Connect());
        rig.proc->RequestFcbVersion();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.Sent().value(0), Hex("F000203201"
                                          "0C40F7"));
        QCOMPARE(rig.versions->size(), 1);
        const VersionInfo info = rig.proc->versionInfo();
        QCOMPARE(info.valid, valid);
        QCOMPARE(info.deviceType, type);
        QString text =
            QStringLiteral("%1.%2.%3").arg(info.major).arg(info.minor).arg(info.revision);
        if (info.revisionLetter != ' ')
            text += QLatin1Char(info.revisionLetter);
        QCOMPARE(text, version);
        QCOMPARE(rig.proc->lastError(),
                 valid ? QString() : QStringLiteral("Version request failed"));
    }

    void zelLetterDoesNotStick()
    {
        CableRig rig(CableRig::None);
        QVERIFY(rig.Connect());
        rig.AnswerWith(FcbSim::Header() + Hex("040EF7"));
        rig.proc->RequestFcbVersion();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.proc->versionInfo().revisionLetter, 'c');
        rig.AnswerWith(FcbSim::Header() + Hex("030FF7"));
        rig.proc->RequestFcbVersion();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.proc->versionInfo().revision, 3);
        QCOMPARE(rig.proc->versionInfo().revisionLetter, ' ');
    }

    // A slot may start the next request at once: MidiProc is idle when it emits.
    void slotStartsNextRequest()
    {
        CableRig rig;
        QVERIFY(rig.Connect());
        connect(rig.proc.get(), &MidiProc::onVersionInfoReceived, rig.proc.get(), [&] {
            QVERIFY(!rig.proc->busy());
            rig.proc->RequestModulePatchdump();
        });
        rig.proc->RequestModuleVersion();
        QTRY_COMPARE_WITH_TIMEOUT(rig.dumps->size(), 1, 20000);
        QCOMPARE(rig.proc->receivedData(), rig.module.Patchdump());
    }

    // ------------------------------------------------------------------------- dumps

    void moduleDumpReceived()
    {
        CableRig rig;
        const QByteArray dump = ModuleSim::MakePatchdump(262127, 3);
        QCOMPARE(dump.size(), 337030);
        rig.module.SetPatchdump(dump);
        QVERIFY(rig.Connect());
        rig.proc->RequestModulePatchdump();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.Sent().value(0), Hex("F07E7E52F7"));
        QCOMPARE(rig.dumps->size(), 1);
        QCOMPARE(rig.proc->receivedData(), dump);
    }

    void fcbDumpReceived_data()
    {
        QTest::addColumn<bool>("zel");
        QTest::newRow("factory, plain dump") << false;
        QTest::newRow("zel, with a broken prefix") << true;
    }

    void fcbDumpReceived()
    {
        QFETCH(bool, zel);
        CableRig rig(CableRig::Fcb);
        rig.fcb.SetSettings(zel ? FcbSim::ZelSettings() : FcbSim::FactorySettings());
        QVERIFY(rig.Connect());
        rig.proc->RequestFcbPatchdump();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.Sent().value(0), Hex("F000203201"
                                          "0C4FF7"));
        QCOMPARE(rig.dumps->size(), 1);
        QCOMPARE(rig.proc->receivedData().size(), 2352);
        QCOMPARE(rig.proc->receivedData(), FcbSim::DumpOf(rig.fcb.Image()));
    }

    void fcbDumpOf2359BytesDropsItsPrefix()
    {
        CableRig rig(CableRig::None);
        QVERIFY(rig.Connect());
        rig.proc->RequestFcbPatchdump();
        const QByteArray dump = FcbSim::DumpOf(FcbSim::MakeImage(5));
        rig.proc->HandleMessage(FcbSim::Header() + Hex("4F") + dump);
        QCOMPARE(rig.dumps->size(), 1);
        QCOMPARE(rig.proc->receivedData(), dump);
    }

    void pagesJoined()
    {
        CableRig rig(CableRig::Fcb);
        rig.fcb.SetSettings(FcbSim::ZelSettings());
        QVERIFY(rig.Connect());
        rig.proc->RequestFcbPage(0);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.Sent().size(), 16);
        QCOMPARE(rig.Sent().value(15), Hex("F000203201"
                                           "0C5FF7"));
        QCOMPARE(rig.dumps->size(), 1);
        const QByteArray data = rig.proc->receivedData();
        QCOMPARE(data.size(), 2440);
        QCOMPARE(data, JoinedPages(rig.fcb.Image()));
    }

    // A spoilt page ends the chain; what was received before stays.
    void badPageRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("value");
        QTest::newRow("byte lost") << int(MidiCable::FaultKind::DropByte) << 50 << 0;
        QTest::newRow("wrong page number") << int(MidiCable::FaultKind::ChangeByte) << 6 << 0x1E;
    }

    void badPageRefused()
    {
        QFETCH(int, kind);
        QFETCH(int, position);
        QFETCH(int, value);
        CableRig rig(CableRig::Fcb);
        rig.fcb.SetSettings(FcbSim::ZelSettings());
        QVERIFY(rig.Connect());
        rig.proc->RequestFcbPatchdump();
        QVERIFY(rig.WaitIdle());
        rig.proc->SetTimeoutFactor(0.05);
        const QByteArray before = rig.proc->receivedData();
        QCOMPARE(before.size(), 2352);
        MidiCable::Fault fault;
        fault.kind = MidiCable::FaultKind(kind);
        fault.skipMessages = 5;
        fault.position = position;
        fault.value = quint8(value);
        rig.cable.InjectFault(fault);
        rig.proc->RequestFcbPage(0);
        QVERIFY(rig.WaitIdle());
        if (value == 0x1E) {
            // Another page's number answers nothing: the request runs out of time.
            QCOMPARE(rig.LastError(), Timeout);
        } else {
            QCOMPARE(rig.LastError(), InvalidResponse);
        }
        QCOMPARE(rig.errors->size(), 1);
        QCOMPARE(rig.dumps->size(), 1);
        QCOMPARE(rig.proc->receivedData(), before);
    }

    // A page outside a chain from page 0 joins nothing.
    void pageWithoutChainRefused()
    {
        CableRig rig(CableRig::Fcb);
        rig.fcb.SetSettings(FcbSim::ZelSettings());
        QVERIFY(rig.Connect());
        rig.proc->RequestFcbPage(15);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.LastError(), InvalidResponse);
        QCOMPARE(rig.dumps->size(), 0);
        QVERIFY(rig.proc->receivedData().isEmpty());
    }

    // ------------------------------------------------------------------ sending dumps

    void moduleDumpSent_data()
    {
        QTest::addColumn<bool>("wait");
        QTest::newRow("with WAIT") << true;
        QTest::newRow("ACK at once") << false;
    }

    void moduleDumpSent()
    {
        QFETCH(bool, wait);
        CableRig rig;
        auto settings = rig.module.GetSettings();
        settings.waitBeforeAck = wait;
        rig.module.SetSettings(settings);
        QVERIFY(rig.Connect());
        const QByteArray dump = ModuleSim::MakePatchdump(262127, 9);
        rig.proc->SendPatchdump(dump, true, false);
        QCOMPARE(rig.proc->operation(), int(ModuleDumpSend));
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.processed->size(), 1);
        QCOMPARE(rig.processed->at(0).at(0).toString(),
                 QStringLiteral("Data transfer completed successfully."));
        QCOMPARE(rig.statuses->size(), wait ? 1 : 0);
        if (wait)
            QCOMPARE(rig.statuses->at(0).at(0).toString(),
                     QStringLiteral("DH is storing data in EEPROM now..."));
        QCOMPARE(rig.errors->size(), 0);
        QCOMPARE(rig.module.Patchdump(), dump);
    }

    void moduleRefusesDump_data()
    {
        QTest::addColumn<bool>("corrupt");
        QTest::newRow("check byte wrong") << true;
        QTest::newRow("module says NAK") << false;
    }

    void moduleRefusesDump()
    {
        QFETCH(bool, corrupt);
        CableRig rig;
        QVERIFY(rig.Connect());
        const QByteArray before = rig.module.Patchdump();
        QByteArray dump = ModuleSim::MakePatchdump(70, 2);
        if (corrupt) {
            dump[20] = char(dump[20] ^ 0x01);
        } else {
            auto settings = rig.module.GetSettings();
            settings.nakEverything = true;
            rig.module.SetSettings(settings);
        }
        rig.proc->SendPatchdump(dump, true, false);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.LastError(),
                 QStringLiteral("The DH-FCB module refused the setup it got (it arrived "
                                "incomplete or changed on the way) and keeps the setup it had."));
        QCOMPARE(rig.processed->size(), 0);
        QCOMPARE(rig.module.Patchdump(), before);
    }

    void handshakes_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("processed");
        QTest::addColumn<int>("unlocked");
        const QString failed = "Patchdump failed";
        const QString refused = "The DH-FCB module refused the setup it got (it arrived "
                                "incomplete or changed on the way) and keeps the setup it had.";
        const QString cancel = "Firmware download is disabled in the DH. Enable it and try again";
        QTest::newRow("dump NAK") << 7 << Hex("F07E7E7EF7") << refused << QString() << 0;
        QTest::newRow("dump CANCEL") << 7 << Hex("F07E7E7DF7") << cancel << QString() << 0;
        QTest::newRow("dump handshake too long")
            << 7 << Hex("F07E7E7F00F7") << failed << QString() << 0;
        QTest::newRow("firmware ACK") << 10 << Hex("F07E7E7FF7") << QString()
                                      << "Firmware upgrade completed successfully." << 0;
        QTest::newRow("firmware CANCEL") << 10 << Hex("F07E7E7DF7") << cancel << QString() << 0;
        QTest::newRow("unlock ACK") << 6 << Hex("F07E7E7FF7") << QString() << QString() << 1;
        QTest::newRow("unlock NAK") << 6 << Hex("F07E7E7EF7") << failed << QString() << 0;
        QTest::newRow("unlock CANCEL") << 6 << Hex("F07E7E7DF7") << cancel << QString() << 0;
        QTest::newRow("calibration ACK") << 12 << Hex("F07E7E7FF7") << QString()
                                         << "Calibration settings successfully sent." << 0;
        QTest::newRow("calibration NAK") << 12 << Hex("F07E7E7EF7") << failed << QString() << 0;
    }

    void handshakes()
    {
        QFETCH(int, operation);
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        QFETCH(QString, processed);
        QFETCH(int, unlocked);
        CableRig rig(CableRig::None);
        rig.AnswerWith(reply);
        QVERIFY(rig.Connect());
        const QByteArray data = ModuleSim::MakePatchdump(30, 4);
        switch (operation) {
        case 6:
            rig.proc->RequestFirmwareUnlock();
            break;
        case 7:
            rig.proc->SendPatchdump(data, true, false);
            break;
        case 10:
            rig.proc->SendFirmware(data);
            break;
        case 12:
            rig.proc->SendCalibration(QByteArray(16, 3));
            break;
        }
        QCOMPARE(rig.proc->operation(), operation);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.LastError(), error);
        QCOMPARE(rig.errors->size(), error.isEmpty() ? 0 : 1);
        QCOMPARE(rig.processed->size(), processed.isEmpty() ? 0 : 1);
        if (!processed.isEmpty())
            QCOMPARE(rig.processed->at(0).at(0).toString(), processed);
        QCOMPARE(rig.unlocked->size(), unlocked);
    }

    void firmwareUpload()
    {
        CableRig rig;
        QVERIFY(rig.Connect());
        rig.proc->RequestFirmwareUnlock();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.Sent().value(0), Hex("F07E7E3901F7"));
        QCOMPARE(rig.unlocked->size(), 1);
        const QByteArray payload = QByteArray("firmware image").repeated(300);
        QByteArray message;
        QVERIFY(SysexGenerator::BuildMessage(payload, SysexGenerator::Firmware, message));
        rig.proc->SendFirmware(message);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.statuses->size(), 1);
        QCOMPARE(rig.statuses->at(0).at(0).toString(),
                 QStringLiteral("DH is storing the new firmware in EEPROM now..."));
        QCOMPARE(rig.processed->size(), 1);
        QCOMPARE(rig.module.Firmware().left(payload.size()), payload);
    }

    void firmwareDisabled()
    {
        CableRig rig;
        auto settings = rig.module.GetSettings();
        settings.firmwareEnabled = false;
        rig.module.SetSettings(settings);
        QVERIFY(rig.Connect());
        rig.proc->RequestFirmwareUnlock();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.unlocked->size(), 0);
        QCOMPARE(
            rig.LastError(),
            QStringLiteral("Firmware download is disabled in the DH. Enable it and try again"));
    }

    // WAIT without a final handshake ends by a (long) time-out, not never.
    void waitWithoutEndTimesOut()
    {
        CableRig rig;
        auto settings = rig.module.GetSettings();
        settings.finalHandshake = false;
        rig.module.SetSettings(settings);
        QVERIFY(rig.Connect());
        rig.proc->SetTimeoutFactor(0.05);
        rig.proc->SendPatchdump(ModuleSim::MakePatchdump(50, 1), true, false);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.statuses->size(), 1);
        QCOMPARE(rig.LastError(), Timeout);
        QCOMPARE(rig.processed->size(), 0);
    }

    void fcbDumpSentAndReadBack_data()
    {
        QTest::addColumn<bool>("readBack");
        QTest::addColumn<bool>("receive");
        QTest::addColumn<bool>("sameImage");
        QTest::addColumn<QString>("error");
        QTest::newRow("acknowledged") << false << true << true << QString();
        QTest::newRow("acknowledged, read-back flag") << true << true << true << QString();
        QTest::newRow("receive off, read-back flag") << true << false << false << QString();
        QTest::newRow("receive off") << false << false << false << Timeout;
    }

    void fcbDumpSentAndReadBack()
    {
        QFETCH(bool, readBack);
        QFETCH(bool, receive);
        QFETCH(bool, sameImage);
        QFETCH(QString, error);
        CableRig rig(CableRig::Fcb);
        auto settings = rig.fcb.GetSettings();
        settings.sysexReceive = receive;
        rig.fcb.SetSettings(settings);
        QVERIFY(rig.Connect());
        if (!receive) // only the unanswered sends wait for their time-out
            rig.proc->SetTimeoutFactor(0.1);
        const QByteArray image = FcbSim::MakeImage(99);
        const QByteArray dump = FcbSim::DumpOf(image);
        rig.proc->SendPatchdump(dump, false, readBack);
        QCOMPARE(rig.proc->readBack(), readBack);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.LastError(), error);
        QCOMPARE(rig.processed->size(), 0);
        if (error.isEmpty()) {
            QCOMPARE(rig.dumps->size(), 1);
            QCOMPARE(rig.Sent().last(), Hex("F000203201"
                                            "0C4FF7"));
            QCOMPARE(rig.proc->receivedData() == dump, sameImage);
            QCOMPARE(rig.fcb.Image() == image, sameImage);
        } else {
            QCOMPARE(rig.dumps->size(), 0);
        }
    }

    void readBackClearedByNextRequest()
    {
        CableRig rig(CableRig::Fcb);
        auto settings = rig.fcb.GetSettings();
        settings.sysexReceive = false; // the dump gets no answer
        rig.fcb.SetSettings(settings);
        QVERIFY(rig.Connect());
        rig.proc->SendPatchdump(FcbSim::DumpOf(FcbSim::MakeImage(1)), false, true);
        QVERIFY(rig.proc->readBack());
        rig.proc->RequestFcbVersion();
        QVERIFY(!rig.proc->readBack());
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.versions->size(), 1);
        // No read-back request followed (the dump itself may have been cut by the version
        // request).
        QByteArray version;
        QVERIFY(FCBSysexGenerator::BuildRequest(FcbVersion, 0, version));
        const QList<QByteArray> sent = rig.Sent();
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.back(), version);
        for (const QByteArray &m : sent)
            QVERIFY(m.size() > 100 || m == version);
    }

    void wrongAcknowledgeRefused_data()
    {
        QTest::addColumn<bool>("pagesSend");
        QTest::addColumn<QByteArray>("ack");
        QTest::newRow("dump acknowledge while sending pages") << true << FcbAck(0x12, 0x28);
        QTest::newRow("page acknowledge while sending the dump") << false << FcbAck(0x01, 0x18);
        QTest::newRow("strange nine bytes") << false << FcbAck(0x12, 0x29);
    }

    void wrongAcknowledgeRefused()
    {
        QFETCH(bool, pagesSend);
        QFETCH(QByteArray, ack);
        CableRig rig(CableRig::None);
        rig.AnswerWith(ack);
        QVERIFY(rig.Connect());
        QByteArray message;
        QList<QByteArray> pages;
        FCBSysexGenerator::BuildPatchdump(FcbSim::MakeImage(3), message, pages);
        if (pagesSend)
            rig.proc->SendPatchdumpPages(pages);
        else
            rig.proc->SendPatchdump(message, false, false);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.LastError(), InvalidResponse);
        QCOMPARE(rig.errors->size(), 1);
        QCOMPARE(rig.Sent().size(), 1);
    }

    void pagesSentAndReadBack()
    {
        CableRig rig(CableRig::Fcb);
        rig.fcb.SetSettings(FcbSim::ZelSettings());
        QVERIFY(rig.Connect());
        const QByteArray image = FcbSim::MakeImage(1234);
        QByteArray message;
        QList<QByteArray> pages;
        FCBSysexGenerator::BuildPatchdump(image, message, pages);
        rig.proc->SendPatchdumpPages(pages);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.errors->size(), 0);
        QCOMPARE(rig.dumps->size(), 1);
        QCOMPARE(rig.Sent().size(), 32); // 16 pages, 16 page requests
        QCOMPARE(rig.fcb.Image(), image);
        QCOMPARE(rig.proc->receivedData(), JoinedPages(image));
    }

    // -------------------------------------------------------------------- calibration

    void calibration()
    {
        CableRig rig;
        QVERIFY(rig.Connect());
        rig.proc->RequestCalibration();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.Sent().value(0), Hex("F07E7E44036020602FF7"));
        QCOMPARE(rig.calibrations->size(), 1);
        QCOMPARE(rig.proc->receivedData(), rig.module.Calibration());

        QByteArray block = rig.proc->receivedData();
        block[0] = char(0x20);
        block[3] = char(0xC4);
        rig.proc->SendCalibration(block);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.Sent().last().size(), 37);
        QCOMPARE(rig.errors->size(), 0);
        QCOMPARE(rig.module.Calibration(), block);
    }

    void calibrationReplyRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("position");
        QTest::newRow("second group's check byte") << int(MidiCable::FaultKind::FlipByte) << 26;
        QTest::newRow("a byte lost") << int(MidiCable::FaultKind::DropByte) << 12;
    }

    void calibrationReplyRefused()
    {
        QFETCH(int, kind);
        QFETCH(int, position);
        CableRig rig;
        QVERIFY(rig.Connect());
        rig.proc->RequestModulePatchdump();
        QVERIFY(rig.WaitIdle());
        const QByteArray before = rig.proc->receivedData();
        MidiCable::Fault fault;
        fault.kind = MidiCable::FaultKind(kind);
        fault.position = position;
        fault.value = 0x01;
        rig.cable.InjectFault(fault);
        rig.proc->RequestCalibration();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.calibrations->size(), 0);
        QCOMPARE(rig.LastError(), QStringLiteral("Receiving calibration data failed"));
        QCOMPARE(rig.proc->receivedData(), before);
    }

    // ---------------------------------------------------------------------- time-outs

    void everyRequestTimesOut_data()
    {
        QTest::addColumn<int>("operation");
        for (int op = ModuleVersion; op <= EchoTest; ++op)
            QTest::newRow(qPrintable(QString::number(op))) << op;
    }

    void everyRequestTimesOut()
    {
        QFETCH(int, operation);
        CableRig rig(CableRig::None);
        QVERIFY(rig.Connect());
        rig.proc->SetTimeoutFactor(0.01);
        StartRequest(*rig.proc, operation);
        QVERIFY(rig.proc->busy());
        QVERIFY(rig.WaitIdle());
        if (operation == LoopbackTest || operation == EchoTest) {
            QCOMPARE(rig.tests->size(), 1);
            QCOMPARE(rig.tests->at(0).at(0).toBool(), false);
            QCOMPARE(rig.tests->at(0).at(1).toString(), Timeout);
            QCOMPARE(rig.errors->size(), 0);
        } else {
            QCOMPARE(rig.errors->size(), 1);
            QCOMPARE(rig.LastError(), Timeout);
            QCOMPARE(rig.proc->lastError(), Timeout);
            QCOMPARE(rig.versions->size(), 0);
        }
        if (operation == FcbDumpSend) // the read-back was asked for first
            QCOMPARE(rig.Sent().last(), Hex("F000203201"
                                            "0C4FF7"));
        QCOMPARE(rig.dumps->size(), 0);
    }

    // A send's reply timer allows for the bytes still on their way down the line.
    void timerAllowsForTheLine()
    {
        CableRig rig(CableRig::None);
        QVERIFY(rig.Connect());
        rig.proc->SetWireRate(1000);      // the dump needs about two seconds on the line
        rig.proc->SetTimeoutFactor(0.01); // and the reply 20 ms after that
        const QByteArray dump = ModuleSim::MakePatchdump(1500, 1);
        QVERIFY(dump.size() > 1900);
        rig.proc->SendPatchdump(dump, true, false);
        QTest::qWait(500); // far past the bare time-out, well within the line's time
        QVERIFY(rig.proc->busy());
        QCOMPARE(rig.errors->size(), 0);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.LastError(), Timeout);
    }

    // The system's libraries hand a reply over only once it is complete, so the module's
    // dump request waits as long as its largest dump needs on the line, on top of the
    // usual time-out; every other request keeps its own, the FCB1010 dumps included.
    void replyWaitPerRequest_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("wait");
        const int line = 1000; // the largest module dump at this test's line rate
        QTest::newRow("module dump") << int(ModuleDumpRequest) << MidiProc::DumpTimeout + line;
        QTest::newRow("module version") << int(ModuleVersion) << MidiProc::VersionTimeout;
        QTest::newRow("fcb version") << int(FcbVersion) << MidiProc::VersionTimeout;
        QTest::newRow("fcb dump") << int(FcbDumpRequest) << MidiProc::DumpTimeout;
        QTest::newRow("fcb page") << int(FcbPageRequest) << MidiProc::DumpTimeout;
        QTest::newRow("calibration") << int(CalibrationRequest) << MidiProc::DumpTimeout;
    }

    void replyWaitPerRequest()
    {
        QFETCH(int, operation);
        QFETCH(int, wait);
        CableRig rig(CableRig::None);
        QVERIFY(rig.Connect());
        rig.proc->SetWireRate(MidiProc::MaxModuleDumpBytes); // one second for the largest
        auto *timer = rig.proc->findChild<QTimer *>();
        QVERIFY(timer);
        StartRequest(*rig.proc, operation);
        // Armed once the request has left; its own few bytes add at most a millisecond.
        QTRY_VERIFY(timer->isActive());
        QVERIFY2(timer->interval() >= wait && timer->interval() <= wait + 1,
                 qPrintable(QString::number(timer->interval())));
        QCOMPARE(rig.proc->LineTimeMs(MidiProc::MaxModuleDumpBytes), 1000);
    }

    // Messages that answer nothing leave the reply timer running.
    void strayMessagesDoNotStopTheTimer_data()
    {
        QTest::addColumn<QByteArray>("stray");
        QTest::newRow("note on") << Hex("903C40");
        QTest::newRow("seven-byte sysex") << Hex("F00102030405F7");
        QTest::newRow("eight-byte sysex") << Hex("F000203201"
                                                 "0C4FF7");
        QTest::newRow("another device's sysex") << Hex("F0431000F7");
        QTest::newRow("late version reply") << Hex("F07E7E38210501020500"
                                                   "00F7");
    }

    void strayMessagesDoNotStopTheTimer()
    {
        QFETCH(QByteArray, stray);
        CableRig rig(CableRig::None);
        rig.AnswerWith(stray);
        QVERIFY(rig.Connect());
        rig.proc->SetTimeoutFactor(0.01);
        rig.proc->RequestModulePatchdump();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.LastError(), Timeout);
        QCOMPARE(rig.dumps->size(), 0);
    }

    void lateReplyIgnored()
    {
        CableRig rig;
        QVERIFY(rig.Connect());
        rig.proc->SetTimeoutFactor(0.02); // 100 ms for the version request
        MidiCable::Fault late;
        late.kind = MidiCable::FaultKind::Late;
        late.delayMs = 400;
        rig.cable.InjectFault(late);
        rig.proc->RequestModuleVersion();
        QVERIFY(rig.WaitIdle());
        QTRY_COMPARE(rig.errors->size(), 1);
        QCOMPARE(rig.LastError(), Timeout);
        // The late version reply arrives during the dump request and changes nothing.
        rig.proc->SetTimeoutFactor(1);
        rig.proc->RequestModulePatchdump();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.versions->size(), 0);
        QCOMPARE(rig.dumps->size(), 1);
        QCOMPARE(rig.proc->receivedData(), rig.module.Patchdump());
    }

    // ---------------------------------------------------------------- cable knobs

    void knobs_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("perDelivery");
        QTest::addColumn<int>("delay");
        QTest::addColumn<double>("rate");
        QTest::newRow("whole") << 0 << 1 << 0 << 0.0;
        QTest::newRow("one byte at a time") << 1 << 1 << 0 << 0.0;
        QTest::newRow("odd chunks") << 7 << 1 << 0 << 0.0;
        QTest::newRow("8 KB pieces") << 8192 << 1 << 0 << 0.0;
        QTest::newRow("messages joined") << 0 << 4 << 0 << 0.0;
        QTest::newRow("joined and chunked") << 5 << 3 << 0 << 0.0;
        QTest::newRow("delayed") << 0 << 1 << 30 << 0.0;
        QTest::newRow("paced") << 512 << 1 << 0 << 400000.0;
    }

    // Every request of a module session completes whatever the link does to the deliveries.
    void knobs()
    {
        QFETCH(int, chunk);
        QFETCH(int, perDelivery);
        QFETCH(int, delay);
        QFETCH(double, rate);
        CableRig rig;
        MidiCable::Knobs k;
        k.chunkSize = chunk;
        k.messagesPerDelivery = perDelivery;
        k.deliveryDelayMs = delay;
        k.bytesPerSecond = rate;
        rig.cable.SetKnobs(k);
        rig.module.SetPatchdump(ModuleSim::MakePatchdump(chunk == 1 ? 7000 : 70000, 8));
        QVERIFY(rig.Connect());
        rig.proc->RequestModuleVersion();
        QVERIFY(rig.WaitIdle());
        QVERIFY(rig.proc->versionInfo().valid);
        rig.proc->RequestModulePatchdump();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.proc->receivedData(), rig.module.Patchdump());
        rig.proc->SendPatchdump(ModuleSim::MakePatchdump(3000, 2), true, false);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.processed->size(), 1);
        rig.proc->RequestCalibration();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.calibrations->size(), 1);
        rig.proc->SetTimeoutFactor(0.01);
        rig.proc->StartLoopbackTest(10, false); // the module echoes nothing
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.errors->size(), 0);
        QCOMPARE(rig.tests->size(), 1);
    }

    // A reply that breaks off ends its request at once with what was wrong, not by the
    // time-out (which is set far out of reach here). A broken SysEx of another device is
    // no answer: the request goes on and takes its reply.
    void brokenReplyEndsRequest_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("byte");
        QTest::addColumn<QByteArray>("before"); // sent ahead of the reply
        QTest::addColumn<QString>("error");
        const QByteArray none;
        QTest::newRow("status byte") << 20000 << 0x90 << none
                                     << "Invalid reply: the SysEx message broke off at byte "
                                        "20000, where the status byte 0x90 came.";
        QTest::newRow("new sysex") << 7 << 0xF0 << none
                                   << "Invalid reply: the SysEx message broke off at byte 7, "
                                      "where the status byte 0xF0 came.";
        QTest::newRow("another device's")
            << -1 << 0 << Hex("F0002032010C0F0102903C40") << QString();
    }
    void brokenReplyEndsRequest()
    {
        QFETCH(int, position);
        QFETCH(int, byte);
        QFETCH(QByteArray, before);
        QFETCH(QString, error);
        CableRig rig;
        rig.module.SetPatchdump(ModuleSim::MakePatchdump(30000, 4));
        QVERIFY(rig.Connect());
        rig.proc->SetTimeoutFactor(1000);
        if (position >= 0) {
            MidiCable::Fault fault;
            fault.kind = MidiCable::FaultKind::ChangeByte;
            fault.position = position;
            fault.value = quint8(byte);
            rig.cable.InjectFault(fault);
        } else {
            rig.AnswerWith(before + rig.module.Patchdump());
        }
        rig.proc->RequestModulePatchdump();
        QTRY_COMPARE_WITH_TIMEOUT(rig.Outcomes(), 1, 10000);
        QVERIFY(!rig.proc->busy());
        if (error.isEmpty()) {
            QCOMPARE(rig.dumps->size(), 1);
            QCOMPARE(rig.proc->receivedData(), rig.module.Patchdump());
        } else {
            QCOMPARE(rig.LastError(), error);
            QCOMPARE(rig.proc->lastError(), error);
        }
    }

    // A request to a port that has gone (a device unplugged, its program ended) ends at
    // once and says which; nothing is sent.
    void vanishedPortEndsRequestAtOnce_data()
    {
        QTest::addColumn<int>("port"); // of the cable, taken away
        QTest::addColumn<QString>("error");
        QTest::newRow("unplugged") << 0 << "The MIDI OUT port Cable A no longer exists.";
        QTest::newRow("another one") << 1 << QString();
    }
    void vanishedPortEndsRequestAtOnce()
    {
        QFETCH(int, port);
        QFETCH(QString, error);
        CableRig rig;
        QVERIFY(rig.Connect());
        rig.proc->SetTimeoutFactor(1000);
        rig.cable.SetPortPresent(port, false);
        QCOMPARE(rig.proc->MissingPort(), error);
        rig.proc->RequestModuleVersion();
        QVERIFY(rig.proc->busy());
        QTRY_COMPARE_WITH_TIMEOUT(rig.Outcomes(), 1, 10000);
        if (error.isEmpty()) {
            QCOMPARE(rig.versions->size(), 1);
            QCOMPARE(rig.Sent().size(), 1);
        } else {
            QCOMPARE(rig.LastError(), error);
            QVERIFY(rig.Sent().isEmpty());
            // Back, it is used again.
            rig.cable.SetPortPresent(port, true);
            QVERIFY(rig.proc->MissingPort().isEmpty());
            rig.proc->RequestModuleVersion();
            QTRY_COMPARE_WITH_TIMEOUT(rig.versions->size(), 1, 10000);
        }
    }

    // A port that goes while a request waits for its answer ends the request within a
    // second or so, long before its time-out, whatever the request; a message still leaving
    // stops.
    void portGoneWhileWaiting_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("leaving"); // the message is still on its way
        for (int op = ModuleVersion; op <= EchoTest; ++op)
            QTest::newRow(qPrintable(QString::number(op))) << op << false;
        QTest::newRow("firmware still leaving") << int(FirmwareSend) << true;
    }
    void portGoneWhileWaiting()
    {
        QFETCH(int, operation);
        QFETCH(bool, leaving);
        CableRig rig(CableRig::None);
        QVERIFY(rig.Connect());
        rig.proc->SetTimeoutFactor(1000);
        QByteArray firmware;
        if (leaving) {
            rig.proc->SetWireRate(MidiProc::WireBytesPerSecond);
            firmware = ModuleSim::MakePatchdump(60000, 4); // about 25 s on the line
            rig.proc->SendFirmware(firmware);
            QVERIFY(QTest::qWaitFor([&] { return rig.cable.SentPieceSizes(0).size() >= 2; }));
        } else {
            StartRequest(*rig.proc, operation);
            QVERIFY(rig.WaitIdle(200) == false);
        }
        QVERIFY(rig.proc->busy());
        rig.cable.SetPortPresent(0, false);
        QTRY_COMPARE_WITH_TIMEOUT(rig.Outcomes(), 1, 2000);
        QVERIFY(!rig.proc->busy());
        // While the send thread is inside the OUT client, the IN port tells.
        const QString gone = leaving ? "The MIDI IN port Cable A no longer exists."
                                     : "The MIDI OUT port Cable A no longer exists.";
        if (operation == LoopbackTest || operation == EchoTest) {
            QCOMPARE(rig.tests->at(0).at(0).toBool(), false);
            QCOMPARE(rig.tests->at(0).at(1).toString(), gone);
        } else {
            QCOMPARE(rig.LastError(), gone);
        }
        if (leaving) {
            QTRY_VERIFY(!rig.proc->messageLeaving());
            QVERIFY(rig.cable.SentPieceSizes(0).size() < firmware.size() / 252);
        }
    }

    // A device asked for data sends it even after the request was cancelled, and nothing it
    // sends then may answer a later request: the next request waits until the answer has
    // come (and is dropped) or could no longer come, and ends as the device answers it,
    // never in a time-out or with the stale answer.
    void cancelledAnswerWaitedFor_data()
    {
        QTest::addColumn<QString>("cancelled");
        QTest::addColumn<QString>("next");
        QTest::newRow("module receive, then connect") << "module receive"
                                                      << "version";
        QTest::newRow("module receive, then send") << "module receive"
                                                   << "send";
        QTest::newRow("classic read-back, then send") << "classic read-back"
                                                      << "send";
    }
    void cancelledAnswerWaitedFor()
    {
        QFETCH(QString, cancelled);
        QFETCH(QString, next);
        const bool module = cancelled == "module receive";
        CableRig rig(module ? CableRig::Module : CableRig::Fcb);
        QVERIFY(rig.Connect());
        if (module) {
            askLargestSetupSlowly(rig);
            QVERIFY(QTest::qWaitFor([&] { return rig.module.Received().size() == 1; }));
        } else {
            // The unit's dump after its acknowledge comes 300 ms late.
            MidiCable::Fault late;
            late.kind = MidiCable::FaultKind::Late;
            late.skipMessages = 1;
            late.delayMs = 300;
            rig.cable.InjectFault(late);
            rig.proc->SendPatchdump(FcbSim::DumpOf(FcbSim::MakeImage(1)), false, true);
            // The unit has the read-back request; its dump is on its way.
            QVERIFY(QTest::qWaitFor([&] { return rig.fcb.Received().size() == 2; }));
            QCOMPARE(rig.proc->operation(), int(FcbDumpRequest));
        }
        const int op = rig.proc->operation();
        rig.proc->Cancel();
        // Known once the request's own message has left.
        QTRY_COMPARE(rig.proc->deviceBusy().operation, op);
        QVERIFY(rig.proc->deviceBusy().msLeft > 0);

        const QByteArray image = FcbSim::MakeImage(2);
        const QByteArray setup = ModuleSim::MakePatchdump(5000, 5);
        if (next == "version")
            rig.proc->RequestModuleVersion();
        else if (module)
            rig.proc->SendPatchdump(setup, true, false);
        else
            rig.proc->SendPatchdump(FcbSim::DumpOf(image), false, true);
        QVERIFY(rig.WaitIdle());
        QVERIFY2(rig.errors->isEmpty(), qPrintable(rig.LastError()));
        QCOMPARE(rig.proc->deviceBusy().operation, int(NoOperation));
        if (next == "version") {
            QCOMPARE(rig.versions->size(), 1);
        } else if (module) {
            QCOMPARE(rig.processed->size(), 1);
            QCOMPARE(rig.module.Patchdump(), setup);
        } else {
            // The read-back of what was sent, not the stale dump.
            QCOMPARE(rig.dumps->size(), 1);
            QCOMPARE(rig.proc->receivedData(), FcbSim::DumpOf(image));
        }
        if (module)
            QCOMPARE(rig.dumps->size(), 0);
    }

    // An answer owed by the device of the ports left is kept for that device: ports in
    // between know nothing of it; back on its ports the device is still busy with it, and a
    // request waits until it is through, neither timed out behind it nor answered by it.
    void owedAnswerKeptAcrossPortChange()
    {
        CableRig rig;
        QVERIFY(rig.Connect());
        askLargestSetupSlowly(rig);
        QVERIFY(QTest::qWaitFor([&] { return rig.cable.DeliveredBytes(0) > 0; }));
        rig.proc->Cancel();
        QTRY_COMPARE(rig.proc->deviceBusy().operation, int(ModuleDumpRequest));
        // Seen as it comes on the ports that stayed open.
        QVERIFY(!rig.proc->deviceBusy().sightLost);

        rig.proc->CloseRequestPorts();
        QVERIFY(rig.proc->OpenInPort(1) && rig.proc->OpenOutPort(1));
        QCOMPARE(rig.proc->deviceBusy().operation, int(NoOperation));
        QCOMPARE(rig.proc->deviceBusyOn("Cable B", "Cable B").operation, int(NoOperation));
        QCOMPARE(rig.proc->deviceBusyOn("Cable A", "Cable A").operation, int(ModuleDumpRequest));
        rig.proc->CloseRequestPorts();
        // What the window asks before it opens the ports again: the device was not seen
        // meanwhile, and may have finished.
        const MidiProc::DeviceBusy owed = rig.proc->deviceBusyOn("Cable A", "Cable A");
        QCOMPARE(owed.operation, int(ModuleDumpRequest));
        QVERIFY(owed.msLeft > 0);
        QVERIFY(owed.sightLost);
        QVERIFY(rig.proc->OpenInPort(0) && rig.proc->OpenOutPort(0));
        QCOMPARE(rig.proc->deviceBusy().operation, int(ModuleDumpRequest));
        QVERIFY(rig.proc->deviceBusy().sightLost);

        rig.proc->RequestModuleVersion();
        QVERIFY(rig.WaitIdle());
        QVERIFY2(rig.errors->isEmpty(), qPrintable(rig.LastError()));
        QCOMPARE(rig.versions->size(), 1);
        QVERIFY(rig.proc->versionInfo().valid);
        QCOMPARE(rig.dumps->size(), 0);
        QCOMPARE(rig.proc->deviceBusy().operation, int(NoOperation));
        QCOMPARE(rig.proc->deviceBusyOn("Cable A", "Cable A").operation, int(NoOperation));
    }

    // The module's first answer to a send it got whole may come after the send's time-out,
    // or later after its Cancel than a cut message's refusal would: it is awaited as long as
    // the module may take (its store time-out after a time-out, the rest of the send's own
    // wait after a Cancel; a WAIT gives it the store time-out again), the module counts as
    // busy meanwhile, and its answer is reported. The module holds what it answered.
    void lateHandshakeReported_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("cancel"); // cancelled once its message had left, else timed out
        QTest::addColumn<QString>("answer"); // "ACK" after a WAIT (none for calibration)
        QTest::newRow("setup, WAIT after the time-out, then ACK")
            << int(ModuleDumpSend) << false << "ACK";
        QTest::newRow("setup, NAK after the time-out") << int(ModuleDumpSend) << false << "NAK";
        QTest::newRow("setup, no answer after the time-out")
            << int(ModuleDumpSend) << false << "none";
        QTest::newRow("firmware, WAIT after the time-out, then ACK")
            << int(FirmwareSend) << false << "ACK";
        QTest::newRow("setup, WAIT and ACK 1.4 s after the Cancel")
            << int(ModuleDumpSend) << true << "ACK";
        QTest::newRow("setup, NAK 1.4 s after the Cancel") << int(ModuleDumpSend) << true << "NAK";
        QTest::newRow("calibration, ACK 1.4 s after the Cancel")
            << int(CalibrationSend) << true << "ACK";
    }
    void lateHandshakeReported()
    {
        QFETCH(int, operation);
        QFETCH(bool, cancel);
        QFETCH(QString, answer);
        CableRig rig;
        auto settings = rig.module.GetSettings();
        settings.finalHandshake = false; // the test gives the ACK after the WAIT
        settings.nakEverything = answer == "NAK";
        rig.module.SetSettings(settings);
        QVERIFY(rig.Connect());
        rig.module.SetSilent(answer == "none");
        // Time-outs twice as long where the answer comes 1.4 s after the Cancel: 2.8 s then.
        const double factor = cancel ? 2 : 0.05;
        rig.proc->SetTimeoutFactor(factor);
        QSignalSpy late(rig.proc.get(), &MidiProc::onLateAnswer);
        QSignalSpy cancels(rig.proc.get(), &MidiProc::onCancelled);
        const QByteArray setupBefore = rig.module.Patchdump();
        const QByteArray calibrationBefore = rig.module.Calibration();
        const QByteArray setup = ModuleSim::MakePatchdump(5000, 5);
        const QByteArray calibration = Hex("0BE006D6213243546576071112131415");
        const QByteArray firmware = QByteArray("firmware image").repeated(300);
        // What the module answers stays on the cable until the send has timed out, or until
        // 1.4 s after the Cancel.
        rig.cable.HoldDeliveries(true);
        if (operation == ModuleDumpSend) {
            rig.proc->SendPatchdump(setup, true, false);
        } else if (operation == FirmwareSend) {
            QByteArray message;
            QVERIFY(SysexGenerator::BuildMessage(firmware, SysexGenerator::Firmware, message));
            rig.proc->SendFirmware(message);
        } else {
            rig.proc->SendCalibration(calibration);
        }
        QTRY_VERIFY(!rig.proc->sending());
        QElapsedTimer clock;
        clock.start();
        if (cancel) {
            rig.proc->Cancel();
            QTRY_COMPARE(cancels.size(), 1);
            QCOMPARE(cancels[0][1].value<MidiProc::CancelResult>(),
                     MidiProc::CancelResult::AllLeft);
        } else {
            QTRY_COMPARE(rig.errors->size(), 1);
            QCOMPARE(rig.LastError(), Timeout);
        }
        QVERIFY(!rig.proc->busy());
        // Busy with it no longer than the send would have waited, or than it may store.
        const int sendWait = operation == ModuleDumpSend ? MidiProc::SendTimeout
                                                         : MidiProc::DumpTimeout;
        const int storeWait = operation == FirmwareSend ? MidiProc::FirmwareStoreTimeout
                                                        : MidiProc::StoreTimeout;
        const MidiProc::DeviceBusy owed = rig.proc->deviceBusy();
        QCOMPARE(owed.operation, operation);
        QVERIFY(owed.ended == (cancel ? MidiProc::Ended::Cancel : MidiProc::Ended::TimeOut));
        QVERIFY(!owed.storing);
        // After a Cancel: the rest of the send's wait, then as long as after its time-out.
        QVERIFY2(owed.msLeft > (cancel ? storeWait * factor : 0) &&
                     owed.msLeft <= (cancel ? sendWait + storeWait : storeWait) * factor,
                 qPrintable(QString::number(owed.msLeft)));
        if (cancel)
            QTest::qWait(int(qMax<qint64>(0, 2800 - clock.elapsed())));
        rig.cable.HoldDeliveries(false);
        if (answer == "ACK" && operation != CalibrationSend) {
            // It stores what it got: that takes up to the store time-out from here.
            QTRY_VERIFY(rig.proc->deviceBusy().storing);
            QVERIFY(rig.proc->deviceBusy().msLeft <= storeWait * factor);
            QCOMPARE(late.size(), 0);
            rig.cable.DeviceSend(0, Hex("F07E7E7FF7"));
        }
        if (answer == "none") {
            QTRY_COMPARE(rig.proc->deviceBusy().operation, int(NoOperation));
            QCOMPARE(late.size(), 0);
        } else {
            QTRY_COMPARE(late.size(), 1);
            QCOMPARE(late[0][0].toInt(), operation);
            QCOMPARE(late[0][1].toBool(), answer == "ACK");
            QCOMPARE(rig.proc->deviceBusy().operation, int(NoOperation));
        }
        const bool stored = answer == "ACK";
        QVERIFY(rig.module.Patchdump() ==
                (stored && operation == ModuleDumpSend ? setup : setupBefore));
        QCOMPARE(rig.module.Calibration(),
                 stored && operation == CalibrationSend ? calibration : calibrationBefore);
        QCOMPARE(rig.module.Firmware().left(firmware.size()),
                 stored && operation == FirmwareSend ? firmware : QByteArray());
        QCOMPARE(rig.errors->size(), cancel ? 0 : 1);
        QCOMPARE(rig.processed->size(), 0);

        // The next request gets its own answer.
        rig.module.SetSilent(false);
        rig.proc->RequestModuleVersion();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.versions->size(), 1);
        QVERIFY(rig.proc->versionInfo().valid);
    }

    // A WAIT or ACK that comes before the line can have carried a send's whole message, while
    // it still leaves or while the port's buffer still holds its end, is an earlier send's:
    // the module cannot have answered this one yet. Neither is taken for this send's answer,
    // which comes once the whole message has reached the module; a module that refuses it
    // is heard. An answer given at once to the whole message is taken on a line a little
    // faster or slower than its nominal rate.
    void answerOnlyOnceLineCarriedEnd_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("stray");  // the earlier answer, injected...
        QTest::addColumn<bool>("endHanded"); // ...once the end is handed over, else before
        QTest::addColumn<double>("line");    // the line's rate as a part of the nominal one
        QTest::addColumn<bool>("refused");   // the module refuses what it gets
        const auto row = [](const char *name, int op, const char *stray, bool end, double line,
                            bool refused) {
            QTest::newRow(name) << op << QString::fromLatin1(stray) << end << line << refused;
        };
        const char *waitAck = "F07E7E7CF7F07E7E7FF7";
        const char *ack = "F07E7E7FF7";
        const char *wait = "F07E7E7CF7";
        row("setup, WAIT and ACK while leaving", ModuleDumpSend, waitAck, false, 1, false);
        row("setup, ACK while leaving", ModuleDumpSend, ack, false, 1, false);
        row("firmware, WAIT while leaving", FirmwareSend, wait, false, 1, false);
        row("setup, ACK while the port holds the end", ModuleDumpSend, ack, true, 1, false);
        row("setup, ACK while the port holds the end, refused", ModuleDumpSend, ack, true, 1,
            true);
        row("setup, WAIT while the port holds the end", ModuleDumpSend, wait, true, 1, false);
        row("firmware, WAIT and ACK while the port holds the end", FirmwareSend, waitAck, true, 1,
            false);
        row("setup, line 1 % fast", ModuleDumpSend, "", true, 1.01, false);
        row("setup, line 1 % slow", ModuleDumpSend, "", true, 0.99, false);
        row("setup, line 1 % fast, refused", ModuleDumpSend, "", true, 1.01, true);
        row("firmware, line 1 % fast", FirmwareSend, "", true, 1.01, false);
        row("firmware, line 1 % slow", FirmwareSend, "", true, 0.99, false);
    }
    void answerOnlyOnceLineCarriedEnd()
    {
        QFETCH(int, operation);
        QFETCH(QString, stray);
        QFETCH(bool, endHanded);
        QFETCH(double, line);
        QFETCH(bool, refused);
        CableRig rig;
        auto settings = rig.module.GetSettings();
        settings.nakEverything = refused;
        rig.module.SetSettings(settings);
        QVERIFY(rig.Connect());
        // A slow line behind a hardware port's buffer: what is handed over last still waits
        // in the buffer for over a second. About two seconds in all.
        const double nominal = 1000;
        rig.proc->SetWireRate(nominal);
        MidiCable::Knobs knobs;
        knobs.lineBuffer = 4096;
        knobs.lineRate = nominal * line;
        rig.cable.SetKnobs(knobs);
        const QByteArray setupBefore = rig.module.Patchdump();
        const QByteArray setup = ModuleSim::MakePatchdump(1500, 5);
        const QByteArray firmware = QByteArray("firmware image").repeated(140);
        // What the module held at the outcome: the send is reported once it has it whole.
        const auto held = [&] {
            return operation == ModuleDumpSend ? rig.module.Patchdump()
                                               : rig.module.Firmware().left(firmware.size());
        };
        QByteArray heldAtOutcome;
        QObject::connect(rig.proc.get(), &MidiProc::onMidiProcessed, rig.proc.get(),
                         [&] { heldAtOutcome = held(); });
        QSignalSpy late(rig.proc.get(), &MidiProc::onLateAnswer);
        if (operation == ModuleDumpSend) {
            rig.proc->SendPatchdump(setup, true, false);
        } else {
            QByteArray message;
            QVERIFY(SysexGenerator::BuildMessage(firmware, SysexGenerator::Firmware, message));
            rig.proc->SendFirmware(message);
        }
        QVERIFY(rig.proc->sending());
        if (!stray.isEmpty()) {
            if (endHanded) {
                QVERIFY(QTest::qWaitFor([&] {
                    const MidiProc::SendProgress p = rig.proc->sendProgress();
                    return p.total > 0 && p.sent == p.total;
                }));
            }
            const qint64 delivered = rig.cable.DeliveredBytes(0);
            rig.cable.DeviceSend(0, Hex(qPrintable(stray)));
            QTRY_VERIFY(rig.cable.DeliveredBytes(0) >= delivered + stray.size() / 2);
            QTest::qWait(50);
            QCOMPARE(rig.processed->size(), 0);
            QCOMPARE(rig.statuses->size(), 0);
            QCOMPARE(rig.errors->size(), 0);
            QVERIFY(rig.proc->busy());
            QVERIFY(!rig.proc->moduleStoring());
            // Still on its way: the module has not got it all.
            QVERIFY(held() != (operation == ModuleDumpSend ? setup : firmware));
        }
        // The module's own answer once it has it all.
        QVERIFY(rig.WaitIdle());
        if (refused) {
            QCOMPARE(rig.processed->size(), 0);
            QCOMPARE(rig.errors->size(), 1);
            QVERIFY(rig.module.Patchdump() == setupBefore);
        } else {
            QCOMPARE(rig.errors->size(), 0);
            QCOMPARE(rig.processed->size(), 1);
            QVERIFY(heldAtOutcome == (operation == ModuleDumpSend ? setup : firmware));
        }
        QCOMPARE(late.size(), 0);
    }

    // The module's WAIT can be handled before the end of the send thread is: a Cancel then
    // awaits the rest of the store wait with the module storing, as after the end.
    void cancelAfterWaitBeforeSendEnds_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("setup") << int(ModuleDumpSend);
        QTest::newRow("firmware") << int(FirmwareSend);
    }
    void cancelAfterWaitBeforeSendEnds()
    {
        QFETCH(int, operation);
        ModuleSim module; // outlives the cable, whose threads call it
        MidiCable cable;
        module.AttachTo(cable, 0);
        auto settings = module.GetSettings();
        settings.finalHandshake = false;
        module.SetSettings(settings);
        // The send thread stalls after the message's end: its end is noticed after the WAIT.
        StallingTransport stalling(cable, 300);
        MidiProc proc(&stalling);
        proc.SetWireRate(0);
        QVERIFY(proc.InitMidi());
        QVERIFY(proc.OpenOutPort(0) && proc.OpenInPort(0));
        const double factor = 0.05;
        proc.SetTimeoutFactor(factor);
        const int storeWait = int(
            (operation == FirmwareSend ? MidiProc::FirmwareStoreTimeout : MidiProc::StoreTimeout) *
            factor);
        QSignalSpy cancels(&proc, &MidiProc::onCancelled);
        // Cancelled as the WAIT is said, while the send still leaves.
        bool leaving = false;
        QObject::connect(&proc, &MidiProc::onStatus, &proc, [&] {
            leaving = proc.sending();
            proc.Cancel();
        });
        if (operation == ModuleDumpSend) {
            proc.SendPatchdump(ModuleSim::MakePatchdump(300, 5), true, false);
        } else {
            QByteArray message;
            QVERIFY(SysexGenerator::BuildMessage(QByteArray("firmware"), SysexGenerator::Firmware,
                                                 message));
            proc.SendFirmware(message);
        }
        QTRY_COMPARE(cancels.size(), 1);
        QVERIFY(leaving);
        QCOMPARE(cancels[0][1].value<MidiProc::CancelResult>(), MidiProc::CancelResult::AllLeft);
        const MidiProc::DeviceBusy owed = proc.deviceBusy();
        QCOMPARE(owed.operation, operation);
        QVERIFY(owed.storing);
        QVERIFY2(owed.msLeft > 0 && owed.msLeft <= storeWait,
                 qPrintable(QString::number(owed.msLeft)));
    }

    // A device answers what it got of a send as late as the send would have waited for its
    // first answer: the refusal of a message cut short (by Cancel or by the next request),
    // the acknowledge of a classic setup or page it got whole before the Cancel. That long
    // after the line carried the message's end (and no longer), the device counts as busy
    // and its answer belongs to that message: the next request waits for it and gets its
    // own answer.
    void cancelledSendAnsweredLate_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("byCancel"); // else the next request cuts it
        QTest::newRow("setup cut by Cancel") << int(ModuleDumpSend) << true;
        QTest::newRow("setup cut by the next send") << int(ModuleDumpSend) << false;
        QTest::newRow("firmware cut by Cancel") << int(FirmwareSend) << true;
        QTest::newRow("classic setup whole, Cancel") << int(FcbDumpSend) << true;
        QTest::newRow("classic page whole, Cancel") << int(FcbPageSend) << true;
    }
    void cancelledSendAnsweredLate()
    {
        QFETCH(int, operation);
        QFETCH(bool, byCancel);
        const bool module = operation == ModuleDumpSend || operation == FirmwareSend;
        CableRig rig(module ? CableRig::Module : CableRig::Fcb);
        rig.fcb.SetSettings(FcbSim::ZelSettings()); // acknowledges setups and pages
        QVERIFY(rig.Connect());
        // The answer comes half way between a second and the send's own first-answer wait
        // of two (the setup's and the classic ones; firmware waits longer).
        const double factor = 1.5;
        rig.proc->SetTimeoutFactor(factor);
        const int firstAnswerWait =
            int((operation == FirmwareSend ? MidiProc::DumpTimeout : MidiProc::SendTimeout) *
                factor);
        MidiCable::Fault late;
        late.kind = MidiCable::FaultKind::Late;
        late.delayMs = int(1500 * factor);
        const QByteArray image = FcbSim::MakeImage(2);
        QByteArray dump;
        QList<QByteArray> pages;
        FCBSysexGenerator::BuildPatchdump(image, dump, pages);
        const QByteArray setup = ModuleSim::MakePatchdump(2000, 5);
        const auto sendNext = [&] {
            if (module)
                rig.proc->SendPatchdump(setup, true, false);
            else if (operation == FcbDumpSend)
                rig.proc->SendPatchdump(dump, false, false);
            else
                rig.proc->SendPatchdumpPages(pages);
        };
        // A module message of about a second, cut a third of the way; a classic setup of a
        // second and a page of 80 ms, each still on its way when a stale answer would come.
        MidiCable::Knobs knobs;
        knobs.bytesPerSecond = module ? 26000 : 2000;
        rig.cable.SetKnobs(knobs);
        if (module) {
            const QByteArray first = ModuleSim::MakePatchdump(20000, 7);
            if (operation == ModuleDumpSend) {
                rig.proc->SendPatchdump(first, true, false);
            } else {
                QByteArray message;
                QVERIFY(SysexGenerator::BuildMessage(QByteArray("firmware image").repeated(1400),
                                                     SysexGenerator::Firmware, message));
                rig.proc->SendFirmware(message);
            }
            QVERIFY(QTest::qWaitFor([&] {
                const MidiProc::SendProgress p = rig.proc->sendProgress();
                return p.total > 0 && p.sent * 3 >= p.total;
            }));
            rig.cable.InjectFault(late);
        } else {
            // Its acknowledge comes late; the Cancel is given once it has left whole.
            rig.cable.InjectFault(late);
            QByteArray firstDump;
            QList<QByteArray> firstPages;
            FCBSysexGenerator::BuildPatchdump(FcbSim::MakeImage(1), firstDump, firstPages);
            if (operation == FcbDumpSend)
                rig.proc->SendPatchdump(firstDump, false, false);
            else
                rig.proc->SendPatchdumpPages(firstPages);
            QTRY_VERIFY(!rig.proc->sending());
            QVERIFY(rig.proc->busy());
        }
        QSignalSpy cancels(rig.proc.get(), &MidiProc::onCancelled);
        if (byCancel)
            rig.proc->Cancel();
        sendNext();
        if (byCancel) {
            QTRY_COMPARE(cancels.size(), 1);
            QCOMPARE(cancels[0][1].value<MidiProc::CancelResult>(),
                     module ? MidiProc::CancelResult::Cut : MidiProc::CancelResult::AllLeft);
        }
        // The next request is held meanwhile, and the device counts as busy no longer than
        // the cancelled send's own wait.
        QTRY_COMPARE(rig.proc->deviceBusy().operation, operation);
        const MidiProc::DeviceBusy owed = rig.proc->deviceBusy();
        QVERIFY(!owed.storing);
        QVERIFY(owed.ended == (byCancel ? MidiProc::Ended::Cancel : MidiProc::Ended::NextRequest));
        QVERIFY2(owed.msLeft <= firstAnswerWait, qPrintable(QString::number(owed.msLeft)));
        QVERIFY(rig.proc->busy());

        QVERIFY(rig.WaitIdle(30000));
        QVERIFY2(rig.errors->isEmpty(), qPrintable(rig.LastError()));
        if (module) {
            QCOMPARE(rig.processed->size(), 1);
            QVERIFY(rig.module.Patchdump() == setup);
        } else {
            // Acknowledged, then read back: the unit holds the setup sent next.
            QCOMPARE(rig.dumps->size(), 1);
            QCOMPARE(rig.fcb.Image(), image);
            QCOMPARE(rig.proc->receivedData(),
                     operation == FcbDumpSend ? dump : JoinedPages(image));
        }
        QCOMPARE(rig.proc->deviceBusy().operation, int(NoOperation));
    }

    // An FCB1010 ignores a setup cut short, by Cancel or by the next request, and the factory
    // firmware acknowledges none: the unit owes no answer, and the next request goes out once
    // the cut message has stopped.
    void cutClassicSendOwesNothing_data()
    {
        QTest::addColumn<bool>("zel");
        QTest::addColumn<bool>("byCancel"); // else the next request cuts it
        QTest::newRow("factory, Cancel") << false << true;
        QTest::newRow("factory, next request") << false << false;
        QTest::newRow("FCB-Zel, Cancel") << true << true;
        QTest::newRow("FCB-Zel, next request") << true << false;
    }
    void cutClassicSendOwesNothing()
    {
        QFETCH(bool, zel);
        QFETCH(bool, byCancel);
        CableRig rig(CableRig::Fcb);
        rig.fcb.SetSettings(zel ? FcbSim::ZelSettings() : FcbSim::FactorySettings());
        QVERIFY(rig.Connect());
        // The unit says which firmware it has.
        rig.proc->RequestFcbVersion();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.proc->versionInfo().deviceType, zel ? 6 : 7);
        const QByteArray before = rig.fcb.Image();
        // A setup of about a second, cut a third of the way.
        MidiCable::Knobs knobs;
        knobs.bytesPerSecond = 2352;
        rig.cable.SetKnobs(knobs);
        rig.proc->SendPatchdump(FcbSim::DumpOf(FcbSim::MakeImage(1)), false, !zel);
        QVERIFY(QTest::qWaitFor([&] {
            const MidiProc::SendProgress p = rig.proc->sendProgress();
            return p.total > 0 && p.sent * 3 >= p.total;
        }));
        if (byCancel)
            rig.proc->Cancel();
        rig.proc->RequestFcbVersion();
        bool owed = false;
        QVERIFY(QTest::qWaitFor(
            [&] {
                owed = owed || rig.proc->deviceBusy().operation != NoOperation;
                return rig.versions->size() == 2;
            },
            10000));
        QVERIFY(!owed);
        QVERIFY2(rig.errors->isEmpty(), qPrintable(rig.LastError()));
        QCOMPARE(rig.fcb.Image(), before);
        const QByteArray cut = rig.Sent().value(1);
        QVERIFY(cut.size() < 2352);
        QCOMPARE(quint8(cut.back()), quint8(0xF7));
    }

    // The echoes of a cancelled interface test still on their way answer nothing: a test
    // started at once, also with its ports opened again as the window does, goes out once
    // they are back (and dropped), and passes on a working interface.
    void cancelledTestEchoesDropped_data()
    {
        QTest::addColumn<bool>("loopback");
        QTest::addColumn<bool>("held"); // the echoes wait on the cable until the next start
        QTest::addColumn<bool>("reopen");
        // A 4,096-byte port at four times the line's rate.
        QTest::newRow("echo test behind a port buffer") << false << false << false;
        QTest::newRow("echo test behind a port buffer, ports opened again")
            << false << false << true;
        QTest::newRow("echo test, echoes late, ports opened again") << false << true << true;
        QTest::newRow("loop-back test, echo late") << true << true << false;
    }
    void cancelledTestEchoesDropped()
    {
        QFETCH(bool, loopback);
        QFETCH(bool, held);
        QFETCH(bool, reopen);
        CableRig rig(CableRig::Loopback);
        QVERIFY(rig.Connect());
        if (!held) {
            MidiCable::Knobs knobs;
            knobs.lineBuffer = 4096;
            knobs.lineRate = MidiProc::WireBytesPerSecond * 4;
            rig.cable.SetKnobs(knobs);
            rig.proc->SetWireRate(MidiProc::WireBytesPerSecond * 4);
        }
        const auto start = [&] {
            if (loopback)
                rig.proc->StartLoopbackTest(160, false);
            else
                rig.proc->StartEchoTest(2352);
        };
        rig.cable.HoldDeliveries(held);
        start();
        if (held) {
            // All of it went out and came back as far as the cable.
            QVERIFY(QTest::qWaitFor([&] { return !rig.proc->messageLeaving(); }));
        } else {
            QVERIFY(QTest::qWaitFor([&] {
                const MidiProc::SendProgress p = rig.proc->sendProgress();
                return p.total > 0 && p.sent * 3 >= p.total;
            }));
        }
        QVERIFY(rig.proc->busy());
        rig.proc->Cancel();
        // A test message of its own: it is drawn by the clock's milliseconds.
        const int ms = QTime::currentTime().msec();
        QTRY_VERIFY(QTime::currentTime().msec() != ms);
        if (reopen)
            QVERIFY(rig.proc->OpenInPort(0) && rig.proc->OpenOutPort(0));
        start();
        rig.cable.HoldDeliveries(false);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.tests->size(), 1);
        QVERIFY2(rig.tests->at(0).at(0).toBool(), qPrintable(rig.tests->at(0).at(1).toString()));
        QCOMPARE(rig.cable.LineDropped(0), 0);
    }

    void strayInsideReplyLeavesItWhole()
    {
        CableRig rig;
        MidiCable::Fault fault;
        fault.kind = MidiCable::FaultKind::StrayInside;
        fault.position = 500;
        fault.stray = Hex("903C40");
        rig.cable.InjectFault(fault);
        QVERIFY(rig.Connect());
        rig.proc->RequestModulePatchdump();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.proc->receivedData(), rig.module.Patchdump());
    }

    // A reply cut short never completes; the request times out and the next one works.
    // A dump on a slow line takes longer than the reply time-out: every piece that arrives
    // restarts the timer, so it comes in whole; a device that stops halfway still times out.
    // With a line behind the cable the first wait allows for the largest dump on it (here
    // over a thousand seconds); once pieces show, the wait follows them instead.
    void slowDumpOutlastsTimeout_data()
    {
        QTest::addColumn<int>("stopAt"); // -1: the device sends it all
        QTest::addColumn<double>("wireRate");
        QTest::newRow("whole") << -1 << 0.0;
        QTest::newRow("stops halfway") << 20000 << 0.0;
        QTest::newRow("whole, slow line") << -1 << 300.0;
        QTest::newRow("stops halfway, slow line") << 20000 << 300.0;
    }

    void slowDumpOutlastsTimeout()
    {
        QFETCH(int, stopAt);
        QFETCH(double, wireRate);
        CableRig rig;
        rig.proc->SetWireRate(wireRate);
        MidiCable::Knobs k;
        k.chunkSize = 256;
        k.bytesPerSecond = 25000; // 40,000 bytes take 1.6 s
        rig.cable.SetKnobs(k);
        if (stopAt >= 0) {
            MidiCable::Fault fault;
            fault.kind = MidiCable::FaultKind::Truncate;
            fault.position = stopAt;
            rig.cable.InjectFault(fault);
        }
        rig.module.SetPatchdump(ModuleSim::MakePatchdump(32000, 4));
        QVERIFY(rig.module.Patchdump().size() > 40000);
        QVERIFY(rig.Connect());
        rig.proc->SetTimeoutFactor(0.01); // 300 ms
        rig.proc->RequestModulePatchdump();
        QVERIFY(rig.WaitIdle());
        if (stopAt < 0) {
            QCOMPARE(rig.errors->size(), 0);
            QCOMPARE(rig.dumps->size(), 1);
            QCOMPARE(rig.proc->receivedData(), rig.module.Patchdump());
        } else {
            QCOMPARE(rig.LastError(), Timeout);
            QCOMPARE(rig.dumps->size(), 0);
            QVERIFY(rig.proc->receivedData().isEmpty());
        }
    }

    // Time-outs run on precise timers: the coarse default may end them 5 % early.
    void replyTimerIsPrecise()
    {
        CableRig rig;
        const QList<QTimer *> timers = rig.proc->findChildren<QTimer *>();
        QVERIFY(!timers.isEmpty());
        for (const QTimer *timer : timers)
            QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    }

    // Without an input port there is no input client: opening one answers false quietly,
    // as for outputs.
    void noInputPort()
    {
        MidiCable cable{QStringList{}};
        MidiProc proc(&cable);
        QSignalSpy errors(&proc, &MidiProc::onMidiError);
        QVERIFY(proc.ListInPorts().isEmpty());
        QVERIFY(!proc.OpenInPort(0));
        QVERIFY(proc.ListOutPorts().isEmpty());
        QVERIFY(!proc.OpenOutPort(0));
        QCOMPARE(errors.size(), 0);
        QVERIFY(proc.lastError().isEmpty());
    }

    void truncatedReply()
    {
        CableRig rig;
        MidiCable::Fault fault;
        fault.kind = MidiCable::FaultKind::Truncate;
        fault.position = 300;
        rig.cable.InjectFault(fault);
        QVERIFY(rig.Connect());
        rig.proc->SetTimeoutFactor(0.01);
        rig.proc->RequestModulePatchdump();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.LastError(), Timeout);
        QVERIFY(rig.proc->receivedData().isEmpty());
        rig.proc->SetTimeoutFactor(1);
        rig.proc->RequestModulePatchdump();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.proc->receivedData(), rig.module.Patchdump());
    }

    void droppedByteInVersionReply()
    {
        CableRig rig;
        MidiCable::Fault fault;
        fault.kind = MidiCable::FaultKind::DropByte;
        fault.position = 5;
        rig.cable.InjectFault(fault);
        auto settings = rig.module.GetSettings();
        settings.versionLength = 48;
        rig.module.SetSettings(settings);
        QVERIFY(rig.Connect());
        rig.proc->RequestModuleVersion();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.versions->size(), 1);
        QVERIFY(!rig.proc->versionInfo().valid);
        QCOMPARE(rig.proc->lastError(), QStringLiteral("Version request failed"));
    }

    // A failing library send is reported at once, not by the 30 s time-out.
    void sendFailureReportedAtOnce()
    {
        CableRig rig;
        QVERIFY(rig.Connect());
        rig.cable.SetSendFailure("cable unplugged");
        rig.proc->RequestModulePatchdump();
        QTRY_COMPARE_WITH_TIMEOUT(rig.errors->size(), 1, 10000);
        QVERIFY(!rig.proc->busy());
        QCOMPARE(rig.LastError(), QStringLiteral("Error sending MIDI message. cable unplugged"));
        rig.proc->StartEchoTest(5);
        QTRY_COMPARE_WITH_TIMEOUT(rig.tests->size(), 1, 10000);
        QCOMPARE(rig.tests->at(0).at(0).toBool(), false);
    }

    // A request replaces the pending one, also one whose send failed.
    void failedSendReplacedByNextRequest()
    {
        CableRig rig;
        QVERIFY(rig.Connect());
        rig.cable.SetSendFailure("cable unplugged");
        rig.proc->RequestModulePatchdump();
        // The send fails on its thread; without the event loop nothing handles that yet.
        QDeadlineTimer failed(10000);
        while (rig.proc->messageLeaving() && !failed.hasExpired())
            QThread::msleep(1);
        QVERIFY(!rig.proc->messageLeaving());
        rig.cable.SetSendFailure(QString());
        rig.proc->RequestModuleVersion();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.errors->size(), 0);
        QCOMPARE(rig.versions->size(), 1);
        QVERIFY(rig.proc->versionInfo().valid);
    }

    // A new request does not wait for the message of the one it replaces: that message
    // stops at its next piece, closed with F7, and the new one follows at once, without
    // waiting on the calling thread. The device's refusal of the cut message answers
    // nothing.
    void newRequestCutsLeavingMessage()
    {
        CableRig rig;
        MidiCable::Knobs k;
        k.bytesPerSecond = 64000; // the dump would take about a second to leave
        rig.cable.SetKnobs(k);
        QVERIFY(rig.Connect());
        const QByteArray dump = ModuleSim::MakePatchdump(50000, 5);
        rig.proc->SendPatchdump(dump, true, false);
        QVERIFY(QTest::qWaitFor([&] { return rig.cable.SentPieceSizes(0).size() >= 2; }));
        rig.proc->RequestModuleVersion();
        QVERIFY(rig.proc->busy());
        QCOMPARE(rig.proc->operation(), int(ModuleVersion));
        QVERIFY(rig.WaitIdle());
        const QList<QByteArray> sent = rig.Sent();
        QCOMPARE(sent.size(), 2);
        QVERIFY(sent[0].size() < dump.size());
        QVERIFY(dump.startsWith(sent[0].chopped(1)));
        QCOMPARE(quint8(sent[0].back()), quint8(0xF7));
        QCOMPARE(sent[1], Hex("F07E7E30F7"));
        QCOMPARE(rig.versions->size(), 1);
        QCOMPARE(rig.processed->size(), 0);
        QVERIFY2(rig.errors->isEmpty(), qPrintable(rig.LastError()));
    }

    // Closing the ports stops a message still leaving at its next piece, closed with F7 so
    // that the device drops it, without waiting for the rest; the one held behind it no
    // longer goes out.
    void closeStopsLeavingMessage()
    {
        CableRig rig;
        MidiCable::Knobs k;
        k.bytesPerSecond = 200000;
        rig.cable.SetKnobs(k);
        QVERIFY(rig.Connect());
        const QByteArray dump = ModuleSim::MakePatchdump(20000, 6);
        rig.proc->SendPatchdump(dump, true, false);
        QVERIFY(QTest::qWaitFor([&] { return rig.cable.SentPieceSizes(0).size() >= 2; }));
        // Held until the device has answered the cut dump.
        rig.proc->RequestModuleVersion();
        rig.proc->ClosePorts();
        QVERIFY(!rig.proc->sending());
        QTest::qWait(100); // the version request would have gone by now
        QCOMPARE(rig.Sent().size(), 1);
        const QByteArray cut = rig.Sent().at(0);
        QVERIFY(cut.size() < dump.size());
        QVERIFY(dump.startsWith(cut.chopped(1)));
        QCOMPARE(quint8(cut.back()), quint8(0xF7));
    }

    // RtMidi's clients are not thread-safe: while the send thread is inside the OUT client,
    // the GUI thread never calls it, whether the port watch polls, the ports are listed
    // or a port is opened.
    void oneThreadInTheOutClient()
    {
        ModuleSim module; // outlives the cable, whose threads call it
        MidiCable cable;
        module.AttachTo(cable, 0);
        MidiCable::Knobs k;
        k.bytesPerSecond = 100000; // each piece keeps the thread inside the client a while
        cable.SetKnobs(k);
        OverlapCountingTransport counting(cable);
        MidiProc proc(&counting);
        proc.SetWireRate(0);
        QVERIFY(proc.InitMidi());
        QVERIFY(!proc.ListOutPorts().isEmpty() && !proc.ListInPorts().isEmpty());
        QVERIFY(proc.OpenOutPort(0) && proc.OpenInPort(0));

        const QByteArray firmware = ModuleSim::MakePatchdump(300000, 8); // about 4 s
        proc.SendFirmware(firmware);
        // The watch has polled twice, and the port was asked for besides.
        QVERIFY(QTest::qWaitFor([&] { return proc.sendProgress().sent >= 250000; }, 20000));
        QVERIFY(proc.MissingPort().isEmpty());
        QVERIFY(proc.busy());
        proc.Cancel();
        // Listing cuts what still leaves first.
        QVERIFY(!proc.ListOutPorts().isEmpty());
        QVERIFY(!proc.messageLeaving());
        QVERIFY(proc.OpenOutPort(0));
        QVERIFY(counting.CallsFromOtherThreads() > 0);
        QCOMPARE(counting.Overlaps(), 0);
        cable.WaitIdle(5000);
    }

    // ------------------------------------------------------------------ loop-back tests

    void loopbackTest_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("corrupt");
        QTest::addColumn<int>("fault"); // -1 none
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("160 bytes") << 160 << false << -1 << 0 << true << QString();
        QTest::newRow("one byte short")
            << 160 << false << int(MidiCable::FaultKind::DropByte) << 50 << false
            << "Number of bytes sent : 164\nNumber of bytes received : 163";
        QTest::newRow("changed byte")
            << 160 << false << int(MidiCable::FaultKind::FlipByte) << 20 << false
            << "Error at position 20 :\nByte sent: %1, byte received %2";
        // The echo is compared byte for byte from F0 to F7: the inner F0 does not split it.
        QTest::newRow("corrupt flag") << 160 << true << -1 << 0 << true << QString();
        QTest::newRow("corrupt flag, changed byte")
            << 160 << true << int(MidiCable::FaultKind::FlipByte) << 30 << false
            << "Error at position 30 :\nByte sent: %1, byte received %2";
        QTest::newRow("nothing to send") << 0 << false << -1 << 0 << true << QString();
    }

    void loopbackTest()
    {
        QFETCH(int, count);
        QFETCH(bool, corrupt);
        QFETCH(int, fault);
        QFETCH(int, position);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        CableRig rig(CableRig::Loopback);
        if (fault >= 0) {
            MidiCable::Fault f;
            f.kind = MidiCable::FaultKind(fault);
            f.position = position;
            f.value = 0x01;
            rig.cable.InjectFault(f);
        }
        QVERIFY(rig.Connect());
        rig.proc->StartLoopbackTest(count, corrupt);
        const QByteArray sent = rig.proc->testMessage();
        QCOMPARE(sent.size(), count + 4);
        if (corrupt)
            QCOMPARE(quint8(sent[10]), quint8(0xF0));
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.tests->size(), 1);
        QCOMPARE(rig.tests->at(0).at(0).toBool(), ok);
        if (text.contains("%1"))
            text = text.arg(quint8(sent[position])).arg(quint8(sent[position]) ^ 1);
        QCOMPARE(rig.tests->at(0).at(1).toString(), text);
    }

    void echoTest_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("fault"); // -1 none
        QTest::addColumn<int>("skip");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("2352 echoes") << 2352 << -1 << 0 << true << QString();
        QTest::newRow("fifth echo wrong") << 2352 << int(MidiCable::FaultKind::FlipByte) << 4
                                          << false << "Invalid echo received at index 7";
        QTest::newRow("echo cut short")
            << 50 << int(MidiCable::FaultKind::DropByte) << 10 << false << "Invalid echo received";
    }

    void echoTest()
    {
        QFETCH(int, count);
        QFETCH(int, fault);
        QFETCH(int, skip);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        CableRig rig(CableRig::Loopback);
        if (fault >= 0) {
            MidiCable::Fault f;
            f.kind = MidiCable::FaultKind(fault);
            f.skipMessages = skip;
            f.position = 1;
            f.value = 0x01;
            rig.cable.InjectFault(f);
        }
        QVERIFY(rig.Connect());
        rig.proc->StartEchoTest(count);
        QVERIFY(rig.WaitIdle(60000));
        QCOMPARE(rig.tests->size(), 1);
        QCOMPARE(rig.tests->at(0).at(0).toBool(), ok);
        QCOMPARE(rig.tests->at(0).at(1).toString(), text);
        // Each data byte went out as Program Change on channel 16.
        const QList<QByteArray> sent = rig.Sent();
        if (ok)
            QCOMPARE(sent.size(), count);
        QCOMPARE(sent.value(0), QByteArray("\xCF", 1) + rig.proc->testMessage().mid(3, 1));
    }

    // ------------------------------------------------------------------------ monitor

    void monitor()
    {
        CableRig rig(CableRig::None);
        QVERIFY(rig.Connect());
        std::vector<std::unique_ptr<MidiMessage>> midi;
        std::vector<std::unique_ptr<SysexMessage>> sysex;
        connect(rig.proc.get(), &MidiProc::onMidiMsgReceived, rig.proc.get(),
                [&](MidiMessage *m) { midi.emplace_back(m); });
        connect(rig.proc.get(), &MidiProc::onSysexMsgReceived, rig.proc.get(),
                [&](SysexMessage *m) { sysex.emplace_back(m); });

        // Off: nothing.
        rig.cable.DeviceSend(0, Hex("903C40"));
        QVERIFY(rig.WaitIdle());
        QVERIFY(midi.empty());

        rig.proc->SetMonitoring(true);
        for (const char *m : {"903C40", "C5", "F00102F7", "B10740", "F8", "FC"})
            rig.cable.DeviceSend(0, Hex(m));
        QTRY_COMPARE(int(midi.size()), 3);
        QCOMPARE(int(sysex.size()), 1);
        QCOMPARE(midi[0]->GetType(), CmdNoteOn);
        QCOMPARE(midi[0]->GetChannel(), 0);
        QCOMPARE(midi[0]->data1, quint8(0x3C));
        QCOMPARE(midi[0]->data2, quint8(0x40));
        QCOMPARE(midi[1]->GetType(), CmdCtrlChange); // the short Program Change was dropped
        QCOMPARE(midi[1]->GetChannel(), 1);
        QCOMPARE(midi[1]->data1, quint8(0x07));
        QCOMPARE(midi[2]->GetStatus(), quint8(0xFC));
        QCOMPARE(sysex[0]->GetData(), Hex("0102"));

        // A pending request takes every message; none reaches the monitor.
        rig.proc->SetTimeoutFactor(0.01);
        rig.proc->RequestModulePatchdump();
        rig.cable.DeviceSend(0, Hex("903C40"));
        rig.cable.DeviceSend(0, Hex("F00304F7"));
        QVERIFY(rig.WaitIdle());
        QCOMPARE(int(midi.size()), 3);
        QCOMPARE(int(sysex.size()), 1);
        QCOMPARE(rig.LastError(), Timeout);
    }
};

QTEST_GUILESS_MAIN(TestMidiProc)
#include "tst_midiproc.moc"
