/*
 * Drives the preset configuration panel of a shown MainWindow through its widgets: the two command
 * lists with their selection, buttons and keys, the copy buffer and paste, the command editor's
 * kind buttons, drop-down, spin boxes, LED boxes and delay, and the SysEx content dialog. A
 * Fixture builds a window on a fresh setup and finds panel widgets by object name. Helper
 * functions turn commands and streams into one-line descriptions, so the stored result of each
 * edit is compared as text. Several tests also replace the setup, save and reread it, or click the
 * board through PictureDriver and answer dialogs through ScriptedPrompter, then check that edited
 * and pasted commands name items of the setup as it stands afterwards.
 */
#include "AppStartup.h"
#include "CommandClipboard.h"
#include "CommandList.h"
#include "CustomMessage.h"
#include "EditorPanels.h"
#include "ExpressionPedalSetup.h"
#include "FileFlows.h"
#include "GlobalConfigCtrl.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "MessageStream.h"
#include "MidiCable.h"
#include "MidiMessage.h"
#include "MidiTextBox.h"
#include "ModuleSim.h"
#include "PedalBoard.h"
#include "PictureDriver.h"
#include "Preset.h"
#include "PresetConfigCtrl.h"
#include "ReadBack.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "SetupItemList.h"
#include "SwitchSimulator.h"
#include "SysexContentDialog.h"
#include "SysexMessage.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
// A MIDI transport with an empty port list, installed in initTestCase; only
// pasteSkipsStaleReferences swaps in a real cable, and only while its window is built.
MidiCable noPorts{QStringList{}};

// A shown window on a fresh module setup with the preset screen's panel laid out.
struct Fixture
{
    // A QPointer becomes null when the window is destroyed elsewhere, so the destructor's delete
    // is then a delete of null.
    QPointer<MainWindow> w;
    // The setup the window currently shows; tests that hand the window a new setup also set this
    // field, so preset() follows it.
    Setup *setup = nullptr;
    PresetConfigCtrl *panel = nullptr;

    Fixture()
    {
        // init() clears all settings before every test, so the fixture stores this value again
        // before the window is constructed.
        QSettings().setValue("presetconfig", true);
        w = new MainWindow;
        setup = new Setup;
        setup->SetControllerType(Setup::ControllerTypeDhFcb);
        w->init(5, QString(), setup, nullptr);
        w->resize(1200, 900);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        // The preset configuration panel is looked up once; get() and list() search only inside
        // it.
        panel = w->editorPanels()->presetConfig();
    }
    ~Fixture() { delete w.data(); }

    // Finds a panel child by object name; a missing widget stops the whole run with qFatal instead
    // of letting the test dereference null.
    template <class T> T *get(const char *name) const
    {
        T *widget = panel->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    // Stream 2 selects the second list; any other value selects the first.
    CommandList *list(int stream) const
    {
        return stream == 2 ? panel->secondList() : panel->firstList();
    }
    // Reads through the setup field on every call, so after a test replaces f.setup it returns the
    // new setup's preset.
    Preset *preset(int index) const { return setup->FixedPreset(index); }
    // Passing nullptr shows the panel with no preset, the state emptyAndSecondStream checks.
    void show(Preset *p) const { panel->setPreset(p, setup); }
};

// Clicks the centre of the row's first cell in viewport coordinates; Ctrl adds or removes a row
// from the selection and Shift extends it, as in the list steps.
void clickRow(CommandList *list, int row, Qt::KeyboardModifiers mods = {})
{
    QTableWidget *table = list->table();
    const QRect r = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, mods, r.center());
}

// Focus goes to the table first, so the key and its shortcut reach the table and not whatever
// widget had focus.
void key(CommandList *list, Qt::Key k, Qt::KeyboardModifiers mods = {})
{
    list->table()->setFocus();
    QTest::keyClick(list->table(), k, mods);
}

// One line per command that names everything the editor can change.
QString describe(const Command *c)
{
    if (!c)
        return QStringLiteral("null");
    QString text;
    if (auto *m = qobject_cast<const MidiMessage *>(c))
        text = QStringLiteral("%1 ch%2 %3 %4")
                   .arg(Command::KeywordForType(int(m->GetType())))
                   .arg(m->GetChannel() + 1)
                   .arg(m->data1)
                   .arg(m->data2);
    else if (auto *s = qobject_cast<const SysexMessage *>(c))
        text = QStringLiteral("SysEx ") + s->ToHexText();
    else if (auto *x = qobject_cast<const CustomMessage *>(c))
        text = QStringLiteral("%1 %2 %3 %4%5")
                   .arg(Command::KeywordForType(int(x->GetType())))
                   .arg(x->GetParam1())
                   .arg(x->GetParam2())
                   .arg(x->GetParam3())
                   .arg(x->GetItem() ? QStringLiteral(" ") + x->GetItem()->GetName() : QString());
    if (c->delay)
        text += QStringLiteral(" delay %1").arg(c->delay->GetParam1());
    return text;
}

// One description per command, in stream order.
QStringList describe(const MessageStream &stream)
{
    QStringList lines;
    for (const Command *c : stream)
        lines << describe(c);
    return lines;
}

// A line per command, a command that names an item by its keyword and the item's name.
QStringList itemLines(const MessageStream &stream)
{
    QStringList lines;
    for (const Command *c : stream) {
        auto *custom = qobject_cast<const CustomMessage *>(c);
        if (!custom) {
            lines << describe(c);
            continue;
        }
        const QString keyword = Command::KeywordForType(int(custom->GetType()));
        lines << (custom->GetItem() ? keyword + QLatin1Char(' ') + custom->GetItem()->GetName()
                                    : keyword);
    }
    return lines;
}

// Numbered Program Changes: data1 10, 11, ...
void fillNumbered(MessageStream &stream, int count)
{
    for (int i = 0; i < count; ++i) {
        auto *pc = new MidiMessage(CmdProgChange);
        pc->data1 = quint8(10 + i);
        stream.append(pc);
    }
}

// Commands that are not MIDI messages count as -1; a newly added Program Change counts as 0.
QList<int> numbers(const MessageStream &stream)
{
    QList<int> n;
    for (const Command *c : stream)
        n << (qobject_cast<const MidiMessage *>(c) ? qobject_cast<const MidiMessage *>(c)->data1
                                                   : -1);
    return n;
}

// Builds a command from a number of the command enum. Numbers below CmdSysEx are MIDI messages,
// with p1 as the 0-based channel and p2 and p3 as the data bytes. CmdSysEx ignores the parameters
// and always holds the three bytes the dialog shows as 43 10 4C. Anything higher is a
// CustomMessage with p1 to p3 as its parameters; every value is cut to a byte.
Command *makeCommand(int type, int p1, int p2, int p3)
{
    if (type < int(CmdSysEx)) {
        auto *m = new MidiMessage(CommandType(type));
        m->SetChannel(p1);
        m->data1 = quint8(p2);
        m->data2 = quint8(p3);
        return m;
    }
    if (type == int(CmdSysEx)) {
        auto *s = new SysexMessage;
        s->SetData(QByteArray::fromHex("43104c"));
        return s;
    }
    auto *c = new CustomMessage(CommandType(type));
    c->SetParam1(quint8(p1));
    c->SetParam2(quint8(p2));
    c->SetParam3(quint8(p3));
    return c;
}

// The widgets of the command editor a user sees.
QStringList shownFields(const Fixture &f)
{
    QStringList shown;
    for (const char *name : {"cmbMsgTypeMIDI", "numChannel", "numValue1", "numValue2", "btnSysex",
                             "frmRadioButtons", "rb3", "frmLEDs", "lblCommandText"})
        if (f.get<QWidget>(name)->isVisibleTo(f.panel))
            shown << QLatin1String(name);
    return shown;
}

// Returns the first checked kind button, or "none" when no kind applies, as for navigation
// commands.
QString checkedKind(const Fixture &f)
{
    for (const char *name : {"rbMidi", "rbEffect", "rbExprPedal", "rbRelay", "rbLEDs"})
        if (f.get<QRadioButton>(name)->isChecked())
            return QLatin1String(name);
    return QStringLiteral("none");
}

// A fixed preset becomes a stompbox with a name, so effect commands can name it.
void makeStompbox(Setup *setup, int index, const QString &name)
{
    Preset *p = setup->FixedPreset(index);
    p->SetType(ItemStompbox);
    p->SetName(name);
}
} // namespace

class TestPresetEditor : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the application identity and installs the port-less transport before any window is
    // built.
    void initTestCase();
    // Clears every stored setting before each test, so settings one test writes never reach the
    // next.
    void init();

    void emptyAndSecondStream();
    void selectionMovesBetweenLists();
    void listOperations_data();
    void listOperations();
    void copyKeepsSystemClipboard();
    void copyDeletePasteAcrossPresets();
    void pasteGivesWhatWasCopied_data();
    void pasteGivesWhatWasCopied();
    void pasteSkipsStaleReferences_data();
    void pasteSkipsStaleReferences();
    void copyBufferAfterGlobalSwitch_data();
    void copyBufferAfterGlobalSwitch();
    void addUsesLastChannel();

    void commandView_data();
    void commandView();
    void slotsStore_data();
    void slotsStore();
    void ledBoxes_data();
    void ledBoxes();
    void delayLabelAgreesWithExport();
    void readOnlyCommand();
    void pcOffsetFollowsStoredByte();

    void staleRowWritesNothing();
    void streamChangedBehindPanel();
    void effectChoicesSafeInEitherOrder();
    void setupReplacedWithSysexOpen();

    void sysexTyping_data();
    void sysexTyping();
    void sysexAcceptKeepsDelay();
    void sysexAcceptUnchangedBytes();
    void sysexAcceptAfterSelectionMoved();
    void sysexTypingAcrossChanges_data();
    void sysexTypingAcrossChanges();
    void sysexStoredStatusByte();
    void formTexts();

    void nameAndComment();
    void roundTripThroughImage();
};

void TestPresetEditor::initTestCase()
{
    AppStartup::setIdentity();
    MainWindow::setMidiTransport(&noPorts);
}

void TestPresetEditor::init()
{
    QSettings().clear();
}

// Preset 0 is empty, so nothing is current and the selected-message group stays disabled.
void TestPresetEditor::emptyAndSecondStream()
{
    Fixture f;
    f.show(f.preset(0));
    QVERIFY(!f.get<QWidget>("grpSelectedMsg")->isEnabled());
    QCOMPARE(f.panel->currentCommand(), nullptr);

    // A preset whose only command is in its second stream puts that command first in the editor,
    // with stream 2 current.
    auto *cc = new MidiMessage(CmdCtrlChange);
    f.preset(1)->GetSecondStream().append(cc);
    f.show(f.preset(1));
    QCOMPARE(f.panel->currentCommand(), cc);
    QCOMPARE(f.panel->currentStream(), 2);
    QVERIFY(f.get<QWidget>("grpSelectedMsg")->isEnabled());

    // With no preset the comment field shows a prompt text and the name group is disabled.
    f.show(nullptr);
    QCOMPARE(f.get<QLineEdit>("txtComment")->text(), QStringLiteral("[select a preset first!]"));
    QVERIFY(!f.get<QWidget>("grpName")->isEnabled());
}

