// Each family of panels stands alone: the module preset editor, the classic preset panel
// and the service dialogs run here on a small host of the test's own, linked without the
// main window, and what they ask of their host is what a user's edits should ask.
#include "CalibrationDialog.h"
#include "CommandList.h"
#include "CustomMessage.h"
#include "DHCommunicationDialog.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "FakePanelHost.h"
#include "GlobalData.h"
#include "ItemType.h"
#include "MidiMessage.h"
#include "MidiTestDialog.h"
#include "ModeSelectionDialog.h"
#include "Preset.h"
#include "PresetConfigCtrl.h"
#include "Setup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {
// The exact status text the panel must show when a paste leaves out one command; the "paste takes
// its notice away" row also preloads it as the host's current message, so both rows must use this
// same string.
const QString SkippedNotice = QStringLiteral(
    "1 copied command was not pasted: the item it names is gone or of another kind now.");

// Looks a widget up by object name anywhere below parent and aborts the whole run with qFatal when
// it is missing, so a renamed widget stops the test at once instead of leaving a null pointer to
// dereference.
template <class T> T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// Types the text over the whole content of a line edit or spin box, as a user would.
void typeOver(QWidget *field, const QString &text)
{
    // Focus and select-all come first so the typed text replaces the old content; typing "3" into
    // a spin box that shows 1 then gives 3, not 13 or 31.
    field->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
    else if (auto *box = qobject_cast<QAbstractSpinBox *>(field))
        box->selectAll();
    // keyClicks sends one key event per character, so a field that reacts to every change reports
    // once per character: renaming to "AB" is expected to give the refreshPresetName and
    // setModified pair twice.
    QTest::keyClicks(field, text);
}

// Clicks the centre of the row's first cell on the viewport, so the row is selected the way a user
// would select it; the row must be visible for the click to land on it.
void clickRow(CommandList *list, int row)
{
    QTableWidget *table = list->table();
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
}

// The key goes with the Control modifier, so Key_C and Key_V act as the copy and paste shortcuts;
// the table takes focus first so the shortcut reaches the list.
void key(CommandList *list, Qt::Key k)
{
    list->table()->setFocus();
    QTest::keyClick(list->table(), k, Qt::ControlModifier);
}

// Collects the trimmed text of column 0 for each row, with an empty string for a row without an
// item, so the expected rows can be written without padding.
QStringList rowTexts(const CommandList *list)
{
    QStringList rows;
    const QTableWidget *table = list->table();
    for (int row = 0; row < table->rowCount(); ++row)
        rows << (table->item(row, 0) ? table->item(row, 0)->text().trimmed() : QString());
    return rows;
}
} // namespace

// Each slot ending in _data fills the table of the slot with the same name, and QtTest runs that
// slot once per row.
class TestPanelHost : public QObject
{
    Q_OBJECT

private slots:
    void modulePresetEditor_data();
    void modulePresetEditor();
    void classicPresetPanel_data();
    void classicPresetPanel();
    void serviceDialogs_data();
    void serviceDialogs();
};

