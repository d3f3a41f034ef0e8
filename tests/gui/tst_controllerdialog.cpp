#include "ControllerSelectionDialog.h"
#include "ExpressionPedalSetup.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "MidiMessage.h"
#include "PedalBoard.h"
#include "PictureDriver.h"
#include "Preset.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "SetupFiles.h"
#include "SwitchSimulator.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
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
    QTimer::singleShot(0, [act, button] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
        dialog->findChild<QDialogButtonBox *>("buttonBox")->button(button)->click();
    });
}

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
    Setup setup;
    setup.globalData->SetControllerType(5);
    setup.FixedPreset(3)->SetName(QStringLiteral("ON DISK"));
    FCBSetup fcb;
    fcb.SetZelFirmware(type == 6);
    fcb.PresetAt(3)->SetName(QStringLiteral("ON DISK"));
    QByteArray bytes;
    QString error;
    return SetupFiles::fileBytes(type, &setup, &fcb, bytes, error) ? bytes : QByteArray();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
};

void TestControllerDialog::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("fcbtest"));
}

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
    QTest::newRow("module zero banks clamps") << 5 << 0 << 0 << false << "rbDHFCB"
                                              << "rbRegular" << 1 << "Regular mode" << false;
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
    std::unique_ptr<Setup> setup(PictureDriver::moduleSetup(type == 5 ? mode : 0));
    setup->globalData->TIPHEEL_DELAY = quint8(tipHeel);
    FCBSetup fcb;
    fcb.SetZelFirmware(type == 6);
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
    QCOMPARE(row->currentIndex(), lowerRow ? 1 : 0);
    QCOMPARE(dialog.controllerType, type);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Controller type"));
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

void TestControllerDialog::okWritesChoice()
{
    QFETCH(int, from);
    QFETCH(QString, modeButton);
    QFETCH(int, rowIndex);
    QFETCH(int, mode);
    QFETCH(int, numBanks);
    ScriptedPrompter prompter;
    Setup setup;
    setup.globalData->SetControllerType(5);
    FCBSetup fcb;
    ControllerSelectionDialog dialog;
    dialog.init(from, &setup, &fcb);
    whenModal(
        [&](QDialog *d) {
            d->findChild<QRadioButton *>(modeButton)->click();
            d->findChild<QComboBox *>("cmbStompRow")->setCurrentIndex(rowIndex);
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

void TestControllerDialog::moduleAndClassic()
{
    QFETCH(int, from);
    QFETCH(QString, to);
    QFETCH(int, answer);
    QFETCH(bool, cancel);
    QFETCH(int, typeAfter);
    ScriptedPrompter prompter;
    if (answer)
        prompter.buttons << QMessageBox::StandardButton(answer);
    Setup *setup = PictureDriver::moduleSetup();
    setup->FixedPreset(3)->SetName(QStringLiteral("KEEP ME"));
    setup->FixedPreset(3)->GetFirstStream() << new MidiMessage(0xC0, 3, 0);
    auto *fcb = new FCBSetup;
    fcb->SetZelFirmware(from == 6);
    fcb->PresetAt(3)->SetName(QStringLiteral("CLASSIC"));
    fcb->PresetAt(3)->pcEnabled[0] = true;
    const QByteArray moduleBefore = moduleImage(setup);
    const QByteArray classicBefore = classicImage(fcb);
    PictureDriver d(from, setup, fcb);
    whenModal([&](QDialog *dialog) { dialog->findChild<QRadioButton *>(to)->click(); },
              cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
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
        QCOMPARE(setup->FixedPreset(3)->GetName(), QStringLiteral("PRESET 004"));
        QVERIFY(setup->FixedPreset(3)->GetFirstStream().isEmpty());
        QCOMPARE(fcb->PresetAt(3)->GetName(), QStringLiteral("PRESET 004"));
        QVERIFY(d.window()->isModified());
    }
}

void TestControllerDialog::pedalListsRebuiltAfterClear()
{
    ScriptedPrompter prompter;
    prompter.buttons << QMessageBox::Yes << QMessageBox::Yes;
    Setup *setup = PictureDriver::moduleSetup();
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
    QVERIFY(d.sim()->pedalAssignments(true).IsEmpty());
    // Moving the slider reads no freed setup (the sanitizers watch this).
    d.window()->findChild<QSlider *>("sliderExprA")->setValue(50);
    whenModal([](QDialog *dialog) { dialog->findChild<QRadioButton *>("rbDHFCB")->click(); },
              QDialogButtonBox::Ok);
    d.click(d.at(200, 25));
    QCOMPARE(d.window()->controllerType(), 5);
    d.window()->findChild<QSlider *>("sliderExprA")->setValue(60);
}

void TestControllerDialog::logoClosesScreenFirst()
{
    PictureDriver d(5, PictureDriver::moduleSetup(), nullptr);
    d.click(d.at(700, 25));
    QVERIFY(d.window()->isPresetConfigOpen());
    bool screenClosedWhileShown = false;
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
    // The same kind of setup: the file stays the window's file.
    QTest::newRow("FCB1010 to FCB-Zel") << 7 << "rbFCBZel" << 6 << false;
    QTest::newRow("DH-FCB, another mode") << 5 << "rbDirSel" << 5 << false;
}

// A module setup is never saved over a classic file or the other way round: after the
// switch Save asks for a name.
void TestControllerDialog::otherKindMakesUntitled()
{
    QFETCH(int, fileType);
    QFETCH(QString, button);
    QFETCH(int, typeAfter);
    QFETCH(bool, untitled);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/controller-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("LIVE.dhp"));
    const QByteArray bytes = setupFile(fileType);
    QVERIFY(!bytes.isEmpty());
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    ScriptedPrompter prompter;
    prompter.buttons << QMessageBox::Yes;
    PictureDriver d(5, PictureDriver::moduleSetup(), new FCBSetup);
    MainWindow *w = d.window();
    QVERIFY(w->loadFile(file));
    QCOMPARE(w->controllerType(), fileType);
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - LIVE.dhp[*]"));

    whenModal([&](QDialog *dialog) { dialog->findChild<QRadioButton *>(button)->click(); },
              QDialogButtonBox::Ok);
    d.click(d.at(200, 25));
    QCOMPARE(w->controllerType(), typeAfter);
    QVERIFY(w->isModified());
    QVERIFY(w->isWindowModified());
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    if (untitled) {
        QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - untitled.dhp[*]"));
        // Ctrl+S asks for a name (cancelled here) and the file keeps what it held.
        QCOMPARE(prompter.asked.size(), 2);
        QCOMPARE(prompter.asked[1].kind, QStringLiteral("save"));
        QCOMPARE(readFile(file), bytes);
        QVERIFY(w->isModified());
    } else {
        QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - LIVE.dhp[*]"));
        QVERIFY(prompter.asked.isEmpty());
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
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(int, numBanks);
    QFETCH(int, tipHeel);
    QFETCH(bool, lowerRow);
    ScriptedPrompter prompter;
    Setup *setup = PictureDriver::moduleSetup(type == 5 ? mode : 0);
    setup->globalData->NUM_BANKS = quint8(numBanks ? numBanks : 100);
    setup->globalData->TIPHEEL_DELAY = quint8(tipHeel);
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
    QCOMPARE(d.window()->operationMode(), mode);
    QCOMPARE(moduleImage(setup), moduleBefore);
    QCOMPARE(classicImage(fcb), classicBefore);
    QVERIFY(!d.window()->isModified());
    QVERIFY(!d.window()->isWindowModified());
}

QTEST_MAIN(TestControllerDialog)
#include "tst_controllerdialog.moc"
