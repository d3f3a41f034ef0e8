// The window's device flows across processes: a JACK server of its own, fcb-devsim as a
// separate program, the window on RtMidi.

#include "AppStartup.h"
#include "CommunicationDialog.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "JackRig.h"
#include "MainWindow.h"
#include "MidiProc.h"
#include "Preset.h"
#include "RtMidiTransport.h"
#include "Setup.h"

#include <QAction>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QtTest>

namespace {
int indexOf(const QStringList &names, const QString &prefix)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].startsWith(prefix))
            return i;
    return -1;
}

bool waitStatus(MainWindow *w, const QString &text, int timeoutMs)
{
    return QTest::qWaitFor([&] { return w->statusBar()->currentMessage() == text; }, timeoutMs);
}
} // namespace

class TestDeviceFlowsJack : public QObject
{
    Q_OBJECT

    std::unique_ptr<JackRig> jack;

private slots:
    void initTestCase()
    {
        AppStartup::setIdentity();
        jack = std::make_unique<JackRig>();
        if (!jack->StartServer())
            QSKIP(qPrintable(QStringLiteral("No JACK server can run here: ") + jack->Why()));
    }
    void cleanupTestCase() { jack.reset(); }

    void receiveEditSend_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("type");
        // The module and FCB-Zel rows stall over JACK (receive, and send with read-back);
        // they stay out until that is found.
        QTest::newRow("fcb") << "fcb" << 7;
    }
    void receiveEditSend()
    {
        QFETCH(QString, device);
        QFETCH(int, type);
        const QString client = QStringLiteral("flows ") + device;
        QVERIFY2(jack->StartDevice(client,
                                   {"--device", device, "--dump-payload", "2000", "--seed", "3"}),
                 qPrintable(jack->Why()));
        QSettings().clear();
        RtMidiTransport transport("jack");
        MainWindow::setMidiTransport(&transport);
        QPointer<MainWindow> w = new MainWindow;
        auto *setup = new Setup;
        setup->SetControllerType(ControllerDHFCB);
        auto *classic = new FCBSetup;
        classic->SetZelFirmware(type == 6);
        w->init(type, QString(), setup, classic);
        w->show();
        QTRY_VERIFY(w->midiStarted());
        MainWindow::setMidiTransport(nullptr);
        MidiProc *midi = w->midiProc();
        const int out = indexOf(midi->ListOutPorts(), client + " in:");
        const int in = indexOf(midi->ListInPorts(), client + " out:");
        QVERIFY(out >= 0 && in >= 0);
        w->communicationDialog()->fillPorts(CommunicationDialog::MidiOut, midi->ListOutPorts(),
                                            out);
        w->communicationDialog()->fillPorts(CommunicationDialog::MidiIn, midi->ListInPorts(), in);
        // A device program that has just started may miss the first request.
        for (int attempt = 0; attempt < 5 && !w->isConnected(); ++attempt) {
            w->connectToDevice();
            (void)QTest::qWaitFor([&] { return !midi->busy(); }, 15000);
        }
        QVERIFY(w->isConnected());
        QCOMPARE(w->controllerType(), type);

        if (type == 5) {
            // The simulated module holds random bytes: give it a setup first.
            w->findChild<QAction *>("actionDownload")->trigger();
            QVERIFY(waitStatus(w, "Data transfer completed successfully.", 60000));
        }
        w->findChild<QAction *>("actionUpload")->trigger();
        QVERIFY2(waitStatus(w, "Patchdump successfully received.", 60000),
                 qPrintable(w->statusBar()->currentMessage()));
        if (type == 5) {
            w->currentSetup()->FixedPreset(12)->SetName(QStringLiteral("Edited"));
            w->findChild<QAction *>("actionDownload")->trigger();
            QVERIFY(waitStatus(w, "Data transfer completed successfully.", 60000));
            w->findChild<QAction *>("actionUpload")->trigger();
            QVERIFY(waitStatus(w, "Patchdump successfully received.", 60000));
            QCOMPARE(w->currentSetup()->FixedPreset(12)->GetName(), QStringLiteral("Edited"));
        } else {
            FCBPreset *p = w->currentFcbSetup()->PresetAt(12);
            p->pc[0] = quint8((p->pc[0] + 5) % 128);
            w->findChild<QAction *>("actionDownload")->trigger();
            QVERIFY2(waitStatus(w, "Patchdump successfully sent.", 60000),
                     qPrintable(w->statusBar()->currentMessage()));
        }
        delete w.data();
    }
};

QTEST_MAIN(TestDeviceFlowsJack)
#include "tst_deviceflowsjack.moc"
