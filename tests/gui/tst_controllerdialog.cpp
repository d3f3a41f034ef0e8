/*
 * Qt Test cases for the controller-type dialog that a click at point (200, 25) of the
 * PictureDriver's picture opens. The tests build module setups (Setup) and classic setups
 * (FCBSetup), then act on the modal dialog through whenModal, which must be queued before the call
 * that blocks on it. ScriptedPrompter supplies the queued answers and records each question, so
 * tests can check both the questions asked and their wording. The tests take byte fingerprints
 * (moduleImage, classicImage) before and after to prove nothing changed. File-based tests write a
 * setup to a temporary directory, load it, switch type or mode, and then check the title, the
 * modified marks and what is on disk.
 */
#include "ControllerSelectionDialog.h"
#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "MidiMessage.h"
#include "PedalBoard.h"
#include "PictureDriver.h"
#include "Preset.h"
#include "ReadBack.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "SetupFiles.h"
#include "SwitchSimulator.h"
#include "SysexMessage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// Runs 'act' on the modal dialog once it is up, then presses OK or Cancel.
void whenModal(std::function<void(QDialog *)> act, QDialogButtonBox::StandardButton button)
{
    // A zero-delay single shot fires only once an event loop runs, which happens inside the
    // dialog's exec, so callers queue this first and then make the blocking call. 'act' and
    // 'button' are copied into the timer lambda, but any locals that 'act' captures by reference
    // must outlive that blocking call.
    QTimer::singleShot(0, [act, button] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // Inside this lambda QVERIFY returns only from the lambda, not from the test function that
        // queued it.
        QVERIFY(dialog);
        act(dialog);
        // The dialog must hold a QDialogButtonBox named "buttonBox"; the test presses the
        // requested standard button there so the modal dialog closes and the blocking call
        // returns.
        dialog->findChild<QDialogButtonBox *>("buttonBox")->button(button)->click();
    });
}

// Flat fingerprint of a classic setup: every global as one byte, then for each of the first 100
// presets its UTF-8 name followed by every field from FieldPC1 to FieldStomp5. Each value keeps
// only its low byte through char, so it is meant for before/after equality, not for reading values
// back.
QByteArray classicImage(const FCBSetup *fcb)
{
    QByteArray bytes;
    for (int g = 0; g < GlobalCount; ++g)
        bytes.append(char(fcb->Global(g)));
    for (int i = 0; i < 100; ++i) {
        const FCBPreset *p = fcb->PresetAt(i);
        bytes += p->GetName().toUtf8();
        for (int c = FieldPC1; c <= FieldStomp5; ++c)
            bytes.append(char(p->Value(c)));
    }
    return bytes;
}

// A setup file of the type with something of its own in preset 3.
QByteArray setupFile(int type)
{
    // Both setups get "ON DISK" at index 3, so a file written here differs from a freshly made
    // setup whichever kind SetupFiles::fileBytes writes for 'type'.
    Setup setup;
    setup.globalData->SetControllerType(5);
    setup.FixedPreset(3)->SetName(QStringLiteral("ON DISK"));
    FCBSetup fcb;
    // Only type 6 turns on the Zel firmware, so types 5 and 7 both leave it off.
    fcb.SetZelFirmware(type == 6);
    fcb.PresetAt(3)->SetName(QStringLiteral("ON DISK"));
    QByteArray bytes;
    QString error;
    // Any failure gives an empty array and the error text is dropped; callers check isEmpty before
    // using the bytes.
    return SetupFiles::fileBytes(type, &setup, &fcb, bytes, error) ? bytes : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    // True only when the file opened and every byte went out; a short write counts as failure.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A module setup in the mode with the user's work where the modes change presets: the
// stompbox FX3 and USER1, which switches it; a comment and a command in bank 99; a name of
// its own in bank 10; foot switch 5 global in Regular mode; in Direct Bank Select mode a
// QuickAccess preset with a comment and a command.
QByteArray moduleWork(int mode, bool work)
{
    // Indices are zero-based while the prompt texts number presets from one: index 2 is preset 3,
    // 21 is preset 22, 990 is preset 991, 100 is preset 101 and 1003 is preset 1004.
    Setup setup;
    setup.globalData->SetControllerType(5);
    setup.globalData->SetOperationMode(mode);
    if (work) {
        Preset *fx3 = setup.FixedPreset(2);
        fx3->SetType(ItemStompbox);
        fx3->SetName(QStringLiteral("FX3"));
        Preset *user = setup.FixedPreset(21);
        user->SetName(QStringLiteral("USER1"));
        // A custom command that targets FX3 with third parameter 1; with the program change after
        // it, USER1's first stream holds two messages, and moduleModes expects one left after a
        // Direct Select conversion.
        auto *activate = new CustomMessage(CmdActivateEffect);
        activate->SetItem(fx3);
        activate->SetParam3(1);
        user->GetFirstStream() << activate << new MidiMessage(0xC0, 7, 0);
        setup.FixedPreset(990)->SetComment(QStringLiteral("deep"));
        setup.FixedPreset(990)->GetFirstStream() << new MidiMessage(0xC0, 99, 0);
        setup.FixedPreset(100)->SetName(QStringLiteral("MY101"));
        // Global switch index 4 is what the prompt texts call foot switch 5; it is set only for
        // Regular mode.
        if (mode == RegularMode)
            setup.globalData->SetGlobalSwitch(4, true);
        setup.FixedPreset(1003)->SetComment(QStringLiteral("quick"));
        setup.FixedPreset(1003)->GetFirstStream() << new MidiMessage(0xC0, 4, 0);
    }
    // An image that cannot be built gives an empty array, which moduleModes rejects before writing
    // the file; with 'work' false the result is a blank setup in the given mode.
    if (!setup.BuildImage())
        return QByteArray();
    return setup.FileData();
}

// The words of the question for the mode of a radio button.
QString dialogModeWords(const QString &button)
{
    // Maps a mode button's object name to the phrase the conversion question uses; any other name,
    // rbRegular included, gives "Regular mode".
    if (button == QLatin1String("rbDirSel"))
        return QStringLiteral("Direct Select mode");
    if (button == QLatin1String("rbDirSelStomps"))
        return QStringLiteral("Direct Select mode with 20 stompboxes");
    if (button == QLatin1String("rbDirSelBanks"))
        return QStringLiteral("Direct Bank Select mode");
    return QStringLiteral("Regular mode");
}

// Fingerprint of a module setup: for every fixed preset its UTF-8 name, its type as one byte and
// its serialized content, then the operation mode, bank count and tip/heel delay, each cut to one
// byte.
QByteArray moduleImage(const Setup *setup)
{
    QByteArray bytes;
    for (int i = 0; i < Setup::FixedPresetCount; ++i) {
        const Preset *p = setup->FixedPreset(i);
        bytes += p->GetName().toUtf8() + char(p->GetType()) + p->SerializeContent();
    }
    bytes.append(char(setup->globalData->OPERATIONMODE));
    bytes.append(char(setup->globalData->NUM_BANKS));
    bytes.append(char(setup->globalData->TIPHEEL_DELAY));
    return bytes;
}
} // namespace

