#include "AppStartup.h"
#include "BusyState.h"
#include "CableWindow.h"
#include "CalibrationDialog.h"
#include "CommandList.h"
#include "CommunicationDialog.h"
#include "ControllerSelectionDialog.h"
#include "DeviceFlows.h"
#include "EditorPanels.h"
#include "FCBFirmwareConversion.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "FCBSysexGenerator.h"
#include "FcbSim.h"
#include "FileFlows.h"
#include "GlobalData.h"
#include "ImageMatch.h"
#include "ImportThread.h"
#include "LinePacer.h"
#include "LoopbackSim.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiInputJoiner.h"
#include "MidiMessage.h"
#include "MidiProc.h"
#include "MidiSimulator.h"
#include "MidiTestDialog.h"
#include "MidiTextBox.h"
#include "ModeSelectionDialog.h"
#include "ModuleSim.h"
#include "OverlapCountingTransport.h"
#include "PedalBoard.h"
#include "PictureDriver.h"
#include "PortDialogAnswer.h"
#include "Preset.h"
#include "PresetConfigCtrl.h"
#include "ScriptedPrompter.h"
#include "UnscriptedPrompts.h"
#include "Setup.h"
#include "SetupFiles.h"
#include "SetupWizard.h"
#include "SwitchSimulator.h"
#include "SysexContentDialog.h"
#include "SysexGenerator.h"
#include "SysexMessage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>

namespace {
MidiCable noPorts{QStringList{}};

enum Device { Module, Factory, Zel102, Zel103, Loopback, Silent, EarlyRefusal };

// A module that refuses firmware as soon as its first bytes pass the line, while the rest is
// still on its way; otherwise a module, and an echo of the interface test's messages. It
// reads the bytes as they pass a port buffer.
class RefusesAtOnce : public SimDevice
{
public:
    RefusesAtOnce()
    {
        module.SetReply([this](const QByteArray &m) { Send(m); });
    }
    bool TakesRawBytes() const override { return true; }
    // Takes every firmware, as the plain module does.
    void TakeFirmware()
    {
        std::lock_guard lock(mutex);
        refused = droppedRefused = true;
    }
    ModuleSim module;

protected:
    void Handle(const QByteArray &bytes) override
    {
        static const QByteArray firmwareHead = QByteArray::fromHex("F07E7E55");
        if (!refused && bytes.contains(firmwareHead)) {
            refused = true;
            Send(QByteArray::fromHex("F07E7E7DF7"));
        }
        joiner.Feed(reinterpret_cast<const unsigned char *>(bytes.constData()),
                    std::size_t(bytes.size()), [this](QByteArray &&m) {
                        // The refused firmware is dropped; a later one is the module's.
                        if (m.startsWith(firmwareHead) && !droppedRefused) {
                            droppedRefused = true;
                            return;
                        }
                        if (quint8(m[0]) == 0xCF)
                            Send(m);
                        else
                            module.Receive(m);
                    });
    }

private:
    MidiInputJoiner joiner{2 << 20};
    bool refused = false;
    bool droppedRefused = false;
};

FcbSim::Settings fcbSettings(Device device)
{
    FcbSim::Settings s = FcbSim::FactorySettings();
    if (device == Factory) {
        s.versionByte6 = 30; // 2.5.0
    } else if (device == Zel102) {
        s = FcbSim::ZelSettings();
        s.versionByte6 = 4; // 1.0.2c
        s.versionByte7 = 0x0E;
        s.pages = false;
    } else if (device == Zel103) {
        s = FcbSim::ZelSettings();
    }
    return s;
}

// A classic setup with every preset filled from the seed.
FCBSetup *sampleClassic(bool zel, quint32 seed)
{
    auto *s = new FCBSetup;
    s->SetZelFirmware(zel);
    QRandomGenerator random(seed);
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        FCBPreset *p = s->PresetAt(i);
        p->pc[0] = int(random.bounded(128));
        p->pcEnabled[0] = random.bounded(2) != 0;
        p->cc1Controller = int(random.bounded(128));
        p->cc1Value = int(random.bounded(128));
        p->cc1Enabled = true;
        p->note = int(random.bounded(128));
    }
    for (int c = 0; c < 10; ++c)
        s->SetChannel(c, quint8(random.bounded(16)));
    return s;
}

// The window on an in-process cable with one simulated device on port 0.
struct Bench
{
    ModuleSim module;
    FcbSim fcb;
    LoopbackSim loop;
    ModuleSim module2;
    FcbSim fcb2;
    RefusesAtOnce early;
    // Port 0 leads to the device of the bench; port 1 to a second one when a test attaches
    // it (module2 or fcb2). After the devices, so that it goes first: its threads may still
    // hand them bytes.
    mutable MidiCable cable{QStringList{QStringLiteral("Cable 1"), QStringLiteral("Cable 2")}};
    // The window reaches the cable through this: no two threads in one OUT client.
    OverlapCountingTransport counting{cable};
    QPointer<MainWindow> w;

    Bench(Device device, int type, double timeoutFactor = 0.05)
    {
        switch (device) {
        case Module:
            module.AttachTo(cable);
            break;
        case Loopback:
            loop.AttachTo(cable);
            break;
        case Silent:
            module.AttachTo(cable);
            module.SetSilent(true);
            break;
        case EarlyRefusal:
            early.AttachTo(cable);
            break;
        default:
            fcb.SetSettings(fcbSettings(device));
            fcb.AttachTo(cable);
            break;
        }
        w = CableWindow::open(counting, type, timeoutFactor, noPorts);
    }
    ~Bench() { delete w.data(); }

    MainWindow *operator->() const { return w.data(); }
    QString status() const { return w->statusBar()->currentMessage(); }
    QString error() const
    {
        return w->windowStatus()->label()->isVisible() ? w->windowStatus()->label()->text()
                                                       : QString();
    }
    bool busy() const { return w->windowStatus()->busyBar()->isVisible(); }
    QAction *action(const char *name) const { return w->findChild<QAction *>(name); }
    QString deviceLabel() const { return w->findChild<QLabel *>("lblFCBInfo")->text(); }
    bool idle() const { return !busy() && !w->midiProc()->busy(); }
    QPushButton *cancelButton() const { return w->findChild<QPushButton *>("cancelTransfer"); }
    // A port buffer of 4,096 bytes in front of the device on a line 1 % slow, k times
    // faster than a MIDI line; the program's pace follows.
    void addLine(double k) const
    {
        MidiCable::Knobs knobs;
        knobs.lineBuffer = 4096;
        knobs.lineRate = MidiProc::WireBytesPerSecond * k * 0.99;
        cable.SetKnobs(knobs);
        w->midiProc()->SetWireRate(MidiProc::WireBytesPerSecond * k);
    }

    // A left click on the pedal-board picture at a point of the 1600 x 520 picture.
    void clickPicture(int px, int py) const
    {
        QWidget *label = w->findChild<QLabel *>("lblFCB");
        const QPoint p = w->scaledRect(px, py, 1, 1).topLeft();
        const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(p), QPointF(label->mapToGlobal(p)), button, held,
                              Qt::NoModifier);
            QApplication::sendEvent(label, &event);
        };
        send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    }
    void clickConnect() const { clickPicture(76, 40); }
    // Answers the port dialog that opens next: both lists set to entry `index` (-1 keeps
    // them), then OK; `offered` gets the ports its IN list offers.
    void answerPorts(int index, QStringList *offered = nullptr, bool mustOpen = true) const
    {
        answerPortDialog(
            w.data(),
            [index, offered](QComboBox *in, QComboBox *out) {
                for (int i = 0; offered && i < in->count(); ++i)
                    offered->append(in->itemText(i));
                if (index >= 0) {
                    in->setCurrentIndex(index);
                    out->setCurrentIndex(index);
                }
            },
            mustOpen);
    }
    // A connection whose answer waits on the cable, and a send tried meanwhile: the text of
    // the notice that refuses the send, which names what runs. The connection is made after.
    QString noticeWhileConnecting() const
    {
        ScriptedPrompter prompter;
        cable.HoldDeliveries(true);
        w->connectToDevice();
        action("actionDownload")->trigger();
        cable.HoldDeliveries(false);
        if (!QTest::qWaitFor([this] { return w->isConnected(); }))
            return QStringLiteral("not connected");
        return prompter.asked.size() == 1 ? prompter.asked[0].text : QString();
    }
    // The controller logo, answering its dialog with the radio button named.
    void switchController(const char *radioButton) const
    {
        QTimer::singleShot(0, [radioButton] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QRadioButton *>(radioButton)->click();
            dialog->findChild<QDialogButtonBox *>("buttonBox")
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
        clickPicture(200, 25);
    }
};

// A firmware file of `size` pseudo-random bytes; answers the full message the module gets.
QByteArray writeFirmware(const QString &path, int size)
{
    QByteArray payload(size, '\0');
    QRandomGenerator random(7);
    for (char &c : payload)
        c = char(random.bounded(256));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(payload) != size)
        return QByteArray();
    return payload;
}

QByteArray firmwareMessage(const QByteArray &payload)
{
    QByteArray message;
    SysexGenerator builder;
    if (!builder.BuildFirmwareMessage(payload, SysexGenerator::Firmware, message))
        return QByteArray();
    return message;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The setup on screen as its file would hold it.
QByteArray setupBytes(MainWindow *w)
{
    QByteArray bytes;
    QString error;
    SetupFiles::fileBytes(w->controllerType(), w->currentSetup(), w->currentFcbSetup(), bytes,
                          error);
    return bytes;
}

// A file that an import reads for as long as the test likes: a named pipe, written when
// the test says. The import's open waits for the writer; the object's end gives it one at
// the latest, so that no import waits on.
// An import held at its start until finish() writes its file; a pipe would be refused.
struct HeldImport
{
    QString path;
    QSemaphore released;
    bool done = false;
    explicit HeldImport(const QString &name) : path(name)
    {
        QFile(path).open(QIODevice::WriteOnly);
        ImportThread::setStartGate([this] { released.acquire(); });
    }
    ~HeldImport()
    {
        if (!done)
            released.release();
        ImportThread::setStartGate({});
    }
    void finish(const QByteArray &bytes)
    {
        if (done)
            return;
        done = true;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        file.close();
        released.release();
    }
};

// Answers the next dialog of the kind, should one open; none opening is no failure.
template <class Dialog> void answerNextDialog(std::function<void(QDialog *)> answer)
{
    QTimer::singleShot(0, [answer] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget()))
            answer(dialog);
    });
}

// The longest time the event loop went without running a timer of 5 ms.
class PauseMeter
{
public:
    PauseMeter()
    {
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            worst = qMax(worst, clock.elapsed() - last);
            last = clock.elapsed();
        });
        clock.start();
        ticker.start();
    }
    qint64 longest() const { return qMax(worst, clock.elapsed() - last); }

private:
    QTimer ticker;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
};

// The patchdump of a module setup in direct select mode (a new setup has another mode).
QByteArray directSelectDump()
{
    Setup source;
    source.globalData->SetControllerType(5);
    source.globalData->SetOperationMode(DirectSelectMode);
    return source.BuildImage() ? source.patchdump : QByteArray();
}

// The cable's pace that keeps `bytes` on the wire for about `seconds`.
// `text` with a time figure ("m:ss") in place of %1, as a whole-text pattern.
QRegularExpression withFigure(const QString &text)
{
    QString pattern;
    const QStringList parts = text.split(QStringLiteral("%1"));
    for (qsizetype i = 0; i < parts.size(); ++i)
        pattern += (i > 0 ? QStringLiteral("\\d:\\d\\d") : QString()) +
                   QRegularExpression::escape(parts[i]);
    return QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$'));
}

void paceFor(MidiCable &cable, qsizetype bytes, double seconds)
{
    MidiCable::Knobs k;
    k.bytesPerSecond = double(bytes) / seconds;
    cable.SetKnobs(k);
}
} // namespace

class TestDeviceFlows : public QObject
{
    Q_OBJECT

    // Under every test's own prompter: a box no test scripted (a failure path a slow machine
    // takes, say) fails the test with its text instead of waiting for a click for ever.
    UnscriptedPrompts unscripted;

private slots:
    void initTestCase()
    {
        AppStartup::setIdentity();
        MainWindow::setMidiTransport(&noPorts);
    }
    void init()
    {
        QSettings().clear();
        unscripted.start();
    }
    void cleanup()
    {
        const QString stray = unscripted.finish();
        QVERIFY2(stray.isEmpty(), qPrintable(stray));
    }

    void nineSignals_data()
    {
        QTest::addColumn<QMetaMethod>("signal");
        QTest::addColumn<bool>("connected");
        QTest::newRow("error") << QMetaMethod::fromSignal(&MidiProc::onMidiError) << true;
        QTest::newRow("processed") << QMetaMethod::fromSignal(&MidiProc::onMidiProcessed) << true;
        QTest::newRow("status") << QMetaMethod::fromSignal(&MidiProc::onStatus) << true;
        QTest::newRow("version") << QMetaMethod::fromSignal(&MidiProc::onVersionInfoReceived)
                                 << true;
        QTest::newRow("patchdump")
            << QMetaMethod::fromSignal(&MidiProc::onPatchdumpReceived) << true;
        QTest::newRow("calibration")
            << QMetaMethod::fromSignal(&MidiProc::onCalibrReceived) << true;
        QTest::newRow("midi") << QMetaMethod::fromSignal(&MidiProc::onMidiMsgReceived) << true;
        QTest::newRow("sysex") << QMetaMethod::fromSignal(&MidiProc::onSysexMsgReceived) << true;
        QTest::newRow("test") << QMetaMethod::fromSignal(&MidiProc::onTestFinished) << true;
        QTest::newRow("unlock") << QMetaMethod::fromSignal(&MidiProc::onFwUnlocked) << false;
    }
    void nineSignals()
    {
        QFETCH(QMetaMethod, signal);
        QFETCH(bool, connected);
        Bench b(Module, 5);
        QVERIFY(b->midiProc());
        // Disconnecting answers whether a connection to the window was there.
        QCOMPARE(QObject::disconnect(b->midiProc(), signal, b.w.data(), QMetaMethod()), connected);
    }

