#include "CableWindow.h"
#include "CommandList.h"
#include "EditorPanels.h"
#include "ExpressionPedalSetup.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "FcbSim.h"
#include "GlobalConfigCtrl.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiMessage.h"
#include "MidiProc.h"
#include "ModuleSim.h"
#include "PictureDriver.h"
#include "PreferencesDialog.h"
#include "Preset.h"
#include "PresetConfigCtrl.h"
#include "ReadBack.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "SetupItemList.h"
#include "SwitchSimulator.h"
#include "UnscriptedPrompts.h"
#include "WindowStatus.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

namespace {
MidiCable noPorts{QStringList{}};

// The setup the user works on, from its file: the pedal setup EXPRPEDAL 001, preset 1
// sending program 1, preset 15 named MINE (making switch 5 global in bank 0 drops it) and
// a comment in bank 99 (Direct Select drops it).
QByteArray workFile(const QString &pedalName = QString())
{
    Setup setup;
    setup.globalData->SetControllerType(5);
    setup.InsertNewItem(0, ItemExprPedal, pedalName);
    setup.FixedPreset(0)->GetFirstStream() << new MidiMessage(0xC0, 0, 0);
    setup.FixedPreset(14)->SetName(QStringLiteral("MINE"));
    setup.FixedPreset(990)->SetComment(QStringLiteral("deep"));
    if (!setup.BuildImage())
        return QByteArray();
    return setup.FileData();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The window, showing a setup of the controller type, on an in-process cable to a simulated
// DH-FCB module, or to the FCB1010 unit given.
struct Rig
{
    ModuleSim module;
    FcbSim fcb;
    // After the devices, so that it goes first: its threads may still hand them bytes.
    mutable MidiCable cable{QStringList{QStringLiteral("Cable 1")}};
    QPointer<MainWindow> w;

    explicit Rig(int type = 5, const std::optional<FcbSim::Settings> &unit = std::nullopt)
    {
        if (unit) {
            fcb.SetSettings(*unit);
            fcb.AttachTo(cable);
        } else {
            module.AttachTo(cable);
        }
        w = CableWindow::open(cable, type, 0.5, noPorts);
        w->resize(1620, 800);
    }
    ~Rig()
    {
        if (w)
            w->setWindowModified(false);
        delete w.data();
    }
    MainWindow *operator->() const { return w.data(); }
    bool idle() const
    {
        return !w->windowStatus()->busyBar()->isVisible() && !w->midiProc()->busy();
    }
    QAction *action(const char *name) const { return w->findChild<QAction *>(name); }
};

// One open editor with something typed that no Enter or focus change has ended yet.
struct Editor
{
    // Opens the editor and types into it; the widget that has the focus then.
    std::function<QWidget *(Rig &, PictureDriver &)> type;
    // Whether the setup holds what was typed.
    std::function<bool(Setup &)> holds;
};

Editor editorOf(const QString &name)
{
    if (name == QLatin1String("pedal setup name")) {
        return {
            [](Rig &rig, PictureDriver &) -> QWidget * {
                rig->toggleGlobalConfig();
                auto *list = rig->editorPanels()->globalConfig()->findChild<SetupItemList *>(
                    QStringLiteral("lstExprPedals"));
                QTableWidget *table = list->table();
                if (!QTest::qWaitFor([&] { return table->isVisible(); }))
                    return nullptr;
                const QPoint cell = table->visualItemRect(table->item(0, 0)).center();
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
                QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
                auto *field = qobject_cast<QLineEdit *>(table->indexWidget(table->currentIndex()));
                if (!field)
                    return nullptr;
                field->selectAll();
                QTest::keyClicks(field, QStringLiteral("WAHWAH"));
                return field;
            },
            [](Setup &setup) {
                const ItemList *pedals = setup.ListForType(ItemExprPedal);
                return pedals->size() == 1 && pedals->at(0)->GetName() == QLatin1String("WAHWAH");
            }};
    }
    // The preset editor on preset 1, chosen on the picture.
    const auto presetEditor = [](Rig &rig, PictureDriver &d) {
        rig->togglePresetConfig();
        d.pressSwitch(0);
        return rig->editorPanels()->presetConfig();
    };
    if (name == QLatin1String("preset name")) {
        return {
            [presetEditor](Rig &rig, PictureDriver &d) -> QWidget * {
                auto *field =
                    presetEditor(rig, d)->findChild<QLineEdit *>(QStringLiteral("txtName"));
                if (!QTest::qWaitFor([&] { return field->isVisible(); }))
                    return nullptr;
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, QStringLiteral("LEAD"));
                return field;
            },
            [](Setup &setup) { return setup.FixedPreset(0)->GetName() == QLatin1String("LEAD"); }};
    }
    // The value of preset 1's Program Change, typed as shown (from 1).
    return {[presetEditor](Rig &rig, PictureDriver &d) -> QWidget * {
                PresetConfigCtrl *config = presetEditor(rig, d);
                QTableWidget *table = config->firstList()->table();
                if (!QTest::qWaitFor([&] { return table->isVisible() && table->rowCount() > 0; }))
                    return nullptr;
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                                  table->visualItemRect(table->item(0, 0)).center());
                auto *box = config->findChild<QSpinBox *>(QStringLiteral("numValue1"));
                if (!box->isVisible())
                    return nullptr;
                box->setFocus();
                box->selectAll();
                QTest::keyClicks(box, QStringLiteral("42"));
                return box;
            },
            [](Setup &setup) {
                const MessageStream &stream = setup.FixedPreset(0)->GetFirstStream();
                const auto *pc =
                    stream.isEmpty() ? nullptr : qobject_cast<MidiMessage *>(stream.at(0));
                return pc && pc->data1 == 41;
            }};
}

