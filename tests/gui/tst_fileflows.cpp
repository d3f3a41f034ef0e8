/*
 * Qt Test cases for the main window's file commands: open, save, save as, new, recent files, SysEx
 * and text import, SysEx export and PDF reports. Before each action, a case fills the
 * ScriptedPrompter's fileNames, buttons and fonts lists; afterwards it reads its asked list to see
 * which boxes appeared and with what titles and texts. Input files are written into a private
 * temporary folder and menu actions are triggered by object name. The window's setups, title,
 * modified flag and file bytes are then compared with what they were, or with a file read back.
 * Namespace helpers build module and classic setups with their file and dump bytes, and place
 * awkward paths: a folder, a file with no read bits, a pipe, or a link to /dev/zero. ModesHold and
 * ReadGuard wrap reads of those paths; init clears QSettings so each case starts with no recent
 * files and default preferences.
 */
#include "AppStartup.h"
#include "CommandList.h"
#include "CustomTextEdit.h"
#include "EditorPanels.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "FCBSysexGenerator.h"
#include "FileFlows.h"
#include "GlobalConfigCtrl.h"
#include "GlobalData.h"
#include "ImportThread.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiMessage.h"
#include "PictureDriver.h"
#include "Preset.h"
#include "PresetConfigCtrl.h"
#include "PresetGrid.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "SetupFiles.h"
#include "SubitemList.h"
#include "SwitchSimulator.h"
#include "SysexMessage.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <linux/capability.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {
// A MIDI transport built from an empty port list, installed once in initTestCase.
MidiCable noPorts{QStringList{}};

// A window on the heap (it deletes itself when closed), freed at the end of the test.
struct Window
{
    // The QPointer turns null once the window is gone, so ~Window deletes only a window still
    // alive; deleting a null pointer does nothing.
    QPointer<MainWindow> w{new MainWindow};
    // Every window starts at controller type 5 with a new Setup and FCBSetup and no file. Cases
    // that need another type or a file call init again.
    Window() { w->init(5, QString(), new Setup, new FCBSetup); }
    ~Window() { delete w.data(); }
    MainWindow *operator->() const { return w.data(); }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened (missing, a folder, no read bits) reads as empty bytes, which
    // is what the cases compare against.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check inside this helper returns from writeAll only. The calling case carries on,
    // but it is already recorded as failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What a reading test finds at the path of the file it reads: a pipe that nobody writes, or
// a device that never ends (a link to /dev/zero, named as a setup file).
enum Place { Bytes, NoFile, Folder, NoReadBits, Pipe, EndlessDevice };

void place(const QString &path, int what, const QByteArray &bytes)
{
    // Rows reuse the same path names, so whatever a previous row left there is removed first,
    // whether a file, a link or a folder.
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (what == Folder) {
        QVERIFY(QDir().mkpath(path));
    } else if (what == Pipe) {
        // Opening a FIFO for reading blocks until a writer appears, and nothing here ever writes
        // to it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (what == EndlessDevice) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (what != NoFile) {
        writeAll(path, bytes);
        // The bytes are written first and then every permission bit is removed, so the file exists
        // with data but has mode 0.
        if (what == NoReadBits)
            QVERIFY(QFile::setPermissions(path, {}));
    }
}

// Root reads a file whatever its mode, through two capabilities. While this lives, the thread
// that made it, and every thread it starts meanwhile, goes without them and so meets the
// mode as any user does.
class ModesHold
{
public:
    ModesHold()
    {
        // With the version 3 header, capget fills two data words, one for capabilities 0–31 and
        // one for 32–63. Both DAC bits are below 32, so only the effective set of word 0 changes.
        // The permitted set is untouched, which is what lets the destructor raise the bits again.
        // If capget fails nothing changes; if capset fails, dropped stays false.
        if (syscall(SYS_capget, &header, kept) != 0)
            return;
        __user_cap_data_struct fewer[2] = {kept[0], kept[1]};
        fewer[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped = syscall(SYS_capset, &header, fewer) == 0;
    }
    ~ModesHold()
    {
        // The saved sets are put back only when the drop worked, so a process that never had these
        // capabilities is left as it was.
        if (dropped)
            syscall(SYS_capset, &header, kept);
    }
    // Copying is removed because each copy would restore the sets on its own destruction.
    ModesHold(const ModesHold &) = delete;
    ModesHold &operator=(const ModesHold &) = delete;

private:
    // A pid of 0 in the header means the calling thread, which is why the drop covers only this
    // thread and the threads it starts later.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Holds the sets as capget read them; the destructor writes them back unchanged.
    __user_cap_data_struct kept[2]{};
    bool dropped = false;
};

// True when the file at path can be read although a row took its read bits away.
// Reading a pipe or a device waits for ever or fills the memory. While this lives, such a
// read ends the test with a message instead of holding the machine.
class ReadGuard
{
public:
    explicit ReadGuard(int what)
    {
        // Only pipes and endless devices start a watcher. For any other place the thread stays
        // unjoinable and the destructor returns at once.
        if (what != Pipe && what != EndlessDevice)
            return;
        // The watcher wakes every 50 ms and returns as soon as the destructor sets over. At each
        // wake it checks resident memory against 2 GiB. After 600 waits, which is 30 s, it calls
        // qFatal, which aborts the whole process so the run stops instead of hanging.
        watcher = std::thread([this] {
            std::unique_lock lock(mutex);
            for (int tick = 0; tick < 600; ++tick) {
                // wait_for with a predicate rechecks over under the lock, so a spurious wake-up
                // does not count as the end.
                if (done.wait_for(lock, std::chrono::milliseconds(50), [this] { return over; }))
                    return;
                if (residentBytes() > 2LL * 1024 * 1024 * 1024)
                    qFatal("A read of a pipe or a device fills the memory.");
            }
            qFatal("A read of a pipe or a device did not return within 30 s.");
        });
    }
    ~ReadGuard()
    {
        if (!watcher.joinable())
            return;
        {
            // over is set under the mutex before the notify, so the watcher cannot miss it between
            // its check and its wait. join then waits for the thread to finish before the members
            // are destroyed.
            const std::lock_guard lock(mutex);
            over = true;
        }
        done.notify_all();
        watcher.join();
    }

private:
    static qint64 residentBytes()
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = statm.readAll().split(' ');
        // Field 1 of /proc/self/statm is the resident size in pages, and multiplying by the page
        // size gives bytes. An unreadable file or a short line counts as 0, which leaves only the
        // timeout.
        return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
    }

