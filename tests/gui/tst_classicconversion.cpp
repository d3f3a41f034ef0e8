#include "AppStartup.h"
#include "CableWindow.h"
#include "ClassicFixtures.h"
#include "ControllerSelectionDialog.h"
#include "CustomTextEdit.h"
#include "EditorPanels.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "FcbSim.h"
#include "FileFlows.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiMessage.h"
#include "MidiProc.h"
#include "PictureDriver.h"
#include "PreferencesDialog.h"
#include "PresetGrid.h"
#include "ReadBack.h"
#include "ScriptedPrompter.h"
#include "UnscriptedPrompts.h"
#include "SetupFiles.h"
#include "SwitchSimulator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>

namespace {
MidiCable noPorts{QStringList{}};

// The setups the table converts, each saved in a file first:
// "toggles": FCB-Zel, preset 1 with CC 1 on, toggling and a second value of 99, no stompbox
//   mode and no "unchanged" state (the toggling preference on);
// "stompbox": FCB-Zel in stompbox mode, its blank presets' switch states "unchanged";
// "pc4": FCB-Zel 1.0.3 in stompbox mode, preset 2 with PC 4 on = 44 (shown with the PC
//   offset), the momentary stompbox 97 with an alternate CC value;
// "factory": an FCB1010 setup of the factory firmware.
FCBSetup *caseSetup(const QString &kind)
{
    auto *setup = new FCBSetup;
    if (kind == QLatin1String("toggles")) {
        setup->ResetFor(false);
        setup->SetZelFirmware(true);
        setup->SetTogglingAllowed(true);
        FCBPreset *p = setup->PresetAt(0);
        p->cc1Enabled = true;
        p->cc1Controller = 1;
        p->toggle = true;
        p->cc1Alt = 99;
    } else if (kind == QLatin1String("stompbox") || kind == QLatin1String("pc4")) {
        setup->ResetFor(true);
        setup->SetStompMode(true);
        if (kind == QLatin1String("pc4")) {
            setup->SetFirmware103(true);
            FCBPreset *p = setup->PresetAt(1);
            p->pcEnabled[3] = true;
            p->pc[3] = 43;
            FCBPreset *s = setup->PresetAt(96);
            s->toggle = false;
            s->cc1Enabled = true;
            s->cc1Controller = 20;
            s->cc1Alt = 12;
        }
    } else {
        setup->ResetFor(false);
        setup->PresetAt(1)->pcEnabled[3] = true;
        setup->PresetAt(1)->pc[3] = 43;
    }
    setup->PresetAt(2)->SetName(QStringLiteral("MINE"));
    return setup;
}

int caseType(const QString &kind)
{
    return kind == QLatin1String("factory") ? 7 : 6;
}

// The unit a case meets on connect and send: the other firmware, or FCB-Zel 1.0.2.
FcbSim::Settings unitOf(const QString &kind)
{
    FcbSim::Settings s = FcbSim::FactorySettings();
    s.versionByte6 = 30; // 2.5.0
    if (kind == QLatin1String("pc4")) {
        s = FcbSim::ZelSettings();
        s.versionByte6 = 4; // 1.0.2c
        s.versionByte7 = 0x0E;
        s.pages = false;
    } else if (kind == QLatin1String("factory")) {
        s = FcbSim::ZelSettings();
    }
    return s;
}

QString unitWords(const QString &kind)
{
    if (kind == QLatin1String("pc4"))
        return QStringLiteral("an FCB-Zel unit with firmware 1.0.2");
    if (kind == QLatin1String("factory"))
        return QStringLiteral("an FCB-Zel unit with firmware 1.0.3");
    return QStringLiteral("an FCB1010 with the factory firmware");
}

// What a conversion of the case's setup drops; an edit gives preset 1 a note.
QString droppedText(const QString &kind, bool edited)
{
    if (kind == QLatin1String("toggles"))
        return QStringLiteral("the CC value toggling of preset 1 is dropped");
    if (kind == QLatin1String("stompbox"))
        return QStringLiteral("stompbox mode and the 'unchanged' switch states of presets %1 are "
                              "dropped")
            .arg(edited ? QStringLiteral("1 and 96 to 100") : QStringLiteral("96 to 100"));
    return QStringLiteral("the PC 4 values of preset 2 and the release values of preset 97 are "
                          "dropped");
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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

// The window on an in-process cable to a simulated FCB1010.
struct Rig
{
    FcbSim fcb;
    // After the device, so that it goes first: its threads may still hand it bytes.
    mutable MidiCable cable{QStringList{QStringLiteral("Cable 1")}};
    QPointer<MainWindow> w;

    Rig(const FcbSim::Settings &unit, int type)
    {
        fcb.SetSettings(unit);
        fcb.AttachTo(cable);
        w = CableWindow::open(cable, type, 0.05, noPorts);
    }
    ~Rig()
    {
        if (w)
            w->setWindowModified(false);
        delete w.data();
    }
    MainWindow *operator->() const { return w.data(); }
    QString status() const { return w->statusBar()->currentMessage(); }
    bool idle() const
    {
        return !w->windowStatus()->busyBar()->isVisible() && !w->midiProc()->busy();
    }
    QAction *action(const char *name) const { return w->findChild<QAction *>(name); }
    QString deviceLabel() const { return w->findChild<QLabel *>("lblFCBInfo")->text(); }

    // The controller logo, answering its dialog with the radio button named (none: OK).
    void switchController(const char *radioButton) const
    {
        switchController(radioButton ? QStringList{QLatin1String(radioButton)} : QStringList{});
    }
    // The same with radio buttons clicked in turn.
    void switchController(const QStringList &radioButtons) const
    {
        PictureDriver(w.data()).chooseOnLogo(radioButtons);
    }

    // The preset panel showing the preset, as a click on its switch shows it.
    FCBPresetConfig *showPreset(int index) const
    {
        if (!w->isPresetConfigOpen())
            w->togglePresetConfig();
        const int sw = w->findChild<SwitchSimulator *>()->switchOfPreset(index);
        if (sw >= 0)
            w->pressSwitch(sw);
        return w->editorPanels()->classicPreset();
    }

    // An edit pending: the note of preset 1 switched on or off in the panel.
    void editNote() const { showPreset(0)->findChild<QCheckBox *>("cbNote")->click(); }
};

// The window holds exactly what its setup file holds: every preset field and global byte
// the panels show, against the file read back.
void compareWithFile(const FCBSetup &shown, const QByteArray &file)
{
    FCBSetup saved;
    QVERIFY(saved.LoadImage(file, true));
    QCOMPARE(saved.IsZel(), shown.IsZel());
    QList<int> globals{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 20, 21, 22, 23, 24, 25, 26, 27};
    if (shown.IsZel())
        globals << GlobalVelocity << GlobalStompMode << GlobalStompsLowerRow << GlobalDeviceFlag
                << GlobalFirmware103;
    for (int g : globals)
        QVERIFY2(saved.Global(g) == shown.Global(g),
                 qPrintable(QStringLiteral("global %1").arg(g)));
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        const FCBPreset *s = saved.PresetAt(i);
        const FCBPreset *p = shown.PresetAt(i);
        const QString where = QStringLiteral("preset %1").arg(i);
        QVERIFY2(s->GetName() == p->GetName() && s->GetComment() == p->GetComment(),
                 qPrintable(where));
        for (int k = 0; k < 5; ++k)
            QVERIFY2(s->pcEnabled[k] == p->pcEnabled[k] && s->pc[k] == p->pc[k],
                     qPrintable(where + QStringLiteral(" PC %1").arg(k + 1)));
        QVERIFY2(s->cc1Enabled == p->cc1Enabled && s->cc1Controller == p->cc1Controller &&
                     s->cc1Value == p->cc1Value && s->cc1Alt == p->cc1Alt &&
                     s->cc2Enabled == p->cc2Enabled && s->cc2Controller == p->cc2Controller &&
                     s->cc2Value == p->cc2Value && s->cc2Alt == p->cc2Alt,
                 qPrintable(where + QStringLiteral(" CC")));
        QVERIFY2(s->toggle == p->toggle, qPrintable(where + QStringLiteral(" toggle")));
        QVERIFY2(s->noteEnabled == p->noteEnabled && s->note == p->note,
                 qPrintable(where + QStringLiteral(" note")));
        QVERIFY2(s->sw1 == p->sw1 && s->sw2 == p->sw2 && s->expA == p->expA && s->expB == p->expB,
                 qPrintable(where + QStringLiteral(" states")));
        if (shown.StompMode() && i <= 94)
            for (int k = 0; k < 4; ++k)
                QVERIFY2(s->stomp[k] == p->stomp[k], qPrintable(where + QStringLiteral(" stomp")));
    }
}

// What the panel shows of preset 2's PC 4 is what the file holds.
void comparePc4WithFile(const Rig &b, const QByteArray &file)
{
    FCBSetup saved;
    QVERIFY(saved.LoadImage(file, true));
    const FCBPreset *p = saved.PresetAt(1);
    FCBPresetConfig *panel = b.showPreset(1);
    QCOMPARE(panel->preset(), b->currentFcbSetup()->PresetAt(1));
    auto *box = panel->findChild<QCheckBox *>("cbPC4");
    QCOMPARE(box->isChecked(), p->Pc4Enabled());
    if (box->isChecked())
        QCOMPARE(panel->findChild<QSpinBox *>("numPC4")->value(), int(p->Pc4Value()) + 1);
}

// A factory setup file whose presets 1 and 2 carry the 'unchanged' bits, preset 1 with
// relay 1's on bit and pedal A's off bit, preset 2 with relay 2's and pedal B's. Preset 3
// switches both relays and both pedals on, its pedals on CC 9 and 10 where presets 1 and 2
// have CC 7 and 8: a state left as it was shows after it.
QByteArray unchangedBitsFile()
{
    FCBSetup setup;
    setup.ResetFor(false);
    for (int i : {0, 1}) {
        setup.PresetAt(i)->expACC = 7;
        setup.PresetAt(i)->expBCC = 8;
    }
    FCBPreset *lead = setup.PresetAt(2);
    lead->sw1 = lead->sw2 = lead->expA = lead->expB = TriOn;
    lead->expACC = 9;
    lead->expBCC = 10;
    setup.BuildImage();
    QByteArray file = setup.FileImage();
    const int image = FCBSetup::FileHeaderSize;
    ClassicFixture::setUnchangedBits(file, image, true, false, true, false);
    ClassicFixture::setUnchangedBits(file, image + 16, false, true, false, true);
    return file;
}

// What the factory unit does with presets 1 and 2 of that file: relay from its on bit, pedal
// from its off bit.
struct SwitchStates
{
    int relay1, relay2, pedalA, pedalB;
};
constexpr SwitchStates UnitStates[2] = {{TriOn, TriOff, TriOff, TriOn},
                                        {TriOff, TriOn, TriOn, TriOff}};

// The window plays and shows presets 1 and 2 as the factory unit does: the relays and the
// pedal output after a press of each (preset 3 pressed before), the grid's state cells and
// the panel's boxes.
void compareWithFactoryUnit(const Rig &b)
{
    PictureDriver d(b.w);
    const auto digit = [](int state) {
        return state == TriOn ? QStringLiteral("1") : QStringLiteral("0");
    };
    const auto box = [](int state) { return state == TriOn ? Qt::Checked : Qt::Unchecked; };
    for (int i : {0, 1}) {
        const SwitchStates &unit = UnitStates[i];
        const QString where = QStringLiteral("preset %1").arg(i + 1);
        // The pedals send nothing while a configuration screen is open.
        if (b->isPresetConfigOpen())
            b->togglePresetConfig();
        d.pressSwitch(2);
        d.pressSwitch(i);
        QVERIFY2(d.sim()->relayState(0) == unit.relay1 && d.sim()->relayState(1) == unit.relay2,
                 qPrintable(where + QStringLiteral(": relays")));
        for (bool pedalA : {true, false}) {
            auto *slider = b->findChild<QSlider *>(pedalA ? "sliderExprA" : "sliderExprB");
            const int position = slider->value() == 64 ? 65 : 64;
            slider->setValue(position);
            QString sent;
            if ((pedalA ? unit.pedalA : unit.pedalB) == TriOn) {
                MidiMessage cc(CmdCtrlChange);
                cc.data1 = pedalA ? 7 : 8;
                cc.data2 = quint8(position);
                sent = QLatin1Char('\n') + cc.GetDisplayText(false);
            }
            QVERIFY2(d.pedalOutput(pedalA) == sent,
                     qPrintable(where + QStringLiteral(": pedal output ") + d.pedalOutput(pedalA)));
        }

        if (!b->isPresetGridVisible())
            b->togglePresetGrid();
        const QString line =
            b->existingPresetGrid()->view()->toPlainText().section(QLatin1Char('\n'), i, i);
        const QStringList cells = line.split(QStringLiteral(" | "));
        QCOMPARE(cells.value(5).section(QLatin1Char(' '), 0, 0) +
                     cells.value(5).section(QLatin1Char(' '), 4, 4) + cells.value(6),
                 digit(unit.pedalA) + digit(unit.pedalB) + digit(unit.relay1) + digit(unit.relay2));

        FCBPresetConfig *panel = b.showPreset(i);
        QCOMPARE(panel->preset(), b->currentFcbSetup()->PresetAt(i));
        QCOMPARE(panel->findChild<QCheckBox *>("cbSW1")->checkState(), box(unit.relay1));
        QCOMPARE(panel->findChild<QCheckBox *>("cbSW2")->checkState(), box(unit.relay2));
        QCOMPARE(panel->findChild<QCheckBox *>("cbExpA")->checkState(), box(unit.pedalA));
        QCOMPARE(panel->findChild<QCheckBox *>("cbExpB")->checkState(), box(unit.pedalB));
    }
}

// The prompts that were questions, not file dialogs.
QStringList questions(const ScriptedPrompter &prompter)
{
    QStringList texts;
    for (const ScriptedPrompter::Prompt &prompt : prompter.asked)
        if (prompt.kind != QLatin1String("open") && prompt.kind != QLatin1String("save"))
            texts << prompt.text;
    return texts;
}

// Switches "Use CC value toggling in regular presets" off in the preferences dialog.
void switchTogglingOff(const Rig &b)
{
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->setPresetToggle(false);
        dialog->accept();
    });
    b.action("actionPreferences")->trigger();
}
} // namespace