// The controller dialog behind the logo: what it shows and what OK writes.
class TestControllerDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void initShowsState_data();
    void initShowsState();
    void typeButtonsEnable_data();
    void typeButtonsEnable();
    void okWritesChoice_data();
    void okWritesChoice();
    void moduleAndClassic_data();
    void moduleAndClassic();
    void pedalListsRebuiltAfterClear();
    void logoClosesScreenFirst();
    void otherKindMakesUntitled_data();
    void otherKindMakesUntitled();
    void okWithoutChangeWritesNothing_data();
    void okWithoutChangeWritesNothing();
    void savedBeforeEmptied_data();
    void savedBeforeEmptied();
    void moduleModes_data();
    void moduleModes();
    void simulatorOutputAfterChoice_data();
    void simulatorOutputAfterChoice();
    void simulatorOutputWithAnotherSetup_data();
    void simulatorOutputWithAnotherSetup();
};

// Runs once before all tests; default-constructed QSettings are keyed by the organization name set
// here.
void TestControllerDialog::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("fcbtest"));
}

// Each row gives the setup state fed to init and what the dialog must show: the checked type and
// mode buttons, the spin box value, the mode label, and whether the stomp-row combo is enabled.
void TestControllerDialog::initShowsState_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tipHeel");
    QTest::addColumn<bool>("lowerRow");
    QTest::addColumn<QString>("typeButton");
    QTest::addColumn<QString>("modeButton");
    QTest::addColumn<int>("banks");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("rowEnabled");
    QTest::newRow("module regular 40 banks") << 5 << 0 << 40 << false << "rbDHFCB"
                                             << "rbRegular" << 40 << "Regular mode" << false;
    // In module Regular mode the spin box shows TIPHEEL_DELAY, and a stored 0 comes out as 1.
    QTest::newRow("module zero banks clamps") << 5 << 0 << 0 << false << "rbDHFCB"
                                              << "rbRegular" << 1 << "Regular mode" << false;
    // In Direct Bank Select the spin box also shows 1, while both classic rows show 10 whatever
    // their tip/heel byte.
    QTest::newRow("module bank select")
        << 5 << 4 << 0 << false << "rbDHFCB"
        << "rbDirSelBanks" << 1 << "Direct Bank Select mode" << false;
    QTest::newRow("zel stompbox lower") << 6 << 1 << 0 << true << "rbFCBZel"
                                        << "rbStompbox" << 10 << "Stompbox mode" << true;
    QTest::newRow("factory direct select") << 7 << 2 << 0 << false << "rbFCB1010"
                                           << "rbDirSel" << 10 << "Direct Select mode" << false;
}

void TestControllerDialog::initShowsState()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(int, tipHeel);
    QFETCH(bool, lowerRow);
    QFETCH(QString, typeButton);
    QFETCH(QString, modeButton);
    QFETCH(int, banks);
    QFETCH(QString, title);
    QFETCH(bool, rowEnabled);
    // The mode reaches moduleSetup only for the module type; the test keeps ownership and the
    // unique_ptr frees the setup when the test ends.
    std::unique_ptr<Setup> setup(PictureDriver::moduleSetup(type == 5 ? mode : 0));
    setup->globalData->TIPHEEL_DELAY = quint8(tipHeel);
    FCBSetup fcb;
    fcb.SetZelFirmware(type == 6);
    // Mode 2 is Direct Select and mode 1 is Stompbox on the classic setup; modes 0 and 4 set
    // neither flag.
    fcb.SetDirectSelect(mode == 2);
    fcb.SetStompMode(mode == 1);
    fcb.SetGlobal(GlobalStompsLowerRow, lowerRow);
    ControllerSelectionDialog dialog;
    dialog.init(type, setup.get(), &fcb);
    QVERIFY(dialog.findChild<QRadioButton *>(typeButton)->isChecked());
    QVERIFY(dialog.findChild<QRadioButton *>(modeButton)->isChecked());
    QCOMPARE(dialog.findChild<QSpinBox *>("numBanks")->value(), banks);
    QCOMPARE(dialog.findChild<QLabel *>("lblMode")->text(), title);
    auto *row = dialog.findChild<QComboBox *>("cmbStompRow");
    QCOMPARE(row->isEnabled(), rowEnabled);
    // The combo index follows the lower-row global, 1 for the lower row and 0 otherwise, even
    // where the combo is disabled.
    QCOMPARE(row->currentIndex(), lowerRow ? 1 : 0);
    QCOMPARE(dialog.controllerType, type);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Controller type"));
    // The dialog opens at a fixed size of 842 by 360.
    QCOMPARE(dialog.size(), QSize(842, 360));
}

void TestControllerDialog::typeButtonsEnable_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("banks");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QStringList>("disabled");
    QTest::newRow("factory") << "rbFCB1010" << 7 << 10 << QStringList{"rbRegular", "rbDirSel"}
                             << QStringList{"rbStompbox", "rbDirSelStomps", "rbDirSelBanks",
                                            "lblFCBZel", "lblDHFCB"};
    QTest::newRow("zel") << "rbFCBZel" << 6 << 10
                         << QStringList{"rbRegular", "rbDirSel", "rbStompbox", "lblFCBZel"}
                         << QStringList{"rbDirSelStomps", "rbDirSelBanks", "lblDHFCB"};
    QTest::newRow("module") << "rbDHFCB" << 5 << 100
                            << QStringList{"rbRegular", "rbDirSel", "rbDirSelStomps",
                                           "rbDirSelBanks", "lblDHFCB"}
                            << QStringList{"rbStompbox", "lblFCBZel"};
}

