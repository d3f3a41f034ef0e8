/*
 * Exercises the main window with Qt Test: each private slot of TestMainWindow builds a fresh
 * MainWindow through the Window holder, drives its public methods, actions and dialogs, then
 * compares widgets, stored settings and geometry with expected values. init() clears QSettings
 * before every test function and data row, so each run starts from defaults unless it writes keys
 * first. initTestCase points the window's MIDI transport at a cable with no ports; tests that need
 * ports install their own cable and put noPorts back once MIDI has started. Helpers in the
 * anonymous namespaces compute the expected picture layout, list menu texts, build filled setups
 * and snapshot every widget of a panel, so a panel built late can be compared with one built at
 * start-up.
 */
#include "AboutBox.h"
#include "AppStartup.h"
#include "CommunicationDialog.h"
#include "CustomMessage.h"
#include "EditorPanels.h"
#include "ExpressionPedalSetup.h"
#include "FCBGlobalConfig.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "FcbSim.h"
#include "FileFlows.h"
#include "GlobalConfigCtrl.h"
#include "GlobalData.h"
#include "ImageMatch.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiMessage.h"
#include "MidiProc.h"
#include "MidiSimulator.h"
#include "ModuleSim.h"
#include "PedalBoard.h"
#include "PictureDriver.h"
#include "PreferencesDialog.h"
#include "Preset.h"
#include "PresetConfigCtrl.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "SysexGenerator.h"
#include "SysexMessage.h"
#include "TransferStatus.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// Where the panels begin under a picture label of a window of height H with panels of
// height P: ten pixels above the bottom row of the picture as fitted; the picture moves up
// where its body (rows drawn more than faintly) would reach below that.
int expectedPanelTop(const QLabel *label, int H, int P, int &labelTop)
{
    // Reads the fitted picture back from the label so the expected layout follows the pixmap the
    // window actually drew.
    const QImage picture = label->pixmap().toImage();
    const int ph = picture.height();
    int body = ph;
    // Scans rows from the bottom up and stops at the first row holding a pixel with alpha above
    // 32. body ends as the number of rows down to and including that row, so a 500-row picture
    // whose last 20 rows are faint gives 480; a fully faint picture gives 0.
    while (body > 0) {
        bool faint = true;
        for (int x = 0; x < picture.width() && faint; ++x)
            faint = qAlpha(picture.pixel(x, body - 1)) <= 32;
        if (!faint)
            break;
        --body;
    }
    // The centred picture top is (H - P - ph) / 2, and the panel starts 21 rows above its bottom.
    // Example: H 900, P 240, ph 600 gives (900 - 240 - 600) / 2 - 10 + 600 - 11 = 609.
    const int panelTop = (H - P - ph) / 2 - 10 + ph - 11;
    // The label sits at panelTop minus the larger of (ph - 11) and body, clamped at 0. With
    // panelTop 609 and ph 600: body 580 gives 609 - 589 = 20, the centred top less ten; body 600
    // gives 9, so the picture moves up.
    labelTop = std::max(0, panelTop - std::max(ph - 11, body));
    // If the clamp at 0 leaves the picture's body reaching below panelTop, the panel moves down to
    // the body's end instead. Otherwise panelTop stands.
    return std::max(panelTop, labelTop + body);
}

// A window on the heap (it deletes itself when closed), freed at the end of the test.
struct Window
{
    // QPointer turns null once the window deletes itself on close, so the destructor deletes only
    // a window that still exists, and deleting null does nothing.
    QPointer<MainWindow> w{new MainWindow};
    ~Window() { delete w.data(); }
    MainWindow *operator->() const { return w.data(); }
};

// Lists the texts of visible actions only, with "-" for a separator, so hidden recent-file entries
// and their separator drop out of the comparison.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *a : menu->actions()) {
        if (!a->isVisible())
            continue;
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return texts;
}

// A cable built with an empty port list, shared by every test; windows that meet it find no ports
// at all.
MidiCable noPorts{QStringList{}};

// Crops the logo's place on the picture, given in unscaled picture coordinates and scaled by the
// window's current picture scale, out of the label's pixmap.
QImage logoArea(const MainWindow &w)
{
    const QRect r = w.scaledRect(123, 3, 320, 48);
    return w.findChild<QLabel *>("lblFCB")->pixmap().toImage().copy(r);
}
} // namespace

// One private slot per test; Qt Test runs each slot ending in _data first to supply the rows of
// the slot with the same name.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void settingsDefaults();
    void settingsRead_data();
    void settingsRead();
    void writeSettingsWritesPreferencesNotModified();
    void closeAsksBeforeLosingChanges();

    void formActionsAndMenus();
    void actionTable_data();
    void actionTable();
    void formWidgets();

    void modifiedMark();
    void busyState();
    void statusError();
    void statusTextShownWhole_data();
    void statusTextShownWhole();

    void applyControllerType_data();
    void applyControllerType();

    void classicOperationMode_data();
    void classicOperationMode();
    void setupsOwnedByWindow();
    void moduleSetupAdopted();
    void pictureGeometry();
    void pictureLayout_data();
    void pictureLayout();
    void shownMaximized_data();
    void shownMaximized();
    void deviceLabelCoversNothing_data();
    void deviceLabelCoversNothing();

    void midiStartsOnce();
    void portsListedAtStart();
    void savedPortsPreselected();
    void monitoredMessagesShown();
    void recentFiles();
    void preferencesApplied();
    void preferencesReshowModulePreset();
    void aboutShowsVersion();
    void panelSlide_data();
    void panelSlide();

    void panelsBuiltWhenShown_data();
    void panelsBuiltWhenShown();
    void panelFirstOpened_data();
    void panelFirstOpened();
};

void TestMainWindow::initTestCase()
{
    // Runs once before the first test and before any Window exists, so both the identity and the
    // transport apply to every window created later.
    AppStartup::setIdentity();
    // Never the system's ports: a test must not meet other programs' MIDI clients.
    MainWindow::setMidiTransport(&noPorts);
}

void TestMainWindow::init()
{
    // Every test function and every data row starts from empty settings; tests that need stored
    // values write them after this and before creating their Window.
    QSettings().clear();
}

void TestMainWindow::settingsDefaults()
{
    Window w;
    // Default preference values as the window reads them from empty settings; pcOffset reports as
    // an int, 1 where the stored preference is true.
    QCOMPARE(w->pcOffset(), 1);
    QCOMPARE(w->smallSysex(), false);
    QCOMPARE(w->presetToggle(), false);
    QCOMPARE(w->commentsShown(), false);
    QCOMPARE(w->lastPath(), QDir::currentPath());
    QCOMPARE(w->isConfigScreenOpen(), false);
    QCOMPARE(w->isPresetConfigOpen(), false);
    QCOMPARE(w->isGlobalConfigOpen(), false);
    QCOMPARE(w->isModified(), false);
    QCOMPARE(w->controllerType(), 5);
    QCOMPARE(w->lastMidiChannel(), 0);
    // Zero until the picture has been laid out at least once; pictureGeometry shows the same for
    // scaled().
    QCOMPARE(w->pictureScale(), 0.0);
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench"));
    QCOMPARE(w->reportFont().family(), QStringLiteral("Tahoma"));
    QCOMPARE(w->reportFont().pointSize(), 10);
    // The monitor shows the monospace font, or a typewriter font where it is missing.
    const QFont monitorFont = w->midiSimulator()->findChild<QPlainTextEdit *>("txtMIDI")->font();
    QCOMPARE(monitorFont.family(), QStringLiteral("Consolas"));
    QCOMPARE(monitorFont.styleHint(), QFont::TypeWriter);
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(w->minimumSize(), QSize(980, 460));
    // Dialogs are built once, hidden, with the window as parent.
    QCOMPARE(w->dialogs()->preferences()->parent(), w.w.data());
    QVERIFY(!w->dialogs()->preferences()->isVisible());
    QVERIFY(!w->communicationDialog()->isVisible());
    QVERIFY(!w->dialogs()->about()->isVisible());
    // The dialog's boolean option matches the window's default offset of 1.
    QVERIFY(w->dialogs()->preferences()->pcOffset());
}

void TestMainWindow::settingsRead_data()
{
    QTest::addColumn<bool>("presetconfig");
    QTest::addColumn<bool>("globalconfig");
    QTest::addColumn<bool>("screenOpen");
    QTest::addColumn<bool>("globalOpen");
    // The first two columns are the stored settings; the last two are the expected screen state,
    // where isConfigScreenOpen is true when either screen is open.
    QTest::newRow("none") << false << false << false << false;
    QTest::newRow("preset") << true << false << true << false;
    QTest::newRow("global") << false << true << true << true;
    // One screen at most: the preset screen wins.
    QTest::newRow("both") << true << true << true << false;
}

void TestMainWindow::settingsRead()
{
    QFETCH(bool, presetconfig);
    QFETCH(bool, globalconfig);
    QFETCH(bool, screenOpen);
    QFETCH(bool, globalOpen);
    {
        // Scoped so this QSettings object is destroyed, and its values written back, before the
        // window reads them in its constructor.
        QSettings s;
        s.setValue("presetconfig", presetconfig);
        s.setValue("globalconfig", globalconfig);
        // A stored false turns into the offset 0 checked below; a true would give 1.
        s.setValue("pcoffset", false);
        s.setValue("smallsyx", true);
        s.setValue("presettoggle", true);
        s.setValue("showComments", true);
        s.setValue("lastPath", "/srv/setups");
    }
    Window w;
    QCOMPARE(w->isConfigScreenOpen(), screenOpen);
    QCOMPARE(w->isPresetConfigOpen(), presetconfig);
    QCOMPARE(w->isGlobalConfigOpen(), globalOpen);
    // The window reads each stored key at construction, without any call to init.
    QCOMPARE(w->pcOffset(), 0);
    QCOMPARE(w->smallSysex(), true);
    QCOMPARE(w->presetToggle(), true);
    QCOMPARE(w->commentsShown(), true);
    QCOMPARE(w->lastPath(), QStringLiteral("/srv/setups"));
    // The preferences dialog starts with the same values.
    QCOMPARE(w->dialogs()->preferences()->pcOffset(), false);
    QCOMPARE(w->dialogs()->preferences()->smallSysex(), true);
    QCOMPARE(w->dialogs()->preferences()->presetToggle(), true);
}

void TestMainWindow::writeSettingsWritesPreferencesNotModified()
{
    Window w;
    // init with type 7 and no setups, so the stored ctrlType can be checked against a value other
    // than the default 5.
    w->init(7, QString(), nullptr, nullptr);
    w->setModified();
    w->setCommentsShown(true);
    w->writeSettings();
    QSettings s;
    // Exactly these eleven keys and no others: the modified flag set above is never written, while
    // the window's geometry and both screen states are. The list is alphabetical because the keys
    // are sorted before comparing.
    const QStringList expected{"ctrlType",     "fullScreen", "globalconfig", "lastPath",
                               "pcoffset",     "pos",        "presetconfig", "presettoggle",
                               "showComments", "size",       "smallsyx"};
    // allKeys gives no fixed order, so the keys are sorted before the comparison.
    QStringList keys = s.allKeys();
    keys.sort();
    QCOMPARE(keys, expected);
    QCOMPARE(s.value("ctrlType").toInt(), 7);
    QCOMPARE(s.value("showComments").toBool(), true);
    QCOMPARE(s.value("pcoffset").toBool(), true);
    QCOMPARE(s.value("size").toSize(), w->size());
}