// offset is the host's display offset for program numbers, channel the host's last MIDI channel,
// action the user step, calls the host calls that step must produce in order, rows the list
// afterwards and name the preset name afterwards.
void TestPanelHost::modulePresetEditor_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("name");

    // The preset's Program Change carries data1 = 1, so it reads 002 when the host counts from 1
    // and 001 when it counts from 0, while channel 0 reads as Ch.01.
    const QString pc = QStringLiteral("Ch.01 | ProgChange 002");
    QTest::newRow("shown, Program Change 1 to 128") << 1 << 0 << "none"
                                                    << "" << QStringList{pc} << "INTRO";
    QTest::newRow("shown, Program Change 0 to 127")
        << 0 << 0 << "none"
        << "" << QStringList{"Ch.01 | ProgChange 001"} << "INTRO";
    QTest::newRow("rename") << 1 << 0 << "rename"
                            << "refreshPresetName setModified refreshPresetName setModified"
                            << QStringList{pc} << "AB";
    QTest::newRow("comment") << 1 << 0 << "comment"
                             << "setModified setModified" << QStringList{pc} << "INTRO";
    // The added command takes the host's last channel 5, shown as Ch.06, and the host hears
    // setLastMidiChannel 5 after setModified.
    QTest::newRow("add on the host's last channel")
        << 1 << 5 << "add"
        << "setModified setLastMidiChannel 5" << QStringList{pc, "Ch.06 | ProgChange 001"}
        << "INTRO";
    // Typing 3 into the channel box stores channel 2, reports it to the host before setModified,
    // and the row then reads Ch.03.
    QTest::newRow("channel remembered")
        << 1 << 0 << "channel"
        << "setLastMidiChannel 2 setModified" << QStringList{"Ch.03 | ProgChange 002"} << "INTRO";
    // A paste that leaves out a command whose item changed kind says so in the status bar,
    // and the next paste takes that notice away but leaves other messages.
    const QString effect = QStringLiteral("Set stompbox FX OFF");
    // Nothing is pasted here, so no setModified is expected and the rows stay as they were.
    QTest::newRow("paste leaves a notice")
        << 1 << 0 << "paste stale"
        << "showStatusMessage " + SkippedNotice << QStringList{pc, effect} << "INTRO";
    // The double space is a showStatusMessage with empty text, which clears the old notice before
    // the pasted row marks the preset modified; the copied first row ends up at the top, so the
    // row appears twice.
    QTest::newRow("paste takes its notice away")
        << 1 << 0 << "paste after notice"
        << "showStatusMessage  setModified" << QStringList{pc, pc, effect} << "INTRO";
    // The host's message is not the skip notice, so the paste leaves it standing and only reports
    // the modification.
    QTest::newRow("paste leaves other messages")
        << 1 << 0 << "paste after message"
        << "setModified" << QStringList{pc, pc, effect} << "INTRO";
}

void TestPanelHost::modulePresetEditor()
{
    QFETCH(int, offset);
    QFETCH(int, channel);
    QFETCH(QString, action);

    // offset and channel are set before the panel is built, so init and setPreset already read the
    // host's values.
    FakePanelHost host;
    host.offset = offset;
    host.channel = channel;
    Setup setup;
    setup.SetControllerType(Setup::ControllerTypeDhFcb);
    Preset *preset = setup.FixedPreset(0);
    preset->SetName(QStringLiteral("INTRO"));
    auto *pc = new MidiMessage(CmdProgChange);
    // data1 = 1 gives the 002 and 001 texts of the first two data rows.
    pc->data1 = 1;
    preset->GetFirstStream() << pc;
    const bool paste = action.startsWith(QLatin1String("paste"));
    if (paste) {
        // Only paste rows get the second command: fixed preset 3 becomes a stompbox named FX, and
        // the effect command pointing at it reads "Set stompbox FX OFF".
        Preset *stomp = setup.FixedPreset(3);
        stomp->SetType(ItemStompbox);
        stomp->SetName(QStringLiteral("FX"));
        auto *effect = new CustomMessage(CmdActivateEffect);
        effect->SetItem(stomp);
        preset->GetFirstStream() << effect;
    }

    // The panel is a child of the host's widget, so it goes away with the host at the end of the
    // function.
    auto *panel = new PresetConfigCtrl(&host.widget);
    panel->init(&host, false);
    panel->setPreset(preset, &setup);
    host.widget.resize(1000, 300);
    host.widget.show();
    // Mouse clicks need a laid-out, exposed table, since clickRow aims at cell rectangles.
    QVERIFY(QTest::qWaitForWindowExposed(&host.widget));
    // Calls made while the panel is built and filled are dropped, so only the action's calls are
    // compared.
    host.calls.clear();

    if (action == QLatin1String("rename")) {
        typeOver(child<QLineEdit>(panel, "txtName"), QStringLiteral("AB"));
    } else if (action == QLatin1String("comment")) {
        typeOver(child<QLineEdit>(panel, "txtComment"), QStringLiteral("hi"));
    } else if (action == QLatin1String("add")) {
        child<QToolButton>(panel->firstList(), "btnAdd")->click();
    } else if (action == QLatin1String("channel")) {
        typeOver(child<QSpinBox>(panel, "numChannel"), QStringLiteral("3"));
    } else if (paste) {
        CommandList *list = panel->firstList();
        const bool stale = action == QLatin1String("paste stale");
        // The stale case copies the effect in row 1; the other paste cases copy the Program Change
        // in row 0.
        clickRow(list, stale ? 1 : 0);
        key(list, Qt::Key_C);
        // Turning the copied command's stompbox item into a patch after the copy makes it a
        // command whose item is of another kind, which the paste must leave out.
        if (stale)
            setup.FixedPreset(3)->SetType(ItemPatch);
        else
            host.status = action == QLatin1String("paste after notice")
                              ? SkippedNotice
                              : QStringLiteral("Patchdump successfully received.");
        clickRow(list, 0);
        // Calls made by selecting and copying are dropped again, so the expected calls come from
        // Ctrl+V alone.
        host.calls.clear();
        key(list, Qt::Key_V);
    }

    QTEST(host.takeCalls(), "calls");
    QTEST(rowTexts(panel->firstList()), "rows");
    QTEST(preset->GetName(), "name");
    // The host's font is the one the lists and the message types show.
    QCOMPARE(panel->firstList()->table()->font(), host.font);
    QCOMPARE(child<QComboBox>(panel, "cmbMsgTypeMIDI")->font(), host.font);
}