    // Guards over; done is the variable the watcher waits on.
    std::mutex mutex;
    std::condition_variable done;
    bool over = false;
    std::thread watcher;
};

bool readsAnyway(const QString &path, int what)
{
    QFile file(path);
    // Callers run this while ModesHold lives, so a file of mode 0 that still opens means no
    // unreadable file can be tested here, and the case is skipped.
    return what == NoReadBits && file.open(QIODevice::ReadOnly);
}
const char *const ReadsAnyway = "This process reads a file without read bits even without the "
                                "capabilities of root: no unreadable file can be made here.";

// A module setup with something of its own in a few banks.
Setup *moduleSetup(int banks = 3)
{
    // For each bank b, fixed preset b*10+2 is named SONG b+1 and gets one message with status 0xC0
    // and value 10+b on its first stream. With 3 banks that gives presets 2, 12 and 22, named SONG
    // 1 to 3 and sending 10, 11 and 12. The caller owns the returned setup.
    auto *setup = new Setup;
    setup->globalData->SetControllerType(5);
    setup->globalData->NUM_BANKS = quint8(banks);
    for (int b = 0; b < banks; ++b) {
        Preset *preset = setup->FixedPreset(b * 10 + 2);
        preset->SetName(QStringLiteral("SONG %1").arg(b + 1));
        preset->GetFirstStream().append(new MidiMessage(quint8(0xC0), quint8(10 + b), 0));
    }
    return setup;
}

QByteArray moduleFile(int controllerType = 5)
{
    std::unique_ptr<Setup> setup(moduleSetup());
    // CONTROLLER_TYPE is overwritten after the setup is made, so a row can get the same presets in
    // a file that names another controller, such as 2. If BuildImage refuses, the result is empty
    // and the callers' non-empty checks fail.
    setup->globalData->CONTROLLER_TYPE = controllerType;
    return setup->BuildImage() ? setup->FileData() : QByteArray();
}

// Without names of fixed presets, which a patchdump does not carry.
QByteArray moduleSysex()
{
    std::unique_ptr<Setup> setup(moduleSetup());
    // Every fixed preset goes back to its default name, so the bytes match what a patchdump can
    // carry.
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        setup->FixedPreset(i)->SetName(Preset::DefaultName(i));
    return setup->BuildImage() ? setup->patchdump : QByteArray();
}

// The patchdump of a setup made for another module controller: an expression-pedal setup
// and one item of the kind (none for ItemNone).
QByteArray foreignDump(int kind)
{
    Setup setup;
    // Returns empty when a new Setup already has the DH-FCB type or the item cannot be inserted;
    // foreignModuleDumpRefused checks for a non-empty dump. Unlike moduleFile, the patchdump is
    // returned, not the file data.
    if (setup.ControllerType() == Setup::ControllerTypeDhFcb)
        return {};
    setup.InsertNewItem(0, ItemExprPedal, QStringLiteral("SWELL"));
    if (kind != ItemNone && !setup.InsertNewItem(0, kind, QString()))
        return {};
    return setup.BuildImage() ? setup.patchdump : QByteArray();
}

QByteArray classicFile(bool zel)
{
    FCBSetup setup;
    // Preset 7's first program is set to 42 so that a loaded file can be told apart from a default
    // setup.
    setup.SetZelFirmware(zel);
    setup.PresetAt(7)->pc[0] = 42;
    setup.BuildImage();
    return setup.FileImage();
}

QByteArray factoryDump()
{
    // Empty when FCB_TEST_DATA is unset or the capture is missing; rows built from it then fail
    // their checks.
    return readAll(qEnvironmentVariable("FCB_TEST_DATA") +
                   QStringLiteral("/fcb1010-factory/v-amp.syx"));
}

// The same image as 16 pages in one message (command 0x10).
QByteArray pagedDump()
{
    FCBSetup setup;
    setup.FromSysEx(factoryDump());
    setup.BuildImage();
    // The message is the generator header, command byte 0x10, the first 16 × 128 = 2048 bytes of
    // the memory image packed page by page with Pack7in8, and the closing 0xF7.
    QByteArray dump = FCBSysexGenerator::Header();
    dump.append(char(0x10));
    for (int page = 0; page < 16; ++page) {
        QByteArray packed;
        FCBSysexGenerator::Pack7in8(setup.MemoryImage().mid(page * 128, 128), packed);
        dump += packed;
    }
    dump.append(char(0xF7));
    return dump;
}

int critical(const ScriptedPrompter &prompter)
{
    int n = 0;
    // Counts the error boxes asked so far; cases compare this with the number of refusals they
    // expect.
    for (const auto &p : prompter.asked)
        n += p.kind == QLatin1String("critical");
    return n;
}

QString lastCritical(const ScriptedPrompter &prompter)
{
    // Walks from the end so the latest box wins. Title and text joined by '|' make strings such as
    // "Error!|Error reading setup …" that a single compare can check. Returns empty when there is
    // none.
    for (auto it = prompter.asked.crbegin(); it != prompter.asked.crend(); ++it)
        if (it->kind == QLatin1String("critical"))
            return it->title + QLatin1Char('|') + it->text;
    return QString();
}

QAction *action(const Window &w, const char *name)
{
    // Looks a menu action up by its object name.
    return w->findChild<QAction *>(QLatin1String(name));
}

QString pdfText(const QString &path)
{
    QProcess p;
    // With -layout and "-" as the output, pdftotext writes the text to standard output, and the
    // call waits up to 60 s. If the tool is missing or fails, the text is empty and the contains
    // checks fail.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    // The number after pdfinfo's "Pages:" line is returned, or -1 when there is no such line.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QByteArray moduleBytes(MainWindow *w)
{
    Setup *s = w->currentSetup();
    // The image is rebuilt on each call, so comparing two calls compares the setup's content, not
    // object identity. Returns empty when there is no setup or the build refuses.
    return s && s->BuildImage() ? s->FileData() : QByteArray();
}

QByteArray classicBytes(MainWindow *w)
{
    // Like moduleBytes for the classic setup; BuildImage's result is not checked here.
    FCBSetup *s = w->currentFcbSetup();
    if (!s)
        return {};
    s->BuildImage();
    return s->FileImage();
}
} // namespace

class TestFileFlows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void openSaveAsRoundTrip_data();
    void openSaveAsRoundTrip();
    void refusedOpen_data();
    void refusedOpen();
    void refusedFileKeepsTheEditor_data();
    void refusedFileKeepsTheEditor();
    void classicFileWithoutNames();
    void missingStartFileIsReported();
    void newSetupKeepsType();
    void maybeSaveAnswers_data();
    void maybeSaveAnswers();
    void ctrlS();
    void writeFaults_data();
    void writeFaults();
    void refusedImageIsNotWritten();
    void recentFileAmpersand();

    void importThreadSignals_data();
    void importThreadSignals();
    void importThroughWindow_data();
    void importThroughWindow();
    void factoryDumpInEitherClassicType_data();
    void factoryDumpInEitherClassicType();
    void foreignModuleDumpRefused_data();
    void foreignModuleDumpRefused();
    void textImportGivesModuleSetup();
    void sysexRoundTrip_data();
    void sysexRoundTrip();
    void closeDuringImport();
    void importWaitsForOpenBoxes_data();
    void importWaitsForOpenBoxes();

    void pdfModuleDetails();
    void pdfClassicDetailsTwoPages();
    void pdfClassicOverviewLargeFont();
    void pdfEndingAndReplace();

    void startedWithFile();

private:
    // Every file path in the cases comes from path(), inside this folder, which is removed
    // together with the test object.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/fileflows-XXXXXX")};
    QString path(const QString &name) const { return dir.filePath(name); }
};

void TestFileFlows::initTestCase()
{
    AppStartup::setIdentity();
    // Installed before any window exists, so no window in these cases sees a real MIDI port.
    MainWindow::setMidiTransport(&noPorts);
    QVERIFY(dir.isValid());
}

void TestFileFlows::init()
{
    // Runs before each case: recent files, pcoffset, smallsyx and globalconfig all start from
    // nothing.
    QSettings().clear();
}

// ------------------------------------------------------------------ open and save

void TestFileFlows::openSaveAsRoundTrip_data()
{
    // startType is the window's type before the file is opened, and type is the type the file must
    // switch it to. A module file turns 6 into 5, a Zel file turns 5 into 6, and a factory file
    // turns 6 into 7.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("startType");
    QTest::addColumn<int>("type");
    QTest::newRow("module in type 6") << moduleFile() << 6 << 5;
    QTest::newRow("FCB-Zel in type 5") << classicFile(true) << 5 << 6;
    QTest::newRow("factory in type 6") << classicFile(false) << 6 << 7;
}

void TestFileFlows::openSaveAsRoundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, startType);
    QFETCH(int, type);
    QVERIFY(!bytes.isEmpty());
    const QString source = path(QStringLiteral("LIVE.dhp"));
    const QString copy = path(QStringLiteral("copy.dhp"));
    writeAll(source, bytes);
    QFile::remove(copy);

    ScriptedPrompter prompter;
    Window w;
    w->init(startType, QString(), nullptr, nullptr);
    // Two names are queued: the first answers Open and the second answers Save as.
    prompter.fileNames = {source, copy};
    action(w, "actionLoad_setup")->trigger();
    QCOMPARE(w->controllerType(), type);
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - LIVE.dhp[*]"));
    QCOMPARE(w->currentFile(), source);
    // The Open dialog's title follows the type in force before loading; the Save dialog's title
    // follows the type after it.
    QCOMPARE(prompter.asked[0].title, startType == 5 ? QStringLiteral("Open DH-FCB setup")
                                                     : QStringLiteral("Open FCB1010 setup"));
    action(w, "actionSave_setup_as")->trigger();
    QCOMPARE(prompter.asked[1].title, type == 5 ? QStringLiteral("Save DH-FCB setup")
                                                : QStringLiteral("Save FCB1010 setup"));
    // Save as writes back exactly the bytes that were read, so open and save lose nothing.
    QCOMPARE(readAll(copy), bytes);
    QCOMPARE(w->currentFile(), copy);
    // Most recent first: the copy, then the source.
    QCOMPARE(QSettings().value("recentFileList").toStringList(), (QStringList{copy, source}));
    QCOMPARE(critical(prompter), 0);
}

void TestFileFlows::refusedOpen_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // The expected reason for the truncated row is whatever FromImage leaves in lastError for
    // those 3000 bytes, so the row follows that message rather than a fixed text.
    const QByteArray truncated = moduleFile().left(3000);
    Setup probe;
    probe.FromImage(truncated, true);
    QTest::newRow("controller type 2")
        << int(Bytes) << moduleFile(2)
        << QStringLiteral("This setup is not for an DH-FCB module !");
    QTest::newRow("truncated module") << int(Bytes) << truncated << probe.lastError;
    // A classic file the program wrote, cut anywhere: in its header, its memory image or
    // its names and comments. The missing bytes would otherwise read as zeros.
    // The reason says so, and where the file ends.
    const QByteArray classic = classicFile(true);
    const QString notClassic = QStringLiteral("This is not an FCB1010 setup");
    // Each cut length comes with the part it falls in: 4 bytes ends in the header, 5 to 2052 in
    // the memory image, 2053 and beyond in the names and comments. The last cut keeps all but one
    // byte.
    const struct
    {
        qsizetype length;
        const char *part;
    } cuts[] = {{4, "header"},
                {5, "memory image"},
                {1000, "memory image"},
                {2048, "memory image"},
                {2050, "memory image"},
                {2052, "memory image"},
                {2053, "names and comments"},
                {2054, "names and comments"},
                {3000, "names and comments"},
                {classic.size() - 1, "names and comments"}};
    // Row name and message both use the whole file's size. A cut at 1000 expects "it ends after
    // 1000 of its N bytes, in its memory image.", where N is classic.size().
    for (const auto &cut : cuts)
        QTest::addRow("classic cut at %d of %d", int(cut.length), int(classic.size()))
            << int(Bytes) << classic.left(cut.length)
            << QStringLiteral("This FCB1010 setup is cut short: it ends after %1 of its %2 "
                              "bytes, in its %3.")
                   .arg(cut.length)
                   .arg(classic.size())
                   .arg(QLatin1String(cut.part));
    // Bytes that only carry the classic version byte: their length field is no file's.
    QByteArray noise(3000, '\0');
    // Byte i is (i*73+19) masked to 8 bits, giving 19, 92, 165, …; byte 3 is then overwritten.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 73 + 19) & 0xFF);
    noise[3] = char(0x50);
    QTest::newRow("noise with the classic version byte") << int(Bytes) << noise << notClassic;
    // Bytes whose version byte no setup format has are not taken for an FCB1010 setup.
    QByteArray random(5000, '\0');
    // A linear congruential sequence from seed 39, keeping the top 8 bits of each state, so the
    // bytes are the same on every run.
    quint32 seed = 39;
    for (char &byte : random) {
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    random[3] = char(0x9C);
    QTest::newRow("random bytes") << int(Bytes) << random
                                  << QStringLiteral(
                                         "This is neither a DH-FCB nor an FCB1010 setup.");
    // A zero-length file: QByteArray("", 0) is empty.
    QTest::newRow("empty") << int(Bytes) << QByteArray("", 0)
                           << QStringLiteral("Incorrect setup size");
    QTest::newRow("directory") << int(Folder) << QByteArray()
                               << QStringLiteral("This is a folder, not a setup file.");
    // "Permission denied" can only appear once ModesHold has removed root's override; otherwise
    // readsAnyway skips the row.
    QTest::newRow("unreadable") << int(NoReadBits) << moduleFile()
                                << QStringLiteral("Permission denied");
    const QString notRegular =
        QStringLiteral("This is not a regular file: a pipe or a device holds no setup.");
    QTest::newRow("pipe nobody writes") << int(Pipe) << QByteArray() << notRegular;
    QTest::newRow("endless device") << int(EndlessDevice) << QByteArray() << notRegular;
}

