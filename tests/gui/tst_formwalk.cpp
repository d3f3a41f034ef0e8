// Walks the main window's form as a user would: every action of the menus (and the ones
// that stand in none) is triggered and must do what it is there for, every signal of the
// MIDI endpoint must reach the window's slot, and every framed title of the panels under
// the picture can be read whole.
#include "AppStartup.h"
#include "Command.h"
#include "EmptySetups.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "FcbSim.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiMessage.h"
#include "MidiProc.h"
#include "MidiTestDialog.h"
#include "ModuleSim.h"
#include "PictureDriver.h"
#include "Preset.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "SwitchSimulator.h"
#include "SysexMessage.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
MidiCable noPorts{QStringList{}};

// What happens when a trigger fires. "kind:detail", the kinds:
//   open / save / question:<title>[|<text>]  the prompter was asked first this
//   dialog:<class>    a modal dialog of that class opened ("|<title>": with that title)
//   cable:<status>    a request went out on the cable with that status text
//   disabled          the action cannot be triggered
//   none              nothing at all
//   closed            the window closed
//   status:<text>     the status bar's message
//   error:<text>      the error label holds the text
//   monitor:<text>    the monitor pane's last line
//   testresult:<text> the MIDI interface test's verdict starts with the text
struct Row
{
    const char *name;
    // An action's object name, "recent" (the first recent-file entry) or a MidiProc signal.
    const char *trigger;
    int type;
    bool connected;
    bool modified;
    bool visible;
    const char *effect;
};

const Row rows[] = {
    {"new, unsaved changes", "actionNew_setup", 5, false, true, true,
     "question:FCB1010 Pedal Bench|Save changes in untitled.dhp?"},
    {"open module", "actionLoad_setup", 5, false, false, true, "open:Open DH-FCB setup"},
    {"open classic", "actionLoad_setup", 6, false, false, true, "open:Open FCB1010 setup"},
    {"save untitled", "actionSave_setup", 5, false, true, true, "save:Save DH-FCB setup"},
    {"save as", "actionSave_setup_as", 7, false, false, true, "save:Save FCB1010 setup"},
    {"import text (hidden)", "actionText_3", 5, false, false, false,
     "open:Open text file|text files (*.txt)"},
    {"import sysex", "actionSysEx", 5, false, false, true,
     "open:Open SysEx file|SysEx files (*.syx)"},
    {"export text", "actionText_4", 5, false, false, true,
     "save:Export DH-FCB setup|text files (*.txt)"},
    {"export sysex", "actionSysEx_2", 5, false, false, true,
     "save:Export DH-FCB setup|SysEx files (*.syx)"},
    {"export text, FCB1010", "actionText_4", 7, false, false, true,
     "save:Export FCB1010 setup|text files (*.txt)"},
    {"export sysex, FCB-Zel", "actionSysEx_2", 6, false, false, true,
     "save:Export FCB1010 setup|SysEx files (*.syx)"},
    {"pdf overview", "actionSetup_overview", 5, false, false, true,
     "save:Create PDF document|PDF files (*.pdf)"},
    {"pdf details", "actionSetup_details", 6, false, false, true,
     "save:Create PDF document|PDF files (*.pdf)"},
    {"recent file gone", "recent", 5, false, false, true, "question:Error"},
    {"exit", "actionExit", 5, false, false, true, "closed"},
    {"ports", "actionComm", 5, false, false, true, "dialog:CommunicationDialog"},
    {"preferences", "actionPreferences", 6, false, false, true, "dialog:PreferencesDialog"},
    {"assistant (hidden)", "actionSetupAssistent", 5, false, false, false, "dialog:SetupWizard"},
    {"firmware, not connected", "actionFirmware", 5, false, false, true, "disabled"},
    {"firmware, classic", "actionFirmware", 6, true, false, true, "disabled"},
    {"firmware, module connected", "actionFirmware", 5, true, false, true,
     "open:Load DH-FCB firmware"},
    {"about", "actionAbout", 5, false, false, true, "dialog:AboutBox|About FCB/Zel Pedal Bench"},
    // In no menu: the picture's buttons, a dormant test and the help that never came.
    {"send module", "actionDownload", 5, true, false, true, "cable:Sending data to FCB1010..."},
    {"receive module", "actionUpload", 5, true, false, true, "cable:Receiving patchdump..."},
    {"receive classic", "actionUpload", 6, true, false, true, "cable:Receiving patchdump..."},
    {"midi test", "actionTest_MIDI_interface", 5, false, false, true, "dialog:MidiTestDialog"},
    {"help", "actionHelp", 5, false, false, true, "none"},

    {"midi error", "onMidiError", 5, false, false, true, "error:probe text"},
    {"midi processed", "onMidiProcessed", 5, false, false, true, "status:probe text"},
    {"midi status", "onStatus", 5, false, false, true, "status:probe text"},
    {"no version", "onVersionInfoReceived", 5, false, false, true,
     "error:No DH-FCB module connected."},
    {"empty dump", "onPatchdumpReceived", 7, false, false, true,
     "error:Invalid SysEx size : 0 bytes"},
    {"empty calibration", "onCalibrReceived", 5, false, false, true,
     "error:Receiving calibration data failed"},
    {"monitored message", "onMidiMsgReceived", 6, false, false, true, "monitor:"},
    {"monitored sysex", "onSysexMsgReceived", 6, false, false, true, "monitor:"},
    {"test timeout", "onTestFinished", 5, false, false, true,
     "testresult:Connection timeout : check"},
};

