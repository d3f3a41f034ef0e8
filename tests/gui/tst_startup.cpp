/*
 * Tests application start-up: how the file argument is picked, the default window position, and
 * how saved settings are read with their fallbacks. It drives the full AppStartup::start path with
 * no file, an unreadable file, a real setup file and a desktop file-open event. It also checks a
 * settings round trip across two starts, that every route to a blank setup saves identical bytes,
 * and the keyboard filter. init clears QSettings before each test, and initTestCase gives every
 * window a MIDI transport with no ports. A ScriptedPrompter records message boxes and supplies
 * scripted answers and file names, so no dialog waits for a user. main configures a large
 * offscreen screen before the application object exists.
 */
#include "AppStartup.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "KBEventHandler.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiProc.h"
#include "PictureDriver.h"
#include "PreferencesDialog.h"
#include "QFileApplication.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "SetupFiles.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// A cable listing no ports; its address is handed to MainWindow in initTestCase, and it lives for
// the whole program.
MidiCable noPorts{QStringList{}};

// A classic FCB-Zel setup file whose first preset is named, as a saved file is.
bool writeSetupFile(const QString &path)
{
    Setup setup;
    FCBSetup classic;
    classic.SetZelFirmware(true);
    // A named first preset lets the start-up tests confirm that this file, not a blank setup, was
    // loaded.
    classic.PresetAt(0)->SetName(QStringLiteral("Opener"));
    QByteArray bytes;
    QString error;
    // Builds the file image for controller type 6 and writes it to path. It returns false if
    // either step fails; the error text is not used.
    return SetupFiles::fileBytes(6, &setup, &classic, bytes, error) &&
           SetupFiles::write(path, bytes, error);
}
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void fileFromArguments_data();
    void fileFromArguments();
    void defaultPosition_data();
    void defaultPosition();
    void settingsDefaults();
    void savedGeometry_data();
    void savedGeometry();
    void controllerType_data();
    void controllerType();

    void startWithoutFile();
    void startWithFileArgument();
    void startWithUnreadableArgument_data();
    void startWithUnreadableArgument();
    void startWithSetupFileArgument();
    void startWithFileOpenEvent();
    void fileOpenEventIsRemembered();
    void secondStartRestoresWhatTheFirstLeft();
    void oneBlankZelSetup_data();
    void oneBlankZelSetup();

    void keyFilter_data();
    void keyFilter();
};

void TestStartup::initTestCase()
{
    AppStartup::setIdentity();
    // Never the system's ports: a test must not meet other programs' MIDI clients.
    MainWindow::setMidiTransport(&noPorts);
}

void TestStartup::init()
{
    // Each test starts from empty settings, so the defaults apply unless the test stores keys
    // itself.
    QSettings().clear();
}

void TestStartup::fileFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    // Only the first argument after the program name counts, and only if it ends in .dhp in any
    // letter case; it is returned as written.
    QTest::newRow("none") << QStringList{"prog"} << QString();
    QTest::newRow("setup") << QStringList{"prog", "/a/live.dhp"} << QStringLiteral("/a/live.dhp");
    QTest::newRow("capitals kept")
        << QStringList{"prog", "/a/LIVE.DHP"} << QStringLiteral("/a/LIVE.DHP");
    QTest::newRow("text file") << QStringList{"prog", "notes.txt"} << QString();
    // A first argument that is not a setup gives no file, even when a later argument is one.
    QTest::newRow("only the first counts")
        << QStringList{"prog", "notes.txt", "live.dhp"} << QString();
    QTest::newRow("further ignored")
        << QStringList{"prog", "a.dhp", "b.dhp"} << QStringLiteral("a.dhp");
    QTest::newRow("extension only in the middle") << QStringList{"prog", "x.dhp.bak"} << QString();
    // A list without even the program name gives no file.
    QTest::newRow("empty argument list") << QStringList{} << QString();
    // Handed on, so that the window says why it opens nothing.
    QTest::newRow("folder") << QStringList{"prog", QDir::tempPath() + QStringLiteral("/")}
                            << QDir::cleanPath(QDir::tempPath());
}