void TestFileFlows::refusedOpen()
{
    QFETCH(int, place);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString good = path(QStringLiteral("good.dhp"));
    // A good module file is opened first, so the refused open has a setup and a file to keep.
    writeAll(good, moduleFile());
    const QString bad = path(QStringLiteral("bad.dhp"));
    ::place(bad, place, bytes);
    // The capabilities are dropped before the probe and stay dropped through the open below. The
    // guard starts after the probe, which only opens NoReadBits files.
    const ModesHold modes;
    if (readsAnyway(bad, place))
        QSKIP(ReadsAnyway);
    const ReadGuard guard(place);

    ScriptedPrompter prompter;
    Window w;
    // A type 7 window given a module file ends at type 5, as the last checks require.
    w->init(7, good, nullptr, nullptr);
    // Modified, so Open first asks whether to save. The queued No answers that question, and the
    // flag must survive the refusal.
    w->setModified();
    Setup *setup = w->currentSetup();
    FCBSetup *fcb = w->currentFcbSetup();
    // Pointers, bytes and title are taken now so the checks after the refusal show that neither
    // setup was replaced or changed.
    const QByteArray moduleBefore = moduleBytes(w.w);
    const QByteArray classicBefore = classicBytes(w.w);
    const QString title = w->windowTitle();

    prompter.buttons = {QMessageBox::No};
    prompter.fileNames = {bad};
    action(w, "actionLoad_setup")->trigger();
    QCOMPARE(critical(prompter), 1);
    // "\r\n" separates the file line from the reason in the box text.
    QCOMPARE(lastCritical(prompter),
             QStringLiteral("Error!|Error reading setup bad.dhp:\r\n") + reason);
    QCOMPARE(w->currentSetup(), setup);
    QCOMPARE(w->currentFcbSetup(), fcb);
    QCOMPARE(moduleBytes(w.w), moduleBefore);
    QCOMPARE(classicBytes(w.w), classicBefore);
    QCOMPARE(w->windowTitle(), title);
    QVERIFY(w->isModified());
    QCOMPARE(w->controllerType(), 5);
    QCOMPARE(w->currentFile(), good);
}

void TestFileFlows::refusedFileKeepsTheEditor_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("recent"); // the refused file is a recent file's, else Open's
    QTest::newRow("DH-FCB, Open") << 5 << false;
    QTest::newRow("DH-FCB, recent file") << 5 << true;
    QTest::newRow("FCB-Zel, Open") << 6 << false;
    QTest::newRow("FCB1010, recent file") << 7 << true;
}

// The preset screen is open on a preset lit on the picture, and something is typed there.
// A file that is no DH-FCB setup is refused, chosen with Open or from the recent files: the
// setup on screen stays, and so do the bank, the lit preset and the editor on that preset,
// where what is typed next lands and is saved.
void TestFileFlows::refusedFileKeepsTheEditor()
{
    QFETCH(int, type);
    QFETCH(bool, recent);
    const QByteArray bytes = type == 5 ? moduleFile() : classicFile(type == 6);
    const QString live = path(QStringLiteral("live.dhp"));
    const QString bad = path(QStringLiteral("notdhfcb.dhp"));
    writeAll(live, bytes);
    // A recent file was a setup when it was opened.
    writeAll(bad, bytes);

    ScriptedPrompter prompter;
    Window w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.w.data()));
    // Opening bad and then live makes live current while bad stays on the recent list.
    if (recent) {
        prompter.fileNames << bad;
        action(w, "actionLoad_setup")->trigger();
        QCOMPARE(w->currentFile(), bad);
    }
    prompter.fileNames << live;
    action(w, "actionLoad_setup")->trigger();
    QCOMPARE(w->currentFile(), live);
    QCOMPARE(w->controllerType(), type);
    // bad is then rewritten as a type-2 module file, which the rows expect to be refused with the
    // same message for types 5, 6 and 7.
    writeAll(bad, moduleFile(2));

    PictureDriver d(w.w.data());
    // The click at picture point (700, 25) must open the preset screen, as the next check
    // requires.
    d.click(d.at(700, 25));
    QVERIFY(w->isPresetConfigOpen());
    // One bank up to bank 1, then switch 2, lights preset 12, as the checks after the refusal
    // confirm.
    d.pressSwitch(SwitchSimulator::SwitchUp);
    d.pressSwitch(2);
    const int lit = 12;
    QCOMPARE(d.sim()->selectedPreset(), lit);
    const bool module = type == 5;
    // Module and classic setups use different panels and preset classes. The panel, the lambda and
    // the preset pointer pick the right one so the rest of the case is shared.
    QWidget *panel = module ? static_cast<QWidget *>(w->editorPanels()->presetConfig())
                            : w->editorPanels()->classicPreset();
    const auto shownPreset = [&]() -> const NamedItem * {
        if (module)
            return w->editorPanels()->presetConfig()->preset();
        return w->editorPanels()->classicPreset()->preset();
    };
    NamedItem *preset = module ? static_cast<NamedItem *>(w->currentSetup()->FixedPreset(lit))
                               : w->currentFcbSetup()->PresetAt(lit);
    QCOMPARE(shownPreset(), preset);
    auto *name = panel->findChild<QLineEdit *>("txtName");
    auto *comment = panel->findChild<QLineEdit *>(module ? "txtComment" : "txtAnnotation");
    QVERIFY(name && comment);
    // Select-all and typing replace the comment, and the text must reach the preset at once,
    // before any save.
    comment->selectAll();
    QTest::keyClicks(comment, QStringLiteral("TYPED"));
    QCOMPARE(preset->GetComment(), QStringLiteral("TYPED"));
    const QByteArray before = module ? moduleBytes(w.w) : classicBytes(w.w);

    // No answers the save question, and an empty buttons list afterwards shows the question was
    // asked.
    prompter.buttons << QMessageBox::No; // the save question
    if (recent) {
        QAction *entry = nullptr;
        // Recent entries are visible File menu actions whose data holds the path.
        for (QAction *a : w->findChild<QMenu *>("menuFile")->actions())
            if (a->isVisible() && a->data().toString() == bad)
                entry = a;
        QVERIFY(entry);
        entry->trigger();
    } else {
        prompter.fileNames << bad;
        action(w, "actionLoad_setup")->trigger();
    }
    QVERIFY(prompter.buttons.isEmpty());
    QCOMPARE(critical(prompter), 1);
    QCOMPARE(lastCritical(prompter),
             QStringLiteral("Error!|Error reading setup notdhfcb.dhp:\r\nThis setup is not for an "
                            "DH-FCB module !"));
    QCOMPARE(w->controllerType(), type);
    QCOMPARE(w->currentFile(), live);
    QVERIFY(w->isModified());
    // Unchanged bytes show the refusal neither reloaded the setup nor dropped the typed comment.
    QCOMPARE(module ? moduleBytes(w.w) : classicBytes(w.w), before);

    // The picture lights the preset, and the editor is on it.
    QCOMPARE(d.sim()->currentBank(), 1);
    QCOMPARE(d.sim()->selectedPreset(), lit);
    QCOMPARE(d.sim()->presetState(lit), 1);
    QCOMPARE(d.sim()->switchOfPreset(lit), 2);
    QCOMPARE(shownPreset(), preset);
    QVERIFY(name->isEnabled());
    QCOMPARE(name->text(), preset->GetName());
    QCOMPARE(comment->text(), QStringLiteral("TYPED"));
    // For a module, the first command list still shows preset 12's single program change, 11,
    // displayed with the current offset setting.
    if (module) {
        const CommandList *first = w->editorPanels()->presetConfig()->firstList();
        QCOMPARE(first->table()->rowCount(), 1);
        QCOMPARE(first->table()->item(0, 0)->text(),
                 MidiMessage(0xC0, 11, 0).GetDisplayText(w->pcOffset() != 0));
    }
    // Typing after the refusal still lands in the same preset. Save then writes it to live, whose
    // bytes match the setup and differ from before.
    comment->selectAll();
    QTest::keyClicks(comment, QStringLiteral("AFTER"));
    QCOMPARE(preset->GetComment(), QStringLiteral("AFTER"));
    action(w, "actionSave_setup")->trigger();
    QVERIFY(!w->isModified());
    QCOMPARE(readAll(live), module ? moduleBytes(w.w) : classicBytes(w.w));
    QVERIFY(readAll(live) != before);
}