// The question a route asks, for the work file (empty: none).
QString questionOf(const QString &route)
{
    if (route == QLatin1String("global switch"))
        return QStringLiteral("Presets currently linked to this switch will be cleared.\n"
                              "The name of preset 15 is dropped.\nProceed anyway?");
    if (route == QLatin1String("Direct Select"))
        return QStringLiteral("Choosing Direct Select mode converts the DH-FCB setup work.dhp: "
                              "the comment of preset 991 is dropped.");
    if (route.startsWith(QLatin1String("receive")))
        return QStringLiteral("The setup on screen was changed while the setup was being "
                              "received from the DH-FCB module.\nReplace it with the received "
                              "setup? The changes will be lost.");
    return QString();
}
} // namespace

// Whatever is still being typed when a flow reads, rewrites or replaces the setup is in the
// setup first, on every route that can start while an editor is open: a click on the
// picture, a key, an action of a menu, a device's answer. Neither answer of the question
// loses it, and what is saved or sent holds it.
class TestTypedEdits : public QObject
{
    Q_OBJECT

    // Under every test's own prompter: a box no test scripted fails the test with its text.
    UnscriptedPrompts unscripted;

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("fcbtest"));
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

    void survivesEveryRoute_data();
    void survivesEveryRoute();
    void changedWhileAsked_data();
    void changedWhileAsked();
};

void TestTypedEdits::survivesEveryRoute_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("answer");
    const auto row = [](const char *editor, const char *route, const char *answer) {
        QTest::addRow("%s, %s%s%s", editor, route, *answer ? ", " : "", answer)
            << QString::fromLatin1(editor) << QString::fromLatin1(route)
            << QString::fromLatin1(answer);
    };
    for (const char *answer : {"Yes", "No"})
        row("pedal setup name", "global switch", answer);
    for (const char *answer : {"Convert", "Cancel", "Save first"})
        row("pedal setup name", "Direct Select", answer);
    row("pedal setup name", "Ctrl+S", "");
    row("pedal setup name", "Save As", "");
    row("pedal setup name", "stomp indicator", "");
    for (const char *answer : {"No", "Yes"})
        row("pedal setup name", "receive meanwhile", answer);
    row("preset name", "global switch", "Yes");
    row("preset name", "Direct Select", "Convert");
    row("command value", "global switch", "Yes");
    row("command value", "Ctrl+S", "");
    // Names stay in the file; the device gets the commands.
    row("command value", "send", "");
}