void TestStartup::fileFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    // fileFromArguments is static and needs no application state.
    QCOMPARE(AppStartup::fileFromArguments(arguments), file);
}

void TestStartup::defaultPosition_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("pos");
    // Worked with the 842 x 468 window: (1920 - 842) / 2 = 539 and (1080 - 468) / 2 = 306.
    QTest::newRow("full hd") << QSize(1920, 1080) << QPoint(539, 306);
    // A screen exactly as wide as the window gives x 0; (600 - 468) / 2 = 66.
    QTest::newRow("exactly 842 wide") << QSize(842, 600) << QPoint(0, 66);
    QTest::newRow("exactly 468 high") << QSize(1000, 468) << QPoint(79, 0);
    // On a screen smaller than the window the position is clamped to 0, not negative.
    QTest::newRow("smaller than the window") << QSize(640, 400) << QPoint(0, 0);
    // Halves are dropped: (845 - 842) / 2 = 1.5 gives 1, and (471 - 468) / 2 = 1.5 gives 1.
    QTest::newRow("odd sizes truncate") << QSize(845, 471) << QPoint(1, 1);
}

void TestStartup::defaultPosition()
{
    QFETCH(QSize, screen);
    QFETCH(QPoint, pos);
    QCOMPARE(AppStartup::defaultPosition(screen), pos);
}

void TestStartup::settingsDefaults()
{
    // With nothing stored: default size, centred position, full screen on and controller type 6.
    const AppStartup::Settings s = AppStartup::readSettings(QRect(0, 0, 1920, 1080));
    QCOMPARE(s.size, QSize(842, 468));
    QCOMPARE(s.pos, QPoint(539, 306));
    QCOMPARE(s.fullScreen, true);
    QCOMPARE(s.controllerType, 6);
}

void TestStartup::savedGeometry_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("savedPos");
    QTest::addColumn<QSize>("savedSize");
    QTest::addColumn<bool>("kept");
    const QRect fullHd(0, 0, 1920, 1080);
    // A saved geometry is kept only when the whole saved rectangle lies on the screen.
    QTest::newRow("inside") << fullHd << QPoint(100, 50) << QSize(1200, 800) << true;
    QTest::newRow("touching the edges") << fullHd << QPoint(0, 0) << QSize(1920, 1080) << true;
    // 1 + 1920 reaches past the 1920-pixel screen by one pixel.
    QTest::newRow("one pixel too wide") << fullHd << QPoint(1, 0) << QSize(1920, 1080) << false;
    QTest::newRow("left of the screen") << fullHd << QPoint(-5, 10) << QSize(800, 600) << false;
    // After a change to a smaller monitor: the size alone would fit, the position not.
    QTest::newRow("smaller monitor")
        << QRect(0, 0, 1280, 720) << QPoint(900, 300) << QSize(842, 468) << false;
    // The screen spans x 1920..3200; the window spans 2000..2900, so it fits and is kept.
    QTest::newRow("screen with an origin")
        << QRect(1920, 0, 1280, 1024) << QPoint(2000, 100) << QSize(900, 500) << true;
    // A size of -1 x -1 is rejected even at an on-screen position.
    QTest::newRow("invalid size") << fullHd << QPoint(10, 10) << QSize(-1, -1) << false;
}

void TestStartup::savedGeometry()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, savedPos);
    QFETCH(QSize, savedSize);
    QFETCH(bool, kept);
    {
        // Scoped so this QSettings is destroyed, and its values written, before readSettings opens
        // its own.
        QSettings settings;
        settings.setValue("pos", savedPos);
        settings.setValue("size", savedSize);
    }
    const AppStartup::Settings s = AppStartup::readSettings(screen);
    if (kept) {
        QCOMPARE(s.pos, savedPos);
        QCOMPARE(s.size, savedSize);
    } else {
        // A rejected geometry falls back in both parts, so the default position and size always
        // come together.
        QCOMPARE(s.pos, AppStartup::defaultPosition(screen.size()));
        QCOMPARE(s.size, QSize(842, 468));
    }
}