// The dialog always starts as factory type 7 in Direct Select, then the row's type button is
// clicked, the already-shown type included; every row expects Regular mode checked afterwards.
void TestControllerDialog::typeButtonsEnable()
{
    QFETCH(QString, button);
    QFETCH(int, type);
    QFETCH(int, banks);
    QFETCH(QStringList, enabled);
    QFETCH(QStringList, disabled);
    Setup setup;
    FCBSetup fcb;
    ControllerSelectionDialog dialog;
    dialog.init(7, &setup, &fcb);
    dialog.findChild<QRadioButton *>("rbDirSel")->click();
    dialog.findChild<QRadioButton *>(button)->click();
    QCOMPARE(dialog.controllerType, type);
    QCOMPARE(dialog.findChild<QSpinBox *>("numBanks")->value(), banks);
    // Only the module type leaves the bank spin box editable; it shows 100 there and 10 for either
    // classic type.
    QCOMPARE(dialog.findChild<QSpinBox *>("numBanks")->isReadOnly(), type != 5);
    QVERIFY(dialog.findChild<QRadioButton *>("rbRegular")->isChecked());
    for (const QString &name : enabled)
        QVERIFY2(dialog.findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    for (const QString &name : disabled)
        QVERIFY2(!dialog.findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    // The pictures exist and are drawn here.
    QVERIFY(!dialog.findChild<QLabel *>("lblDHFCB")->pixmap().isNull());
    QVERIFY(!dialog.findChild<QLabel *>("lblFCBZel")->pixmap().isNull());
}

void TestControllerDialog::okWritesChoice_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("modeButton");
    QTest::addColumn<int>("rowIndex");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("numBanks");
    QTest::newRow("module regular 42") << 5 << "rbRegular" << 0 << 0 << 100;
    QTest::newRow("module 20 stomps") << 5 << "rbDirSelStomps" << 0 << 3 << 12;
    QTest::newRow("module bank select") << 5 << "rbDirSelBanks" << 0 << 4 << 101;
    QTest::newRow("zel stompbox lower row") << 6 << "rbStompbox" << 1 << 1 << 0;
    QTest::newRow("factory direct select") << 7 << "rbDirSel" << 0 << 2 << 0;
}

// Picks a mode and stomp row inside a fresh setup of the starting type and checks that OK writes
// them without any question; the exec here is the blocking call that lets whenModal run.
void TestControllerDialog::okWritesChoice()
{
    QFETCH(int, from);
    QFETCH(QString, modeButton);
    QFETCH(int, rowIndex);
    QFETCH(int, mode);
    QFETCH(int, numBanks);
    ScriptedPrompter prompter;
    Setup setup;
    // The module setup is type 5 whatever 'from' is, so classic rows leave it alone and only the
    // FCBSetup flags are checked.
    setup.globalData->SetControllerType(5);
    FCBSetup fcb;
    ControllerSelectionDialog dialog;
    dialog.init(from, &setup, &fcb);
    whenModal(
        [&](QDialog *d) {
            d->findChild<QRadioButton *>(modeButton)->click();
            d->findChild<QComboBox *>("cmbStompRow")->setCurrentIndex(rowIndex);
            // Only Regular mode types 42 into the spin box, and that value lands in TIPHEEL_DELAY
            // while NUM_BANKS becomes 100; the other module modes store 12 or 101 banks as the
            // rows expect.
            if (modeButton == "rbRegular")
                d->findChild<QSpinBox *>("numBanks")->setValue(42);
        },
        QDialogButtonBox::Ok);
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(prompter.asked.size(), 0);
    if (from == 5) {
        QCOMPARE(setup.globalData->OPERATIONMODE, mode);
        QCOMPARE(int(setup.globalData->NUM_BANKS), numBanks);
        if (mode == 0)
            QCOMPARE(int(setup.globalData->TIPHEEL_DELAY), 42);
    } else {
        QCOMPARE(fcb.IsZel(), from == 6);
        QCOMPARE(fcb.Global(GlobalDirectSelect) != 0, mode == 2);
        QCOMPARE(fcb.Global(GlobalStompMode) != 0, mode == 1);
        // The combo index is stored as the lower-row global, 0 or 1.
        QCOMPARE(int(fcb.Global(GlobalStompsLowerRow)), rowIndex);
    }
}

void TestControllerDialog::moduleAndClassic_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("typeAfter");
    QTest::newRow("module to zel, yes") << 5 << "rbFCBZel" << int(QMessageBox::Yes) << false << 6;
    QTest::newRow("module to zel, no") << 5 << "rbFCBZel" << int(QMessageBox::No) << false << 5;
    QTest::newRow("factory to module, yes")
        << 7 << "rbDHFCB" << int(QMessageBox::Yes) << false << 5;
    QTest::newRow("factory to module, no") << 7 << "rbDHFCB" << int(QMessageBox::No) << false << 7;
    QTest::newRow("module to factory, cancel") << 5 << "rbFCB1010" << 0 << true << 5;
}