// A memory image behind a header whose length field counts just the header and the
// image: no names, no comments. Such a file is whole.
void TestFileFlows::classicFileWithoutNames()
{
    // Keeps the first 2053 bytes of a Zel file, header and memory image as the cuts above show,
    // then rewrites the length field. Since 2053 = 8 × 256 + 5, bytes 0, 1 and 2 become 0, 8 and
    // 5.
    QByteArray bytes = classicFile(true).left(2053);
    bytes[0] = char(2053 >> 15);
    bytes[1] = char((2053 >> 8) & 0x7F);
    bytes[2] = char(2053 & 0xFF);
    const QString file = path(QStringLiteral("bare.dhp"));
    writeAll(file, bytes);

    ScriptedPrompter prompter;
    Window w;
    prompter.fileNames = {file};
    action(w, "actionLoad_setup")->trigger();
    QCOMPARE(critical(prompter), 0);
    QCOMPARE(w->currentFile(), file);
    QCOMPARE(w->controllerType(), 6);
    FCBSetup *loaded = w->currentFcbSetup();
    QCOMPARE(loaded->PresetAt(7)->pc[0], 42);
    // Names fall back to those of a new FCBSetup and comments stay empty, while the program set on
    // preset 7 is kept.
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        QCOMPARE(loaded->PresetAt(i)->GetName(), FCBSetup().PresetAt(i)->GetName());
        QVERIFY(loaded->PresetAt(i)->GetComment().isEmpty());
    }
    QCOMPARE(loaded->PresetAt(99)->GetName(), QStringLiteral("PRESET 100"));
}

void TestFileFlows::missingStartFileIsReported()
{
    ScriptedPrompter prompter;
    QPointer<MainWindow> w = new MainWindow;
    // A start file that is missing is reported once, and the window continues untitled at the type
    // it was given, 6.
    w->init(6, path(QStringLiteral("gone.dhp")), new Setup, new FCBSetup);
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(lastCritical(prompter),
             QStringLiteral("Error!|Error reading setup gone.dhp:\r\nFile not found."));
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - untitled.dhp[*]"));
    QCOMPARE(w->controllerType(), 6);
    delete w.data();
}

void TestFileFlows::newSetupKeepsType()
{
    const QString file = path(QStringLiteral("zel.dhp"));
    writeAll(file, classicFile(true));
    ScriptedPrompter prompter;
    Window w;
    // The window starts at type 5, and the Zel file turns it into 6.
    w->init(5, file, nullptr, nullptr);
    QCOMPARE(w->controllerType(), 6);
    QCOMPARE(w->currentFcbSetup()->PresetAt(7)->pc[0], 42);
    // The preset played last is of the setup that goes: its lamp and output go with it.
    w->currentFcbSetup()->PresetAt(7)->pcEnabled[0] = true;
    w->show();
    PictureDriver d(w.w.data());
    const int sw = d.sim()->switchOfPreset(7);
    d.pressSwitch(sw);
    QCOMPARE(d.sim()->selectedPreset(), 7);
    QVERIFY(!d.presetOutput().isEmpty());
    w->setModified();
    // No answers the save question, and New then goes ahead.
    prompter.buttons = {QMessageBox::No};
    action(w, "actionNew_setup")->trigger();
    // After New, no preset is lit and no output remains, the classic setup has default values
    // again, and the module globals have the defaults checked below.
    QCOMPARE(d.sim()->selectedPreset(), -1);
    QVERIFY(d.presetOutput().isEmpty());
    QCOMPARE(w->controllerType(), 6);
    QVERIFY(!w->isModified());
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - untitled.dhp[*]"));
    QCOMPARE(w->currentFcbSetup()->PresetAt(7)->pc[0], FCBSetup().PresetAt(7)->pc[0]);
    const GlobalData *g = w->currentSetup()->globalData;
    QCOMPARE(g->CONTROLLER_TYPE, 5);
    QCOMPARE(g->OPERATIONMODE, int(RegularMode));
    QCOMPARE(int(g->NUM_BANKS), 100);
    QVERIFY(g->MIDIIN_TO_MIDIOUT);
    QVERIFY(g->MSG_TO_USB);
}

void TestFileFlows::maybeSaveAnswers_data()
{
    // Each row gives: whether the window has a file, the answer to the save question, the Save as
    // name, whether close succeeds, whether a file changes on disk, and the modified flag
    // afterwards. Untitled with Yes leads to Save as, where an empty name cancels and "*" points
    // into a folder that does not exist.
    QTest::addColumn<bool>("titled");
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<QString>("saveAsName"); // empty: cancelled; "*" a missing directory
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("flagAfter");
    using B = QList<QMessageBox::StandardButton>;
    QTest::newRow("cancel") << true << B{QMessageBox::Cancel} << QString() << false << false
                            << true;
    QTest::newRow("no") << true << B{QMessageBox::No} << QString() << true << false << true;
    QTest::newRow("yes saves") << true << B{QMessageBox::Yes} << QString() << true << true << false;
    QTest::newRow("yes, save as cancelled")
        << false << B{QMessageBox::Yes} << QString() << false << false << true;
    QTest::newRow("yes, save as to a missing directory")
        << false << B{QMessageBox::Yes} << QStringLiteral("*") << false << false << true;
    QTest::newRow("yes, save as done")
        << false << B{QMessageBox::Yes} << QStringLiteral("named.dhp") << true << true << false;
}

void TestFileFlows::maybeSaveAnswers()
{
    QFETCH(bool, titled);
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(QString, saveAsName);
    QFETCH(bool, closes);
    QFETCH(bool, written);
    QFETCH(bool, flagAfter);
    const QString file = path(QStringLiteral("asked.dhp"));
    QFile::remove(file);
    QFile::remove(path(QStringLiteral("named.dhp")));
    writeAll(file, moduleFile());
    const QByteArray before = readAll(file);

    ScriptedPrompter prompter;
    Window w;
    w->init(5, titled ? file : QString(), nullptr, nullptr);
    w->currentSetup()->FixedPreset(0)->SetName(QStringLiteral("CHANGED"));
    w->setModified();
    prompter.buttons = answers;
    // "*" gives missing/x.dhp; the failed write shows one error box and keeps the window open.
    if (saveAsName == QLatin1String("*"))
        prompter.fileNames = {path(QStringLiteral("missing/x.dhp"))};
    else if (!saveAsName.isEmpty())
        prompter.fileNames = {path(saveAsName)};
    const bool closed = w->close();
    QCOMPARE(closed, closes);
    // Rows with no Save as name check asked.dhp, whose bytes must stay as written unless the
    // titled save ran.
    const QString target =
        saveAsName.isEmpty() || saveAsName == QLatin1String("*") ? file : path(saveAsName);
    const QByteArray after = readAll(target);
    // A save changes the bytes because preset 0 was renamed, so written is the same as the bytes
    // differing from before.
    QCOMPARE(!after.isEmpty() && after != before, written);
    if (closes) {
        // A closed window is deleted later; QTRY waits until the QPointer is null.
        QTRY_VERIFY(w.w.isNull());
    } else {
        QCOMPARE(w->isModified(), flagAfter);
        QVERIFY(w->isWindowModified());
    }
    QCOMPARE(critical(prompter), saveAsName == QLatin1String("*") ? 1 : 0);
}