bool isSignal(const QString &trigger)
{
    return trigger.startsWith(QLatin1String("on"));
}

// The monitored messages of the signal rows; their display text is what the pane shows.
MidiMessage *probeMessage()
{
    auto *m = new MidiMessage(CmdCtrlChange);
    m->SetChannel(2);
    m->data1 = 7;
    m->data2 = 99;
    return m;
}

SysexMessage *probeSysex()
{
    auto *s = new SysexMessage;
    s->SetData(QByteArray::fromHex("0102037f"));
    return s;
}

void emitSignal(MidiProc *m, const QString &name)
{
    const QString text = QStringLiteral("probe text");
    if (name == QLatin1String("onMidiError"))
        emit m->onMidiError(text);
    else if (name == QLatin1String("onMidiProcessed"))
        emit m->onMidiProcessed(text);
    else if (name == QLatin1String("onStatus"))
        emit m->onStatus(text);
    else if (name == QLatin1String("onVersionInfoReceived"))
        emit m->onVersionInfoReceived();
    else if (name == QLatin1String("onPatchdumpReceived"))
        emit m->onPatchdumpReceived();
    else if (name == QLatin1String("onCalibrReceived"))
        emit m->onCalibrReceived();
    else if (name == QLatin1String("onMidiMsgReceived"))
        emit m->onMidiMsgReceived(probeMessage());
    else if (name == QLatin1String("onSysexMsgReceived"))
        emit m->onSysexMsgReceived(probeSysex());
    else if (name == QLatin1String("onTestFinished"))
        emit m->onTestFinished(false, QStringLiteral("Connection timeout occurred!"));
    else
        QFAIL(qPrintable(QStringLiteral("no such signal ") + name));
}

// The window on an in-process cable with the device of its controller type on port 0.
struct Bench
{
    ModuleSim module;
    FcbSim fcb;
    MidiCable cable; // goes before the devices it may still call
    QPointer<MainWindow> w;

    Bench(int type, bool connect)
    {
        if (type == 5) {
            module.AttachTo(cable);
        } else {
            fcb.SetSettings(type == 6 ? FcbSim::ZelSettings() : FcbSim::FactorySettings());
            fcb.AttachTo(cable);
        }
        MainWindow::setMidiTransport(&cable);
        w = new MainWindow;
        EmptySetups::adopt(w, type);
        w->resize(1200, 800);
        w->show();
        // MIDI starts after the first paint, on the transport set then.
        if (!QTest::qWaitFor([this] { return w->midiProc() != nullptr; }))
            qWarning("MIDI did not start");
        else
            w->midiProc()->SetWireRate(0); // no MIDI line behind the cable to pace sends to
        MainWindow::setMidiTransport(&noPorts);
        if (connect) {
            w->connectToDevice();
            if (!QTest::qWaitFor([this] { return w->isConnected(); }))
                qWarning("not connected");
        }
    }
    ~Bench() { delete w.data(); }
};

QAction *recentAction(MainWindow *w)
{
    for (QAction *a : w->findChild<QMenu *>("menuFile")->actions())
        if (!a->data().toString().isEmpty())
            return a;
    return nullptr;
}

void collectMenuActions(const QMenu *menu, QStringList &names)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            collectMenuActions(a->menu(), names);
        else
            names << (a->objectName().isEmpty() ? QStringLiteral("recent") : a->objectName());
    }
}
QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

QRect groupBoxPart(const QGroupBox *box, QStyle::SubControl part)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, part, box);
}