class TestClassicConversion : public QObject
{
    Q_OBJECT

    // Under every test's own prompter: a box no test scripted fails the test with its text.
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

    void conversions_data();
    void conversions();
    void preference_data();
    void preference();
    void preferenceWhileSetupReplaced_data();
    void preferenceWhileSetupReplaced();
    void import_data();
    void import();
    void receivedSetupShowsWhatItSaves();
    void factoryUnchangedBits_data();
    void factoryUnchangedBits();
    void togglesShownAsSaved_data();
    void togglesShownAsSaved();
    void toggleMadeInStompboxMode();
    void stompboxModeDefaults_data();
    void stompboxModeDefaults();
    void leavingStompboxMode_data();
    void leavingStompboxMode();
};

void TestClassicConversion::conversions_data()
{
    QTest::addColumn<QString>("route");  // logo, connect, send
    QTest::addColumn<QString>("kind");   // the setup, as caseSetup makes it
    QTest::addColumn<bool>("edited");    // an edit pending when the route starts
    QTest::addColumn<QString>("answer"); // the button chosen; empty: no question comes

    const auto row = [](const char *route, const char *kind, bool edited, const char *answer) {
        QTest::addRow("%s, %s%s%s%s", route, kind, *answer ? ", " : "", answer,
                      edited ? ", edited" : "")
            << QString::fromLatin1(route) << QString::fromLatin1(kind) << edited
            << QString::fromLatin1(answer);
    };
    for (const char *route : {"logo", "connect"}) {
        for (const char *kind : {"toggles", "stompbox"})
            for (const char *answer : {"Save first", "Convert", "Cancel"})
                row(route, kind, false, answer);
        row(route, "factory", false, "");
    }
    for (const char *answer : {"Save first", "Convert", "Cancel"})
        row("connect", "pc4", false, answer);
    // The logo offers no firmware version: its OK on the FCB-Zel chosen changes nothing.
    row("logo", "pc4", false, "");
    // A send goes to a unit of the setup's own firmware only; a 1.0.2 unit gets a copy.
    for (const char *kind : {"toggles", "stompbox", "factory"})
        row("send", kind, false, "");
    row("send", "pc4", false, "Send");
    row("send", "pc4", false, "Cancel");

    // With edits pending.
    row("logo", "toggles", true, "Save first");
    row("logo", "toggles", true, "Cancel");
    row("connect", "stompbox", true, "Convert");
    row("connect", "pc4", true, "Save first");
    row("connect", "pc4", true, "Cancel");
    row("connect", "factory", true, "");
    row("send", "pc4", true, "Send");
}