void TestMainWindow::closeAsksBeforeLosingChanges()
{
    // Created before the window so that every message box the window raises is answered from
    // buttons and recorded in asked.
    ScriptedPrompter prompter;
    Window w;
    w->init(6, QString(), nullptr, nullptr);
    w->show();
    w->setModified();
    // The first close meets the unsaved-changes question and gets Cancel.
    prompter.buttons = {QMessageBox::Cancel};
    // Cancel refuses the close: the window stays alive, exactly one question was asked, and no
    // settings were written.
    QVERIFY(!w->close());
    QVERIFY(w.w);
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].title, QStringLiteral("FCB1010 Pedal Bench"));
    QCOMPARE(prompter.asked[0].text, QStringLiteral("Save changes in untitled.dhp?"));
    QVERIFY(!QSettings().contains("ctrlType"));

    prompter.buttons = {QMessageBox::No};
    // No closes without saving; the window deletes itself afterwards, so the test waits for the
    // QPointer to go null, and the settings now hold the type given to init.
    QVERIFY(w->close());
    QVERIFY(QTest::qWaitFor([&] { return w.w.isNull(); }));
    QCOMPARE(QSettings().value("ctrlType").toInt(), 6);
}

void TestMainWindow::formActionsAndMenus()
{
    Window w;
    // Looked up by object name, so renaming a menu in the form breaks this test.
    auto *bar = w->findChild<QMenuBar *>("menuBar");
    QVERIFY(bar);
    QStringList top;
    for (const QAction *a : bar->actions())
        top << a->text();
    QCOMPARE(top, (QStringList{"File", "Setup", "Help"}));
    QVERIFY(w->findChild<QMenu *>("menuCommunication"));
    // menuCommunication is the object name and "Setup" is its visible title.
    QCOMPARE(w->findChild<QMenu *>("menuCommunication")->title(), QStringLiteral("Setup"));

    // No recent files yet: their five entries and separator are hidden.
    QCOMPARE(menuTexts(w->findChild<QMenu *>("menuFile")),
             (QStringList{"New", "Open...", "Save", "Save as...", "-", "Import from...",
                          "Export to...", "-", "Create PDF...", "-", "Exit"}));
    // The text import and the setup assistant are hidden for good.
    QCOMPARE(menuTexts(w->findChild<QMenu *>("menuImport_from")), (QStringList{"SysEx..."}));
    QCOMPARE(menuTexts(w->findChild<QMenu *>("menuExport_to")),
             (QStringList{"Text...", "SysEx..."}));
    // The print menu is a submenu of File and carries its own icon and status tip.
    auto *print = w->findChild<QMenu *>("menuPrint");
    QCOMPARE(menuTexts(print), (QStringList{"Setup overview", "Setup details"}));
    const QString printMismatch =
        imageMismatch(print->icon().pixmap(32).toImage(), QImage(":/icons/printer.png"));
    QVERIFY2(printMismatch.isEmpty(), qPrintable(printMismatch));
    QCOMPARE(print->statusTip(), QStringLiteral("Make a printout of your current setup"));
    QCOMPARE(menuTexts(w->findChild<QMenu *>("menuCommunication")),
             (QStringList{"Select MIDI ports", "Preferences...", "-", "-", "Firmware upgrade"}));
    QCOMPARE(menuTexts(w->findChild<QMenu *>("menuHelp")), (QStringList{"About..."}));

    // Four actions stand in no menu.
    for (const char *name :
         {"actionDownload", "actionUpload", "actionTest_MIDI_interface", "actionHelp"}) {
        auto *action = w->findChild<QAction *>(name);
        QVERIFY2(action, name);
        // associatedObjects lists every menu, tool bar or widget the action was added to; none may
        // be a QMenu.
        for (const QObject *o : action->associatedObjects())
            QVERIFY2(!qobject_cast<const QMenu *>(o), name);
    }
    // The firmware action starts disabled; applyControllerType enables it only for type 5 while
    // connected.
    QVERIFY(!w->findChild<QAction *>("actionFirmware")->isEnabled());
    QVERIFY(!w->findChild<QAction *>("actionText_3")->isVisible());
    QVERIFY(!w->findChild<QAction *>("actionSetupAssistent")->isVisible());
}

void TestMainWindow::actionTable_data()
{
    // An empty icon column means the action must carry no icon at all.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("statusTip");
    QTest::addColumn<QString>("icon");
    QTest::newRow("new") << "actionNew_setup"
                         << "New"
                         << "Create a new setup"
                         << ":/icons/new.png";
    QTest::newRow("open") << "actionLoad_setup"
                          << "Open..."
                          << "Load an existing setup from file"
                          << ":/icons/open.png";
    QTest::newRow("save") << "actionSave_setup"
                          << "Save"
                          << "Save the current setup to file"
                          << ":/icons/save.png";
    QTest::newRow("save as") << "actionSave_setup_as"
                             << "Save as..."
                             << "Save the current setup under a new name"
                             << ":/icons/save.png";
    QTest::newRow("exit") << "actionExit"
                          << "Exit"
                          << "Exit this application"
                          << ":/icons/exit.png";
    QTest::newRow("about") << "actionAbout"
                           << "About..."
                           << "About this application"
                           << ":/icons/dh_icon.png";
    QTest::newRow("help") << "actionHelp"
                          << "Help"
                          << "Embedded help is NOT yet implemented..."
                          << ":/icons/help.png";
    QTest::newRow("comm")
        << "actionComm"
        << "Select MIDI ports"
        << "Select the MIDI IN and OUT port used for communicating with the FCB1010"
        << ":/icons/dh_icon.png";
    QTest::newRow("send") << "actionDownload"
                          << "Send patchdump"
                          << "Send a patchdump to the FCB1010"
                          << ":/icons/send.png";
    QTest::newRow("receive") << "actionUpload"
                             << "Receive patchdump"
                             << "Receive a patchdump from the FCB1010"
                             << ":/icons/receive.png";
    QTest::newRow("firmware") << "actionFirmware"
                              << "Firmware upgrade"
                              << "Update the FCB-DH firmware"
                              << ":/icons/send.png";
    QTest::newRow("preferences") << "actionPreferences"
                                 << "Preferences..."
                                 << "User preferences"
                                 << ":/icons/pref.png";
    QTest::newRow("midi test") << "actionTest_MIDI_interface"
                               << "Test MIDI interface"
                               << "Test if your MIDI-USB interface can be used for the FCB1010"
                               << ":/icons/dh_icon.png";
    QTest::newRow("assistant") << "actionSetupAssistent"
                               << "Setup assistant"
                               << ""
                               << ":/icons/wizard.png";
    QTest::newRow("import text") << "actionText_3"
                                 << "Text..."
                                 << "Import a setup from a text file"
                                 << ":/icons/import_text.png";
    QTest::newRow("import syx") << "actionSysEx"
                                << "SysEx..."
                                << "Import a setup from a SysEx file"
                                << ":/icons/import_syx.png";
    QTest::newRow("export text") << "actionText_4"
                                 << "Text..."
                                 << "Save the setup as a text file"
                                 << ":/icons/export_text.png";
    QTest::newRow("export syx") << "actionSysEx_2"
                                << "SysEx..."
                                << "Save the setup as a SysEx file"
                                << ":/icons/export_syx.png";
    // Print entries have neither a status tip nor an icon of their own.
    QTest::newRow("overview") << "actionSetup_overview"
                              << "Setup overview"
                              << ""
                              << "";
    QTest::newRow("details") << "actionSetup_details"
                             << "Setup details"
                             << ""
                             << "";
}

void TestMainWindow::actionTable()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, statusTip);
    QFETCH(QString, icon);
    Window w;
    auto *action = w->findChild<QAction *>(name);
    QVERIFY(action);
    // Every action in the table belongs directly to the window, not to a menu.
    QCOMPARE(action->parent(), w.w.data());
    QCOMPARE(action->text(), text);
    QCOMPARE(action->statusTip(), statusTip);
    // The icon is null exactly when the row gives no path.
    QCOMPARE(action->icon().isNull(), icon.isEmpty());
    if (!icon.isEmpty()) {
        // Loaded from the resource; a null image means the path itself is wrong, which is reported
        // before any comparison.
        const QImage expected(icon);
        QVERIFY2(!expected.isNull(), qPrintable(icon));
        // The icon a menu draws is the image of the file.
        QCOMPARE(action->icon().availableSizes(), QList<QSize>{expected.size()});
        const QString mismatch =
            imageMismatch(action->icon().pixmap(expected.size()).toImage(), expected);
        QVERIFY2(mismatch.isEmpty(), qPrintable(icon + ": " + mismatch));
    }
}