// Whether a widget draws over an area of its parent: a picture only where its pixels are
// more than faintly drawn (its light shadow lets what is below show), else anywhere.
bool drawnOver(const QWidget *above, const QRect &area)
{
    if (area.isEmpty())
        return false;
    const auto *label = qobject_cast<const QLabel *>(above);
    if (!label || label->pixmap().isNull())
        return true;
    const QImage image = label->pixmap().toImage();
    const QRect inLabel = area.translated(-above->pos());
    for (int y = inLabel.top(); y <= inLabel.bottom(); ++y)
        for (int x = inLabel.left(); x <= inLabel.right(); ++x)
            if (!image.valid(x, y) || qAlpha(image.pixel(x, y)) > 32)
                return true;
    return false;
}

// What keeps a part of a widget (a rectangle in its own coordinates) from being seen whole
// in the window: leaving the widget, a parent that clips it, the inside of a frame around
// it, or a widget drawn over it (a child of its own, or a sibling stacked above it or above
// one of its parents, such as the picture).
QStringList hiddenParts(const QWidget *window, const QWidget *widget, const QRect &part,
                        const QString &what)
{
    QStringList problems;
    if (!widget->rect().contains(part))
        problems << what + QStringLiteral(" leaves its widget");
    for (const QObject *o : widget->children()) {
        const auto *child = qobject_cast<const QWidget *>(o);
        if (child && child->isVisible() && !child->isWindow() && child->geometry().intersects(part))
            problems << what + QStringLiteral(" under ") + nameOf(child);
    }
    for (const QWidget *w = widget; w != window; w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        const QRect inParent(widget->mapTo(parent, part.topLeft()), part.size());
        if (!parent->rect().contains(inParent))
            problems << what + QStringLiteral(" cut by ") + nameOf(parent);
        if (const auto *box = qobject_cast<const QGroupBox *>(parent))
            if (!groupBoxPart(box, QStyle::SC_GroupBoxContents).contains(inParent))
                problems << what + QStringLiteral(" on the frame of ") + nameOf(box);
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(w) + 1; i < siblings.size(); ++i) {
            const auto *above = qobject_cast<const QWidget *>(siblings.at(i));
            if (above && above->isVisible() && !above->isWindow() &&
                drawnOver(above, inParent.intersected(above->geometry())))
                problems << what + QStringLiteral(" under ") + nameOf(above);
        }
    }
    return problems;
}

// The rectangle in which a group box draws its title, as its style places it; fits tells
// whether the text has room there, between the frame's sides.
QRect titleRect(const QGroupBox *box, bool &fits)
{
    const QRect label = groupBoxPart(box, QStyle::SC_GroupBoxLabel);
    const QRect inside = groupBoxPart(box, QStyle::SC_GroupBoxContents);
    const QFontMetrics metrics = box->fontMetrics();
    fits = label.width() >= metrics.horizontalAdvance(box->title()) &&
           label.height() >= metrics.height() && label.left() >= inside.left() &&
           label.right() <= inside.right();
    return label;
}

// The longest name a preset has, in wide letters.
const QString longName = QStringLiteral("WAH & DIST+DELAY");
} // namespace

class TestFormWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void everyActionAndSignalHasARow();
    void walk_data();
    void walk();
    void framedTitlesWhole_data();
    void framedTitlesWhole();
};

void TestFormWalk::initTestCase()
{
    AppStartup::setIdentity();
    MainWindow::setMidiTransport(&noPorts);
}

void TestFormWalk::init()
{
    QSettings().clear();
}

void TestFormWalk::everyActionAndSignalHasARow()
{
    QSet<QString> walked;
    for (const Row &row : rows)
        walked << QLatin1String(row.trigger);
    QSettings().setValue("recentFileList", QStringList{"/nowhere/gone.dhp"});
    MainWindow w;
    QStringList names;
    collectMenuActions(w.findChild<QMenu *>("menuFile"), names);
    collectMenuActions(w.findChild<QMenu *>("menuCommunication"), names);
    collectMenuActions(w.findChild<QMenu *>("menuHelp"), names);
    for (const QAction *a : w.findChildren<QAction *>())
        if (a->objectName().startsWith(QLatin1String("action")))
            names << a->objectName();
    for (const QString &name : names)
        QVERIFY2(walked.contains(name), qPrintable(name));
    // The nine signals of the MIDI endpoint that the window listens to.
    for (const char *signal : {"onMidiError", "onMidiProcessed", "onStatus",
                               "onVersionInfoReceived", "onPatchdumpReceived", "onCalibrReceived",
                               "onMidiMsgReceived", "onSysexMsgReceived", "onTestFinished"})
        QVERIFY2(walked.contains(QLatin1String(signal)), signal);
}