// Every conversion of the window's classic setup, whatever starts it, asks first exactly when
// it drops something and names what goes. Afterwards the file on disk holds either what it
// held or what the window showed, the window shows what it saves, and a setup that lost
// something or changed its firmware is untitled: Ctrl+S asks for a new name.
void TestClassicConversion::conversions()
{
    QFETCH(QString, route);
    QFETCH(QString, kind);
    QFETCH(bool, edited);
    QFETCH(QString, answer);
    QSettings().setValue("presettoggle", kind == QLatin1String("toggles"));
    const int type = caseType(kind);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    const QString file = dir.filePath(kind + QStringLiteral(".dhp"));
    std::unique_ptr<FCBSetup> made(caseSetup(kind));
    made->BuildImage();
    const QByteArray onDisk = made->FileImage();
    QVERIFY(writeFile(file, onDisk));

    ScriptedPrompter prompter;
    Rig b(unitOf(kind), type);
    const QByteArray unitBefore = b.fcb.Image();
    QVERIFY(b->loadFile(file));
    QCOMPARE(b->controllerType(), type);
    if (edited)
        b.editNote();
    QCOMPARE(b->isWindowModified(), edited);
    const QByteArray before = setupBytes(b.w);
    QCOMPARE(before == onDisk, !edited);
    if (!answer.isEmpty())
        prompter.choices << answer;

    const bool otherFirmware = kind != QLatin1String("pc4");
    int typeAfter = type;
    if (route == QLatin1String("logo")) {
        if (kind == QLatin1String("pc4")) {
            b.switchController(nullptr);
        } else {
            b.switchController(type == 6 ? "rbFCB1010" : "rbFCBZel");
            if (answer != QLatin1String("Cancel"))
                typeAfter = 13 - type;
        }
    } else if (route == QLatin1String("connect")) {
        b->connectToDevice();
        QTRY_VERIFY(b.idle());
        QVERIFY(b->isConnected());
        const char *label = kind == QLatin1String("pc4")       ? "FCB_ZEL (v.1.0.2.c)"
                            : kind == QLatin1String("factory") ? "FCB_ZEL (v.1.0.3)"
                                                               : "FCB_1010 (v.2.5)";
        QCOMPARE(b.deviceLabel(), QString::fromLatin1(label));
        if (answer != QLatin1String("Cancel"))
            typeAfter = unitOf(kind).firmware == FcbSim::Zel ? 6 : 7;
    } else {
        // The ports are open, the unit not asked yet: the send asks it what it is first.
        b->communicationDialog();
        QVERIFY(b->midiProc()->OpenInPort(0));
        QVERIFY(b->midiProc()->OpenOutPort(0));
        b.action("actionDownload")->trigger();
        QTRY_VERIFY(b.idle());
    }

    // The question: exactly when something would be dropped, naming it.
    const bool sendRoute = route == QLatin1String("send");
    const bool refusedSend = sendRoute && otherFirmware;
    const bool asked = !answer.isEmpty();
    QCOMPARE(prompter.asked.size(), asked || refusedSend ? 1 : 0);
    if (refusedSend) {
        QCOMPARE(prompter.asked[0].kind, QStringLiteral("information"));
        QCOMPARE(prompter.asked[0].text,
                 QStringLiteral("The current setup is for a different MIDI controller than the "
                                "one connected!(FCB1010/FCB_Zel/FCB-DH)"));
    } else if (asked) {
        QCOMPARE(prompter.asked[0].kind, QStringLiteral("choice"));
        if (sendRoute) {
            QCOMPARE(prompter.asked[0].options, (QStringList{"Send", "Cancel"}));
            QCOMPARE(prompter.asked[0].text,
                     QStringLiteral("Sending to %1 converts a copy of the setup for it: %2 from "
                                    "what the unit gets. The setup on screen and its file stay "
                                    "as they are.")
                         .arg(unitWords(kind), droppedText(kind, edited)));
        } else {
            QCOMPARE(prompter.asked[0].options, (QStringList{"Save first", "Convert", "Cancel"}));
            const QString cause = route == QLatin1String("logo")
                                      ? QStringLiteral("Choosing the FCB1010 with the factory "
                                                       "firmware")
                                      : QStringLiteral("Connecting to ") + unitWords(kind);
            QCOMPARE(prompter.asked[0].text,
                     QStringLiteral("%1 converts the FCB-Zel setup %2.dhp: %3.")
                         .arg(cause, kind, droppedText(kind, edited)));
        }
    }
    QCOMPARE(b->controllerType(), typeAfter);

    // The file: as it was, or what the window showed when Save first saved it.
    const bool savedFirst = answer == QLatin1String("Save first");
    QCOMPARE(readFile(file), savedFirst ? before : onDisk);

    const bool cancelled = answer == QLatin1String("Cancel");
    const bool untouched =
        cancelled || sendRoute || (route == QLatin1String("logo") && kind == QLatin1String("pc4"));
    if (untouched) {
        // The setup, its file name and its mark as they were.
        QCOMPARE(setupBytes(b.w), before);
        QCOMPARE(b->currentFile(), file);
        QCOMPARE(b->isWindowModified(), edited);
        if (cancelled && route == QLatin1String("connect")) {
            QVERIFY(b->isConnected());
            QCOMPARE(b.status(), QStringLiteral("Connected to %1, but the setup on screen was not "
                                                "converted: it is not for this unit.")
                                     .arg(unitWords(kind)));
        }
    } else {
        // Converted: modified, and untitled, as every row here lost something or changed
        // the firmware.
        QVERIFY(setupBytes(b.w) != before);
        QCOMPARE(b->currentFile(), QStringLiteral("untitled.dhp"));
        QVERIFY(b->isWindowModified());
        if (edited)
            QCOMPARE(b->currentFcbSetup()->PresetAt(0)->noteEnabled, true);
        const qsizetype prompts = prompter.asked.size();
        QTest::keyClick(b.w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(prompter.asked.size(), prompts + 1);
        QCOMPARE(prompter.asked.last().kind, QStringLiteral("save"));
        QCOMPARE(readFile(file), savedFirst ? before : onDisk);
    }

    // The unit: nothing but a send reaches it; a 1.0.2 unit gets the copy without PC 4.
    if (sendRoute && answer == QLatin1String("Send")) {
        QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully sent."));
        FCBSetup forUnit;
        QVERIFY(forUnit.LoadImage(before, true));
        forUnit.SetFirmware103(false);
        forUnit.BuildImage();
        QCOMPARE(b.fcb.Image(), forUnit.MemoryImage());
        QCOMPARE(setupBytes(b.w), before);
    } else {
        QCOMPARE(b.fcb.Image(), unitBefore);
        if (sendRoute && cancelled)
            QCOMPARE(b.status(),
                     QStringLiteral("Nothing was sent: the FCB-Zel unit keeps its setup."));
    }

    // What the window shows is what it saves.
    const QString copy = dir.filePath(QStringLiteral("copy.dhp"));
    prompter.fileNames << copy;
    b.action("actionSave_setup_as")->trigger();
    const QByteArray saved = readFile(copy);
    QCOMPARE(saved, setupBytes(b.w));
    compareWithFile(*b->currentFcbSetup(), saved);
    if (QTest::currentTestFailed())
        return;
    comparePc4WithFile(b, saved);
    if (kind == QLatin1String("pc4") && (cancelled || sendRoute))
        QCOMPARE(b.showPreset(1)->findChild<QSpinBox *>("numPC4")->value(), 44);
}

void TestClassicConversion::preference_data()
{
    // toggles (caseSetup), three toggles (presets 1, 7 and 97), plain (FCB-Zel, none), module
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer"); // empty: no question comes
    QTest::addColumn<bool>("edited");
    QTest::addColumn<QString>("dropped");
    const QString one = QStringLiteral("the CC value toggling of preset 1 is dropped");
    QTest::newRow("Cancel") << "toggles"
                            << "Cancel" << false << one;
    QTest::newRow("Convert") << "toggles"
                             << "Convert" << false << one;
    QTest::newRow("Save first, edited") << "toggles"
                                        << "Save first" << true << one;
    // The verb follows the noun, not the count of presets.
    QTest::newRow("Convert, three presets")
        << "three toggles"
        << "Convert" << false << "the CC value toggling of presets 1, 7 and 97 is dropped";
    QTest::newRow("no toggles") << "plain"
                                << "" << false << "";
    QTest::newRow("module setup") << "module"
                                  << "" << false << "";
}

// Switching the toggling preference off clears the toggles of an FCB-Zel setup: asked first,
// and the second values go with them. A setup whose saved bytes do not change stays as it
// was, unmarked.
void TestClassicConversion::preference()
{
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QFETCH(bool, edited);
    QFETCH(QString, dropped);
    QSettings().setValue("presettoggle", true);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("zeltog.dhp"));
    const bool module = kind == QLatin1String("module");
    std::unique_ptr<FCBSetup> made(caseSetup(QStringLiteral("toggles")));
    if (kind == QLatin1String("plain"))
        made->PresetAt(0)->toggle = false;
    if (kind == QLatin1String("three toggles")) {
        for (int i : {6, 96}) {
            made->PresetAt(i)->CopyFrom(made->PresetAt(0));
            made->PresetAt(i)->toggle = true;
        }
    }
    made->BuildImage();
    const QByteArray onDisk = made->FileImage();
    QVERIFY(writeFile(file, onDisk));
    ScriptedPrompter prompter;
    Rig b(unitOf(QStringLiteral("toggles")), module ? 5 : 6);
    if (!module)
        QVERIFY(b->loadFile(file));
    if (edited)
        b.editNote();
    const QByteArray before = setupBytes(b.w);
    if (!answer.isEmpty())
        prompter.choices << answer;
    switchTogglingOff(b);

    if (answer.isEmpty()) {
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.askedText()));
        QVERIFY(!b->presetToggle());
        QVERIFY(!b->isWindowModified());
        QCOMPARE(setupBytes(b.w), before);
        if (module)
            return;
        QCOMPARE(b->currentFile(), file);
        const QString copy = dir.filePath(QStringLiteral("copy.dhp"));
        prompter.fileNames << copy;
        b.action("actionSave_setup_as")->trigger();
        QCOMPARE(readFile(copy), onDisk);
        return;
    }
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].kind, QStringLiteral("choice"));
    QCOMPARE(prompter.asked[0].text,
             QStringLiteral("Switching off CC value toggling in regular presets converts the "
                            "FCB-Zel setup zeltog.dhp: %1.")
                 .arg(dropped));
    QCOMPARE(readFile(file), answer == QLatin1String("Save first") ? before : onDisk);
    if (answer == QLatin1String("Cancel")) {
        QVERIFY(b->presetToggle());
        QVERIFY(b->currentFcbSetup()->PresetAt(0)->toggle);
        QCOMPARE(setupBytes(b.w), before);
        QCOMPARE(b->currentFile(), file);
        QCOMPARE(b->isWindowModified(), edited);
        QCOMPARE(b.status(), QStringLiteral("CC value toggling in regular presets stays on: the "
                                            "setup keeps its toggling presets."));
        return;
    }
    QVERIFY(!b->presetToggle());
    QVERIFY(!b->currentFcbSetup()->PresetAt(0)->toggle);
    QCOMPARE(b->currentFile(), QStringLiteral("untitled.dhp"));
    QVERIFY(b->isWindowModified());
    const QString converted = dir.filePath(QStringLiteral("converted.dhp"));
    prompter.fileNames << converted;
    QTest::keyClick(b.w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(prompter.asked.size(), 2);
    QCOMPARE(prompter.asked[1].kind, QStringLiteral("save"));
    const QByteArray saved = readFile(converted);
    compareWithFile(*b->currentFcbSetup(), saved);
    // Preset 1's CC 1 second value (99 before) is gone: a reset preset's byte, no toggle.
    const int alternate = FCBSetup::FileHeaderSize + 1600 + 1;
    QCOMPARE(quint8(saved.at(alternate)), quint8(0x80));
    QCOMPARE(quint8(onDisk.at(alternate)), quint8(99));
}