// shownPc1 is the value the PC1 box shows and storedPc1 the value kept in the preset; with offset
// 1 a stored 9 shows as 10, and typing 42 stores 41, while with offset 0 both are equal.
void TestPanelHost::classicPresetPanel_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<int>("shownPc1");
    QTest::addColumn<int>("storedPc1");
    QTest::addColumn<QString>("name");

    QTest::newRow("shown 1 to 128") << 1 << "none"
                                    << "" << 10 << 9 << "PRESET 001";
    QTest::newRow("shown 0 to 127") << 0 << "none"
                                    << "" << 9 << 9 << "PRESET 001";
    QTest::newRow("rename") << 1 << "rename"
                            << "refreshPresetName setModified refreshPresetName setModified" << 10
                            << 9 << "AB";
    QTest::newRow("PC1 typed, 1 to 128") << 1 << "pc1"
                                         << "setModified setModified" << 42 << 41 << "PRESET 001";
    QTest::newRow("PC1 typed, 0 to 127") << 0 << "pc1"
                                         << "setModified setModified" << 42 << 42 << "PRESET 001";
    // A single click on the PC2 box gives one setModified and leaves PC1 as it was.
    QTest::newRow("PC2 switched on") << 1 << "pc2"
                                     << "setModified" << 10 << 9 << "PRESET 001";
}

void TestPanelHost::classicPresetPanel()
{
    QFETCH(int, offset);
    QFETCH(QString, action);

    FakePanelHost host;
    host.offset = offset;
    FCBSetup setup;
    setup.SetZelFirmware(true);
    FCBPreset *preset = setup.PresetAt(0);
    preset->SetName(QStringLiteral("PRESET 001"));
    // PC1 holds 9 and is switched on, which gives the shownPc1 values 10 and 9 of the data rows.
    preset->pc[0] = 9;
    preset->pcEnabled[0] = true;

    auto *panel = new FCBPresetConfig(&host.widget);
    panel->init(&host, true, false, false);
    panel->setPreset(preset);
    host.widget.resize(900, 200);
    host.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.widget));
    // Calls made while the panel is filled are dropped before the action.
    host.calls.clear();

    if (action == QLatin1String("rename")) {
        typeOver(child<QLineEdit>(panel, "txtName"), QStringLiteral("AB"));
    } else if (action == QLatin1String("pc1")) {
        typeOver(child<QSpinBox>(panel, "numPC1"), QStringLiteral("42"));
    } else if (action == QLatin1String("pc2")) {
        auto *box = child<QCheckBox>(panel, "cbPC2");
        // The click lands near the left edge, halfway down, where the check box draws its
        // indicator, and the check that follows makes sure it switched PC2 on.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        QVERIFY(preset->pcEnabled[1]);
    }

    QTEST(host.takeCalls(), "calls");
    QTEST(child<QSpinBox>(panel, "numPC1")->value(), "shownPc1");
    QTEST(int(preset->pc[0]), "storedPc1");
    QTEST(preset->GetName(), "name");
}