// Moving between the module and a classic type asks whether an empty setup may be made. Yes
// empties both setups, so index 3 gets the default name "PRESET 004". No keeps every byte of both
// setups, and Cancel on the dialog asks nothing.
void TestControllerDialog::moduleAndClassic()
{
    QFETCH(int, from);
    QFETCH(QString, to);
    QFETCH(int, answer);
    QFETCH(bool, cancel);
    QFETCH(int, typeAfter);
    ScriptedPrompter prompter;
    // An answer of 0 marks the cancel row, where no question is expected and none is queued.
    if (answer)
        prompter.buttons << QMessageBox::StandardButton(answer);
    Setup *setup = PictureDriver::moduleSetup();
    setup->FixedPreset(3)->SetName(QStringLiteral("KEEP ME"));
    setup->FixedPreset(3)->GetFirstStream() << new MidiMessage(0xC0, 3, 0);
    auto *fcb = new FCBSetup;
    fcb->SetZelFirmware(from == 6);
    fcb->PresetAt(3)->SetName(QStringLiteral("CLASSIC"));
    // A non-default preset in the classic setup, so its fingerprint would show if emptying touched
    // it.
    fcb->PresetAt(3)->pcEnabled[0] = true;
    const QByteArray moduleBefore = moduleImage(setup);
    const QByteArray classicBefore = classicImage(fcb);
    PictureDriver d(from, setup, fcb);
    whenModal([&](QDialog *dialog) { dialog->findChild<QRadioButton *>(to)->click(); },
              cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
    // Opens the dialog; the queued whenModal clicks the target type and closes it.
    d.click(d.at(200, 25));
    QCOMPARE(prompter.asked.size(), answer ? 1 : 0);
    if (answer) {
        QCOMPARE(prompter.asked[0].title, QStringLiteral("FCB/Zel Pedal Bench"));
        QCOMPARE(prompter.asked[0].text,
                 QStringLiteral("An empty setup will be created. Continue?"));
    }
    QCOMPARE(d.window()->controllerType(), typeAfter);
    if (typeAfter == from) {
        QCOMPARE(moduleImage(setup), moduleBefore);
        QCOMPARE(classicImage(fcb), classicBefore);
        QVERIFY(!d.window()->isModified());
    } else {
        // Names follow the one-based default pattern: index 3 becomes "PRESET 004" in both setups.
        QCOMPARE(setup->FixedPreset(3)->GetName(), QStringLiteral("PRESET 004"));
        QVERIFY(setup->FixedPreset(3)->GetFirstStream().isEmpty());
        QCOMPARE(fcb->PresetAt(3)->GetName(), QStringLiteral("PRESET 004"));
        // A new setup that nobody touched yet, as New gives it: Open asks nothing about it.
        QVERIFY(!d.window()->isModified());
        QVERIFY(!d.window()->isWindowModified());
        QCOMPARE(d.window()->windowTitle(),
                 QStringLiteral("FCB/Zel Pedal Bench - untitled.dhp[*]"));
        // maybeSave on an untouched new setup returns true without a further question, so the
        // count stays at the one emptying question.
        QVERIFY(d.window()->maybeSave());
        QCOMPARE(prompter.asked.size(), 1);
    }
}

void TestControllerDialog::pedalListsRebuiltAfterClear()
{
    // Two emptying questions come, module to factory and back, so two Yes answers are queued.
    ScriptedPrompter prompter;
    // Emptied, then emptied again: the blank setup is new, so nothing asks to save it.
    prompter.buttons << QMessageBox::Yes << QMessageBox::Yes;
    Setup *setup = PictureDriver::moduleSetup();
    // The same pedal object goes into both the default expression list for type 5 and the setup's
    // own pedal list, so the simulator starts with exactly one assignment.
    auto *wah = new ExpressionPedalSetup;
    wah->SetController(11);
    setup->globalData->DefaultExprList(5)->append(wah);
    setup->ListForType(ItemExprPedal)->append(wah);
    PictureDriver d(5, setup, new FCBSetup);
    QCOMPARE(d.sim()->pedalAssignments(true).Size(), 1);
    whenModal([](QDialog *dialog) { dialog->findChild<QRadioButton *>("rbFCB1010")->click(); },
              QDialogButtonBox::Ok);
    d.click(d.at(200, 25));
    QCOMPARE(d.window()->controllerType(), 7);
    // After the switch to the factory type the simulator's pedal list is empty, so the old
    // assignment is gone.
    QVERIFY(d.sim()->pedalAssignments(true).IsEmpty());
    // Moving the slider reads no freed setup (the sanitizers watch this).
    d.window()->findChild<QSlider *>("sliderExprA")->setValue(50);
    whenModal([](QDialog *dialog) { dialog->findChild<QRadioButton *>("rbDHFCB")->click(); },
              QDialogButtonBox::Ok);
    d.click(d.at(200, 25));
    QCOMPARE(d.window()->controllerType(), 5);
    // The second slider move runs against the setup rebuilt for the module type.
    d.window()->findChild<QSlider *>("sliderExprA")->setValue(60);
}

void TestControllerDialog::logoClosesScreenFirst()
{
    // No classic setup is given; this test stays on the module type and only opens and cancels the
    // dialog.
    PictureDriver d(5, PictureDriver::moduleSetup(), nullptr);
    // A click at (700, 25) opens the preset configuration screen before the logo is used.
    d.click(d.at(700, 25));
    QVERIFY(d.window()->isPresetConfigOpen());
    bool screenClosedWhileShown = false;
    // The check runs while the dialog is up, so it shows the screen was closed before the dialog
    // appeared, not after it went away.
    whenModal([&](QDialog *) { screenClosedWhileShown = !d.window()->isConfigScreenOpen(); },
              QDialogButtonBox::Cancel);
    d.click(d.at(200, 25));
    QVERIFY(screenClosedWhileShown);
    QVERIFY(!d.window()->isModified());
    QCOMPARE(d.window()->controllerType(), 5);
}

void TestControllerDialog::otherKindMakesUntitled_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("typeAfter");
    QTest::addColumn<bool>("untitled");
    QTest::newRow("DH-FCB to FCB1010") << 5 << "rbFCB1010" << 7 << true;
    QTest::newRow("DH-FCB to FCB-Zel") << 5 << "rbFCBZel" << 6 << true;
    QTest::newRow("FCB-Zel to DH-FCB") << 6 << "rbDHFCB" << 5 << true;
    QTest::newRow("FCB1010 to DH-FCB") << 7 << "rbDHFCB" << 5 << true;
    // The other firmware's file is not overwritten either, although nothing is lost.
    QTest::newRow("FCB1010 to FCB-Zel") << 7 << "rbFCBZel" << 6 << true;
    // The same kind of setup: the file stays the window's file.
    QTest::newRow("DH-FCB, another mode") << 5 << "rbDirSel" << 5 << false;
}