void TestStartup::controllerType_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("type");
    // Only 5, 6 and 7 are taken as stored; any other number, or text, falls back to 6.
    QTest::newRow("module") << QVariant(5) << 5;
    QTest::newRow("zel") << QVariant(6) << 6;
    QTest::newRow("factory") << QVariant(7) << 7;
    QTest::newRow("other device") << QVariant(1) << 6;
    QTest::newRow("negative") << QVariant(-7) << 6;
    QTest::newRow("too large") << QVariant(8) << 6;
    QTest::newRow("text") << QVariant(QStringLiteral("seven")) << 6;
}

void TestStartup::controllerType()
{
    QFETCH(QVariant, stored);
    QFETCH(int, type);
    QSettings().setValue("ctrlType", stored);
    QCOMPARE(AppStartup::readSettings(QRect(0, 0, 1920, 1080)).controllerType, type);
}

void TestStartup::startWithoutFile()
{
    ScriptedPrompter prompter;
    // Full screen off, so the window must come up not maximized.
    QSettings().setValue("fullScreen", false);
    // An empty second argument means no file came from a file-open event.
    QPointer<MainWindow> window = AppStartup::start({"prog"}, QString());
    QVERIFY(window);
    QCOMPARE(window->currentFile(), QStringLiteral("untitled.dhp"));
    QCOMPARE(window->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - untitled.dhp[*]"));
    QCOMPARE(window->controllerType(), 6);
    QVERIFY(window->currentSetup());
    QVERIFY(window->currentFcbSetup());
    QVERIFY(window->currentFcbSetup()->IsZel());
    QVERIFY(window->isVisible());
    QVERIFY(!window->isMaximized());
    // The MIDI processor appears after start returns, so the check waits for it, then requires
    // exactly one.
    QTRY_VERIFY(window->midiProc());
    QCOMPARE(window->findChildren<MidiProc *>().size(), 1);
    QVERIFY(prompter.asked.isEmpty());
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("BREVANE"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("FCB/Zel Pedal Bench"));
    window->close();
    // Closing must destroy the window; the QPointer turns null once it has.
    QVERIFY(QTest::qWaitFor([&] { return window.isNull(); }));
    // Closing wrote the start-up keys back.
    QSettings settings;
    // Closing stores the current type, geometry and full-screen flag for the next start.
    QCOMPARE(settings.value("ctrlType").toInt(), 6);
    QVERIFY(settings.contains("pos"));
    QVERIFY(settings.contains("size"));
    QCOMPARE(settings.value("fullScreen").toBool(), false);
}

void TestStartup::startWithFileArgument()
{
    ScriptedPrompter prompter;
    // The application name holds a slash, so temporary names get an explicit template.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Gig.DHP");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content is not a setup, while the capital extension still makes it the file argument.
    file.write("not a setup");
    file.close();
    // Stored type 7 applies because the file fails to load.
    QSettings().setValue("ctrlType", 7);

    QPointer<MainWindow> window = AppStartup::start({"prog", path}, QString());
    QVERIFY(window);
    QCOMPARE(window->controllerType(), 7);
    // Under type 7 the untitled setup is not the Zel kind.
    QVERIFY(!window->currentFcbSetup()->IsZel());
    // The file was handed to the window; one it cannot read is reported and the window
    // goes on with the untitled setup.
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].kind, QStringLiteral("critical"));
    QCOMPARE(prompter.asked[0].title, QStringLiteral("Error!"));
    QVERIFY(prompter.asked[0].text.startsWith(QStringLiteral("Error reading setup Gig.DHP:\r\n")));
    QCOMPARE(window->currentFile(), QStringLiteral("untitled.dhp"));
    delete window;
}

void TestStartup::startWithUnreadableArgument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing file") << "none.dhp" << false << "File not found.";
    QTest::newRow("folder") << "setups" << true << "This is a folder, not a setup file.";
    QTest::newRow("folder named like a setup")
        << "sets.dhp" << true << "This is a folder, not a setup file.";
}