void TestTypedEdits::survivesEveryRoute()
{
    QFETCH(QString, editor);
    QFETCH(QString, route);
    QFETCH(QString, answer);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/typed-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("work.dhp"));
    QVERIFY(writeFile(file, workFile()));
    ScriptedPrompter prompter;
    prompter.boxesTakeFocus = true;
    Rig rig;
    QVERIFY(rig->loadFile(file));
    PictureDriver d(rig.w);
    rig->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(rig.w.data()));
    const bool receive = route.startsWith(QLatin1String("receive"));
    const bool device = receive || route == QLatin1String("send");
    if (device) {
        // The device holds a setup of its own, without pedal setups.
        Setup unit;
        unit.globalData->SetControllerType(5);
        QVERIFY(unit.BuildImage());
        rig.module.SetPatchdump(unit.patchdump);
        rig->connectToDevice();
        QTRY_VERIFY(rig->isConnected());
    }
    if (receive) {
        // The setup is on its way while the user types.
        MidiCable::Knobs slow;
        slow.deliveryDelayMs = 1500;
        rig.cable.SetKnobs(slow);
        rig.action("actionUpload")->trigger();
        QVERIFY(!rig.idle());
    }

    const Editor typed = editorOf(editor);
    QWidget *focus = typed.type(rig, d);
    QVERIFY(focus);
    QCOMPARE(QApplication::focusWidget(), focus);

    if (!answer.isEmpty()) {
        if (route == QLatin1String("global switch") || receive)
            prompter.buttons << (answer == QLatin1String("Yes") ? QMessageBox::Yes
                                                                : QMessageBox::No);
        else
            prompter.choices << answer;
    }
    const bool applied = answer != QLatin1String("No") && answer != QLatin1String("Cancel");
    if (route == QLatin1String("global switch")) {
        d.click(d.globalPoint(4));
    } else if (route == QLatin1String("Direct Select")) {
        d.chooseOnLogo({QStringLiteral("rbDirSel")});
    } else if (route == QLatin1String("Ctrl+S")) {
        QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    } else if (route == QLatin1String("Save As")) {
        prompter.fileNames << file;
        rig.action("actionSave_setup_as")->trigger();
    } else if (route == QLatin1String("stomp indicator")) {
        d.click(d.indicatorPoint(4, false));
    } else if (route == QLatin1String("send")) {
        rig.module.ClearReceived();
        rig.action("actionDownload")->trigger();
        QTRY_VERIFY(rig.idle());
    } else if (receive) {
        QTRY_VERIFY_WITH_TIMEOUT(rig.idle(), 10000);
    }

    const QString question = questionOf(route);
    QStringList asked;
    for (const ScriptedPrompter::Prompt &p : prompter.asked)
        if (p.kind != QLatin1String("save") && p.kind != QLatin1String("open"))
            asked << p.text;
    QCOMPARE(asked, question.isEmpty() ? QStringList() : QStringList{question});

    Setup *shown = rig->currentSetup();
    if (receive && applied) {
        // The user chose the received setup over the edit.
        QVERIFY(shown->ListForType(ItemExprPedal)->isEmpty());
        return;
    }
    QVERIFY2(typed.holds(*shown),
             qPrintable(QStringLiteral("the setup lost what was typed: pedal setup %1, preset 1 %2")
                            .arg(shown->ListForType(ItemExprPedal)->value(0)->GetName(),
                                 shown->FixedPreset(0)->GetName())));
    if (route == QLatin1String("send")) {
        // What the device stored is what the screen showed.
        Setup stored;
        QVERIFY(stored.FromSysEx(rig.module.Patchdump()));
        QVERIFY2(typed.holds(stored), "the device did not get what was typed");
        QVERIFY(shown->BuildImage());
        QCOMPARE(rig.module.Patchdump(), shown->patchdump);
        return;
    }
    if (route == QLatin1String("Ctrl+S") || route == QLatin1String("Save As") ||
        answer == QLatin1String("Save first")) {
        // The file holds it, and the window says so.
        QVERIFY(!rig->isModified() || answer == QLatin1String("Save first"));
        Setup saved;
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(saved.FromImage(f.readAll(), true));
        QVERIFY2(typed.holds(saved), "the file lost what was typed");
    }
    if (!applied)
        return;
    // The setup on screen is what its file holds, and that holds what was typed.
    const QString differs = ReadBack::difference(rig.w, prompter, dir.filePath("readback"));
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QVERIFY2(typed.holds(*rig->currentSetup()), "the saved file lost what was typed");
}

void TestTypedEdits::changedWhileAsked_data()
{
    // What happens while the first question is open, before it is answered.
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("presets edited, global switch") << "edit";
    QTest::newRow("the switch made global, global switch") << "switch made global";
    QTest::newRow("setup converted for 1.0.2, toggling switched off") << "connect to 1.0.2";
}

