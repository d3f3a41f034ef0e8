/*
 * Qt Test cases for the firmware tester window, run against a simulated FCB1010 attached to an
 * in-process MIDI cable. Tester sets the simulator up for one unit, opens the window and shortens
 * its MIDI timeouts. Its connectUnit and run helpers click a button and then wait for the window's
 * step counter: 1 after connect, 2 after backup, 3 and 4 after the two sample downloads, and 5
 * after restore. Other cases check the sample setups, error handling and a few dialogs on their
 * own. initTestCase points MainWindow at a cable with no ports, and init clears QSettings before
 * every case.
 */
#include "AppStartup.h"
#include "ClassicFixtures.h"
#include "DHCommunicationDialog.h"
#include "DHFCBPreferencesDialog.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "FcbSim.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiProc.h"
#include "PreCalibrDialog.h"
#include "ReportDialog.h"
#include "ScriptedPrompter.h"
#include "TestWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextBrowser>
#include <QtTest>

namespace {
// A cable with an empty port list; MainWindow uses it as its transport, so no window in these
// tests opens real MIDI ports.
MidiCable noPorts{QStringList{}};

enum Unit { Factory, Zel102, Zel103 };

// Factory starts from the factory settings with version byte 6 set to 30. Zel102 and Zel103 start
// from the Zel settings; Zel102 also changes both version bytes and turns pages off. versionTexts
// expects these to show as firmware 2.5, 1.0.2.c and 1.0.3.
FcbSim::Settings unitSettings(Unit unit)
{
    FcbSim::Settings s = FcbSim::FactorySettings();
    if (unit == Factory) {
        s.versionByte6 = 30;
    } else {
        s = FcbSim::ZelSettings();
        if (unit == Zel102) {
            s.versionByte6 = 4;
            s.versionByte7 = 0x0E;
            s.pages = false;
        }
    }
    return s;
}

// The tester on an in-process cable with a simulated FCB1010.
struct Tester
{
    FcbSim fcb;
    MidiCable cable; // goes before the device it may still call
    // A QPointer reads null once the window is deleted, so the destructor's delete never frees it
    // twice; the window goes first, then cable, then fcb.
    QPointer<TestWindow> w;

    explicit Tester(Unit unit)
    {
        fcb.SetSettings(unitSettings(unit));
        fcb.AttachTo(cable);
        w = new TestWindow(&cable);
        w->show();
        // A factor of 0.05 shortens the processor's waits, so failing exchanges end quickly; it is
        // guarded because midiProc may return null.
        if (w->midiProc())
            w->midiProc()->SetTimeoutFactor(0.05);
    }
    ~Tester() { delete w.data(); }
    TestWindow *operator->() const { return w.data(); }
    QPushButton *button(const char *name) const { return w->findChild<QPushButton *>(name); }
    QString status() const { return w->statusBar()->currentMessage(); }
    QString label() const { return w->findChild<QLabel *>("lblConnectionStatus")->text(); }
    bool connectUnit()
    {
        button("pbConnect")->click();
        // Returns false if step 1 is not reached within 10 s, so the caller's QVERIFY fails
        // instead of hanging.
        return QTest::qWaitFor([this] { return w->step() == 1; }, 10000);
    }
    // For example, run("pbBackup", 2) clicks Backup and waits up to 20 s for step 2.
    bool run(const char *name, int step)
    {
        button(name)->click();
        return QTest::qWaitFor([this, step] { return w->step() == step; }, 20000);
    }
};
} // namespace

class TestTestWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AppStartup::setIdentity();
        MainWindow::setMidiTransport(&noPorts);
    }
    // Cleared before each case so stored choices such as midi_mon do not carry over between cases.
    void init() { QSettings().clear(); }

    void factorySamples()
    {
        std::unique_ptr<FCBSetup> one, two;
        TestWindow::createSampleSetups(false, one, two);
        const FCBPreset *a = one->PresetAt(0);
        const FCBPreset *b = two->PresetAt(0);
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(int(a->pc[k]), 127);
            QVERIFY(a->pcEnabled[k]);
            QCOMPARE(int(b->pc[k]), 0);
            QVERIFY(!b->pcEnabled[k]);
        }
        QCOMPARE(int(a->cc1Value), 0);
        QCOMPARE(int(a->cc2Alt), 127);
        QCOMPARE(int(a->expAMax), 0);
        QCOMPARE(int(b->expBMax), 127);
        // The factory firmware knows on and off only: a read-back cannot hold more.
        for (int i = 0; i < 99; ++i)
            for (const FCBSetup *s : {one.get(), two.get()})
                for (int st : {s->PresetAt(i)->sw1, s->PresetAt(i)->expB})
                    QVERIFY(st == TriOn || st == TriOff);
        QCOMPARE(a->sw1, 1);
        QCOMPARE(b->sw1, 0);
        // Preset 99 keeps its reset values.
        FCBSetup fresh;
        // Comparing with a default FCBSetup shows the samples fill presets 0 to 98 only; the check
        // above walks exactly those 99.
        QVERIFY(one->PresetAt(99)->Equals(fresh.PresetAt(99)));
        QCOMPARE(int(one->Global(GlobalVelocity)), 0x55);
        QCOMPARE(int(two->Global(GlobalVelocity)), 0xAA);
        QCOMPARE(int(one->Channel(0)), 15);
        QCOMPARE(int(two->Channel(9)), 9);
        QCOMPARE(int(one->Global(GlobalDirectSelect)), 1);
    }

    void zelSamples()
    {
        std::unique_ptr<FCBSetup> one, two;
        TestWindow::createSampleSetups(true, one, two);
        const FCBPreset *a = one->PresetAt(0);
        const FCBPreset *b = two->PresetAt(0);
        QVERIFY(!a->pcEnabled[3]);
        QCOMPARE(int(a->pc[3]), 0);
        QCOMPARE((QList<int>{a->stomp[0], a->stomp[1], a->stomp[2], a->stomp[3], a->stomp[4]}),
                 (QList<int>{1, 2, 0, 1, 2}));
        QCOMPARE((QList<int>{b->stomp[0], b->stomp[1], b->stomp[2], b->stomp[3], b->stomp[4]}),
                 (QList<int>{0, 1, 2, 0, 1}));
        QVERIFY(two->StompMode());
        QVERIFY(!one->StompMode());
        QCOMPARE(int(one->PresetAt(96)->pc[3]), 31);
    }

    void versionTexts_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("text");
        // Each row pairs a simulated unit with the connection label it must produce.
        QTest::newRow("zel 1.0.2c")
            << int(Zel102) << "FCB1010 connected :\nfirmware FCB_ZEL v.1.0.2.c";
        QTest::newRow("factory 2.5.0")
            << int(Factory) << "FCB1010 connected :\nfirmware FCB_1010 v.2.5";
        QTest::newRow("zel 1.0.3")
            << int(Zel103) << "FCB1010 connected :\nfirmware FCB_ZEL v.1.0.3";
    }
    void versionTexts()
    {
        QFETCH(int, unit);
        QFETCH(QString, text);
        Tester t{Unit(unit)};
        QVERIFY(t.connectUnit());
        QCOMPARE(t.label(), text);
        QVERIFY(t.button("pbBackup")->isEnabled());
        QVERIFY(!t.button("pbDownload1")->isEnabled());
        // The small-chunks option is enabled only for the 1.0.3 unit.
        QCOMPARE(t->findChild<QCheckBox *>("cbSmallChunks")->isEnabled(), unit == Zel103);
    }

    void invalidReply()
    {
        Tester t{Factory};
        auto s = t.fcb.GetSettings();
        // Setting version byte 7 to 0x33 makes the identity reply unrecognised. Once MIDI goes
        // idle, the label must say nothing is connected and the step must stay 0.
        s.versionByte7 = 0x33;
        t.fcb.SetSettings(s);
        t.button("pbConnect")->click();
        QTRY_VERIFY(!t->midiProc()->busy());
        QCOMPARE(t.label(), QStringLiteral("[ no FCB1010 connected ]"));
        QCOMPARE(t->step(), 0);
    }

    void endsGreen_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("small");
        QTest::newRow("factory") << int(Factory) << false;
        QTest::newRow("zel 1.0.3, small chunks") << int(Zel103) << true;
    }
    void endsGreen()
    {
        QFETCH(int, unit);
        QFETCH(bool, small);
        Tester t{Unit(unit)};
        // The image is captured before any write, so the later checks can prove which byte ranges
        // the downloads and the restore left untouched.
        const QByteArray original = t.fcb.Image();
        QVERIFY(t.connectUnit());
        if (small)
            t->findChild<QCheckBox *>("cbSmallChunks")->setChecked(true);
        QVERIFY(t.run("pbBackup", 2));
        QCOMPARE(t.status(), QStringLiteral("Patchdump successfully received."));
        QVERIFY2(t.run("pbDownload1", 3), qPrintable(t.status()));
        if (unit == Factory) // the unit's own bytes (its pedal calibration) stay
            QCOMPARE(t.fcb.Image().mid(1600, 416), original.mid(1600, 416));
        QVERIFY2(t.run("pbDownload2", 4), qPrintable(t.status()));
        QVERIFY2(t.run("pbRestore", 5), qPrintable(t.status()));
        QCOMPARE(t->findChild<QLabel *>("lblTestStatus")->text(),
                 QStringLiteral("Great result: FCB/Zel PedalBench will work for you !"));
        if (unit == Factory) {
            QCOMPARE(t.fcb.Image().mid(1600, 416), original.mid(1600, 416));
            // Everything from byte 2034 to the end must also match the original.
            QCOMPARE(t.fcb.Image().mid(2034), original.mid(2034));
            // The restored unit switches its relays and pedals as it did; its memory of
            // random bytes carries 'unchanged' bits, which its firmware ignores.
            QCOMPARE(ClassicFixture::factorySwitchBits(t.fcb.Image()),
                     ClassicFixture::factorySwitchBits(original));
        }
    }

    // The tester at its last step, for the documentation: FCB_SCREENSHOTS=<directory>.
    void screenshot()
    {
        const QString dir = qEnvironmentVariable("FCB_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("FCB_SCREENSHOTS not set");
        Tester t{Zel103};
        QVERIFY(t.connectUnit());
        QVERIFY(t.run("pbBackup", 2));
        QVERIFY(t.run("pbDownload1", 3));
        QVERIFY(t.run("pbDownload2", 4));
        QVERIFY(t.run("pbRestore", 5));
        // The whole window is grabbed at step 5 and saved as a PNG in the given directory.
        QVERIFY(t->grab().save(dir + "/tester.png"));
    }

    // The unit is reconnected after a sample went out: the backup is kept and restores it.
    void reconnectRestoresOriginal()
    {
        ScriptedPrompter prompter;
        Tester t{Zel103};
        QVERIFY(t.connectUnit());
        QVERIFY(t.run("pbBackup", 2));
        FCBSetup before;
        before.SetZelFirmware(true);
        // The unit's memory is decoded right after the backup, before any sample overwrites it;
        // after restore, the decoded setup must equal this one.
        QVERIFY(before.FromSysEx(FcbSim::DumpOf(t.fcb.Image())));
        QVERIFY(t.run("pbDownload1", 3));
        // Connecting again after a sample went out leaves Restore enabled, which shows the backup
        // was kept.
        QVERIFY(t.connectUnit());
        QVERIFY(t.button("pbRestore")->isEnabled());
        // Backup again asks first; No keeps the held one.
        prompter.buttons << QMessageBox::No;
        t.button("pbBackup")->click();
        QCOMPARE(prompter.asked.size(), 1);
        // Declining the prompt starts no MIDI exchange.
        QVERIFY(!t->midiProc()->busy());
        QVERIFY(t.run("pbRestore", 5));
        FCBSetup after;
        after.SetZelFirmware(true);
        QVERIFY(after.FromSysEx(FcbSim::DumpOf(t.fcb.Image())));
        QVERIFY(after.Equals(&before));
    }

    void failedSampleGrowsWindow()
    {
        Tester t{Zel103};
        QVERIFY(t.connectUnit());
        QVERIFY(t.run("pbBackup", 2));
        // The read-back is spoilt on its way (after the acknowledge and the dump's prefix).
        MidiCable::Fault f;
        f.kind = MidiCable::FaultKind::FlipByte;
        // The cable lets two messages pass unchanged and then alters one at position 40 with value
        // 0x01.
        f.skipMessages = 2;
        f.position = 40;
        f.value = 0x01;
        t.cable.InjectFault(f);
        t.button("pbDownload1")->click();
        QTRY_COMPARE(t.status(), QStringLiteral("Download failed!"));
        QCOMPARE(t->step(), 2);
        // After a failed download the window stays at step 2, and its height is 460 here against
        // 370 in factoryHint.
        QCOMPARE(t->height(), 460);
    }

    void factoryHint()
    {
        Tester t{Factory};
        QVERIFY(t.connectUnit());
        QVERIFY(t.run("pbBackup", 2));
        auto s = t.fcb.GetSettings();
        // With sysex receive turned off, the simulated unit ignores the sample, so the download
        // fails with the SysexReceive hint.
        s.sysexReceive = false;
        t.fcb.SetSettings(s);
        t.button("pbDownload1")->click();
        QTRY_COMPARE(
            t.status(),
            QStringLiteral("Download failed! Did you enable SysexReceive on your FCB1010?"));
        QCOMPARE(t->height(), 370);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("step");
        QTest::newRow("patchdump failed") << "Patchdump failed" << 2;
        // The step each error leaves: a failed patchdump keeps step 2, and an invalid response
        // drops to 0.
        QTest::newRow("invalid response") << "Invalid response during patchdump." << 0;
    }
    void errors()
    {
        QFETCH(QString, text);
        QFETCH(int, step);
        Tester t{Factory};
        QVERIFY(t.connectUnit());
        QVERIFY(t.run("pbBackup", 2));
        // The error slot is called directly, with no MIDI traffic behind it.
        t->midiError(text);
        QCOMPARE(t->step(), step);
        QCOMPARE(t.status(), text);
    }

    void portsClosed()
    {
        Tester t{Factory};
        // The step is forced to 4 without connecting. Both buttons must only show the hint, leave
        // MIDI idle and send nothing on port 0.
        t->setStep(4);
        t.button("pbDownload1")->click();
        t.button("pbBackup")->click();
        QVERIFY(t.status().contains("connect to the FCB1010 first"));
        QVERIFY(!t->midiProc()->busy());
        QVERIFY(t.cable.SentMessages(0).isEmpty());
    }

    // ------------------------------------------------------------------ dormant dialogs

    void dhCommunicationFill()
    {
        QPointer<MainWindow> window = new MainWindow;
        MainWindow &w = *window;
        // The dialog is a child of the window, so deleting the window at the end frees both.
        auto *dialogOwned = new DHCommunicationDialog(&w);
        DHCommunicationDialog &dialog = *dialogOwned;
        w.setConnected(true);
        // Index 5 is outside the two-name list, and the selection falls back to 0; index 1 below
        // is kept as given.
        dialog.fillPorts(DHCommunicationDialog::MidiIn, {"A", "B"}, 5);
        QCOMPARE(dialog.selectedPort(DHCommunicationDialog::MidiIn), 0);
        // Filling tells the window nothing.
        QVERIFY(w.isConnected());
        dialog.fillPorts(DHCommunicationDialog::MidiOut, {"A", "B"}, 1);
        QCOMPARE(dialog.selectedPort(DHCommunicationDialog::MidiOut), 1);
        QVERIFY(w.isConnected());
        // A choice by the user does.
        dialog.findChild<QComboBox *>("cmbMidiInPorts")->setCurrentIndex(1);
        QVERIFY(!w.isConnected());
        // The monitor port is remembered by name; an empty list stores nothing.
        dialog.fillPorts(DHCommunicationDialog::MidiMonitor, {"M1", "M2"}, 1);
        QCOMPARE(QSettings().value("midi_mon").toString(), QStringLiteral("M2"));
        QSettings().remove("midi_mon");
        dialog.fillPorts(DHCommunicationDialog::MidiMonitor, {}, 0);
        QVERIFY(!QSettings().contains("midi_mon"));
        // With no monitor ports the selection is -1.
        QCOMPARE(dialog.selectedPort(DHCommunicationDialog::MidiMonitor), -1);
        delete window.data();
    }

    void dhPreferences()
    {
        DHFCBPreferencesDialog dialog;
        // The PC offset option is on by default.
        QVERIFY(dialog.pcOffset());
        dialog.setPcOffset(false);
        QVERIFY(!dialog.pcOffset());
        dialog.setTogglingPresets(true);
        QVERIFY(dialog.togglingPresets());
        PreCalibrDialog warning;
        QCOMPARE(warning.windowTitle(), QStringLiteral("Warning"));
    }

    // The report: a read-only browser, OK accepts, closing the window rejects.
    void reportDialog()
    {
        ReportDialog report;
        QCOMPARE(report.windowTitle(), QStringLiteral("Dialog"));
        QCOMPARE(report.size(), QSize(486, 484));
        auto *browser = report.findChild<QTextBrowser *>("textBrowser");
        QVERIFY(browser && browser->isReadOnly());
        auto *box = report.findChild<QDialogButtonBox *>("buttonBox");
        QVERIFY(box);
        QCOMPARE(box->standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
        report.show();
        box->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(report.result(), int(QDialog::Accepted));
        QVERIFY(!report.isVisible());
        report.show();
        // close() reports success and sets the result to Rejected, while the OK button above
        // accepted.
        QVERIFY(report.close());
        QCOMPARE(report.result(), int(QDialog::Rejected));
    }
};

// QTEST_MAIN supplies main and runs the private slots in declaration order; including the moc file
// is needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestTestWindow)
#include "tst_testwindow.moc"