void TestMainWindow::formWidgets()
{
    Window w;
    // Both expression sliders cover the full 0..127 range, start at 0 and are hidden until the
    // pedal controls are placed.
    for (const char *name : {"sliderExprA", "sliderExprB"}) {
        auto *slider = w->findChild<QSlider *>(name);
        QVERIFY(slider);
        QCOMPARE(slider->orientation(), Qt::Vertical);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 127);
        QCOMPARE(slider->value(), 0);
        QVERIFY(slider->isHidden());
    }
    QVERIFY(w->findChild<QWidget *>("pnlExprA")->isHidden());
    QVERIFY(w->findChild<QWidget *>("pnlExprB")->isHidden());
    // Each screen, the simulator, the pedal number displays, both picture labels and the status
    // bar exist from construction.
    for (const char *name : {"ctrlPresetConfig", "ctrlGlobalConfig", "ctrlMidiSimulator",
                             "numExprA", "numExprB", "lblFCB", "lblFCBInfo", "statusBar"})
        QVERIFY2(w->findChild<QWidget *>(name), name);
    // The configuration panels come into their screens when first shown.
    for (const char *name : {"ctrlPresetConfigContent", "ctrlPresetConfigContent2",
                             "ctrlGlobalConfigContent", "ctrlGlobalConfigContent2"})
        QVERIFY2(!w->findChild<QWidget *>(name), name);
    // The accessors build the panel on demand, so these calls create all four panels that the loop
    // above showed missing.
    QCOMPARE(w->editorPanels()->classicPreset()->objectName(),
             QStringLiteral("ctrlPresetConfigContent"));
    QCOMPARE(w->editorPanels()->presetConfig()->objectName(),
             QStringLiteral("ctrlPresetConfigContent2"));
    QCOMPARE(w->editorPanels()->classicGlobal()->objectName(),
             QStringLiteral("ctrlGlobalConfigContent"));
    QCOMPARE(w->editorPanels()->globalConfig()->objectName(),
             QStringLiteral("ctrlGlobalConfigContent2"));
    // Built panels go into their screens: both preset panels under ctrlPresetConfig and both
    // global panels under ctrlGlobalConfig.
    QCOMPARE(w->editorPanels()->classicPreset()->parentWidget(),
             w->findChild<QWidget *>("ctrlPresetConfig"));
    QCOMPARE(w->editorPanels()->presetConfig()->parentWidget(),
             w->findChild<QWidget *>("ctrlPresetConfig"));
    QCOMPARE(w->editorPanels()->classicGlobal()->parentWidget(),
             w->findChild<QWidget *>("ctrlGlobalConfig"));
    QCOMPARE(w->editorPanels()->globalConfig()->parentWidget(),
             w->findChild<QWidget *>("ctrlGlobalConfig"));
    // The simulator is a real child found by its content name, the same object the accessor
    // returns.
    QCOMPARE(w->findChild<MidiSimulator *>("ctrlMidiSimulatorContent"), w->midiSimulator());
    // Stacking order, bottom to top: the pedal LCDs show over the picture.
    const QObjectList children = w->findChild<QWidget *>("centralWidget")->children();
    QStringList order;
    for (const QObject *c : children)
        if (c->isWidgetType())
            order << c->objectName();
    QCOMPARE(order,
             (QStringList{"ctrlGlobalConfig", "ctrlMidiSimulator", "ctrlPresetConfig", "lblFCB",
                          "lblFCBInfo", "sliderExprA", "sliderExprB", "pnlExprA", "pnlExprB"}));
    // Status bar: bold label, then the endless busy bar, both hidden.
    QVERIFY(w->windowStatus()->label()->isHidden());
    QVERIFY(w->windowStatus()->label()->font().bold());
    QVERIFY(w->windowStatus()->busyBar()->isHidden());
    // A fixed width of 150, and a maximum of 0, which puts a QProgressBar into its busy display.
    QCOMPARE(w->windowStatus()->busyBar()->width(), 150);
    QCOMPARE(w->windowStatus()->busyBar()->maximum(), 0);
}

void TestMainWindow::modifiedMark()
{
    Window w;
    // Type 6 with no setups, enough for the title and the modified flag.
    w->init(6, QString(), nullptr, nullptr);
    QVERIFY(!w->isWindowModified());
    w->setModified();
    QVERIFY(w->isModified());
    QVERIFY(w->isWindowModified());
    // "[*]" is Qt's placeholder in the window title, shown as an asterisk only while
    // windowModified is set.
    QVERIFY(w->windowTitle().endsWith(QStringLiteral("[*]")));
    // A new current file clears the mark but not the flag.
    w->setCurrentFile(QString());
    QVERIFY(!w->isWindowModified());
    QVERIFY(w->isModified());
    w->setExprSetupListModified();
    QVERIFY(w->isWindowModified());
}

void TestMainWindow::busyState()
{
    Window w;
    // No override cursor is set before the test, and so none can be left over from an earlier
    // test.
    QVERIFY(!QApplication::overrideCursor());
    w->startBusy(QStringLiteral("Connecting..."));
    // A second startBusy replaces the status message; the single stopBusy below then clears the
    // cursor, so the two calls do not stack two override cursors.
    w->startBusy(QStringLiteral("Receiving patchdump..."));
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QVERIFY(w->windowStatus()->busyBar()->isVisibleTo(w.w.data()));
    QCOMPARE(w->statusBar()->currentMessage(), QStringLiteral("Receiving patchdump..."));
    w->stopBusy();
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!w->windowStatus()->busyBar()->isVisibleTo(w.w.data()));
    // stopBusy when nothing is busy leaves no override cursor behind.
    w->stopBusy();
    QVERIFY(!QApplication::overrideCursor());
}

void TestMainWindow::statusError()
{
    Window w;
    // A plain status message is set first so the test can see that showError removes it.
    w->statusBar()->showMessage("working");
    w->showError(QStringLiteral("Connection timeout <occurred>!"));
    // What the status bar said was going on ends with the error.
    QCOMPARE(w->statusBar()->currentMessage(), QString());
    QVERIFY(w->windowStatus()->label()->isVisibleTo(w.w.data()));
    // The error label holds rich text that names the error icon's resource path.
    QVERIFY(w->windowStatus()->label()->text().contains(QStringLiteral(":/icons/error.png")));
    // The angle brackets of the error text are escaped, so the text shows literally and is not
    // taken as markup.
    QVERIFY(w->windowStatus()->label()->text().contains(QStringLiteral("&lt;occurred&gt;")));
    // clearStatus hides and empties the label and leaves no status message.
    w->clearStatus();
    QVERIFY(!w->windowStatus()->label()->isVisibleTo(w.w.data()));
    QVERIFY(w->windowStatus()->label()->text().isEmpty());
    QVERIFY(w->statusBar()->currentMessage().isEmpty());
}

void TestMainWindow::statusTextShownWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    const QString result =
        "Receiving cancelled: the setup in the window is unchanged. The DH-FCB module may still "
        "be sending the setup it was asked for before the cancel (the program could not see it "
        "while other ports were open); it is free again in 1:07 at the latest.";
    // The same long result text is shown once as a plain message and once while the busy bar and
    // transfer status are up.
    QTest::newRow("result") << "message" << result;
    QTest::newRow("result beside the busy bar and Cancel") << "busy" << result;
    QTest::newRow("error") << "error"
                           << "Connection timeout occurred! The setup was sent, but the FCB1010 "
                              "did not answer the read-back: whether it stored the setup is not "
                              "known.";
}

// At the window's default size a text longer than the status bar is wide shows whole, on
// more lines, and the window keeps its width.
void TestMainWindow::statusTextShownWhole()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    Window w;
    w->resize(MainWindow::DefaultWidth, MainWindow::DefaultHeight);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.w.data()));
    const QSize size = w->size();
    // The guard calls stopBusy on every way out of the test, including a failed check, so no busy
    // cursor reaches the next row.
    const auto idle = qScopeGuard([&w] { w->stopBusy(); });
    if (kind == "busy") {
        w->startBusy(QStringLiteral("Receiving patchdump..."));
        // Starts a transfer status on the window's MIDI processor, so the label must share the
        // status bar with the busy widgets.
        w->transferStatus()->begin(w->midiProc(), QStringLiteral("Receiving patchdump..."));
    }
    if (kind == "error")
        w->showError(text);
    else
        w->statusBar()->showMessage(text);
    QLabel *label = nullptr;
    // An error label holds the text inside its markup, so contains() is used; a plain message must
    // match whole. If more than one label matches, the last one found is used.
    for (QLabel *l : w->statusBar()->findChildren<QLabel *>()) {
        if (l->isVisible() && (kind == "error" ? l->text().contains(text) : l->text() == text))
            label = l;
    }
    QVERIFY2(label, "no label of the status bar shows the text");
    // The status bar has grown for the lines the label needs (the layout follows in events).
    QTRY_VERIFY2(label->height() > 0 && label->height() >= label->heightForWidth(label->width()),
                 qPrintable(QStringLiteral("%1 high, %2 needed")
                                .arg(label->height())
                                .arg(label->heightForWidth(label->width()))));
    // More than one line: the text is too long for the bar's width.
    QVERIFY(label->heightForWidth(label->width()) > 3 * label->fontMetrics().height() / 2);
    QVERIFY(label->wordWrap());
    // Within the window, which keeps its size.
    QCOMPARE(w->size(), size);
    QVERIFY(w->rect().contains(w->statusBar()->geometry()));
    QVERIFY(w->statusBar()->rect().contains(label->geometry()));
}

void TestMainWindow::applyControllerType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<QString>("logo");
    // The firmware action is enabled in one row only: type 5 while connected.
    QTest::newRow("module") << 5 << false << false << "dhfcb";
    QTest::newRow("module connected") << 5 << true << true << "dhfcb";
    QTest::newRow("zel connected") << 6 << true << false << "fcbzel";
    QTest::newRow("factory") << 7 << false << false << "fcb1010";
}

void TestMainWindow::applyControllerType()
{
    QFETCH(int, type);
    QFETCH(bool, connected);
    QFETCH(bool, firmware);
    QFETCH(QString, logo);
    Window w;
    // A size large enough for the logo rectangle to be compared at a readable scale.
    w->resize(1640, 900);
    // A hidden window leaves its picture for the show.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.w.data()));
    // All four panels exist, so the switch shows those of the type and hides the others.
    w->editorPanels()->presetConfig();
    w->editorPanels()->globalConfig();
    w->editorPanels()->classicPreset();
    w->editorPanels()->classicGlobal();
    // init sets the type, and applyControllerType below spreads it to the firmware action, the
    // simulator, the panels and the logo.
    w->init(type, QString(), nullptr, nullptr);
    w->setConnected(connected);
    w->applyControllerType();
    QCOMPARE(w->findChild<QAction *>("actionFirmware")->isEnabled(), firmware);
    QCOMPARE(w->midiSimulator()->controllerType(), type);
    const bool module = type == 5;
    // The screens themselves stay hidden until opened; inside them the type's panel shows.
    auto *presetScreen = w->findChild<QWidget *>("ctrlPresetConfig");
    auto *globalScreen = w->findChild<QWidget *>("ctrlGlobalConfig");
    // isVisibleTo the screen ignores the screen's own hidden state and checks only the panel's
    // place inside it.
    QCOMPARE(w->findChild<QWidget *>("ctrlPresetConfigContent2")->isVisibleTo(presetScreen),
             module);
    QCOMPARE(w->findChild<QWidget *>("ctrlGlobalConfigContent2")->isVisibleTo(globalScreen),
             module);
    QCOMPARE(w->findChild<QWidget *>("ctrlPresetConfigContent")->isVisibleTo(presetScreen),
             !module);
    QCOMPARE(w->findChild<QWidget *>("ctrlGlobalConfigContent")->isVisibleTo(globalScreen),
             !module);
    // The module's panels are 240 pixels high and the classic ones 180, which moves the picture
    // and panel layout.
    QCOMPARE(w->panelHeight(), module ? 240 : 180);

    // The logo of the type is painted at its place on the picture.
    QImage expected(QStringLiteral(":/resources/%1.png").arg(logo));
    QVERIFY(!expected.isNull());
    const QRect r = w->scaledRect(123, 3, 320, 48);
    // Draws the expected logo into the scaled rectangle with smooth scaling on a transparent
    // premultiplied image, the format the shown area is converted to before comparing.
    QImage painted(r.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    {
        QPainter p(&painted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), r.size()), expected);
    }
    const QImage shown = logoArea(*w.w).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(shown.size(), painted.size());
    // Counts pixels whose grey levels differ by more than 24 of 255; fewer than one pixel in fifty
    // may differ, so a 200 x 30 area allows up to 119.
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qAbs(qGray(shown.pixel(x, y)) - qGray(painted.pixel(x, y))) > 24)
                ++differing;
    QVERIFY2(differing < shown.width() * shown.height() / 50,
             qPrintable(QString::number(differing)));
}