void TestClassicConversion::preferenceWhileSetupReplaced_data()
{
    // What takes the window while the question about zeltog.dhp is open: a connect to a
    // factory unit (its own question answered Convert), or another file opened, "other"
    // with a toggling preset 1 or "plain" without toggles.
    QTest::addColumn<QString>("meanwhile");
    // The answers to the toggling questions in turn, the first about zeltog.dhp.
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("factory unit connected, Cancel") << "connect" << QStringList{"Cancel"};
    QTest::newRow("factory unit connected, Convert") << "connect" << QStringList{"Convert"};
    QTest::newRow("setup with toggles opened, Cancel twice")
        << "other" << QStringList{"Cancel", "Cancel"};
    QTest::newRow("setup with toggles opened, Cancel, then Convert")
        << "other" << QStringList{"Cancel", "Convert"};
    QTest::newRow("setup without toggles opened, Cancel") << "plain" << QStringList{"Cancel"};
}

// The toggling question answered after the window took another setup: the answer was about
// a setup no longer shown, so the one shown is asked about in turn, or, when switching
// toggling off drops nothing of it, the preference goes off without a word about the old
// setup's toggles.
void TestClassicConversion::preferenceWhileSetupReplaced()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, answers);
    QSettings().setValue("presettoggle", true);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("zeltog.dhp"));
    const QString other = dir.filePath(meanwhile + QStringLiteral(".dhp"));
    for (const QString &path : {file, other}) {
        std::unique_ptr<FCBSetup> made(caseSetup(QStringLiteral("toggles")));
        if (path == other && meanwhile == QLatin1String("plain"))
            made->PresetAt(0)->toggle = false;
        made->BuildImage();
        QVERIFY(writeFile(path, made->FileImage()));
    }
    const QByteArray otherBytes = readFile(other);

    ScriptedPrompter prompter;
    Rig b(unitOf(QStringLiteral("toggles")), 6);
    QVERIFY(b->loadFile(file));
    const bool connect = meanwhile == QLatin1String("connect");
    if (connect)
        prompter.choices << QStringLiteral("Convert"); // the connect's own question
    prompter.choices << answers;
    prompter.whileNextOpen = [&] {
        if (connect) {
            b->connectToDevice();
            QTRY_VERIFY(b.idle());
            QCOMPARE(b->controllerType(), 7);
        } else {
            QVERIFY(b->loadFile(other));
        }
    };
    switchTogglingOff(b);

    const QString question = QStringLiteral("%1 converts the FCB-Zel setup %2: the CC value "
                                            "toggling of preset 1 is dropped.");
    const QString switchingOff =
        QStringLiteral("Switching off CC value toggling in regular presets");
    QStringList expected{question.arg(switchingOff, QStringLiteral("zeltog.dhp"))};
    if (connect)
        expected << question.arg(QStringLiteral("Connecting to ") +
                                     unitWords(QStringLiteral("toggles")),
                                 QStringLiteral("zeltog.dhp"));
    // Asked again only about a shown setup that has toggles to drop.
    if (meanwhile == QLatin1String("other"))
        expected << question.arg(switchingOff, QStringLiteral("other.dhp"));
    QCOMPARE(questions(prompter), expected);
    QVERIFY2(prompter.choices.isEmpty(), qPrintable(prompter.choices.join(", ")));

    const bool keptOn =
        meanwhile == QLatin1String("other") && answers.last() == QLatin1String("Cancel");
    QCOMPARE(b->presetToggle(), keptOn);
    const QString stays = QStringLiteral("CC value toggling in regular presets stays on: the "
                                         "setup keeps its toggling presets.");
    if (keptOn) {
        // Said of the setup shown, which keeps its toggles as its file holds them.
        QCOMPARE(b.status(), stays);
        QCOMPARE(b->currentFile(), other);
        QVERIFY(!b->isWindowModified());
        QCOMPARE(setupBytes(b.w), otherBytes);
        return;
    }
    // No word of toggles kept, nor of the setup before.
    QVERIFY2(b.status().isEmpty(), qPrintable(b.status()));
    QVERIFY(!b->currentFcbSetup()->PresetAt(0)->toggle);
    if (connect) {
        // The untitled FCB1010 setup the connect made.
        QCOMPARE(b->controllerType(), 7);
        QVERIFY(!b->currentFcbSetup()->IsZel());
        QCOMPARE(b->currentFile(), QStringLiteral("untitled.dhp"));
    } else if (meanwhile == QLatin1String("plain")) {
        // Nothing of it goes: it stays as its file holds it.
        QCOMPARE(b->currentFile(), other);
        QVERIFY(!b->isWindowModified());
        QCOMPARE(setupBytes(b.w), otherBytes);
    } else {
        // other.dhp lost its toggle: a save cannot overwrite its file.
        QCOMPARE(b->currentFile(), QStringLiteral("untitled.dhp"));
        QVERIFY(b->isWindowModified());
        QCOMPARE(readFile(other), otherBytes);
    }
}

