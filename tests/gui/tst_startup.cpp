#include "AppStartup.h"
#include "FCBSetup.h"
#include "KBEventHandler.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "QFileApplication.h"
#include "ScriptedPrompter.h"

#include <QDir>
#include <QFileOpenEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
MidiCable noPorts{QStringList{}};
}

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
    void startWithMissingFile();
    void startWithFileOpenEvent();
    void fileOpenEventIsRemembered();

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
    QSettings().clear();
}

void TestStartup::fileFromArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("none") << QStringList{"prog"} << QString();
    QTest::newRow("setup") << QStringList{"prog", "/a/live.dhp"} << QStringLiteral("/a/live.dhp");
    QTest::newRow("capitals kept")
        << QStringList{"prog", "/a/LIVE.DHP"} << QStringLiteral("/a/LIVE.DHP");
    QTest::newRow("text file") << QStringList{"prog", "notes.txt"} << QString();
    QTest::newRow("only the first counts")
        << QStringList{"prog", "notes.txt", "live.dhp"} << QString();
    QTest::newRow("further ignored")
        << QStringList{"prog", "a.dhp", "b.dhp"} << QStringLiteral("a.dhp");
    QTest::newRow("extension only in the middle") << QStringList{"prog", "x.dhp.bak"} << QString();
    QTest::newRow("empty argument list") << QStringList{} << QString();
}

void TestStartup::fileFromArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QCOMPARE(AppStartup::fileFromArguments(arguments), file);
}

void TestStartup::defaultPosition_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("pos");
    QTest::newRow("full hd") << QSize(1920, 1080) << QPoint(539, 306);
    QTest::newRow("exactly 842 wide") << QSize(842, 600) << QPoint(0, 66);
    QTest::newRow("exactly 468 high") << QSize(1000, 468) << QPoint(79, 0);
    QTest::newRow("smaller than the window") << QSize(640, 400) << QPoint(0, 0);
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
    QTest::newRow("inside") << fullHd << QPoint(100, 50) << QSize(1200, 800) << true;
    QTest::newRow("touching the edges") << fullHd << QPoint(0, 0) << QSize(1920, 1080) << true;
    QTest::newRow("one pixel too wide") << fullHd << QPoint(1, 0) << QSize(1920, 1080) << false;
    QTest::newRow("left of the screen") << fullHd << QPoint(-5, 10) << QSize(800, 600) << false;
    // After a change to a smaller monitor: the size alone would fit, the position not.
    QTest::newRow("smaller monitor")
        << QRect(0, 0, 1280, 720) << QPoint(900, 300) << QSize(842, 468) << false;
    QTest::newRow("screen with an origin")
        << QRect(1920, 0, 1280, 1024) << QPoint(2000, 100) << QSize(900, 500) << true;
    QTest::newRow("invalid size") << fullHd << QPoint(10, 10) << QSize(-1, -1) << false;
}

void TestStartup::savedGeometry()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, savedPos);
    QFETCH(QSize, savedSize);
    QFETCH(bool, kept);
    {
        QSettings settings;
        settings.setValue("pos", savedPos);
        settings.setValue("size", savedSize);
    }
    const AppStartup::Settings s = AppStartup::readSettings(screen);
    if (kept) {
        QCOMPARE(s.pos, savedPos);
        QCOMPARE(s.size, savedSize);
    } else {
        QCOMPARE(s.pos, AppStartup::defaultPosition(screen.size()));
        QCOMPARE(s.size, QSize(842, 468));
    }
}

void TestStartup::controllerType_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("type");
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
    QSettings().setValue("fullScreen", false);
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
    QTRY_COMPARE(window->midiStartCount(), 1);
    QVERIFY(prompter.asked.isEmpty());
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("BREVANE"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("FCB/Zel Pedal Bench"));
    window->close();
    QVERIFY(QTest::qWaitFor([&] { return window.isNull(); }));
    // Closing wrote the start-up keys back.
    QSettings settings;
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
    file.write("not a setup");
    file.close();
    QSettings().setValue("ctrlType", 7);

    QPointer<MainWindow> window = AppStartup::start({"prog", path}, QString());
    QVERIFY(window);
    QCOMPARE(window->controllerType(), 7);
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

void TestStartup::startWithMissingFile()
{
    ScriptedPrompter prompter;
    QPointer<MainWindow> window = AppStartup::start({"prog", "/nowhere/none.dhp"}, QString());
    // A file that does not exist ends loading quietly.
    QVERIFY(prompter.asked.isEmpty());
    QCOMPARE(window->currentFile(), QStringLiteral("untitled.dhp"));
    delete window;
}

void TestStartup::startWithFileOpenEvent()
{
    ScriptedPrompter prompter;
    // The application name holds a slash, so temporary names get an explicit template.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("fromfinder.dhp");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The event's file is used only without a setup file on the command line.
    QPointer<MainWindow> window = AppStartup::start({"prog", "readme.txt"}, path);
    QCOMPARE(prompter.asked.size(), 1);
    QVERIFY(prompter.asked[0].text.contains(QStringLiteral("fromfinder.dhp")));
    delete window;
}

void TestStartup::fileOpenEventIsRemembered()
{
    auto *app = qobject_cast<QFileApplication *>(QCoreApplication::instance());
    QVERIFY(app);
    QCOMPARE(app->fileToOpen, QString());
    QFileOpenEvent event(QStringLiteral("/music/set.dhp"));
    QVERIFY(QCoreApplication::sendEvent(app, &event));
    QCOMPARE(app->fileToOpen, QStringLiteral("/music/set.dhp"));
    QFileOpenEvent later(QStringLiteral("/music/other.dhp"));
    QVERIFY(QCoreApplication::sendEvent(app, &later));
    QCOMPARE(app->fileToOpen, QStringLiteral("/music/other.dhp"));
}

void TestStartup::keyFilter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("signal");
    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << "CtrlD";
    QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "CtrlS";
    QTest::newRow("Ctrl+Shift+S") << int(Qt::Key_S) << (ctrl | int(Qt::ShiftModifier)) << "CtrlS";
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << "F5";
    QTest::newRow("Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << "F5";
    QTest::newRow("Ctrl+F6") << int(Qt::Key_F6) << ctrl << "F6";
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
    const bool consumed = filter.eventFilter(&target, &press);
    QCOMPARE(consumed, !signal.isEmpty());
    QCOMPARE(f5.size(), signal == "F5" ? 1 : 0);
    QCOMPARE(f6.size(), signal == "F6" ? 1 : 0);
    QCOMPARE(ctrlD.size(), signal == "CtrlD" ? 1 : 0);
    QCOMPARE(ctrlS.size(), signal == "CtrlS" ? 1 : 0);
    QCOMPARE(escape.size(), 0);
    // Releases pass whatever the key.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
    QVERIFY(!filter.eventFilter(&target, &release));
}

int main(int argc, char *argv[])
{
    QFileApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