void TestPresetEditor::selectionMovesBetweenLists()
{
    Fixture f;
    fillNumbered(f.preset(0)->GetFirstStream(), 3);
    auto *cc = new MidiMessage(CmdCtrlChange);
    f.preset(0)->GetSecondStream() << cc;
    f.show(f.preset(0));
    // Counts selected rows of one list; a selection in one list must clear the other's.
    auto selected = [&](int stream) {
        return f.list(stream)->table()->selectionModel()->selectedRows().size();
    };
    clickRow(f.list(1), 2);
    clickRow(f.list(2), 0);
    QCOMPARE(f.panel->currentCommand(), cc);
    QCOMPARE(f.panel->currentStream(), 2);
    QCOMPARE(selected(1), 0);
    QCOMPARE(selected(2), 1);
    // The keyboard moves the selection without a click.
    f.list(1)->table()->setFocus();
    // Moving the current cell by code acts like a keyboard move: the editor shows row 1 of the
    // first stream (data1 11) and the type drop-down shows ProgChange.
    f.list(1)->table()->setCurrentCell(1, 0);
    QCOMPARE(f.panel->currentCommand(), f.preset(0)->GetFirstStream().at(1));
    QCOMPARE(f.panel->currentStream(), 1);
    QCOMPARE(selected(1), 1);
    QCOMPARE(selected(2), 0);
    QCOMPARE(f.get<QComboBox>("cmbMsgTypeMIDI")->currentText(), QStringLiteral("ProgChange"));
}

// Steps: "click N", "ctrl N", "shift N", or a key: "Delete", "Insert", "Up", "Down", "Copy",
// "Paste", "A" (a letter).
void TestPresetEditor::listOperations_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<int>("currentRow");

    QTest::newRow("add with nothing selected goes on top")
        << QStringList{"Add"} << QList<int>{0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19} << 0;
    QTest::newRow("insert key adds below the selection")
        << QStringList{"click 3", "Insert"} << QList<int>{10, 11, 12, 13, 0, 14, 15, 16, 17, 18, 19}
        << 4;
    // Rows 6 and 2 hold 16 and 12; both go, and row 6, which now holds 17, becomes current.
    QTest::newRow("delete two picked rows") << QStringList{"click 6", "ctrl 2", "Delete"}
                                            << QList<int>{10, 11, 13, 14, 15, 17, 18, 19} << 6;
    QTest::newRow("delete the last row")
        << QStringList{"click 9", "Delete"} << QList<int>{10, 11, 12, 13, 14, 15, 16, 17, 18} << 8;
    // Deleting the last two rows leaves no row at their place, so nothing is current.
    QTest::newRow("delete the last two rows") << QStringList{"click 8", "shift 9", "Delete"}
                                              << QList<int>{10, 11, 12, 13, 14, 15, 16, 17} << -1;
    // With row 0 among the selected rows, Up moves nothing at all, not even row 3.
    QTest::newRow("up from row 0 does nothing")
        << QStringList{"click 0", "ctrl 3", "Up"}
        << QList<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19} << -1;
    QTest::newRow("down from the last row does nothing")
        << QStringList{"click 9", "Down"} << QList<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}
        << 9;
    QTest::newRow("one row up") << QStringList{"click 4", "Up"}
                                << QList<int>{10, 11, 12, 14, 13, 15, 16, 17, 18, 19} << 3;
    // Rows 2 and 3 move down together: 14 ends up above 12 and 13, which keep their order.
    QTest::newRow("a block down keeps its order")
        << QStringList{"click 2", "shift 3", "Down"}
        << QList<int>{10, 11, 14, 12, 13, 15, 16, 17, 18, 19} << -1;
    // Row 1's 11 is copied and pasted after row 8, so it becomes row 9 and the old row 9, 19,
    // moves to 10.
    QTest::newRow("copy and paste below another row")
        << QStringList{"click 1", "Copy", "click 8", "Paste"}
        << QList<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 11, 19} << 9;
    // Ctrl clicks on rows 0 and 1 deselect them again, so the paste goes to the end with nothing
    // selected.
    QTest::newRow("paste several rows at the end")
        << QStringList{"click 0", "shift 1", "Copy", "ctrl 0", "ctrl 1", "Paste"}
        << QList<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 10, 11} << -1;
    QTest::newRow("a letter does not move the row")
        << QStringList{"click 2", "A"} << QList<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19} << 2;
}

void TestPresetEditor::listOperations()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, expected);
    QFETCH(int, currentRow);
    Fixture f;
    Preset *p = f.preset(0);
    fillNumbered(p->GetFirstStream(), 10);
    f.show(p);
    CommandList *list = f.list(1);
    // The fixture may leave a row selected after showing the preset; clearing it makes the first
    // step start from nothing selected.
    list->clearSelection();
    for (const QString &step : std::as_const(steps)) {
        const QStringList words = step.split(QLatin1Char(' '));
        // Two words mean a click with the word's modifier; "click" itself gives Qt::NoModifier.
        if (words.size() == 2) {
            const Qt::KeyboardModifiers mods =
                words[0] == QLatin1String("ctrl")    ? Qt::ControlModifier
                : words[0] == QLatin1String("shift") ? Qt::ShiftModifier
                                                     : Qt::NoModifier;
            clickRow(list, words[1].toInt(), mods);
        } else if (step == QLatin1String("Add")) {
            QTest::mouseClick(list->findChild<QWidget *>("btnAdd"), Qt::LeftButton);
        } else if (step == QLatin1String("Up") || step == QLatin1String("Down")) {
            QTest::mouseClick(list->findChild<QWidget *>("btn" + step), Qt::LeftButton);
        } else if (step == QLatin1String("Copy")) {
            key(list, Qt::Key_C, Qt::ControlModifier);
        } else if (step == QLatin1String("Paste")) {
            key(list, Qt::Key_V, Qt::ControlModifier);
        } else if (step == QLatin1String("Delete")) {
            key(list, Qt::Key_Delete);
        } else if (step == QLatin1String("Insert")) {
            key(list, Qt::Key_Insert);
        } else if (step == QLatin1String("A")) {
            key(list, Qt::Key_A);
        }
    }
    QCOMPARE(numbers(p->GetFirstStream()), expected);
    QCOMPARE(list->currentRow(), currentRow);
    // Rows show the stream, numbered from "01".
    QCOMPARE(list->table()->rowCount(), expected.size());
    QCOMPARE(list->table()->verticalHeaderItem(0)->text(), QStringLiteral("01"));
    QVERIFY(list->matchesStream());
    // The editor shows the command of the current row.
    QCOMPARE(f.panel->currentCommand(),
             currentRow >= 0 ? p->GetFirstStream().at(currentRow) : nullptr);
}

// Copying must fill only the panel's copy buffer and leave the system clipboard's text as the user
// left it.
void TestPresetEditor::copyKeepsSystemClipboard()
{
    Fixture f;
    fillNumbered(f.preset(0)->GetFirstStream(), 3);
    f.show(f.preset(0));
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
    clickRow(f.list(1), 1);
    key(f.list(1), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));
    // The buffer holds a copy of row 1, equal in description to the command still in the stream.
    const QList<const Command *> copied = f.panel->copyBuffer()->commands();
    QCOMPARE(copied.size(), 1);
    QCOMPARE(describe(copied[0]), describe(f.preset(0)->GetFirstStream().at(1)));
    // Ctrl+C with nothing selected empties the buffer.
    f.list(1)->clearSelection();
    key(f.list(1), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(f.panel->copyBuffer()->isEmpty());
}

// Row 1 carries a delay, so the paste must carry a delay too.
void TestPresetEditor::copyDeletePasteAcrossPresets()
{
    Fixture f;
    fillNumbered(f.preset(0)->GetFirstStream(), 3);
    f.preset(0)->GetFirstStream()[1]->SetDelay(new CustomMessage(CmdBlockingDelay));
    f.show(f.preset(0));
    clickRow(f.list(1), 1);
    key(f.list(1), Qt::Key_C, Qt::ControlModifier);
    key(f.list(1), Qt::Key_Delete);
    QCOMPARE(numbers(f.preset(0)->GetFirstStream()), (QList<int>{10, 12}));

    f.show(f.preset(1));
    // The paste goes into the second list of another preset, which holds nothing yet.
    key(f.list(2), Qt::Key_V, Qt::ControlModifier);
    const MessageStream &second = f.preset(1)->GetSecondStream();
    QCOMPARE(numbers(second), QList<int>{11});
    // The paste is a copy with a delay of its own.
    QVERIFY(second[0]->delay);
    key(f.list(2), Qt::Key_V, Qt::ControlModifier);
    // Two pastes of one buffer give two delays, so no two commands share a delay object.
    QVERIFY(second[0]->delay != second[1]->delay);
    QVERIFY(f.w->isModified());
}

// Edits through the command editor after the copy: "value1 N", "channel N", "relay",
// "delay".
void TestPresetEditor::pasteGivesWhatWasCopied_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("edited");
    QTest::newRow("value changed") << "value1 50"
                                   << "ProgChange ch1 49 0";
    QTest::newRow("channel changed") << "channel 5"
                                     << "ProgChange ch5 41 0";
    // Relay needs another class: the copied command is destroyed and replaced in its row.
    QTest::newRow("kind changed") << "relay"
                                  << "CloseRelay 0 0 0";
    QTest::newRow("delay added") << "delay"
                                 << "ProgChange ch1 41 0 delay 2";
}

