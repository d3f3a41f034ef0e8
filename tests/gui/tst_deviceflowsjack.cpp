// The window's device flows across processes: a JACK server of its own, fcb-devsim as a
// separate program, the window on RtMidi.

#include "AppStartup.h"
#include "CalibrationDialog.h"
#include "CommunicationDialog.h"
#include "DeviceFlows.h"
#include "EmptySetups.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "JackRig.h"
#include "LargestSetup.h"
#include "MainWindow.h"
#include "MidiOutput.h"
#include "MidiProc.h"
#include "MidiTestDialog.h"
#include "PortDialogAnswer.h"
#include "Preset.h"
#include "RtMidiTransport.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "TestWindow.h"
#include "UnscriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Waits for the status text; false at once when the window shows an error instead, since
// the text can then no longer come (seen() tells what was shown).
bool waitStatus(MainWindow *w, const QString &text, int timeoutMs)
{
    const QLabel *error = w->windowStatus()->label();
    const auto shown = [&] { return w->statusBar()->currentMessage() == text; };
    return QTest::qWaitFor([&] { return shown() || error->isVisible(); }, timeoutMs) && shown();
}

QString seen(MainWindow *w)
{
    return w->statusBar()->currentMessage() + QStringLiteral(" | ") +
           w->windowStatus()->label()->text();
}

// Receives the setup the device holds and compares it with `setup`, after a Send when
// `sendFirst`: what the module stored comes back as it was sent.
void readBack(MainWindow *w, const QByteArray &setup, bool sendFirst)
{
    if (sendFirst) {
        w->findChild<QAction *>("actionDownload")->trigger();
        QVERIFY2(waitStatus(w, "Data transfer completed successfully.", 60000),
                 qPrintable(seen(w)));
    }
    w->findChild<QAction *>("actionUpload")->trigger();
    QVERIFY2(waitStatus(w, "Patchdump successfully received.", 60000), qPrintable(seen(w)));
    QVERIFY(w->midiProc()->receivedData() == setup);
}

// A device program with no MIDI line in front: what it is sent arrives as JACK hands it
// over, and its answers leave as fast.
const QStringList NoLine = {"--line-rate", "0", "--line-buffer", "0"};
} // namespace

class TestDeviceFlowsJack : public QObject
{
    Q_OBJECT

    std::unique_ptr<JackRig> jack;
    // Under every test's own prompter: a box no test scripted (a failure path a slow machine
    // takes, say) fails the test with its text instead of waiting for a click for ever.
    UnscriptedPrompts unscripted;

private slots:
    void initTestCase()
    {
        AppStartup::setIdentity();
        jack = std::make_unique<JackRig>();
        if (!jack->StartServer())
            QSKIP(qPrintable(QStringLiteral("No JACK server can run here: ") + jack->Why()));
    }
    void cleanupTestCase() { jack.reset(); }
    void init() { unscripted.start(); }
    void cleanup()
    {
        jack->StopDevices();
        const QString stray = unscripted.finish();
        QVERIFY2(stray.isEmpty(), qPrintable(stray));
    }