// calls holds the single host call each dialog action must cause, or nothing when the action must
// not reach the host.
void TestPanelHost::serviceDialogs_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("calls");

    // The expected argument is the block the dialog sends, written in hex after the three typed
    // values.
    QTest::newRow("calibration sent") << "calibration"
                                      << "send"
                                      << "sendCalibration 051402780405060708090a0b0c0d0e0f";
    // Without setCalibrationData the dialog has no block, so Send must not reach the host.
    QTest::newRow("calibration without a block") << "calibration"
                                                 << "send alone"
                                                 << "";
    QTest::newRow("MIDI test") << "miditest"
                               << "test"
                               << "runMidiTest";
    // Choosing the rbDirSel option and OK reports a modification and stores operation mode 2;
    // Cancel leaves mode 0 and makes no call.
    QTest::newRow("operation mode chosen") << "mode"
                                           << "ok"
                                           << "setModified";
    QTest::newRow("operation mode cancelled") << "mode"
                                              << "cancel"
                                              << "";
    QTest::newRow("port chosen") << "ports"
                                 << "choose"
                                 << "portsChanged";
    // Filling the port list from code must not look like a user's choice, so no portsChanged is
    // expected.
    QTest::newRow("ports filled") << "ports"
                                  << "fill"
                                  << "";
    QTest::newRow("ports refreshed") << "ports"
                                     << "refresh"
                                     << "refreshPortsRequested";
}

void TestPanelHost::serviceDialogs()
{
    QFETCH(QString, dialog);
    QFETCH(QString, action);

    // The Setup is only used by the mode dialog, which loads from it and writes the chosen mode
    // back.
    FakePanelHost host;
    Setup setup;
    QDialog *shown = nullptr;
    if (dialog == QLatin1String("calibration")) {
        auto *d = new CalibrationDialog(&host);
        if (action == QLatin1String("send")) {
            // The block has BlockSize bytes holding 0, 1, 2 and so on, and the dialog must accept
            // it.
            QByteArray block(CalibrationDialog::BlockSize, 0);
            for (int i = 0; i < block.size(); ++i)
                block[i] = char(i);
            QVERIFY(d->setCalibrationData(block));
        }
        shown = d;
    } else if (dialog == QLatin1String("miditest")) {
        shown = new MidiTestDialog(&host);
    } else if (dialog == QLatin1String("mode")) {
        auto *d = new ModeSelectionDialog(&host);
        d->loadFromSetup(&setup);
        shown = d;
    } else {
        auto *d = new DHCommunicationDialog(&host);
        // The port lists show the host's font.
        QCOMPARE(child<QComboBox>(d, "cmbMidiInPorts")->font(), host.font);
        shown = d;
    }
    // The dialog stands on the host's widget and goes with it.
    QCOMPARE(shown->parentWidget(), &host.widget);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Calls made while the dialog is built and shown are dropped.
    host.calls.clear();

    if (action.startsWith(QLatin1String("send"))) {
        typeOver(child<QSpinBox>(shown, "numHeel1"), QStringLiteral("5"));
        typeOver(child<QSpinBox>(shown, "numTip1"), QStringLiteral("20"));
        typeOver(child<QSpinBox>(shown, "numTip2"), QStringLiteral("120"));
        child<QPushButton>(shown, "pbSend")->click();
    } else if (action == QLatin1String("test")) {
        child<QPushButton>(shown, "btnTest")->click();
        QCOMPARE(child<QLabel>(shown, "lblResult")->text(),
                 QStringLiteral("Doing MIDI communication test..."));
    } else if (action == QLatin1String("ok") || action == QLatin1String("cancel")) {
        child<QRadioButton>(shown, "rbDirSel")->click();
        auto *box = child<QDialogButtonBox>(shown, "buttonBox");
        box->button(action == QLatin1String("ok") ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
            ->click();
        // The mode is read back from the Setup's global data, so OK must have written it and
        // Cancel must not.
        QCOMPARE(int(setup.globalData->OPERATIONMODE), action == QLatin1String("ok") ? 2 : 0);
    } else {
        auto *d = static_cast<DHCommunicationDialog *>(shown);
        // The list is filled with two ports and the first one current; only the choose case then
        // moves to the second one.
        d->fillPorts(DHCommunicationDialog::MidiIn, {"A", "B"}, 0);
        if (action == QLatin1String("choose"))
            child<QComboBox>(d, "cmbMidiInPorts")->setCurrentIndex(1);
        if (action == QLatin1String("refresh")) {
            // btnRefresh is looked up as a plain QWidget and gets a raw press and release, since
            // it may not be a button with click().
            QWidget *icon = child<QWidget>(d, "btnRefresh");
            QTest::mousePress(icon, Qt::LeftButton);
            QTest::mouseRelease(icon, Qt::LeftButton);
        }
    }

    QTEST(host.takeCalls(), "calls");
}

QTEST_MAIN(TestPanelHost)
#include "tst_panelhost.moc"