// A paste inserts what was copied, as it was at the copy, whatever became of the copied
// command since.
void TestPresetEditor::pasteGivesWhatWasCopied()
{
    QFETCH(QString, edit);
    QFETCH(QString, edited);
    Fixture f;
    auto *pc = new MidiMessage(CmdProgChange);
    pc->data1 = 41;
    f.preset(0)->GetFirstStream() << pc;
    f.show(f.preset(0));
    clickRow(f.list(1), 0);
    // The row shows the command's display text; it is kept to compare with the pasted row later.
    QCOMPARE(f.list(1)->table()->item(0, 0)->text(), pc->GetDisplayText(true));
    const QString copiedRow = f.list(1)->table()->item(0, 0)->text();
    key(f.list(1), Qt::Key_C, Qt::ControlModifier);

    const QStringList words = edit.split(QLatin1Char(' '));
    // Each branch makes one edit through the editor to the command that was copied.
    if (words[0] == QLatin1String("value1"))
        f.get<QSpinBox>("numValue1")->setValue(words[1].toInt());
    else if (words[0] == QLatin1String("channel"))
        f.get<QSpinBox>("numChannel")->setValue(words[1].toInt());
    else if (words[0] == QLatin1String("relay"))
        f.get<QRadioButton>("rbRelay")->click();
    else
        f.get<QCheckBox>("cbDelay")->click();
    QCOMPARE(describe(f.preset(0)->GetFirstStream().at(0)), edited);

    // Row 0 is selected again, so the paste lands after it: the edited command first, the copy as
    // it was at the copy second.
    clickRow(f.list(1), 0);
    key(f.list(1), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(describe(f.preset(0)->GetFirstStream()),
             (QStringList{edited, QStringLiteral("ProgChange ch1 41 0")}));
    QCOMPARE(f.list(1)->table()->item(1, 0)->text(), copiedRow);
    QVERIFY(f.w->isModified());
}

// A command deleted after it was copied lives on in the copy buffer, where the setup no
// longer clears its reference: whatever happens to the item it names, a paste never brings
// back a reference to an item that is gone or of another kind.
void TestPresetEditor::pasteSkipsStaleReferences_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("pasted");
    QTest::addColumn<QString>("notice");
    const QString pc = QStringLiteral("ProgChange ch1 10 0");
    const QString pedal = QStringLiteral("ActivateContCtrl WAH");
    const QString effect = QStringLiteral("ActivateEffect FX");
    const QString one = QStringLiteral(
        "1 copied command was not pasted: the item it names is gone or of another kind now.");
    QTest::newRow("nothing") << "" << QStringList{pc, pedal, effect} << "";
    QTest::newRow("pedal setup renamed")
        << "rename pedal" << QStringList{pc, QStringLiteral("ActivateContCtrl SWELL"), effect}
        << "";
    QTest::newRow("pedal setup deleted") << "delete pedal" << QStringList{pc, effect} << one;
    QTest::newRow("stompbox made a patch") << "stomp" << QStringList{pc, pedal} << one;
    QTest::newRow("stompbox made a momentary effect")
        << "momentary" << QStringList{pc, pedal} << one;
    QTest::newRow("pedal setup deleted, stompbox made a patch")
        << "delete pedal, stomp" << QStringList{pc}
        << QStringLiteral("2 copied commands were not pasted: the items they name are gone or "
                          "of another kind now.");
    // Opening, importing or receiving a setup empties the copy buffer, so the paste yields nothing
    // and no notice.
    QTest::newRow("setup opened") << "open" << QStringList{} << "";
    QTest::newRow("setup imported") << "import" << QStringList{} << "";
    QTest::newRow("setup received") << "receive" << QStringList{} << "";
}