    void receiveEditSend_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("type");
        QTest::newRow("module") << "module" << 5;
        QTest::newRow("zel") << "zel" << 6;
        QTest::newRow("fcb") << "fcb" << 7;
    }
    void receiveEditSend()
    {
        QFETCH(QString, device);
        QFETCH(int, type);
        const QString client = QStringLiteral("flows ") + device;
        QVERIFY2(jack->StartDevice(client, QStringList{"--device", device, "--dump-payload", "2000",
                                                       "--seed", "3"} +
                                               NoLine),
                 qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        // Owned here, so that a failed check does not leave its JACK clients in the graph.
        std::unique_ptr<MainWindow> w(openWindowWithoutLine(transport, type));
        QVERIFY(w);
        QVERIFY(connectTo(w.get(), client));
        QCOMPARE(w->controllerType(), type);

        if (type == 5) {
            // The simulated module holds random bytes: give it a setup first.
            w->findChild<QAction *>("actionDownload")->trigger();
            QVERIFY2(waitStatus(w.get(), "Data transfer completed successfully.", 90000),
                     qPrintable(seen(w.get())));
        }
        w->findChild<QAction *>("actionUpload")->trigger();
        QVERIFY2(waitStatus(w.get(), "Patchdump successfully received.", 90000),
                 qPrintable(seen(w.get())));
        if (type == 5) {
            w->currentSetup()->FixedPreset(12)->SetName(QStringLiteral("Edited"));
            w->findChild<QAction *>("actionDownload")->trigger();
            QVERIFY2(waitStatus(w.get(), "Data transfer completed successfully.", 90000),
                     qPrintable(seen(w.get())));
            // The received setup is in no file: the next receive asks first.
            ScriptedPrompter prompter;
            prompter.buttons = {QMessageBox::No};
            w->findChild<QAction *>("actionUpload")->trigger();
            QCOMPARE(prompter.asked.size(), 1);
            QVERIFY2(waitStatus(w.get(), "Patchdump successfully received.", 90000),
                     qPrintable(seen(w.get())));
            QCOMPARE(w->currentSetup()->FixedPreset(12)->GetName(), QStringLiteral("Edited"));
        } else {
            FCBPreset *p = w->currentFcbSetup()->PresetAt(12);
            p->pc[0] = quint8((p->pc[0] + 5) % 128);
            w->findChild<QAction *>("actionDownload")->trigger();
            QVERIFY2(waitStatus(w.get(), "Patchdump successfully sent.", 90000),
                     qPrintable(seen(w.get())));
        }
    }

    // A firmware upgrade of 800 kB at JACK's pace: connect, clicked while it runs, says so and
    // returns at once; the upgrade's own outcome is shown, and only its message went out.
    void connectDuringFirmware()
    {
        QVERIFY2(jack->StartDevice("flows firmware", QStringList{"--device", "module"} + NoLine),
                 qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        std::unique_ptr<MainWindow> w(openWindowWithoutLine(transport, 5));
        QVERIFY(w);
        QVERIFY(connectTo(w.get(), "flows firmware"));
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
        const QString file = dir.filePath("big.dhf");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The largest file whose message fcb-devsim takes whole (1 MiB).
            f.write(QByteArray(800000, char(0x5A)));
        }
        ScriptedPrompter prompter;
        prompter.fileNames << file;
        prompter.buttons << QMessageBox::Yes;
        w->findChild<QAction *>("actionFirmware")->trigger();
        QVERIFY(w->midiProc()->sending());
        // At JACK's pace the message takes about a second to leave: connect once the bar
        // shows part of it gone.
        const QProgressBar *bar = w->windowStatus()->busyBar();
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() == 1000 && bar->value() > 0, 30000);
        w->connectToDevice();
        // Back before the firmware has left.
        QVERIFY(w->midiProc()->sending());
        QCOMPARE(w->midiProc()->operation(), int(FirmwareSend));
        QCOMPARE(prompter.asked.size(), 3);
        QCOMPARE(prompter.asked[2].text,
                 QStringLiteral("The firmware upgrade of the DH-FCB module is still running.\n"
                                "Please wait until it has finished."));
        QVERIFY2(waitStatus(w.get(), "Firmware upgrade completed successfully.", 120000),
                 qPrintable(seen(w.get())));
        QVERIFY(w->isConnected());
        QCOMPARE(w->findChild<QLabel *>("lblFCBInfo")->text(), QStringLiteral("DH_FCB (v.2.1.5)"));
    }

    // A port change while a receive runs is refused with the notice; the receive ends with
    // the device it began with. Idle, another device's ports end the connection to the
    // first, and what is sent then reaches only the new one.
    void portChangeWhileReceiving()
    {
        for (const char *name : {"device a", "device b"})
            QVERIFY2(jack->StartDevice(name, {"--device", "module", "--dump-payload", "2000",
                                              "--line-rate", "31250", "--line-buffer", "0"}),
                     qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        std::unique_ptr<MainWindow> w(openWindowWithoutLine(transport, 5));
        QVERIFY(w);
        QVERIFY(connectTo(w.get(), "device a"));
        // Device A gets a setup of its own (the mode is in the dump, preset names are not).
        w->currentSetup()->globalData->SetOperationMode(DirectSelectMode);
        w->findChild<QAction *>("actionDownload")->trigger();
        QVERIFY2(waitStatus(w.get(), "Data transfer completed successfully.", 90000),
                 qPrintable(seen(w.get())));
        const int outA = w->midiProc()->openOutPort();

        ScriptedPrompter prompter;
        w->findChild<QAction *>("actionUpload")->trigger();
        QVERIFY(w->midiProc()->busy());
        answerPorts(w.get(), "device b", false);
        w->findChild<QAction *>("actionComm")->trigger();
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].text,
                 QStringLiteral("The setup is still being received from the DH-FCB module.\n"
                                "Please wait until it has finished."));
        QVERIFY2(waitStatus(w.get(), "Patchdump successfully received.", 90000),
                 qPrintable(seen(w.get())));
        QVERIFY(w->isConnected());
        QCOMPARE(w->midiProc()->openOutPort(), outA);
        QCOMPARE(w->currentSetup()->globalData->OPERATIONMODE, int(DirectSelectMode));

        // Idle, device B's ports: A is no longer taken to be there.
        answerPorts(w.get(), "device b", true);
        w->findChild<QAction *>("actionComm")->trigger();
        QVERIFY(!w->isConnected());
        QCOMPARE(w->findChild<QLabel *>("lblFCBInfo")->text(),
                 QStringLiteral("[ no FCB1010 connected ]"));
        QCOMPARE(w->midiProc()->openOutPort(), -1);
        QVERIFY(connectAgain(w.get()));
        w->currentSetup()->globalData->SetOperationMode(RegularMode);
        w->findChild<QAction *>("actionDownload")->trigger();
        QVERIFY2(waitStatus(w.get(), "Data transfer completed successfully.", 90000),
                 qPrintable(seen(w.get())));
        // B holds what was sent, A what it had.
        const auto receivedMode = [&] {
            prompter.buttons = {QMessageBox::No};
            w->findChild<QAction *>("actionUpload")->trigger();
            return waitStatus(w.get(), "Patchdump successfully received.", 90000)
                       ? w->currentSetup()->globalData->OPERATIONMODE
                       : -1;
        };
        QCOMPARE(receivedMode(), int(RegularMode));
        answerPorts(w.get(), "device a", true);
        w->findChild<QAction *>("actionComm")->trigger();
        QVERIFY(connectAgain(w.get()));
        QCOMPARE(receivedMode(), int(DirectSelectMode));
    }

    // A device program that ends takes its ports with it: the window shows so while it
    // waits, a request fails at once, and the port dialog offers only the ports there are,
    // never the window's own.
    void deviceProgramEnds()
    {
        QVERIFY2(jack->StartDevice("gone soon", {"--device", "module"}), qPrintable(jack->Why()));
        QVERIFY2(jack->StartDevice("still here", {"--device", "loopback"}),
                 qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        std::unique_ptr<MainWindow> w(openWindow(transport, 5));
        QVERIFY(w);
        QVERIFY(connectTo(w.get(), "gone soon"));
        jack->StopDevice("gone soon");
        QTRY_VERIFY_WITH_TIMEOUT(!w->isConnected(), 10000);
        QCOMPARE(w->findChild<QLabel *>("lblFCBInfo")->text(),
                 QStringLiteral("[ no FCB1010 connected ]"));
        QVERIFY2(w->windowStatus()->label()->text().contains("no longer exists"),
                 qPrintable(seen(w.get())));
        QVERIFY(!w->portsReady());
        // Asked again, a request says so at once.
        w->clearStatus();
        w->findChild<QAction *>("actionUpload")->trigger();
        QVERIFY(!w->windowStatus()->busyBar()->isVisible());
        QVERIFY(!w->midiProc()->busy());
        QVERIFY2(w->windowStatus()->label()->text().contains("no longer exists"),
                 qPrintable(seen(w.get())));
        QStringList offered;
        QTimer::singleShot(0, [&offered] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *in = dialog->findChild<QComboBox *>("cmbMidiInPorts");
            auto *out = dialog->findChild<QComboBox *>("cmbMidiOutPorts");
            for (int i = 0; i < in->count(); ++i)
                offered << in->itemText(i);
            for (int i = 0; i < out->count(); ++i)
                offered << out->itemText(i);
            dialog->reject();
        });
        w->findChild<QAction *>("actionComm")->trigger();
        QVERIFY2(offered.contains("still here out:out"), qPrintable(offered.join(", ")));
        QVERIFY2(offered.contains("still here in:in"), qPrintable(offered.join(", ")));
        for (const QString &port : offered)
            QVERIFY2(!port.contains("gone soon") && !port.startsWith("DHCC MIDI"),
                     qPrintable(port));
        jack->StopDevice("still here");
    }

    // A module patchdump that needs longer on a MIDI line than the reply time-out: RtMidi
    // hands it over only once it is complete, so nothing shows it coming. To stay short the
    // line runs fifteen times faster than 3,125 bytes a second and the receive's time-outs
    // are a fifteenth: the dump still takes twice as long as the plain time-out.
    void largeDumpOnSlowLine()
    {
        constexpr double speedUp = 15;
        const double rate = MidiProc::WireBytesPerSecond * speedUp;
        const QString client = QStringLiteral("slow line");
        QVERIFY2(
            jack->StartDevice(client, {"--device", "module", "--line-rate", QString::number(rate)}),
            qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        std::unique_ptr<MainWindow> w(openWindow(transport, 5));
        QVERIFY(w);
        QVERIFY(connectTo(w.get(), client));
        w->midiProc()->SetWireRate(rate);
        // A setup of about 193 KB on the line, a minute at the true rate.
        QByteArray sent;
        QVERIFY(sendLargeSetup(w.get(), 150000, sent));
        QVERIFY2(sent.size() / rate * 1000 > 2 * MidiProc::DumpTimeout / speedUp,
                 qPrintable(QString::number(sent.size())));
        // Only the receive runs on the shortened time-outs: the send before it keeps the
        // module's own, which its answers need on a slow machine.
        w->midiProc()->SetTimeoutFactor(1 / speedUp);
        Setup *large = w->currentSetup();
        const QString name = large->FixedPreset(0)->GetName();
        large->FixedPreset(0)->SetName(QStringLiteral("Changed"));

        w->findChild<QAction *>("actionUpload")->trigger();
        // Past the plain time-out the dump is still on the line (its last byte cannot have
        // crossed yet, a second and a half later): the window waits on, and says what for.
        QTest::qWait(int(MidiProc::DumpTimeout / speedUp) + 500);
        QVERIFY2(
            w->statusBar()->currentMessage().startsWith(QStringLiteral("Receiving patchdump...")),
            qPrintable(seen(w.get())));
        QVERIFY(w->windowStatus()->busyBar()->isVisible());
        QVERIFY2(!w->windowStatus()->label()->isVisible(),
                 qPrintable(w->windowStatus()->label()->text()));
        QVERIFY2(waitStatus(w.get(), "Patchdump successfully received.", 90000),
                 qPrintable(seen(w.get())));
        QVERIFY(w->midiProc()->receivedData() == sent);
        QCOMPARE(w->currentSetup()->FixedPreset(0)->GetName(), name);
    }

    // The README's try-out: fcb-devsim told only the device and JACK, the window at its own
    // settings. The module sits behind a MIDI line, as a real one does. It holds a new setup,
    // which a Receive takes; a Send is stored, and the window says so.
    void sendAsTheReadmeTriesIt()
    {
        QVERIFY2(jack->StartDevice("try out", {"--device", "module"}), qPrintable(jack->Why()));
        RtMidiTransport transport("jack");
        std::unique_ptr<MainWindow> w(openWindow(transport, 5));
        QVERIFY(w);
        QVERIFY(connectTo(w.get(), "try out"));
        w->currentSetup()->globalData->SetOperationMode(DirectSelectMode);
        w->findChild<QAction *>("actionUpload")->trigger();
        QVERIFY2(waitStatus(w.get(), "Patchdump successfully received.", 90000),
                 qPrintable(seen(w.get())));
        QCOMPARE(w->currentSetup()->globalData->OPERATIONMODE, int(RegularMode));
        w->findChild<QAction *>("actionDownload")->trigger();
        QVERIFY2(waitStatus(w.get(), "Data transfer completed successfully.", 90000),
                 qPrintable(seen(w.get())));
        QVERIFY2(!w->windowStatus()->label()->isVisible(), qPrintable(seen(w.get())));
        QCOMPARE(w->midiProc()->deviceBusy().operation, int(NoOperation));
    }

    // At the true rate of a MIDI line: a module dump of the largest size (108 s, random
    // bytes) is asked for and the receive cancelled after 10 s, while the module goes on
    // sending it. A Send at once is refused with how long the module needs at most; once the
    // dump has come and was dropped, the Send goes and the module stores the window's setup
    // byte for byte, with no time-out on the way.
    void cancelledReceiveThenSend()
    {
        RtMidiTransport transport("jack");
        std::unique_ptr<MainWindow> w(
            windowOnALine(transport, "busy line", {"--dump-payload", "262127"}));
        QVERIFY2(w, qPrintable(jack->Why()));
        QVERIFY(w->currentSetup()->BuildImage());
        const QByteArray setup = w->currentSetup()->patchdump;
        ScriptedPrompter prompter;

        QElapsedTimer clock;
        clock.start();
        w->findChild<QAction *>("actionUpload")->trigger();
        QVERIFY(w->midiProc()->busy());
        QTest::qWait(10000);
        QVERIFY(w->midiProc()->busy());
        w->findChild<QPushButton *>("cancelTransfer")->click();
        QTRY_VERIFY2(w->statusBar()->currentMessage().contains(
                         "The DH-FCB module is still sending the setup it was asked for before "
                         "the cancel; it is free again in "),
                     qPrintable(seen(w.get())));

        w->findChild<QAction *>("actionDownload")->trigger();
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].text.startsWith(
                     "The DH-FCB module is still sending the setup it was asked for before the "
                     "cancel; it is free again in "),
                 qPrintable(prompter.asked[0].text));
        QVERIFY(!w->midiProc()->busy());

        // Free once the setup has come whole (and was dropped), not at the end of the wait.
        QTRY_VERIFY_WITH_TIMEOUT(w->midiProc()->deviceBusy().operation == NoOperation, 200000);
        // The wait would end 30 s after the setup's time on the line (108 s); the setup
        // itself ends it.
        const qint64 freeAfter = clock.elapsed();
        qInfo("the module was free again %lld ms after the request", qlonglong(freeAfter));
        QVERIFY2(freeAfter < 108000 + MidiProc::DumpTimeout / 2, qPrintable(seen(w.get())));
        QVERIFY(w->currentSetup()->patchdump == setup);
        // What the module stored comes back as it was sent.
        readBack(w.get(), setup, true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompter.asked.size(), 1);
    }

    // At the true rate of a MIDI line, a module whose first answer to a setup comes 4 s after
    // the line has carried it (after the send's time-out), or after a Cancel given as the
    // line has carried it or shortly before the time-out: the window says what is known,
    // refuses a Send meanwhile (also one given at once after the Cancel) with how long the
    // module may take, and says that the module stored the setup once it answers; the setup
    // received back is the one sent, byte for byte.
    void moduleAnswersLateOnALine_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("cancelAt"); // ms after the line's end
        QTest::addColumn<int>("delay");    // of the module's first answer, in ms
        QTest::addColumn<int>("follow");   // of its ACK after its WAIT, in ms
        QTest::newRow("first answer 4 s after the line's end") << false << 0 << 4000 << 0;
        QTest::newRow("answer 1.4 s after the Cancel") << true << 0 << 1400 << 0;
        QTest::newRow("Cancel 1.7 s after the line's end, answer after 4 s")
            << true << 1700 << 4000 << 0;
        // Its store wait is a minute: the ACK comes 2 s after the time-out.
        QTest::newRow("WAIT at once, ACK 62 s later") << false << 0 << 0 << 62000;
    }
    void moduleAnswersLateOnALine()
    {
        QFETCH(bool, cancel);
        QFETCH(int, cancelAt);
        QFETCH(int, delay);
        QFETCH(int, follow);
        RtMidiTransport transport("jack");
        std::unique_ptr<MainWindow> w(
            windowOnALine(transport, "late module",
                          {"--dump-payload", "2000", "--answer-delay", QString::number(delay),
                           "--follow-delay", QString::number(follow)}));
        QVERIFY2(w, qPrintable(jack->Why()));
        w->currentSetup()->globalData->SetOperationMode(DirectSelectMode);
        QVERIFY(w->currentSetup()->BuildImage());
        const QByteArray setup = w->currentSetup()->patchdump;
        ScriptedPrompter prompter;

        w->findChild<QAction *>("actionDownload")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!w->midiProc()->sending(), 60000);
        const QString label = QStringLiteral("Connection timeout occurred! The whole setup was "
                                             "sent, but the DH-FCB module did not answer in "
                                             "time: whether it stored it is not known. ");
        QString busy = QStringLiteral("The DH-FCB module may still be storing what it got before "
                                      "the time-out; it is free again in ");
        if (cancel) {
            // Once the line has carried the setup, and cancelAt later.
            QTest::qWait(int(w->midiProc()->sendProgress().msLeft));
            QElapsedTimer sinceLineEnd;
            sinceLineEnd.start();
            QTest::qWait(cancelAt);
            w->findChild<QPushButton *>("cancelTransfer")->click();
            qInfo("Cancel %lld ms after the line's end", sinceLineEnd.elapsed());
            busy = QStringLiteral("The DH-FCB module may still be storing what it got before the "
                                  "transfer was cancelled; it is free again in ");
            QTRY_VERIFY2(w->statusBar()->currentMessage().startsWith(
                             "Sending cancelled after the whole setup had left: the DH-FCB "
                             "module may have stored it. " +
                             busy),
                         qPrintable(seen(w.get())));
        } else {
            if (follow > 0) {
                QTRY_VERIFY2(w->statusBar()->currentMessage() ==
                                 "DH is storing data in EEPROM now...",
                             qPrintable(seen(w.get())));
                qInfo("after the WAIT: %s", qPrintable(seen(w.get())));
            }
            QElapsedTimer sinceLineEnd;
            sinceLineEnd.start();
            QTRY_VERIFY2_WITH_TIMEOUT(w->windowStatus()->label()->text().contains(label + busy),
                                      qPrintable(seen(w.get())), 10000 + follow);
            qInfo("timed out %lld ms after the send had left", sinceLineEnd.elapsed());
        }
        qInfo("meanwhile: %s", qPrintable(seen(w.get())));
        QElapsedTimer sinceRefusal;
        sinceRefusal.start();
        w->findChild<QAction *>("actionDownload")->trigger();
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].text.startsWith(busy), qPrintable(prompter.asked[0].text));
        qInfo("a Send meanwhile: %s", qPrintable(prompter.asked[0].text));

        const QString said =
            cancel ? QStringLiteral("Sending cancelled after the whole setup had left: the "
                                    "DH-FCB module has stored it.")
                   : QStringLiteral("Sending timed out after the whole setup had left, but the "
                                    "DH-FCB module answered later: it has stored it.");
        QTRY_VERIFY2_WITH_TIMEOUT(w->statusBar()->currentMessage() == said,
                                  qPrintable(seen(w.get())), 10000);
        qInfo("said %lld ms after the refused Send: %s", sinceRefusal.elapsed(), qPrintable(said));
        QVERIFY2(!w->windowStatus()->label()->isVisible(), qPrintable(seen(w.get())));
        // What the module holds comes back as it was sent.
        readBack(w.get(), setup, false);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompter.asked.size(), 1);
    }

    // At the true rate of a MIDI line, a module that answers 1.8 s after it gets a message
    // (within the 2 s the program waits for a module's first answer) refuses a setup cut by
    // Cancel that late. Until then a Send is refused with how long that lasts; the next Send,
    // at the first moment the window allows it, is stored and said to be, and the setup
    // received back is the one sent.
    void cutSetupRefusedLate()
    {
        RtMidiTransport transport("jack");
        std::unique_ptr<MainWindow> w(windowOnALine(
            transport, "slow refusal", {"--dump-payload", "2000", "--answer-delay", "1800"}));
        QVERIFY2(w, qPrintable(jack->Why()));
        QVERIFY(w->currentSetup()->BuildImage());
        const QByteArray setup = w->currentSetup()->patchdump;
        ScriptedPrompter prompter;

        w->findChild<QAction *>("actionDownload")->trigger();
        const QProgressBar *bar = w->windowStatus()->busyBar();
        QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() == 1000 && bar->value() >= 400, 30000);
        w->findChild<QPushButton *>("cancelTransfer")->click();
        QElapsedTimer sinceCancel;
        sinceCancel.start();
        const QString busy = QStringLiteral("The DH-FCB module may still be answering what it got "
                                            "before the transfer was cancelled; it is free again "
                                            "in 0:0");
        QTRY_VERIFY2(w->statusBar()->currentMessage().startsWith(
                         "Sending cancelled: the DH-FCB module got an incomplete setup, refuses "
                         "it and keeps the setup it had. " +
                         busy),
                     qPrintable(seen(w.get())));
        w->findChild<QAction *>("actionDownload")->trigger();
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].text.startsWith(busy), qPrintable(prompter.asked[0].text));

        // How much of the wait was left when the refusal came.
        qint64 left = -1;
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     if (w->midiProc()->deviceBusy().msLeft > 0)
                                         left = w->midiProc()->deviceBusy().msLeft;
                                     return w->deviceFlows()->deviceBusyText().isEmpty();
                                 }()),
                                 10000);
        qInfo("free again %lld ms after the Cancel, %lld ms before the wait would have ended",
              sinceCancel.elapsed(), left);
        readBack(w.get(), setup, true);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(prompter.asked.size(), 1);
    }

    // Pictures of the window and its device dialogs on a virtual X screen, the devices
    // running as programs on JACK. Run under xvfb-run with QT_QPA_PLATFORM=xcb and
    // FCB_SCREENSHOTS=<folder>.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("FCB_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("FCB_SCREENSHOTS not set");
        RtMidiTransport transport("jack");
        {
            QVERIFY(jack->StartDevice("shots module", QStringList{"--device", "module"} + NoLine));
            std::unique_ptr<MainWindow> w(openWindowWithoutLine(transport, 5));
            QVERIFY(w);
            w->setGeometry(0, 0, 1100, 700);
            QVERIFY(connectTo(w.get(), "shots module"));
            QVERIFY(screen(dir + "/connected.png"));
            // A pedal of its own on the window's IN port moves the monitored values.
            std::unique_ptr<MidiOutput> pedal = transport.CreateOutput("shots pedal");
            int windowIn = -1;
            for (unsigned i = 0; i < pedal->PortCount(); ++i)
                if (QString::fromStdString(pedal->PortName(i)).startsWith("DHCC MIDI IN"))
                    windowIn = int(i);
            QVERIFY(windowIn >= 0);
            pedal->OpenPort(unsigned(windowIn), "out");
            w->requestCalibration(11, 12);
            CalibrationDialog *dialog = w->calibrationDialog();
            QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 30000);
            const unsigned char pedal1[] = {0xB0, 11, 90};
            const unsigned char pedal2[] = {0xB3, 12, 20};
            QTRY_VERIFY_WITH_TIMEOUT(
                (pedal->Send(pedal1, 3), pedal->Send(pedal2, 3),
                 dialog->findChild<QProgressBar *>("progressBar2")->value() == 20),
                30000);
            QVERIFY(screen(dir + "/calibration.png"));
            dialog->reject();
        }
        {
            QVERIFY(jack->StartDevice("shots loop", QStringList{"--device", "loopback"} + NoLine));
            std::unique_ptr<MainWindow> w(openWindowWithoutLine(transport, 7));
            QVERIFY(w);
            w->setGeometry(0, 0, 1100, 700);
            QVERIFY(selectPorts(w.get(), "shots loop"));
            w->findChild<QAction *>("actionTest_MIDI_interface")->trigger();
            MidiTestDialog *dialog = w->midiTestDialog();
            QTRY_VERIFY(dialog->isVisible());
            dialog->findChild<QPushButton *>("btnTest")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->resultText().isEmpty(), 120000);
            QVERIFY(screen(dir + "/miditest.png"));
            dialog->accept();
        }
        {
            QVERIFY(jack->StartDevice("shots zel", QStringList{"--device", "zel"} + NoLine));
            auto t = std::make_unique<TestWindow>(&transport);
            t->move(0, 0);
            t->show();
            QVERIFY(t->midiProc());
            MidiProc *midi = t->midiProc();
            t->fillPorts(TestWindow::MidiIn, midi->ListInPorts(),
                         JackRig::PortIndex(midi->ListInPorts(), "shots zel out:"));
            t->fillPorts(TestWindow::MidiOut, midi->ListOutPorts(),
                         JackRig::PortIndex(midi->ListOutPorts(), "shots zel in:"));
            for (int attempt = 0; attempt < 5 && t->step() != 1; ++attempt) {
                t->findChild<QPushButton *>("pbConnect")->click();
                (void)QTest::qWaitFor([&] { return t->step() == 1; }, 15000);
            }
            QCOMPARE(t->step(), 1);
            int step = 1;
            for (const char *button : {"pbBackup", "pbDownload1", "pbDownload2", "pbRestore"}) {
                t->findChild<QPushButton *>(button)->click();
                ++step;
                QTRY_COMPARE_WITH_TIMEOUT(t->step(), step, 90000);
            }
            QVERIFY(screen(dir + "/tester.png"));
        }
    }