void TestMainWindow::classicOperationMode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("directSelect");
    QTest::addColumn<bool>("stompMode");
    QTest::addColumn<bool>("toggling");
    // mode is the operation mode the window reports: stompbox alone gives 1, direct select gives 2
    // even with stompbox set, and neither gives 0.
    QTest::addColumn<int>("mode");
    // Toggling is allowed only in the type 6 row whose stored preference turns it on; type 7
    // refuses it even with the preference set.
    QTest::addColumn<bool>("togglingAllowed");
    QTest::newRow("zel regular") << 6 << false << false << false << 0 << false;
    QTest::newRow("zel stompbox") << 6 << false << true << false << 1 << false;
    QTest::newRow("zel direct select wins over stompbox")
        << 6 << true << true << false << 2 << false;
    QTest::newRow("zel toggling") << 6 << false << false << true << 0 << true;
    QTest::newRow("factory toggling never allowed") << 7 << false << false << true << 0 << false;
    QTest::newRow("factory direct select") << 7 << true << false << false << 2 << false;
}

void TestMainWindow::classicOperationMode()
{
    QFETCH(int, type);
    QFETCH(bool, directSelect);
    QFETCH(bool, stompMode);
    QFETCH(bool, toggling);
    QFETCH(int, mode);
    QFETCH(bool, togglingAllowed);
    // Written before the Window so the window reads the preference at construction.
    QSettings().setValue("presettoggle", toggling);
    Window w;
    auto *classic = new FCBSetup;
    classic->SetZelFirmware(type == 6);
    classic->SetGlobal(GlobalDirectSelect, directSelect ? 1 : 0);
    classic->SetGlobal(GlobalStompMode, stompMode ? 1 : 0);
    // The window takes the classic setup; setupsOwnedByWindow shows it deletes a setup it
    // replaces.
    w->init(type, QString(), nullptr, classic);
    QCOMPARE(w->operationMode(), mode);
    QCOMPARE(classic->TogglingAllowed(), togglingAllowed);
    // Switching to the module keeps the classic setup but simulates the module's mode.
    w->init(5, QString(), nullptr, nullptr);
    QCOMPARE(w->currentFcbSetup(), classic);
    QCOMPARE(w->operationMode(), 0);
}

void TestMainWindow::setupsOwnedByWindow()
{
    Window w;
    // QPointer shows whether the window has deleted the setup.
    QPointer<FCBSetup> first = new FCBSetup;
    w->init(7, QString(), nullptr, first);
    w->init(7, QString(), nullptr, first); // the same object again stays
    QVERIFY(first);
    QPointer<FCBSetup> second = new FCBSetup;
    // A different setup replaces the first, which is deleted; the same pointer passed again is
    // kept.
    w->init(7, QString(), nullptr, second);
    QVERIFY(first.isNull());
    QCOMPARE(w->currentFcbSetup(), second.data());
    // The two classic pedal objects exist, are distinct, and have no Qt parent.
    QVERIFY(w->classicPedal(true));
    QVERIFY(w->classicPedal(false));
    QVERIFY(w->classicPedal(true) != w->classicPedal(false));
    QCOMPARE(w->classicPedal(true)->parent(), nullptr);
}

void TestMainWindow::moduleSetupAdopted()
{
    // Stack objects declared before the window, so they outlive it; the lists are emptied again at
    // the end of the test.
    ExpressionPedalSetup volume, wah;
    Window w;
    auto *setup = new Setup;
    setup->globalData->SetControllerType(5);
    setup->globalData->SetOperationMode(StompboxMode);
    // The window reports the setup's default pedal assignments for the two lists, by pointer.
    setup->globalData->DefaultExprList(5)->append(&volume);
    setup->globalData->DefaultExprList(6)->append(&wah);
    w->init(5, QString(), setup, nullptr);
    QCOMPARE(w->operationMode(), int(StompboxMode));
    QCOMPARE(w->pedalAssignments(true), QList<ExpressionPedalSetup *>{&volume});
    QCOMPARE(w->pedalAssignments(false), QList<ExpressionPedalSetup *>{&wah});
    // The lamps follow the fixed presets' state reports.
    emit setup->FixedPreset(1009)->sbStateChanged(1009, true);
    QCOMPARE(w->presetState(1009), 1);
    emit setup->FixedPreset(3)->sbStateChanged(3, true);
    emit setup->FixedPreset(3)->sbStateChanged(3, false);
    QCOMPARE(w->presetState(3), 0);
    // Adopting the same setup again keeps it.
    w->init(5, QString(), setup, nullptr);
    QCOMPARE(w->currentSetup(), setup);
    // Empties the lists before the window goes away at the end of scope, so teardown of the setup
    // never meets pointers to these stack pedals.
    setup->globalData->DefaultExprList(5)->clear();
    setup->globalData->DefaultExprList(6)->clear();
}

void TestMainWindow::pictureGeometry()
{
    Window w;
    // Before the first layout nothing is scaled.
    QCOMPARE(w->scaled(1600), 0);
    w->resize(980, 700);
    // With type 5's 240-pixel panel, the width limit W - 20 = 960 over the picture's 1600 gives
    // 0.6.
    w->redrawPicture();
    QCOMPARE(w->pictureScale(), 0.6);
    // Each value is rounded on its own.
    QCOMPARE(w->scaledRect(475, 15, 52, 55), QRect(285, 9, 31, 33));
    // The two extra arguments are added after scaling: 285 + 10 and 9 + 20.
    QCOMPARE(w->scaledRect(475, 15, 52, 55, 10, 20), QRect(295, 29, 31, 33));
    QCOMPARE(w->scaled(1130), 678);
    QCOMPARE(w->scaled(5), 3);
}

void TestMainWindow::pictureLayout_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("window");
    QTest::newRow("module wide") << 5 << QSize(1700, 900);
    // A tall window, so the height limit rather than the width may decide the fit.
    QTest::newRow("zel tall") << 6 << QSize(1000, 1000);
    // The form's minimum size, where expectedPanelTop's clamp at 0 can apply.
    QTest::newRow("factory smallest") << 7 << QSize(980, 460);
}

void TestMainWindow::pictureLayout()
{
    QFETCH(int, type);
    QFETCH(QSize, window);
    Window w;
    w->init(type, QString(), nullptr, nullptr);
    w->resize(window);
    w->redrawPicture();
    // placePedalControls puts the pedal panels and sliders on the picture just drawn.
    w->placePedalControls();
    const int W = w->width(), H = w->height(), P = w->panelHeight();
    auto *label = w->findChild<QLabel *>("lblFCB");
    const QSize pic = label->pixmap().size();
    // Fits (W - 20) x (H - P - 36) with the picture's aspect ratio.
    QVERIFY(pic.width() <= W - 20);
    QVERIFY(pic.height() <= H - P - 36);
    QVERIFY(pic.width() == W - 20 || pic.height() == H - P - 36);
    // The scale is the fitted width over the picture's 1600-pixel original width.
    QCOMPARE(w->pictureScale(), pic.width() / 1600.0);
    int labelTop = 0;
    const int panelTop = expectedPanelTop(label, H, P, labelTop);
    QCOMPARE(label->geometry(), QRect((W - pic.width()) / 2, labelTop, pic.width(), pic.height()));
    // The simulator panel is 980 wide, centred horizontally, and starts at the expected panel top.
    const QRect panel((W - 980) / 2, panelTop, 980, P);
    QCOMPARE(w->findChild<QWidget *>("ctrlMidiSimulator")->geometry(), panel);
    // A closed preset screen has zero height and sits at the panel's top-left corner; the global
    // screen is also closed.
    QCOMPARE(w->findChild<QWidget *>("ctrlPresetConfig")->geometry(),
             QRect(panel.topLeft(), QSize(980, 0)));
    QCOMPARE(w->findChild<QWidget *>("ctrlGlobalConfig")->height(), 0);
    const QPoint l = label->pos();
    // Pedal controls are placed in picture coordinates, scaled and then offset by the label's
    // position.
    QCOMPARE(w->findChild<QWidget *>("pnlExprB")->geometry(),
             QRect(l.x() + w->scaled(1374), l.y() + w->scaled(170), w->scaled(180), w->scaled(40)));
    QCOMPARE(
        w->findChild<QWidget *>("sliderExprA")->geometry(),
        QRect(l.x() + w->scaled(1130), l.y() + w->scaled(210), w->scaled(180), w->scaled(300)));
}

void TestMainWindow::shownMaximized_data()
{
    QTest::addColumn<bool>("sizeKnown");
    QTest::newRow("resized by the platform") << false;
    QTest::newRow("already at its size") << true;
}

// Shown maximized, the window waits for the size the platform gives it before it draws the
// picture, and draws it once; when no new size comes, the picture is there when the window
// is first exposed.
void TestMainWindow::shownMaximized()
{
    QFETCH(bool, sizeKnown);
    QRect maximized;
    {
        // A first window measures the maximized geometry the platform gives; it is destroyed at
        // the end of this scope.
        Window first;
        first->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(first.w.data()));
        QTRY_VERIFY(first->size() != QSize(MainWindow::DefaultWidth, MainWindow::DefaultHeight));
        maximized = first->geometry();
    }
    Window w;
    w->init(6, QString(), nullptr, nullptr);
    if (sizeKnown)
        w->setGeometry(maximized);
    else
        w->resize(MainWindow::DefaultWidth, MainWindow::DefaultHeight);
    // Counts picture draws from here on, so the draws made during construction are not counted.
    const int drawsBefore = w->pedalBoard()->pictureDraws();
    w->showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(w.w.data()));
    QTRY_COMPARE(w->geometry(), maximized);
    // Whatever was still on its way to the window has arrived.
    QTRY_VERIFY(w->midiProc());
    QCoreApplication::processEvents();
    // Exactly one draw in both rows: none for the default size before the platform's size arrives,
    // and no second one after it.
    QCOMPARE(w->pedalBoard()->pictureDraws() - drawsBefore, 1);
    auto *label = w->findChild<QLabel *>("lblFCB");
    const QSize pic = label->pixmap().size();
    QVERIFY(!pic.isEmpty());
    const int W = w->width(), H = w->height(), P = w->panelHeight();
    QVERIFY(pic.width() == W - 20 || pic.height() == H - P - 36);
    QCOMPARE(w->pictureScale(), pic.width() / 1600.0);
    int labelTop = 0;
    // Called only for the expected label top; the returned panel top is not used here.
    expectedPanelTop(label, H, P, labelTop);
    QCOMPARE(label->geometry(), QRect((W - pic.width()) / 2, labelTop, pic.width(), pic.height()));
}