void TestPresetEditor::pasteSkipsStaleReferences()
{
    QFETCH(QString, change);
    QFETCH(QStringList, pasted);
    QFETCH(QString, notice);
    // The XXXXXX in the template is replaced by QTemporaryDir with a unique name; the directory is
    // removed at the end of the test.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());

    ModuleSim module;
    MidiCable cable; // goes before the device it may still call
    // Only the receive row needs a device: the module simulator is attached to the cable and the
    // cable installed before the fixture builds its window, so the window's MIDI processing gets
    // the cable.
    if (change == QLatin1String("receive")) {
        module.AttachTo(cable);
        MainWindow::setMidiTransport(&cable);
    }
    ScriptedPrompter prompter;
    Fixture f;
    // Waits until the window has its MIDI processing; only then is the port-less transport put
    // back.
    QTRY_VERIFY(f.w->midiProc());
    MainWindow::setMidiTransport(&noPorts);
    // Two pedal setups, WAH and VOLUME, and a stompbox FX at preset 3; the pedal command names WAH
    // and the effect command names FX, after a plain Program Change.
    auto *setup = new Setup;
    setup->SetControllerType(Setup::ControllerTypeDhFcb);
    setup->InsertNewItem(0, ItemExprPedal, QStringLiteral("WAH"));
    setup->InsertNewItem(1, ItemExprPedal, QStringLiteral("VOLUME"));
    makeStompbox(setup, 3, QStringLiteral("FX"));
    auto *pedal = qobject_cast<CustomMessage *>(makeCommand(CmdActivateContCtrl, 0, 0, 4));
    pedal->SetItem(setup->ListForType(ItemExprPedal)->at(0));
    auto *effect = qobject_cast<CustomMessage *>(makeCommand(CmdActivateEffect, 0, 0, 1));
    effect->SetItem(setup->FixedPreset(3));
    auto *pc = new MidiMessage(CmdProgChange);
    pc->data1 = 10;
    setup->FixedPreset(0)->GetFirstStream() << pc << pedal << effect;
    // The window gets the new setup, and f.setup follows it so f.preset reads the setup on screen.
    f.w->init(5, QString(), setup, nullptr);
    f.setup = setup;

    // Copied, then deleted: the buffer keeps its own copies of all three.
    f.w->pressSwitch(0);
    clickRow(f.list(1), 0);
    clickRow(f.list(1), 2, Qt::ShiftModifier);
    key(f.list(1), Qt::Key_C, Qt::ControlModifier);
    key(f.list(1), Qt::Key_Delete);
    QVERIFY(setup->FixedPreset(0)->GetFirstStream().isEmpty());
    QCOMPARE(f.panel->copyBuffer()->commands().size(), 3);

    // A driver on the existing window, so board clicks go to the same window; 870,25 and 700,25
    // are the global and preset configuration toggles.
    PictureDriver mouse(f.w.data());
    // Opens the global screen, lets the caller change the pedal-setup list, then returns to the
    // preset screen, checking each screen opened.
    const auto onGlobalScreen = [&](const std::function<void(SetupItemList *)> &edit) {
        mouse.click(mouse.at(870, 25));
        QVERIFY(f.w->isGlobalConfigOpen());
        auto *pedals =
            f.w->editorPanels()->globalConfig()->findChild<SetupItemList *>("lstExprPedals");
        edit(pedals);
        mouse.click(mouse.at(700, 25));
        QVERIFY(f.w->isPresetConfigOpen());
    };
    const QString saved = dir.filePath(QStringLiteral("saved.dhp"));
    const QString sysex = dir.filePath(QStringLiteral("saved.syx"));
    if (change == QLatin1String("rename pedal")) {
        onGlobalScreen([](SetupItemList *pedals) {
            pedals->table()->item(0, 0)->setText(QStringLiteral("SWELL"));
        });
    } else if (change.startsWith(QLatin1String("delete pedal"))) {
        // Selects row 0, WAH, and deletes it, leaving VOLUME as the only pedal setup.
        onGlobalScreen([](SetupItemList *pedals) {
            QTableWidget *table = pedals->table();
            const QRect r = table->visualRect(table->model()->index(0, 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseClick(pedals->findChild<QWidget *>("btnDelete"), Qt::LeftButton);
        });
        QCOMPARE(setup->ListForType(ItemExprPedal)->size(), 1);
    }
    if (change.endsWith(QLatin1String("stomp")) || change == QLatin1String("momentary")) {
        // Clicks switch 4's stomp or momentary indicator, which turns preset 3 from a stompbox
        // into something else.
        mouse.click(mouse.indicatorPoint(3, change == QLatin1String("momentary")));
        QVERIFY(setup->FixedPreset(3)->GetType() != ItemStompbox);
    } else if (!change.isEmpty() && !change.contains(QLatin1String("pedal"))) {
        // Saved first, so that nothing asks before the setup is replaced.
        prompter.fileNames = {saved};
        f.w->findChild<QAction *>("actionSave_setup_as")->trigger();
        QVERIFY(!f.w->isModified());
        if (change == QLatin1String("open")) {
            prompter.fileNames = {saved};
            f.w->findChild<QAction *>("actionLoad_setup")->trigger();
        } else if (change == QLatin1String("import")) {
            // Both actions take the same file name from the prompter, one each, and the import
            // runs until importRunning reports it finished.
            prompter.fileNames = {sysex, sysex};
            f.w->findChild<QAction *>("actionSysEx_2")->trigger();
            f.w->findChild<QAction *>("actionSysEx")->trigger();
            QTRY_VERIFY(!f.w->files()->importRunning());
        } else {
            // Connects through the cable, builds the setup's image, gives that dump to the module
            // simulator and triggers the upload action; the status message says when the dump
            // arrived.
            f.w->connectToDevice();
            QTRY_VERIFY(f.w->isConnected());
            QVERIFY(setup->BuildImage());
            module.SetPatchdump(setup->patchdump);
            f.w->findChild<QAction *>("actionUpload")->trigger();
            QTRY_COMPARE(f.w->statusBar()->currentMessage(),
                         QStringLiteral("Patchdump successfully received."));
        }
        QVERIFY(f.panel->copyBuffer()->isEmpty());
    }

    // Pasted at the end of switch 2's preset, in the setup on screen now.
    Setup *shown = f.w->currentSetup();
    // Foot switch 2 shows preset 1, where the paste goes to the end of the first stream.
    f.w->pressSwitch(1);
    QCOMPARE(f.panel->preset(), shown->FixedPreset(1));
    key(f.list(1), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(itemLines(shown->FixedPreset(1)->GetFirstStream()), pasted);
    // Left out, and said so.
    if (!notice.isEmpty())
        QCOMPARE(f.w->statusBar()->currentMessage(), notice);
    else
        QVERIFY(!f.w->statusBar()->currentMessage().contains(QLatin1String("not pasted")));
    // What is written is what the list shows.
    Setup reread;
    QVERIFY(ReadBack::savedAs(f.w, prompter, dir.filePath(QStringLiteral("pasted.dhp")), reread));
    QCOMPARE(itemLines(reread.FixedPreset(1)->GetFirstStream()), pasted);
}

// Presets are numbered bank * 10 + switch index: effect 35 is switch 6 of bank 03, effect 15
// switch 6 of bank 01, and 5 switch 6 of bank 00, the preset a global switch uses.
void TestPresetEditor::copyBufferAfterGlobalSwitch_data()
{
    QTest::addColumn<int>("effect");      // the slot of the stompbox FX the copy activates
    QTest::addColumn<bool>("global");     // foot switch 6 is global before the click
    QTest::addColumn<int>("bank");        // shown when switch 6's global indicator is clicked
    QTest::addColumn<int>("effectAfter"); // where FX is then; -1: it went
    QTest::newRow("the change replaces nothing the copy names") << 3 << false << 0 << 3;
    QTest::newRow("FX moves from bank 03 to the global slot") << 35 << false << 3 << 5;
    QTest::newRow("FX made global with the switch in bank 00") << 5 << false << 0 << 5;
    QTest::newRow("FX leaves the file from bank 01") << 15 << false << 3 << -1;
    QTest::newRow("FX in the global slot replaced by bank 03's preset") << 5 << false << 3 << -1;
    QTest::newRow("global FX copied to bank 03 as the switch is made normal")
        << 5 << true << 3 << 5;
}

// The copy buffer holds a Program Change, a pedal-setup activation and an activation of the
// stompbox FX when foot switch 6's global indicator is clicked. The buffer is kept and its
// copies name the items of the setup as it is now: FX where it moved, or, when FX went,
// the activation is left out of the paste and said so. The paste and its file hold exactly
// that; under the sanitizers, no copy is left pointing at the presets the change freed.
void TestPresetEditor::copyBufferAfterGlobalSwitch()
{
    QFETCH(int, effect);
    QFETCH(bool, global);
    QFETCH(int, bank);
    QFETCH(int, effectAfter);
    // Index 5 is foot switch 6.
    const int sw = 5;
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());

    ScriptedPrompter prompter;
    Fixture f;
    auto *setup = new Setup;
    setup->SetControllerType(Setup::ControllerTypeDhFcb);
    // Sets whether switch 6 is global before the window shows the setup, so the click toggles it
    // the other way.
    setup->globalData->SetGlobalSwitch(sw, global);
    setup->InsertNewItem(0, ItemExprPedal, QStringLiteral("WAH"));
    makeStompbox(setup, effect, QStringLiteral("FX"));
    auto *pedal = qobject_cast<CustomMessage *>(makeCommand(CmdActivateContCtrl, 0, 0, 4));
    pedal->SetItem(setup->ListForType(ItemExprPedal)->at(0));
    auto *activation = qobject_cast<CustomMessage *>(makeCommand(CmdActivateEffect, 0, 0, 1));
    activation->SetItem(setup->FixedPreset(effect));
    auto *pc = new MidiMessage(CmdProgChange);
    pc->data1 = 10;
    setup->FixedPreset(0)->GetFirstStream() << pc << pedal << activation;
    f.w->init(5, QString(), setup, nullptr);
    f.setup = setup;
    const QStringList copied{QStringLiteral("ProgChange ch1 10 0"),
                             QStringLiteral("ActivateContCtrl WAH"),
                             QStringLiteral("ActivateEffect FX")};
    QCOMPARE(itemLines(setup->FixedPreset(0)->GetFirstStream()), copied);

    f.w->pressSwitch(0);
    clickRow(f.list(1), 0);
    clickRow(f.list(1), 2, Qt::ShiftModifier);
    key(f.list(1), Qt::Key_C, Qt::ControlModifier);

    PictureDriver mouse(f.w.data());
    // Steps up to the bank that is shown when the global indicator is clicked.
    for (int i = 0; i < bank; ++i)
        mouse.pressSwitch(SwitchSimulator::SwitchUp);
    // One Yes is queued; it is used only when the window asks, so an empty queue afterwards means
    // a question was asked.
    prompter.buttons << QMessageBox::Yes;
    mouse.click(mouse.globalPoint(sw));
    QCOMPARE(setup->globalData->IsGlobalSwitch(sw), !global);
    // Asked only where FX goes: nothing else there is the user's.
    QCOMPARE(prompter.buttons.isEmpty(), effectAfter < 0);

    // Offered, and pasted into switch 2's preset of the bank shown.
    f.w->pressSwitch(1);
    // Switch 2's preset of the shown bank: bank 3 gives preset 31.
    Preset *target = setup->FixedPreset(bank * 10 + 1);
    QCOMPARE(f.panel->preset(), target);
    // Looks up the table's Paste action by its text and checks it is enabled, so the buffer is
    // offered before the key is pressed.
    QAction *paste = nullptr;
    for (QAction *action : f.list(1)->table()->actions())
        if (action->text().startsWith(QLatin1String("Paste")))
            paste = action;
    QVERIFY(paste && paste->isEnabled());
    key(f.list(1), Qt::Key_V, Qt::ControlModifier);
    // Where FX went, the activation is dropped and only the first two lines remain.
    const QStringList pasted = effectAfter < 0 ? copied.mid(0, 2) : copied;
    QCOMPARE(itemLines(target->GetFirstStream()), pasted);
    // The activation must name the FX preset at its new slot, in the live setup and again in the
    // reread file.
    if (effectAfter >= 0) {
        const auto *command = qobject_cast<const CustomMessage *>(target->GetFirstStream().at(2));
        QCOMPARE(command->GetItem(), setup->FixedPreset(effectAfter));
        QVERIFY(!f.w->statusBar()->currentMessage().contains(QLatin1String("not pasted")));
    } else {
        QCOMPARE(f.w->statusBar()->currentMessage(),
                 QStringLiteral("1 copied command was not pasted: the item it names is gone or "
                                "of another kind now."));
    }

    // What is written is what was pasted, FX in its slot.
    Setup reread;
    QVERIFY(ReadBack::savedAs(f.w, prompter, dir.filePath(QStringLiteral("pasted.dhp")), reread));
    QCOMPARE(itemLines(reread.FixedPreset(bank * 10 + 1)->GetFirstStream()), pasted);
    if (effectAfter >= 0) {
        const auto *command = qobject_cast<const CustomMessage *>(
            reread.FixedPreset(bank * 10 + 1)->GetFirstStream().at(2));
        QCOMPARE(command->GetItem(), reread.FixedPreset(effectAfter));
    }
}

// The stored channel 9 shows as 10 in the spin box, and the window remembers 9 as the last MIDI
// channel.
void TestPresetEditor::addUsesLastChannel()
{
    Fixture f;
    auto *note = new MidiMessage(CmdNoteOn);
    note->SetChannel(9);
    f.preset(0)->GetFirstStream().append(note);
    f.show(f.preset(0));
    QCOMPARE(f.get<QSpinBox>("numChannel")->value(), 10);
    QCOMPARE(f.w->lastMidiChannel(), 9);
    // The new row is a Program Change on that last channel: ch10 in describe.
    QTest::mouseClick(f.list(1)->findChild<QWidget *>("btnAdd"), Qt::LeftButton);
    QCOMPARE(describe(f.preset(0)->GetFirstStream().at(1)), QStringLiteral("ProgChange ch10 0 0"));
}

// Rows give a command number with its p1 and p3 (p2 is 0), then the checked kind button, the
// drop-down's label and choice and the list of visible editor widgets.
void TestPresetEditor::commandView_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("p1");
    QTest::addColumn<int>("p3");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("dropdown");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("ProgChange") << 0 << 3 << 0 << "rbMidi"
                                << "Send"
                                << "ProgChange"
                                << QStringList{"cmbMsgTypeMIDI", "numChannel", "numValue1"};
    QTest::newRow("CtrlChange") << 1 << 0 << 0 << "rbMidi"
                                << "Send"
                                << "CtrlChange"
                                << QStringList{"cmbMsgTypeMIDI", "numChannel", "numValue1",
                                               "numValue2"};
    QTest::newRow("MIDIStart") << 7 << 0 << 0 << "rbMidi"
                               << "Send"
                               << "MIDIStart" << QStringList{"cmbMsgTypeMIDI"};
    QTest::newRow("SongPosPtr") << 14 << 0 << 0 << "rbMidi"
                                << "Send"
                                << "SongPosPtr"
                                << QStringList{"cmbMsgTypeMIDI", "numValue1", "numValue2"};
    QTest::newRow("SysEx") << 18 << 0 << 0 << "rbMidi"
                           << "Send"
                           << "SysEx" << QStringList{"cmbMsgTypeMIDI", "btnSysex"};
    // CloseRelay with p1 1 shows "relay 2" in the drop-down.
    QTest::newRow("CloseRelay 2") << 43 << 1 << 0 << "rbRelay"
                                  << "Relay"
                                  << "relay 2" << QStringList{"cmbMsgTypeMIDI", "frmRadioButtons"};
    // p1 4 names relay 5, which has no entry, so the drop-down shows nothing chosen.
    QTest::newRow("relay 5 shows no relay")
        << 44 << 4 << 0 << "rbRelay"
        << "Relay"
        << "" << QStringList{"cmbMsgTypeMIDI", "frmRadioButtons"};
    QTest::newRow("BlinkLED") << 90 << 0 << 3 << "rbLEDs"
                              << "Mode"
                              << "blink 4/sec" << QStringList{"cmbMsgTypeMIDI", "frmLEDs"};
    QTest::newRow("ActivateContCtrl")
        << 92 << 0 << 5 << "rbExprPedal"
        << "Expr.setup"
        << "[none]" << QStringList{"cmbMsgTypeMIDI", "frmRadioButtons", "rb3"};
    // A navigation command has no kind and shows only its text label, which must match the
    // command's display text.
    QTest::newRow("navigation") << 32 << 0 << 0 << "none"
                                << ""
                                << "" << QStringList{"lblCommandText"};
}

void TestPresetEditor::commandView()
{
    QFETCH(int, type);
    QFETCH(int, p1);
    QFETCH(int, p3);
    QFETCH(QString, kind);
    QFETCH(QString, dropdown);
    QFETCH(QString, choice);
    QFETCH(QStringList, fields);
    Fixture f;
    // A MIDI command first, so that nothing of its view may stay behind.
    auto *cc = new MidiMessage(CmdCtrlChange);
    f.preset(0)->GetFirstStream() << cc << makeCommand(type, p1, 0, p3);
    f.show(f.preset(0));
    clickRow(f.list(1), 1);
    QCOMPARE(checkedKind(f), kind);
    QCOMPARE(shownFields(f), fields);
    // Where the drop-down is visible its label and choice are checked; otherwise the text label
    // is.
    if (fields.contains("cmbMsgTypeMIDI")) {
        QCOMPARE(f.get<QLabel>("lblDropdown")->text(), dropdown);
        QCOMPARE(f.get<QComboBox>("cmbMsgTypeMIDI")->currentText(), choice);
    } else {
        QCOMPARE(f.get<QLabel>("lblCommandText")->text(),
                 f.preset(0)->GetFirstStream().at(1)->GetDisplayText(true));
    }
}

// Action words: "kind <button>", "choose <entry>", "option rbN", "channel N", "value1 N",
// "value2 N".
void TestPresetEditor::slotsStore_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("p1");
    QTest::addColumn<int>("p2");
    QTest::addColumn<int>("p3");
    QTest::addColumn<bool>("withDelay");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("expected");

    // NoteOn with p1 4 is channel 5; changing to CtrlChange keeps channel, both data bytes and the
    // delay.
    QTest::newRow("NoteOn to CtrlChange keeps channel and data")
        << 2 << 4 << 60 << 100 << true << QStringList{"choose CtrlChange"}
        << "CtrlChange ch5 60 100 delay 2";
    QTest::newRow("MIDI to relay drops the delay")
        << 2 << 4 << 60 << 100 << true << QStringList{"kind rbRelay"} << "CloseRelay 0 0 0";
    QTest::newRow("MIDI to SysEx is a new empty message")
        << 1 << 0 << 7 << 0 << false << QStringList{"choose SysEx"} << "SysEx ";
    // A relay command keeps its delay when its own kind button is clicked again, and starts over
    // on relay 1, while a MIDI command turned into a relay loses its delay.
    QTest::newRow("Relay click starts over on relay 1")
        << 44 << 1 << 0 << 0 << true << QStringList{"kind rbRelay"} << "CloseRelay 0 0 0 delay 2";
    QTest::newRow("relay 2 stays closed, then opened")
        << 43 << 0 << 0 << 0 << false << QStringList{"choose relay 2", "option rb2"}
        << "OpenRelay 1 0 0";
    // A relay number with no drop-down entry, 7, stays when the option button changes the command
    // to OpenRelay.
    QTest::newRow("relay with no entry keeps its relay")
        << 43 << 7 << 0 << 0 << false << QStringList{"option rb2"} << "OpenRelay 7 0 0";
    QTest::newRow("channel") << 1 << 0 << 7 << 0 << false << QStringList{"channel 16"}
                             << "CtrlChange ch16 7 0";
    // The spin box shows Program Change numbers one higher, so 128 stores 127.
    QTest::newRow("program 128 stores 127")
        << 0 << 0 << 0 << 0 << false << QStringList{"value1 128"} << "ProgChange ch1 127 0";
    QTest::newRow("second data byte")
        << 3 << 0 << 64 << 0 << false << QStringList{"value2 99"} << "NoteOff ch1 64 99";
    QTest::newRow("pedal link A then 2")
        << 2 << 0 << 0 << 0 << false << QStringList{"kind rbExprPedal", "option rb4"}
        << "ActivateContCtrl 0 0 1";
    // Starting from 0x3C, option rb1 sets bits 0 and 1 and keeps bits 2 to 5: 0x3C | 0x03 = 63.
    // Starting from 0x3F, rb2 clears bits 0 and 1: 0x3F & ~0x03 = 60.
    QTest::newRow("effect keeps bits 2 to 5")
        << 91 << 0 << 0 << 0x3C << false << QStringList{"option rb1"} << "ActivateEffect 0 0 63";
    QTest::newRow("effect off clears only bits 0 and 1")
        << 91 << 0 << 0 << 0x3F << false << QStringList{"option rb2"} << "ActivateEffect 0 0 60";
    // Choosing the effect kind names the first stompbox, WAH at preset 3, which is made before the
    // panel shows.
    QTest::newRow("effect kind takes the first stompbox")
        << 0 << 0 << 0 << 0 << false << QStringList{"kind rbEffect"} << "ActivateEffect 0 0 0 WAH";
    QTest::newRow("effect choice")
        << 0 << 0 << 0 << 0 << false << QStringList{"kind rbEffect", "choose DIST", "option rb1"}
        << "ActivateEffect 0 0 3 DIST";
    QTest::newRow("LED mode") << 90 << 0 << 0 << 0 << false << QStringList{"choose switch on"}
                              << "BlinkLED 0 0 5";
    QTest::newRow("LED kind keeps the delay")
        << 43 << 0 << 0 << 0 << true << QStringList{"kind rbLEDs"} << "BlinkLED 0 0 0 delay 2";
}