void TestFileFlows::ctrlS()
{
    const QString file = path(QStringLiteral("keys.dhp"));
    writeAll(file, moduleFile());
    ScriptedPrompter prompter;
    Window w;
    // Untitled: Ctrl+S asks for a name.
    QTest::keyClick(w.w.data(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].kind, QStringLiteral("save"));
    // Titled without changes: nothing is written, even to a deleted file.
    w->init(5, file, nullptr, nullptr);
    // The file is removed after init: an unmodified setup must not be written, so the file stays
    // gone.
    QFile::remove(file);
    QTest::keyClick(w.w.data(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!QFile::exists(file));
    // Titled with changes: written back.
    w->setModified();
    QTest::keyClick(w.w.data(), Qt::Key_S, Qt::ControlModifier);
    // Once modified, Ctrl+S writes bytes equal to a fresh moduleFile, clears both flags and asks
    // nothing more.
    QCOMPARE(readAll(file), moduleFile());
    QVERIFY(!w->isModified());
    QVERIFY(!w->isWindowModified());
    QCOMPARE(prompter.asked.size(), 1);
}

void TestFileFlows::writeFaults_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("prefix");
    // Three targets that cannot be written: a file in a missing folder, a path that is itself a
    // folder, and a file under /sys, which holds no ordinary files.
    const QString missing = path(QStringLiteral("no-such-dir/f"));
    const QString directory = path(QStringLiteral("a-dir"));
    const QString sys = QStringLiteral("/sys/fcb-test");
    // Each command comes with the file ending it writes and the start of its error text. "save"
    // gets its target from setCurrentFile; the others get it from the file dialog.
    const struct
    {
        const char *command, *suffix, *prefix;
    } commands[] = {{"save", ".dhp", "Error writing setup "},
                    {"actionSave_setup_as", ".dhp", "Error writing setup "},
                    {"actionText_4", ".txt", "Error exporting setup "},
                    {"actionSysEx_2", ".syx", "Error exporting setup "},
                    {"actionSetup_details", ".pdf", "Error creating PDF document "}};
    for (const auto &c : commands) {
        const QString suffix = QLatin1String(c.suffix);
        QTest::addRow("%s, missing directory", c.command)
            << c.command << missing + suffix << QString::fromLatin1(c.prefix);
        QTest::addRow("%s, a directory", c.command)
            << c.command << directory + suffix << QString::fromLatin1(c.prefix);
        QTest::addRow("%s, under /sys", c.command)
            << c.command << sys + suffix << QString::fromLatin1(c.prefix);
    }
}

void TestFileFlows::writeFaults()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    QFETCH(QString, prefix);
    // For the folder rows the target path itself is made a folder.
    if (target.startsWith(path(QStringLiteral("a-dir"))))
        QVERIFY(QDir().mkpath(target));

    for (int type : {5, 6}) {
        ScriptedPrompter prompter;
        Window w;
        w->init(type, QString(), nullptr, nullptr);
        w->setModified();
        if (command == QLatin1String("save")) {
            // Save writes only a modified setup (see ctrlS), so the flag is set again after the
            // file is named.
            w->setCurrentFile(target);
            w->setModified();
            action(w, "actionSave_setup")->trigger();
        } else {
            prompter.fileNames = {target};
            action(w, command.toLatin1().constData())->trigger();
        }
        QCOMPARE(critical(prompter), 1);
        // The box text is the prefix, the target's file name, ":" and "\r\n"; the system's reason
        // follows.
        QVERIFY2(lastCritical(prompter).startsWith(QStringLiteral("Error!|") + prefix +
                                                   QFileInfo(target).fileName() +
                                                   QStringLiteral(":\r\n")),
                 qPrintable(lastCritical(prompter)));
        QVERIFY(w->isModified());
        QVERIFY(w->isWindowModified());
        // No "url" box: a report that failed to write is not offered to a viewer.
        for (const auto &p : prompter.asked)
            QVERIFY(p.kind != QLatin1String("url"));
        QVERIFY(!QFileInfo(target).isFile());
    }
}

void TestFileFlows::refusedImageIsNotWritten()
{
    const QString file = path(QStringLiteral("big.dhp"));
    writeAll(file, moduleFile());
    ScriptedPrompter prompter;
    Window w;
    w->init(5, file, nullptr, nullptr);
    // One item holding more than an item may: the image is refused.
    auto *sysex = new SysexMessage;
    // A single SysEx item of 70000 bytes makes BuildImage refuse and leave its reason in
    // lastError.
    sysex->SetData(QByteArray(70000, 0x11));
    w->currentSetup()->FixedPreset(0)->GetFirstStream().append(sysex);
    QVERIFY(!w->currentSetup()->BuildImage());
    const QString refusal = w->currentSetup()->lastError;
    w->setModified();
    // Save, Save as and Export each stop at the build, which gives three error boxes, no file
    // dialog, unchanged file bytes and the flag still set.
    action(w, "actionSave_setup")->trigger();
    action(w, "actionSave_setup_as")->trigger();
    action(w, "actionSysEx_2")->trigger();
    QCOMPARE(critical(prompter), 3);
    QCOMPARE(lastCritical(prompter),
             QStringLiteral("Error!|The setup cannot be stored:\r\n") + refusal);
    // No file dialog was shown and the file is as it was.
    for (const auto &p : prompter.asked)
        QCOMPARE(p.kind, QStringLiteral("critical"));
    QCOMPARE(readAll(file), moduleFile());
    QVERIFY(w->isModified());
}

void TestFileFlows::recentFileAmpersand()
{
    Window w;
    // setCurrentFile puts the path on the recent list. The entry text is "&1 " plus the name with
    // its & doubled, so the menu shows a literal & instead of a shortcut mark.
    w->setCurrentFile(QStringLiteral("/songs/Rock&Roll.dhp"));
    QStringList texts;
    for (const QAction *a : w->findChild<QMenu *>("menuFile")->actions())
        if (a->isVisible() && a->data().toString().endsWith(QLatin1String(".dhp")))
            texts << a->text();
    QCOMPARE(texts, QStringList{QStringLiteral("&1 Rock&&Roll.dhp")});
}

// ------------------------------------------------------------------ import

void TestFileFlows::importThreadSignals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("place");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("module");
    QTest::addColumn<QString>("outcome"); // "setup", "fcb" or the error after the file name
    QByteArray corrupt = moduleSysex();
    // Flips the lowest bit of byte 40, which the row expects to fail the checksum.
    corrupt[40] = char(corrupt[40] ^ 0x01);
    FCBSetup probe;
    // The expected error for a module dump read as classic is whatever FCBSetup::FromSysEx leaves
    // in LastError.
    probe.FromSysEx(moduleSysex());
    // With module true, a success is reported by setupImported; with module false, by
    // fcbSetupImported. The ending is compared without regard to case (.syx and .SYX), while .bin,
    // and .txt for classic, are refused.
    QTest::newRow("module syx") << "m.syx" << int(Bytes) << moduleSysex() << true << "setup";
    QTest::newRow("module SYX") << "M.SYX" << int(Bytes) << moduleSysex() << true << "setup";
    QTest::newRow("FCB 2352 as module")
        << "f.syx" << int(Bytes) << factoryDump() << true << "setup";
    QTest::newRow("FCB 2440 as module") << "p.syx" << int(Bytes) << pagedDump() << true << "setup";
    QTest::newRow("FCB 2352 as classic")
        << "f.syx" << int(Bytes) << factoryDump() << false << "fcb";
    QTest::newRow("FCB 2440 as classic") << "p.syx" << int(Bytes) << pagedDump() << false << "fcb";
    QTest::newRow("module dump as classic")
        << "m.syx" << int(Bytes) << moduleSysex() << false << probe.LastError();
    QTest::newRow("checksum error")
        << "c.syx" << int(Bytes) << corrupt << true << "Checksum error in SysEx";
    QTest::newRow("another controller's module dump")
        << "b.syx" << int(Bytes) << foreignDump(ItemBank) << true
        << "This setup is not for an DH-FCB module !";
    QTest::newRow("missing") << "gone.syx" << int(NoFile) << QByteArray() << true
                             << "File not found.";
    QTest::newRow("folder") << "dir.syx" << int(Folder) << QByteArray() << true
                            << "This is a folder, not a setup file.";
    QTest::newRow("unreadable") << "locked.syx" << int(NoReadBits) << moduleSysex() << true
                                << "Permission denied";
    const QString notRegular =
        QStringLiteral("This is not a regular file: a pipe or a device holds no setup.");
    QTest::newRow("pipe nobody writes")
        << "fifo.syx" << int(Pipe) << QByteArray() << true << notRegular;
    QTest::newRow("endless device, text")
        << "zero.txt" << int(EndlessDevice) << QByteArray() << true << notRegular;
    // One byte over SetupFiles::MaxFileSize, refused on size alone.
    QTest::newRow("too large") << "huge.syx" << int(Bytes)
                               << QByteArray(SetupFiles::MaxFileSize + 1, char(0x7F)) << true
                               << "The file is too large to hold a setup.";
    QTest::newRow(".bin") << "m.bin" << int(Bytes) << moduleSysex() << true
                          << "Unsupported file type.";
    QTest::newRow("text, classic")
        << "t.txt" << int(Bytes) << QByteArray("x") << false << "Unsupported file type.";
    // Three bytes, F0 01 F7; the error reports the size.
    QTest::newRow("garbage") << "g.syx" << int(Bytes) << QByteArray("\xF0\x01\xF7") << true
                             << "Invalid SysEx size : 3 bytes";
}