void TestMainWindow::deviceLabelCoversNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("text");
    const QString none = QStringLiteral("[ no FCB1010 connected ]");
    const QString zel = QStringLiteral("FCB_ZEL (v.1.0.2.c)");
    const QList<QSize> sizes{{980, 460},  {980, 468},  {980, 520},   {980, 560},
                             {980, 600},  {980, 640},  {1000, 1000}, {1300, 560},
                             {1620, 800}, {1700, 900}, {2400, 1400}};
    // Two types, eleven sizes and two texts give 44 rows, each named with the first eight
    // characters of its text.
    for (int type : {5, 7})
        for (const QSize &size : sizes)
            for (const QString &text : {none, zel})
                QTest::addRow("type %d, %dx%d, %s", type, size.width(), size.height(),
                              qPrintable(text.left(8)))
                    << type << size << text;
}

// At any size from the form's minimum up, the device's name reads in the picture's info
// window or stands where the picture and the panel are not; clicks go through it.
void TestMainWindow::deviceLabelCoversNothing()
{
    QFETCH(int, type);
    QFETCH(QSize, window);
    QFETCH(QString, text);
    Window w;
    w->init(type, QString(), nullptr, nullptr);
    w->show();
    w->resize(window);
    // Waits for the platform to apply the size, since resizing a shown window can take events.
    QTRY_COMPARE(w->size(), window);
    // The text is set after the resize, so the label must lay itself out for the current picture.
    w->setDeviceText(text);
    auto *info = w->findChild<QLabel *>("lblFCBInfo");
    auto *picture = w->findChild<QLabel *>("lblFCB");
    QCOMPARE(info->text(), text);
    // The label lets mouse clicks through to the widgets below it.
    QVERIFY(info->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QRect at = info->geometry();
    const QRect pic = picture->geometry();
    // The pedal board gives both rectangles in picture coordinates; adding the label's top-left
    // moves them into central-widget coordinates.
    const QRect infoWindow = w->pedalBoard()->infoWindowRect().translated(pic.topLeft());
    const QRect plate = w->pedalBoard()->plateUnderLogoRect().translated(pic.topLeft());
    const QString where = QStringLiteral("label %1,%2 %3x%4, picture %5,%6 %7x%8")
                              .arg(at.x())
                              .arg(at.y())
                              .arg(at.width())
                              .arg(at.height())
                              .arg(pic.x())
                              .arg(pic.y())
                              .arg(pic.width())
                              .arg(pic.height());
    // The label must lie inside the info window, inside the plate under the logo, or entirely off
    // the picture.
    QVERIFY2(infoWindow.contains(at) || plate.contains(at) || !at.intersects(pic),
             qPrintable(where));
    QVERIFY2(!at.intersects(w->panelRect()), qPrintable(where));
    QVERIFY2(at.left() >= 0 && at.right() < w->centralWidget()->width() && at.top() >= 0,
             qPrintable(where));
    // The whole text, at a size that reads.
    const QFontMetrics m(info->font());
    // Measures the text at the label's width with unlimited height, wrapping only if the label
    // wraps, and requires both dimensions to fit the label.
    const QRect need = m.boundingRect(QRect(0, 0, at.width(), 10000),
                                      info->wordWrap() ? int(Qt::TextWordWrap) : 0, text);
    QVERIFY2(need.width() <= at.width() && need.height() <= at.height(),
             qPrintable(where + QStringLiteral(", text %1x%2 at %3 px")
                                    .arg(need.width())
                                    .arg(need.height())
                                    .arg(QFontInfo(info->font()).pixelSize())));
    QVERIFY2(QFontInfo(info->font()).pixelSize() >= PedalBoard::MinReadablePixels,
             qPrintable(where));
    // The toggles and the display beside the info window take the clicks themselves.
    for (const QPoint p : {QPoint(700, 25), QPoint(870, 25), QPoint(1000, 40), QPoint(800, 50)}) {
        const QPoint there = pic.topLeft() + QPoint(w->scaled(p.x()), w->scaled(p.y()));
        QCOMPARE(w->centralWidget()->childAt(there), picture);
    }
}

void TestMainWindow::midiStartsOnce()
{
    Window w;
    w->init(6, QString(), nullptr, nullptr);
    // Before the first show there is neither a MIDI processor nor a firmware generator.
    QVERIFY(!w->midiProc());
    QVERIFY(!w->firmwareSysexGenerator());
    w->show();
    // The firmware generator is created during the show, while the ports are probed only after
    // painting.
    SysexGenerator *firmware = w->firmwareSysexGenerator();
    QVERIFY(firmware);
    // The ports are probed once the window has been painted, not during the show.
    QVERIFY(!w->midiProc());
    QTRY_VERIFY(w->midiProc());
    MidiProc *midi = w->midiProc();
    // Exactly one MIDI processor exists among the window's children.
    QCOMPARE(w->findChildren<MidiProc *>().size(), 1);
    QCOMPARE(w->findChild<QLabel *>("lblFCBInfo")->text(),
             QStringLiteral("[ no FCB1010 connected ]"));
    QVERIFY(!w->portsReady());
    QVERIFY(!w->isConnected());
    w->hide();
    w->show();
    w->showMinimized();
    w->showNormal();
    // Hiding, showing again, minimising and restoring, then waiting past the fallback delay,
    // neither restarts MIDI nor replaces the firmware generator.
    QTest::qWait(MainWindow::MidiStartFallbackMs + 100);
    QCOMPARE(w->midiProc(), midi);
    QCOMPARE(w->findChildren<MidiProc *>().size(), 1);
    QCOMPARE(w->firmwareSysexGenerator(), firmware);

    // A window shown minimised still starts MIDI.
    Window minimised;
    minimised->init(6, QString(), nullptr, nullptr);
    minimised->showMinimized();
    // A minimised window may never be painted; MIDI still starts within three times the fallback
    // delay.
    QTRY_VERIFY_WITH_TIMEOUT(minimised->midiProc(), 3 * MainWindow::MidiStartFallbackMs);
}

void TestMainWindow::portsListedAtStart()
{
    MidiCable cable({QStringLiteral("Cable A"), QStringLiteral("Cable B")});
    // Installed before the window, since the window takes the transport when MIDI starts.
    MainWindow::setMidiTransport(&cable);
    Window w;
    w->init(6, QString(), nullptr, nullptr);
    w->show();
    // The ports are probed once the window has been painted.
    QTRY_VERIFY(w->midiProc());
    // Put back at once because the window has already taken the cable, and later windows must find
    // no ports.
    MainWindow::setMidiTransport(&noPorts);
    CommunicationDialog *dialog = w->communicationDialog();
    auto *in = dialog->findChild<QComboBox *>("cmbMidiInPorts");
    auto *out = dialog->findChild<QComboBox *>("cmbMidiOutPorts");
    QCOMPARE(in->count(), 2);
    QCOMPARE(out->itemText(1), QStringLiteral("Cable B"));
    // Nothing saved: the first port of each side.
    QCOMPARE(dialog->selectedPort(1), 0);
    QCOMPARE(dialog->selectedPort(2), 0);
    // Ports are ready once both sides have a port, even though no device has answered.
    QVERIFY(w->portsReady());
    QVERIFY(!w->isConnected());
    // A port is chosen, so the label keeps the form's text.
    QVERIFY(w->findChild<QLabel *>("lblFCBInfo")->text() !=
            QStringLiteral("[ no FCB1010 connected ]"));
}

void TestMainWindow::savedPortsPreselected()
{
    // Stored names select ports by name: "Cable C" is index 2 in the cable's list below, and
    // "Cable B" index 1.
    QSettings().setValue("midi_in", "Cable C");
    QSettings().setValue("midi_out", "Cable B");
    MidiCable cable(
        {QStringLiteral("Cable A"), QStringLiteral("Cable B"), QStringLiteral("Cable C")});
    MainWindow::setMidiTransport(&cable);
    Window w;
    w->show();
    // The ports are probed once the window has been painted.
    QTRY_VERIFY(w->midiProc());
    MainWindow::setMidiTransport(&noPorts);
    QCOMPARE(w->communicationDialog()->selectedPort(1), 2);
    QCOMPARE(w->communicationDialog()->selectedPort(2), 1);
}

void TestMainWindow::monitoredMessagesShown()
{
    // A default-constructed cable, enough for MIDI to start.
    MidiCable cable;
    MainWindow::setMidiTransport(&cable);
    Window w;
    w->show();
    // The ports are probed once the window has been painted.
    QTRY_VERIFY(w->midiProc());
    MainWindow::setMidiTransport(&noPorts);
    auto *pane = w->midiSimulator()->findChild<QPlainTextEdit *>("txtMIDI");
    // The window owns and frees each reported message.
    QMetaObject::invokeMethod(w.w.data(), "midiMsgReceived",
                              Q_ARG(MidiMessage *, new MidiMessage(0x90, 60, 100)));
    // The monitor pane shows the message's own display text, compared after trimming surrounding
    // whitespace.
    QCOMPARE(pane->toPlainText().trimmed(),
             MidiMessage(0x90, 60, 100).GetDisplayText(true).trimmed());
}

void TestMainWindow::recentFiles()
{
    // Recent entries are the visible File actions whose text starts with '&', the accelerator
    // prefix the list gives them.
    auto recentOf = [](MainWindow *window) {
        QStringList texts;
        const QList<QAction *> actions = window->findChild<QMenu *>("menuFile")->actions();
        for (const QAction *a : actions)
            if (a->isVisible() && a->text().startsWith(QLatin1Char('&')))
                texts << a->text();
        return texts;
    };
    {
        Window fresh;
        QVERIFY(recentOf(fresh.w.data()).isEmpty());
    }

    // A window shows the list the settings hold when it opens.
    QSettings().setValue("recentFileList",
                         QStringList{"/a/1.dhp", "/b/2.dhp", "/c/3.dhp", "/d/4.dhp", "/e/5.dhp",
                                     "/f/6.dhp", "/g/7.dhp"});
    Window w;
    auto visibleRecent = [&] { return recentOf(w.w.data()); };
    // Seven stored paths, five shown, numbered from 1 and reduced to file names.
    QCOMPARE(visibleRecent(),
             (QStringList{"&1 1.dhp", "&2 2.dhp", "&3 3.dhp", "&4 4.dhp", "&5 5.dhp"}));
    // Entries sit between the print menu and Exit, with their own separator.
    const QStringList menu = menuTexts(w->findChild<QMenu *>("menuFile"));
    // The last seven visible entries are the five files, their separator and Exit.
    QCOMPARE(menu.mid(menu.size() - 7), (QStringList{"&1 1.dhp", "&2 2.dhp", "&3 3.dhp", "&4 4.dhp",
                                                     "&5 5.dhp", "-", "Exit"}));

    // The current file goes first, once, and the list keeps five.
    w->setCurrentFile("/c/3.dhp");
    QCOMPARE(QSettings().value("recentFileList").toStringList(),
             (QStringList{"/c/3.dhp", "/a/1.dhp", "/b/2.dhp", "/d/4.dhp", "/e/5.dhp"}));
    // The title adds the file name and keeps the modified placeholder.
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - 3.dhp[*]"));

    QSettings().setValue("recentFileList",
                         QStringList{"/x/live.dhp", "/y/live.dhp", "/x/live.dhp"});
    // Removes every copy of the path, so both /x entries go and /y stays as the only entry.
    w->removeRecentFile("/x/live.dhp");
    QCOMPARE(QSettings().value("recentFileList").toStringList(), QStringList{"/y/live.dhp"});
    QCOMPARE(visibleRecent(), QStringList{"&1 live.dhp"});

    // A vanished file is offered for removal.
    ScriptedPrompter prompter;
    // The prompter answers Yes to the question asked when an entry names a file that does not
    // exist.
    prompter.buttons = {QMessageBox::Yes};
    QAction *first = nullptr;
    for (QAction *a : w->findChild<QMenu *>("menuFile")->actions())
        if (a->text() == QLatin1String("&1 live.dhp"))
            first = a;
    QVERIFY(first);
    // Triggering the entry asks once with the vanished file's name and, on Yes, empties both the
    // stored list and the menu.
    first->trigger();
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].title, QStringLiteral("Error"));
    QCOMPARE(prompter.asked[0].text,
             QStringLiteral(
                 "The file live.dhp no longer exists.\r\nRemove it from the recent files list?"));
    QVERIFY(QSettings().value("recentFileList").toStringList().isEmpty());
    QVERIFY(visibleRecent().isEmpty());
}