void TestPresetEditor::slotsStore()
{
    QFETCH(int, type);
    QFETCH(int, p1);
    QFETCH(int, p2);
    QFETCH(int, p3);
    QFETCH(bool, withDelay);
    QFETCH(QStringList, actions);
    QFETCH(QString, expected);
    Fixture f;
    // The stompboxes exist before the preset is shown, so the effect drop-down lists WAH then
    // DIST.
    makeStompbox(f.setup, 3, QStringLiteral("WAH"));
    makeStompbox(f.setup, 4, QStringLiteral("DIST"));
    Command *command = makeCommand(type, p1, p2, p3);
    // The delay is attached before its parameter is set, as the command's delay pointer is only
    // valid once set.
    if (withDelay)
        command->SetDelay(new CustomMessage(CmdBlockingDelay));
    if (withDelay)
        command->delay->SetParam1(2);
    f.preset(0)->GetFirstStream().append(command);
    f.show(f.preset(0));
    auto *combo = f.get<QComboBox>("cmbMsgTypeMIDI");
    for (const QString &action : std::as_const(actions)) {
        // The argument is everything after the first space, so "choose relay 2" chooses the entry
        // "relay 2".
        const QString verb = action.section(QLatin1Char(' '), 0, 0);
        const QString arg = action.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("kind") || verb == QLatin1String("option")) {
            f.get<QRadioButton>(arg.toLatin1().constData())->click();
        } else if (verb == QLatin1String("choose")) {
            const int index = combo->findText(arg);
            // A missing drop-down entry fails with its text as the message.
            QVERIFY2(index >= 0, qPrintable(arg));
            combo->setCurrentIndex(index);
        } else if (verb == QLatin1String("channel")) {
            f.get<QSpinBox>("numChannel")->setValue(arg.toInt());
        } else if (verb == QLatin1String("value1")) {
            f.get<QSpinBox>("numValue1")->setValue(arg.toInt());
        } else if (verb == QLatin1String("value2")) {
            f.get<QSpinBox>("numValue2")->setValue(arg.toInt());
        }
    }
    const MessageStream &stream = f.preset(0)->GetFirstStream();
    // Kind changes replace the command in its row, so the stream still holds exactly one.
    QCOMPARE(stream.size(), 1);
    QCOMPARE(describe(stream.at(0)), expected);
    QCOMPARE(f.panel->currentCommand(), stream.at(0));
    // The row shows what was stored.
    QCOMPARE(f.list(1)->table()->item(0, 0)->text(), stream.at(0)->GetDisplayText(true));
    QVERIFY(f.w->isModified());
}

// Rows give the starting LED mask, the boxes clicked, the mode chosen and the description the
// command then gives.
void TestPresetEditor::ledBoxes_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("description");

    QTest::newRow("two switches blink") << 0 << QStringList{"cbLed1", "cbLed2"} << "blink 4/sec"
                                        << "Blink LEDS 1-2 @ 4/sec";
    QTest::newRow("9, 10 and BSY on")
        << 0 << QStringList{"cbLed9", "cbLed10", "cbLedBsy"} << "switch on"
        << "Activate LEDS 9-10-BSY";
    // 0x0F0F ticks LEDs 1 to 4 in the low byte; unticking box 2 leaves 1, 3 and 4.
    QTest::newRow("untick keeps the other bits")
        << 0x0F0F << QStringList{"cbLed2"} << "stop blinking"
        << "Stop blinking LEDS 1-3-4";
}

void TestPresetEditor::ledBoxes()
{
    QFETCH(int, mask);
    QFETCH(QStringList, clicks);
    QFETCH(QString, mode);
    QFETCH(QString, description);
    Fixture f;
    // The mask's low byte goes to parameter 1 and its high byte to parameter 2: 0x0F0F gives 0x0F
    // for each.
    f.preset(0)->GetFirstStream().append(makeCommand(CmdBlinkLED, mask & 0xFF, mask >> 8, 0));
    f.show(f.preset(0));
    for (const QString &box : std::as_const(clicks))
        f.get<QCheckBox>(box.toLatin1().constData())->click();
    auto *combo = f.get<QComboBox>("cmbMsgTypeMIDI");
    // The mode is chosen after the boxes, so it must not undo them.
    combo->setCurrentIndex(combo->findText(mode));
    auto *led = qobject_cast<CustomMessage *>(f.preset(0)->GetFirstStream().at(0));
    // For 0x0F0F, (0x0F0F >> 8) & 0x4F = 0x0F, so those bits of parameter 2 must read 0x0F after
    // the clicks.
    QCOMPARE(led->GetDescription(f.setup->globalData), description);
    // Bits without a box (D1, D2, 11 to 13 of the wider controller) are never touched.
    QCOMPARE(led->GetParam2() & 0x4F, (mask >> 8) & 0x4F);
}

// The delay parameter counts steps of 16 ms: 10 steps read 160 ms and 0.160 seconds, 125 steps
// 2000 ms and 2.000 seconds. Label and delay text must agree.
void TestPresetEditor::delayLabelAgreesWithExport()
{
    Fixture f;
    auto *pc = new MidiMessage(CmdProgChange);
    pc->SetDelay(new CustomMessage(CmdBlockingDelay));
    pc->delay->SetParam1(10);
    f.preset(0)->GetFirstStream().append(pc);
    f.show(f.preset(0));
    auto *box = f.get<QCheckBox>("cbDelay");
    QCOMPARE(box->text(), QStringLiteral("after a delay of 160 ms"));
    QCOMPARE(pc->delay->GetDelayText(), QStringLiteral("0.160 seconds"));
    f.get<QSlider>("trkDelay")->setValue(125);
    QCOMPARE(box->text(), QStringLiteral("after a delay of 2000 ms"));
    QCOMPARE(pc->delay->GetDelayText(), QStringLiteral("2.000 seconds"));
    // Unticking drops the delay; ticking again makes a new one at the slider's value.
    box->click();
    QCOMPARE(pc->delay, nullptr);
    QCOMPARE(box->text(), QStringLiteral("after a delay of 0 ms"));
    box->click();
    QCOMPARE(describe(pc), QStringLiteral("ProgChange ch1 0 0 delay 125"));
}

// A GotoNextPreset has no editable fields; the slots are called directly, as a hidden widget would
// call them, and must change nothing.
void TestPresetEditor::readOnlyCommand()
{
    Fixture f;
    auto *sysex = makeCommand(CmdSysEx, 0, 0, 0);
    auto *next = new CustomMessage(CmdGotoNextPreset);
    f.preset(0)->GetFirstStream() << sysex << next;
    f.show(f.preset(0));
    clickRow(f.list(1), 1);
    QCOMPARE(f.panel->currentCommand(), next);
    // Nothing of the SysEx view stays: no button that would open its bytes.
    QVERIFY(!f.get<QWidget>("btnSysex")->isVisibleTo(f.panel));
    // The SysEx button's slot is called although the button is hidden; the dialog must stay closed
    // for a command that is not SysEx.
    f.panel->on_btnSysex_clicked();
    QVERIFY(!f.panel->sysexDialog()->isVisible());
    f.panel->on_numChannel_valueChanged(5);
    f.panel->on_numValue1_valueChanged(5);
    f.panel->on_rb1_clicked();
    QCOMPARE(describe(next), QStringLiteral("GotoNextPreset 0 0 0"));
    // Its delay is editable.
    f.get<QCheckBox>("cbDelay")->click();
    QCOMPARE(describe(next), QStringLiteral("GotoNextPreset 0 0 0 delay 2"));
}

// The spin box shows Program Change numbers with an offset of one when the offset is on: data1 127
// shows 128, and 127 with it off. Switching back and forth changes only the shown value, not
// data1.
void TestPresetEditor::pcOffsetFollowsStoredByte()
{
    Fixture f;
    auto *pc = new MidiMessage(CmdProgChange);
    pc->data1 = 127;
    auto *cc = new MidiMessage(CmdCtrlChange);
    cc->data1 = 127;
    f.preset(0)->GetFirstStream() << pc << cc;
    f.show(f.preset(0));
    auto *value = f.get<QSpinBox>("numValue1");
    QCOMPARE(value->value(), 128);
    f.panel->setPcOffset(false);
    QCOMPARE(value->value(), 127);
    f.panel->setPcOffset(true);
    QCOMPARE(value->value(), 128);
    QCOMPARE(pc->data1, 127);
    // Other types keep their number as it is.
    clickRow(f.list(1), 1);
    f.panel->setPcOffset(false);
    QCOMPARE(value->value(), 127);
    QCOMPARE(cc->data1, 127);
}

// Row 2 is shown, then its command is taken out and another put at the same row behind the panel's
// back.
void TestPresetEditor::staleRowWritesNothing()
{
    Fixture f;
    fillNumbered(f.preset(0)->GetFirstStream(), 3);
    f.show(f.preset(0));
    clickRow(f.list(1), 2);
    // Another command now stands in the shown row.
    MessageStream &stream = f.preset(0)->GetFirstStream();
    Command *shown = stream.takeAt(2);
    auto *other = new MidiMessage(CmdNoteOn);
    stream.append(other);
    // The edit must not reach the other command, and the lists must show the stream again.
    f.get<QSpinBox>("numValue1")->setValue(50);
    QCOMPARE(describe(other), QStringLiteral("NoteOn ch1 0 0"));
    QCOMPARE(stream.at(2), other);
    // The lists show the stream again.
    QVERIFY(f.list(1)->matchesStream());
    // Taken from the stream, the command is no longer owned there and is deleted here.
    delete shown;
}