void TestFileFlows::importThreadSignals()
{
    QFETCH(QString, name);
    QFETCH(int, place);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, module);
    QFETCH(QString, outcome);
    const QString file = path(name);
    ::place(file, place, bytes);
    const ModesHold modes;
    if (readsAnyway(file, place))
        QSKIP(ReadsAnyway);
    const ReadGuard guard(place);

    ImportThread thread(file, false, module);
    QSignalSpy setups(&thread, &ImportThread::setupImported);
    QSignalSpy fcbs(&thread, &ImportThread::fcbSetupImported);
    QSignalSpy failures(&thread, &ImportThread::importFailed);
    thread.start();
    QTRY_VERIFY(thread.isFinished());
    // Exactly one of the three signals per run. QTRY keeps the event loop turning, so the spies
    // receive the thread's queued signals.
    QCOMPARE(setups.size() + fcbs.size() + failures.size(), 1);
    if (outcome == QLatin1String("setup")) {
        QCOMPARE(setups.size(), 1);
        auto *setup = setups[0][0].value<Setup *>();
        // The setup and its children must live in the test's thread, so the receiver can use them
        // as its own objects.
        QCOMPARE(setup->thread(), QThread::currentThread());
        QCOMPARE(setup->globalData->thread(), QThread::currentThread());
        QCOMPARE(setup->FixedPreset(0)->thread(), QThread::currentThread());
        // The result stays with the thread until taken.
        QVERIFY(!thread.takeSetup(nullptr));
        const std::unique_ptr<Setup> taken = thread.takeSetup(setup);
        QCOMPARE(taken.get(), setup);
    } else if (outcome == QLatin1String("fcb")) {
        QCOMPARE(fcbs.size(), 1);
        auto *setup = fcbs[0][0].value<FCBSetup *>();
        QCOMPARE(setup->thread(), QThread::currentThread());
        QCOMPARE(setup->PresetAt(0)->thread(), QThread::currentThread());
        // Left with the thread, freed with it.
    } else {
        QCOMPARE(failures.size(), 1);
        // The failure text is "Error importing setup <name>:\r\n<reason>".
        QCOMPARE(failures[0][0].toString(),
                 QStringLiteral("Error importing setup %1:\r\n%2").arg(name, outcome));
    }
}

void TestFileFlows::importThroughWindow_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("where");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("adopted");
    QTest::addColumn<int>("typeAfter");
    QTest::addColumn<QString>("refusal"); // the reason shown, when a fixed one is expected
    // A module dump in a type 7 window is refused with no fixed reason; an FCB dump in type 5 is
    // converted and taken.
    QTest::newRow("module dump, type 5") << 5 << int(Bytes) << moduleSysex() << true << 5 << "";
    QTest::newRow("FCB dump, type 5 converted")
        << 5 << int(Bytes) << factoryDump() << true << 5 << "";
    QTest::newRow("FCB dump, type 6") << 6 << int(Bytes) << factoryDump() << true << 6 << "";
    QTest::newRow("FCB dump, type 7") << 7 << int(Bytes) << factoryDump() << true << 7 << "";
    QTest::newRow("module dump, type 7") << 7 << int(Bytes) << moduleSysex() << false << 7 << "";
    QTest::newRow("folder, type 5") << 5 << int(Folder) << QByteArray() << false << 5
                                    << "This is a folder, not a setup file.";
    QTest::newRow("pipe nobody writes, type 6")
        << 6 << int(Pipe) << QByteArray() << false << 6
        << "This is not a regular file: a pipe or a device holds no setup.";
}

void TestFileFlows::importThroughWindow()
{
    QFETCH(int, type);
    QFETCH(int, where);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, adopted);
    QFETCH(int, typeAfter);
    QFETCH(QString, refusal);
    const QString file = path(QStringLiteral("in.syx"));
    place(file, where, bytes);
    // No ModesHold: no row here uses NoReadBits.
    const ReadGuard guard(where);
    const QString titled = path(QStringLiteral("before.dhp"));
    writeAll(titled, moduleFile());

    ScriptedPrompter prompter;
    Window w;
    w->init(type, QString(), nullptr, nullptr);
    // The window is titled, so an untitled title after adoption shows the import dropped the file
    // name.
    w->setCurrentFile(titled);
    w->show();
    Setup *setup = w->currentSetup();
    FCBSetup *fcb = w->currentFcbSetup();
    const QByteArray moduleBefore = moduleBytes(w.w);
    const QByteArray classicBefore = classicBytes(w.w);
    prompter.fileNames = {file};
    action(w, "actionSysEx")->trigger();
    QCOMPARE(prompter.asked[0].title, QStringLiteral("Open SysEx file"));
    QCOMPARE(prompter.asked[0].text, QStringLiteral("SysEx files (*.syx)"));
    // The import runs in the background and is still running right after the trigger.
    QVERIFY(w->files()->importRunning());
    // Nothing else may replace the setup meanwhile: it says so and does nothing.
    action(w, "actionNew_setup")->trigger();
    QCOMPARE(prompter.asked.size(), 2);
    QCOMPARE(prompter.asked[1].kind, QStringLiteral("information"));
    QCOMPARE(prompter.asked[1].text, QStringLiteral("The file in.syx is still being imported.\n"
                                                    "Please wait until it has finished."));
    QCOMPARE(w->currentSetup(), setup);
    QCOMPARE(w->currentFile(), titled);
    QTRY_VERIFY(!w->files()->importRunning());
    // Once the import ends, the busy bar is hidden and no override cursor remains.
    QVERIFY(w->windowStatus()->busyBar()->isHidden());
    QVERIFY(!QApplication::overrideCursor());
    // A file import reaches no device: without ports the window is still not connected.
    QVERIFY(!w->isConnected());
    QVERIFY(!action(w, "actionFirmware")->isEnabled());
    QCOMPARE(w->controllerType(), typeAfter);
    if (adopted) {
        QCOMPARE(critical(prompter), 0);
        QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - untitled.dhp[*]"));
        QVERIFY(w->isModified());
        // In type 5, a new Setup owned by the GUI thread replaces the old one; in the classic
        // types, a new FCBSetup whose IsZel matches type 6.
        if (type == 5) {
            QVERIFY(w->currentSetup() != setup);
            QCOMPARE(w->currentSetup()->thread(), QThread::currentThread());
            QCOMPARE(w->currentSetup()->globalData->CONTROLLER_TYPE, 5);
        } else {
            QVERIFY(w->currentFcbSetup() != fcb);
            QCOMPARE(w->currentFcbSetup()->IsZel(), type == 6);
        }
    } else {
        // A refusal shows one error box and leaves the setups, their bytes, the file and the
        // unmodified flag as they were.
        QCOMPARE(critical(prompter), 1);
        QVERIFY(lastCritical(prompter).startsWith(
            QStringLiteral("Error!|Error importing setup in.syx:\r\n")));
        if (!refusal.isEmpty())
            QCOMPARE(lastCritical(prompter),
                     QStringLiteral("Error!|Error importing setup in.syx:\r\n") + refusal);
        QCOMPARE(w->currentSetup(), setup);
        QCOMPARE(w->currentFcbSetup(), fcb);
        QCOMPARE(moduleBytes(w.w), moduleBefore);
        QCOMPARE(classicBytes(w.w), classicBefore);
        QCOMPARE(w->currentFile(), titled);
        QVERIFY(!w->isModified());
    }
}