// A module setup is never saved over a classic file or the other way round, nor a setup of
// one classic firmware over a file of the other: after the switch Save asks for a name.
void TestControllerDialog::otherKindMakesUntitled()
{
    // Loads a real file of one kind, switches type on the logo, presses Ctrl+S, and checks whether
    // the save went to the loaded file or to a new name.
    QFETCH(int, fileType);
    QFETCH(QString, button);
    QFETCH(int, typeAfter);
    QFETCH(bool, untitled);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/controller-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("LIVE.dhp"));
    const QByteArray bytes = setupFile(fileType);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(writeFile(file, bytes));
    ScriptedPrompter prompter;
    // One Yes answers the emptying question; rows that empty nothing leave it unused.
    prompter.buttons << QMessageBox::Yes;
    PictureDriver d(5, PictureDriver::moduleSetup(), new FCBSetup);
    MainWindow *w = d.window();
    QVERIFY(w->loadFile(file));
    // The window takes the type from the file, not the type 5 the driver started with.
    QCOMPARE(w->controllerType(), fileType);
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - LIVE.dhp[*]"));

    whenModal([&](QDialog *dialog) { dialog->findChild<QRadioButton *>(button)->click(); },
              QDialogButtonBox::Ok);
    d.click(d.at(200, 25));
    QCOMPARE(w->controllerType(), typeAfter);
    // An emptied setup is a new one; a converted one is changed.
    const bool emptied = (fileType == 5) != (typeAfter == 5);
    QCOMPARE(w->isModified(), !emptied);
    QCOMPARE(w->isWindowModified(), !emptied);
    // Ctrl+S reaches the window's save shortcut through a key event sent to the window.
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    if (untitled) {
        QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - untitled.dhp[*]"));
        // Ctrl+S asks for a name (cancelled here) and the file keeps what it held. Only a
        // switch that empties the setup asked before.
        QCOMPARE(prompter.asked.size(), emptied ? 2 : 1);
        QCOMPARE(prompter.asked.last().kind, QStringLiteral("save"));
        QCOMPARE(readFile(file), bytes);
        QCOMPARE(w->isModified(), !emptied);
    } else {
        QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - LIVE.dhp[*]"));
        QVERIFY(prompter.asked.isEmpty());
        // The same-kind row saved straight to LIVE.dhp, and reading it back gives the new type
        // with the window clean again.
        const SetupFiles::Loaded saved = SetupFiles::read(file);
        QCOMPARE(int(saved.outcome), int(SetupFiles::Loaded::Read));
        QCOMPARE(saved.controllerType, typeAfter);
        QVERIFY(!w->isModified());
    }
}

void TestControllerDialog::okWithoutChangeWritesNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("numBanks");
    QTest::addColumn<int>("tipHeel");
    QTest::addColumn<bool>("lowerRow");
    QTest::newRow("DH-FCB regular, 10 banks, byte 0") << 5 << 0 << 10 << 0 << false;
    QTest::newRow("DH-FCB regular, 40 in the byte") << 5 << 0 << 100 << 40 << false;
    QTest::newRow("DH-FCB 20 stomps") << 5 << 3 << 12 << 0 << false;
    QTest::newRow("DH-FCB bank select") << 5 << 4 << 101 << 7 << false;
    QTest::newRow("FCB-Zel stompbox, lower row") << 6 << 1 << 0 << 0 << true;
    QTest::newRow("FCB-Zel regular") << 6 << 0 << 0 << 0 << false;
    QTest::newRow("FCB1010 direct select") << 7 << 2 << 0 << 0 << false;
    QTest::newRow("FCB1010 regular") << 7 << 0 << 0 << 0 << false;
}

// OK on the dialog as it opened: neither setup changes and nothing is marked.
void TestControllerDialog::okWithoutChangeWritesNothing()
{
    // Runs the dialog with no changes for each type and mode and checks that both fingerprints,
    // the type, the mode and both modified marks come out unchanged.
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(int, numBanks);
    QFETCH(int, tipHeel);
    QFETCH(bool, lowerRow);
    ScriptedPrompter prompter;
    Setup *setup = PictureDriver::moduleSetup(type == 5 ? mode : 0);
    // A numBanks of 0 stands for the classic rows, which still give the module setup 100 banks;
    // the "40 in the byte" row pairs 100 banks with a tip/heel value of 40.
    setup->globalData->NUM_BANKS = quint8(numBanks ? numBanks : 100);
    setup->globalData->TIPHEEL_DELAY = quint8(tipHeel);
    // A command in a module preset makes the module fingerprint depend on preset content, not only
    // on names.
    setup->FixedPreset(3)->GetFirstStream() << new MidiMessage(0xC0, 3, 0);
    auto *fcb = new FCBSetup;
    fcb->SetZelFirmware(type == 6);
    fcb->SetDirectSelect(mode == 2);
    fcb->SetStompMode(mode == 1);
    fcb->SetGlobal(GlobalStompsLowerRow, lowerRow ? 1 : 0);
    // A state the factory firmware has no use for, left as a file may hold it.
    fcb->PresetAt(4)->stomp[1] = TriUnchanged;
    fcb->PresetAt(4)->pcEnabled[0] = true;
    PictureDriver d(type, setup, fcb);
    const QByteArray moduleBefore = moduleImage(setup);
    const QByteArray classicBefore = classicImage(fcb);
    bool shown = false;
    whenModal([&](QDialog *) { shown = true; }, QDialogButtonBox::Ok);
    d.click(d.at(200, 25));
    QVERIFY(shown);
    QVERIFY(prompter.asked.isEmpty());
    QCOMPARE(d.window()->controllerType(), type);
    // The window reports the row's mode number for classic types too: 2 for Direct Select, 1 for
    // Stompbox and 0 for Regular.
    QCOMPARE(d.window()->operationMode(), mode);
    QCOMPARE(moduleImage(setup), moduleBefore);
    QCOMPARE(classicImage(fcb), classicBefore);
    QVERIFY(!d.window()->isModified());
    QVERIFY(!d.window()->isWindowModified());
}