void TestFormWalk::walk_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("effect");
    for (const Row &r : rows)
        QTest::newRow(r.name) << r.trigger << r.type << r.connected << r.modified << r.visible
                              << r.effect;
}

void TestFormWalk::walk()
{
    QFETCH(QString, trigger);
    QFETCH(int, type);
    QFETCH(bool, connected);
    QFETCH(bool, modified);
    QFETCH(bool, visible);
    QFETCH(QString, effect);
    const QString kind = effect.section(QLatin1Char(':'), 0, 0);
    const QString detail = effect.section(QLatin1Char(':'), 1);

    ScriptedPrompter prompter;
    QSettings().setValue("recentFileList", QStringList{"/nowhere/gone.dhp"});
    Bench bench(type, connected);
    MainWindow *w = bench.w;
    QVERIFY(w);
    QCOMPARE(w->isConnected(), connected);
    if (modified)
        w->setModified();
    const int sentBefore = int(bench.cable.SentMessages(0).size());

    // A modal dialog is seen and closed by a zero-time timer.
    QString modalClass;
    QTimer::singleShot(0, w, [&modalClass] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modalClass = QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char('|') +
                         modal->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });

    if (isSignal(trigger)) {
        emitSignal(w->midiProc(), trigger);
    } else {
        QAction *action =
            trigger == QLatin1String("recent") ? recentAction(w) : w->findChild<QAction *>(trigger);
        QVERIFY(action);
        QCOMPARE(action->isVisible(), visible);
        // A hidden action counts as disabled, yet its handler is still there to trigger.
        QCOMPARE(action->isEnabled(), visible && kind != QLatin1String("disabled"));
        action->trigger();
    }
    // What a request shows while it runs, read before the device can answer it.
    const QString statusAtStart = w->statusBar()->currentMessage();
    const bool busyAtStart = w->windowStatus()->busyBar()->isVisible();
    // Let the timer run for a dialog shown without its own event loop.
    QCoreApplication::processEvents();

    if (kind == QLatin1String("open") || kind == QLatin1String("save") ||
        kind == QLatin1String("question")) {
        QVERIFY(!prompter.asked.isEmpty());
        QCOMPARE(prompter.asked.first().kind, kind);
        QCOMPARE(prompter.asked.first().title, detail.section(QLatin1Char('|'), 0, 0));
        if (detail.contains(QLatin1Char('|')))
            QCOMPARE(prompter.asked.first().text, detail.section(QLatin1Char('|'), 1));
    } else {
        QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.asked.value(0).title));
    }
    if (kind == QLatin1String("dialog")) {
        QTRY_VERIFY(!modalClass.isEmpty());
        QCOMPARE(detail.contains(QLatin1Char('|')) ? modalClass
                                                   : modalClass.section(QLatin1Char('|'), 0, 0),
                 detail);
    } else
        QCOMPARE(modalClass, QString());

    if (kind == QLatin1String("cable")) {
        QCOMPARE(statusAtStart, detail);
        QVERIFY(busyAtStart);
        QTRY_VERIFY(bench.cable.SentMessages(0).size() > sentBefore);
        QCOMPARE(quint8(bench.cable.SentMessages(0).at(sentBefore).at(0)), quint8(0xF0));
        // The device answers; the request ends before the window goes.
        QTRY_VERIFY_WITH_TIMEOUT(!w->windowStatus()->busyBar()->isVisible(), 20000);
    } else {
        QCOMPARE(int(bench.cable.SentMessages(0).size()), sentBefore);
    }

    if (kind == QLatin1String("closed")) {
        QTRY_VERIFY(bench.w.isNull());
        return;
    }
    QVERIFY(bench.w);
    const QString label =
        w->windowStatus()->label()->isVisible() ? w->windowStatus()->label()->text() : QString();
    if (kind == QLatin1String("status"))
        QCOMPARE(w->statusBar()->currentMessage(), detail);
    if (kind == QLatin1String("error"))
        QVERIFY2(label.contains(detail), qPrintable(label));
    else if (kind != QLatin1String("cable"))
        QVERIFY2(label.isEmpty(), qPrintable(label));
    if (kind == QLatin1String("monitor")) {
        const QString shown = w->findChild<QPlainTextEdit *>("txtMIDI")->toPlainText();
        std::unique_ptr<Command> probe(trigger == QLatin1String("onMidiMsgReceived")
                                           ? static_cast<Command *>(probeMessage())
                                           : static_cast<Command *>(probeSysex()));
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown, probe->GetDisplayText(w->pcOffset() != 0));
    }
    if (kind == QLatin1String("testresult"))
        QVERIFY2(w->midiTestDialog()->resultText().startsWith(detail),
                 qPrintable(w->midiTestDialog()->resultText()));
    if (kind == QLatin1String("none") || kind == QLatin1String("disabled")) {
        QCOMPARE(w->statusBar()->currentMessage(), QString());
        QVERIFY(!w->windowStatus()->busyBar()->isVisible());
    }
    // Nothing was replaced or saved on the way, except that a setup received from the
    // unit is in no file.
    const bool received =
        w->statusBar()->currentMessage() == QLatin1String("Patchdump successfully received.");
    QCOMPARE(w->isModified(), modified || received);
}