void TestClassicConversion::import_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Convert") << "Convert";
}

// An FCB-Zel patchdump imported into the FCB1010's window is converted for it: what that
// drops is asked about, and Cancel leaves the setup on screen.
void TestClassicConversion::import()
{
    QFETCH(QString, answer);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("zel.syx"));
    std::unique_ptr<FCBSetup> made(caseSetup(QStringLiteral("stompbox")));
    made->BuildImage();
    QVERIFY(writeFile(path, made->Patchdump()));
    ScriptedPrompter prompter;
    Rig b(unitOf(QStringLiteral("toggles")), 7);
    const QByteArray before = setupBytes(b.w);
    prompter.fileNames << path;
    prompter.choices << answer;
    b->files()->startImport(false);
    QTRY_VERIFY(!b->files()->importRunning());

    QCOMPARE(prompter.asked.size(), 2);
    QCOMPARE(prompter.asked[1].kind, QStringLiteral("choice"));
    QCOMPARE(prompter.asked[1].options, (QStringList{"Convert", "Cancel"}));
    QCOMPARE(prompter.asked[1].text,
             QStringLiteral("Importing for the FCB1010 with the factory firmware converts the "
                            "FCB-Zel patchdump zel.syx: stompbox mode and the 'unchanged' "
                            "switch states of presets 96 to 100 are dropped."));
    QCOMPARE(b->controllerType(), 7);
    if (answer == QLatin1String("Cancel")) {
        QCOMPARE(setupBytes(b.w), before);
        QVERIFY(!b->isWindowModified());
        QCOMPARE(b.status(), QStringLiteral("The setup imported from zel.syx was not taken."));
        return;
    }
    QVERIFY(!b->currentFcbSetup()->IsZel());
    QCOMPARE(b->currentFcbSetup()->PresetAt(2)->GetName(), QStringLiteral("PRESET 003"));
    QCOMPARE(b->currentFile(), QStringLiteral("untitled.dhp"));
    QVERIFY(b->isWindowModified());
    compareWithFile(*b->currentFcbSetup(), setupBytes(b.w));
}

// A setup received from an FCB-Zel 1.0.2 unit in stompbox mode replaces the 1.0.3 setup on
// screen: its PC 4 boxes show what the received setup holds and saves.
void TestClassicConversion::receivedSetupShowsWhatItSaves()
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("pc4.dhp"));
    std::unique_ptr<FCBSetup> made(caseSetup(QStringLiteral("pc4")));
    made->BuildImage();
    QVERIFY(writeFile(file, made->FileImage()));
    std::unique_ptr<FCBSetup> unit(caseSetup(QStringLiteral("stompbox")));
    unit->SetFirmware103(false);
    unit->PresetAt(1)->stomp[0] = TriOn;
    unit->BuildImage();
    ScriptedPrompter prompter;
    Rig b(unitOf(QStringLiteral("pc4")), 6);
    b.fcb.SetImage(unit->MemoryImage());
    QVERIFY(b->loadFile(file));
    b->communicationDialog();
    QVERIFY(b->midiProc()->OpenInPort(0));
    QVERIFY(b->midiProc()->OpenOutPort(0));
    b.action("actionUpload")->trigger();
    QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
    QVERIFY(prompter.asked.isEmpty());
    QCOMPARE(b->currentFcbSetup()->Global(GlobalFirmware103), quint8(0));
    compareWithFile(*b->currentFcbSetup(), setupBytes(b.w));
    comparePc4WithFile(b, setupBytes(b.w));
    QVERIFY(!b.showPreset(1)->findChild<QCheckBox *>("cbPC4")->isChecked());
}

void TestClassicConversion::factoryUnchangedBits_data()
{
    QTest::addColumn<QString>("reader");
    for (const char *reader : {"file", "import", "receive", "import into FCB-Zel"})
        QTest::newRow(reader) << QString::fromLatin1(reader);
}

// The factory firmware has no 'unchanged' state and ignores those bits of its memory image.
// A factory setup read with them (opened, imported, received) holds what the unit does:
// shown and played so, sent back to the unit as it was, and made an FCB-Zel setup (by the
// logo, or by an import into the FCB-Zel window) without a question about them, which then
// does the same.
void TestClassicConversion::factoryUnchangedBits()
{
    QFETCH(QString, reader);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    const QByteArray file = unchangedBitsFile();
    const QByteArray image = file.mid(FCBSetup::FileHeaderSize, FCBSetup::ImageSize);
    const QString path = dir.filePath(QStringLiteral("factory.dhp"));
    const QString dump = dir.filePath(QStringLiteral("factory.syx"));
    QVERIFY(writeFile(path, file));
    QVERIFY(writeFile(dump, FcbSim::DumpOf(image)));
    const bool intoZel = reader == QLatin1String("import into FCB-Zel");

    ScriptedPrompter prompter;
    Rig b(unitOf(QStringLiteral("toggles")), intoZel ? 6 : 7);
    b.fcb.SetImage(image);
    if (reader == QLatin1String("file")) {
        QVERIFY(b->loadFile(path));
        // Bits the unit does not read are no edit of the user's.
        QVERIFY(!b->isWindowModified());
    } else if (reader == QLatin1String("receive")) {
        b->communicationDialog();
        QVERIFY(b->midiProc()->OpenInPort(0));
        QVERIFY(b->midiProc()->OpenOutPort(0));
        b.action("actionUpload")->trigger();
        QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
    } else {
        prompter.fileNames << dump;
        b->files()->startImport(false);
        QTRY_VERIFY(!b->files()->importRunning());
    }
    QVERIFY2(questions(prompter).isEmpty(), qPrintable(prompter.askedText()));
    if (!intoZel) {
        QCOMPARE(b->controllerType(), 7);
        compareWithFactoryUnit(b);
        if (QTest::currentTestFailed())
            return;
        if (reader == QLatin1String("receive")) {
            b.action("actionDownload")->trigger();
            QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully sent."));
            QCOMPARE(ClassicFixture::factorySwitchBits(b.fcb.Image()),
                     ClassicFixture::factorySwitchBits(image));
        }
        b.switchController("rbFCBZel");
        QVERIFY2(questions(prompter).isEmpty(), qPrintable(prompter.askedText()));
    }
    QCOMPARE(b->controllerType(), 6);
    compareWithFactoryUnit(b);
    if (QTest::currentTestFailed())
        return;

    // The FCB-Zel setup's file holds no 'unchanged' state, and what the window shows.
    const QString copy = dir.filePath(QStringLiteral("zel.dhp"));
    prompter.fileNames << copy;
    b.action("actionSave_setup_as")->trigger();
    const QByteArray saved = readFile(copy);
    FCBSetup zel;
    QVERIFY(zel.LoadImage(saved, true));
    QVERIFY(zel.IsZel());
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        const FCBPreset *p = zel.PresetAt(i);
        for (int state : {p->sw1, p->sw2, p->expA, p->expB})
            QVERIFY2(state != TriUnchanged, qPrintable(QStringLiteral("preset %1").arg(i + 1)));
    }
    compareWithFile(*b->currentFcbSetup(), saved);
}