void TestMainWindow::preferencesApplied()
{
    // Written before the window so toggling starts allowed for the type 6 setup.
    QSettings().setValue("presettoggle", true);
    Window w;
    auto *classic = new FCBSetup;
    classic->SetZelFirmware(true);
    w->init(6, QString(), nullptr, classic);
    QVERIFY(classic->TogglingAllowed());
    PreferencesDialog *dialog = w->dialogs()->preferences();
    // Rejected: nothing changes.
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->setPcOffset(false);
        dialog->reject();
    });
    QMetaObject::invokeMethod(w.w.data(), "on_actionPreferences_triggered");
    // The rejected dialog leaves the offset at 1 and the setup unmodified.
    QCOMPARE(w->pcOffset(), 1);
    QVERIFY(!w->isModified());

    // Accepted: taken over; toggling switched off changes nothing the blank setup saves.
    QTimer::singleShot(0, dialog, [dialog] {
        QVERIFY(dialog->isModal());
        // Reopening loads the dialog from the window again, so the false set before the reject is
        // gone.
        QCOMPARE(dialog->pcOffset(), true); // loaded again from the window
        dialog->setPcOffset(false);
        dialog->setSmallSysex(true);
        dialog->setPresetToggle(false);
        dialog->accept();
    });
    QMetaObject::invokeMethod(w.w.data(), "on_actionPreferences_triggered");
    QCOMPARE(w->pcOffset(), 0);
    QCOMPARE(w->smallSysex(), true);
    QCOMPARE(w->presetToggle(), false);
    QVERIFY(!w->isModified());
    // Switching toggling off withdraws it from the classic setup without marking the setup
    // modified.
    QVERIFY(!classic->TogglingAllowed());
    // Written settings carry the accepted values.
    w->writeSettings();
    QCOMPARE(QSettings().value("smallsyx").toBool(), true);
    QCOMPARE(QSettings().value("pcoffset").toBool(), false);
}

void TestMainWindow::preferencesReshowModulePreset()
{
    // Set before the window so the preset screen opens with it.
    QSettings().setValue("presetconfig", true);
    Window w;
    auto *setup = new Setup;
    setup->globalData->SetControllerType(5);
    w->init(5, QString(), setup, nullptr);
    w->resize(1200, 800);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.w.data()));
    // The open screen shows the first switch's preset, a patch without the toggle box.
    QCOMPARE(w->selectedPresetIndex(), 0);
    auto *toggling = w->editorPanels()->presetConfig()->findChild<QCheckBox *>("cbToggling");
    QVERIFY(!toggling->isVisible());
    // Finds the modal preferences dialog once it runs and turns the toggle preference on.
    QTimer::singleShot(0, w.w.data(), [] {
        auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->setPresetToggle(true);
        dialog->accept();
    });
    w->findChild<QAction *>("actionPreferences")->trigger();
    QVERIFY(w->presetToggle());
    // Accepting redisplays the shown preset, so the toggling box appears without another preset
    // being chosen.
    QVERIFY(toggling->isVisible());
}

void TestMainWindow::aboutShowsVersion()
{
    Window w;
    w->resize(1200, 800);
    QMetaObject::invokeMethod(w.w.data(), "on_actionAbout_triggered");
    QVERIFY(w->dialogs()->about()->isVisible());
    QVERIFY(w->dialogs()->about()->isModal());
    QCOMPARE(w->dialogs()->about()->findChild<QLabel *>("lblVersion")->text(),
             QStringLiteral("version 1.0.7"));
    const QRect main = w->geometry();
    const QRect box = w->dialogs()->about()->geometry();
    // Centres use inclusive right and bottom coordinates: a window from 0 to 1199 has centre 599,
    // and a box 401 wide then starts at 599 - 200 = 399.
    QCOMPARE(box.topLeft(), QPoint((main.left() + main.right()) / 2 - (box.width() - 1) / 2,
                                   (main.top() + main.bottom()) / 2 - (box.height() - 1) / 2));
    w->dialogs()
        ->about()
        ->findChild<QDialogButtonBox *>("buttonBox_2")
        ->button(QDialogButtonBox::Ok)
        ->click();
    // The button box's Ok closes the dialog.
    QVERIFY(!w->dialogs()->about()->isVisible());
}

// A slide of the preset screen: in place and the away place P pixels above or below.
void TestMainWindow::panelSlide_data()
{
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("downward");
    QTest::addColumn<int>("awayShift");
    // awayShift 1 puts the away place P pixels below the panel, -1 puts it above; showing starts
    // from the away place and hiding ends there.
    QTest::newRow("show from below") << true << false << 1;
    QTest::newRow("show from above") << true << true << -1;
    QTest::newRow("hide downward") << false << true << 1;
    QTest::newRow("hide upward") << false << false << -1;
}

void TestMainWindow::panelSlide()
{
    QFETCH(bool, show);
    QFETCH(bool, downward);
    QFETCH(int, awayShift);
    // The preset screen starts open, so its panel stands in place before the slide.
    QSettings().setValue("presetconfig", true);
    Window w;
    w->init(6, QString(), nullptr, new FCBSetup);
    w->resize(1200, 800);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.w.data()));
    auto *panel = w->findChild<QWidget *>("ctrlPresetConfig");
    const QRect inPlace = w->panelRect();
    QCOMPARE(panel->geometry(), inPlace);
    QCOMPARE(inPlace.width(), 980);
    QCOMPARE(inPlace.height(), w->panelHeight());
    const QRect away = inPlace.translated(0, awayShift * inPlace.height());
    // The slide is created stopped, with a duration of 500 ms; started with DeleteWhenStopped, it
    // frees itself at the end.
    QPropertyAnimation *slide = w->createPanelSlide(panel, show, downward);
    QCOMPARE(slide->state(), QAbstractAnimation::Stopped);
    QCOMPARE(slide->duration(), 500);
    QCOMPARE(slide->startValue().toRect(), show ? away : inPlace);
    QCOMPARE(slide->endValue().toRect(), show ? inPlace : away);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    // While it runs, a resize leaves the panel to the slide.
    w->resize(1210, 800);
    QTRY_COMPARE(w->panelRect().left(), inPlace.left() + 5);
    QCOMPARE(panel->geometry().left(), inPlace.left());
    // The end: a panel that slid out is hidden; one that slid in stands where the resized
    // window puts it.
    QTRY_COMPARE(panel->isVisible(), show);
    if (show)
        QTRY_COMPARE(panel->geometry(), w->panelRect());
    // Resizing lays out again once the slide is over.
    w->resize(1300, 820);
    // After the slide, a resize moves the panel to the new place again.
    QTRY_COMPARE(panel->geometry(), w->panelRect());
}

// ------------------------------------------------------------------ panels built when shown