void TestControllerDialog::savedBeforeEmptied_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("typeAfter");
    QTest::addColumn<bool>("fileSaved");
    QTest::addColumn<QStringList>("asked");
    // Expected question texts in the order asked; %1 stands for the file path and is filled in by
    // the test.
    const QString save = QStringLiteral("Save changes in %1?");
    const QString empty = QStringLiteral("An empty setup will be created. Continue?");
    // Answers are consumed in order: the first answers the save question, the second the emptying
    // question.
    const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
    QTest::newRow("DH-FCB to FCB1010, saved") << 5 << "rbFCB1010" << QList<int>{yes, yes} << 7
                                              << true << QStringList{save, empty};
    QTest::newRow("DH-FCB to FCB1010, not saved") << 5 << "rbFCB1010" << QList<int>{no, yes}
                                                  << 7 << false << QStringList{save, empty};
    // Cancel on the save question stops the switch at once, so only that question appears and the
    // type stays 5.
    QTest::newRow("DH-FCB to FCB1010, cancelled")
        << 5 << "rbFCB1010" << QList<int>{cancel} << 5 << false << QStringList{save};
    // No to emptying keeps the module type, and the earlier No leaves the file as written.
    QTest::newRow("DH-FCB to FCB-Zel, not saved, not emptied")
        << 5 << "rbFCBZel" << QList<int>{no, no} << 5 << false << QStringList{save, empty};
    QTest::newRow("FCB-Zel to DH-FCB, saved")
        << 6 << "rbDHFCB" << QList<int>{yes, yes} << 5 << true << QStringList{save, empty};
    // Nothing is emptied between the classic types: nothing to ask.
    QTest::newRow("FCB-Zel to FCB1010") << 6 << "rbFCB1010" << QList<int>{} << 7 << false
                                        << QStringList{};
}

// A switch that empties the setups asks to save unsaved edits first, as New and Open do;
// Cancel there, or No to emptying, keeps the edits on screen and marked.
void TestControllerDialog::savedBeforeEmptied()
{
    // Makes one visible edit to a loaded file, then switches type, and checks the questions asked,
    // whether the edit reached the file, and whether it stays on screen.
    QFETCH(int, fileType);
    QFETCH(QString, button);
    QFETCH(QList<int>, answers);
    QFETCH(int, typeAfter);
    QFETCH(bool, fileSaved);
    QFETCH(QStringList, asked);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/controller-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(fileType == 5 ? QStringLiteral("module_live.dhp")
                                                    : QStringLiteral("zel_live.dhp"));
    const QByteArray bytes = setupFile(fileType);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(writeFile(file, bytes));
    ScriptedPrompter prompter;
    for (int answer : answers)
        prompter.buttons << QMessageBox::StandardButton(answer);
    PictureDriver d(5, PictureDriver::moduleSetup(), new FCBSetup);
    MainWindow *w = d.window();
    QVERIFY(w->loadFile(file));
    // The edit: switch 4's preset renamed on the preset screen.
    d.click(d.at(700, 25));
    QVERIFY(w->isPresetConfigOpen());
    d.pressSwitch(3);
    QLineEdit *name = nullptr;
    // Several line edits share the name txtName; the last one visible in the window is the one
    // typed into.
    for (QLineEdit *edit : w->findChildren<QLineEdit *>(QStringLiteral("txtName")))
        if (edit->isVisibleTo(w))
            name = edit;
    QVERIFY(name);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("EDITED"));
    // The edit lands in the module setup for a type 5 file and in the classic setup otherwise.
    const auto edited = [&] {
        return (fileType == 5 ? w->currentSetup()->FixedPreset(3)->GetName()
                              : w->currentFcbSetup()->PresetAt(3)->GetName()) ==
               QLatin1String("EDITED");
    };
    QVERIFY(edited());
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - %1[*]")
                                   .arg(QFileInfo(file).fileName()));
    QVERIFY(w->isWindowModified());

    whenModal([&](QDialog *dialog) { dialog->findChild<QRadioButton *>(button)->click(); },
              QDialogButtonBox::Ok);
    d.click(d.at(200, 25));
    QStringList texts;
    for (const ScriptedPrompter::Prompt &prompt : std::as_const(prompter.asked))
        texts << prompt.text;
    // The save question names the full file path, while the title shows only the file name.
    for (QString &text : asked)
        text = text.replace(QStringLiteral("%1"), file);
    QCOMPARE(texts, asked);
    QCOMPARE(w->controllerType(), typeAfter);

    const QByteArray onDisk = readFile(file);
    if (fileSaved) {
        // The saved file differs from what was written at the start, and reading it back finds
        // EDITED at index 3 in whichever setup it holds.
        QVERIFY(onDisk != bytes);
        const SetupFiles::Loaded saved = SetupFiles::read(file);
        QCOMPARE(int(saved.outcome), int(SetupFiles::Loaded::Read));
        QCOMPARE(saved.setup ? saved.setup->FixedPreset(3)->GetName()
                             : saved.fcbSetup->PresetAt(3)->GetName(),
                 QStringLiteral("EDITED"));
    } else {
        QCOMPARE(onDisk, bytes);
    }
    // Checked only when the type is unchanged, in the cancelled and the refused-emptying rows.
    if (typeAfter == fileType) {
        // Nothing was emptied: the edits stay, unsaved and marked.
        QVERIFY(edited());
        QVERIFY(w->isModified());
        QVERIFY(w->isWindowModified());
        QCOMPARE(w->currentFile(), file);
    }
}