void TestClassicConversion::togglesShownAsSaved_data()
{
    // open, receive, import; connect: opened, then converted for an FCB-Zel 1.0.2 unit
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("preference");
    QTest::addColumn<bool>("toggles");
    for (const char *route : {"open", "receive", "import", "connect"})
        for (bool preference : {false, true})
            for (bool toggles : {true, false})
                QTest::addRow("%s, preference %s, %s", route, preference ? "on" : "off",
                              toggles ? "toggles" : "no toggles")
                    << QString::fromLatin1(route) << preference << toggles;
}

// An FCB-Zel setup whose preset 1 sends CC 11 with 100, toggling to 20 or not, comes in from
// a file, the unit or a patchdump, or is converted for another FCB-Zel version. Whatever the
// toggling preference, the panel, the grid, the text export and two presses of the switch show the
// toggle exactly when the saved file and the unit after a send hold it, and with the values they
// hold.
void TestClassicConversion::togglesShownAsSaved()
{
    QFETCH(QString, route);
    QFETCH(bool, preference);
    QFETCH(bool, toggles);
    QSettings().setValue("presettoggle", preference);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    FCBSetup made;
    made.ResetFor(true);
    FCBPreset *p = made.PresetAt(0);
    p->cc1Enabled = true;
    p->cc1Controller = 11;
    p->cc1Value = 100;
    p->toggle = toggles;
    p->cc1Alt = toggles ? 20 : 0;
    made.BuildImage();

    ScriptedPrompter prompter;
    const bool converted = route == QLatin1String("connect");
    Rig b(converted ? unitOf(QStringLiteral("pc4")) : FcbSim::ZelSettings(), 6);
    const auto connect = [&b] {
        b->connectToDevice();
        QTRY_VERIFY(b.idle());
        QVERIFY(b->isConnected());
    };
    if (!converted)
        connect();
    if (route == QLatin1String("open") || converted) {
        const QString file = dir.filePath(QStringLiteral("toggles.dhp"));
        QVERIFY(writeFile(file, made.FileImage()));
        prompter.fileNames << file;
        b.action("actionLoad_setup")->trigger();
        QCOMPARE(b->currentFile(), file);
        if (converted) {
            connect();
            QCOMPARE(b->currentFcbSetup()->Global(GlobalFirmware103), quint8(0));
        }
    } else if (route == QLatin1String("receive")) {
        b.fcb.SetImage(made.MemoryImage());
        b.action("actionUpload")->trigger();
        QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully received."));
    } else {
        const QString dump = dir.filePath(QStringLiteral("toggles.syx"));
        QVERIFY(writeFile(dump, made.Patchdump()));
        prompter.fileNames << dump;
        b.action("actionSysEx")->trigger();
        QTRY_VERIFY(!b->files()->importRunning());
    }
    QVERIFY2(prompter.asked.size() == (route == QLatin1String("receive") ? 0 : 1),
             qPrintable(prompter.askedText()));
    QCOMPARE(b->presetToggle(), preference);

    // Save writes the toggle as it came; the unit holds it after a send.
    const QString copy = dir.filePath(QStringLiteral("copy.dhp"));
    prompter.fileNames << copy;
    b.action("actionSave_setup_as")->trigger();
    FCBSetup saved;
    QVERIFY(saved.LoadImage(readFile(copy), true));
    const FCBPreset *s = saved.PresetAt(0);
    QCOMPARE(s->toggle, toggles);
    QCOMPARE(int(s->cc1Value), 100);
    QCOMPARE(int(s->cc1Alt), toggles ? 20 : 0);
    if (route == QLatin1String("open"))
        QCOMPARE(readFile(copy), made.FileImage());
    b.action("actionDownload")->trigger();
    QTRY_COMPARE(b.status(), QStringLiteral("Patchdump successfully sent."));
    FCBSetup unit;
    unit.SetZelFirmware(true);
    QVERIFY(unit.LoadImage(b.fcb.Image(), false));
    QCOMPARE(unit.PresetAt(0)->toggle, s->toggle);
    QCOMPARE(unit.PresetAt(0)->cc1Alt, s->cc1Alt);

    // Two presses of the switch, after another switch; then the preset screen, in place of
    // the simulator, on the preset selected.
    PictureDriver d(b.w);
    d.pressSwitch(1);
    QStringList sent;
    for (int press = 0; press < 2; ++press) {
        d.pressSwitch(0);
        sent << d.presetOutput();
    }
    const auto cc = [&b](int value) {
        return MidiMessage(0xB0, 11, quint8(value)).GetDisplayText(b->pcOffset() != 0);
    };
    QCOMPARE(sent, (QStringList{cc(s->cc1Value), cc(s->toggle ? s->cc1Alt : s->cc1Value)}));
    b->togglePresetConfig();
    FCBPresetConfig *panel = b->editorPanels()->classicPreset();
    QCOMPARE(panel->preset(), b->currentFcbSetup()->PresetAt(0));
    auto *toggle = panel->findChild<QCheckBox *>("cbToggle");
    QCOMPARE(toggle->isVisibleTo(panel) && toggle->isChecked(), s->toggle);
    QCOMPARE(panel->findChild<QSpinBox *>("numCC1_Val1")->value(), int(s->cc1Value));
    auto *second = panel->findChild<QSpinBox *>("numCC1_Val2");
    QCOMPARE(second->isVisibleTo(panel), s->toggle);
    if (s->toggle)
        QCOMPARE(second->value(), int(s->cc1Alt));

    // The grid and the text export: "CC 1 controller, value, second value" of preset 1.
    const QString both = QStringLiteral("011 100 020");
    b->togglePresetGrid();
    const QString grid = b->existingPresetGrid()->view()->toPlainText();
    QCOMPARE(grid.section(QLatin1Char('\n'), 0, 0).contains(both), s->toggle);
    const QString text = dir.filePath(QStringLiteral("setup.txt"));
    prompter.fileNames << text;
    b.action("actionText_4")->trigger();
    const QString exported = QString::fromLatin1(readFile(text));
    QVERIFY(exported.contains(QStringLiteral(" | PRESET 001 ")));
    QCOMPARE(exported.contains(both), s->toggle);
}