// A first argument that names no setup file is reported with the reason; the window goes
// on untitled.
void TestStartup::startWithUnreadableArgument()
{
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(QString, reason);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    // Folder rows create a directory at the path; the missing-file row creates nothing.
    if (folder)
        QVERIFY(QDir().mkpath(path));
    ScriptedPrompter prompter;
    QPointer<MainWindow> window = AppStartup::start({"prog", path}, QString());
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].kind, QStringLiteral("critical"));
    QCOMPARE(prompter.asked[0].title, QStringLiteral("Error!"));
    // The whole message: file name, CR LF, then the reason.
    QCOMPARE(prompter.asked[0].text,
             QStringLiteral("Error reading setup %1:\r\n%2").arg(name, reason));
    QCOMPARE(window->currentFile(), QStringLiteral("untitled.dhp"));
    // A failed load leaves the untitled setup unmodified.
    QVERIFY(!window->isModified());
    delete window;
}

void TestStartup::startWithSetupFileArgument()
{
    ScriptedPrompter prompter;
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Live Set.DHP");
    QVERIFY(writeSetupFile(path));
    // The stored type 5 differs from the file's type 6, so the assertions show which one wins.
    QSettings().setValue("ctrlType", 5);

    QPointer<MainWindow> window = AppStartup::start({"prog", path}, QString());
    QVERIFY(prompter.asked.isEmpty());
    // currentFile keeps the full path, while the title shows only the file name.
    QCOMPARE(window->currentFile(), path);
    QCOMPARE(window->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - Live Set.DHP[*]"));
    // The controller type follows the file, not the saved one.
    QCOMPARE(window->controllerType(), 6);
    QCOMPARE(window->currentFcbSetup()->PresetAt(0)->GetName(), QStringLiteral("Opener"));
    delete window;
}

void TestStartup::startWithFileOpenEvent()
{
    ScriptedPrompter prompter;
    // The application name holds a slash, so temporary names get an explicit template.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("fromfinder.dhp");
    QVERIFY(writeSetupFile(path));
    // The desktop hands the file over before the window exists; main looks at it once,
    // and only without a setup file on the command line.
    auto *app = qobject_cast<QFileApplication *>(QCoreApplication::instance());
    QFileOpenEvent event(path);
    // sendEvent returns true once the application has handled the event and stored the path in
    // fileToOpen.
    QVERIFY(QCoreApplication::sendEvent(app, &event));
    // readme.txt is not a setup, so the file from the event is the one opened.
    QPointer<MainWindow> window = AppStartup::start({"prog", "readme.txt"}, app->fileToOpen);
    // Cleared so that fileOpenEventIsRemembered, which runs next, finds fileToOpen empty.
    app->fileToOpen.clear();
    QVERIFY(prompter.asked.isEmpty());
    QCOMPARE(window->currentFile(), path);
    QCOMPARE(window->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - fromfinder.dhp[*]"));
    QCOMPARE(window->currentFcbSetup()->PresetAt(0)->GetName(), QStringLiteral("Opener"));
    delete window;
}

void TestStartup::fileOpenEventIsRemembered()
{
    auto *app = qobject_cast<QFileApplication *>(QCoreApplication::instance());
    QVERIFY(app);
    // Relies on the previous test having cleared fileToOpen.
    QCOMPARE(app->fileToOpen, QString());
    QFileOpenEvent event(QStringLiteral("/music/set.dhp"));
    QVERIFY(QCoreApplication::sendEvent(app, &event));
    QCOMPARE(app->fileToOpen, QStringLiteral("/music/set.dhp"));
    QFileOpenEvent later(QStringLiteral("/music/other.dhp"));
    QVERIFY(QCoreApplication::sendEvent(app, &later));
    // A later event replaces the earlier path instead of being ignored.
    QCOMPARE(app->fileToOpen, QStringLiteral("/music/other.dhp"));
}

void TestStartup::secondStartRestoresWhatTheFirstLeft()
{
    ScriptedPrompter prompter;
    QSettings().setValue("fullScreen", false);
    QPointer<MainWindow> first = AppStartup::start({"prog"}, QString());
    // Waits until the window is shown, so its screen and geometry are real.
    QVERIFY(QTest::qWaitForWindowExposed(first.data()));
    // The geometry must lie on the screen to be kept (main gives the test a large one).
    const QRect screen = first->screen()->geometry();
    const QSize size(1000, 500);
    const QPoint pos(screen.left() + 20, screen.top() + 30);
    QVERIFY(screen.contains(QRect(pos, size)));
    first->resize(size);
    first->move(pos);
    // Resizing and moving may take effect later, so these checks retry until they match.
    QTRY_COMPARE(first->size(), size);
    QTRY_COMPARE(first->pos(), pos);
    first->setControllerType(7);
    // Sets and then applies type 7, which the second start must bring back with a non-Zel setup.
    first->applyControllerType();
    first->togglePresetConfig();
    // The preferences dialog runs modally, so trigger blocks; this zero timer fires inside the
    // dialog's event loop, sets both options and accepts.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->setPcOffset(false);
        dialog->setSmallSysex(true);
        dialog->accept();
    });
    first->findChild<QAction *>("actionPreferences")->trigger();
    // Closing the first window writes everything above back to the settings.
    first->close();
    QTRY_VERIFY(first.isNull());

    QPointer<MainWindow> second = AppStartup::start({"prog"}, QString());
    QVERIFY(QTest::qWaitForWindowExposed(second.data()));
    QCOMPARE(second->size(), size);
    QCOMPARE(second->pos(), pos);
    QVERIFY(!second->isMaximized());
    QCOMPARE(second->controllerType(), 7);
    QVERIFY(!second->currentFcbSetup()->IsZel());
    QVERIFY(second->isPresetConfigOpen());
    // The PC offset switched off comes back as 0.
    QCOMPARE(second->pcOffset(), 0);
    QVERIFY(second->smallSysex());
    QVERIFY(prompter.asked.isEmpty());
    delete second;
}