void TestControllerDialog::moduleModes_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("work");      // the user's work in the setup (moduleWork)
    QTest::addColumn<QString>("button"); // the mode chosen
    QTest::addColumn<QString>("answer"); // empty: no question comes
    QTest::addColumn<QString>("dropped");
    // USER1 (preset 22) loses only the command that switches FX3 (preset 3), made a patch;
    // preset 991 leaves the file with all it holds.
    const QString direct = QStringLiteral(
        "the kind of preset 3, the commands of preset 22 that switch preset 3, the comment and "
        "commands of preset 991 and the global setting of foot switch 5 are dropped");
    // The same drop list goes with all three answers, so only the answer differs between these
    // rows.
    for (const char *answer : {"Cancel", "Convert", "Save first"})
        QTest::addRow("Regular to Direct Select, %s", answer)
            << 0 << true << "rbDirSel" << answer << direct;
    QTest::newRow("Regular to Direct Select with 20 stomps, Convert")
        << 0 << true << "rbDirSelStomps"
        << "Convert"
        << "the kinds of presets 3 and 101, the commands of preset 22 that switch preset 3, the "
           "name of preset 101, the comment and commands of preset 991 and the global setting "
           "of foot switch 5 are dropped";
    // Rows with an empty answer expect no question: Direct Bank Select drops nothing from this
    // setup, and a blank setup has nothing to drop.
    QTest::newRow("Regular to Direct Bank Select") << 0 << true << "rbDirSelBanks"
                                                   << ""
                                                   << "";
    QTest::newRow("blank, Regular to Direct Select") << 0 << false << "rbDirSel"
                                                     << ""
                                                     << "";
    QTest::newRow("Direct Bank Select to Regular, Cancel")
        << 4 << true << "rbRegular"
        << "Cancel"
        << "the comment and commands of preset 1004 are dropped";
    QTest::newRow("Direct Bank Select to Regular, Convert")
        << 4 << true << "rbRegular"
        << "Convert"
        << "the comment and commands of preset 1004 are dropped";
}

// A mode chosen for the module setup that rewrites or leaves out presets asks first (Save
// first, Convert, Cancel) and names what goes; Cancel keeps every byte, the file and the
// mark; Convert does what the mode does and leaves the setup untitled, holding what its file
// then holds; a mode that drops nothing asks nothing.
void TestControllerDialog::moduleModes()
{
    // Loads a file made by moduleWork, chooses a mode, answers the conversion question if one
    // comes, and checks the question text, the file, the setup and the window's file name.
    QFETCH(int, from);
    QFETCH(bool, work);
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(QString, dropped);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/modes-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("live.dhp"));
    // Mode numbers: 0 is Regular and 4 is Direct Bank Select, as the rows use them.
    const QByteArray onDisk = moduleWork(from, work);
    QVERIFY(!onDisk.isEmpty() && writeFile(file, onDisk));
    ScriptedPrompter prompter;
    PictureDriver d(5, PictureDriver::moduleSetup(), new FCBSetup);
    MainWindow *w = d.window();
    QVERIFY(w->loadFile(file));
    Setup *setup = w->currentSetup();
    const QByteArray before = moduleImage(setup);
    if (!answer.isEmpty())
        prompter.choices << answer;
    whenModal([&](QDialog *dialog) { dialog->findChild<QRadioButton *>(button)->click(); },
              QDialogButtonBox::Ok);
    d.click(d.at(200, 25));

    // At most one question comes, and only when the row gives an answer.
    QCOMPARE(prompter.asked.size(), answer.isEmpty() ? 0 : 1);
    if (!answer.isEmpty()) {
        QCOMPARE(prompter.asked[0].options, (QStringList{"Save first", "Convert", "Cancel"}));
        const QString mode = dialogModeWords(button);
        QCOMPARE(prompter.asked[0].text,
                 QStringLiteral("Choosing %1 converts the DH-FCB setup live.dhp: %2.")
                     .arg(mode, dropped));
    }
    // Save first wrote the setup as it was shown: the bytes the file held.
    QCOMPARE(readFile(file), onDisk);
    // Cancel must leave mode, fingerprint, file name and clean mark exactly as loaded; the rest of
    // the test applies only to a conversion.
    if (answer == QLatin1String("Cancel")) {
        QCOMPARE(setup->globalData->OPERATIONMODE, from);
        QCOMPARE(moduleImage(setup), before);
        QCOMPARE(w->currentFile(), file);
        QVERIFY(!w->isModified());
        return;
    }
    QVERIFY(setup->globalData->OPERATIONMODE != from);
    QVERIFY(w->isModified());
    // A conversion that drops something leaves the setup as untitled.dhp; one that drops nothing
    // keeps the loaded file.
    QCOMPARE(w->currentFile(), dropped.isEmpty() ? file : QStringLiteral("untitled.dhp"));
    if (work &&
        (button == QLatin1String("rbDirSel") || button == QLatin1String("rbDirSelStomps"))) {
        // FX3 at index 2 is now a patch, USER1 keeps one of its two messages, and the foot switch
        // 5 global is cleared.
        QCOMPARE(setup->FixedPreset(2)->GetType(), int(ItemPatch));
        QCOMPARE(setup->FixedPreset(21)->GetFirstStream().size(), 1);
        QVERIFY(!setup->globalData->IsGlobalSwitch(4));
    }
    if (button == QLatin1String("rbDirSelStomps"))
        QCOMPARE(setup->FixedPreset(100)->GetName(), QStringLiteral("STOMP 01"));
    // An empty string from ReadBack::difference counts as a match; any text it returns becomes the
    // failure message.
    const QString differs = ReadBack::difference(w, prompter, dir.path());
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestControllerDialog::simulatorOutputAfterChoice_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("choice"); // a radio button, "banks N" or "lower row"
    QTest::addColumn<QString>("answer"); // empty: no question comes
    QTest::addColumn<bool>("kept");      // the stompbox's output stays in the simulator
    // Preset 121, the stompbox of switch 1 in bank 12, is left out of the file there: its
    // kind and commands go.
    QTest::newRow("DH-FCB, Direct Select drops the stompbox, Convert") << 5 << "rbDirSel"
                                                                       << "Convert" << false;
    QTest::newRow("DH-FCB, Direct Select, Cancel") << 5 << "rbDirSel"
                                                   << "Cancel" << true;
    QTest::newRow("DH-FCB, Direct Select with 20 stomps") << 5 << "rbDirSelStomps"
                                                          << "Convert" << false;
    QTest::newRow("DH-FCB, Direct Bank Select keeps the stompbox") << 5 << "rbDirSelBanks"
                                                                   << "" << true;
    QTest::newRow("DH-FCB, another bank count") << 5 << "banks 50"
                                                << "" << true;
    // Stompbox 96 of switch 6 is a preset like the others in Regular mode.
    QTest::newRow("FCB-Zel, Regular mode ends the stompbox") << 6 << "rbRegular"
                                                             << "" << false;
    QTest::newRow("FCB-Zel, the stompboxes on the lower row") << 6 << "lower row"
                                                              << "" << true;
}