// In stompbox mode the preset panel offers CC value toggling whatever the preference. A
// toggle made there is saved and sent, so the grid and the switch show it too, with its
// second value.
void TestClassicConversion::toggleMadeInStompboxMode()
{
    QSettings().setValue("presettoggle", false);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    std::unique_ptr<FCBSetup> made(caseSetup(QStringLiteral("stompbox")));
    for (int i = 0; i <= 94; ++i) {
        FCBPreset *p = made->PresetAt(i);
        p->cc1Enabled = true;
        p->cc1Controller = 11;
        p->cc1Value = 100;
    }
    made->BuildImage();
    const QString file = dir.filePath(QStringLiteral("stomps.dhp"));
    QVERIFY(writeFile(file, made->FileImage()));

    ScriptedPrompter prompter;
    Rig b(FcbSim::ZelSettings(), 6);
    prompter.fileNames << file;
    b.action("actionLoad_setup")->trigger();
    QCOMPARE(b->currentFile(), file);
    QVERIFY(!b->currentFcbSetup()->TogglingAllowed());

    PictureDriver d(b.w);
    int sw = 0;
    while (sw < 10 && d.sim()->presetOfSwitch(d.sim()->currentBank(), sw) > 94)
        ++sw;
    QVERIFY(sw < 10);
    const int preset = d.sim()->presetOfSwitch(d.sim()->currentBank(), sw);
    b->togglePresetGrid();
    b->togglePresetConfig();
    d.pressSwitch(sw);
    FCBPresetConfig *panel = b->editorPanels()->classicPreset();
    QCOMPARE(panel->preset(), b->currentFcbSetup()->PresetAt(preset));
    auto *toggle = panel->findChild<QCheckBox *>("cbToggle");
    QVERIFY(toggle->isVisibleTo(panel));
    toggle->click();
    panel->findChild<QSpinBox *>("numCC1_Val2")->setValue(20);
    QVERIFY(b->isWindowModified());

    const QString both = QStringLiteral("011 100 020");
    // The grid, opened again, shows it.
    b->togglePresetGrid();
    b->togglePresetGrid();
    QVERIFY(b->existingPresetGrid()->view()->toPlainText().contains(both));
    b->togglePresetConfig();
    d.pressSwitch(sw == 0 ? 1 : 0);
    QStringList sent;
    for (int press = 0; press < 2; ++press) {
        d.pressSwitch(sw);
        sent << d.presetOutput();
    }
    const auto cc = [&b](int value) {
        return MidiMessage(0xB0, 11, quint8(value)).GetDisplayText(b->pcOffset() != 0);
    };
    QCOMPARE(sent, (QStringList{cc(100), cc(20)}));

    const QString copy = dir.filePath(QStringLiteral("copy.dhp"));
    prompter.fileNames << copy;
    b.action("actionSave_setup_as")->trigger();
    FCBSetup saved;
    QVERIFY(saved.LoadImage(readFile(copy), true));
    QVERIFY(saved.PresetAt(preset)->toggle);
    QCOMPARE(int(saved.PresetAt(preset)->cc1Alt), 20);
}

void TestClassicConversion::stompboxModeDefaults_data()
{
    QTest::addColumn<QString>("kind");   // the setup, as the test makes it
    QTest::addColumn<QString>("answer"); // empty: no question comes
    QTest::addColumn<QString>("dropped");
    const QString regular =
        QStringLiteral("the stomp states of preset 12 and the CC values of preset 100 are dropped");
    for (const char *answer : {"Cancel", "Convert", "Save first"})
        QTest::addRow("regular, %s", answer) << "regular" << answer << regular;
    QTest::newRow("blank presets") << "blank" << "" << "";
    // Presets 99 and 100 send CC 0 127 at every press (they were momentary stompboxes);
    // latching, they send it at every other press.
    QTest::newRow("again after leaving it, Cancel")
        << "again"
        << "Cancel"
        << "the steady CC values of presets 99 and 100 are dropped";
    QTest::newRow("from FCB1010, Cancel")
        << "factory"
        << "Cancel"
        << "the CC values and switch states of preset 100 are dropped";
    QTest::newRow("firmware 1.0.2, Convert") << "pc4"
                                             << "Convert"
                                             << "the PC 4 values of preset 2 are dropped";
    // Presets 96 to 100 send CC 7 127, preset 97 toggling with 20: as latching stompboxes
    // they send 127 at every other press, and preset 97 sends what it sent.
    QTest::newRow("firmware 1.0.2, CC values, Convert")
        << "cc 1.0.2"
        << "Convert"
        << "the steady CC values of presets 96 and 98 to 100 are dropped";
    // A disabled CC's value is no loss: only what a preset sends counts. Preset 97 sends
    // its PC as a latching stompbox too.
    QTest::newRow("presets that send no CC") << "nocc"
                                             << ""
                                             << "";
}

// Stompbox mode chosen with the logo gives presets 96 to 100 and the stomps of presets 1 to
// 95 their defaults. What that replaces is named and asked about first, as a conversion
// is; Cancel leaves every byte of the setup, its file name and its mark, and a setup whose
// presets lose nothing is not asked about.
void TestClassicConversion::stompboxModeDefaults()
{
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QFETCH(QString, dropped);
    const bool factory = kind == QLatin1String("factory");
    std::unique_ptr<FCBSetup> made(new FCBSetup);
    made->ResetFor(!factory);
    FCBPreset *last = made->PresetAt(99);
    if (kind == QLatin1String("again")) {
        made->SetStompMode(true);
        for (int i : {0, 11, 39, 40, 41})
            made->PresetAt(i)->stomp[i % 4] = TriOn;
        for (int i : {98, 99}) {
            made->PresetAt(i)->toggle = false;
            made->PresetAt(i)->cc1Enabled = true;
        }
    } else if (kind == QLatin1String("pc4")) {
        made->SetFirmware103(false);
        made->PresetAt(1)->pcEnabled[3] = true;
        made->PresetAt(1)->pc[3] = 43;
    } else if (kind == QLatin1String("nocc")) {
        made->PresetAt(96)->pcEnabled[0] = true;
        made->PresetAt(96)->pc[0] = 5;
    } else if (kind == QLatin1String("cc 1.0.2")) {
        made->SetFirmware103(false);
        for (int i = 95; i <= 99; ++i) {
            made->PresetAt(i)->cc1Enabled = true;
            made->PresetAt(i)->cc1Controller = 7;
            made->PresetAt(i)->cc1Value = 127;
        }
        made->PresetAt(96)->toggle = true;
        made->PresetAt(96)->cc1Alt = 20;
    } else if (kind != QLatin1String("blank")) {
        // Preset 12's fifth stomp, which a file of regular mode keeps too, and preset 100
        // sending CC 7 at 50.
        made->PresetAt(11)->stomp[4] = TriOn;
        last->cc1Enabled = true;
        last->cc1Controller = 7;
        last->cc1Value = 50;
    }
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    const QString file = dir.filePath(kind + QStringLiteral(".dhp"));
    made->BuildImage();
    const QByteArray onDisk = made->FileImage();
    QVERIFY(writeFile(file, onDisk));

    ScriptedPrompter prompter;
    Rig b(unitOf(QStringLiteral("stompbox")), factory ? 7 : 6);
    QVERIFY(b->loadFile(file));
    const bool again = kind == QLatin1String("again");
    if (again) {
        // Out of stompbox mode: stomps 1 to 4 have no place in a file of regular mode, and
        // that is asked about as entering is. Converted, the setup belongs to no file.
        prompter.choices << QStringLiteral("Convert");
        b.switchController("rbRegular");
        QCOMPARE(b->operationMode(), 0);
        QCOMPARE(prompter.asked.size(), 1);
        // Presets 99 and 100 were momentary stompboxes that sent CC 0 0 when released.
        QCOMPARE(prompter.asked[0].text,
                 QStringLiteral("Choosing Regular mode converts the FCB-Zel setup again.dhp: the "
                                "stomp states of presets 1, 12 and 40 to 42 and the release "
                                "values of presets 99 and 100 are dropped."));
        QCOMPARE(b->currentFile(), QStringLiteral("untitled.dhp"));
        prompter.asked.clear();
    }
    const FCBSetup *setup = b->currentFcbSetup();
    const QByteArray before = setupBytes(b.w);
    const bool modifiedBefore = b->isWindowModified();
    std::array<int, 5> stompsBefore;
    std::copy(std::begin(setup->PresetAt(11)->stomp), std::end(setup->PresetAt(11)->stomp),
              stompsBefore.begin());
    if (!answer.isEmpty())
        prompter.choices << answer;
    b.switchController(factory ? QStringList{"rbFCBZel", "rbStompbox"}
                               : QStringList{"rbStompbox"});

    if (answer.isEmpty()) {
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.askedText()));
    } else {
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].kind, QStringLiteral("choice"));
        QCOMPARE(prompter.asked[0].options, (QStringList{"Save first", "Convert", "Cancel"}));
        const QString cause = factory ? QStringLiteral("Choosing the FCB-Zel firmware in "
                                                       "stompbox mode converts the FCB1010 setup")
                                      : QStringLiteral("Choosing stompbox mode converts the "
                                                       "FCB-Zel setup");
        QCOMPARE(prompter.asked[0].text,
                 again ? QStringLiteral("Choosing stompbox mode converts this FCB-Zel setup: %1.")
                             .arg(dropped)
                       : QStringLiteral("%1 %2.dhp: %3.").arg(cause, kind, dropped));
    }
    QCOMPARE(readFile(file), answer == QLatin1String("Save first") ? before : onDisk);

    const QString copy = dir.filePath(QStringLiteral("copy.dhp"));
    if (answer == QLatin1String("Cancel")) {
        // Every byte as it was, the presets' stomps as they were, the mode, the file and
        // the mark too.
        QCOMPARE(b->controllerType(), factory ? 7 : 6);
        QCOMPARE(b->operationMode(), 0);
        QCOMPARE(setupBytes(b.w), before);
        QVERIFY(std::equal(stompsBefore.begin(), stompsBefore.end(),
                           std::begin(setup->PresetAt(11)->stomp)));
        QCOMPARE(b->currentFile(), again ? QStringLiteral("untitled.dhp") : file);
        QCOMPARE(b->isWindowModified(), modifiedBefore);
        prompter.fileNames << copy;
        b.action("actionSave_setup_as")->trigger();
        QCOMPARE(readFile(copy), before);
        return;
    }
    // Converted as stompbox mode has it.
    QCOMPARE(b->controllerType(), 6);
    QCOMPARE(b->operationMode(), 1);
    QVERIFY(setup->StompMode());
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        const FCBPreset *p = setup->PresetAt(i);
        const QString where = QStringLiteral("preset %1").arg(i + 1);
        if (i <= 94) {
            QVERIFY2(std::all_of(std::begin(p->stomp), std::end(p->stomp),
                                 [](int state) { return state == TriUnchanged; }),
                     qPrintable(where));
            continue;
        }
        QVERIFY2(p->toggle && p->cc1Value == 127 && p->cc2Value == 127 &&
                     p->sw1 == TriUnchanged && p->sw2 == TriUnchanged,
                 qPrintable(where));
    }
    QVERIFY(b->isWindowModified());
    // A setup that lost something is untitled, as after a conversion.
    QCOMPARE(b->currentFile(), answer.isEmpty() ? file : QStringLiteral("untitled.dhp"));
    prompter.fileNames << copy;
    b.action("actionSave_setup_as")->trigger();
    const QByteArray saved = readFile(copy);
    QCOMPARE(saved, setupBytes(b.w));
    compareWithFile(*setup, saved);
    if (QTest::currentTestFailed())
        return;
    comparePc4WithFile(b, saved);
}