void TestFileFlows::factoryDumpInEitherClassicType_data()
{
    QTest::addColumn<QString>("capture");
    for (const char *name : {"v-amp.syx", "b-guitar-amps.syx", "bass-v-amp.syx"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A dump of a unit with the factory firmware gives the same setup whichever classic logo is
// shown, only on that logo's firmware: the window, the controller dialog and the grid agree
// on its operation mode, and the picture shows what it showed for the blank setup.
void TestFileFlows::factoryDumpInEitherClassicType()
{
    QFETCH(QString, capture);
    const QString file =
        qEnvironmentVariable("FCB_TEST_DATA") + QStringLiteral("/fcb1010-factory/") + capture;
    QStringList seen[2];
    // Types 7 and 6 in turn. seen[0] collects type 7 and seen[1] type 6, and the two must match at
    // the end.
    for (int type : {7, 6}) {
        ScriptedPrompter prompter;
        Window w;
        w->init(type, QString(), nullptr, nullptr);
        w->resize(1200, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.w.data()));
        auto *picture = w->findChild<QLabel *>(QStringLiteral("lblFCB"));
        // The picture before import, compared after it to show the dump did not change what it
        // shows.
        const QImage blank = picture->pixmap().toImage();
        prompter.fileNames = {file};
        action(w, "actionSysEx")->trigger();
        QTRY_VERIFY(!w->files()->importRunning());
        QCOMPARE(critical(prompter), 0);
        QCOMPARE(w->controllerType(), type);
        QVERIFY(w->isModified());
        QVERIFY(picture->pixmap().toImage() == blank);

        QString dialogMode;
        // The controller dialog opened by the logo click is modal. A zero timer runs inside its
        // event loop, records the checked mode and rejects the dialog so the click returns.
        QTimer::singleShot(0, [&dialogMode] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            for (const char *name :
                 {"rbRegular", "rbStompbox", "rbDirSel", "rbDirSelStomps", "rbDirSelBanks"})
                if (dialog->findChild<QRadioButton *>(QLatin1String(name))->isChecked())
                    dialogMode = QLatin1String(name);
            dialog->reject();
        });
        PictureDriver logo(w.w.data());
        logo.click(logo.at(200, 25));
        w->togglePresetGrid();
        PresetGrid *grid = w->existingPresetGrid();
        QVERIFY(grid && grid->isVisible());
        // Mode number, dialog mode, grid header and grid text, compared item by item between the
        // two types.
        QStringList &state = seen[type == 6];
        state << QString::number(w->operationMode()) << dialogMode
              << grid->findChild<QLabel *>(QStringLiteral("lblHeader"))->text()
              << grid->findChild<CustomTextEdit *>(QStringLiteral("txtGrid"))->toPlainText();
        QCOMPARE(w->operationMode(), int(RegularMode));
        QCOMPARE(dialogMode, QStringLiteral("rbRegular"));
        QVERIFY(state[2].contains(QStringLiteral("CC1:val  CC2:val")));
    }
    QCOMPARE(seen[1], seen[0]);
}

// A module patchdump says nothing of its controller: one that holds items a DH-FCB setup
// cannot keep is another controller's setup, and taking it in would lose them.
void TestFileFlows::foreignModuleDumpRefused_data()
{
    QTest::addColumn<int>("kind");
    // Each of these item kinds must make the dump refused. The ItemNone row's dump holds only the
    // pedal and must be taken.
    for (int kind :
         {ItemSetlist, ItemBanklist, ItemSong, ItemBank, ItemPatchgroup, ItemTriggergroup,
          ItemPatch, ItemTrigger, ItemStompbox, ItemMomEffect, ItemMacro})
        QTest::addRow("%s", qPrintable(ItemTypeName(kind))) << kind;
    QTest::newRow("expression pedals only: taken") << int(ItemNone);
}

void TestFileFlows::foreignModuleDumpRefused()
{
    QFETCH(int, kind);
    const QString file = path(QStringLiteral("foreign.syx"));
    const QByteArray dump = foreignDump(kind);
    QVERIFY(!dump.isEmpty());
    writeAll(file, dump);
    const QString mine = path(QStringLiteral("mine.dhp"));
    const QString saved = path(QStringLiteral("saved.dhp"));
    writeAll(mine, moduleFile());
    QFile::remove(saved);

    ScriptedPrompter prompter;
    Window w;
    w->init(5, mine, nullptr, nullptr);
    Setup *setup = w->currentSetup();
    // The first name answers the import and the second the Save as below.
    prompter.fileNames = {file, saved};
    action(w, "actionSysEx")->trigger();
    QTRY_VERIFY(!w->files()->importRunning());
    if (kind == ItemNone) {
        QCOMPARE(critical(prompter), 0);
        QVERIFY(w->currentSetup() != setup);
        // Taken: the one expression pedal, named SWELL, arrives with it.
        QCOMPARE(w->currentSetup()->ListForType(ItemExprPedal)->size(), 1);
        QCOMPARE(w->currentSetup()->ListForType(ItemExprPedal)->at(0)->GetName(),
                 QStringLiteral("SWELL"));
        return;
    }
    QCOMPARE(critical(prompter), 1);
    QCOMPARE(lastCritical(prompter), QStringLiteral("Error!|Error importing setup foreign.syx:\r\n"
                                                    "This setup is not for an DH-FCB module !"));
    QCOMPARE(w->currentSetup(), setup);
    QCOMPARE(w->currentFile(), mine);
    QVERIFY(!w->isModified());
    // The setup on screen is the one of the file, to the byte.
    action(w, "actionSave_setup_as")->trigger();
    QCOMPARE(readAll(saved), moduleFile());
}

void TestFileFlows::textImportGivesModuleSetup()
{
    const QString text = path(QStringLiteral("presets.txt"));
    std::unique_ptr<Setup> source(moduleSetup());
    QVERIFY(source->ExportText(text, true));
    ScriptedPrompter prompter;
    Window w;
    // A classic type 7 window; the text import turns it into type 5, with preset 12 named SONG 2.
    w->init(7, QString(), nullptr, nullptr);
    prompter.fileNames = {text};
    action(w, "actionText_3")->trigger();
    QCOMPARE(prompter.asked[0].title, QStringLiteral("Open text file"));
    QCOMPARE(prompter.asked[0].text, QStringLiteral("text files (*.txt)"));
    QTRY_VERIFY(!w->files()->importRunning());
    QCOMPARE(critical(prompter), 0);
    QCOMPARE(w->controllerType(), 5);
    QCOMPARE(w->currentSetup()->FixedPreset(12)->GetName(), QStringLiteral("SONG 2"));
    QVERIFY(w->isModified());
}

void TestFileFlows::sysexRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("file");
    // A dump carries no preset names (see moduleSysex), so the module row's expected file is the
    // dump read into a type-5 setup and rebuilt, not moduleFile.
    Setup unnamed;
    unnamed.SetControllerType(5); // a patchdump keeps the type of the setup it lands in
    unnamed.FromSysEx(moduleSysex());
    unnamed.BuildImage();
    QTest::newRow("module") << 5 << unnamed.FileData();
    QTest::newRow("FCB-Zel") << 6 << classicFile(true);
    QTest::newRow("factory") << 7 << classicFile(false);
}

void TestFileFlows::sysexRoundTrip()
{
    QFETCH(int, type);
    QFETCH(QByteArray, file);
    const QString source = path(QStringLiteral("round.dhp"));
    const QString sysex = path(QStringLiteral("round.syx"));
    const QString copy = path(QStringLiteral("round-copy.dhp"));
    writeAll(source, file);
    QFile::remove(copy);
    // With smallsyx on, a classic export must be exactly FCBSetup::DumpSize bytes.
    QSettings().setValue("smallsyx", true);

    ScriptedPrompter prompter;
    Window w;
    w->init(type, source, nullptr, nullptr);
    QCOMPARE(w->controllerType(), type);
    // The three names answer export, import and Save as in that order.
    prompter.fileNames = {sysex, sysex, copy};
    action(w, "actionSysEx_2")->trigger();
    QCOMPARE(prompter.asked[0].title, type == 5 ? QStringLiteral("Export DH-FCB setup")
                                                : QStringLiteral("Export FCB1010 setup"));
    if (type != 5)
        QCOMPARE(readAll(sysex).size(), FCBSetup::DumpSize);
    action(w, "actionSysEx")->trigger();
    QTRY_VERIFY(!w->files()->importRunning());
    QCOMPARE(critical(prompter), 0);
    action(w, "actionSave_setup_as")->trigger();
    // After export, import and Save as, the bytes equal the source file's.
    QCOMPARE(readAll(copy), file);
}

void TestFileFlows::closeDuringImport()
{
    const QString file = path(QStringLiteral("slow.syx"));
    writeAll(file, moduleSysex());
    ScriptedPrompter prompter;
    // Five rounds of closing right after the import starts. Each close must succeed, leave no
    // override cursor, delete the window and report no error.
    for (int round = 0; round < 5; ++round) {
        QPointer<MainWindow> w = new MainWindow;
        w->init(5, QString(), new Setup, new FCBSetup);
        w->show();
        prompter.fileNames = {file};
        w->findChild<QAction *>("actionSysEx")->trigger();
        QVERIFY(w->close());
        QVERIFY(!QApplication::overrideCursor());
        QTRY_VERIFY(w.isNull());
    }
    QCOMPARE(critical(prompter), 0);
}

void TestFileFlows::importWaitsForOpenBoxes_data()
{
    // box names the modal box that is open while the import ends. edited says whether that box
    // changed the setup, in which case a replace question must follow.
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("edited"); // the box changed the setup on screen
    QTest::newRow("global-switch question") << "global" << true;
    QTest::newRow("loop warning") << "loop" << false;
    QTest::newRow("item picker") << "picker" << true;
    QTest::newRow("preferences") << "preferences" << false;
}