// The MIDI simulator shows what a stompbox played sent (a stompbox is played, never
// selected). A mode chosen on the logo that drops or rewrites that preset takes its output
// away; one that leaves the preset as it was, or that is cancelled, leaves it.
void TestControllerDialog::simulatorOutputAfterChoice()
{
    // Plays a stompbox so the simulator shows its output, makes a choice on the logo, and checks
    // whether that output is kept or cleared.
    QFETCH(int, type);
    QFETCH(QString, choice);
    QFETCH(QString, answer);
    QFETCH(bool, kept);
    ScriptedPrompter prompter;
    Setup *setup = PictureDriver::moduleSetup();
    auto *fcb = new FCBSetup;
    // The classic setup is always Zel in stompbox mode, with index 95 (stompbox 96) sending a
    // program change and set to toggle.
    fcb->SetZelFirmware(true);
    fcb->SetStompMode(true);
    FCBPreset *stomp = fcb->PresetAt(95);
    stomp->pcEnabled[0] = true;
    stomp->pc[0] = 1;
    stomp->toggle = true;
    if (type == 5) {
        // Index 120 is preset 121: twelve SwitchUp presses reach bank 12, and switch index 0 in
        // that bank plays it.
        Preset *p121 = setup->FixedPreset(120);
        p121->SetType(ItemStompbox);
        auto *sysex = new SysexMessage;
        sysex->SetData(QByteArray::fromHex("0102"));
        p121->GetFirstStream() << new MidiMessage(0xC0, 1, 0) << sysex;
    }
    PictureDriver d(type, setup, fcb);
    MainWindow *w = d.window();
    QString title;
    if (type == 5) {
        for (int i = 0; i < 12; ++i)
            d.pressSwitch(SwitchSimulator::SwitchUp);
        QCOMPARE(d.sim()->currentBank(), 12);
        d.pressSwitch(0);
        title = QStringLiteral("MIDI output for preset PRESET 121 :");
    } else {
        d.pressSwitch(5);
        title = QStringLiteral("MIDI output for preset %1 :").arg(stomp->GetName());
    }
    // A played stompbox leaves no preset selected, so the simulator reports -1 while still showing
    // the output.
    QCOMPARE(d.sim()->selectedPreset(), -1);
    QCOMPARE(d.presetTitle(), title);
    const QString output = d.presetOutput();
    QVERIFY(!output.isEmpty());

    if (!answer.isEmpty())
        prompter.choices << answer;
    whenModal(
        [choice](QDialog *dialog) {
            // "banks " is six characters long, so mid(6) of "banks 50" gives 50.
            if (choice.startsWith(QLatin1String("banks ")))
                dialog->findChild<QSpinBox *>("numBanks")->setValue(choice.mid(6).toInt());
            else if (choice == QLatin1String("lower row"))
                dialog->findChild<QComboBox *>("cmbStompRow")->setCurrentIndex(1);
            else
                dialog->findChild<QRadioButton *>(choice)->click();
        },
        QDialogButtonBox::Ok);
    d.click(d.at(200, 25));
    // On failure the message lists every question asked.
    QVERIFY2(prompter.asked.size() == (answer.isEmpty() ? 0 : 1), qPrintable(prompter.askedText()));
    if (type == 5 && !answer.isEmpty())
        QVERIFY2(prompter.asked[0].text.contains(QLatin1String("of preset 121")),
                 qPrintable(prompter.asked[0].text));
    // Every choice except Cancel marks the window modified, including the rows that ask nothing.
    QCOMPARE(w->isModified(), answer != QLatin1String("Cancel"));
    if (kept) {
        QCOMPARE(d.presetTitle(), title);
        QCOMPARE(d.presetOutput(), output);
    } else {
        // When the output is cleared, the title loses the preset name and the output text is
        // empty.
        QCOMPARE(d.presetTitle(), QStringLiteral("MIDI output for preset :"));
        QCOMPARE(d.presetOutput(), QString());
    }
}

void TestControllerDialog::simulatorOutputWithAnotherSetup_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("File New") << "actionNew_setup";
    QTest::newRow("the logo's FCB1010") << "rbFCB1010";
}

// Another setup, or the other kind, has nothing of the stompbox played: its output goes.
void TestControllerDialog::simulatorOutputWithAnotherSetup()
{
    // Either File New or a logo switch to the factory type must clear the output of a module
    // stompbox played before.
    QFETCH(QString, how);
    ScriptedPrompter prompter;
    Setup *setup = PictureDriver::moduleSetup();
    // Index 4 is preset 5, which shows as "PRESET 005", and pressing switch index 4 plays it.
    setup->FixedPreset(4)->SetType(ItemStompbox);
    setup->FixedPreset(4)->GetFirstStream() << new MidiMessage(0xC0, 1, 0);
    PictureDriver d(5, setup, new FCBSetup);
    MainWindow *w = d.window();
    d.pressSwitch(4);
    QCOMPARE(d.sim()->selectedPreset(), -1);
    QCOMPARE(d.presetTitle(), QStringLiteral("MIDI output for preset PRESET 005 :"));
    QVERIFY(!d.presetOutput().isEmpty());
    if (how.startsWith(QLatin1String("action"))) {
        // The action is looked up by object name and triggered directly; no answers are queued for
        // this path.
        w->findChild<QAction *>(how)->trigger();
    } else {
        // Asked whether an empty setup may be made: Yes.
        prompter.buttons << QMessageBox::Yes;
        // The helper picks the listed buttons on the logo dialog, and the one queued Yes answers
        // the emptying question.
        d.chooseOnLogo({how});
        QCOMPARE(w->controllerType(), 7);
    }
    QCOMPARE(d.presetTitle(), QStringLiteral("MIDI output for preset :"));
    QCOMPARE(d.presetOutput(), QString());
}

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class lives in this source file.
QTEST_MAIN(TestControllerDialog)
#include "tst_controllerdialog.moc"