void TestClassicConversion::leavingStompboxMode_data()
{
    QTest::addColumn<QString>("kind"); // what the stompbox setup holds of the user's
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("dropped");
    const QString stomps = QStringLiteral("the stomp states of preset 1 are dropped");
    QTest::newRow("Regular mode, Cancel") << "stomps"
                                          << "rbRegular"
                                          << "Cancel"
                                          << "Regular mode" << stomps;
    QTest::newRow("Direct Select mode, Convert") << "stomps"
                                                 << "rbDirSel"
                                                 << "Convert"
                                                 << "Direct Select mode" << stomps;
    QTest::newRow("Regular mode, Save first") << "stomps"
                                              << "rbRegular"
                                              << "Save first"
                                              << "Regular mode" << stomps;
    // The momentary stompbox 98 sends CC 11 100 when pressed and 12 when released (0 before
    // firmware 1.0.3); a regular preset sends the 100 only.
    const QString release = QStringLiteral("the release values of preset 98 are dropped");
    QTest::newRow("momentary stompbox, Regular mode, Convert") << "momentary"
                                                               << "rbRegular"
                                                               << "Convert"
                                                               << "Regular mode" << release;
    QTest::newRow("momentary stompbox, Direct Select mode, Cancel")
        << "momentary"
        << "rbDirSel"
        << "Cancel"
        << "Direct Select mode" << release;
    QTest::newRow("1.0.2 momentary stompbox, Regular mode, Convert") << "momentary 1.0.2"
                                                                     << "rbRegular"
                                                                     << "Convert"
                                                                     << "Regular mode" << release;
    QTest::newRow("stomps and a momentary stompbox, Regular mode, Convert")
        << "stomps and momentary"
        << "rbRegular"
        << "Convert"
        << "Regular mode"
        << "the stomp states of preset 1 and the release values of preset 98 are dropped";
}

// FCB-Zel in stompbox mode, preset 1's stomps on, off and unchanged, or preset 98 a momentary
// stompbox: a file of another mode has no place for stomps 1 to 4, nor a regular preset for
// a value sent on release, so leaving the mode asks first, as entering it does. Cancel keeps
// every byte; converted, the setup belongs to no file (Ctrl+S asks for a name) and holds what
// its file then holds: stomp 5 stays, stomps 1 to 4 are gone on screen too, and preset 98
// sends its CC when pressed only.
void TestClassicConversion::leavingStompboxMode()
{
    QFETCH(QString, kind);
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(QString, mode);
    QFETCH(QString, dropped);
    const bool hasStomps = kind.startsWith(QLatin1String("stomps"));
    const bool momentary = kind.contains(QLatin1String("momentary"));
    std::unique_ptr<FCBSetup> made(new FCBSetup);
    made->ResetFor(true);
    made->SetStompMode(true);
    made->SetFirmware103(!kind.endsWith(QLatin1String("1.0.2")));
    if (hasStomps) {
        int *stomps = made->PresetAt(0)->stomp;
        stomps[0] = TriOn;
        stomps[1] = TriOff;
        stomps[2] = TriUnchanged;
        stomps[4] = TriOn;
    }
    if (momentary) {
        FCBPreset *s = made->PresetAt(97);
        s->toggle = false;
        s->cc1Enabled = true;
        s->cc1Controller = 11;
        s->cc1Value = 100;
        s->cc1Alt = 12;
    }
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("stomps.dhp"));
    made->BuildImage();
    const QByteArray onDisk = made->FileImage();
    QVERIFY(writeFile(file, onDisk));

    ScriptedPrompter prompter;
    Rig b(unitOf(QStringLiteral("stompbox")), 6);
    QVERIFY(b->loadFile(file));
    const QByteArray before = setupBytes(b.w);
    prompter.choices << answer;
    b.switchController(button.toLatin1().constData());
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].options, (QStringList{"Save first", "Convert", "Cancel"}));
    QCOMPARE(prompter.asked[0].text,
             QStringLiteral("Choosing %1 converts the FCB-Zel setup stomps.dhp: %2.")
                 .arg(mode, dropped));
    QCOMPARE(readFile(file), onDisk);
    const FCBSetup *setup = b->currentFcbSetup();
    if (answer == QLatin1String("Cancel")) {
        QCOMPARE(b->operationMode(), 1);
        QCOMPARE(setupBytes(b.w), before);
        if (hasStomps)
            QCOMPARE(setup->PresetAt(0)->stomp[0], int(TriOn));
        QCOMPARE(b->currentFile(), file);
        QVERIFY(!b->isWindowModified());
        return;
    }
    QCOMPARE(b->operationMode(), button == QLatin1String("rbDirSel") ? 2 : 0);
    if (hasStomps) {
        QCOMPARE(setup->PresetAt(0)->stomp[0], int(TriUnchanged));
        QCOMPARE(setup->PresetAt(0)->stomp[4], int(TriOn));
    }
    QCOMPARE(b->currentFile(), QStringLiteral("untitled.dhp"));
    QVERIFY(b->isWindowModified());
    if (momentary) {
        // Played, preset 98 sends its CC when pressed and nothing when released.
        PictureDriver d(b.w);
        for (int n = 0; n < 10 && d.sim()->currentBank() != 9; ++n)
            d.pressSwitch(SwitchSimulator::SwitchUp);
        QCOMPARE(d.sim()->presetOfSwitch(9, 7), 97);
        d.pressSwitch(7);
        QCOMPARE(d.presetOutput(), MidiMessage(0xB0, 11, 100).GetDisplayText(b->pcOffset() != 0));
    }
    // Ctrl+S asks for a name (cancelled): the stompbox file keeps what it held.
    QTest::keyClick(b.w, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(prompter.asked.last().kind, QStringLiteral("save"));
    QCOMPARE(readFile(file), onDisk);
    const QString differs = ReadBack::difference(b.w, prompter, dir.path());
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

QTEST_MAIN(TestClassicConversion)
#include "tst_classicconversion.moc"