void TestFormWalk::framedTitlesWhole_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("screen"); // 0 the MIDI simulator, 1 preset, 2 global configuration
    QTest::addColumn<QSize>("size");
    // The smallest window, the size it first gets, and larger ones.
    for (const QSize size : {QSize(980, 460), QSize(980, 468), QSize(1100, 560), QSize(1618, 886)})
        for (int type : {7, 6, 5})
            for (int screen : {0, 1, 2})
                QTest::addRow("%s, %s, %dx%d",
                              type == 5   ? "DH-FCB"
                              : type == 6 ? "FCB-Zel"
                                          : "FCB1010",
                              screen == 0   ? "simulator"
                              : screen == 1 ? "preset screen"
                                            : "global screen",
                              size.width(), size.height())
                    << type << screen << size;
}

// Every framed title of the panel under the picture is drawn whole inside its frame and the
// window, and nothing lies over it: not the picture, not another widget. The calibration
// text of the classic global settings shows whole as well.
void TestFormWalk::framedTitlesWhole()
{
    QFETCH(int, type);
    QFETCH(int, screen);
    QFETCH(QSize, size);
    auto *fcb = new FCBSetup;
    fcb->SetZelFirmware(type == 6);
    fcb->SetFirmware103(true); // no calibration yet: the longest text of the label
    auto *setup = new Setup;
    // Preset 19: switch 10 of bank 01.
    setup->FixedPreset(19)->SetName(longName);
    fcb->PresetAt(19)->SetName(longName);
    MainWindow w;
    w.init(type, QString(), setup, fcb);
    w.resize(size);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.size(), size);
    PictureDriver d(&w);
    d.pressSwitch(SwitchSimulator::SwitchUp);
    d.pressSwitch(9);
    QCOMPARE(d.sim()->selectedPreset(), 19);
    if (screen)
        d.click(d.at(screen == 1 ? 700 : 870, 25));
    QCOMPARE(w.isPresetConfigOpen(), screen == 1);
    QCOMPARE(w.isGlobalConfigOpen(), screen == 2);
    QCoreApplication::processEvents();

    QStringList problems;
    int titles = 0;
    for (const QGroupBox *box : w.findChildren<QGroupBox *>()) {
        if (!box->isVisible() || box->title().isEmpty())
            continue;
        ++titles;
        bool fits = false;
        const QRect title = titleRect(box, fits);
        const QString what = QLatin1Char('"') + box->title() + QLatin1Char('"');
        if (!fits)
            problems << what + QStringLiteral(" runs over its frame");
        problems << hiddenParts(&w, box, title, what);
    }
    QVERIFY(titles >= 4);
    if (screen == 0)
        QVERIFY(w.findChild<QGroupBox *>("grpPreset")->title().contains(longName));
    if (screen == 2 && type != 5) {
        auto *label = w.findChild<QLabel *>("lblCalValues");
        QCOMPARE(label->text(), QStringLiteral("[ Upload a setup to retrieve calibr.info ]"));
        // The line of text and the ink of its glyphs, which may reach below the line.
        const QFontMetrics metrics = label->fontMetrics();
        const QRect line =
            metrics.boundingRect(label->contentsRect(), int(label->alignment()), label->text());
        const QRect ink = metrics.tightBoundingRect(label->text())
                              .translated(line.left(), line.top() + metrics.ascent());
        problems << hiddenParts(&w, label, line | ink, QStringLiteral("the calibration text"));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestFormWalk)

#include "tst_formwalk.moc"