    void connectPerDevice_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("typeAfter");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("logoBox");
        QTest::newRow("module") << int(Module) << 5 << "DH_FCB (v.2.1.5)" << 5 << QString()
                                << false;
        QTest::newRow("zel 1.0.3 while factory")
            << int(Zel103) << 7 << "FCB_ZEL (v.1.0.3)" << 6 << QString() << false;
        QTest::newRow("zel 1.0.2c")
            << int(Zel102) << 6 << "FCB_ZEL (v.1.0.2.c)" << 6 << QString() << false;
        QTest::newRow("factory 2.5.0")
            << int(Factory) << 7 << "FCB_1010 (v.2.5)" << 7 << QString() << false;
        QTest::newRow("invalid reply")
            << -1 << 7 << "[ no FCB1010 connected ]" << 7 << "No FCB1010 connected." << false;
        QTest::newRow("silence, module mode") << int(Silent) << 5 << "[ no FCB1010 connected ]" << 5
                                              << "Connection timeout occurred!" << true;
        QTest::newRow("silence, classic mode") << int(Silent) << 7 << "[ no FCB1010 connected ]"
                                               << 7 << "Connection timeout occurred!" << false;
    }
    void connectPerDevice()
    {
        QFETCH(int, device);
        QFETCH(int, type);
        QFETCH(QString, label);
        QFETCH(int, typeAfter);
        QFETCH(QString, error);
        QFETCH(bool, logoBox);
        ScriptedPrompter prompter;
        Bench b(device < 0 ? Factory : Device(device), type);
        if (device < 0) {
            auto s = b.fcb.GetSettings();
            s.versionByte7 = 0x33; // no known firmware
            b.fcb.SetSettings(s);
        }
        b->connectToDevice();
        QVERIFY(b.busy());
        QTRY_VERIFY(b.idle());
        QCOMPARE(b.deviceLabel(), label);
        QCOMPARE(b->controllerType(), typeAfter);
        QCOMPARE(b->isConnected(), error.isEmpty());
        if (error.isEmpty())
            QVERIFY(b.error().isEmpty());
        else
            QVERIFY2(b.error().contains(error), qPrintable(b.error()));
        QCOMPARE(prompter.asked.size(), logoBox ? 1 : 0);
        if (logoBox)
            QVERIFY(prompter.asked[0].text.contains("clicking the big DH-FCB logo"));
        if (device == Zel103) {
            QVERIFY(b->currentFcbSetup()->IsZel());
            QCOMPARE(b->currentFcbSetup()->Global(GlobalFirmware103), quint8(1));
        }
        // A time-out keeps the chosen ports, so the next click connects again.
        if (device == Silent)
            QVERIFY(b->portsReady());
    }

    void receiveAndSend_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("small");
        QTest::newRow("module") << int(Module) << 5 << false;
        QTest::newRow("module, small sysex") << int(Module) << 5 << true;
        QTest::newRow("factory") << int(Factory) << 7 << false;
        QTest::newRow("zel 1.0.2, small sysex") << int(Zel102) << 6 << true;
        QTest::newRow("zel 1.0.3") << int(Zel103) << 6 << false;
        QTest::newRow("zel 1.0.3, small sysex") << int(Zel103) << 6 << true;
    }
    void receiveAndSend()
    {
        QFETCH(int, device);
        QFETCH(int, type);
        QFETCH(bool, small);
        QSettings().setValue("smallsyx", small);
        Bench b(Device(device), type);
        std::unique_ptr<FCBSetup> original;
        if (type == 5) {
            Setup source;
            source.globalData->SetControllerType(5);
            source.globalData->SetOperationMode(DirectSelectMode);
            QVERIFY(source.BuildImage());
            b.module.SetPatchdump(source.patchdump);
        } else {
            original.reset(sampleClassic(type == 6, 11));
            original->SetFirmware103(device == Zel103);
            original->BuildImage();
            b.fcb.SetImage(original->MemoryImage());
        }
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b->setModified();

        // The edits on screen are not wanted: the receive goes on.
        ScriptedPrompter prompter;
        prompter.buttons = {QMessageBox::No};
        b.action("actionUpload")->trigger();
        QCOMPARE(prompter.asked.size(), 1);
        QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
        QVERIFY(b.error().isEmpty());
        QVERIFY(b->isConnected());
        QCOMPARE(b->currentFile(), QStringLiteral("untitled.dhp"));
        // What came from the unit is in no file yet.
        QVERIFY(b->isWindowModified());
        if (type == 5) {
            QCOMPARE(b->currentSetup()->globalData->OPERATIONMODE, int(DirectSelectMode));
            QVERIFY(b->currentSetup()->BuildImage());
            QCOMPARE(b->currentSetup()->patchdump, b.module.Patchdump());
            // Edit, send: the module holds what the window holds.
            b->currentSetup()->globalData->SetOperationMode(RegularMode);
            b.action("actionDownload")->trigger();
            QTRY_COMPARE(b.status(), QStringLiteral("Data transfer completed successfully."));
            QVERIFY(b->currentSetup()->BuildImage());
            QCOMPARE(b.module.Patchdump(), b->currentSetup()->patchdump);
        } else {
            QVERIFY(b->currentFcbSetup()->Equals(original.get()));
            FCBPreset *p = b->currentFcbSetup()->PresetAt(7);
            p->pc[0] = (p->pc[0] + 1) % 128;
            b.action("actionDownload")->trigger();
            QVERIFY(b.busy());
            QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully sent."));
            QVERIFY(b.error().isEmpty());
            b->currentFcbSetup()->BuildImage();
            QCOMPARE(b.fcb.Image(), b->currentFcbSetup()->MemoryImage());
        }
        QVERIFY(b->isConnected());
        QVERIFY(!b.busy());
    }

    // The simulated module, as fcb-devsim starts it, holds what a new module holds: the
    // setup File > New makes. The first Receive takes it and replaces the one on screen.
    void simulatedModuleHoldsNewSetup()
    {
        ScriptedPrompter prompter;
        Bench b(Module, 5);
        b->currentSetup()->globalData->SetOperationMode(DirectSelectMode);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.action("actionUpload")->trigger();
        QTRY_VERIFY2(b.status() == QStringLiteral("Patchdump successfully received."),
                     qPrintable(b.status() + QLatin1Char('|') + b.error()));
        QVERIFY2(b.error().isEmpty(), qPrintable(b.error()));
        QCOMPARE(b->controllerType(), 5);
        QCOMPARE(b->currentSetup()->globalData->OPERATIONMODE, int(RegularMode));
        QVERIFY(b->currentSetup()->BuildImage());
        const QByteArray received = b->currentSetup()->patchdump;
        QCOMPARE(received, b.module.Patchdump());
        // The received setup is in no file: New asks first.
        prompter.buttons = {QMessageBox::No};
        b.action("actionNew_setup")->trigger();
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(b->currentSetup()->BuildImage());
        QCOMPARE(b->currentSetup()->patchdump, received);
    }

    // A patchdump names no controller: the dump of a setup made for another one, whose
    // banks, songs and macros a DH-FCB setup cannot keep, is refused, and the setup on
    // screen stays as it was.
    void foreignDumpRefused()
    {
        Bench b(Module, 5);
        Setup *setup = b->currentSetup();
        setup->FixedPreset(3)->SetName(QStringLiteral("MINE"));
        setup->FixedPreset(3)->GetFirstStream().append(new MidiMessage(quint8(0xC0), 7, 0));
        setup->InsertNewItem(0, ItemExprPedal, QStringLiteral("VOLUME"));
        QVERIFY(setup->BuildImage());
        const QByteArray before = setup->FileData();
        Setup foreign;
        QVERIFY(foreign.ControllerType() != Setup::ControllerTypeDhFcb);
        for (int kind : {ItemBank, ItemSong, ItemMacro})
            QVERIFY(foreign.InsertNewItem(0, kind, QString()));
        foreign.InsertNewItem(0, ItemExprPedal, QStringLiteral("SWELL"));
        QVERIFY(foreign.BuildImage());
        b.module.SetPatchdump(foreign.patchdump);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());

        b.action("actionUpload")->trigger();
        const QString refusal = QStringLiteral("This setup is not for an DH-FCB module !");
        QTRY_VERIFY2(b.status().contains(refusal) || b.error().contains(refusal),
                     qPrintable(b.status() + QLatin1Char('|') + b.error()));
        QTRY_VERIFY(b.idle());
        QCOMPARE(b->currentSetup(), setup);
        QVERIFY(setup->BuildImage());
        QCOMPARE(setup->FileData(), before);
        QCOMPARE(setup->ListForType(ItemExprPedal)->at(0)->GetName(), QStringLiteral("VOLUME"));
        QVERIFY(!b->isWindowModified());
    }

    // A factory setup that never met a unit keeps the unit's own bytes (its calibration).
    void factoryUnitBytesKept()
    {
        Bench b(Factory, 7);
        const QByteArray unit = FcbSim::MakeImage(5);
        b.fcb.SetImage(unit);
        QVERIFY(!b->currentFcbSetup()->HasFactoryBytesFromUnit());
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.action("actionDownload")->trigger();
        QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully sent."));
        const QByteArray now = b.fcb.Image();
        QCOMPARE(now.mid(1600, 416), unit.mid(1600, 416));
        QCOMPARE(now.mid(2034), unit.mid(2034));
        QVERIFY(b->currentFcbSetup()->HasFactoryBytesFromUnit());
    }

    // A unit's own image, with bits its factory firmware ignores: received and sent back,
    // the read-back compares equal.
    void factoryImageRoundTrip()
    {
        Bench b(Factory, 7);
        b.fcb.SetImage(FcbSim::MakeImage(9));
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.action("actionUpload")->trigger();
        QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
        b->currentFcbSetup()->PresetAt(0)->note ^= 1;
        b.action("actionDownload")->trigger();
        QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully sent."));
    }

    void readBackFails_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("changeOnCable");
        QTest::addColumn<QString>("text");
        const QString hint = QStringLiteral("Download failed! Did you enable SysexReceive on your "
                                            "FCB1010?");
        QTest::newRow("zel 1.0.3, changed") << int(Zel103) << true << "Download failed!";
        QTest::newRow("factory, changed") << int(Factory) << true << hint;
        QTest::newRow("factory, sysex receive off") << int(Factory) << false << hint;
    }
    void readBackFails()
    {
        QFETCH(int, device);
        QFETCH(bool, changeOnCable);
        QFETCH(QString, text);
        const int type = device == Factory ? 7 : 6;
        Bench b(Device(device), type);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.action("actionUpload")->trigger();
        QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
        b->currentFcbSetup()->PresetAt(3)->pc[1] ^= 1;
        if (changeOnCable) {
            MidiCable::Fault f;
            f.kind = MidiCable::FaultKind::FlipByte;
            f.skipMessages = device == Zel103 ? 2 : 0; // FCB-Zel's acknowledge and prefix
            f.position = 40;
            f.value = 0x01;
            b.cable.InjectFault(f);
        } else {
            auto s = b.fcb.GetSettings();
            s.sysexReceive = false;
            b.fcb.SetSettings(s);
        }
        b.action("actionDownload")->trigger();
        // An error with its icon, the busy text gone.
        QTRY_VERIFY2(b.error().contains(text), qPrintable(b.error()));
        QCOMPARE(b.error().contains("SysexReceive"), text.contains("SysexReceive"));
        QVERIFY(b.error().contains(":/icons/error.png"));
        QCOMPARE(b.status(), QString());
        QVERIFY(!b.busy());
        // What runs next is not taken for the send.
        QCOMPARE(b.noticeWhileConnecting(),
                 QStringLiteral("The program is still connecting to the FCB1010.\n"
                                "Please wait until it has finished."));
        // The next receive adopts what arrives, once the edits may go.
        ScriptedPrompter prompter;
        prompter.buttons = {QMessageBox::No};
        b.action("actionUpload")->trigger();
        QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
        QCOMPARE(prompter.asked.size(), 1);
    }

    // A receive replaces the setup on screen: unsaved changes are asked about first, and
    // what arrives is marked as in no file.
    void receiveAsksBeforeReplacing_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("received");
        QTest::addColumn<bool>("fileWritten");
        QTest::newRow("no changes") << false << 0 << true << false;
        QTest::newRow("yes saves first") << true << int(QMessageBox::Yes) << true << true;
        QTest::newRow("no goes on") << true << int(QMessageBox::No) << true << false;
        QTest::newRow("cancel sends nothing") << true << int(QMessageBox::Cancel) << false << false;
    }
    void receiveAsksBeforeReplacing()
    {
        QFETCH(bool, edited);
        QFETCH(int, answer);
        QFETCH(bool, received);
        QFETCH(bool, fileWritten);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/receive-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("LIVE.dhp"));
        {
            Setup onDisk;
            onDisk.globalData->SetControllerType(5);
            onDisk.FixedPreset(0)->SetName(QStringLiteral("ON DISK"));
            QByteArray bytes;
            QString error;
            QVERIFY(SetupFiles::fileBytes(5, &onDisk, nullptr, bytes, error));
            QVERIFY(SetupFiles::write(file, bytes, error));
        }
        ScriptedPrompter prompter;
        Bench b(Module, 5);
        QVERIFY(b->loadFile(file));
        Setup unit;
        unit.globalData->SetControllerType(5);
        unit.globalData->SetOperationMode(DirectSelectMode);
        QVERIFY(unit.BuildImage());
        b.module.SetPatchdump(unit.patchdump);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        if (edited) {
            b->currentSetup()->FixedPreset(0)->SetName(QStringLiteral("EDITED"));
            b->setModified();
        }
        if (answer)
            prompter.buttons = {QMessageBox::StandardButton(answer)};
        const qsizetype sent = b.cable.SentMessages(0).size();

        b.action("actionUpload")->trigger();
        QCOMPARE(prompter.asked.size(), edited ? 1 : 0);
        if (edited) {
            QCOMPARE(prompter.asked[0].title, QStringLiteral("FCB1010 Pedal Bench"));
            QCOMPARE(prompter.asked[0].text, QStringLiteral("Save changes in %1?").arg(file));
        }
        if (received) {
            QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
            QCOMPARE(b->currentSetup()->globalData->OPERATIONMODE, int(DirectSelectMode));
            QCOMPARE(b->currentFile(), QStringLiteral("untitled.dhp"));
            QVERIFY(b->isModified());
            QVERIFY(b->isWindowModified());
        } else {
            QCOMPARE(b.cable.SentMessages(0).size(), sent);
            QVERIFY(!b.busy());
            QVERIFY(b->isConnected());
            QCOMPARE(b->currentFile(), file);
            QVERIFY(b->isWindowModified());
            QCOMPARE(b->currentSetup()->FixedPreset(0)->GetName(), QStringLiteral("EDITED"));
        }
        const SetupFiles::Loaded disk = SetupFiles::read(file);
        QVERIFY(disk.setup);
        QCOMPARE(disk.setup->FixedPreset(0)->GetName(),
                 fileWritten ? QStringLiteral("EDITED") : QStringLiteral("ON DISK"));
        // Closing asks about the received setup.
        if (received) {
            prompter.asked.clear();
            prompter.buttons = {QMessageBox::Cancel};
            QVERIFY(!b->close());
            QCOMPARE(prompter.asked.size(), 1);
            QCOMPARE(prompter.asked[0].text, QStringLiteral("Save changes in untitled.dhp?"));
        }
    }

    // A patchdump that arrives while a box is open over the window is read into the setup
    // once the box and the code that opened it are done with the setup as it was (the
    // sanitizers watch the rest).
    void receiveWaitsForOpenBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("global-switch question") << "global";
        QTest::newRow("loop warning") << "loop";
    }
    void receiveWaitsForOpenBoxes()
    {
        QFETCH(QString, box);
        ModuleSim module;
        MidiCable cable; // goes before the device it may still call
        module.AttachTo(cable);
        Setup unit;
        unit.globalData->SetControllerType(5);
        unit.globalData->SetOperationMode(DirectSelectMode);
        QVERIFY(unit.BuildImage());
        module.SetPatchdump(unit.patchdump);

        // Presets 12 and 22 send a program; switch 0 finds a loop.
        Setup *setup = PictureDriver::moduleSetup();
        setup->globalData->NUM_BANKS = 3;
        for (int p : {12, 22})
            setup->FixedPreset(p)->GetFirstStream() << new MidiMessage(quint8(0xC0), 5, 0);
        PictureDriver::addStompLoop(setup);

        // No to the global-switch question: the switch is put back as it was.
        ScriptedPrompter prompter;
        prompter.buttons = {QMessageBox::No};
        MainWindow::setMidiTransport(&cable);
        PictureDriver d(5, setup, new FCBSetup);
        MainWindow *w = d.window();
        w->show();
        QVERIFY(QTest::qWaitFor([w] { return w->midiProc() != nullptr; }));
        MainWindow::setMidiTransport(&noPorts);
        w->midiProc()->SetTimeoutFactor(0.05);
        w->connectToDevice();
        QTRY_VERIFY(w->isConnected());

        const auto status = [w] { return w->statusBar()->currentMessage(); };
        const QString done = QStringLiteral("Patchdump successfully received.");
        bool keptInBox = false;
        prompter.whileNextOpen = [&] {
            keptInBox = QTest::qWaitFor(
                            [&] { return w->deviceFlows()->resultHeld() || status() == done; }) &&
                        status() != done && w->currentSetup()->globalData->OPERATIONMODE == 0;
        };
        w->findChild<QAction *>("actionUpload")->trigger();
        QVERIFY(prompter.asked.isEmpty());
        if (box == QLatin1String("global")) {
            d.move(d.globalPoint(2));
            d.click(d.globalPoint(2));
            QCOMPARE(prompter.asked.size(), 1);
            QCOMPARE(prompter.asked[0].title, QStringLiteral("Attention"));
        } else {
            d.move(d.switchPoint(0));
            d.pressSwitch(0);
            QCOMPARE(prompter.asked.size(), 1);
            QCOMPARE(prompter.asked[0].title, QStringLiteral("Attention!"));
        }
        QVERIFY(keptInBox);
        QTRY_COMPARE(status(), done);
        QCOMPARE(w->currentSetup(), setup);
        QCOMPARE(w->currentSetup()->globalData->OPERATIONMODE, int(DirectSelectMode));
        QVERIFY(w->isModified());
        QVERIFY(w->isConnected());
    }

    // Each flow on closed ports: an error, no busy state, nothing on the cable.
    void portsClosed_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::newRow("receive") << "receive";
        QTest::newRow("send") << "send";
        QTest::newRow("calibration") << "calibration";
        QTest::newRow("calibration data") << "calibration data";
    }
    void portsClosed()
    {
        QFETCH(QString, flow);
        Bench b(Module, 5);
        QVERIFY(b->midiProc());
        if (flow == "receive")
            b->deviceFlows()->receive();
        else if (flow == "send")
            b->deviceFlows()->send();
        else if (flow == "calibration")
            b->requestCalibration(7, 8);
        else
            b->sendCalibration(QByteArray(16, 1));
        QVERIFY(b.error().contains("connect to the device first"));
        QVERIFY(!b.busy());
        QVERIFY(!b->midiProc()->busy());
        QVERIFY(b.cable.SentMessages(0).isEmpty());
    }

    void failureTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("portsKept");
        QTest::newRow("patchdump failed") << "Patchdump failed" << true << true;
        QTest::newRow("setup refused")
            << "The DH-FCB module refused the setup it got (it arrived incomplete or changed on "
               "the way) and keeps the setup it had."
            << true << true;
        QTest::newRow("firmware disabled")
            << "Firmware download is disabled in the DH. Enable it and try again" << true << true;
        QTest::newRow("calibration") << "Receiving calibration data failed" << true << true;
        QTest::newRow("timeout") << "Connection timeout occurred!" << false << true;
        QTest::newRow("invalid response") << "Invalid response during patchdump." << false << false;
        QTest::newRow("open failed") << "Error opening MIDI IN port." << false << false;
    }
    void failureTable()
    {
        QFETCH(QString, text);
        QFETCH(bool, stays);
        QFETCH(bool, portsKept);
        Bench b(Module, 5);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b->startBusy("waiting");
        QMetaObject::invokeMethod(b.w.data(), "midiError", Q_ARG(QString, text));
        QVERIFY(b.error().contains(text));
        QVERIFY(!b.busy());
        QCOMPARE(b->isConnected(), stays);
        QCOMPARE(b->portsReady(), portsKept);
        QCOMPARE(b.action("actionFirmware")->isEnabled(), stays);
        if (!stays)
            QCOMPARE(b.deviceLabel(), QStringLiteral("[ no FCB1010 connected ]"));
        // A second error is not shown, yet ends a busy state.
        b->startBusy("again");
        QMetaObject::invokeMethod(b.w.data(), "midiError", Q_ARG(QString, QString("second")));
        QVERIFY(!b.error().contains("second"));
        QVERIFY(!b.busy());
    }

    // A request that fails takes its busy text with it: the error stands alone.
    void failureEndsBusyText_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("flow"); // connect, receive or send
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("connected");
        const QString timeout = QStringLiteral("Connection timeout occurred!");
        QTest::newRow("connect times out") << int(Silent) << 5 << "connect" << timeout << false;
        QTest::newRow("receive times out") << int(Factory) << 7 << "receive" << timeout << false;
        QTest::newRow("send refused")
            << int(Module) << 5 << "send"
            << "The DH-FCB module refused the setup it got (it arrived incomplete or changed on "
               "the way) and keeps the setup it had."
            << true;
        QTest::newRow("send times out") << int(Zel103) << 6 << "send" << timeout << false;
    }
    void failureEndsBusyText()
    {
        QFETCH(int, device);
        QFETCH(int, type);
        QFETCH(QString, flow);
        QFETCH(QString, error);
        QFETCH(bool, connected);
        ScriptedPrompter prompter;
        Bench b(Device(device), type);
        if (flow != "connect") {
            b->connectToDevice();
            QTRY_VERIFY(b->isConnected());
            if (device == Module) {
                auto s = b.module.GetSettings();
                s.nakEverything = true;
                b.module.SetSettings(s);
            } else {
                b.fcb.SetSilent(true);
            }
        }
        if (flow == "connect")
            b->connectToDevice();
        else
            b.action(flow == "receive" ? "actionUpload" : "actionDownload")->trigger();
        QVERIFY(b.busy());
        QVERIFY(!b.status().isEmpty());
        QTRY_VERIFY(b.idle());
        QVERIFY2(b.error().contains(error), qPrintable(b.error()));
        QCOMPARE(b.status(), QString());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(b->isConnected(), connected);
    }

    // The window's own errors do not keep the next device error from showing.
    void deviceErrorAfterWindowError()
    {
        Bench b(Factory, 7);
        auto s = b.fcb.GetSettings();
        s.versionByte7 = 0x33; // no known firmware
        b.fcb.SetSettings(s);
        b->connectToDevice();
        QTRY_VERIFY(b.idle());
        QVERIFY2(b.error().contains("No FCB1010 connected."), qPrintable(b.error()));
        QCOMPARE(b.status(), QString());
        QMetaObject::invokeMethod(b.w.data(), "midiError",
                                  Q_ARG(QString, QString("Error opening MIDI IN port.")));
        QVERIFY2(b.error().contains("Error opening MIDI IN port."), qPrintable(b.error()));
        QVERIFY(!b->portsReady());
    }

    // A received dump its reader refuses is an error, and the setups stay as they were.
    void refusedDumpIsAnError_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("error");
        QTest::newRow("module check byte") << int(Module) << "flip"
                                           << "Checksum error in SysEx";
        QTest::newRow("module size") << int(Module) << "size"
                                     << "Incorrect setup size";
        QTest::newRow("classic size") << int(Factory) << "drop"
                                      << "Invalid SysEx size : 2351 bytes";
    }
    void refusedDumpIsAnError()
    {
        QFETCH(int, device);
        QFETCH(QString, spoil);
        QFETCH(QString, error);
        const int type = device == Module ? 5 : 7;
        Bench b(Device(device), type);
        if (device == Module) {
            Setup source;
            source.globalData->SetControllerType(5);
            source.globalData->SetOperationMode(DirectSelectMode);
            QVERIFY(source.BuildImage());
            QByteArray dump = source.patchdump;
            if (spoil == "size") {
                // Well framed and checked, but claiming more bytes than it holds.
                QByteArray image = source.image;
                const int claimed = int(image.size()) + 100;
                image[0] = char(claimed >> 15);
                image[1] = char((claimed >> 8) & 0x7F);
                image[2] = char(claimed & 0xFF);
                QVERIFY(SysexGenerator::BuildMessage(image, SysexGenerator::Patchdump, dump));
            }
            b.module.SetPatchdump(dump);
        } else {
            b.fcb.SetImage(FcbSim::MakeImage(3));
        }
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b->setCurrentFile("kept.dhp");
        const auto image = [&] {
            if (type == 5) {
                b->currentSetup()->BuildImage();
                return b->currentSetup()->image;
            }
            b->currentFcbSetup()->BuildImage();
            return b->currentFcbSetup()->MemoryImage();
        };
        const QByteArray before = image();
        if (spoil != "size") {
            MidiCable::Fault f;
            f.kind =
                spoil == "flip" ? MidiCable::FaultKind::FlipByte : MidiCable::FaultKind::DropByte;
            f.position = spoil == "flip" ? 40 : 200;
            f.value = 0x01;
            b.cable.InjectFault(f);
        }
        b.action("actionUpload")->trigger();
        QTRY_VERIFY(b.idle());
        QVERIFY2(b.error().contains(error), qPrintable(b.error()));
        QVERIFY(b.error().contains(":/icons/error.png"));
        QCOMPARE(b.status(), QString());
        QVERIFY(b->isConnected());
        QCOMPARE(image(), before);
        QCOMPARE(QFileInfo(b->currentFile()).fileName(), QStringLiteral("kept.dhp"));
        QVERIFY(!b->isModified());
    }

    // A device request and an import keep busy states of their own: the end of one leaves
    // the other's bar, cursor and text.
    void busyStatesApart_data()
    {
        QTest::addColumn<bool>("importEndsFirst");
        QTest::newRow("import ends first") << true;
        QTest::newRow("request ends first") << false;
    }
    void busyStatesApart()
    {
        QFETCH(bool, importEndsFirst);
        Bench b(Module, 5);
        BusyState *busy = b->busyState();
        const QString receiving = QStringLiteral("Receiving patchdump...");
        const QString importing = QStringLiteral("Importing data...");
        b->startBusy(receiving);
        busy->start(BusyState::Import, importing);
        QCOMPARE(b.status(), importing);
        if (importEndsFirst)
            busy->stop(BusyState::Import);
        else
            b->hideBusy();
        QVERIFY(b.busy());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(b.status(), importEndsFirst ? receiving : importing);
        // A status tip passes: the text of what still runs comes back.
        QStatusTipEvent tip(QStringLiteral("Open a setup"));
        QApplication::sendEvent(b.w.data(), &tip);
        QStatusTipEvent gone{QString()};
        QApplication::sendEvent(b.w.data(), &gone);
        QCOMPARE(b.status(), importEndsFirst ? receiving : importing);
        if (importEndsFirst)
            b->hideBusy();
        else
            busy->stop(BusyState::Import);
        QVERIFY(!b.busy());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(b.status(), QString());
    }

    // A long wait keeps saying what it waits for, whatever status tips pass over it.
    void busyTextStaysWhileWaiting()
    {
        Bench b(Module, 5);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.module.SetSilent(true);
        b.action("actionUpload")->trigger();
        const QString receiving = QStringLiteral("Receiving patchdump...");
        QCOMPARE(b.status(), receiving);
        QStatusTipEvent tip(QStringLiteral("Create a new setup"));
        QApplication::sendEvent(b.w.data(), &tip);
        QCOMPARE(b.status(), QStringLiteral("Create a new setup"));
        QStatusTipEvent gone{QString()};
        QApplication::sendEvent(b.w.data(), &gone);
        QCOMPARE(b.status(), receiving);
        // Once the request has ended, nothing brings the text back.
        QMetaObject::invokeMethod(b.w.data(), "midiError",
                                  Q_ARG(QString, QString("Connection timeout occurred!")));
        QCOMPARE(b.status(), QString());
        QApplication::sendEvent(b.w.data(), &tip);
        QApplication::sendEvent(b.w.data(), &gone);
        QCOMPARE(b.status(), QString());
    }

    // The pointer rests on the receive button while the connection is made: the click
    // acts, although no move told the picture that the button had come alive.
    void buttonAliveUnderRestingPointer()
    {
        Bench b(Module, 5);
        Setup source;
        source.globalData->SetControllerType(5);
        QVERIFY(source.BuildImage());
        b.module.SetPatchdump(source.patchdump);
        auto *picture = b->findChild<QLabel *>("lblFCB");
        const QPoint receive(b->scaled(78), b->scaled(180));
        const auto mouse = [&](QEvent::Type kind, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(kind, QPointF(receive), QPointF(picture->mapToGlobal(receive)),
                              button, held, Qt::NoModifier);
            QApplication::sendEvent(picture, &event);
        };
        mouse(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
        QVERIFY(!b->pedalBoard()->hover.receive); // not connected: nothing to receive yet
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(b.status(), QStringLiteral("Receiving patchdump..."));
        QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
    }

    // A send that fails in the library ends verification: the next dump is adopted.
    void sendErrorEndsVerification()
    {
        Bench b(Zel103, 6);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.cable.SetSendFailure("cable cut");
        b.action("actionDownload")->trigger();
        QTRY_VERIFY(b.error().contains("cable cut"));
        QVERIFY(!b.busy());
        // What runs next is not taken for a send still waiting for its read-back.
        b.cable.SetSendFailure(QString());
        QCOMPARE(b.noticeWhileConnecting(),
                 QStringLiteral("The program is still connecting to the FCB1010.\n"
                                "Please wait until it has finished."));
    }

    // An image that cannot be built is reported; the connection stays.
    void refusedModuleImage()
    {
        Bench b(Module, 5);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        // Comments beyond what the editor data block can hold.
        Setup *s = b->currentSetup();
        for (int i = 0; i < Setup::FixedPresetCount; ++i)
            if (Preset *p = s->FixedPreset(i))
                p->SetComment(QString(250, QLatin1Char('x')));
        QVERIFY(!s->BuildImage());
        b.cable.ClearLog();
        b.action("actionDownload")->trigger();
        QVERIFY(b.error().contains(s->lastError));
        QVERIFY(b->isConnected());
        QVERIFY(!b.busy());
        QVERIFY(b.cable.SentMessages(0).isEmpty());
    }

    void typeSwitchAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("typeAfter");
        QTest::addColumn<QString>("file");
        QTest::newRow("cancel keeps the type") << int(QMessageBox::Cancel) << 5 << "kept.dhp";
        QTest::newRow("no switches, untitled") << int(QMessageBox::No) << 7 << "untitled.dhp";
    }
    void typeSwitchAsks()
    {
        QFETCH(int, answer);
        QFETCH(int, typeAfter);
        QFETCH(QString, file);
        ScriptedPrompter prompter;
        prompter.buttons << QMessageBox::StandardButton(answer);
        Bench b(Factory, 5);
        b->setCurrentFile("kept.dhp");
        b->setModified();
        // The module's version request gets no answer from a factory unit: ask it its way.
        b->communicationDialog();
        b->midiProc()->OpenInPort(0);
        b->midiProc()->OpenOutPort(0);
        b->midiProc()->RequestFcbVersion();
        QTRY_VERIFY(!b->midiProc()->busy());
        QCOMPARE(b->controllerType(), typeAfter);
        QCOMPARE(QFileInfo(b->currentFile()).fileName(), file);
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].kind, QStringLiteral("question"));
    }

    // A connect that turns a module window classic lets go of the module setup as any other
    // change of setup does: the SysEx dialog closes with what was typed in it, and a late OK
    // stores nothing into the setup no view shows, nor marks the classic setup modified.
    void connectTurningClassicClosesSysexDialog()
    {
        ScriptedPrompter prompter;
        Bench b(Factory, 5);
        auto *sysex = new SysexMessage;
        sysex->SetData(QByteArray::fromHex("4310"));
        b->currentSetup()->FixedPreset(0)->GetFirstStream() << sysex;
        b->togglePresetConfig();
        b->pressSwitch(0);
        PresetConfigCtrl *panel = b->editorPanels()->presetConfig();
        QCOMPARE(panel->preset(), b->currentSetup()->FixedPreset(0));
        panel->findChild<QPushButton *>("btnSysex")->click();
        SysexContentDialog *dialog = panel->sysexDialog();
        QVERIFY(dialog->isVisible());
        auto *box = dialog->findChild<MidiTextBox *>("txtSysex");
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, " 7F");
        QVERIFY(!b->isWindowModified());

        b->communicationDialog();
        b->midiProc()->OpenInPort(0);
        b->midiProc()->OpenOutPort(0);
        b->midiProc()->RequestFcbVersion();
        QTRY_VERIFY(!b->midiProc()->busy());
        QCOMPARE(b->controllerType(), 7);
        QVERIFY(!dialog->isVisible());
        QVERIFY(panel->copyBuffer()->isEmpty());
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(sysex->GetData(), QByteArray::fromHex("4310"));
        QCOMPARE(b->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - untitled.dhp[*]"));
        QVERIFY(!b->isWindowModified());
        QVERIFY(prompter.asked.isEmpty());
    }

    void refreshWithoutPortsDisconnects()
    {
        MidiCable none{QStringList{}};
        MainWindow::setMidiTransport(&none);
        QPointer<MainWindow> w = new MainWindow;
        w->init(5, QString(), nullptr, nullptr);
        w->show();
        QTRY_VERIFY(w->midiProc());
        MainWindow::setMidiTransport(&noPorts);
        w->setConnected(true);
        QVERIFY(w->findChild<QAction *>("actionFirmware")->isEnabled());
        w->refreshPorts();
        QVERIFY(!w->isConnected());
        QVERIFY(!w->findChild<QAction *>("actionFirmware")->isEnabled());
        delete w.data();
    }

    void firmware_data()
    {
        QTest::addColumn<QString>("content"); // "empty", "big" or bytes
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("box");
        QTest::newRow("yes") << "firmware" << int(QMessageBox::Yes) << true << "question";
        QTest::newRow("no") << "firmware" << int(QMessageBox::No) << false << "question";
        QTest::newRow("empty") << "empty" << int(QMessageBox::Yes) << false << "critical";
        QTest::newRow("over 1 MiB") << "big" << int(QMessageBox::Yes) << false << "critical";
        QTest::newRow("unreadable") << "missing" << int(QMessageBox::Yes) << false << "critical";
    }
    void firmware()
    {
        QFETCH(QString, content);
        QFETCH(int, answer);
        QFETCH(bool, sent);
        QFETCH(QString, box);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
        const QString path = dir.filePath("update.dhf");
        const QByteArray payload = QByteArray("firmware bytes ").repeated(500);
        if (content != "missing") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (content == "big")
                f.write(QByteArray((1 << 20) + 1, 'x'));
            else if (content != "empty")
                f.write(payload);
        }
        ScriptedPrompter prompter;
        prompter.fileNames << path;
        prompter.buttons << QMessageBox::StandardButton(answer);
        Bench b(Module, 5);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.cable.ClearLog();
        b.action("actionFirmware")->trigger();
        QCOMPARE(prompter.asked.size(), 2);
        QCOMPARE(prompter.asked[1].kind, box);
        if (box == "question") {
            QVERIFY(prompter.asked[1].text.contains("update.dhf"));
            QVERIFY(prompter.asked[1].text.contains(QString::number(payload.size())));
        }
        QCOMPARE(b->lastPath(), dir.path());
        if (sent) {
            QTRY_COMPARE(b.status(), QStringLiteral("Firmware upgrade completed successfully."));
            QCOMPARE(b.module.Firmware().left(payload.size()), payload);
        } else {
            QVERIFY(b.cable.SentMessages(0).isEmpty());
            QVERIFY(!b.busy());
        }
    }

    void firmwareDisabledWhenDisconnected()
    {
        ScriptedPrompter prompter;
        Bench b(Module, 5);
        QVERIFY(!b->isConnected());
        QVERIFY(!b.action("actionFirmware")->isEnabled());
        b.action("actionFirmware")->trigger();
        QVERIFY(prompter.asked.isEmpty());
    }

    void calibration()
    {
        Bench b(Module, 5);
        b.module.SetCalibration(
            QByteArray::fromHex("0A FA C8 FA 11 22 33 44 55 66 77 01 02 03 04 05"));
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b->showError("stale");
        b->requestCalibration(11, 12);
        // The status is cleared first, so this request's own failures show.
        QVERIFY(b.error().isEmpty());
        CalibrationDialog *dialog = b->calibrationDialog();
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(dialog->isModal());
        QCOMPARE(dialog->findChild<QSpinBox *>("numHeel1")->value(), 10);
        QCOMPARE(dialog->findChild<QSpinBox *>("numTip1")->value(), 250);
        QCOMPARE(dialog->findChild<QSpinBox *>("numHeel2")->value(), 200);

        // A Control Change of pedal 2's number on any channel moves pedal 2's bar.
        b.cable.DeviceSend(0, QByteArray::fromHex("BD0C21"));
        QTRY_COMPARE(dialog->findChild<QLabel *>("lblMon2")->text(),
                     QStringLiteral("Monitored value : 33"));
        QCOMPARE(dialog->findChild<QProgressBar *>("progressBar2")->value(), 33);
        b.cable.DeviceSend(0, QByteArray::fromHex("B00B00"));
        QTRY_COMPARE(dialog->findChild<QLabel *>("lblMon1")->text(),
                     QStringLiteral("Monitored value : 0"));

        // Update with only the second tip changed: only byte 3 differs.
        const QByteArray before = b.module.Calibration();
        dialog->findChild<QSpinBox *>("numTip2")->setValue(240);
        dialog->findChild<QPushButton *>("pbSend")->click();
        QByteArray expected = before;
        expected[3] = char(240);
        QTRY_COMPARE(b.module.Calibration(), expected);
        // The module acknowledged them: nothing waits, and no time-out came.
        QTRY_VERIFY(!b->midiProc()->busy());
        QVERIFY2(b.error().isEmpty(), qPrintable(b.error()));

        // An error while the dialog is open ends the live values; the dialog stays.
        QMetaObject::invokeMethod(b.w.data(), "midiError",
                                  Q_ARG(QString, QString("Connection timeout occurred!")));
        QVERIFY(dialog->isVisible());
        b.cable.DeviceSend(0, QByteArray::fromHex("B00B40"));
        b.cable.WaitIdle(2000);
        QTest::qWait(50); // time for the window to handle it: the value stays
        QCOMPARE(dialog->findChild<QLabel *>("lblMon1")->text(),
                 QStringLiteral("Monitored value : 0"));
        dialog->reject();
    }

    void calibrationDialogBlocks()
    {
        Bench b(Module, 5);
        CalibrationDialog *dialog = b->calibrationDialog();
        QVERIFY(!dialog->setCalibrationData(QByteArray(15, 1)));
        QVERIFY(!dialog->setCalibrationData(QByteArray(17, 1)));
        QVERIFY(dialog->setCalibrationData(QByteArray(16, char(200))));
        QCOMPARE(dialog->findChild<QSpinBox *>("numTip2")->value(), 200);
        dialog->showMonitoredValue(2, 5);
        dialog->showMonitoredValue(-1, 5);
        QCOMPARE(dialog->findChild<QLabel *>("lblMon1")->text(),
                 QStringLiteral("Monitored value :"));
        dialog->showMonitoredValue(1, 0);
        QCOMPARE(dialog->findChild<QLabel *>("lblMon2")->text(),
                 QStringLiteral("Monitored value : 0"));
        QCOMPARE(dialog->findChild<QProgressBar *>("progressBar2")->value(), 0);
    }

    // While a transfer, a result held behind an open menu or an import runs, every action
    // that would replace the setup, change the ports, switch the controller or start another
    // transfer says so in one notice that names what runs, and changes nothing: not the
    // setup, its file name, the mark, the controller, the ports, nor what goes on the cable.
    // An edit in a panel goes on; a result that would replace it asks first. What runs ends
    // as it would alone. Each other request and each other action is covered once besides.
    void whileSomethingRuns_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("action");
        for (const char *running : {"receive", "send", "firmware", "import", "held result"})
            for (const char *action : {"Open", "New", "Import", "Receive", "Send", "port dialog",
                                       "logo", "assistant", "edit"})
                QTest::addRow("%s / %s", running, action) << running << action;
        QTest::newRow("connect / firmware") << "connect"
                                            << "firmware";
        QTest::newRow("calibration / connect") << "calibration"
                                               << "connect";
        QTest::newRow("receive / calibrate") << "receive"
                                             << "calibrate";
    }
    void whileSomethingRuns()
    {
        QFETCH(QString, running);
        QFETCH(QString, action);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/running-XXXXXX"));
        QVERIFY(dir.isValid());
        // What an action would take in, were it not refused.
        const QString otherFile = dir.filePath("other.dhp");
        const QString otherDump = dir.filePath("other.syx");
        Setup unit;
        unit.globalData->SetControllerType(5);
        unit.globalData->SetOperationMode(DirectSelectMode);
        QVERIFY(unit.BuildImage());
        QVERIFY(writeFile(otherDump, unit.patchdump));
        QVERIFY(writeFile(otherFile, unit.FileData()));
        const QString firmware = dir.filePath("update.dhf");
        QVERIFY(!writeFirmware(firmware, 2000).isEmpty());
        // The preset panel is open, on the preset of switch 0.
        QSettings().setValue("presetconfig", true);

        ScriptedPrompter prompter;
        const bool classic = running == "send";
        Bench b(classic ? Factory : Module, classic ? 7 : 5, 1000.0);
        b.module2.AttachTo(b.cable, 1);
        b.module.SetPatchdump(unit.patchdump);
        b.module.SetCalibration(QByteArray::fromHex("0AFAC8FA112233445566770102030405"));
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        if (classic) {
            // The unit acknowledges its setups here (the factory firmware does not): a send
            // waits for that answer, held on the cable, instead of for its time-out.
            auto s = b.fcb.GetSettings();
            s.acknowledges = true;
            b.fcb.SetSettings(s);
            // Once sent, the unit's own bytes are known: the next send goes out at once
            // and waits for its read-back.
            b.action("actionDownload")->trigger();
            QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully sent."));
        }
        b->setCurrentFile(dir.filePath("kept.dhp"));
        b->pressSwitch(0);
        std::unique_ptr<HeldImport> importing;

        // What runs; its answers wait on the cable.
        const qsizetype sentBefore = b.cable.SentMessages(0).size();
        b.cable.HoldDeliveries(true);
        if (running == "receive" || running == "held result") {
            b.action("actionUpload")->trigger();
        } else if (running == "send") {
            b.action("actionDownload")->trigger();
        } else if (running == "firmware") {
            prompter.fileNames << firmware;
            prompter.buttons << QMessageBox::Yes;
            b.action("actionFirmware")->trigger();
        } else if (running == "import") {
            importing = std::make_unique<HeldImport>(dir.filePath("pending.syx"));
            prompter.fileNames << importing->path;
            b.action("actionSysEx")->trigger();
            QVERIFY(b->files()->importRunning());
        } else if (running == "connect") {
            b.clickConnect();
        } else {
            b->requestCalibration(11, 12);
        }
        QMenu *menu = nullptr;
        if (running == "held result") {
            // The dump lands while a menu is open: it waits for the menu, and the action is
            // picked from it.
            const QString from = action == "port dialog" ? "menuCommunication"
                                 : action == "Import"    ? "menuImport_from"
                                                         : "menuFile";
            menu = b->findChild<QMenu *>(from);
            menu->popup(b->mapToGlobal(QPoint(20, 20)));
            QTRY_VERIFY(QApplication::activePopupWidget() == menu);
            b.cable.HoldDeliveries(false);
            QTRY_VERIFY(b->deviceFlows()->resultHeld());
        }
        const QString runs =
            running == "receive" || running == "held result"
                ? "The setup is still being received from the DH-FCB module."
            : running == "send"     ? "The setup is still being sent to the FCB1010."
            : running == "firmware" ? "The whole firmware has been sent to the DH-FCB module; its "
                                      "answer is awaited (it may be installing the firmware)."
            : running == "import"   ? "The file pending.syx is still being imported."
            : running == "connect"  ? "The program is still connecting to the DH-FCB module."
                                    : "The calibration data are still being read from the DH-FCB "
                                      "module.";
        // What runs has reached the device, and waits for its answer.
        if (running != "import")
            QTRY_VERIFY(b.cable.SentMessages(0).size() > sentBefore);
        // The firmware has left whole: the module's answer is what runs.
        if (running == "firmware")
            QTRY_VERIFY(!b->midiProc()->sending());
        Setup *setup = b->currentSetup();
        FCBSetup *fcb = b->currentFcbSetup();
        const QByteArray bytes = setupBytes(b.w);
        const QString file = b->currentFile();
        const bool mark = b->isWindowModified();
        CommunicationDialog *ports = b->communicationDialog();
        const QList<int> portsBefore{ports->selectedPort(CommunicationDialog::MidiIn),
                                     ports->selectedPort(CommunicationDialog::MidiOut),
                                     b->midiProc()->openInPort(), b->midiProc()->openOutPort()};
        const qsizetype sent = b.cable.SentMessages(0).size();
        const int asked = prompter.asked.size();

        // The action, from where the user takes it.
        const auto fromMenu = [&](const char *name) {
            QAction *item = b.action(name);
            if (!menu) {
                item->trigger();
                return;
            }
            menu->setActiveAction(item);
            QTest::keyClick(menu, Qt::Key_Return);
            menu = nullptr;
        };
        if (action == "Open") {
            prompter.fileNames << otherFile;
            fromMenu("actionLoad_setup");
        } else if (action == "New") {
            fromMenu("actionNew_setup");
        } else if (action == "Import") {
            prompter.fileNames << otherDump;
            fromMenu("actionSysEx");
        } else if (action == "Receive") {
            b.action("actionUpload")->trigger();
        } else if (action == "Send") {
            b.action("actionDownload")->trigger();
        } else if (action == "port dialog") {
            b.answerPorts(1, nullptr, false);
            fromMenu("actionComm");
        } else if (action == "logo") {
            answerNextDialog<ControllerSelectionDialog>([](QDialog *dialog) {
                dialog->findChild<QRadioButton *>("rbFCBZel")->click();
                dialog->findChild<QDialogButtonBox *>("buttonBox")
                    ->button(QDialogButtonBox::Ok)
                    ->click();
            });
            b.clickPicture(200, 25);
        } else if (action == "assistant") {
            answerNextDialog<SetupWizard>([](QDialog *dialog) { dialog->accept(); });
            b.action("actionSetupAssistent")->trigger();
        } else if (action == "edit") {
            if (classic)
                b->editorPanels()->classicPreset()->findChild<QCheckBox *>("cbNote")->click();
            else
                b->editorPanels()->presetConfig()->findChild<QLineEdit *>("txtName")->setText(
                    "EDITED");
        } else if (action == "connect") {
            b.clickConnect();
        } else if (action == "firmware") {
            b->on_actionFirmware_triggered();
        } else {
            b->requestCalibration(21, 22);
        }

        const bool edited = action == "edit";
        if (edited) {
            QCOMPARE(prompter.asked.size(), asked);
            QVERIFY(b->isWindowModified());
        } else {
            QCOMPARE(prompter.asked.size(), asked + 1);
            QCOMPARE(prompter.asked.last().kind, QStringLiteral("information"));
            QCOMPARE(prompter.asked.last().title, QStringLiteral("Attention!"));
            QCOMPARE(prompter.asked.last().text, runs + "\nPlease wait until it has finished.");
            QCOMPARE(b->currentSetup(), setup);
            QCOMPARE(b->currentFcbSetup(), fcb);
            QCOMPARE(setupBytes(b.w), bytes);
            QCOMPARE(b->currentFile(), file);
            QCOMPARE(b->isWindowModified(), mark);
            QCOMPARE(b->controllerType(), classic ? 7 : 5);
        }
        QCOMPARE((QList<int>{ports->selectedPort(CommunicationDialog::MidiIn),
                             ports->selectedPort(CommunicationDialog::MidiOut),
                             b->midiProc()->openInPort(), b->midiProc()->openOutPort()}),
                 portsBefore);
        QCOMPARE(b.cable.SentMessages(0).size(), sent);

        // What ran ends as it would alone.
        if (menu)
            menu->hide();
        if (running == "import")
            prompter.buttons = {QMessageBox::Yes}; // the imported setup replaces the edit
        b.cable.HoldDeliveries(false);
        if (importing)
            importing->finish(unit.patchdump);
        const QString replace = QStringLiteral("The setup on screen was changed while %1.\n"
                                               "Replace it with %2? The changes will be lost.");
        if (running == "receive" || running == "held result") {
            if (edited) {
                // No: the edit stays, the dump is not taken.
                QTRY_COMPARE(b.status(), QStringLiteral("The received setup was not taken: the "
                                                        "setup on screen stays."));
                QCOMPARE(prompter.asked.last().text,
                         replace.arg("the setup was being received from the DH-FCB module",
                                     "the received setup"));
                QCOMPARE(b->currentSetup()->FixedPreset(0)->GetName(), QStringLiteral("EDITED"));
                QCOMPARE(b->currentSetup()->globalData->OPERATIONMODE, int(RegularMode));
            } else {
                QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
                QCOMPARE(b->currentSetup()->globalData->OPERATIONMODE, int(DirectSelectMode));
            }
        } else if (running == "send") {
            // The read-back is the setup as it went out, whatever was edited meanwhile; the
            // result says that the edit is not on the device.
            QTRY_COMPARE(b.status(),
                         edited ? QStringLiteral("Patchdump successfully sent. The setup on "
                                                 "screen changed after it was sent; the device "
                                                 "holds the setup as it was at Send.")
                                : QStringLiteral("Patchdump successfully sent."));
            QVERIFY(b.error().isEmpty());
            QCOMPARE(b->currentFcbSetup()->PresetAt(0)->noteEnabled, edited);
        } else if (running == "firmware") {
            QTRY_COMPARE(b.status(), QStringLiteral("Firmware upgrade completed successfully."));
        } else if (running == "import") {
            QTRY_VERIFY(!b->files()->importRunning());
            QVERIFY(b->currentSetup() != setup);
            QCOMPARE(b->currentSetup()->globalData->OPERATIONMODE, int(DirectSelectMode));
            QCOMPARE(b->currentFile(), QStringLiteral("untitled.dhp"));
            if (edited)
                QCOMPARE(prompter.asked.last().text,
                         replace.arg("pending.syx was being imported", "the imported setup"));
        } else if (running == "connect") {
            QTRY_VERIFY(b->isConnected());
            QCOMPARE(b.deviceLabel(), QStringLiteral("DH_FCB (v.2.1.5)"));
        } else {
            QTRY_VERIFY(b->calibrationDialog()->isVisible());
            // The dialog follows the pedals of the calibration that ran.
            b.cable.DeviceSend(0, QByteArray::fromHex("B00B21"));
            QTRY_COMPARE(b->calibrationDialog()->findChild<QLabel *>("lblMon1")->text(),
                         QStringLiteral("Monitored value : 33"));
            b->calibrationDialog()->reject();
        }
        QTRY_VERIFY(b.idle());
        QVERIFY2(b.error().isEmpty(), qPrintable(b.error()));
        QVERIFY(b.cable.SentMessages(1).isEmpty());
        // Nothing the refused action would have opened is open.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Waiting for the calibration block shows, and its loss ends the wait with the time-out.
    void calibrationReplyLost()
    {
        Bench b(Module, 5);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.module.SetSilent(true);
        b->requestCalibration(11, 12);
        QVERIFY(b.busy());
        QCOMPARE(b.status(), QStringLiteral("Receiving calibration data..."));
        QVERIFY(!b->isConnected());
        QTRY_VERIFY(b.idle());
        QVERIFY2(b.error().contains("Connection timeout occurred!"), qPrintable(b.error()));
        QVERIFY(!b->calibrationDialog()->isVisible());
    }

    // Closing while a transfer runs asks first, saying what quitting does to it. No keeps
    // the window and the transfer; Yes quits once a message still leaving has been cut: it
    // stops at its next piece with F7, and the module refuses it and keeps what it had.
    void quitDuringTransfer_data()
    {
        QTest::addColumn<QString>("transfer");
        QTest::addColumn<bool>("quit");
        QTest::addColumn<QString>("question");
        const QString firmware =
            "The firmware upgrade of the DH-FCB module is still running.\nIf you quit now, the "
            "upgrade is cut off: the DH-FCB module refuses the incomplete firmware and keeps "
            "the firmware it had.\nQuit anyway?";
        QTest::newRow("firmware, no") << "firmware" << false << firmware;
        QTest::newRow("firmware, yes") << "firmware" << true << firmware;
        QTest::newRow("setup, yes")
            << "send" << true
            << "The setup is still being sent to the DH-FCB module.\nIf you quit now, the send is "
               "cut off: the DH-FCB module refuses the incomplete setup and keeps the setup it "
               "had.\nQuit anyway?";
        QTest::newRow("receive, no")
            << "receive" << false
            << "The setup is still being received from the DH-FCB module.\nIf you quit now, the "
               "setup is not received; the device keeps it as it is.\nQuit anyway?";
    }
    void quitDuringTransfer()
    {
        QFETCH(QString, transfer);
        QFETCH(bool, quit);
        QFETCH(QString, question);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
        const QString file = dir.filePath("update.dhf");
        const QByteArray firmware = writeFirmware(file, 20000);
        ScriptedPrompter prompter;
        Bench b(Module, 5, 1.0);
        const QByteArray stored = directSelectDump();
        b.module.SetPatchdump(stored);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.cable.ClearLog();
        QByteArray message;
        if (transfer == "firmware") {
            message = firmwareMessage(firmware);
            paceFor(b.cable, message.size(), 1.0);
            prompter.fileNames << file;
            prompter.buttons << QMessageBox::Yes;
            b.action("actionFirmware")->trigger();
        } else if (transfer == "send") {
            QVERIFY(b->currentSetup()->BuildImage());
            message = b->currentSetup()->patchdump;
            paceFor(b.cable, message.size(), 1.0);
            b.action("actionDownload")->trigger();
        } else {
            paceFor(b.cable, stored.size(), 1.0);
            b.action("actionUpload")->trigger();
        }
        QVERIFY(b.busy());
        const qsizetype asked = prompter.asked.size();
        prompter.buttons << (quit ? QMessageBox::Yes : QMessageBox::No);

        QCOMPARE(b->close(), quit);
        QCOMPARE(prompter.asked.size(), asked + 1);
        const ScriptedPrompter::Prompt &box = prompter.asked.last();
        QCOMPARE(box.kind, QStringLiteral("question"));
        QCOMPARE(box.title, QStringLiteral("FCB/Zel Pedal Bench"));
        QCOMPARE(box.text, question);
        if (!quit) {
            QVERIFY(b->isVisible());
            QVERIFY(b.busy());
            if (transfer == "firmware") {
                QTRY_COMPARE(b.status(),
                             QStringLiteral("Firmware upgrade completed successfully."));
                QCOMPARE(b.module.Firmware().left(firmware.size()), firmware);
            } else {
                QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
            }
            return;
        }
        QTRY_VERIFY(b.w.isNull());
        QCOMPARE(b.cable.SentMessages(0).size(), 1);
        const QByteArray cut = b.cable.SentMessages(0).at(0);
        QVERIFY(cut.size() < message.size());
        QVERIFY(message.startsWith(cut.chopped(1)));
        QCOMPARE(quint8(cut.back()), quint8(0xF7));
        QVERIFY(b.cable.WaitIdle(5000));
        QVERIFY(b.module.Firmware().isEmpty());
        QCOMPARE(b.module.Patchdump(), stored);
    }

    // A send shows how much has left and how long the rest takes, a receive the time
    // waited. The Cancel button, or Esc, ends the request at once: the status says what the
    // device now holds, bar and button go, and the next request succeeds.
    void cancelTransfer_data()
    {
        QTest::addColumn<QString>("transfer");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("said");
        QTest::newRow("setup, Cancel button")
            << "send" << false
            << "Sending cancelled: the DH-FCB module got an incomplete setup, refuses it and "
               "keeps the setup it had.";
        QTest::newRow("firmware, Esc")
            << "firmware" << true
            << "Firmware upgrade cancelled: the DH-FCB module got incomplete firmware, refuses "
               "it and keeps the firmware it had.";
        // The module goes on sending what it was asked for: that is said too.
        QTest::newRow("receive, Esc")
            << "receive" << true
            << "Receiving cancelled: the setup in the window is unchanged. The DH-FCB module is "
               "still sending the setup it was asked for before the cancel; it is free again in "
               "0:";
    }
    void cancelTransfer()
    {
        QFETCH(QString, transfer);
        QFETCH(bool, escape);
        QFETCH(QString, said);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
        const QString file = dir.filePath("update.dhf");
        const QByteArray firmware = writeFirmware(file, 20000);
        ScriptedPrompter prompter;
        Bench b(Module, 5, 1.0);
        const QByteArray stored = directSelectDump();
        QVERIFY(!stored.isEmpty());
        b.module.SetPatchdump(stored);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b.w));
        Setup *shown = b->currentSetup();
        const int mode = shown->globalData->OPERATIONMODE;
        QVERIFY(mode != int(DirectSelectMode));
        b.cable.ClearLog();
        QVERIFY(!b.cancelButton()->isVisible());

        // Each takes about two seconds.
        QByteArray message;
        if (transfer == "receive") {
            paceFor(b.cable, stored.size(), 2.0);
            b.action("actionUpload")->trigger();
        } else if (transfer == "send") {
            QVERIFY(shown->BuildImage());
            message = shown->patchdump;
            b.addLine(message.size() / (2 * MidiProc::WireBytesPerSecond));
            b.action("actionDownload")->trigger();
        } else {
            message = firmwareMessage(firmware);
            b.addLine(message.size() / (2 * MidiProc::WireBytesPerSecond));
            prompter.fileNames << file;
            prompter.buttons << QMessageBox::Yes;
            b.action("actionFirmware")->trigger();
        }
        QVERIFY(b.busy());
        QVERIFY(b.cancelButton()->isVisible());
        if (transfer == "receive") {
            QTRY_VERIFY2(b.status().startsWith("Receiving patchdump... waiting 0:0"),
                         qPrintable(b.status()));
            QCOMPARE(b->windowStatus()->busyBar()->maximum(), 0);
        } else {
            const QProgressBar *bar = b->windowStatus()->busyBar();
            QTRY_VERIFY(bar->maximum() == 1000 && bar->value() >= 333);
            static const QRegularExpression progress(
                "^Sending .*\\.\\.\\. (\\d+) % sent, about \\d+:\\d\\d left$");
            QTRY_VERIFY2(progress.match(b.status()).hasMatch(), qPrintable(b.status()));
            // The bar gives the figure the text gives.
            QCOMPARE(bar->text(), progress.match(b.status()).captured(1) + "%");
        }

        if (escape)
            QTest::keyClick(b.w, Qt::Key_Escape);
        else
            b.cancelButton()->click();
        QVERIFY(!b.busy());
        QVERIFY(!b.cancelButton()->isVisible());
        QVERIFY(!b->midiProc()->busy());
        QTRY_VERIFY2(b.status().startsWith(said), qPrintable(b.status()));
        QVERIFY(b.error().isEmpty());
        QVERIFY(b->isConnected());

        // What the device got: a cut message closed by F7, which it refused.
        QVERIFY(b.cable.WaitIdle(10000));
        QTest::qWait(100); // time for the window to handle the device's answer: it changes nothing
        if (transfer == "receive") {
            QCOMPARE(b->currentSetup(), shown);
            QCOMPARE(shown->globalData->OPERATIONMODE, mode);
        } else {
            const QList<QByteArray> sent = b.cable.SentMessages(0);
            QCOMPARE(sent.size(), 1);
            QVERIFY(sent[0].size() < message.size());
            QCOMPARE(quint8(sent[0].back()), quint8(0xF7));
            QVERIFY(message.startsWith(sent[0].chopped(1)));
            QCOMPARE(b.module.Patchdump(), stored);
            QVERIFY(b.module.Firmware().isEmpty());
        }
        // Once the module is free, the status no longer says how long it is busy.
        QTRY_COMPARE(b->midiProc()->deviceBusy().operation, int(NoOperation));
        QTRY_COMPARE(b.status(), said.left(said.indexOf('.') + 1));

        // The next request starts clean.
        b.cable.SetKnobs(MidiCable::Knobs());
        b->midiProc()->SetWireRate(0);
        b.action("actionDownload")->trigger();
        QTRY_COMPARE(b.status(), QStringLiteral("Data transfer completed successfully."));
        QCOMPARE(b.module.Patchdump(), b->currentSetup()->patchdump);
        QVERIFY(b.error().isEmpty());
    }

    // Esc typed in an editor's field during a send belongs to the field: the send goes on
    // to its end. Esc on the window, or on a list with no editor open, cancels it.
    void escapeInAField_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("said");
        QTest::newRow("preset name") << 5 << "QLineEdit"
                                     << "Data transfer completed successfully.";
        QTest::newRow("classic spin box") << 6 << "QSpinBox"
                                          << "Patchdump successfully sent.";
        const QString cancelled = "Sending cancelled: the DH-FCB module got an incomplete "
                                  "setup, refuses it and keeps the setup it had.";
        QTest::newRow("the window") << 5 << QString() << cancelled;
        QTest::newRow("a command list") << 5 << "command list" << cancelled;
        QTest::newRow("a command list with an editor open")
            << 5 << "command list, editing"
            << "Data transfer completed successfully.";
    }
    void escapeInAField()
    {
        QFETCH(int, type);
        QFETCH(QString, field);
        QFETCH(QString, said);
        Bench b(type == 5 ? Module : Zel102, type, 1.0);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b->togglePresetConfig();
        // A preset chosen on the picture opens in the editor.
        b->pressSwitch(0);
        b->releaseSwitch(0);
        // The classic preset's note field opens with its switch.
        if (type == 6)
            b->editorPanels()->classicPreset()->findChild<QCheckBox *>("cbNote")->click();
        b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b.w));
        QWidget *target = b.w.data();
        if (field.startsWith("command list")) {
            // The preset's first command stream, with a command in it.
            PresetConfigCtrl *config = b->editorPanels()->presetConfig();
            QVERIFY(config->preset());
            config->preset()->GetFirstStream().append(new MidiMessage(quint8(0xC0), 7, 0));
            config->refreshCommandLists();
            QTableWidget *table = config->firstList()->table();
            QTRY_VERIFY(table->isVisible() && table->rowCount() > 0);
            table->setCurrentCell(0, 0);
            // An editor open in a cell, the focus on the table.
            if (field.endsWith("editing"))
                table->openPersistentEditor(table->item(0, 0));
            QCOMPARE(table->indexWidget(table->currentIndex()) != nullptr,
                     field.endsWith("editing"));
            target = table;
            target->setFocus();
            QCOMPARE(b->focusWidget(), target);
        } else if (!field.isEmpty()) {
            // The first field of the kind on the screen, once it has slid in.
            const auto find = [&]() -> QWidget * {
                for (QWidget *widget : b->findChildren<QWidget *>())
                    if (widget->inherits(qPrintable(field)) && widget->isVisible() &&
                        widget->isEnabled())
                        return widget;
                return nullptr;
            };
            QTRY_VERIFY((target = find()) != nullptr);
            target->setFocus();
            QCOMPARE(b->focusWidget(), target);
        } else if (QWidget *focused = b->focusWidget()) {
            focused->clearFocus();
        }
        QByteArray message;
        if (type == 5) {
            QVERIFY(b->currentSetup()->BuildImage());
            message = b->currentSetup()->patchdump;
        } else {
            b->currentFcbSetup()->BuildImage();
            message = b->currentFcbSetup()->Patchdump();
        }
        b.addLine(message.size() / (2 * MidiProc::WireBytesPerSecond));
        b.cable.ClearLog();
        b.action("actionDownload")->trigger();
        QTRY_VERIFY(b->windowStatus()->busyBar()->value() >= 200);
        QTest::keyClick(target, Qt::Key_Escape);
        // A cut setup's refusal may still come: the status goes on to say how long it is awaited.
        QTRY_VERIFY2(b.status().startsWith(said), qPrintable(b.status()));
        // Esc kept by the field: the whole setup went out.
        if (!said.startsWith("Sending cancelled"))
            QCOMPARE(b.cable.SentMessages(0).first(), message);
        // The line's thread stops before the device goes.
        b.cable.SetKnobs(MidiCable::Knobs());
    }

    // The calibration send and the interface test run from modal dialogs, over the status
    // bar's Cancel: the dialog offers Cancel while they run, and Esc or closing it cancels.
    // The device gets whole messages, or a cut one closed by F7; no further pass follows.
    void cancelInDialog_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("how");
        QTest::newRow("calibration, Esc") << "calibration"
                                          << "Esc";
        QTest::newRow("calibration, the dialog's Cancel") << "calibration"
                                                          << "button";
        QTest::newRow("MIDI test, Esc") << "MIDI test"
                                        << "Esc";
        QTest::newRow("MIDI test, closed") << "MIDI test"
                                           << "close";
    }
    void cancelInDialog()
    {
        QFETCH(QString, request);
        QFETCH(QString, how);
        const bool calibration = request == "calibration";
        Bench b(calibration ? Module : Loopback, calibration ? 5 : 7, 1.0);
        QDialog *dialog = nullptr;
        QPushButton *cancel = nullptr;
        QByteArray before;
        if (calibration) {
            b->connectToDevice();
            QTRY_VERIFY(b->isConnected());
            b->requestCalibration(11, 12);
            dialog = b->calibrationDialog();
            QTRY_VERIFY(dialog->isVisible());
            cancel = dialog->findChild<QPushButton *>("pbCancel");
            // A module that stores without answering: the send waits for its time-out.
            b.module.SetSilent(true);
            before = b.module.Calibration();
            b.cable.ClearLog();
            dialog->findChild<QSpinBox *>("numTip2")->setValue(240);
            dialog->findChild<QPushButton *>("pbSend")->click();
            // The row's text is for settings that have left: the send waits for the answer.
            QTRY_VERIFY(!b->midiProc()->sending());
        } else {
            // The test's 2,352 short messages take about three seconds on this cable.
            paceFor(b.cable, 2 * 2352, 3.0);
            b.action("actionTest_MIDI_interface")->trigger();
            dialog = b->midiTestDialog();
            cancel = dialog->findChild<QPushButton *>("btnCancel");
            QVERIFY(!cancel->isVisible());
            b.cable.ClearLog();
            dialog->findChild<QPushButton *>("btnTest")->click();
            QTRY_VERIFY(b.cable.SentMessages(0).size() > 10);
        }
        QVERIFY(b.busy());
        QVERIFY(b.cancelButton()->isVisible());
        QVERIFY(cancel->isVisible());
        if (how == "Esc")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == "button")
            cancel->click();
        else
            dialog->close();
        QVERIFY(!b->midiProc()->busy());
        QVERIFY(!b.busy());
        QVERIFY(!cancel->isVisible());
        QCOMPARE(dialog->isVisible(), how != "close");
        // The module may still answer the calibration it got: it is waited for as long as the
        // send would have waited (the rest of its 30 s, then a minute after a time-out).
        const QString said =
            calibration ? QStringLiteral("Sending the calibration cancelled after it had left: "
                                         "the DH-FCB module may have stored it. The DH-FCB module "
                                         "may still be storing what it got before the transfer "
                                         "was cancelled; it is free again in 1:")
                        : QStringLiteral("MIDI interface test cancelled.");
        QTRY_VERIFY2(calibration ? b.status().startsWith(said) : b.status() == said,
                     qPrintable(b.status()));
        QVERIFY(b.error().isEmpty());

        QTRY_VERIFY(!b->midiProc()->messageLeaving());
        const QList<QByteArray> sent = b.cable.SentMessages(0);
        if (calibration) {
            QCOMPARE(sent.size(), 1);
            QCOMPARE(quint8(sent[0].front()), quint8(0xF0));
            QCOMPARE(quint8(sent[0].back()), quint8(0xF7));
            QCOMPARE(b.module.Calibration(), before);
            return;
        }
        QCOMPARE(b->midiTestDialog()->resultText(), said);
        QVERIFY(b->midiTestDialog()->statusText().endsWith("\nTest cancelled"));
        // Whole short messages stopped part way, and nothing more goes out: no next pass.
        QVERIFY(sent.size() < 2352);
        for (const QByteArray &m : sent)
            QVERIFY(m.size() == 2 && quint8(m[0]) == 0xCF);
        QTest::qWait(300);
        QCOMPARE(b.cable.SentMessages(0), sent);
        QVERIFY(b.cable.WaitIdle(5000));
    }

    // Cancel's result shows once the device has got what it gets, whatever a status tip or
    // the port dialog did to the status bar meanwhile; not when a newer request has started
    // since.
    void cancelResultAfterStatusTip_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("a status tip meanwhile") << "status tip";
        QTest::newRow("a newer request meanwhile") << "request";
        QTest::newRow("the port dialog meanwhile") << "port dialog";
    }
    void cancelResultAfterStatusTip()
    {
        QFETCH(QString, meanwhile);
        Bench b(Module, 5, 1.0);
        b.module.SetPatchdump(directSelectDump());
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        QVERIFY(b->currentSetup()->BuildImage());
        if (meanwhile == "port dialog")
            // A piece a second: the cut setup is still leaving when the dialog is asked for.
            paceFor(b.cable, LinePacer::PieceBytes, 1.0);
        else
            b.addLine(b->currentSetup()->patchdump.size() / (2 * MidiProc::WireBytesPerSecond));
        QStringList shown;
        connect(b->statusBar(), &QStatusBar::messageChanged,
                [&shown](const QString &text) { shown << text; });
        b.action("actionDownload")->trigger();
        if (meanwhile == "port dialog")
            QTRY_VERIFY(b->midiProc()->sendProgress().sent > 0);
        else
            QTRY_VERIFY(b->windowStatus()->busyBar()->value() >= 200);
        b.cancelButton()->click();
        const QString said = QStringLiteral("Sending cancelled: the DH-FCB module got an "
                                            "incomplete setup, refuses it and keeps the setup "
                                            "it had.");
        if (meanwhile == "port dialog") {
            // Opened at once, it waits until the rest of the setup has stopped; closed, it
            // leaves Cancel's result to show.
            bool opened = false;
            QTimer poll;
            whenPortDialogOpens(poll, [&](QDialog *dialog) {
                opened = true;
                dialog->reject();
            });
            b.action("actionComm")->trigger();
            QTRY_VERIFY(opened);
            QTRY_VERIFY2(b.status().startsWith(said), qPrintable(b.status()));
        } else if (meanwhile == "status tip") {
            // The pointer rests on a menu item until the device has got the cut setup.
            QStatusTipEvent tip(QStringLiteral("Open a setup"));
            QApplication::sendEvent(b.w.data(), &tip);
            QTRY_VERIFY2(b.status().startsWith(said), qPrintable(b.status()));
            const QString result = b.status();
            QStatusTipEvent gone{QString()};
            QApplication::sendEvent(b.w.data(), &gone);
            QCOMPARE(b.status(), result);
        } else {
            b.action("actionUpload")->trigger();
            QCOMPARE(b.status(), QStringLiteral("Receiving patchdump..."));
            QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
            for (const QString &text : shown)
                QVERIFY2(!text.startsWith(said), qPrintable(text));
        }
        // The line's thread stops before the device goes.
        b.cable.SetKnobs(MidiCable::Knobs());
    }

    // A result text stays through a status tip. A send's result says when the setup on
    // screen was edited while it travelled: the device holds the setup as it was at Send.
    void resultTexts_data()
    {
        QTest::addColumn<QString>("transfer");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("said");
        const QString changed = " The setup on screen changed after it was sent; the device "
                                "holds the setup as it was at Send.";
        QTest::newRow("receive") << "receive" << false << "Patchdump successfully received.";
        QTest::newRow("module send")
            << "module" << false << "Data transfer completed successfully.";
        QTest::newRow("classic send") << "classic" << false << "Patchdump successfully sent.";
        QTest::newRow("module send, edited meanwhile")
            << "module" << true << "Data transfer completed successfully." + changed;
        QTest::newRow("classic send, edited meanwhile")
            << "classic" << true << "Patchdump successfully sent." + changed;
        // The first send to a factory unit reads the unit's own bytes before anything leaves.
        QTest::newRow("first factory send, edited while the unit's bytes are read")
            << "factory" << true << "Patchdump successfully sent." + changed;
    }
    void resultTexts()
    {
        QFETCH(QString, transfer);
        QFETCH(bool, edit);
        QFETCH(QString, said);
        const bool factory = transfer == "factory";
        const bool classic = factory || transfer == "classic";
        Bench b(factory ? Factory : classic ? Zel102 : Module, factory ? 7 : classic ? 6 : 5, 1.0);
        b.module.SetPatchdump(directSelectDump());
        // A unit whose own bytes (its pedal calibration among them) differ from a new setup's.
        b.fcb.SetImage(FcbSim::MakeImage(5));
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b->togglePresetConfig();
        b->pressSwitch(0);
        b->releaseSwitch(0);
        QByteArray message;
        QByteArray image;
        if (factory) {
            // The setup as at Send, with the unit's own bytes in it.
            FCBSetup unit;
            QVERIFY(unit.FromSysEx(FcbSim::DumpOf(b.fcb.Image())));
            FCBSetup atSend;
            atSend.CopyFileForm(*b->currentFcbSetup());
            atSend.TakeFactoryBytes(unit);
            atSend.BuildImage();
            message = atSend.Patchdump();
            image = atSend.MemoryImage();
        } else if (classic) {
            b->currentFcbSetup()->BuildImage();
            message = b->currentFcbSetup()->Patchdump();
        } else {
            QVERIFY(b->currentSetup()->BuildImage());
            message = b->currentSetup()->patchdump;
        }
        b.addLine(message.size() / (2 * MidiProc::WireBytesPerSecond));
        b.cable.ClearLog();
        b.fcb.ClearReceived();
        // The unit's bytes wait on the cable while the user edits.
        b.cable.HoldDeliveries(factory);
        b.action(transfer == "receive" ? "actionUpload" : "actionDownload")->trigger();
        if (edit) {
            if (factory)
                QTRY_COMPARE(b.fcb.Received().size(), 1);
            else
                QTRY_VERIFY(b->windowStatus()->busyBar()->value() >= 200);
            if (classic)
                b->editorPanels()->classicPreset()->findChild<QCheckBox *>("cbNote")->click();
            else
                b->editorPanels()->presetConfig()->findChild<QLineEdit *>("txtName")->setText(
                    "EDITED");
            QVERIFY(b->isWindowModified());
        }
        b.cable.HoldDeliveries(false);
        QTRY_COMPARE(b.status(), said);
        // What the read of the unit's bytes asked for, then the setup.
        if (transfer != "receive")
            QCOMPARE(b.cable.SentMessages(0).value(factory ? 1 : 0), message);
        if (transfer == "module")
            QCOMPARE(b.module.Patchdump(), message);
        if (factory) {
            // The unit stored the setup as it was at Send; the screen keeps the edit, marked.
            QCOMPARE(b.fcb.Image(), image);
            QVERIFY(b->currentFcbSetup()->PresetAt(0)->noteEnabled);
            QVERIFY(b->isWindowModified());
        }
        QStatusTipEvent tip(QStringLiteral("Open a setup"));
        QApplication::sendEvent(b.w.data(), &tip);
        QCOMPARE(b.status(), QStringLiteral("Open a setup"));
        QStatusTipEvent gone{QString()};
        QApplication::sendEvent(b.w.data(), &gone);
        QCOMPARE(b.status(), said);
    }

    // A send whose outcome the device does not report says only what is known. The factory
    // FCB1010 never acknowledges a setup (with SysEx receive off it ignores it): until the
    // read-back has come, nobody knows whether it stored it, and a read-back that does not
    // come in time leaves it open; FCB-Zel 1.0.3 acknowledges, so that much is said. The
    // unit's own setup, read before a first send, is named when it holds up the next Send,
    // and one that does not come in time leaves the unit as it was, which is said. A module
    // that answers a cancelled calibration send later is reported.
    void sendOutcomes_data()
    {
        QTest::addColumn<QString>("kase");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("stored");
        const QString hint = "Download failed! Did you enable SysexReceive on your FCB1010?";
        QTest::newRow("ignored send, quit question during the read-back")
            << "quit"
            << "The sent setup is still being read back from the FCB1010 to check it.\nWhether "
               "the FCB1010 stored the setup is not known until it is read back: if you quit now, "
               "it is not read back.\nQuit anyway?"
            << hint << false;
        QTest::newRow("quit question while the unit's setup is read")
            << "quit unit bytes"
            << "The FCB1010's own setup is still being read before the setup is sent to it.\n"
               "Nothing has been sent yet: if you quit now, the FCB1010 keeps its setup.\nQuit "
               "anyway?"
            << hint << false;
        QTest::newRow("ignored send, Cancel during the read-back")
            << "cancel"
            << "Sending cancelled while the setup was read back: whether the FCB1010 stored it "
               "is not known. Receive its setup to see what it holds. The FCB1010 is still "
               "sending its setup, which was asked for to check the send; it is free again in "
               "0:0"
            << QString() << false;
        QTest::newRow("factory unit, read-back answered late")
            << "late"
            << "Connection timeout occurred! The setup was sent, but the FCB1010 did not answer "
               "the read-back: whether it stored the setup is not known."
            << QString() << true;
        QTest::newRow("factory unit, its own setup answered late before a first send")
            << "late unit bytes"
            << "Connection timeout occurred! Nothing was sent: the FCB1010 keeps its setup."
            << QString() << false;
        QTest::newRow("FCB-Zel 1.0.3, read-back answered late")
            << "late zel"
            << "Connection timeout occurred! The FCB1010 stored the setup, but did not answer the "
               "read-back: it was not checked."
            << QString() << true;
        const QString unitBusy = "The FCB1010 is still sending its own setup, which was asked for "
                                 "before the send so that its pedal calibration is kept in what "
                                 "is sent; it is free again in 0:0";
        QTest::newRow("Cancel while the unit's setup is read, then Send")
            << "unit bytes"
            << "Sending cancelled before any data left: the FCB1010 keeps its setup. " + unitBusy
            << unitBusy << false;
        QTest::newRow("cancelled calibration, stored later")
            << "calibration ACK"
            << "Sending the calibration cancelled after it had left: the DH-FCB module has "
               "stored it."
            << QString() << true;
        QTest::newRow("cancelled calibration, refused later")
            << "calibration NAK"
            << "Sending the calibration cancelled after it had left: the DH-FCB module refused "
               "it and keeps its calibration."
            << QString() << false;
    }
    void sendOutcomes()
    {
        QFETCH(QString, kase);
        QFETCH(QString, said);
        QFETCH(QString, after);
        QFETCH(bool, stored);
        ScriptedPrompter prompter;
        if (kase.startsWith("calibration")) {
            // Time-outs five times as long: the answer comes while the cancelled send settles.
            Bench b(Module, 5, 5.0);
            auto s = b.module.GetSettings();
            s.ackCalibration = false; // the test gives its answer
            s.nakEverything = kase.endsWith("NAK");
            b.module.SetSettings(s);
            b->connectToDevice();
            QTRY_VERIFY(b->isConnected());
            b->requestCalibration(11, 12);
            CalibrationDialog *dialog = b->calibrationDialog();
            QTRY_VERIFY(dialog->isVisible());
            QByteArray expected = b.module.Calibration();
            const QByteArray before = expected;
            expected[3] = char(240);
            dialog->findChild<QSpinBox *>("numTip2")->setValue(240);
            dialog->findChild<QPushButton *>("pbSend")->click();
            QTRY_VERIFY(!b->midiProc()->sending());
            dialog->findChild<QPushButton *>("pbCancel")->click();
            QTRY_VERIFY2(b.status().startsWith("Sending the calibration cancelled after it had "
                                               "left: the DH-FCB module may have stored it. The "
                                               "DH-FCB module may still be storing what it got "
                                               "before the transfer was cancelled; it is free "
                                               "again in "),
                         qPrintable(b.status()));
            // It stores what it got, and answers once done.
            b.cable.DeviceSend(0, QByteArray::fromHex("F07E7E7CF7"));
            b.cable.DeviceSend(0,
                               QByteArray::fromHex(s.nakEverything ? "F07E7E7EF7" : "F07E7E7FF7"));
            QTRY_COMPARE(b.status(), said);
            QCOMPARE(b.module.Calibration(), stored ? expected : before);
            QVERIFY(b.error().isEmpty());
            QCOMPARE(b->midiProc()->deviceBusy().operation, int(NoOperation));
            dialog->reject();
            return;
        }
        const bool zel = kase == "late zel";
        // Time-outs a twentieth where the read-back is to time out, else a fifth.
        Bench b(zel ? Zel103 : Factory, zel ? 6 : 7, kase.startsWith("late") ? 0.05 : 0.2);
        auto s = b.fcb.GetSettings();
        s.sysexReceive = kase == "late" || zel;
        b.fcb.SetSettings(s);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        const QByteArray before = b.fcb.Image();
        if (!kase.endsWith("unit bytes")) {
            // The unit's setup is known; the one on screen differs from it.
            b.action("actionUpload")->trigger();
            QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
            b->currentFcbSetup()->PresetAt(3)->pc[1] ^= 1;
        }
        b.fcb.ClearReceived();
        if (kase.startsWith("late")) {
            // The acknowledge of FCB-Zel passes (the factory unit gives none); the read-back,
            // or the unit's own setup asked for before a first send, comes after its time-out.
            MidiCable::Fault f;
            f.kind = MidiCable::FaultKind::Late;
            f.skipMessages = zel ? 1 : 0;
            f.delayMs = 4000;
            b.cable.InjectFault(f);
            b.action("actionDownload")->trigger();
            QTRY_VERIFY2(b.error().contains(said), qPrintable(b.error()));
            QVERIFY(b.idle());
            if (!stored) {
                // Only the request for its setup reached the unit; its late setup is not sent
                // on.
                QVERIFY2(b.error().endsWith("&nbsp;" + said), qPrintable(b.error()));
                QCOMPARE(b.fcb.Received().size(), 1);
                QVERIFY(b.cable.WaitIdle(10000));
                QTest::qWait(50); // time for the window to handle it
                QCOMPARE(b.fcb.Received().size(), 1);
                QCOMPARE(b.fcb.Image(), before);
                QVERIFY2(b.error().endsWith("&nbsp;" + said), qPrintable(b.error()));
                return;
            }
            // The unit holds the copy made for its firmware (FCB-Zel 1.0.3 marks on a setup
            // received with other marks); the setup on screen is not converted by a send.
            FCBFirmwareConversion::Target unit =
                FCBFirmwareConversion::TargetOf(*b->currentFcbSetup());
            if (zel)
                unit.firmware103 = true;
            const FCBFirmwareConversion forUnit(*b->currentFcbSetup(), unit);
            forUnit.Converted().BuildImage();
            QCOMPARE(b.fcb.Image(), forUnit.Converted().MemoryImage());
            // The late read-back changes nothing.
            QVERIFY(b.cable.WaitIdle(10000));
            QTest::qWait(50); // time for the window to handle it
            QVERIFY2(b.error().contains(said), qPrintable(b.error()));
            return;
        }
        // What the unit sends waits on the cable until the test has looked.
        b.cable.HoldDeliveries(true);
        b.action("actionDownload")->trigger();
        // The request for the unit's setup has reached it: after the ignored setup for a
        // read-back, as the first message before a first send.
        const int requestAt = kase.endsWith("unit bytes") ? 0 : 1;
        QTRY_COMPARE(b.fcb.Received().size(), requestAt + 1);
        QCOMPARE(b.fcb.Received().at(requestAt).size(), 8);
        QTRY_VERIFY(!b->midiProc()->sending());
        QVERIFY(b->midiProc()->busy());
        if (kase.startsWith("quit")) {
            prompter.buttons << QMessageBox::No;
            QVERIFY(!b->close());
            QCOMPARE(prompter.asked.size(), 1);
            QCOMPARE(prompter.asked[0].text, said);
            // New is refused with the same words for what runs.
            b.action("actionNew_setup")->trigger();
            QCOMPARE(prompter.asked.size(), 2);
            QCOMPARE(prompter.asked[1].text,
                     said.section('\n', 0, 0) + "\nPlease wait until it has finished.");
            b.cable.HoldDeliveries(false);
            QTRY_VERIFY2(b.error().contains(after), qPrintable(b.error()));
        } else {
            b.cancelButton()->click();
            QTRY_VERIFY2(b.status().startsWith(said), qPrintable(b.status()));
            if (!after.isEmpty()) {
                // The next Send says what holds it up.
                b.action("actionDownload")->trigger();
                QCOMPARE(prompter.asked.size(), 1);
                QVERIFY2(prompter.asked[0].text.startsWith(after),
                         qPrintable(prompter.asked[0].text));
                QVERIFY(prompter.asked[0].text.endsWith("\nPlease wait until it has finished."));
            }
            b.cable.HoldDeliveries(false);
        }
        QVERIFY(b.cable.WaitIdle(10000));
        QTRY_VERIFY(b.idle());
        QVERIFY(!stored);
        QCOMPARE(b.fcb.Image(), before);
    }

    // The module's first answer to a setup it got whole comes after the send's time-out, or
    // 1.4 s after its Cancel (later than a cut setup's refusal): the window says what is
    // known meanwhile, refuses a Send until the answer has come or can no longer come, and
    // then says what the module holds; the next Send goes out at once.
    void moduleAnswersLate_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("accepted"); // WAIT, then ACK; else NAK
        QTest::addColumn<QString>("meanwhile"); // the error or status until the module answers
        QTest::addColumn<QString>("notice");    // the box that refuses a Send meanwhile
        QTest::addColumn<QString>("said");      // once it has answered
        const QString timedOut =
            "Connection timeout occurred! The whole setup was sent, but the DH-FCB module did "
            "not answer in time: whether it stored it is not known. ";
        const QString busyTimedOut = "The DH-FCB module may still be storing what it got before "
                                     "the time-out; it is free again in 0:0";
        const QString cancelled = "Sending cancelled after the whole setup had left: the DH-FCB "
                                  "module may have stored it. ";
        // The rest of the send's 4 s wait, then the two minutes after a time-out.
        const QString busyCancelled = "The DH-FCB module may still be storing what it got before "
                                      "the transfer was cancelled; it is free again in 2:0";
        QTest::newRow("WAIT after the time-out, then ACK")
            << false << true << timedOut + busyTimedOut << busyTimedOut
            << "Sending timed out after the whole setup had left, but the DH-FCB module "
               "answered later: it has stored it.";
        QTest::newRow("NAK after the time-out")
            << false << false << timedOut + busyTimedOut << busyTimedOut
            << "Sending timed out after the whole setup had left, but the DH-FCB module "
               "answered later: it refused it and keeps the setup it had.";
        QTest::newRow("WAIT and ACK 1.4 s after the Cancel")
            << true << true << cancelled + busyCancelled << busyCancelled
            << "Sending cancelled after the whole setup had left: the DH-FCB module has stored "
               "it.";
        QTest::newRow("NAK 1.4 s after the Cancel")
            << true << false << cancelled + busyCancelled << busyCancelled
            << "Sending cancelled after the whole setup had left: the DH-FCB module refused it "
               "and keeps the setup it had.";
    }
    void moduleAnswersLate()
    {
        QFETCH(bool, cancel);
        QFETCH(bool, accepted);
        QFETCH(QString, meanwhile);
        QFETCH(QString, notice);
        QFETCH(QString, said);
        // Time-outs twice as long where the answer comes 1.4 s after the Cancel: 2.8 s then.
        Bench b(Module, 5, cancel ? 2.0 : 0.05);
        auto s = b.module.GetSettings();
        s.finalHandshake = false; // the test gives the ACK after the WAIT
        s.nakEverything = !accepted;
        b.module.SetSettings(s);
        const QByteArray before = b.module.Patchdump();
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        QVERIFY(b->currentSetup()->BuildImage());
        const QByteArray setup = b->currentSetup()->patchdump;
        QVERIFY(setup != before);
        ScriptedPrompter prompter;
        // What the module answers stays on the cable until the send has timed out, or until
        // 1.4 s after the Cancel.
        b.cable.HoldDeliveries(true);
        b.action("actionDownload")->trigger();
        QTRY_VERIFY(!b->midiProc()->sending());
        QElapsedTimer clock;
        clock.start();
        if (cancel) {
            b.cancelButton()->click();
            QTRY_VERIFY2(b.status().startsWith(meanwhile), qPrintable(b.status()));
        } else {
            QTRY_VERIFY2(b.error().contains(meanwhile), qPrintable(b.error()));
        }
        QVERIFY(b.idle());
        // A Send meanwhile is refused with how long the module may take.
        b.action("actionDownload")->trigger();
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].text.startsWith(notice), qPrintable(prompter.asked[0].text));
        QVERIFY(prompter.asked[0].text.endsWith("\nPlease wait until it has finished."));
        QVERIFY(b.idle());
        if (cancel)
            QTest::qWait(int(qMax<qint64>(0, 2800 - clock.elapsed())));
        b.cable.HoldDeliveries(false);
        if (accepted) {
            // It stores what it got, and says so when done.
            QTRY_VERIFY(b->midiProc()->deviceBusy().storing);
            b.cable.DeviceSend(0, QByteArray::fromHex("F07E7E7FF7"));
        }
        QTRY_VERIFY2(b.status() == said, qPrintable(b.status()));
        QVERIFY2(b.error().isEmpty(), qPrintable(b.error()));
        QVERIFY(b.module.Patchdump() == (accepted ? setup : before));
        QCOMPARE(b->midiProc()->deviceBusy().operation, int(NoOperation));

        // Free again: the next Send goes out at once.
        s.finalHandshake = true;
        s.nakEverything = false;
        b.module.SetSettings(s);
        b.action("actionDownload")->trigger();
        QTRY_COMPARE(b.status(), QStringLiteral("Data transfer completed successfully."));
        QVERIFY(b.module.Patchdump() == setup);
        QCOMPARE(prompter.asked.size(), 1);
    }

    // A Cancel given while the module's answer to a whole send is awaited (at once after
    // the line's end, shortly before the time-out, or after its WAIT) does not shorten that
    // wait: the module is given as long as without the Cancel (the rest of the reply wait,
    // then the time after a time-out; after a WAIT, the rest of its store wait). A Send
    // meanwhile, right after the Cancel and again later, is refused with how long that
    // lasts; the answer is said when it comes, the module holds what the window says, and a
    // Send after it goes at once.
    void cancelledSendAnswerAwaited_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("answer");
        for (const char *what : {"setup", "firmware", "calibration"}) {
            for (const char *when : {"at once", "before the time-out", "after a WAIT"}) {
                // The module answers calibration data without a WAIT.
                if (QByteArray(what) == "calibration" && QByteArray(when) == "after a WAIT")
                    continue;
                for (const char *answer : {"ACK", "NAK", "none"})
                    QTest::addRow("%s, Cancel %s, %s", what, when, answer)
                        << QString::fromLatin1(what) << QString::fromLatin1(when)
                        << QString::fromLatin1(answer);
            }
        }
    }
    void cancelledSendAnswerAwaited()
    {
        QFETCH(QString, what);
        QFETCH(QString, when);
        QFETCH(QString, answer);
        const bool setup = what == "setup";
        const bool firmwareSend = what == "firmware";
        const bool afterWait = when == "after a WAIT";
        const bool beforeTimeout = when == "before the time-out";
        // The setup's reply wait is short: a Cancel shortly before its end needs a longer one.
        const double factor = !setup ? 0.05 : beforeTimeout ? 0.25 : 0.1;
        const int replyWait = int((setup ? MidiProc::SendTimeout : MidiProc::DumpTimeout) * factor);
        const int storeWait =
            int((firmwareSend ? MidiProc::FirmwareStoreTimeout : MidiProc::StoreTimeout) * factor);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
        const QString file = dir.filePath("update.dhf");
        const QByteArray firmware = writeFirmware(file, 20000);
        const QByteArray calibration = QByteArray::fromHex("0BE006D6213243546576071112131415");
        ScriptedPrompter prompter;
        Bench b(Module, 5, factor);
        auto s = b.module.GetSettings();
        s.finalHandshake = false; // a stored setup or firmware gets WAIT; the test gives the rest
        s.nakEverything = answer == "NAK" && !afterWait;
        b.module.SetSettings(s);
        const QByteArray setupBefore = b.module.Patchdump();
        const QByteArray calibrationBefore = b.module.Calibration();
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        QVERIFY(b->currentSetup()->BuildImage());
        const QByteArray sentSetup = b->currentSetup()->patchdump;
        QVERIFY(sentSetup != setupBefore);
        b.module.SetSilent(answer == "none" && !afterWait);
        // What the module answers waits on the cable until the test lets it through.
        if (setup) {
            b.cable.HoldDeliveries(true);
            b.action("actionDownload")->trigger();
        } else if (firmwareSend) {
            // The unlock is answered at once; the firmware takes half a second to leave.
            paceFor(b.cable, firmwareMessage(firmware).size(), 0.5);
            prompter.fileNames << file;
            prompter.buttons << QMessageBox::Yes;
            b.action("actionFirmware")->trigger();
            QTRY_COMPARE(b->midiProc()->operation(), int(FirmwareSend));
            b.cable.HoldDeliveries(true);
        } else {
            b.cable.HoldDeliveries(true);
            b->sendCalibration(calibration);
        }
        // Closely: the setup's reply wait is short.
        QVERIFY(QTest::qWaitFor([&] { return !b->midiProc()->sending(); }, 10000));
        QVERIFY(b->midiProc()->busy());
        if (afterWait) {
            b.cable.HoldDeliveries(false);
            QTRY_VERIFY(b->midiProc()->moduleStoring());
            b.cable.HoldDeliveries(true);
        } else if (beforeTimeout) {
            QTest::qWait(replyWait - 300);
            QVERIFY(b->midiProc()->busy());
        }
        QElapsedTimer sinceCancel;
        sinceCancel.start();
        if (what == "calibration")
            b->calibrationDialog()->findChild<QPushButton *>("pbCancel")->click();
        else
            b.cancelButton()->click();
        const QString cancelled =
            setup ? "Sending cancelled after the whole setup had left: the DH-FCB module may "
                    "have stored it. "
            : firmwareSend
                ? "Firmware upgrade cancelled after the whole firmware had left: the DH-FCB "
                  "module may be installing it. Do not switch it off. "
                : "Sending the calibration cancelled after it had left: the DH-FCB module may "
                  "have stored it. ";
        const QString busy =
            QStringLiteral("The DH-FCB module %1 storing what it got before the transfer was "
                           "cancelled; it is free again in ")
                .arg(afterWait ? "is still" : "may still be");
        QTRY_VERIFY2(b.status().startsWith(cancelled + busy), qPrintable(b.status()));
        QVERIFY(b.idle());
        // It is owed as long as the send would have waited for it in all (counted from the
        // Cancel: a loaded machine may take a while to say it).
        const qint64 owed = b->midiProc()->deviceBusy().msLeft;
        QVERIFY2(owed + sinceCancel.elapsed() > (afterWait ? 0 : storeWait) &&
                     owed <= (afterWait ? storeWait : replyWait + storeWait),
                 qPrintable(QString::number(owed)));
        // Send at once after the Cancel, and again once the Cancel's own wait would have
        // ended: refused both times.
        const auto sendRefused = [&] {
            const qsizetype asked = prompter.asked.size();
            b.action("actionDownload")->trigger();
            if (prompter.asked.size() != asked + 1)
                return false;
            const QString text = prompter.asked.last().text;
            return text.startsWith(busy.left(busy.indexOf(';'))) &&
                   text.endsWith("\nPlease wait until it has finished.") && b.idle();
        };
        QVERIFY(sendRefused());
        const int replyLeft = afterWait ? 0 : beforeTimeout ? 300 : replyWait;
        QTest::qWait(int(qMax<qint64>(0, replyLeft + 400 - sinceCancel.elapsed())));
        QVERIFY2(sendRefused(), qPrintable(prompter.asked.last().text));
        b.cable.HoldDeliveries(false);
        QString said;
        const QString sent = setup ? "Sending cancelled after the whole setup had left"
                             : firmwareSend
                                 ? "Firmware upgrade cancelled after the whole firmware had left"
                                 : "Sending the calibration cancelled after it had left";
        if (answer == "ACK") {
            if (!setup && !firmwareSend) {
                // Its ACK was held; it comes now.
            } else {
                if (!afterWait)
                    QTRY_VERIFY(b->midiProc()->deviceBusy().storing);
                b.cable.DeviceSend(0, QByteArray::fromHex("F07E7E7FF7"));
            }
            said = sent + ": the DH-FCB module has " +
                   (firmwareSend ? "installed it." : "stored it.");
        } else if (answer == "NAK") {
            if (afterWait) {
                // Storing failed: it keeps what it had.
                b.module.SetPatchdump(setupBefore);
                b.cable.DeviceSend(0, QByteArray::fromHex("F07E7E7EF7"));
            }
            said = sent + ": the DH-FCB module refused it and keeps " +
                   (setup          ? "the setup it had."
                    : firmwareSend ? "the firmware it had."
                                   : "its calibration.");
        }
        if (said.isEmpty()) {
            // None comes: the wait ends, and the status no longer says how long it lasts.
            QTRY_VERIFY_WITH_TIMEOUT(b->midiProc()->deviceBusy().operation == NoOperation,
                                     int(owed) + 5000);
            QTRY_COMPARE(b.status(), cancelled.trimmed());
        } else {
            QTRY_VERIFY2(b.status() == said, qPrintable(b.status()));
            QCOMPARE(b->midiProc()->deviceBusy().operation, int(NoOperation));
        }
        QVERIFY2(b.error().isEmpty(), qPrintable(b.error()));
        // The module holds what the window said.
        const bool stored = answer == "ACK" || (afterWait && answer == "none");
        if (setup)
            QVERIFY(b.module.Patchdump() == (stored ? sentSetup : setupBefore));
        else if (what == "calibration")
            QCOMPARE(b.module.Calibration(), stored ? calibration : calibrationBefore);
        else if (answer != "NAK" || !afterWait)
            QCOMPARE(b.module.Firmware().left(firmware.size()), stored ? firmware : QByteArray());

        // Free again: the next Send goes out at once and gets its own answer.
        s.finalHandshake = true;
        s.nakEverything = false;
        b.module.SetSettings(s);
        b.module.SetSilent(false);
        b.cable.SetKnobs(MidiCable::Knobs());
        const qsizetype asked = prompter.asked.size();
        b.action("actionDownload")->trigger();
        QTRY_COMPARE(b.status(), QStringLiteral("Data transfer completed successfully."));
        QVERIFY(b.module.Patchdump() == sentSetup);
        QCOMPARE(prompter.asked.size(), asked);
    }

    // Once the whole message has left, the quit question says what the module does with it
    // (stores it, or has not answered yet), and a port that goes away before it answers
    // leaves open whether it stored it; a port that goes while the message still leaves
    // says nothing of the kind.
    void moduleHasWholeSend_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("state"); // "awaited", "storing" (after its WAIT), "leaving"
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("portGone");
        const QString setupGone = "The whole setup had been sent: whether the DH-FCB module "
                                  "stored it is not known.";
        QTest::newRow("setup, answer awaited")
            << "setup" << "awaited"
            << "The whole setup has been sent to the DH-FCB module; its answer is awaited (it "
               "may be storing the setup).\nIf you quit now, you will not learn whether it "
               "succeeded.\nQuit anyway?"
            << setupGone;
        QTest::newRow("setup, storing")
            << "setup" << "storing"
            << "The DH-FCB module has the whole setup and is storing it; its answer is "
               "awaited.\nIf you quit now, you will not learn whether it succeeded.\nQuit anyway?"
            << setupGone;
        QTest::newRow("setup, still leaving")
            << "setup" << "leaving"
            << "The setup is still being sent to the DH-FCB module.\nIf you quit now, the send is "
               "cut off: the DH-FCB module refuses the incomplete setup and keeps the setup it "
               "had.\nQuit anyway?"
            << QString();
        QTest::newRow("firmware, storing")
            << "firmware" << "storing"
            << "The DH-FCB module has the whole firmware and is installing it; its answer is "
               "awaited.\nDo not switch it off. If you quit now, you will not learn whether it "
               "succeeded.\nQuit anyway?"
            << "The whole firmware had been sent: whether the DH-FCB module installs it is not "
               "known. Do not switch it off.";
        QTest::newRow("calibration, answer awaited")
            << "calibration" << "awaited"
            << "The calibration settings have been sent to the DH-FCB module; its answer is "
               "awaited.\nIf you quit now, you will not learn whether the DH-FCB module stored "
               "the calibration settings.\nQuit anyway?"
            << "The calibration settings had been sent: whether the DH-FCB module stored them is "
               "not known.";
    }
    void moduleHasWholeSend()
    {
        QFETCH(QString, what);
        QFETCH(QString, state);
        QFETCH(QString, question);
        QFETCH(QString, portGone);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
        const QString file = dir.filePath("update.dhf");
        const QByteArray firmware = writeFirmware(file, 20000);
        ScriptedPrompter prompter;
        Bench b(Module, 5, 10.0);
        auto s = b.module.GetSettings();
        s.finalHandshake = false; // WAIT only
        s.ackCalibration = false;
        b.module.SetSettings(s);
        const QByteArray before = b.module.Patchdump();
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.module.SetSilent(state != "storing");
        if (what == "setup") {
            QVERIFY(b->currentSetup()->BuildImage());
            if (state == "leaving")
                paceFor(b.cable, b->currentSetup()->patchdump.size(), 4.0);
            b.action("actionDownload")->trigger();
        } else if (what == "firmware") {
            prompter.fileNames << file;
            prompter.buttons << QMessageBox::Yes;
            b.module.SetSilent(false);
            b.action("actionFirmware")->trigger();
        } else {
            b->sendCalibration(QByteArray(16, 1));
        }
        if (state == "storing")
            QTRY_VERIFY(b->midiProc()->moduleStoring());
        else if (state == "awaited")
            QTRY_VERIFY(!b->midiProc()->sending());
        QVERIFY(b->midiProc()->busy());
        QCOMPARE(b->midiProc()->sending(), state == "leaving");

        prompter.buttons << QMessageBox::No;
        QVERIFY(!b->close());
        QCOMPARE(prompter.asked.last().text, question);
        QVERIFY(b.busy());

        // The module's ports go (its program ended, say) before it answers.
        b.cable.SetPortPresent(0, false);
        QTRY_VERIFY_WITH_TIMEOUT(b.idle(), 5000);
        const QString gone = QStringLiteral("The MIDI OUT port Cable 1 no longer exists.");
        QVERIFY2(b.error().endsWith(portGone.isEmpty() ? gone : gone + QLatin1Char(' ') + portGone),
                 qPrintable(b.error()));
        if (what == "setup" && state == "leaving")
            QCOMPARE(b.module.Patchdump(), before);
    }

    // The module got the whole setup or firmware and then falls silent: after its WAIT
    // (its time-out is said as one before a WAIT, and its answer is still awaited and said
    // when it comes), or after a Cancel or a time-out, until its ports go (then what it
    // holds is not known, and said beside the port's text), also when a late WAIT gave it
    // its store wait again and its ports go after the first wait would have ended.
    void moduleSilentAfterWholeSend_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("then");
        for (const char *what : {"setup", "firmware"})
            for (const char *then : {"WAIT, then nothing", "Cancel, port gone",
                                     "time-out, port gone"})
                QTest::addRow("%s, %s", what, then)
                    << QString::fromLatin1(what) << QString::fromLatin1(then);
        for (const char *then : {"Cancel, late WAIT, port gone", "time-out, late WAIT, port gone"})
            QTest::addRow("setup, %s", then) << QStringLiteral("setup") << QString::fromLatin1(then);
    }
    void moduleSilentAfterWholeSend()
    {
        QFETCH(QString, what);
        QFETCH(QString, then);
        const bool setup = what == "setup";
        const bool afterWait = then.startsWith("WAIT");
        const bool lateWait = then.contains("late WAIT");
        // A store wait of six seconds leaves room for a late WAIT and the port watch.
        const double factor = lateWait ? 0.1 : 0.05;
        const int storeWait =
            int((setup ? MidiProc::StoreTimeout : MidiProc::FirmwareStoreTimeout) * factor);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
        const QString file = dir.filePath("update.dhf");
        const QByteArray firmware = writeFirmware(file, 20000);
        ScriptedPrompter prompter;
        Bench b(Module, 5, factor);
        auto s = b.module.GetSettings();
        s.finalHandshake = false; // WAIT only
        b.module.SetSettings(s);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        QVERIFY(b->currentSetup()->BuildImage());
        const QByteArray sentSetup = b->currentSetup()->patchdump;
        if (setup) {
            b.module.SetSilent(!afterWait);
            b.action("actionDownload")->trigger();
        } else {
            prompter.fileNames << file;
            prompter.buttons << QMessageBox::Yes;
            b.action("actionFirmware")->trigger();
            // The unlock is answered; the firmware is not, unless with its WAIT.
            QTRY_COMPARE(b->midiProc()->operation(), int(FirmwareSend));
            b.module.SetSilent(!afterWait);
        }
        QTRY_VERIFY(!b->midiProc()->sending());
        const QString unknown =
            setup ? "whether it stored it is not known."
                  : "whether it installs it is not known. Do not switch it off.";
        const QString timedOut = "Connection timeout occurred! The whole " + what +
                                 " was sent, but the DH-FCB module did not answer in time: " +
                                 unknown + " The DH-FCB module may still be storing what it got "
                                           "before the time-out; it is free again in ";
        if (afterWait) {
            QTRY_VERIFY(b->midiProc()->moduleStoring());
            QTRY_VERIFY2_WITH_TIMEOUT(b.error().contains(timedOut), qPrintable(b.error()),
                                      storeWait + 5000);
            QVERIFY(b.idle());
            // Its answer is still awaited: a Send meanwhile is refused.
            const qsizetype asked = prompter.asked.size();
            b.action("actionDownload")->trigger();
            QCOMPARE(prompter.asked.size(), asked + 1);
            QVERIFY2(prompter.asked.last().text.startsWith(
                         "The DH-FCB module may still be storing what it got before the "
                         "time-out; it is free again in "),
                     qPrintable(prompter.asked.last().text));
            QVERIFY(b.idle());
            QTest::qWait(500);
            b.cable.DeviceSend(0, QByteArray::fromHex("F07E7E7FF7"));
            const QString said =
                setup ? "Sending timed out after the whole setup had left, but the DH-FCB "
                        "module answered later: it has stored it."
                      : "Firmware upgrade timed out after the whole firmware had left, but the "
                        "DH-FCB module answered later: it has installed it.";
            QTRY_VERIFY2(b.status() == said, qPrintable(b.status()));
            QVERIFY2(b.error().isEmpty(), qPrintable(b.error()));
            QCOMPARE(b->midiProc()->deviceBusy().operation, int(NoOperation));
            if (setup)
                QVERIFY(b.module.Patchdump() == sentSetup);
            else
                QCOMPARE(b.module.Firmware().left(firmware.size()), firmware);
            return;
        }
        if (then.startsWith("Cancel")) {
            b.cancelButton()->click();
            const QString cancelled =
                setup ? "Sending cancelled after the whole setup had left: the DH-FCB module may "
                        "have stored it. "
                      : "Firmware upgrade cancelled after the whole firmware had left: the "
                        "DH-FCB module may be installing it. Do not switch it off. ";
            QTRY_VERIFY2(b.status().startsWith(cancelled), qPrintable(b.status()));
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(b.error().contains(timedOut), qPrintable(b.error()),
                                      20000);
        }
        QVERIFY(b.idle());
        QVERIFY(b->midiProc()->deviceBusy().operation != NoOperation);
        if (lateWait) {
            // Two seconds before the wait would end, the module says it stores what it got:
            // it is given its store wait again from here. Its ports go after the first wait
            // would have ended.
            const qint64 owed = b->midiProc()->deviceBusy().msLeft;
            QElapsedTimer clock;
            clock.start();
            QTest::qWait(int(qMax<qint64>(0, owed - 2000)));
            b.cable.DeviceSend(0, QByteArray::fromHex("F07E7E7CF7"));
            QTRY_VERIFY(b->midiProc()->deviceBusy().storing);
            QTest::qWait(int(qMax<qint64>(0, owed + 500 - clock.elapsed())));
            QVERIFY(b->midiProc()->deviceBusy().storing);
        }
        // The module's ports go (its program ended, say) before it answers.
        b.cable.SetPortPresent(0, false);
        const QString gone = "The MIDI OUT port Cable 1 no longer exists. The whole " + what +
                             " had been sent: " +
                             (setup ? "whether the DH-FCB module stored it is not known."
                                    : "whether the DH-FCB module installs it is not known. Do "
                                      "not switch it off.");
        QTRY_VERIFY2(b.error().endsWith("&nbsp;" + gone), qPrintable(b.error()));
        QTRY_COMPARE(b->midiProc()->deviceBusy().operation, int(NoOperation));
        QVERIFY(b.idle());
    }

    // A device that answers 1.8 s after it gets a message, within the send's own wait for a
    // first answer (2.4 s here): the module refuses a setup cut by Cancel that late, an
    // FCB-Zel unit acknowledges a setup it got whole before the Cancel that late. Until then
    // (at most that wait after the line carried the message's end) a Send is refused with
    // how long that lasts; the next Send, at the first moment the window allows it, gets its
    // own answer: the device stores the setup, and the window says so.
    void cancelledSendAnsweredLate_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("cancelled");
        QTest::addColumn<QString>("busy");
        QTest::addColumn<QString>("said");
        QTest::newRow("module setup cut")
            << 5
            << "Sending cancelled: the DH-FCB module got an incomplete setup, refuses it and "
               "keeps the setup it had. "
            << "The DH-FCB module may still be answering what it got before the transfer was "
               "cancelled; it is free again in 0:0"
            << "Data transfer completed successfully.";
        QTest::newRow("FCB-Zel setup whole")
            << 6
            << "Sending cancelled after the whole setup had left: the FCB1010 may have stored "
               "it; it was not read back. "
            << "The FCB-Zel unit may still be acknowledging the setup it got before the "
               "transfer was cancelled; it is free again in 0:0"
            << "Patchdump successfully sent.";
    }
    void cancelledSendAnsweredLate()
    {
        QFETCH(int, type);
        QFETCH(QString, cancelled);
        QFETCH(QString, busy);
        QFETCH(QString, said);
        const bool module = type == 5;
        ScriptedPrompter prompter;
        Bench b(module ? Module : Zel103, type, 1.2);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        // The device's first answer to each of the two setups comes 1.8 s after it got it.
        MidiCable::Fault late;
        late.kind = MidiCable::FaultKind::Late;
        late.delayMs = 1800;
        if (module) {
            // About two seconds on a line: cut at 40 % or more.
            QVERIFY(b->currentSetup()->BuildImage());
            b.addLine(b->currentSetup()->patchdump.size() / (2 * MidiProc::WireBytesPerSecond));
            b.action("actionDownload")->trigger();
            const QProgressBar *bar = b->windowStatus()->busyBar();
            QTRY_VERIFY(bar->maximum() == 1000 && bar->value() >= 400);
            b.cable.InjectFault(late);
            b.cable.InjectFault(late);
        } else {
            b.cable.InjectFault(late);
            b.cable.InjectFault(late);
            b.action("actionDownload")->trigger();
            QTRY_VERIFY(!b->midiProc()->sending());
            QVERIFY(b->midiProc()->busy());
        }
        b.cancelButton()->click();
        QTRY_VERIFY2(b.status().startsWith(cancelled + busy), qPrintable(b.status()));
        QVERIFY(b.idle());
        b.action("actionDownload")->trigger();
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].text.startsWith(busy), qPrintable(prompter.asked[0].text));
        QVERIFY(prompter.asked[0].text.endsWith("\nPlease wait until it has finished."));
        QVERIFY(b.idle());

        QTRY_VERIFY_WITH_TIMEOUT(b->deviceFlows()->deviceBusyText().isEmpty(), 10000);
        if (!module)
            b->currentFcbSetup()->PresetAt(12)->pc[0] = 77;
        b.action("actionDownload")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(b.status(), said, 20000);
        QVERIFY2(b.error().isEmpty(), qPrintable(b.error()));
        QCOMPARE(prompter.asked.size(), 1);
        if (module)
            QVERIFY(b.module.Patchdump() == b->currentSetup()->patchdump);
        if (!module) {
            FCBSetup held;
            held.SetZelFirmware(true);
            QVERIFY(held.FromSysEx(FcbSim::DumpOf(b.fcb.Image())));
            QCOMPARE(int(held.PresetAt(12)->pc[0]), 77);
        }
    }

    // What the status says after a send ended early, and a Connect meanwhile: the device may
    // still answer what it got only where it can. The factory firmware answers no setup; the
    // FCB-Zel firmware acknowledges only one it got whole; the module answers a setup cut
    // short too (a refusal), also one that the next transfer cut, which is said as such.
    void whatTheDeviceStillAnswers_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("said");   // %1: the time left
        QTest::addColumn<QString>("answer"); // what the Connect's notice says; none: it connects
        const QString whole = "Sending cancelled after the whole setup had left: the FCB1010 may "
                              "have stored it; it was not read back.";
        const QString ignored =
            "Sending cancelled: the FCB1010 ignores the incomplete patchdump and keeps its setup.";
        QTest::newRow("factory FCB1010, Cancel once the setup has left")
            << int(Factory) << "Cancel whole" << whole << QString();
        QTest::newRow("factory FCB1010, Cancel while the setup leaves")
            << int(Factory) << "Cancel cut" << ignored << QString();
        const QString acknowledging = "The FCB-Zel unit may still be acknowledging the setup it "
                                      "got before the transfer was cancelled; it is free again in "
                                      "%1 at the latest.";
        QTest::newRow("FCB-Zel, Cancel once the setup has left")
            << int(Zel103) << "Cancel whole" << whole + ' ' + acknowledging << acknowledging;
        QTest::newRow("FCB-Zel, Cancel while the setup leaves")
            << int(Zel103) << "Cancel cut" << ignored << QString();
        const QString refusing = "The DH-FCB module may still be answering what it got before "
                                 "the transfer was cancelled; it is free again in %1 at the "
                                 "latest.";
        QTest::newRow("module, Cancel while the setup leaves")
            << int(Module) << "Cancel cut"
            << "Sending cancelled: the DH-FCB module got an incomplete setup, refuses it and keeps "
               "the setup it had. " +
                   refusing
            << refusing;
        const QString cutByNext = "The DH-FCB module may still be answering what it got of the "
                                  "send that the next transfer cut short; it is free again in %1 "
                                  "at the latest.";
        QTest::newRow("module, firmware cut by the next transfer, which is cancelled")
            << int(EarlyRefusal) << "next transfer"
            << "Receiving cancelled: the setup in the window is unchanged. " + cutByNext
            << cutByNext;
    }
    void whatTheDeviceStillAnswers()
    {
        QFETCH(int, device);
        QFETCH(QString, end);
        QFETCH(QString, said);
        QFETCH(QString, answer);
        const bool module = device == Module || device == EarlyRefusal;
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
        const QString file = dir.filePath("update.dhf");
        QVERIFY(!writeFirmware(file, 20000).isEmpty());
        ScriptedPrompter prompter;
        // The answers to a send are awaited 2.4 s, the end of a cut one's line 2 s.
        Bench b(Device(device), module ? 5 : device == Factory ? 7 : 6, 1.2);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        if (device == EarlyRefusal) {
            // The module refuses the firmware at its first bytes; the receive started while its
            // rest still leaves (some seven seconds at the line's rate) cuts it.
            b.addLine(1);
            prompter.fileNames << file;
            prompter.buttons << QMessageBox::Yes;
            b.action("actionFirmware")->trigger();
            QTRY_VERIFY2(b.error().contains("Firmware download is disabled"),
                         qPrintable(b.error()));
            QVERIFY(b->midiProc()->messageLeaving());
            b.action("actionUpload")->trigger();
            // The receive waits for the module's answer to the cut firmware.
            QTRY_COMPARE(b->midiProc()->deviceBusy().operation, int(FirmwareSend));
            QVERIFY(b->midiProc()->busy());
        } else {
            // The setup takes a second and a half on the line when it is to be cut.
            qsizetype size = 2352;
            if (module) {
                QVERIFY(b->currentSetup()->BuildImage());
                size = b->currentSetup()->patchdump.size();
            }
            if (end == "Cancel cut")
                b.addLine(size / (1.5 * MidiProc::WireBytesPerSecond));
            // An answer that does come (FCB-Zel's acknowledge, the module's refusal) comes
            // late, within the send's wait for it.
            if (!answer.isEmpty()) {
                MidiCable::Fault late;
                late.kind = MidiCable::FaultKind::Late;
                late.delayMs = 1800;
                b.cable.InjectFault(late);
            }
            b.action("actionDownload")->trigger();
            // A factory unit's own setup is read first.
            QTRY_COMPARE(b->midiProc()->operation(), int(module ? ModuleDumpSend : FcbDumpSend));
            if (end == "Cancel cut")
                QTRY_VERIFY(b->midiProc()->sendProgress().sent * 3 >= size);
            else
                QTRY_VERIFY(!b->midiProc()->sending());
            QVERIFY(b->midiProc()->busy());
        }
        b.cancelButton()->click();
        QTRY_VERIFY2(withFigure(said).match(b.status()).hasMatch(), qPrintable(b.status()));
        QVERIFY(b.error().isEmpty());

        const qsizetype asked = prompter.asked.size();
        b->connectToDevice();
        if (answer.isEmpty()) {
            // Nothing holds the device: it is asked at once.
            QCOMPARE(prompter.asked.size(), asked);
            QVERIFY(b.busy());
            QTRY_VERIFY(b->isConnected());
            QVERIFY(b.error().isEmpty());
            return;
        }
        QCOMPARE(prompter.asked.size(), asked + 1);
        const QString notice = prompter.asked.back().text;
        QVERIFY2(notice.endsWith("\nPlease wait until it has finished."), qPrintable(notice));
        const QString note = notice.section('\n', 0, 0);
        QVERIFY2(withFigure(answer).match(note).hasMatch(), qPrintable(note));
        // The status gives the same time as the notice.
        QVERIFY2(withFigure(said).match(b.status()).hasMatch(), qPrintable(b.status()));
        QVERIFY2(b.status().endsWith(' ' + note), qPrintable(b.status() + " | " + note));
    }

    // The time a status text gives until the device is free stays true while it shows: it
    // counts down, a notice meanwhile gives the same, and the sentence goes once the device
    // is free (the module given a store wait of three seconds after its time-out or Cancel).
    void deviceTimeLeftStaysTrue_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("note"); // %1: the time left
        QTest::newRow("time-out")
            << "time-out"
            << "Connection timeout occurred! The whole setup was sent, but the DH-FCB module did "
               "not answer in time: whether it stored it is not known."
            << "The DH-FCB module may still be storing what it got before the time-out; it is "
               "free again in %1 at the latest.";
        QTest::newRow("Cancel") << "Cancel"
                                << "Sending cancelled after the whole setup had left: the DH-FCB "
                                   "module may have stored it."
                                << "The DH-FCB module may still be storing what it got before "
                                   "the transfer was cancelled; it is free again in %1 at the "
                                   "latest.";
    }
    void deviceTimeLeftStaysTrue()
    {
        QFETCH(QString, end);
        QFETCH(QString, head);
        QFETCH(QString, note);
        const bool timeOut = end == "time-out";
        ScriptedPrompter prompter;
        Bench b(Module, 5, 0.05);
        auto s = b.module.GetSettings();
        s.finalHandshake = false; // WAIT only
        b.module.SetSettings(s);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.module.SetSilent(!timeOut);
        // What the status says, an error or a message.
        const auto shown = [&b] {
            const QString error = b.error();
            return error.isEmpty() ? b.status() : error.section(QStringLiteral("&nbsp;"), 1);
        };
        b.action("actionDownload")->trigger();
        QTRY_VERIFY(!b->midiProc()->sending());
        if (!timeOut)
            b.cancelButton()->click();
        const QRegularExpression pattern = withFigure(head + ' ' + note);
        QTRY_VERIFY2_WITH_TIMEOUT(pattern.match(shown()).hasMatch(), qPrintable(shown()), 10000);
        QCOMPARE(b.error().isEmpty(), !timeOut);
        const QString first = shown();

        // A second on, the time left has dropped: the status says so of its own.
        QTRY_VERIFY(head + ' ' + b->deviceFlows()->deviceBusyText() != first);
        QTRY_COMPARE(shown(), head + ' ' + b->deviceFlows()->deviceBusyText());
        QVERIFY2(pattern.match(shown()).hasMatch(), qPrintable(shown()));
        // A Send meanwhile is refused with the time the status gives.
        b.action("actionDownload")->trigger();
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(shown(), head + ' ' + prompter.asked[0].text.section('\n', 0, 0));

        // Once the module is free, the sentence goes.
        QTRY_VERIFY_WITH_TIMEOUT(b->deviceFlows()->deviceBusyText().isEmpty(), 10000);
        QTRY_COMPARE(shown(), head);
        QCOMPARE(b.error().isEmpty(), !timeOut);
        QVERIFY(b.idle());
    }

    // Between the two classic firmwares a setup that the switch changes (leaving FCB-Zel
    // drops the "unchanged" switch states) is asked about first, naming what goes; Cancel
    // leaves everything as it was. The converted setup belongs to no file: Ctrl+S asks for a
    // name and the FCB-Zel file stays as it is.
    void classicSwitchAsks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("answer");
        for (const char *answer : {"Cancel", "Convert"}) {
            QTest::addRow("connect, %s", answer)
                << QStringLiteral("connect") << QString::fromLatin1(answer);
            QTest::addRow("logo round trip, %s", answer)
                << QStringLiteral("logo") << QString::fromLatin1(answer);
        }
    }
    void classicSwitchAsks()
    {
        QFETCH(QString, path);
        QFETCH(QString, answer);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
        const QString file = dir.filePath("zel.dhp");
        ScriptedPrompter prompter;
        Bench b(Factory, 6);
        // A blank FCB-Zel preset leaves its switch states unchanged.
        b->currentFcbSetup()->ResetFor(true);
        const QByteArray onDisk = setupBytes(b.w);
        QVERIFY(writeFile(file, onDisk));
        QVERIFY(b->loadFile(file));
        QCOMPARE(b->controllerType(), 6);
        b->togglePresetConfig();
        b->pressSwitch(0);
        b->releaseSwitch(0);
        b->editorPanels()->classicPreset()->findChild<QCheckBox *>("cbNote")->click();
        QVERIFY(b->isWindowModified());
        const QByteArray edited = setupBytes(b.w);
        prompter.choices << answer;
        if (path == "connect") {
            b->connectToDevice();
            QTRY_VERIFY(b.idle());
            QCOMPARE(b.deviceLabel(), QStringLiteral("FCB_1010 (v.2.5)"));
        } else {
            b.switchController("rbFCB1010");
            if (answer != "Cancel")
                b.switchController("rbFCBZel");
        }
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].kind, QStringLiteral("choice"));
        QCOMPARE(prompter.asked[0].text,
                 QStringLiteral("%1 FCB1010 with the factory firmware converts the FCB-Zel setup "
                                "zel.dhp: the 'unchanged' switch states of preset 1 are dropped.")
                     .arg(QLatin1String(path == "connect" ? "Connecting to an" : "Choosing the")));
        QVERIFY(b->isWindowModified());
        if (answer == "Cancel") {
            QCOMPARE(b->controllerType(), 6);
            QCOMPARE(b->currentFile(), file);
            QCOMPARE(setupBytes(b.w), edited);
            return;
        }
        QCOMPARE(b->controllerType(), path == "connect" ? 7 : 6);
        QCOMPARE(b->currentFile(), QStringLiteral("untitled.dhp"));
        QVERIFY(setupBytes(b.w) != edited);
        // An edit and Ctrl+S: Save asks for a name (none given), the file keeps its bytes.
        b->editorPanels()->classicPreset()->findChild<QCheckBox *>("cbNote")->click();
        QTest::keyClick(b.w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompter.asked.size(), 2);
        QCOMPARE(prompter.asked[1].kind, QStringLiteral("save"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), onDisk);
    }

    // Connecting with the preset screen open: a unit the setup is already for, or one whose
    // conversion keeps the mode, leaves the bank and the preset chosen for the screen, which
    // shows what that preset holds then; a conversion that changes the mode starts the bank
    // over on switch 1.
    void connectKeepsChosenPreset_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("stompMode");
        QTest::addColumn<QString>("answer"); // empty: no question
        QTest::addColumn<int>("bankAfter");
        QTest::addColumn<int>("presetAfter");
        QTest::newRow("FCB-Zel 1.0.3, its own setup") << int(Zel103) << 6 << false << "" << 1 << 13;
        QTest::newRow("FCB1010, its own setup") << int(Factory) << 7 << false << "" << 1 << 13;
        QTest::newRow("FCB-Zel setup for an FCB1010")
            << int(Factory) << 6 << false << "Convert" << 1 << 13;
        QTest::newRow("FCB-Zel stompbox mode for an FCB1010")
            << int(Factory) << 6 << true << "Convert" << 0 << 0;
    }
    void connectKeepsChosenPreset()
    {
        QFETCH(int, device);
        QFETCH(int, type);
        QFETCH(bool, stompMode);
        QFETCH(QString, answer);
        QFETCH(int, bankAfter);
        QFETCH(int, presetAfter);
        ScriptedPrompter prompter;
        if (!answer.isEmpty())
            prompter.choices << answer;
        Bench b(Device(device), type);
        FCBSetup *setup = b->currentFcbSetup();
        setup->ResetFor(type == 6);
        setup->SetStompMode(stompMode);
        // Bank 1's fourth switch plays preset 14 in regular mode and preset 9 in stompbox
        // mode; each switches relay 1 on, which every conversion keeps.
        setup->PresetAt(13)->sw1 = TriOn;
        setup->PresetAt(8)->sw1 = TriOn;
        b->init(type, QString(), nullptr, setup);
        QCOMPARE(b->operationMode(), stompMode ? 1 : 0);
        b->togglePresetConfig();
        PictureDriver d(b.w);
        d.pressSwitch(SwitchSimulator::SwitchUp);
        const int chosen = d.sim()->presetOfSwitch(1, 3);
        d.pressSwitch(3);
        FCBPresetConfig *panel = b->editorPanels()->classicPreset();
        QCOMPARE(panel->preset(), setup->PresetAt(chosen));
        const QByteArray before = setupBytes(b.w);

        b->connectToDevice();
        QTRY_VERIFY(b.idle());
        QVERIFY(b->isConnected());
        QCOMPARE(prompter.asked.size(), answer.isEmpty() ? 0 : 1);
        QCOMPARE(b->controllerType(), device == Factory ? 7 : 6);
        QCOMPARE(setupBytes(b.w) == before, answer.isEmpty());
        QVERIFY(b->isPresetConfigOpen());
        QCOMPARE(d.sim()->currentBank(), bankAfter);
        if (stompMode)
            presetAfter = d.sim()->presetOfSwitch(0, 0);
        QCOMPARE(b->selectedPresetIndex(), presetAfter);
        const FCBPreset *shown = setup->PresetAt(presetAfter);
        QCOMPARE(panel->preset(), shown);
        QCOMPARE(panel->findChild<QLineEdit *>("txtName")->text(), shown->GetName());
        QCOMPARE(panel->findChild<QCheckBox *>("cbSW1")->checkState(),
                 FCBPresetConfig::toCheckState(shown->sw1));
    }

    // A port changed in the port dialog takes effect on OK. Cancel or Esc leave the ports
    // and the connection as they were: the device stays connected, and a send reaches it.
    void portDialogTakesEffectOnOk_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("OK") << "OK";
    }
    void portDialogTakesEffectOnOk()
    {
        QFETCH(QString, how);
        ScriptedPrompter prompter;
        Bench b(Module, 5);
        b.module2.AttachTo(b.cable, 1);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        const QString label = b.deviceLabel();
        b.cable.ClearLog();
        bool connectedWhileOpen = false;
        bool answered = false;
        QTimer::singleShot(0, b.w.data(), [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QComboBox *>("cmbMidiInPorts")->setCurrentIndex(1);
            dialog->findChild<QComboBox *>("cmbMidiOutPorts")->setCurrentIndex(1);
            connectedWhileOpen = b->isConnected() && b->midiProc()->openOutPort() == 0;
            auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
            if (how == "OK")
                buttons->button(QDialogButtonBox::Ok)->click();
            else if (how == "Cancel")
                buttons->button(QDialogButtonBox::Cancel)->click();
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
            answered = true;
        });
        b.action("actionComm")->trigger();
        QVERIFY(answered);
        QVERIFY(connectedWhileOpen);
        CommunicationDialog *ports = b->communicationDialog();
        if (how != "OK") {
            QVERIFY(b->isConnected());
            QCOMPARE(b.deviceLabel(), label);
            QCOMPARE(ports->selectedPort(CommunicationDialog::MidiIn), 0);
            QCOMPARE(ports->selectedPort(CommunicationDialog::MidiOut), 0);
            b.action("actionDownload")->trigger();
            QTRY_COMPARE(b.status(), QStringLiteral("Data transfer completed successfully."));
            QCOMPARE(b.module.Patchdump(), b->currentSetup()->patchdump);
            QVERIFY(b.cable.SentMessages(1).isEmpty());
            QVERIFY(prompter.asked.isEmpty());
            return;
        }
        QVERIFY(!b->isConnected());
        QCOMPARE(b->midiProc()->openOutPort(), -1);
        QCOMPARE(b.deviceLabel(), QStringLiteral("[ no FCB1010 connected ]"));
        b.clickConnect();
        QTRY_VERIFY(b->isConnected());
        QCOMPARE(b->midiProc()->openOutPort(), 1);
        QCOMPARE(b.cable.SentMessages(1).size(), 1);
        QVERIFY(b.cable.SentMessages(0).isEmpty());
    }

    // A request that ended while its message still leaves (a module refusing firmware at its
    // first bytes): connect, the interface test and a port change stop that message at its
    // next piece and go on, the window never waiting for the rest; nothing goes out twice.
    void actWhileMessageLeaves_data()
    {
        QTest::addColumn<QString>("act");
        QTest::newRow("connect") << "connect";
        QTest::newRow("MIDI test") << "MIDI test";
        QTest::newRow("port change") << "port change";
        QTest::newRow("port dialog") << "port dialog";
    }
    void actWhileMessageLeaves()
    {
        QFETCH(QString, act);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
        const QString file = dir.filePath("update.dhf");
        const QByteArray message = firmwareMessage(writeFirmware(file, 20000));
        QVERIFY(!message.isEmpty());
        ScriptedPrompter prompter;
        Bench b(EarlyRefusal, 5, 0.05);
        qint64 plain = 0;
        {
            PauseMeter first;
            b.clickConnect();
            QTRY_VERIFY(b->isConnected());
            plain = first.longest();
        }
        // The true rate: the whole firmware would take about eight seconds.
        b.addLine(1);
        b.cable.ClearLog();
        prompter.fileNames << file;
        prompter.buttons << QMessageBox::Yes;
        b.action("actionFirmware")->trigger();
        QTRY_VERIFY2(b.error().contains("Firmware download is disabled"), qPrintable(b.error()));
        QVERIFY(!b->midiProc()->busy());
        QVERIFY(b->midiProc()->messageLeaving());
        qint64 handed = 0;
        for (const qsizetype piece : b.cable.SentPieceSizes(0))
            handed += piece;
        const qint64 restMs =
            qint64((message.size() - handed) * 1000 / MidiProc::WireBytesPerSecond);

        PauseMeter meter;
        if (act == "connect") {
            b.clickConnect();
        } else if (act == "MIDI test") {
            b.action("actionTest_MIDI_interface")->trigger();
            b->runMidiTest();
        } else if (act == "port change") {
            // What the port dialog reports when a list changes; then connect.
            b->portsChanged();
            QVERIFY(!b->isConnected());
            b.clickConnect();
        } else {
            // The dialog opens, and lists the ports, once the rest has stopped; OK, connect.
            bool leavingAtOpen = true;
            bool answered = false;
            QTimer poll;
            whenPortDialogOpens(poll, [&](QDialog *dialog) {
                leavingAtOpen = b->midiProc()->messageLeaving();
                dialog->findChild<QDialogButtonBox *>("buttonBox")
                    ->button(QDialogButtonBox::Ok)
                    ->click();
                answered = true;
            });
            b.action("actionComm")->trigger();
            QTRY_VERIFY(answered);
            QVERIFY(!leavingAtOpen);
            b.clickConnect();
        }
        if (act != "MIDI test") {
            QTRY_VERIFY(b->isConnected());
            QCOMPARE(b.deviceLabel(), QStringLiteral("DH_FCB (v.2.1.5)"));
        } else if (act == "MIDI test") {
            QTRY_COMPARE(b->midiTestDialog()->resultText(),
                         QStringLiteral("Your MIDI interface is OK for use with the FCB1010"));
            b->midiTestDialog()->close();
        }
        qInfo("longest pause of the event loop: %lld ms (the first connect: %lld ms)",
              qlonglong(meter.longest()), qlonglong(plain));
        // Waiting for the rest would hold the loop for seconds, the rest's time on the line; a
        // piece takes 80 ms, and a loaded machine under the sanitizers pauses the loop a few
        // hundred ms. A quarter of the rest's time tells the two apart.
        QVERIFY2(meter.longest() < restMs / 4,
                 qPrintable(QStringLiteral("paused %1 ms, the rest needs %2 ms on the line")
                                .arg(meter.longest())
                                .arg(restMs)));

        // The firmware went out once, cut at a piece and closed; the device got no byte of
        // it after that.
        const QList<QByteArray> sent = b.cable.SentMessages(0);
        QVERIFY(!sent.isEmpty());
        QVERIFY(sent[0].size() < message.size());
        QVERIFY(message.startsWith(sent[0].chopped(1)));
        QCOMPARE(quint8(sent[0].back()), quint8(0xF7));
        for (qsizetype i = 1; i < sent.size(); ++i)
            QVERIFY(!sent[i].startsWith(message.left(4)));
        if (act != "MIDI test")
            QCOMPARE(sent.mid(1), QList<QByteArray>{QByteArray::fromHex("F07E7E30F7")});
        QCOMPARE(b.cable.LineDropped(0), 0);
    }

    // What the user starts right after a transfer ended while the line is still busy with
    // it: the module still sending a setup whose receive was cancelled, the rest of a
    // firmware it refused at its first bytes still leaving, or a cancelled send's cut
    // message still being answered. A request to the device is refused with a notice of
    // how long the device needs, or goes out at once after the rest was cut with F7; it
    // ends as the device answers, and no failure is reported over what the device stored.
    void afterTransferEnds_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("refused");
        for (const char *before : {"cancelled receive", "refused firmware", "cancelled send"}) {
            for (const char *start :
                 {"receive", "send", "firmware", "calibration", "port dialog"}) {
                const bool refused =
                    QByteArray(before) == "cancelled receive" && QByteArray(start) != "port dialog";
                QTest::newRow(qPrintable(QStringLiteral("%1, then %2").arg(before, start)))
                    << QString(before) << QString(start) << refused;
            }
        }
    }
    void afterTransferEnds()
    {
        QFETCH(QString, before);
        QFETCH(QString, start);
        QFETCH(bool, refused);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
        const QString file = dir.filePath("update.dhf");
        const QByteArray payload = writeFirmware(file, 20000);
        const QByteArray firmware = firmwareMessage(payload);
        QVERIFY(!firmware.isEmpty());
        ScriptedPrompter prompter;
        // Time-outs a fifth: the cancelled setup (2 s on the line) still arrives within one.
        Bench b(EarlyRefusal, 5, 0.2);
        ModuleSim &module = b.early.module;
        const QByteArray stored = directSelectDump();
        module.SetPatchdump(stored);
        b.clickConnect();
        QTRY_VERIFY(b->isConnected());
        QVERIFY(b->currentSetup()->BuildImage());
        const QByteArray setup = b->currentSetup()->patchdump;
        b.cable.ClearLog();
        b.early.ClearReceived();
        module.ClearReceived();
        if (before != "refused firmware")
            b.early.TakeFirmware();

        // The line is busy with what ran before.
        QByteArray leaving; // a message whose rest is cut
        if (before == "cancelled receive") {
            paceFor(b.cable, stored.size(), 2.0);
            b.action("actionUpload")->trigger();
            QTRY_COMPARE(module.Received().size(), 1);
            b.cancelButton()->click();
            QTRY_VERIFY2(b.status().contains("is still sending the setup"), qPrintable(b.status()));
        } else if (before == "refused firmware") {
            b.addLine(firmware.size() / (2 * MidiProc::WireBytesPerSecond)); // about 2 s
            prompter.fileNames << file;
            prompter.buttons << QMessageBox::Yes;
            b.action("actionFirmware")->trigger();
            QTRY_VERIFY2(b.error().contains("Firmware download is disabled"),
                         qPrintable(b.error()));
            QVERIFY(b->midiProc()->messageLeaving());
            leaving = firmware;
            b->clearStatus();
        } else {
            b.addLine(setup.size() / (2 * MidiProc::WireBytesPerSecond)); // about 2 s
            b.action("actionDownload")->trigger();
            QTRY_VERIFY(b->midiProc()->sendProgress().sent * 3 >= setup.size());
            b.cancelButton()->click();
            leaving = setup;
        }
        QVERIFY(!b->midiProc()->busy());
        const qsizetype sentBefore = b.cable.SentMessages(0).size();
        const qsizetype askedBefore = prompter.asked.size();

        // The port dialog opens once what still leaves has stopped: it is waited for.
        bool dialogOpened = false;
        QTimer poll;
        const auto act = [&] {
            if (start == "receive") {
                b.action("actionUpload")->trigger();
            } else if (start == "send") {
                b.action("actionDownload")->trigger();
            } else if (start == "firmware") {
                prompter.fileNames << file;
                prompter.buttons << QMessageBox::Yes;
                b.action("actionFirmware")->trigger();
            } else if (start == "calibration") {
                b->requestCalibration(11, 12);
            } else {
                whenPortDialogOpens(poll, [&](QDialog *dialog) {
                    dialogOpened = !b->midiProc()->messageLeaving();
                    dialog->reject();
                });
                b.action("actionComm")->trigger();
            }
        };
        act();
        if (refused) {
            // Said at once, with how long the module needs at most; nothing went out.
            QCOMPARE(prompter.asked.size(), askedBefore + 1);
            const QString notice = prompter.asked.back().text;
            QVERIFY2(notice.startsWith("The DH-FCB module is still sending the setup it was asked "
                                       "for before the cancel; it is free again in 0:"),
                     qPrintable(notice));
            QVERIFY(notice.endsWith("\nPlease wait until it has finished."));
            QVERIFY(!b->midiProc()->busy());
            QCOMPARE(b.cable.SentMessages(0).size(), sentBefore);
            // Once the setup has come (and was dropped), the same action goes through.
            QTRY_COMPARE_WITH_TIMEOUT(b->midiProc()->deviceBusy().operation, int(NoOperation),
                                      10000);
            QVERIFY(b->currentSetup()->globalData->OPERATIONMODE != int(DirectSelectMode));
            b.cable.SetKnobs(MidiCable::Knobs());
            act();
        }
        if (start == "receive") {
            QTRY_COMPARE_WITH_TIMEOUT(b.status(),
                                      QStringLiteral("Patchdump successfully received."), 20000);
            QCOMPARE(b->currentSetup()->globalData->OPERATIONMODE, int(DirectSelectMode));
        } else if (start == "send") {
            QTRY_COMPARE_WITH_TIMEOUT(
                b.status(), QStringLiteral("Data transfer completed successfully."), 20000);
            QCOMPARE(module.Patchdump(), setup);
        } else if (start == "firmware") {
            QTRY_VERIFY2_WITH_TIMEOUT(
                b.status() == QStringLiteral("Firmware upgrade completed successfully."),
                qPrintable(b.status() + " | " + b.error() + " | " +
                           (prompter.asked.isEmpty() ? QString() : prompter.asked.back().text)),
                20000);
            QCOMPARE(module.Firmware().left(payload.size()), payload);
        } else if (start == "calibration") {
            QTRY_VERIFY_WITH_TIMEOUT(b->calibrationDialog()->isVisible(), 20000);
            b->calibrationDialog()->reject();
        } else {
            QTRY_VERIFY(dialogOpened);
            QVERIFY(b->isConnected());
        }
        QVERIFY2(b.error().isEmpty(), qPrintable(b.error()));
        QVERIFY(b.cable.WaitIdle(20000));

        // A cut message ended with F7 and went out once, before the new request's.
        const QList<QByteArray> sent = b.cable.SentMessages(0);
        if (!leaving.isEmpty()) {
            QVERIFY(!sent.isEmpty());
            QVERIFY(sent[0].size() < leaving.size());
            QCOMPARE(quint8(sent[0].back()), quint8(0xF7));
            QVERIFY(leaving.startsWith(sent[0].chopped(1)));
            if (start == "port dialog")
                QCOMPARE(sent.size(), 1);
        }
        QCOMPARE(b.cable.LineDropped(0), 0);
        // The port dialog, the port watch and the sends never met inside the OUT client.
        QVERIFY(b.counting.CallsFromOtherThreads() > 0);
        QCOMPARE(b.counting.Overlaps(), 0);
    }

    // Closing with nothing under way asks nothing about transfers.
    void quitWhenIdle()
    {
        ScriptedPrompter prompter;
        Bench b(Module, 5);
        b->connectToDevice();
        QTRY_VERIFY(b.idle());
        QVERIFY(b->close());
        QVERIFY(prompter.asked.isEmpty());
    }

    // Monitoring turned on for FCB-Zel is off in DH-FCB mode, where its icon cannot switch
    // it: nothing more reaches the monitor pane, and the icon shows it off.
    void monitorOffInModuleMode()
    {
        ScriptedPrompter prompter;
        Bench b(Zel103, 6);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        MidiSimulator *sim = b->midiSimulator();
        auto *icon = sim->findChild<QLabel *>("btnMidi");
        auto *pane = sim->findChild<QPlainTextEdit *>("txtMIDI");
        QTest::mousePress(icon, Qt::LeftButton);
        QTest::mouseRelease(icon, Qt::LeftButton);
        QVERIFY(sim->monitoring());
        b.cable.DeviceSend(0, QByteArray::fromHex("903C40"));
        QTRY_VERIFY(!pane->toPlainText().isEmpty());

        b.switchController("rbDHFCB");
        QCOMPARE(b->controllerType(), 5);
        QVERIFY(!sim->monitoring());
        QVERIFY(pane->toPlainText().isEmpty());
        b.cable.DeviceSend(0, QByteArray::fromHex("903C40"));
        QVERIFY(b.cable.WaitIdle(2000));
        QTest::qWait(50); // time for the window to handle it: the pane stays empty
        QVERIFY(pane->toPlainText().isEmpty());
        // Connected again, the icon shows the monitor off.
        sim->setMidiInAvailable(true);
        QVERIFY(
            imageMismatch(icon->pixmap().toImage(), QImage(":/resources/midi_off.png")).isEmpty());
        QVERIFY(!pane->isEnabled());
    }

    // A controller switch ends the connection: the next connect asks the unit what it is.
    // While a request runs, the logo says so and changes nothing.
    void controllerSwitchDisconnects()
    {
        ScriptedPrompter prompter;
        Bench b(Module, 5);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        QCOMPARE(b.deviceLabel(), QStringLiteral("DH_FCB (v.2.1.5)"));

        b.module.SetSilent(true);
        b.action("actionUpload")->trigger();
        QVERIFY(b->deviceFlows()->requestPending());
        b.clickPicture(200, 25);
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].kind, QStringLiteral("information"));
        QCOMPARE(prompter.asked[0].text,
                 QStringLiteral("The setup is still being received from the DH-FCB module.\n"
                                "Please wait until it has finished."));
        QCOMPARE(b->controllerType(), 5);
        QTRY_VERIFY(b.idle());
        b.module.SetSilent(false);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());

        b.switchController("rbFCBZel");
        QCOMPARE(b->controllerType(), 6);
        QCOMPARE(b.deviceLabel(), QStringLiteral("[ no FCB1010 connected ]"));
        QVERIFY(!b->isConnected());
        b.cable.ClearLog();
        b.clickConnect();
        QTRY_VERIFY(!b.cable.SentMessages(0).isEmpty());
        QByteArray versionRequest;
        QVERIFY(FCBSysexGenerator::BuildRequest(FcbVersion, 0, versionRequest));
        QCOMPARE(b.cable.SentMessages(0).first(), versionRequest);
        QTRY_VERIFY(b.idle());
    }

    // After a controller switch the window no longer knows the device: the next request
    // asks it what it is first, in the words of the controller type now chosen, and goes
    // on only with a device of that type.
    static QString mismatchText()
    {
        return QStringLiteral("The current setup is for a different MIDI controller than the "
                              "one connected!(FCB1010/FCB_Zel/FCB-DH)");
    }
    void switchThenRequestAsksFirst_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("switches"); // radio buttons chosen on the logo in turn
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("outcome"); // status text, else error text, else box text
        const QString mismatch = mismatchText();
        QTest::newRow("module, then FCB-Zel, receive")
            << int(Module) << 5 << QStringList{"rbFCBZel"} << "receive"
            << "Connection timeout occurred!";
        QTest::newRow("FCB-Zel unit, then FCB1010, send")
            << int(Zel103) << 6 << QStringList{"rbFCB1010"} << "send" << mismatch;
        QTest::newRow("FCB-Zel unit, there and back, receive")
            << int(Zel103) << 6 << QStringList{"rbFCB1010", "rbFCBZel"} << "receive"
            << "Patchdump successfully received.";
    }
    void switchThenRequestAsksFirst()
    {
        QFETCH(int, device);
        QFETCH(int, type);
        QFETCH(QStringList, switches);
        QFETCH(QString, flow);
        QFETCH(QString, outcome);
        ScriptedPrompter prompter;
        Bench b(Device(device), type);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        for (const QString &radio : switches) {
            // Yes to an empty setup of the other kind.
            prompter.buttons = {QMessageBox::Yes};
            b.switchController(qPrintable(radio));
        }
        QCOMPARE(b.deviceLabel(), QStringLiteral("[ no FCB1010 connected ]"));
        const int asked = prompter.asked.size();
        // A conversion left an unsaved setup, which may go; a switch between the module and
        // a classic type a new one, which nothing asks about.
        const bool edited = b->isWindowModified();
        prompter.buttons = {QMessageBox::No};
        b.cable.ClearLog();
        b.action(flow == "receive" ? "actionUpload" : "actionDownload")->trigger();
        QTRY_VERIFY(b.idle());
        QByteArray versionRequest;
        QVERIFY(FCBSysexGenerator::BuildRequest(FcbVersion, 0, versionRequest));
        const QList<QByteArray> sent = b.cable.SentMessages(0);
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.first(), versionRequest);
        if (outcome.startsWith("Patchdump")) {
            QTRY_COMPARE(b.status(), outcome);
            QCOMPARE(sent.size(), 2);
            QCOMPARE(b.deviceLabel(), QStringLiteral("FCB_ZEL (v.1.0.3)"));
        } else if (outcome.startsWith("Connection")) {
            // The module does not answer an FCB1010: nothing else went to it.
            QVERIFY2(b.error().contains(outcome), qPrintable(b.error()));
            QCOMPARE(sent.size(), 1);
            QCOMPARE(b->controllerType(), 6);
        } else {
            QCOMPARE(sent.size(), 1);
            QCOMPARE(prompter.asked.last().kind, QStringLiteral("information"));
            QCOMPARE(prompter.asked.last().text, outcome);
            // The choice on the logo stands; the label names the device that answered.
            QCOMPARE(b->controllerType(), 7);
            QCOMPARE(b.deviceLabel(), QStringLiteral("FCB_ZEL (v.1.0.3)"));
        }
        if (!edited && outcome != mismatchText())
            QCOMPARE(prompter.asked.size(), asked);
        else
            QVERIFY(prompter.asked.size() > asked);
    }

    // A reply that breaks off ends the request at once with what was wrong: the time-outs
    // here are out of reach. The device stays connected, the setup as it was.
    void garbledReplyEndsRequest_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("byte");
        QTest::newRow("module, status byte") << int(Module) << 20000 << 0x90;
        QTest::newRow("factory, new sysex") << int(Factory) << 1000 << 0xF0;
    }
    void garbledReplyEndsRequest()
    {
        QFETCH(int, device);
        QFETCH(int, position);
        QFETCH(int, byte);
        const int type = device == Module ? 5 : 7;
        Bench b(Device(device), type, 1000.0);
        b.module.SetPatchdump(ModuleSim::MakePatchdump(30000, 2));
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b->setCurrentFile("kept.dhp");
        MidiCable::Fault f;
        f.kind = MidiCable::FaultKind::ChangeByte;
        f.position = position;
        f.value = quint8(byte);
        b.cable.InjectFault(f);
        b.action("actionUpload")->trigger();
        QVERIFY(b.busy());
        const QString text = QStringLiteral("Invalid reply: the SysEx message broke off at byte "
                                            "%1, where the status byte 0x%2 came.")
                                 .arg(position)
                                 .arg(QString::number(byte, 16).toUpper());
        QTRY_VERIFY(b.idle());
        QVERIFY2(b.error().contains(text), qPrintable(b.error()));
        QCOMPARE(b.status(), QString());
        QVERIFY(b->isConnected());
        QCOMPARE(QFileInfo(b->currentFile()).fileName(), QStringLiteral("kept.dhp"));
        QVERIFY(!b->isModified());
    }

    // A device whose ports vanish shows so, whether a request finds out or the window while
    // it waits; the port dialog then lists only the ports there are, and OK connects.
    void vanishedDevice_data()
    {
        QTest::addColumn<bool>("request");
        QTest::newRow("a request finds out") << true;
        QTest::newRow("noticed while idle") << false;
    }
    void vanishedDevice()
    {
        QFETCH(bool, request);
        ScriptedPrompter prompter;
        Bench b(Module, 5, 1000.0);
        b.module2.AttachTo(b.cable, 1);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        b.cable.ClearLog();
        b.cable.SetPortPresent(0, false);
        const QString gone = QStringLiteral("The MIDI OUT port Cable 1 no longer exists.");
        if (request) {
            b.action("actionUpload")->trigger();
            QVERIFY(!b.busy());
        }
        QTRY_VERIFY2(b.error().contains(gone), qPrintable(b.error()));
        QCOMPARE(b.deviceLabel(), QStringLiteral("[ no FCB1010 connected ]"));
        QVERIFY(!b->isConnected());
        QVERIFY(!b->portsReady());
        QVERIFY(b.cable.SentMessages(0).isEmpty());
        // Connect opens the port dialog, which offers what is there; OK connects to it.
        QStringList offered;
        b.answerPorts(-1, &offered);
        b.clickConnect();
        QCOMPARE(offered, QStringList{"Cable 2"});
        QTRY_VERIFY(b->isConnected());
        QCOMPARE(b.deviceLabel(), QStringLiteral("DH_FCB (v.2.1.5)"));
        QCOMPARE(b.cable.SentMessages(1).size(), 1);
        QVERIFY(prompter.asked.isEmpty());
    }

    // After an error that took the chosen ports back, connect opens the port dialog; OK
    // with the same ports connects, and the next click connects again without it.
    void connectAfterRefusedReply()
    {
        Bench b(Factory, 7);
        b->connectToDevice();
        QTRY_VERIFY(b->isConnected());
        QMetaObject::invokeMethod(b.w.data(), "midiError",
                                  Q_ARG(QString, QString("Invalid response during patchdump.")));
        QVERIFY(!b->portsReady());
        b.answerPorts(-1);
        b.clickConnect();
        QTRY_VERIFY(b->isConnected());
        QVERIFY(b->portsReady());
        QCOMPARE(b.deviceLabel(), QStringLiteral("FCB_1010 (v.2.5)"));
        // No dialog this time.
        b.cable.ClearLog();
        b.clickConnect();
        QVERIFY(!QApplication::activeModalWidget());
        QTRY_VERIFY(b->isConnected());
        QCOMPARE(b.cable.SentMessages(0).size(), 1);
    }

    // The bytes of a factory image that describe the unit (its calibration among them) go
    // to a unit as its own, whichever unit or file the setup came from.
    void unitBytesOfTheConnectedUnit_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("received from another unit") << "receive";
        QTest::newRow("file of another unit") << "file";
    }
    void unitBytesOfTheConnectedUnit()
    {
        QFETCH(QString, source);
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/units-XXXXXX"));
        ScriptedPrompter prompter;
        Bench b(Factory, 7);
        const QByteArray x = FcbSim::MakeImage(5);
        const QByteArray y = FcbSim::MakeImage(6);
        QVERIFY(x.mid(2044) != y.mid(2044));
        b.fcb.SetImage(x);
        b.fcb2.SetSettings(fcbSettings(Factory));
        b.fcb2.SetImage(y);
        b.fcb2.AttachTo(b.cable, 1);
        if (source == "receive") {
            b->connectToDevice();
            QTRY_VERIFY(b->isConnected());
            b.action("actionUpload")->trigger();
            QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
            QVERIFY(b->currentFcbSetup()->HasFactoryBytesFromUnit());
        } else {
            FCBSetup unitX;
            QVERIFY(unitX.FromSysEx(FcbSim::DumpOf(x)));
            unitX.BuildImage();
            const QString file = dir.filePath("unit-x.dhp");
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(unitX.FileImage());
            f.close();
            QVERIFY(b->loadFile(file));
        }
        // Unit Y's ports, then connect and send.
        b.answerPorts(1);
        b.action("actionComm")->trigger();
        QVERIFY(!b->isConnected());
        b.clickConnect();
        QTRY_VERIFY(b->isConnected());
        b.action("actionDownload")->trigger();
        QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully sent."));
        const QByteArray now = b.fcb2.Image();
        QCOMPARE(now.mid(1600, 416), y.mid(1600, 416));
        QCOMPARE(now.mid(2034), y.mid(2034));
        // The presets are those of the setup on screen.
        b->currentFcbSetup()->BuildImage();
        QCOMPARE(now.left(1600), b->currentFcbSetup()->MemoryImage().left(1600));
    }

    void midiTestVerdict_data()
    {
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("changeEcho");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("status"); // after the first pass's "1..."
        QTest::newRow("loop-back")
            << int(Loopback) << false << "Your MIDI interface is OK for use with the FCB1010"
            << "\nTest succeeded";
        QTest::newRow("silent") << int(Silent) << false
                                << "Connection timeout : check if your MIDI-USB interface is "
                                   "correctly connected. Then relauch PedalBench and try again."
                                << "\nTest failed! Connection timeout occurred!";
        QTest::newRow("echo changed")
            << int(Loopback) << true
            << "Transmission of even small SysEx messages fails. You will need to try a different "
               "MIDI-USB interface, or upgrade the drivers of the current one."
            << "\nTest failed! Invalid echo received at index 7";
    }
    void midiTestVerdict()
    {
        QFETCH(int, device);
        QFETCH(bool, changeEcho);
        QFETCH(QString, result);
        QFETCH(QString, status);
        Bench b(Device(device), 7);
        if (changeEcho) {
            MidiCable::Fault f;
            f.kind = MidiCable::FaultKind::FlipByte;
            f.skipMessages = 4;
            f.position = 1;
            f.value = 0x01;
            b.cable.InjectFault(f);
        }
        b.action("actionTest_MIDI_interface")->trigger();
        MidiTestDialog *dialog = b->midiTestDialog();
        QVERIFY(dialog->isVisible());
        dialog->findChild<QPushButton *>("btnTest")->click();
        const QString first = "Testing short SysEx message transmission...1...";
        QVERIFY(dialog->statusText().startsWith(first));
        QTRY_COMPARE(dialog->resultText(), result);
        QCOMPARE(dialog->statusText(), first + status);
        dialog->accept();
        // Showing it again starts with empty labels.
        b.action("actionTest_MIDI_interface")->trigger();
        QVERIFY(dialog->statusText().isEmpty());
        QVERIFY(dialog->resultText().isEmpty());
        dialog->accept();
    }

    void midiTestRefused()
    {
        ScriptedPrompter prompter;
        Bench b(Loopback, 7);
        b->communicationDialog()->fillPorts(CommunicationDialog::MidiIn, {}, -1);
        b.action("actionTest_MIDI_interface")->trigger();
        MidiTestDialog *dialog = b->midiTestDialog();
        dialog->findChild<QPushButton *>("btnTest")->click();
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].title, QStringLiteral("Error!"));
        QCOMPARE(prompter.asked[0].text, QStringLiteral("No MIDI IN port detected"));
        QCOMPARE(dialog->resultText(), QStringLiteral("No MIDI IN port detected"));
        dialog->accept();
    }

    void verdictTexts_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        const QString corrupt = "Your MIDI interface can't cope with the corruption of some of "
                                "the FCB1010 messages. An upgrade to Zel 1.0.3 might solve this "
                                "problem.";
        const QString size = "Your MIDI interface can't cope with the FCB1010 SysEx size. An "
                             "upgrade to Zel 1.0.3 might solve this problem.";
        const QString timeout = "Connection timeout : check if your MIDI-USB interface is "
                                "correctly connected. Then relauch PedalBench and try again.";
        const QString small = "Transmission of even small SysEx messages fails. You will need "
                              "to try a different MIDI-USB interface, or upgrade the drivers of "
                              "the current one.";
        QTest::newRow("12 timeout") << 12 << "Connection timeout occurred!" << corrupt;
        QTest::newRow("10") << 10 << "x" << corrupt;
        QTest::newRow("9") << 9 << "x" << size;
        QTest::newRow("7 timeout") << 7 << "Connection timeout occurred!" << size;
        QTest::newRow("6 timeout") << 6 << "Connection timeout occurred!" << timeout;
        QTest::newRow("0") << 0 << "x" << small;
        QTest::newRow("13 timeout") << 13 << "Connection timeout occurred!" << timeout;
        QTest::newRow("13 echo") << 13 << "Invalid echo received" << small;
    }
    void verdictTexts()
    {
        QFETCH(int, step);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(DeviceFlows::midiTestVerdict(step, text), result);
    }

    void midiTestDialogLines()
    {
        Bench b(Loopback, 7);
        MidiTestDialog *dialog = b->midiTestDialog();
        dialog->appendStatusLine("a");
        dialog->appendStatus("b");
        QCOMPARE(dialog->statusText(), QStringLiteral("\nab"));
    }

    // Pictures of the flows for the documentation: FCB_SCREENSHOTS=<directory>.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("FCB_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("FCB_SCREENSHOTS not set");
        {
            Bench b(Module, 5);
            b->resize(1000, 620);
            b->connectToDevice();
            QTRY_VERIFY(b->isConnected());
            QVERIFY(b->grab().save(dir + "/connected.png"));
            b->requestCalibration(11, 12);
            CalibrationDialog *dialog = b->calibrationDialog();
            QTRY_VERIFY(dialog->isVisible());
            b.cable.DeviceSend(0, QByteArray::fromHex("B00B5A"));
            b.cable.DeviceSend(0, QByteArray::fromHex("B00C14"));
            QTRY_COMPARE(dialog->findChild<QProgressBar *>("progressBar2")->value(), 20);
            QVERIFY(dialog->grab().save(dir + "/calibration.png"));
            dialog->reject();
        }
        {
            // A send on a line that takes about four seconds for it, then cancelled.
            Bench b(Module, 5, 1.0);
            b->resize(1000, 620);
            b->connectToDevice();
            QTRY_VERIFY(b->isConnected());
            QVERIFY(b->currentSetup()->BuildImage());
            b.addLine(b->currentSetup()->patchdump.size() / (4 * MidiProc::WireBytesPerSecond));
            b.action("actionDownload")->trigger();
            QTRY_VERIFY(b->windowStatus()->busyBar()->maximum() == 1000 &&
                        b->windowStatus()->busyBar()->value() >= 300);
            QTest::qWait(300);
            QVERIFY(b->grab().save(dir + "/sending.png"));
            b.cancelButton()->click();
            QTRY_VERIFY(b.status().startsWith("Sending cancelled"));
            QVERIFY(b->grab().save(dir + "/cancelled.png"));
        }
        {
            Bench b(Loopback, 7);
            b.action("actionTest_MIDI_interface")->trigger();
            MidiTestDialog *dialog = b->midiTestDialog();
            dialog->findChild<QPushButton *>("btnTest")->click();
            QTRY_VERIFY(dialog->resultText().startsWith("Your MIDI interface is OK"));
            QVERIFY(dialog->grab().save(dir + "/miditest.png"));
            dialog->accept();
        }
    }

    void modeSelection_data()
    {
        QTest::addColumn<int>("initialMode");
        QTest::addColumn<int>("tipheel");
        QTest::addColumn<QString>("click"); // radio button, or empty
        QTest::addColumn<int>("banks");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("numBanks");
        QTest::addColumn<int>("tipheelAfter");
        QTest::newRow("regular 37") << 2 << 5 << "rbRegular" << 37 << 0 << 100 << 37;
        QTest::newRow("direct select") << 0 << 5 << "rbDirSel" << 37 << 2 << 10 << 5;
        QTest::newRow("direct bank select") << 0 << 5 << "rbDirSelBanks" << 37 << 4 << 101 << 5;
        QTest::newRow("stompbox kept") << 1 << 5 << "" << -1 << 1 << 19 << 5;
        QTest::newRow("tipheel 0 shows 1") << 0 << 0 << "" << -1 << 0 << 100 << 1;
    }
    void modeSelection()
    {
        QFETCH(int, initialMode);
        QFETCH(int, tipheel);
        QFETCH(QString, click);
        QFETCH(int, banks);
        QFETCH(int, mode);
        QFETCH(int, numBanks);
        QFETCH(int, tipheelAfter);
        Bench b(Module, 5);
        Setup *s = b->currentSetup();
        s->globalData->SetOperationMode(initialMode);
        s->globalData->TIPHEEL_DELAY = quint8(tipheel);
        ModeSelectionDialog *dialog = b->modeSelectionDialog();
        dialog->loadFromSetup(s);
        if (tipheel == 0)
            QCOMPARE(dialog->findChild<QSpinBox *>("numBanks")->value(), 1);
        if (initialMode == 1)
            QVERIFY(dialog->findChild<QRadioButton *>("rbRegular")->isChecked());
        if (!click.isEmpty())
            dialog->findChild<QRadioButton *>(click)->click();
        if (banks > 0)
            dialog->findChild<QSpinBox *>("numBanks")->setValue(banks);
        QVERIFY(!b->isModified());
        dialog->show();
        dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(s->globalData->OPERATIONMODE, mode);
        QCOMPARE(int(s->globalData->NUM_BANKS), numBanks);
        QCOMPARE(int(s->globalData->TIPHEEL_DELAY), tipheelAfter);
        QVERIFY(b->isModified());
    }

    // Back on the ports of a module that still sends the setup of a cancelled receive, with
    // other ports chosen meanwhile, Connect is refused with how long that lasts at most, as
    // on the same ports; the window did not see the module meanwhile, so it says that it may
    // still be sending. Once that is over, Connect is answered, and nothing timed out.
    void owedAnswerAfterPortChange()
    {
        ScriptedPrompter prompter;
        Bench b(Module, 5, 0.2);
        b.module2.AttachTo(b.cable, 1);
        const QByteArray stored = directSelectDump();
        b.module.SetPatchdump(stored);
        b.clickConnect();
        QTRY_VERIFY(b->isConnected());
        b.module.ClearReceived();
        paceFor(b.cable, stored.size(), 2.0);
        b.action("actionUpload")->trigger();
        QTRY_COMPARE(b.module.Received().size(), 1);
        b.cancelButton()->click();
        QTRY_VERIFY2(b.status().contains("is still sending the setup"), qPrintable(b.status()));
        // On the same ports the window sees it sending.
        b.clickConnect();
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked[0].text.startsWith(
                     "The DH-FCB module is still sending the setup it was asked for before the "
                     "cancel; it is free again in 0:"),
                 qPrintable(prompter.asked[0].text));

        b.answerPorts(1);
        b.action("actionComm")->trigger();
        QVERIFY(!b->isConnected());
        b.answerPorts(0);
        b.action("actionComm")->trigger();
        QCOMPARE(b->midiProc()->openInPort(), -1);
        b.clickConnect();
        QCOMPARE(prompter.asked.size(), 2);
        const QString notice = prompter.asked[1].text;
        QVERIFY2(notice.startsWith("The DH-FCB module may still be sending the setup it was asked "
                                   "for before the cancel (the program could not see it while "
                                   "other ports were open); it is free again in 0:"),
                 qPrintable(notice));
        QVERIFY(notice.endsWith("\nPlease wait until it has finished."));
        QVERIFY(!b->midiProc()->busy());
        QVERIFY(!b->isConnected());

        QTRY_COMPARE_WITH_TIMEOUT(
            b->midiProc()
                ->deviceBusyOn(QStringLiteral("Cable 1"), QStringLiteral("Cable 1"))
                .operation,
            int(NoOperation), 20000);
        b.clickConnect();
        QTRY_VERIFY_WITH_TIMEOUT(b->isConnected(), 10000);
        QVERIFY2(b.error().isEmpty(), qPrintable(b.error()));
        QCOMPARE(prompter.asked.size(), 2);
        QVERIFY(b.cable.SentMessages(1).isEmpty());
    }

    // The interface test run again at once after its Cancel, on a working interface behind a
    // port buffer at the line's own rate, passes: the echoes of the cancelled run still on
    // their way answer nothing.
    void midiTestAgainAfterCancel()
    {
        Bench b(Loopback, 7, 1.0);
        b.addLine(1);
        b.action("actionTest_MIDI_interface")->trigger();
        MidiTestDialog *dialog = b->midiTestDialog();
        QPushButton *test = dialog->findChild<QPushButton *>("btnTest");
        test->click();
        QTRY_VERIFY(b->midiProc()->sendProgress().sent * 3 >= 2 * 2352);
        dialog->findChild<QPushButton *>("btnCancel")->click();
        QVERIFY(!b->midiProc()->busy());
        QCOMPARE(dialog->resultText(), QStringLiteral("MIDI interface test cancelled."));
        test->click();
        // The cancelled run's piece in hand may still be going to the port (a loaded machine
        // gets there later): the new run then starts once it has stopped, not at the click.
        QTRY_COMPARE_WITH_TIMEOUT(dialog->resultText(),
                                  QStringLiteral("Your MIDI interface is OK for use with the FCB1010"),
                                  30000);
        QVERIFY(!b->midiProc()->busy());
        QVERIFY(b.error().isEmpty());
        QCOMPARE(b.cable.LineDropped(0), 0);
        // The line's thread stops before the device goes.
        b.cable.SetKnobs(MidiCable::Knobs());
    }
};

QTEST_MAIN(TestDeviceFlows)
#include "tst_deviceflows.moc"