// An import that ends while a box is open over the window is adopted once the box and the
// code that opened it are done with the setup it replaces (the sanitizers watch the rest).
// Where the box changed the setup on screen, the import asks before replacing it.
void TestFileFlows::importWaitsForOpenBoxes()
{
    QFETCH(QString, box);
    QFETCH(bool, edited);
    const QString file = path(QStringLiteral("while-open.syx"));
    writeAll(file, moduleSysex());
    if (box == QLatin1String("picker"))
        QSettings().setValue("globalconfig", true);

    // Presets 2, 12 and 22 send a program each; switch 0 finds a loop; one pedal setup to
    // pick.
    Setup *setup = moduleSetup(3);
    PictureDriver::addStompLoop(setup);
    setup->InsertNewItem(0, ItemExprPedal, QStringLiteral("VOLUME"));

    ScriptedPrompter prompter;
    // Two Yes answers for the questions the prompter is asked in this case.
    prompter.buttons = {QMessageBox::Yes, QMessageBox::Yes};
    PictureDriver d(5, setup, new FCBSetup);
    MainWindow *w = d.window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    prompter.fileNames = {file};
    w->findChild<QAction *>("actionSysEx")->trigger();
    QVERIFY(w->files()->importRunning());

    // The user reads the box while the import ends.
    bool keptInBox = false;
    // Waits until the window holds the finished result or has swapped setups. keptInBox is true
    // only if the result was held, not swapped, and the import still counts as running.
    const auto meanwhile = [&] {
        keptInBox = QTest::qWaitFor(
                        [&] { return w->files()->resultHeld() || w->currentSetup() != setup; }) &&
                    w->currentSetup() == setup && w->files()->importRunning();
    };
    // For dialogs the prompter does not show: a zero timer fires inside the dialog's event loop,
    // runs meanwhile, then the answer, and clicks OK.
    const auto inDialog = [&](std::function<void(QDialog *)> answer) {
        // answer is captured by value because the timer fires after inDialog has returned and its
        // parameter is gone; the rest are the case's locals.
        QTimer::singleShot(0, w, [&, answer] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            meanwhile();
            answer(dialog);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
    };
    if (box == QLatin1String("global")) {
        // whileNextOpen runs meanwhile while the prompter's next box is open.
        prompter.whileNextOpen = meanwhile;
        d.move(d.globalPoint(2));
        d.click(d.globalPoint(2));
        QCOMPARE(prompter.asked.last().title, QStringLiteral("Attention"));
    } else if (box == QLatin1String("loop")) {
        prompter.whileNextOpen = meanwhile;
        d.move(d.switchPoint(0));
        d.pressSwitch(0);
        QCOMPARE(lastCritical(prompter),
                 QStringLiteral("Attention!|A LOOP was detected.\nReview all stompbox "
                                "activations!"));
    } else if (box == QLatin1String("picker")) {
        inDialog([](QDialog *dialog) {
            auto *table = dialog->findChild<QTableWidget *>("lbItems");
            table->selectRow(0);
        });
        auto *list =
            w->editorPanels()->globalConfig()->findChild<SubitemList *>("lstGlobalExprAssignment1");
        QVERIFY(list);
        QTest::mouseClick(list->findChild<QWidget *>("btnAdd"), Qt::LeftButton);
    } else {
        inDialog([](QDialog *) {});
        w->findChild<QAction *>("actionPreferences")->trigger();
    }
    // The result was held while the box was open and is adopted afterwards, with each of presets
    // 2, 12 and 22 holding its one message from the file.
    QVERIFY(keptInBox);
    QTRY_VERIFY(!w->files()->importRunning());
    QVERIFY(w->currentSetup() != setup);
    QCOMPARE(w->controllerType(), 5);
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - untitled.dhp[*]"));
    QVERIFY(w->isModified());
    // The imported setup as it was in the file, whatever the box did to the one before.
    for (int b = 0; b < 3; ++b)
        QCOMPARE(w->currentSetup()->FixedPreset(b * 10 + 2)->GetFirstStream().size(), 1);
    QCOMPARE(w->currentSetup()->globalData->OPERATIONMODE, int(RegularMode));
    QVERIFY(!lastCritical(prompter).contains(QStringLiteral("importing")));
    const QString replace =
        QStringLiteral("The setup on screen was changed while while-open.syx was being "
                       "imported.\nReplace it with the imported setup? The changes will be lost.");
    // The replace question is the last one asked in exactly the edited rows.
    QCOMPARE(prompter.asked.last().text == replace, edited);
}

// ------------------------------------------------------------------ PDF

void TestFileFlows::pdfModuleDetails()
{
    const QString pdf = path(QStringLiteral("details.pdf"));
    // Both pcoffset values. The text must contain each program change as displayed with that
    // setting.
    for (bool offset : {true, false}) {
        QFile::remove(pdf);
        QSettings().setValue("pcoffset", offset);
        ScriptedPrompter prompter;
        Window w;
        w->init(5, QString(), moduleSetup(3), nullptr);
        prompter.fileNames = {pdf};
        // The font dialog's answer, which reportFont must keep afterwards.
        prompter.fonts = {QFont(QStringLiteral("DejaVu Sans"), 9)};
        action(w, "actionSetup_details")->trigger();
        QCOMPARE(critical(prompter), 0);
        // After writing, the prompter was asked to open the file's URL.
        QCOMPARE(prompter.asked.last().kind, QStringLiteral("url"));
        QCOMPARE(prompter.asked.last().text, QUrl::fromLocalFile(pdf).toString());
        QCOMPARE(w->reportFont().family(), QStringLiteral("DejaVu Sans"));
        const QString text = pdfText(pdf).simplified();
        for (int b = 1; b <= 3; ++b) {
            QVERIFY2(text.contains(QStringLiteral("BANK 0%1").arg(b)), qPrintable(text.left(400)));
            QVERIFY(text.contains(QStringLiteral("SONG %1").arg(b)));
            MidiMessage pc(quint8(0xC0), quint8(10 + b - 1), 0);
            QVERIFY2(text.contains(pc.GetDisplayText(offset).simplified()),
                     qPrintable(pc.GetDisplayText(offset)));
        }
        // Only three banks, so there is no BANK 04, and at least three pages.
        QVERIFY(!text.contains(QStringLiteral("BANK 04")));
        QVERIFY(pdfPages(pdf) >= 3);
    }
}

void TestFileFlows::pdfClassicDetailsTwoPages()
{
    const QString pdf = path(QStringLiteral("classic.pdf"));
    QFile::remove(pdf);
    ScriptedPrompter prompter;
    Window w;
    w->init(7, QString(), nullptr, nullptr);
    prompter.fileNames = {pdf};
    action(w, "actionSetup_details")->trigger();
    QCOMPARE(critical(prompter), 0);
    // The font dialog was cancelled: the report keeps its font and is made.
    QCOMPARE(w->reportFont().pointSize(), 10);
    // No font is queued, so the font dialog counts as cancelled; the default type 7 setup gives
    // exactly two pages.
    QCOMPARE(pdfPages(pdf), 2);
}

void TestFileFlows::pdfClassicOverviewLargeFont()
{
    const QString pdf = path(QStringLiteral("overview.pdf"));
    QFile::remove(pdf);
    ScriptedPrompter prompter;
    Window w;
    w->init(6, QString(), nullptr, nullptr);
    prompter.fileNames = {pdf};
    // At 28 points the overview runs past three pages, and its last text must still be present.
    prompter.fonts = {QFont(QStringLiteral("DejaVu Sans"), 28)};
    action(w, "actionSetup_overview")->trigger();
    QCOMPARE(critical(prompter), 0);
    const QString text = pdfText(pdf).simplified();
    QVERIFY2(text.contains(QStringLiteral("MIDI channel for EXP B")), qPrintable(text.right(300)));
    QVERIFY(pdfPages(pdf) > 3);
}

void TestFileFlows::pdfEndingAndReplace()
{
    const QString bare = path(QStringLiteral("report"));
    const QString pdf = bare + QStringLiteral(".pdf");
    QFile::remove(pdf);
    ScriptedPrompter prompter;
    // The viewer fails, so the status bar must name the file instead.
    prompter.openUrlWorks = false;
    Window w;
    w->init(5, QString(), nullptr, nullptr);
    // A name without an ending gets ".pdf", and no file is written under the bare name.
    prompter.fileNames = {bare};
    action(w, "actionSetup_overview")->trigger();
    QVERIFY(readAll(pdf).startsWith("%PDF"));
    QVERIFY(!QFile::exists(bare));
    // The viewer failed: the status bar names the file.
    QVERIFY(w->statusBar()->currentMessage().contains(pdf));

    // The same name again: replaced only after asking.
    writeAll(pdf, "keep");
    prompter.asked.clear();
    prompter.fileNames = {bare};
    // No keeps the old bytes; Yes below replaces them.
    prompter.buttons = {QMessageBox::No};
    action(w, "actionSetup_overview")->trigger();
    QCOMPARE(readAll(pdf), QByteArray("keep"));
    QCOMPARE(prompter.asked.last().kind, QStringLiteral("question"));
    QCOMPARE(prompter.asked.last().text,
             QStringLiteral("report.pdf already exists.\r\nDo you want to replace it?"));
    prompter.fileNames = {bare};
    prompter.buttons = {QMessageBox::Yes};
    action(w, "actionSetup_overview")->trigger();
    QVERIFY(readAll(pdf).startsWith("%PDF"));
    // A name in capitals is taken as it is.
    const QString upper = path(QStringLiteral("REPORT.PDF"));
    prompter.fileNames = {upper};
    action(w, "actionSetup_overview")->trigger();
    QVERIFY(readAll(upper).startsWith("%PDF"));
    QCOMPARE(critical(prompter), 0);
}

// ------------------------------------------------------------------ start-up

void TestFileFlows::startedWithFile()
{
    const QString file = path(QStringLiteral("LIVE.dhp"));
    writeAll(file, moduleFile());
    ScriptedPrompter prompter;
    // The file argument is opened at start-up, and the window's title and type follow it.
    QPointer<MainWindow> w =
        AppStartup::start({QStringLiteral("fcb-pedal-bench"), file}, QString());
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - LIVE.dhp[*]"));
    QCOMPARE(w->controllerType(), 5);
    w->setModified();
    // Ctrl+S writes back bytes equal to a fresh moduleFile.
    QTest::keyClick(w.data(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(readAll(file), moduleFile());
    delete w.data();

    // A typo on the command line: said so, then the untitled window.
    prompter.asked.clear();
    // A missing name gives one error box and an untitled, unmodified window.
    w = AppStartup::start({QStringLiteral("fcb-pedal-bench"), path(QStringLiteral("LIVEE.dhp"))},
                          QString());
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(lastCritical(prompter),
             QStringLiteral("Error!|Error reading setup LIVEE.dhp:\r\nFile not found."));
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - untitled.dhp[*]"));
    QVERIFY(!w->isModified());
    delete w.data();

    prompter.asked.clear();
    const QString cut = path(QStringLiteral("CUT.dhp"));
    // A file cut to 2500 bytes is refused at start-up, leaving the window untitled.
    writeAll(cut, moduleFile().left(2500));
    w = AppStartup::start({QStringLiteral("fcb-pedal-bench"), cut}, QString());
    QCOMPARE(critical(prompter), 1);
    QVERIFY(lastCritical(prompter).startsWith(
        QStringLiteral("Error!|Error reading setup CUT.dhp:\r\n")));
    QCOMPARE(w->windowTitle(), QStringLiteral("FCB/Zel Pedal Bench - untitled.dhp[*]"));
    delete w.data();
}

// QTEST_MAIN creates the application and runs every private slot, with init before each one.
QTEST_MAIN(TestFileFlows)
#include "tst_fileflows.moc"