void TestStartup::oneBlankZelSetup_data()
{
    QTest::addColumn<int>("startType");
    QTest::addColumn<QStringList>("steps");
    // Each row sets a start type and a list of steps; "new" triggers the New action, and any other
    // step is a radio-button name picked in the controller-type dialog.
    QTest::newRow("start-up") << 6 << QStringList{};
    QTest::newRow("new") << 6 << QStringList{"new"};
    QTest::newRow("switch from DH-FCB at start-up") << 5 << QStringList{"rbFCBZel"};
    QTest::newRow("switch to DH-FCB and back") << 6 << QStringList{"rbDHFCB", "rbFCBZel"};
    QTest::newRow("switch from FCB1010 through DH-FCB")
        << 7 << QStringList{"rbDHFCB", "rbFCBZel"};
}

// Every way to a blank FCB-Zel setup gives the same setup, byte for byte on disk: the
// relays and pedals of every preset keep their state ("unchanged"), as a preset cleared on
// that firmware does.
void TestStartup::oneBlankZelSetup()
{
    QFETCH(int, startType);
    QFETCH(QStringList, steps);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("blank.dhp"));
    QSettings().setValue("fullScreen", false);
    QSettings().setValue("ctrlType", startType);
    ScriptedPrompter prompter;
    QPointer<MainWindow> window = AppStartup::start({"prog"}, QString());
    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("new")) {
            window->findChild<QAction *>("actionNew_setup")->trigger();
            continue;
        }
        // The blank setup a switch leaves counts as changed: not saved.
        if (window->isModified())
            prompter.buttons << QMessageBox::No;
        // Yes is queued after any No, for the next question the switch asks.
        prompter.buttons << QMessageBox::Yes;
        // The dialog opens modally from the logo click below; this timer runs inside its loop,
        // picks the radio button named by the step and presses OK.
        QTimer::singleShot(0, [step] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QRadioButton *>(step)->click();
            dialog->findChild<QDialogButtonBox *>("buttonBox")
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
        PictureDriver logo(window);
        // Clicking at this point of the window's logo picture opens the controller-type dialog.
        logo.click(logo.at(200, 25));
    }
    // Every route must end on type 6.
    QCOMPARE(window->controllerType(), 6);
    // The save-as file dialog is answered with this path.
    prompter.fileNames = {saved};
    window->findChild<QAction *>("actionSave_setup_as")->trigger();
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    delete window;

    // The header's FCB-Zel byte, then per preset ExpA, ExpB, SW1 and SW2 "unchanged".
    QCOMPARE(bytes.size(), 3253);
    QCOMPARE(quint8(bytes[4]), quint8(1));
    for (int slot = 0; slot < FCBSetup::PresetCount; ++slot)
        QCOMPARE(bytes.mid(5 + 16 * slot + 9, 6).toHex(' '), QByteArray("00 80 ff 00 80 ff"));
    FCBSetup blank;
    blank.ResetFor(true);
    // The whole file must equal the image of a setup reset with true.
    QCOMPARE(bytes, blank.FileImage());
}