private:
    // A window on the JACK transport with an empty setup of the type, at its own settings.
    MainWindow *openWindow(RtMidiTransport &transport, int type)
    {
        QSettings().clear();
        MainWindow::setMidiTransport(&transport);
        auto *w = new MainWindow;
        EmptySetups::adopt(w, type);
        w->show();
        const bool started = QTest::qWaitFor([w] { return w->midiProc() != nullptr; }, 10000);
        MainWindow::setMidiTransport(nullptr);
        if (!started) {
            delete w;
            return nullptr;
        }
        return w;
    }

    // The same for a device program started with NoLine: nothing paces the sends.
    MainWindow *openWindowWithoutLine(RtMidiTransport &transport, int type)
    {
        MainWindow *w = openWindow(transport, type);
        if (w)
            w->midiProc()->SetWireRate(0);
        return w;
    }

    // A module program with the arguments added, behind its own MIDI line (a port buffer,
    // at the true rate); and a window at its own settings connected to it.
    MainWindow *windowOnALine(RtMidiTransport &transport, const QString &client,
                              const QStringList &arguments)
    {
        if (!jack->StartDevice(client, QStringList{"--device", "module"} + arguments))
            return nullptr;
        std::unique_ptr<MainWindow> w(openWindow(transport, 5));
        if (!w || !connectTo(w.get(), client))
            return nullptr;
        return w.release();
    }

    // Gives the window a setup built like the benchmarks' largest, up to an image of
    // imageLimit bytes, and sends it to the module; `sent` is its patchdump.
    bool sendLargeSetup(MainWindow *w, qsizetype imageLimit, QByteArray &sent)
    {
        auto *large = new Setup;
        largest::FillLargest(*large, imageLimit);
        w->init(5, QString(), large, nullptr);
        if (!large->BuildImage())
            return false;
        sent = large->patchdump;
        w->findChild<QAction *>("actionDownload")->trigger();
        const bool done = waitStatus(w, "Data transfer completed successfully.", 300000);
        if (!done)
            qWarning("%s", qPrintable(seen(w)));
        return done;
    }

    // Chooses the device program's ports in the window's port dialog.
    bool selectPorts(MainWindow *w, const QString &client)
    {
        MidiProc *midi = w->midiProc();
        const int out = JackRig::PortIndex(midi->ListOutPorts(), client + " in:");
        const int in = JackRig::PortIndex(midi->ListInPorts(), client + " out:");
        if (out < 0 || in < 0)
            return false;
        w->communicationDialog()->fillPorts(CommunicationDialog::MidiOut, midi->ListOutPorts(),
                                            out);
        w->communicationDialog()->fillPorts(CommunicationDialog::MidiIn, midi->ListInPorts(), in);
        return true;
    }

    // Answers the port dialog that opens next with the ports of the device program.
    static void answerPorts(MainWindow *w, const QString &client, bool mustOpen)
    {
        answerPortDialog(
            w,
            [client](QComboBox *in, QComboBox *out) {
                in->setCurrentIndex(in->findText(client + " out:", Qt::MatchStartsWith));
                out->setCurrentIndex(out->findText(client + " in:", Qt::MatchStartsWith));
                QVERIFY(in->currentIndex() >= 0 && out->currentIndex() >= 0);
            },
            mustOpen);
    }

    // Connects to the ports chosen in the dialog.
    bool connectAgain(MainWindow *w)
    {
        // A device program that has just started may miss the first request.
        for (int attempt = 0; attempt < 5 && !w->isConnected(); ++attempt) {
            w->connectToDevice();
            (void)QTest::qWaitFor([&] { return !w->midiProc()->busy(); }, 15000);
        }
        return w->isConnected();
    }

    bool connectTo(MainWindow *w, const QString &client)
    {
        return selectPorts(w, client) && connectAgain(w);
    }

    // The X screen as the server shows it, once the window system has drawn.
    static bool screen(const QString &path)
    {
        QTest::qWait(500);
        return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    }
};

QTEST_MAIN(TestDeviceFlowsJack)
#include "tst_deviceflowsjack.moc"