// The effect command names WAH, so the drop-down shows it.
void TestPresetEditor::streamChangedBehindPanel()
{
    Fixture f;
    makeStompbox(f.setup, 3, QStringLiteral("WAH"));
    auto *pc = new MidiMessage(CmdProgChange);
    auto *effect = makeCommand(CmdActivateEffect, 0, 0, 1);
    qobject_cast<CustomMessage *>(effect)->SetItem(f.preset(3));
    f.preset(0)->GetFirstStream() << pc << effect;
    f.show(f.preset(0));
    clickRow(f.list(1), 1);
    QCOMPARE(f.get<QComboBox>("cmbMsgTypeMIDI")->currentText(), QStringLiteral("WAH"));
    // The stompbox becomes a patch: the setup destroys the commands naming it.
    f.preset(3)->SetType(ItemPatch);
    // The setup removes the commands that name the former stompbox; the panel must drop its
    // current command and refresh without touching freed memory.
    f.setup->RemoveReferences(f.preset(3));
    QCOMPARE(f.panel->currentCommand(), nullptr);
    f.panel->refreshEffectChoices();
    f.panel->refreshCommandLists();
    QCOMPARE(describe(f.preset(0)->GetFirstStream()), QStringList{"ProgChange ch1 0 0"});
    QVERIFY(f.list(1)->matchesStream());
}

// The lists and the effect choices are refreshed in both orders; either way only the Program
// Change remains.
void TestPresetEditor::effectChoicesSafeInEitherOrder()
{
    for (bool listsFirst : {true, false}) {
        Fixture f;
        makeStompbox(f.setup, 3, QStringLiteral("WAH"));
        makeStompbox(f.setup, 4, QStringLiteral("DIST"));
        auto *effect = makeCommand(CmdActivateEffect, 0, 0, 1);
        qobject_cast<CustomMessage *>(effect)->SetItem(f.preset(4));
        auto *pc = new MidiMessage(CmdProgChange);
        f.preset(0)->GetFirstStream() << effect << pc;
        f.show(f.preset(0));
        f.preset(4)->SetType(ItemPatch);
        f.setup->RemoveReferences(f.preset(4));
        if (listsFirst) {
            f.panel->refreshCommandLists();
            f.panel->refreshEffectChoices();
        } else {
            f.panel->refreshEffectChoices();
            f.panel->refreshCommandLists();
        }
        QCOMPARE(describe(f.preset(0)->GetFirstStream()), QStringList{"ProgChange ch1 0 0"});
    }
    // Showing an effect whose stompbox is not among the choices keeps its reference.
    Fixture f;
    makeStompbox(f.setup, 3, QStringLiteral("WAH"));
    auto *effect = qobject_cast<CustomMessage *>(makeCommand(CmdActivateEffect, 0, 0, 1));
    effect->SetItem(f.preset(7));
    f.preset(0)->GetFirstStream() << effect;
    f.show(f.preset(0));
    QCOMPARE(effect->GetItem(), f.preset(7));
    QCOMPARE(f.get<QComboBox>("cmbMsgTypeMIDI")->currentIndex(), -1);
    QVERIFY(!f.w->isModified());
}

// Row 1 is copied, then the SysEx dialog is opened for row 0 and bytes are typed but not stored.
void TestPresetEditor::setupReplacedWithSysexOpen()
{
    Fixture f;
    auto *sysex = makeCommand(CmdSysEx, 0, 0, 0);
    f.preset(0)->GetFirstStream() << sysex << new MidiMessage(CmdProgChange);
    // Chosen as a user does: switch 1 with the preset screen open.
    f.w->pressSwitch(0);
    QCOMPARE(f.panel->preset(), f.preset(0));
    clickRow(f.list(1), 1);
    key(f.list(1), Qt::Key_C, Qt::ControlModifier);
    clickRow(f.list(1), 0);
    f.get<QPushButton>("btnSysex")->click();
    SysexContentDialog *dialog = f.panel->sysexDialog();
    QVERIFY(dialog->isVisible());
    auto *text = dialog->findChild<MidiTextBox *>("txtSysex");
    QTest::keyClicks(text, " 7F");

    // A new setup replaces the old one, which is freed.
    auto *next = new Setup;
    f.w->init(5, QString(), next, nullptr);
    f.setup = next;
    QVERIFY(!dialog->isVisible());
    QVERIFY(f.panel->copyBuffer()->isEmpty());
    // The open screen shows the new setup's first preset, nothing of the freed one.
    QCOMPARE(f.panel->preset(), next->FixedPreset(0));
    QCOMPARE(f.list(1)->table()->rowCount(), 0);
    // A late OK has nothing to write to.
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(f.preset(0)->GetFirstStream().isEmpty());
    QCOMPARE(f.list(1)->table()->rowCount(), 0);
}

// Typed keys, in hex or decimal: the text kept, what is said beside it and the data bytes
// it gives.
void TestPresetEditor::sysexTyping_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QByteArray>("bytes");

    const QString hexRange = QStringLiteral(" is not a data byte (00 to 7F).");
    const QString decRange = QStringLiteral(" is not a data byte (0 to 127).");
    QTest::newRow("hex above 255 refused") << true << "431"
                                           << "43"
                                           << "431" + hexRange << QByteArray("\x43", 1);
    QTest::newRow("hex two bytes") << true << "43 1"
                                   << "43 1"
                                   << "" << QByteArray("\x43\x01", 2);
    QTest::newRow("hex F7 refused") << true << "F7"
                                    << "F"
                                    << "F7" + hexRange << QByteArray("\x0F", 1);
    QTest::newRow("hex lower case") << true << "7f"
                                    << "7f"
                                    << "" << QByteArray("\x7F", 1);
    // Data bytes stop at 7F: from 80 on the device takes a byte for a status byte.
    QTest::newRow("hex status byte refused") << true << "43 10 4C 00 9F 7F"
                                             << "43 10 4C 00 9 7F"
                                             << "" << QByteArray::fromHex("43104c00097f");
    QTest::newRow("hex 80 refused") << true << "80"
                                    << "8"
                                    << "80" + hexRange << QByteArray("\x08", 1);
    QTest::newRow("decimal 127 stays") << false << "1278"
                                       << "127"
                                       << "1278" + decRange << QByteArray("\x7F", 1);
    QTest::newRow("decimal 255 refused") << false << "255"
                                         << "25"
                                         << "255" + decRange << QByteArray("\x19", 1);
    // Letters are refused in decimal without a problem text: "1a2" keeps "12", stored as 12, 0x0C.
    QTest::newRow("decimal letters refused") << false << "1a2"
                                             << "12"
                                             << "" << QByteArray("\x0C", 1);
    // Punctuation is dropped in hex too, so "1,2" reads as the one byte 0x12.
    QTest::newRow("punctuation refused") << true << "1,2"
                                         << "12"
                                         << "" << QByteArray("\x12", 1);
}

void TestPresetEditor::sysexTyping()
{
    QFETCH(bool, hex);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QFETCH(QByteArray, bytes);
    Fixture f;
    auto *sysex = new SysexMessage;
    f.preset(0)->GetFirstStream() << sysex;
    f.show(f.preset(0));
    f.get<QPushButton>("btnSysex")->click();
    SysexContentDialog *dialog = f.panel->sysexDialog();
    (hex ? dialog->findChild<QRadioButton *>("rbHex") : dialog->findChild<QRadioButton *>("rbDec"))
        ->click();
    auto *box = dialog->findChild<MidiTextBox *>("txtSysex");
    box->setFocus();
    QTest::keyClicks(box, typed);
    QCOMPARE(box->toPlainText(), text);
    // Beside the field: why the last keystroke was not taken.
    QCOMPARE(dialog->findChild<QLabel *>("lblProblem")->text(), problem);
    // Return, Delete, Tab and Escape leave a valid text as it is.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Delete, Qt::Key_Tab, Qt::Key_Escape})
        QTest::keyClick(box, k);
    QCOMPARE(box->toPlainText(), text);
    QVERIFY(dialog->isVisible());
    // OK stores the kept text's bytes and the command stays current.
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    auto *stored = qobject_cast<SysexMessage *>(f.preset(0)->GetFirstStream().at(0));
    QVERIFY(stored);
    QCOMPARE(stored->GetData(), bytes);
    QCOMPARE(f.panel->currentCommand(), stored);
}

// In decimal the bytes read 067 016 076 and the F0 label reads 240; the typed " 1" stores as 01,
// and the delay of 40 stays on the command.
void TestPresetEditor::sysexAcceptKeepsDelay()
{
    Fixture f;
    auto *sysex = qobject_cast<SysexMessage *>(makeCommand(CmdSysEx, 0, 0, 0));
    sysex->SetDelay(new CustomMessage(CmdBlockingDelay));
    sysex->delay->SetParam1(40);
    f.preset(0)->GetFirstStream() << sysex;
    f.show(f.preset(0));
    f.get<QPushButton>("btnSysex")->click();
    SysexContentDialog *dialog = f.panel->sysexDialog();
    auto *box = dialog->findChild<MidiTextBox *>("txtSysex");
    QCOMPARE(box->toPlainText(), QStringLiteral("43 10 4C"));
    dialog->findChild<QRadioButton *>("rbDec")->click();
    QCOMPARE(box->toPlainText(), QStringLiteral("067 016 076"));
    QCOMPARE(dialog->findChild<QLabel *>("lblF0")->text(), QStringLiteral("240"));
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, " 1");
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(describe(f.preset(0)->GetFirstStream()), QStringList{"SysEx 43 10 4C 01 delay 40"});
    QVERIFY(!dialog->isVisible());
}