namespace {
// The four editor panels: module preset and global, classic preset and global.
enum class Panel { ModulePreset, ModuleGlobal, ClassicPreset, ClassicGlobal };
// Each flow is a way the window gets its setup before a panel's screen first opens.
enum class Flow {
    StartFile,
    NewSetup,
    OpenFile,
    Import,
    Receive,
    Switch,
    SwitchClassic,
    Preferences
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    // A failed open or a short write is recorded as a failure; the check's return leaves only this
    // helper.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

bool isModule(Panel panel)
{
    return panel == Panel::ModulePreset || panel == Panel::ModuleGlobal;
}

bool isPresetPanel(Panel panel)
{
    return panel == Panel::ModulePreset || panel == Panel::ClassicPreset;
}

// Returns a new setup of type 5 that the caller hands to init.
Setup *emptyModuleSetup()
{
    auto *setup = new Setup;
    setup->globalData->SetControllerType(5);
    return setup;
}

FCBSetup *emptyClassicSetup(bool zel)
{
    auto *setup = new FCBSetup;
    setup->SetZelFirmware(zel);
    return setup;
}

// A module setup that gives every control of the module panels something to show.
Setup *richModuleSetup()
{
    // Three pedals are inserted, each with its own channel, controller and range, and then entered
    // in four default lists.
    Setup *setup = emptyModuleSetup();
    GlobalData *g = setup->globalData;
    g->MSG_TO_MIDIOUT = true;
    g->MIDIIN_TO_USB = true;
    g->BLOCK_PC_RESEND = true;
    g->SetPedalWiperToRing(2, 1);
    QList<ExpressionPedalSetup *> pedals;
    for (int i = 0; i < 3; ++i) {
        auto *pedal = static_cast<ExpressionPedalSetup *>(
            setup->InsertNewItem(i, ItemExprPedal, QStringLiteral("WAH %1").arg(i + 1)));
        pedal->SetChannel(quint8(i + 2));
        pedal->SetController(quint8(10 + i));
        pedal->SetRangeMin(quint8(5 + i));
        pedal->SetRangeMax(quint8(100 + i));
        pedals << pedal;
    }
    g->DefaultExprList(5)->append(pedals[0]);
    g->DefaultExprList(6)->append(pedals[1]);
    g->DefaultExprList(1)->append(pedals[2]);
    g->DefaultExprList(2)->append({pedals[0], pedals[1]});
    // Fixed preset 3 becomes a stompbox that preset 0 refers to below.
    Preset *stomp = setup->FixedPreset(3);
    stomp->SetType(ItemStompbox);
    stomp->SetName(QStringLiteral("CHORUS"));
    Preset *first = setup->FixedPreset(0);
    first->SetName(QStringLiteral("INTRO"));
    first->SetComment(QStringLiteral("verse and chorus"));
    // Preset 0 gets a name, a comment and toggling, plus messages in both streams.
    first->SetToggle(true);
    auto *pc = new MidiMessage(quint8(0xC2), quint8(41), 0);
    auto *delay = new CustomMessage(CmdBlockingDelay);
    delay->SetParam1(12);
    // A delay command attached to the first message of the first stream.
    pc->SetDelay(delay);
    first->GetFirstStream().append(pc);
    first->GetFirstStream().append(new MidiMessage(quint8(0xB1), quint8(7), quint8(99)));
    auto *effect = new CustomMessage(CmdActivateEffect);
    // The effect command refers to the stompbox preset, so preset 0 shows a link to another item.
    effect->SetItem(stomp);
    effect->SetParam3(1);
    first->GetSecondStream().append(effect);
    Preset *second = setup->FixedPreset(1);
    auto *link = new CustomMessage(CmdActivateContCtrl);
    // Preset 1's first stream refers to the second pedal.
    link->SetItem(pedals[1]);
    link->SetParam3(5);
    second->GetFirstStream().append(link);
    auto *sysex = new SysexMessage;
    sysex->SetData(QByteArray::fromHex("43100C"));
    // A system-exclusive message in the second stream, so that message kind is shown as well.
    second->GetSecondStream().append(sysex);
    return setup;
}

// A classic setup whose presets and global bytes all differ from the defaults.
FCBSetup *richClassicSetup(bool zel, bool stomps)
{
    // With stomps set, the setup is in stompbox mode.
    FCBSetup *setup = emptyClassicSetup(zel);
    setup->SetStompMode(stomps);
    for (int c = 0; c < 10; ++c)
        setup->SetChannel(c, quint8((3 * c + 1) % 16));
    setup->SetGlobal(GlobalMidiMerge, 1);
    setup->SetGlobal(GlobalRelay1Momentary, 1);
    setup->SetGlobal(GlobalVelocity, 90);
    // Values depend on i through parity and i % 3, i % 4 and i % 5, so neighbouring presets differ
    // in what they enable.
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        FCBPreset *p = setup->PresetAt(i);
        p->pc[0] = quint8(i);
        p->pcEnabled[0] = true;
        p->pc[3] = quint8(127 - i);
        p->pcEnabled[3] = i % 2 != 0;
        p->cc1Controller = quint8(i);
        p->cc1Value = 64;
        p->cc1Alt = 10;
        p->cc1Enabled = i % 3 == 0;
        p->note = 60;
        p->noteEnabled = i % 4 == 0;
        // Pedal and switch states depend on the firmware flag, so each firmware shows its own
        // values.
        p->expA = zel ? TriUnchanged : TriOn;
        p->expACC = 11;
        p->expAMin = 3;
        p->expAMax = 120;
        p->sw1 = zel ? TriUnchanged : TriOn;
        p->toggle = i % 5 == 0;
        // One stomp state per preset, cycling through the five stomp slots.
        p->stomp[i % 5] = TriOn;
    }
    // Presets 95 to 99 are named STOMP 1 to STOMP 5 (i - 94).
    for (int i = 95; i < 100; ++i)
        setup->PresetAt(i)->SetName(QStringLiteral("STOMP %1").arg(i - 94));
    setup->PresetAt(2)->SetName(QStringLiteral("LEAD"));
    setup->PresetAt(2)->SetComment(QStringLiteral("solo boost"));
    return setup;
}

// What a widget and everything in it shows, one line per widget in creation order. A hidden
// widget shows nothing, so only its name counts (Qt's own helpers, such as scroll bars never
// needed, not even that).
QStringList widgetValues(const QWidget *root)
{
    // The root comes first, then every descendant in the order findChildren reports.
    QList<const QWidget *> widgets{root};
    for (const QWidget *child : root->findChildren<QWidget *>())
        widgets << child;
    QStringList lines;
    for (const QWidget *w : widgets) {
        // Visibility counts relative to the root, so a panel snapshotted inside a hidden screen
        // still lists its visible controls.
        if (!w->isVisibleTo(root)) {
            if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
                lines << w->objectName() + QStringLiteral(" hidden");
            continue;
        }
        QString line = QStringLiteral("%1 %2 enabled %3 at %4,%5 %6x%7 font %8")
                           .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                           .arg(w->isEnabled())
                           .arg(w->x())
                           .arg(w->y())
                           .arg(w->width())
                           .arg(w->height())
                           .arg(w->font().toString());
        // A check box matches both the button branch and the check-box branch, so its line holds
        // text, checked state and tri-state data.
        if (auto *button = qobject_cast<const QAbstractButton *>(w))
            line += QStringLiteral(" text '%1' checked %2")
                        .arg(button->text())
                        .arg(button->isChecked());
        if (auto *box = qobject_cast<const QCheckBox *>(w))
            line += QStringLiteral(" state %1 tristate %2")
                        .arg(box->checkState())
                        .arg(box->isTristate());
        if (auto *edit = qobject_cast<const QLineEdit *>(w))
            line += QStringLiteral(" text '%1' max %2").arg(edit->text()).arg(edit->maxLength());
        if (auto *spin = qobject_cast<const QSpinBox *>(w))
            line += QStringLiteral(" value %1 in %2..%3")
                        .arg(spin->value())
                        .arg(spin->minimum())
                        .arg(spin->maximum());
        // Matches sliders, scroll bars and dials; a spin box is not an abstract slider and has its
        // own branch.
        if (auto *slider = qobject_cast<const QAbstractSlider *>(w))
            line += QStringLiteral(" value %1 in %2..%3")
                        .arg(slider->value())
                        .arg(slider->minimum())
                        .arg(slider->maximum());
        if (auto *combo = qobject_cast<const QComboBox *>(w)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            line += QStringLiteral(" items '%1' current %2")
                        .arg(items.join(QLatin1Char('|')))
                        .arg(combo->currentIndex());
        }
        if (auto *label = qobject_cast<const QLabel *>(w))
            line += QStringLiteral(" text '%1'").arg(label->text());
        if (auto *group = qobject_cast<const QGroupBox *>(w))
            line += QStringLiteral(" title '%1'").arg(group->title());
        if (auto *table = qobject_cast<const QTableWidget *>(w)) {
            QStringList cells;
            // Collects the text of every non-empty cell row by row, then the current cell and the
            // number of selected items.
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem *item = table->item(r, c))
                        cells << item->text();
            line += QStringLiteral(" cells '%1' current %2,%3 selected %4")
                        .arg(cells.join(QLatin1Char('|')))
                        .arg(table->currentRow())
                        .arg(table->currentColumn())
                        .arg(table->selectedItems().size());
        }
        lines << line;
    }
    return lines;
}

// Runs the preferences from the menu and accepts them as 'change' leaves them.
void acceptPreferences(MainWindow *w, const std::function<void(PreferencesDialog *)> &change)
{
    // Runs inside the modal dialog opened by the trigger below; a check that fails here returns
    // only from the lambda.
    QTimer::singleShot(0, [change] {
        auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        change(dialog);
        dialog->accept();
    });
    w->findChild<QAction *>("actionPreferences")->trigger();
}

QString focusText()
{
    // Gives the object names from the focus widget's top-level window down to the widget, joined
    // by '/'; an unnamed widget leaves an empty segment.
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("focus: none");
    QStringList path;
    for (const QWidget *w = focus; w; w = w->parentWidget())
        path.prepend(w->objectName());
    return QStringLiteral("focus: ") + path.join(QLatin1Char('/'));
}

// Uses the accessors, which build the panel if it does not exist yet.
QWidget *panelOf(MainWindow *w, Panel panel)
{
    switch (panel) {
    case Panel::ModulePreset:
        return w->editorPanels()->presetConfig();
    case Panel::ModuleGlobal:
        return w->editorPanels()->globalConfig();
    case Panel::ClassicPreset:
        return w->editorPanels()->classicPreset();
    case Panel::ClassicGlobal:
        return w->editorPanels()->classicGlobal();
    }
    return nullptr;
}

// Looks only for a panel that already exists and builds nothing: by class for the module panels,
// and through the built-only getters for the classic ones.
QWidget *builtPanel(const MainWindow *w, Panel panel)
{
    const EditorPanels *panels = w->editorPanels();
    switch (panel) {
    case Panel::ModulePreset:
        return w->findChild<PresetConfigCtrl *>();
    case Panel::ModuleGlobal:
        return w->findChild<GlobalConfigCtrl *>();
    case Panel::ClassicPreset:
        return panels->builtClassicPreset();
    case Panel::ClassicGlobal:
        return panels->builtClassicGlobal();
    }
    return nullptr;
}

// The number of panels built so far, from 0 to 4.
int builtPanels(const MainWindow *w)
{
    const EditorPanels *panels = w->editorPanels();
    return int(w->findChild<PresetConfigCtrl *>() != nullptr) +
           int(w->findChild<GlobalConfigCtrl *>() != nullptr) +
           int(panels->builtClassicPreset() != nullptr) +
           int(panels->builtClassicGlobal() != nullptr);
}