// Whatever reaches the setup while the question is open (an edit, the same change, a
// connect that converts it for the unit) is not undone by the copy worked out before it:
// the change is worked out again from the window as it then is, for the firmware and the
// switch state it then has, and asked again where it drops something.
void TestTypedEdits::changedWhileAsked()
{
    QFETCH(QString, meanwhile);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/typed-XXXXXX"));
    ScriptedPrompter prompter;
    const auto texts = [&prompter] {
        QStringList said;
        for (const ScriptedPrompter::Prompt &p : prompter.asked)
            said << p.text;
        return said;
    };
    if (meanwhile == QLatin1String("connect to 1.0.2")) {
        // An FCB-Zel 1.0.3 setup whose preset 1 toggles CC 1 (second value 99).
        QSettings().setValue("presettoggle", true);
        FCBSetup made;
        made.ResetFor(false);
        made.SetZelFirmware(true);
        made.SetFirmware103(true);
        made.SetTogglingAllowed(true);
        FCBPreset *toggling = made.PresetAt(0);
        toggling->cc1Enabled = true;
        toggling->cc1Controller = 1;
        toggling->toggle = true;
        toggling->cc1Alt = 99;
        made.BuildImage();
        const QString file = dir.filePath(QStringLiteral("zeltog.dhp"));
        QVERIFY(writeFile(file, made.FileImage()));
        FcbSim::Settings zel102 = FcbSim::ZelSettings();
        zel102.versionByte6 = 4; // 1.0.2c
        zel102.versionByte7 = 0x0E;
        zel102.pages = false;
        Rig rig(6, zel102);
        QVERIFY(rig->loadFile(file));
        QCOMPARE(rig->currentFcbSetup()->Global(GlobalFirmware103), quint8(1));
        // The connect's answer comes in while the box is open.
        prompter.whileNextOpen = [&rig] {
            rig->connectToDevice();
            QVERIFY(QTest::qWaitFor([&rig] { return rig->isConnected(); }, 20000));
        };
        prompter.choices << QStringLiteral("Convert") << QStringLiteral("Convert");
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->setPresetToggle(false);
            dialog->accept();
        });
        rig.action("actionPreferences")->trigger();
        const QString asked = QStringLiteral("Switching off CC value toggling in regular presets "
                                             "converts the FCB-Zel setup zeltog.dhp: the CC value "
                                             "toggling of preset 1 is dropped.");
        QCOMPARE(texts(), (QStringList{asked, asked}));
        // Connected to the 1.0.2 unit, with a setup for it that toggles no more.
        QVERIFY(rig->isConnected());
        QCOMPARE(rig->controllerType(), 6);
        QVERIFY(!rig->presetToggle());
        QCOMPARE(rig->currentFcbSetup()->Global(GlobalFirmware103), quint8(0));
        QVERIFY(!rig->currentFcbSetup()->HasRegularToggles());
        QVERIFY(rig->isWindowModified());
        QCOMPARE(rig->currentFile(), QStringLiteral("untitled.dhp"));
        const QString differs = ReadBack::difference(rig.w, prompter, dir.filePath("readback"));
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // What the save wrote.
        QFile saved(rig->currentFile());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        FCBSetup written;
        QVERIFY(written.LoadImage(saved.readAll(), true));
        QVERIFY(written.IsZel());
        QCOMPARE(written.Global(GlobalFirmware103), quint8(0));
        QVERIFY(!written.HasRegularToggles());
        QVERIFY(!written.PresetAt(0)->toggle);
        return;
    }

    const QString file = dir.filePath(QStringLiteral("work.dhp"));
    QVERIFY(writeFile(file, workFile()));
    Rig rig;
    QVERIFY(rig->loadFile(file));
    PictureDriver d(rig.w);
    Setup *setup = rig->currentSetup();
    const QString asked = questionOf(QStringLiteral("global switch"));
    QStringList expected{asked};
    if (meanwhile == QLatin1String("edit")) {
        prompter.whileNextOpen = [&] {
            setup->FixedPreset(0)->SetName(QStringLiteral("MEANWHILE"));
            setup->FixedPreset(24)->SetComment(QStringLiteral("late"));
            rig->setModified();
        };
        prompter.buttons << QMessageBox::Yes << QMessageBox::Yes;
        expected << QStringLiteral("Presets currently linked to this switch will be cleared.\n"
                                   "The name of preset 15 and the comment of preset 25 are "
                                   "dropped.\nProceed anyway?");
    } else {
        // The indicator clicked again and answered: the switch is global before the first
        // answer, which then leaves it so.
        prompter.whileNextOpen = [&] { d.click(d.globalPoint(4)); };
        prompter.buttons << QMessageBox::Yes << QMessageBox::Yes;
        expected << asked;
    }
    d.click(d.globalPoint(4));
    QCOMPARE(texts(), expected);
    QVERIFY(setup->globalData->IsGlobalSwitch(4));
    QVERIFY(setup->FixedPreset(14)->GetName() != QLatin1String("MINE"));
    QVERIFY(rig->isWindowModified());
    if (meanwhile == QLatin1String("edit"))
        QCOMPARE(setup->FixedPreset(0)->GetName(), QStringLiteral("MEANWHILE"));
    const QString differs = ReadBack::difference(rig.w, prompter, dir.filePath("readback"));
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QVERIFY(rig->currentSetup()->globalData->IsGlobalSwitch(4));
}

QTEST_MAIN(TestTypedEdits)
#include "tst_typededits.moc"