// OK on SysEx bytes typed and typed back to what the command holds stores nothing: the
// command stays, the setup keeps the mark it had and saves the file it was saved as. Bytes
// that differ are stored and mark it.
void TestPresetEditor::sysexAcceptUnchangedBytes()
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());
    ScriptedPrompter prompter;
    Fixture f;
    auto *sysex = makeCommand(CmdSysEx, 0, 0, 0);
    f.preset(0)->GetFirstStream() << sysex;
    const QString path = dir.filePath(QStringLiteral("live.dhp"));
    Setup reread;
    QVERIFY(ReadBack::savedAs(f.w, prompter, path, reread));
    // Reads a whole file, or gives an empty array when it cannot be opened.
    const auto readFile = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray saved = readFile(path);
    QVERIFY(!saved.isEmpty());
    // The save may have asked; clearing the log lets the later check see only questions asked
    // after it.
    prompter.asked.clear();
    QVERIFY(!f.w->isModified());
    QVERIFY(!f.w->isWindowModified());

    f.show(f.preset(0));
    f.get<QPushButton>("btnSysex")->click();
    SysexContentDialog *dialog = f.panel->sysexDialog();
    auto *box = dialog->findChild<MidiTextBox *>("txtSysex");
    QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QCOMPARE(box->toPlainText(), QStringLiteral("43 10 4C"));
    // Typing " 7F" and then three Backspaces brings the text back to what is stored, while the
    // dialog still holds typing.
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, " 7F");
    QCOMPARE(box->toPlainText(), QStringLiteral("43 10 4C 7F"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->toPlainText(), QStringLiteral("43 10 4C"));
    QVERIFY(dialog->holdsTyping());
    ok->click();
    QVERIFY(!dialog->isVisible());
    // After OK the dialog is for no command any more.
    QCOMPARE(dialog->openedFor(), nullptr);
    // The command itself stays (compared as an address: a replaced one is gone).
    QVERIFY(f.preset(0)->GetFirstStream().value(0) == sysex);
    QCOMPARE(describe(f.preset(0)->GetFirstStream()), QStringList{"SysEx 43 10 4C"});
    QVERIFY(!f.w->isModified());
    QVERIFY(!f.w->isWindowModified());
    // Saved as before, so Save writes the same path without asking, and the file's bytes must not
    // change.
    f.w->findChild<QAction *>(QStringLiteral("actionSave_setup"))->trigger();
    QCOMPARE(readFile(path), saved);
    QVERIFY(prompter.asked.isEmpty());

    // Typed in decimal and back the same.
    f.get<QPushButton>("btnSysex")->click();
    dialog->findChild<QRadioButton *>("rbDec")->click();
    QCOMPARE(box->toPlainText(), QStringLiteral("067 016 076"));
    box->moveCursor(QTextCursor::End);
    // Backspace removes the final 6 of 076 and typing 6 restores it, again equal to the stored
    // bytes.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, "6");
    ok->click();
    QVERIFY(!dialog->isVisible());
    QVERIFY(f.preset(0)->GetFirstStream().value(0) == sysex);
    QVERIFY(!f.w->isWindowModified());
    // Back to hex, so the next opening shows the hex text.
    dialog->findChild<QRadioButton *>("rbHex")->click();

    // A change is stored and marks the setup.
    f.get<QPushButton>("btnSysex")->click();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, " 7F");
    ok->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(describe(f.preset(0)->GetFirstStream()), QStringList{"SysEx 43 10 4C 7F"});
    QVERIFY(f.w->isModified());
    QVERIFY(f.w->isWindowModified());
    // The changed setup was not saved, so the file still holds the old bytes.
    QCOMPARE(readFile(path), saved);
}

// OK for a command the panel no longer shows stores nothing and says so; the dialog stays
// with what was typed until the command is selected again. A click on Edit SysEx content for
// another command does not drop what was typed unasked, and deleting the command closes the
// dialog.
void TestPresetEditor::sysexAcceptAfterSelectionMoved()
{
    ScriptedPrompter prompter;
    Fixture f;
    auto *sysex = makeCommand(CmdSysEx, 0, 0, 0);
    auto *other = new SysexMessage;
    f.preset(0)->GetFirstStream() << sysex << new MidiMessage(CmdProgChange) << other;
    f.w->pressSwitch(0);
    f.get<QPushButton>("btnSysex")->click();
    SysexContentDialog *dialog = f.panel->sysexDialog();
    auto *box = dialog->findChild<MidiTextBox *>("txtSysex");
    QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, " 1");
    // Asked for again, the dialog keeps what is typed for its command.
    f.get<QPushButton>("btnSysex")->click();
    QCOMPARE(box->toPlainText(), QStringLiteral("43 10 4C 1"));
    QVERIFY(prompter.asked.isEmpty());
    // With row 1, a Program Change, selected, OK cannot store and tells where the bytes belong.
    clickRow(f.list(1), 1);
    ok->click();
    QCOMPARE(prompter.askedText(),
             QStringLiteral("information: Edit SysEx content: These bytes are for the SysEx "
                            "command in row 1 of the first message stream of preset 1, which "
                            "the preset editor does not show now. Select it there and press OK "
                            "again to store them, or press Cancel to drop them."));
    QVERIFY(dialog->isVisible());
    QCOMPARE(box->toPlainText(), QStringLiteral("43 10 4C 1"));
    QCOMPARE(describe(f.preset(0)->GetFirstStream()),
             (QStringList{"SysEx 43 10 4C", "ProgChange ch1 0 0", "SysEx "}));
    QVERIFY(!f.w->isModified());

    // Another preset and back: the editor lands on the command being typed for.
    f.w->pressSwitch(1);
    f.w->pressSwitch(0);
    QCOMPARE(f.panel->currentCommand(), sysex);
    QCOMPARE(f.list(1)->currentRow(), 0);
    // Moved down and up again with the list's buttons, it is still the one being edited.
    QTest::mouseClick(f.list(1)->findChild<QWidget *>("btnDown"), Qt::LeftButton);
    QCOMPARE(f.preset(0)->GetFirstStream().at(1), sysex);
    QTest::mouseClick(f.list(1)->findChild<QWidget *>("btnUp"), Qt::LeftButton);
    QCOMPARE(f.panel->currentCommand(), sysex);
    ok->click();
    QCOMPARE(describe(f.preset(0)->GetFirstStream()),
             (QStringList{"SysEx 43 10 4C 01", "ProgChange ch1 0 0", "SysEx "}));
    QVERIFY(!dialog->isVisible());
    QVERIFY(f.w->isModified());

    // Cancel after an edit changes nothing; opening again shows the stored bytes.
    clickRow(f.list(1), 0);
    f.get<QPushButton>("btnSysex")->click();
    QCOMPARE(box->toPlainText(), QStringLiteral("43 10 4C 01"));
    QTest::keyClicks(box, " 2");
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(describe(f.preset(0)->GetFirstStream().at(0)), QStringLiteral("SysEx 43 10 4C 01"));

    // Typed bytes and the editor asked for another SysEx command: asked, No keeps them.
    f.get<QPushButton>("btnSysex")->click();
    QTest::keyClicks(box, " 3");
    clickRow(f.list(1), 2);
    prompter.asked.clear();
    prompter.buttons << QMessageBox::No;
    f.get<QPushButton>("btnSysex")->click();
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].text,
             QStringLiteral("The bytes typed for the SysEx command in row 1 of the first message "
                            "stream of preset 1 are not stored. Drop them and edit this command "
                            "instead?"));
    QCOMPARE(box->toPlainText(), QStringLiteral("43 10 4C 01 3"));
    // Yes opens the other command.
    prompter.buttons << QMessageBox::Yes;
    f.get<QPushButton>("btnSysex")->click();
    QCOMPARE(dialog->openedFor(), other);
    QCOMPARE(box->toPlainText(), QString());

    // The command deleted from its stream takes the dialog with it.
    QTest::keyClicks(box, "7F");
    QVERIFY(dialog->isVisible());
    // Deleting the current row, the command being edited, closes the dialog and leaves it for no
    // command.
    key(f.list(1), Qt::Key_Delete);
    QCOMPARE(describe(f.preset(0)->GetFirstStream()),
             (QStringList{"SysEx 43 10 4C 01", "ProgChange ch1 0 0"}));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->openedFor(), nullptr);
}

// holder 31 is switch 2 of bank 03: three up presses, then switch index 1. The change names a
// switch by its last digit, so "global 5" is index 4.
void TestPresetEditor::sysexTypingAcrossChanges_data()
{
    QTest::addColumn<int>("holder");    // the preset whose SysEx bytes are typed
    QTest::addColumn<int>("away");      // banks stepped up after typing (the editor moves on)
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("successor"); // where the command is afterwards; -1: it went

    QTest::newRow("global click on another switch") << 0 << 0 << "global 5" << 0;
    // Its stream also activates the stompbox of switch 6, which the indicator makes a patch.
    QTest::newRow("a command beside it goes") << 0 << 0 << "stomp indicator 6" << 0;
    QTest::newRow("its own switch made global, from bank 03") << 31 << 0 << "global 2" << 1;
    // The logo closes the configuration screens.
    QTest::newRow("Direct Select keeps bank 03") << 35 << 2 << "Direct Select" << 35;
    QTest::newRow("its preset leaves the file") << 14 << 2 << "global 5" << -1;
}

// SysEx bytes typed and not yet stored when the setup takes new contents: a change that
// keeps their command keeps the dialog open on the command that now stands for it, with
// what was typed; the editor shows that command (once its preset is chosen again, where
// the change closed the screen) and OK stores the bytes there, as the file then holds
// them. A change that drops the command closes the dialog.
void TestPresetEditor::sysexTypingAcrossChanges()
{
    QFETCH(int, holder);
    QFETCH(int, away);
    QFETCH(QString, change);
    QFETCH(int, successor);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());
    ScriptedPrompter prompter;
    Fixture f;
    auto *setup = new Setup;
    setup->SetControllerType(Setup::ControllerTypeDhFcb);
    auto *pc = new MidiMessage(CmdProgChange);
    pc->data1 = 5;
    setup->FixedPreset(holder)->GetFirstStream() << pc << makeCommand(CmdSysEx, 0, 0, 0);
    // For the stomp row, preset 5 becomes the stompbox FX and an activation of it goes third in
    // the holder's stream.
    const bool stomp = change.startsWith(QLatin1String("stomp"));
    if (stomp) {
        makeStompbox(setup, 5, QStringLiteral("FX"));
        auto *activation = qobject_cast<CustomMessage *>(makeCommand(CmdActivateEffect, 0, 0, 1));
        activation->SetItem(setup->FixedPreset(5));
        setup->FixedPreset(holder)->GetFirstStream() << activation;
    }
    f.w->init(5, QString(), setup, nullptr);
    f.setup = setup;

    PictureDriver mouse(f.w.data());
    // Steps to the holder's bank, then presses its switch, so the editor shows the holder.
    for (int i = 0; i < holder / 10; ++i)
        mouse.pressSwitch(SwitchSimulator::SwitchUp);
    mouse.pressSwitch(holder % 10);
    QCOMPARE(f.panel->preset(), setup->FixedPreset(holder));
    // Row 1 holds the SysEx; " 7F" is typed at its end and not stored.
    clickRow(f.list(1), 1);
    f.get<QPushButton>("btnSysex")->click();
    SysexContentDialog *dialog = f.panel->sysexDialog();
    auto *box = dialog->findChild<MidiTextBox *>("txtSysex");
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, " 7F");
    for (int i = 0; i < away; ++i)
        mouse.pressSwitch(SwitchSimulator::SwitchUp);

    // Yes is queued only where the change removes the command's preset, the one case that asks.
    if (successor < 0)
        prompter.buttons << QMessageBox::Yes;
    if (change.startsWith(QLatin1String("global"))) {
        // The change's last digit is a 1-based switch number: "global 2" clicks switch index 1.
        mouse.click(mouse.globalPoint(change.back().digitValue() - 1));
    } else if (stomp) {
        mouse.click(mouse.indicatorPoint(change.back().digitValue() - 1, false));
        QCOMPARE(setup->FixedPreset(5)->GetType(), int(ItemPatch));
    } else {
        // Direct-select mode is chosen through the logo's dialog by its radio button.
        mouse.chooseOnLogo({QStringLiteral("rbDirSel")});
        QCOMPARE(setup->globalData->OPERATIONMODE, int(DirectSelectMode));
    }
    // Asked only where the command goes with its preset.
    QCOMPARE(prompter.asked.size(), successor < 0 ? 1 : 0);
    prompter.asked.clear();

    Setup reread;
    if (successor < 0) {
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->openedFor(), nullptr);
        // Where the command went, the saved file must hold the typed bytes nowhere.
        QVERIFY(ReadBack::savedAs(f.w, prompter, dir.filePath(QStringLiteral("went.dhp")), reread));
        for (int i = 0; i < Setup::FixedPresetCount; ++i)
            for (const Command *c : reread.FixedPreset(i)->GetFirstStream())
                QVERIFY(describe(c) != QLatin1String("SysEx 43 10 4C 7F"));
        return;
    }
    QVERIFY(dialog->isVisible());
    QCOMPARE(box->toPlainText(), QStringLiteral("43 10 4C 7F"));
    Preset *now = setup->FixedPreset(successor);
    // The dialog is now for the command at row 1 of the successor preset.
    QCOMPARE(dialog->openedFor(), now->GetFirstStream().value(1));
    if (!f.w->isPresetConfigOpen()) {
        // Nothing shows the command: OK says where it is, and stays.
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(prompter.asked[0].text.contains(
            QStringLiteral("row 2 of the first message stream of preset %1,").arg(successor + 1)));
        QVERIFY(dialog->isVisible());
        // Reopens the preset screen, steps up to bank successor / 10 and presses switch successor
        // % 10.
        f.w->togglePresetConfig();
        while (mouse.sim()->currentBank() != successor / 10)
            mouse.pressSwitch(SwitchSimulator::SwitchUp);
        mouse.pressSwitch(successor % 10);
    }
    // The editor is on the command that stands for it now.
    QCOMPARE(f.panel->preset(), now);
    QCOMPARE(f.panel->currentCommand(), now->GetFirstStream().value(1));
    QCOMPARE(mouse.sim()->selectedPreset(), successor);
    // OK stores " 7F" on that command, and the saved file holds it there.
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog->isVisible());
    QCOMPARE(describe(now->GetFirstStream()),
             (QStringList{"ProgChange ch1 5 0", "SysEx 43 10 4C 7F"}));
    QVERIFY(ReadBack::savedAs(f.w, prompter, dir.filePath(QStringLiteral("kept.dhp")), reread));
    QCOMPARE(describe(reread.FixedPreset(successor)->GetFirstStream()),
             (QStringList{"ProgChange ch1 5 0", "SysEx 43 10 4C 7F"}));
}