// Runs the flow in a fresh window, opens the panel's screen for the first time and gives
// what the panel shows then and after two switches chose presets to edit. With
// buildAtStart every panel is built right after the window, as the form used to build
// them; otherwise the test checks that nothing built a panel before its screen opened.
void firstOpening(Panel panel, Flow flow, bool buildAtStart, const QString &dir,
                  QStringList &values)
{
    {
        // Cleared here as well because the helper runs twice within one data row, and init()
        // clears only once per row.
        QSettings settings;
        settings.clear();
        settings.setValue("pcoffset", true);
        settings.setValue("presettoggle", false);
        settings.setValue("lastPath", dir);
    }
    const bool module = isModule(panel);
    // Classic panels run on type 6; the module panels on type 5.
    const int kind = module ? 5 : 6;
    const QString file = dir + (module ? "/module.dhp" : "/classic.dhp");
    const QString dump = dir + (module ? "/module.syx" : "/classic.syx");
    ModuleSim moduleDevice;
    FcbSim classicDevice;
    MidiCable cable; // goes before the devices it may still call
    // The window takes the cable when MIDI starts; no later window meets it.
    const struct Restore
    {
        ~Restore() { MainWindow::setMidiTransport(&noPorts); }
    } restore;
    // Only the Receive flow attaches a simulated device and installs the cable; every other flow
    // keeps noPorts.
    if (flow == Flow::Receive) {
        if (module) {
            std::unique_ptr<Setup> source(richModuleSetup());
            // The device is loaded with the patchdump built from the filled module setup.
            QVERIFY(source->BuildImage());
            moduleDevice.SetPatchdump(source->patchdump);
            moduleDevice.AttachTo(cable);
        } else {
            // The simulated classic device gets the filled type 6 setup in stompbox mode.
            std::unique_ptr<FCBSetup> source(richClassicSetup(true, true));
            source->BuildImage();
            classicDevice.SetSettings(FcbSim::ZelSettings());
            classicDevice.SetImage(source->MemoryImage());
            classicDevice.AttachTo(cable);
        }
        MainWindow::setMidiTransport(&cable);
    }
    ScriptedPrompter prompter;
    Window w;
    if (buildAtStart) {
        w->editorPanels()->presetConfig();
        w->editorPanels()->globalConfig();
        w->editorPanels()->classicPreset();
        w->editorPanels()->classicGlobal();
    }
    switch (flow) {
    case Flow::StartFile:
    case Flow::NewSetup:
    case Flow::Preferences:
        // These flows start with the setups the window would get with a file, using the file's
        // path as the current file.
        w->init(kind, file, emptyModuleSetup(), emptyClassicSetup(kind == 6));
        break;
    case Flow::Switch:
        // The Switch flow starts on the other kind with filled setups, so the switch must replace
        // them.
        w->init(module ? 6 : 5, QString(), richModuleSetup(), richClassicSetup(true, false));
        break;
    case Flow::SwitchClassic:
        // Starts on type 7 with a filled classic setup, so switching to type 6 in stompbox mode
        // meets presets the stompbox defaults replace.
        w->init(7, QString(), emptyModuleSetup(), richClassicSetup(false, false));
        break;
    default:
        w->init(kind, QString(), emptyModuleSetup(), emptyClassicSetup(kind == 6));
        break;
    }
    w->resize(1400, 900);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.w.data()));
    // Looks actions up by object name on the window.
    auto action = [&w](const char *name) { return w->findChild<QAction *>(name); };
    switch (flow) {
    case Flow::NewSetup:
        action("actionNew_setup")->trigger();
        break;
    case Flow::OpenFile:
        // The prompter supplies the file dialog's answer.
        prompter.fileNames << file;
        action("actionLoad_setup")->trigger();
        break;
    case Flow::Import:
        prompter.fileNames << dump;
        action("actionSysEx")->trigger();
        // Import finishes in events, so the test waits until it is no longer running.
        QTRY_VERIFY(!w->files()->importRunning());
        break;
    case Flow::Receive:
        // MIDI starts only after painting; connecting and receiving then go through the simulated
        // device on the cable.
        QTRY_VERIFY(w->midiProc());
        w->connectToDevice();
        QTRY_VERIFY(w->isConnected());
        action("actionUpload")->trigger();
        QTRY_COMPARE(w->statusBar()->currentMessage(),
                     QStringLiteral("Patchdump successfully received."));
        break;
    case Flow::Switch:
    case Flow::SwitchClassic:
        // The logo's dialog: the panel's kind, FCB-Zel in stompbox mode; leaving the other
        // kind empties the setups after a question (answered Yes). Stompbox mode's defaults
        // replace what the FCB1010 setup's presets 96 to 100 hold: asked, and converted.
        if (flow == Flow::SwitchClassic)
            prompter.choices << QStringLiteral("Convert");
        // Answers the controller dialog that the logo click opens.
        QTimer::singleShot(0, [module] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QRadioButton *>(module ? "rbDHFCB" : "rbFCBZel")->click();
            if (!module)
                dialog->findChild<QRadioButton *>("rbStompbox")->click();
            dialog->findChild<QDialogButtonBox *>("buttonBox")
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
        {
            PictureDriver logo(w.w.data());
            // Clicks at (200, 25) in picture coordinates, on the logo.
            logo.click(logo.at(200, 25));
        }
        // The switch reached the panel's kind.
        QCOMPARE(w->controllerType(), kind);
        break;
    case Flow::Preferences:
        acceptPreferences(w.w.data(), [](PreferencesDialog *dialog) {
            dialog->setPcOffset(false);
            dialog->setPresetToggle(true);
        });
        QCOMPARE(w->pcOffset(), 0);
        break;
    case Flow::StartFile:
        break;
    }
    // Nothing in any flow built a panel while its screen was closed.
    if (!buildAtStart)
        QCOMPARE(builtPanels(w.w.data()), 0);
    // Back from its dialogs, the window has the keyboard again.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.w.data()));

    if (isPresetPanel(panel))
        w->togglePresetConfig();
    else
        w->toggleGlobalConfig();
    if (!buildAtStart) {
        // Only the panel of the open screen, of the kind in use.
        QCOMPARE(builtPanels(w.w.data()), 1);
        QVERIFY(builtPanel(w.w.data(), panel));
    }
    QWidget *shown = panelOf(w.w.data(), panel);
    QVERIFY(shown->isVisible());
    // Lets pending layout and focus events settle before the snapshot.
    QApplication::processEvents();
    values << widgetValues(shown) << focusText();
    if (isPresetPanel(panel)) {
        // Switches 0 and 6 choose two presets, and each snapshot follows the press.
        for (int sw : {0, 6}) {
            w->pressSwitch(sw);
            values << QStringLiteral("switch %1").arg(sw) << widgetValues(shown) << focusText();
        }
    }
}
} // namespace

// Start-up builds none of the four panels unless a screen opens with the window; then only
// the open screen's panel of the kind in use. What reaches a panel before (a connection, the
// preferences, the device's firmware flag) builds nothing; the named accessors build on
// demand and show the panel only for its kind.
void TestMainWindow::panelsBuiltWhenShown_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("builtAtStart");
    // builtAtStart lists the panels expected at start-up, comma-separated and in a fixed order.
    QTest::newRow("module, no screen") << 5 << ""
                                       << "";
    QTest::newRow("zel, no screen") << 6 << ""
                                    << "";
    QTest::newRow("module, preset screen") << 5 << "presetconfig"
                                           << "module preset";
    QTest::newRow("module, global screen") << 5 << "globalconfig"
                                           << "module global";
    QTest::newRow("zel, preset screen") << 6 << "presetconfig"
                                        << "classic preset";
    QTest::newRow("factory, global screen") << 7 << "globalconfig"
                                            << "classic global";
}

void TestMainWindow::panelsBuiltWhenShown()
{
    QFETCH(int, type);
    QFETCH(QString, screen);
    QFETCH(QString, builtAtStart);
    if (!screen.isEmpty())
        QSettings().setValue(screen, true);
    Window w;
    // Type 6 gets a classic setup for that firmware; types 5 and 7 get one without it.
    w->init(type, QString(), emptyModuleSetup(), emptyClassicSetup(type == 6));
    w->resize(1400, 900);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.w.data()));
    const EditorPanels *panels = w->editorPanels();
    auto built = [&w, panels] {
        QStringList names;
        if (w->findChild<PresetConfigCtrl *>())
            names << "module preset";
        if (w->findChild<GlobalConfigCtrl *>())
            names << "module global";
        if (panels->builtClassicPreset())
            names << "classic preset";
        if (panels->builtClassicGlobal())
            names << "classic global";
        return names.join(QLatin1Char(','));
    };
    QCOMPARE(built(), builtAtStart);
    // Values for the panels build nothing. (MIDI starts first: without ports it would
    // disconnect.)
    QTRY_VERIFY(w->midiProc());
    // Each of these calls reaches the panels, yet none may build one.
    w->setConnected(true);
    w->editorPanels()->setClassicFirmware103(true);
    w->refreshPresetName();
    w->editorPanels()->showPreset(0);
    w->editorPanels()->refreshPresetChoices(true, true);
    acceptPreferences(w.w.data(), [](PreferencesDialog *dialog) { dialog->setPcOffset(false); });
    QCOMPARE(built(), builtAtStart);
    // Opening a screen builds its panel of the kind in use, not the other kind's.
    if (!w->isPresetConfigOpen())
        w->togglePresetConfig();
    const bool module = type == 5;
    // Only the kind in use got its preset panel.
    QCOMPARE(bool(w->findChild<PresetConfigCtrl *>()), module);
    QCOMPARE(bool(panels->builtClassicPreset()), !module);
    // The accessors build on demand: a panel of the other kind comes bound, in its screen,
    // hidden.
    auto *presetScreen = w->findChild<QWidget *>("ctrlPresetConfig");
    // The cast makes both branches of the conditional the same pointer type.
    QWidget *other = module ? static_cast<QWidget *>(w->editorPanels()->classicPreset())
                            : w->editorPanels()->presetConfig();
    QCOMPARE(other->parentWidget(), presetScreen);
    QVERIFY(!other->isVisibleTo(presetScreen));
    QCOMPARE(other->objectName(), module ? QStringLiteral("ctrlPresetConfigContent")
                                         : QStringLiteral("ctrlPresetConfigContent2"));
    // Built after the connection, the module global panel offers Calibrate.
    GlobalConfigCtrl *globals = w->editorPanels()->globalConfig();
    QVERIFY(globals->findChild<QPushButton *>("btnCalibr")->isEnabledTo(globals));
}

// Each panel opened for the first time after each flow shows what a panel built with the
// window shows after the same flow: the same values, texts, states and layout of every
// widget in it, and the same keyboard focus, also after two switches chose presets.
void TestMainWindow::panelFirstOpened_data()
{
    // Four panels times seven flows, plus the FCB1010 to FCB-Zel switch row for each of the two
    // classic panels: 30 rows.
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("flow");
    const struct
    {
        const char *name;
        Panel panel;
    } panels[] = {{"module preset", Panel::ModulePreset},
                  {"module global", Panel::ModuleGlobal},
                  {"classic preset", Panel::ClassicPreset},
                  {"classic global", Panel::ClassicGlobal}};
    const struct
    {
        const char *name;
        Flow flow;
    } flows[] = {{"start-up with a file", Flow::StartFile},
                 {"new", Flow::NewSetup},
                 {"open", Flow::OpenFile},
                 {"import", Flow::Import},
                 {"receive", Flow::Receive},
                 {"controller switch", Flow::Switch},
                 {"preferences", Flow::Preferences}};
    for (const auto &p : panels) {
        for (const auto &f : flows)
            QTest::addRow("%s after %s", p.name, f.name) << int(p.panel) << int(f.flow);
        if (!isModule(p.panel))
            QTest::addRow("%s after FCB1010 to FCB-Zel", p.name)
                << int(p.panel) << int(Flow::SwitchClassic);
    }
}

void TestMainWindow::panelFirstOpened()
{
    QFETCH(int, panel);
    QFETCH(int, flow);
    // A fresh directory per row holds the files both runs read.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/panels-XXXXXX"));
    QVERIFY(dir.isValid());
    {
        // The files come from the filled setups, so opening, importing and receiving all load data
        // that differs from the defaults.
        std::unique_ptr<Setup> module(richModuleSetup());
        QVERIFY(module->BuildImage());
        writeFile(dir.filePath("module.dhp"), module->FileData());
        writeFile(dir.filePath("module.syx"), module->patchdump);
        std::unique_ptr<FCBSetup> classic(richClassicSetup(true, true));
        classic->BuildImage();
        writeFile(dir.filePath("classic.dhp"), classic->FileImage());
        writeFile(dir.filePath("classic.syx"), classic->Patchdump());
    }
    QStringList reference;
    // First run: all panels built with the window. Its snapshot is the reference.
    firstOpening(Panel(panel), Flow(flow), true, dir.path(), reference);
    // A failed check inside the helper returns only from it, so the test stops here instead of
    // comparing partial snapshots.
    if (QTest::currentTestFailed())
        return;
    QStringList built;
    firstOpening(Panel(panel), Flow(flow), false, dir.path(), built);
    if (QTest::currentTestFailed())
        return;
    // The late-built panel must match the reference line for line: widget states, geometry, fonts
    // and focus.
    QCOMPARE(built, reference);
}

QTEST_MAIN(TestMainWindow)
#include "WindowDialogs.h"
#include "tst_mainwindow.moc"