void TestStartup::keyFilter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("signal");
    const int ctrl = int(Qt::ControlModifier);
    // Ctrl with D or S is consumed, even with Shift added; F5 is consumed with any modifier and F6
    // with Ctrl.
    QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << "CtrlD";
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "CtrlS";
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << (ctrl | int(Qt::ShiftModifier)) << "CtrlS";
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << "F5";
    QTest::newRow("Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "F5";
    QTest::newRow("Ctrl+F6") << int(Qt::Key_F6) << ctrl << "F6";
    // A plain letter, Alt with S, and Escape pass through without any signal.
    QTest::newRow("plain D") << int(Qt::Key_D) << 0 << "";
    QTest::newRow("plain S") << int(Qt::Key_S) << 0 << "";
    QTest::newRow("Alt+S") << int(Qt::Key_S) << int(Qt::AltModifier) << "";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "";
}

void TestStartup::keyFilter()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, signal);
    KBEventHandler filter;
    QSignalSpy f5(&filter, &KBEventHandler::F5_Pressed);
    QSignalSpy f6(&filter, &KBEventHandler::F6_Pressed);
    QSignalSpy ctrlD(&filter, &KBEventHandler::CtrlD_Pressed);
    QSignalSpy ctrlS(&filter, &KBEventHandler::CtrlS_Pressed);
    QSignalSpy escape(&filter, &KBEventHandler::Escape_Pressed);
    QObject target;
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    // The filter is called directly on a plain QObject, without being installed anywhere.
    const bool consumed = filter.eventFilter(&target, &press);
    // A press is consumed exactly when one of the signals fires.
    QCOMPARE(consumed, !signal.isEmpty());
    QCOMPARE(f5.size(), signal == "F5" ? 1 : 0);
    QCOMPARE(f6.size(), signal == "F6" ? 1 : 0);
    QCOMPARE(ctrlD.size(), signal == "CtrlD" ? 1 : 0);
    QCOMPARE(ctrlS.size(), signal == "CtrlS" ? 1 : 0);
    // Escape_Pressed stays silent in every row here, Escape included.
    QCOMPARE(escape.size(), 0);
    // Releases pass whatever the key.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
    QVERIFY(!filter.eventFilter(&target, &release));
}

int main(int argc, char *argv[])
{
    // The offscreen screen is 800 x 600, smaller than the window's minimum size: a saved
    // geometry could never be restored on it. A full-HD one is configured instead.
    QTemporaryDir screenDir;
    // Only the offscreen platform is reconfigured; other platforms keep their real screens.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screenDir.isValid()) {
        const QString config = screenDir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(R"({"screens": [{"name": "hd", "x": 0, "y": 0, "width": 1920, )"
                       R"("height": 1080, "logicalDpi": 96}]})");
            file.close();
            // The platform string must carry the config file before the application object is
            // built, since that is when the platform is created.
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
        }
    }
    // A QFileApplication, so the file-open tests can cast the instance and read fileToOpen.
    QFileApplication app(argc, argv);
    TestStartup test;
    // Runs every slot of the one test object with the command-line options.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