// A setup read from a file may hold a SysEx byte from 0x80 on: it is shown as stored and
// said to be no data byte; edits around it are taken, OK waits until it is removed, and a
// new such byte is refused with its reason.
void TestPresetEditor::sysexStoredStatusByte()
{
    Fixture f;
    auto *sysex = new SysexMessage;
    sysex->SetData(QByteArray::fromHex("439f"));
    f.preset(0)->GetFirstStream() << sysex;
    f.show(f.preset(0));
    f.get<QPushButton>("btnSysex")->click();
    SysexContentDialog *dialog = f.panel->sysexDialog();
    auto *box = dialog->findChild<MidiTextBox *>("txtSysex");
    auto *problem = dialog->findChild<QLabel *>("lblProblem");
    QPushButton *ok = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    // The problem text for a stored byte out of range; %1 is the range in the current base.
    const QString stored =
        QStringLiteral(" is not a data byte (%1). OK stays off until it is removed.");
    QCOMPARE(box->toPlainText(), QStringLiteral("43 9F"));
    QCOMPARE(problem->text(), "9F" + stored.arg("00 to 7F"));
    // OK is off while the out-of-range byte stays, and focus is in the text so keys edit it.
    QVERIFY(!ok->isEnabled());
    // The keys go to the text, not to the one button left.
    QCOMPARE(dialog->focusWidget(), static_cast<QWidget *>(box));
    // Cancel keeps the command as stored, unmarked.
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(f.preset(0)->GetFirstStream().at(0), sysex);
    QVERIFY(!f.w->isModified());

    f.get<QPushButton>("btnSysex")->click();
    box->setFocus();
    // Keys after the stored 9F are taken; OK stays off because 9F is still there.
    QTest::keyClicks(box, " 1 8");
    QCOMPARE(box->toPlainText(), QStringLiteral("43 9F 1 8"));
    QVERIFY(!ok->isEnabled());
    // In decimal the same, in decimal.
    dialog->findChild<QRadioButton *>("rbDec")->click();
    // In decimal 9F reads 159; back in hex every byte shows with two digits, "01 08".
    QCOMPARE(box->toPlainText(), QStringLiteral("067 159 001 008"));
    QCOMPARE(problem->text(), "159" + stored.arg("0 to 127"));
    dialog->findChild<QRadioButton *>("rbHex")->click();
    QCOMPARE(box->toPlainText(), QStringLiteral("43 9F 01 08"));
    box->setFocus();
    // A 0 after 08 would make 080, above the range, so it is refused and the text stays.
    QTest::keyClicks(box, "0");
    QCOMPARE(box->toPlainText(), QStringLiteral("43 9F 01 08"));
    QCOMPARE(problem->text(), QStringLiteral("080 is not a data byte (00 to 7F)."));
    // Away with the 9F: behind it, two Backspaces.
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(box, Qt::Key_Right);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->toPlainText(), QStringLiteral("43 9 01 08"));
    QCOMPARE(problem->text(), QString());
    QVERIFY(ok->isEnabled());
    // The second Backspace removes the 9 and leaves two spaces; OK stores 43 01 08 and marks the
    // setup.
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->toPlainText(), QStringLiteral("43  01 08"));
    ok->click();
    QCOMPARE(describe(f.preset(0)->GetFirstStream()), QStringList{"SysEx 43 01 08"});
    QVERIFY(f.w->isModified());
}

// Texts the user reads: the kind buttons of the command editor and the SysEx dialog's title.
void TestPresetEditor::formTexts()
{
    Fixture f;
    f.preset(0)->GetFirstStream() << new SysexMessage;
    f.show(f.preset(0));
    QStringList kinds;
    for (const char *name : {"rbMidi", "rbEffect", "rbExprPedal", "rbRelay", "rbLEDs"})
        kinds << f.get<QRadioButton>(name)->text();
    QCOMPARE(kinds, (QStringList{"MIDI", "Stomp", "Expr.", "Relay", "LEDs"}));
    f.get<QPushButton>("btnSysex")->click();
    QCOMPARE(f.panel->sysexDialog()->windowTitle(), QStringLiteral("Edit SysEx content"));
    QCOMPARE(f.get<QPushButton>("btnSysex")->text(), QStringLiteral("Edit SysEx content..."));
}

void TestPresetEditor::nameAndComment()
{
    // Stored before the window is built; init() cleared it for this test.
    QSettings().setValue("presettoggle", true);
    Fixture f;
    f.show(f.preset(5));
    auto *name = f.get<QLineEdit>("txtName");
    name->selectAll();
    QTest::keyClicks(name, "CLEAN AND LONG NAME!");
    // The name keeps 16 characters: "CLEAN AND LONG N".
    QCOMPARE(f.preset(5)->GetName(), QStringLiteral("CLEAN AND LONG N"));
    auto *comment = f.get<QLineEdit>("txtComment");
    comment->selectAll();
    QTest::keyClicks(comment, "verse");
    QCOMPARE(f.preset(5)->GetComment(), QStringLiteral("verse"));
    auto *toggle = f.get<QCheckBox>("cbToggling");
    QVERIFY(toggle->isVisibleTo(f.panel));
    toggle->click();
    QVERIFY(f.preset(5)->GetToggle());
    // Stompboxes never toggle.
    makeStompbox(f.setup, 6, QStringLiteral("FX"));
    f.show(f.preset(6));
    QVERIFY(!toggle->isVisibleTo(f.panel));
}

void TestPresetEditor::roundTripThroughImage()
{
    Fixture f;
    makeStompbox(f.setup, 3, QStringLiteral("WAH"));
    f.show(f.preset(0));
    CommandList *list = f.list(1);
    // A program change on channel 3, a relay, an LED command with a delay, an effect.
    QTest::mouseClick(list->findChild<QWidget *>("btnAdd"), Qt::LeftButton);
    f.get<QSpinBox>("numChannel")->setValue(3);
    f.get<QSpinBox>("numValue1")->setValue(42);
    QTest::mouseClick(list->findChild<QWidget *>("btnAdd"), Qt::LeftButton);
    f.get<QRadioButton>("rbRelay")->click();
    f.get<QRadioButton>("rb2")->click();
    QTest::mouseClick(list->findChild<QWidget *>("btnAdd"), Qt::LeftButton);
    f.get<QRadioButton>("rbLEDs")->click();
    f.get<QCheckBox>("cbLed3")->click();
    f.get<QCheckBox>("cbDelay")->click();
    f.get<QSlider>("trkDelay")->setValue(30);
    QTest::mouseClick(list->findChild<QWidget *>("btnAdd"), Qt::LeftButton);
    f.get<QRadioButton>("rbEffect")->click();
    f.get<QRadioButton>("rb1")->click();
    // Ctrl+C copies the current row, the effect, into preset 1's second stream; preset 3, the
    // stompbox, is compared too.
    key(list, Qt::Key_C, Qt::ControlModifier);
    f.show(f.preset(1));
    key(f.list(2), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(describe(f.preset(0)->GetFirstStream()),
             (QStringList{"ProgChange ch3 41 0", "OpenRelay 0 0 0", "BlinkLED 4 0 0 delay 30",
                          "ActivateEffect 0 0 3 WAH"}));

    // Builds the binary image and reads it into a fresh setup; each compared preset must give
    // equal descriptions and equal serialized first streams.
    QVERIFY(f.setup->BuildImage());
    Setup copy;
    QVERIFY2(copy.FromImage(f.setup->FileData(), true), qPrintable(copy.lastError));
    for (int i : {0, 1, 3}) {
        QCOMPARE(describe(copy.FixedPreset(i)->GetFirstStream()),
                 describe(f.preset(i)->GetFirstStream()));
        QCOMPARE(describe(copy.FixedPreset(i)->GetSecondStream()),
                 describe(f.preset(i)->GetSecondStream()));
        QCOMPARE(copy.FixedPreset(i)->GetFirstStream().Serialize(),
                 f.preset(i)->GetFirstStream().Serialize());
    }
    // The default template holds the application name, whose slash names no directory.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());
    // The same file name, since the export names its file.
    QVERIFY(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
    // Both setups export a text file of the same name into separate directories, and the two
    // files' bytes must be equal.
    QString error;
    QVERIFY2(f.setup->ExportText(dir.filePath("a/setup.txt"), true, &error), qPrintable(error));
    QVERIFY2(copy.ExportText(dir.filePath("b/setup.txt"), true, &error), qPrintable(error));
    QFile a(dir.filePath("a/setup.txt")), b(dir.filePath("b/setup.txt"));
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
}

QTEST_MAIN(TestPresetEditor)
#include "tst_preseteditor.moc"
