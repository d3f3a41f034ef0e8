/*
 * Tests the global configuration screen of the main window: the details of an expression-pedal
 * setup, the MIDI routing and wiring controls, the list of pedal setups (add, copy, delete, move,
 * rename), the assignment lists filled through the modal item picker, and the calibration button's
 * checks and request. Each test builds a Fixture, a shown window on a DH-FCB setup with named
 * pedal setups, and finds the panel's widgets by object name. Assignment lists are filled directly
 * in GlobalData, and the panel is then re-inited so that it shows them. A zero-time timer, set
 * before the click that opens the picker, answers it. ScriptedPrompter records each message box
 * instead of showing it.
 */
#include "AppStartup.h"
#include "CalibrationDialog.h"
#include "EditorPanels.h"
#include "ExpressionPedalSetup.h"
#include "GlobalConfigCtrl.h"
#include "GlobalData.h"
#include "ItemSelectionDialog.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiProc.h"
#include "ModuleSim.h"
#include "ReadBack.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "SetupItemList.h"
#include "SubitemList.h"
#include "WindowStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// A cable with an empty port list. Windows built while it is the transport get it, and tests that
// attach a simulated module switch back to it once their window has started MIDI. It lives at file
// scope, so it outlasts every window that was given it.
MidiCable noPorts{QStringList{}};

// A shown window on a module setup with three pedal setups, the global screen laid out.
struct Fixture
{
    QPointer<MainWindow> w;
    Setup *setup = nullptr;
    GlobalConfigCtrl *panel = nullptr;

    // Pedal setup i is named from the four names in turn (i % 4), and gets CC 7 + i and the
    // zero-based channel i. With the default three, that is VOLUME/CC 7, WAH/CC 8 and FILTER/CC 9,
    // which many tests below count on by name and by index.
    explicit Fixture(int pedals = 3)
    {
        // Written before the window exists. init() clears the settings before each test, so each
        // Fixture stores the value again.
        QSettings().setValue("globalconfig", true);
        w = new MainWindow;
        setup = new Setup;
        setup->SetControllerType(Setup::ControllerTypeDhFcb);
        const char *names[] = {"VOLUME", "WAH", "FILTER", "PITCH"};
        for (int i = 0; i < pedals; ++i) {
            // Inserting at index i keeps the list in creation order, and the cast gives the typed
            // setup whose CC and channel are set next.
            auto *pedal = qobject_cast<ExpressionPedalSetup *>(
                setup->InsertNewItem(i, ItemExprPedal, QLatin1String(names[i % 4])));
            pedal->SetController(quint8(7 + i));
            pedal->SetChannel(i);
        }
        // Type 5 is the DH-FCB type, matching the controller type given to the setup above, and no
        // FCB1010 setup is passed.
        w->init(5, QString(), setup, nullptr);
        w->resize(1200, 900);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        // Every get() lookup searches below this panel, so widgets elsewhere in the window are not
        // found by it.
        panel = w->editorPanels()->globalConfig();
    }
    // The QPointer is null if the window went away earlier, and deleting null does nothing.
    ~Fixture() { delete w.data(); }

    template <class T> T *get(const char *name) const
    {
        // qFatal ends the whole test run, not only the current test, when an object name is
        // missing.
        T *widget = panel->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
    ExpressionPedalSetup *pedal(int i) const
    {
        // Indexes the setup's current list. After a move or a delete it returns whatever setup now
        // sits at i, not the one created i-th.
        return qobject_cast<ExpressionPedalSetup *>(setup->ListForType(ItemExprPedal)->at(i));
    }
    QList<ExpressionPedalSetup *> &assigned(int list) const
    {
        // A reference to the list held in GlobalData. Appending to it changes the setup at once,
        // but the panel shows the change only after its init() runs again. Numbers 1 and 2 are the
        // external pedals, and 5 and 6 are the internal lists A and B.
        return *setup->globalData->DefaultExprList(list);
    }
    QStringList rows(const QTableWidget *table) const
    {
        // Reads column 0 of each row. Every row is expected to hold an item there.
        QStringList names;
        for (int r = 0; r < table->rowCount(); ++r)
            names << table->item(r, 0)->text();
        return names;
    }
    QStringList pedalNames() const
    {
        QStringList names;
        for (const SetupItem *item : *setup->ListForType(ItemExprPedal))
            names << item->GetName();
        return names;
    }
};

void clickRow(QTableWidget *table, int row)
{
    // visualRect is in viewport coordinates, so the click goes to the viewport at the cell's
    // centre. The row must already be laid out for the rectangle to be valid.
    const QRect r = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, r.center());
}

void clickButton(QWidget *list, const char *name)
{
    // Finds any widget below the list with that object name, such as btnAdd or btnDelete.
    QTest::mouseClick(list->findChild<QWidget *>(QLatin1String(name)), Qt::LeftButton);
}

// Answers the modal item picker once it runs: picks the rows (none for an empty list) and
// presses OK, or Cancel when rows holds -1.
void answerPicker(const QList<int> &rows, QString *title = nullptr)
{
    // The timer fires only when an event loop runs, and the picker's modal loop provides one. So
    // this must be called before the click that opens the picker. If no ItemSelectionDialog is the
    // active modal widget when the timer fires, nothing is answered. When title is given, it must
    // still exist at that moment.
    QTimer::singleShot(0, [rows, title] {
        auto *picker = qobject_cast<ItemSelectionDialog *>(QApplication::activeModalWidget());
        if (!picker)
            return;
        if (title)
            *title = picker->windowTitle();
        auto *table = picker->findChild<QTableWidget *>("lbItems");
        auto *buttons = picker->findChild<QDialogButtonBox *>("buttonBox");
        // A single -1 is the cancel marker.
        if (rows == QList<int>{-1}) {
            buttons->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        // Select together with Rows adds each row to the selection, so several picks stay selected
        // together. With an empty list, OK is pressed with nothing selected.
        for (int row : rows)
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
}
} // namespace

// QtTest runs these private slots in declaration order: initTestCase once, then init before each
// test function and before each of its data rows.
class TestGlobalEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void detailsFollowSelection();
    void noPedalSetups();
    void routingAndWiring();
    void setupListOperations_data();
    void setupListOperations();
    void fullSetupList();
    void renameKeepsNamesUnique();
    void renameShownInEveryAssignmentList_data();
    void renameShownInEveryAssignmentList();
    void assignmentsThroughPicker_data();
    void assignmentsThroughPicker();
    void atMostNineAssignments();
    void assignmentsKeepTheirRow_data();
    void assignmentsKeepTheirRow();
    void deletedSetupLeavesAssignmentLists();
    void typedNameMeetsListButtons_data();
    void typedNameMeetsListButtons();
    void calibrateChecks_data();
    void calibrateChecks();
    void calibrateSendsRequest();
    void calibrateFollowsConnection();
};

void TestGlobalEditor::initTestCase()
{
    AppStartup::setIdentity();
    MainWindow::setMidiTransport(&noPorts);
}

void TestGlobalEditor::init()
{
    // Every test starts from empty settings, so no value a Fixture or a test wrote carries over.
    QSettings().clear();
}

void TestGlobalEditor::detailsFollowSelection()
{
    // The first setup is current on entry. The channel box shows the stored channel plus one, so
    // pedal 0 (channel 0, CC 7) shows 1 and 7, and pedal 2 shows 3 and 9.
    Fixture f;
    auto *channel = f.get<QSpinBox>("numChannel");
    auto *cc = f.get<QSpinBox>("numCCNumber");
    QCOMPARE(f.panel->currentExprSetup(), f.pedal(0));
    QCOMPARE(channel->value(), 1);
    QCOMPARE(cc->value(), 7);
    auto *table = f.get<SetupItemList>("lstExprPedals")->table();
    clickRow(table, 2);
    QCOMPARE(channel->value(), 3);
    QCOMPARE(cc->value(), 9);
    // Each value change is written to the shown setup at once: 16 in the box is stored as channel
    // 15.
    channel->setValue(16);
    cc->setValue(64);
    f.get<QSpinBox>("numCCFrom")->setValue(5);
    f.get<QSpinBox>("numCCTill")->setValue(100);
    QCOMPARE(f.pedal(2)->GetChannel(), 15);
    QCOMPARE(f.pedal(2)->GetController(), 64);
    QCOMPARE(f.pedal(2)->GetRangeMin(), 5);
    QCOMPARE(f.pedal(2)->GetRangeMax(), 100);
    QVERIFY(f.w->isModified());
    // Showing another setup writes nothing.
    clickRow(table, 0);
    QCOMPARE(f.pedal(0)->GetController(), 7);
    QCOMPARE(f.pedal(2)->GetController(), 64);
}

void TestGlobalEditor::noPedalSetups()
{
    // With no pedal setups, the detail box is disabled and shows defaults. Calling the CC slot
    // directly then finds no setup to write to, and the window stays unmodified.
    Fixture f(0);
    QVERIFY(!f.get<QWidget>("grpDetails")->isEnabled());
    QCOMPARE(f.get<QSpinBox>("numChannel")->value(), 1);
    QCOMPARE(f.get<QSpinBox>("numCCNumber")->value(), 0);
    QCOMPARE(f.get<QSpinBox>("numCCTill")->value(), 127);
    f.panel->on_numCCNumber_valueChanged(9);
    QVERIFY(!f.w->isModified());
}

void TestGlobalEditor::routingAndWiring()
{
    Fixture f;
    GlobalData *g = f.setup->globalData;
    // Flags read before the clicks, to prove that a checkbox changes its own flag only.
    const bool genMidi = g->MSG_TO_MIDIOUT, inUsb = g->MIDIIN_TO_USB;
    f.get<QCheckBox>("cbNoPCRepeat")->click();
    QVERIFY(g->BLOCK_PC_RESEND);
    QCOMPARE(g->MSG_TO_MIDIOUT, genMidi);
    QCOMPARE(g->MIDIIN_TO_USB, inUsb);
    f.get<QCheckBox>("cbGenToUSB")->click();
    QCOMPARE(g->MSG_TO_USB, true);
    f.get<QCheckBox>("cbInToMIDI")->click();
    QCOMPARE(g->MIDIIN_TO_MIDIOUT, true);
    // The ring button for pedal 2 sets that pedal's wiper-to-ring flag and leaves pedal 1's flag
    // unset.
    f.get<QRadioButton>("rbRing2")->click();
    QVERIFY(g->PedalWiperToRing(2));
    QVERIFY(!g->PedalWiperToRing(1));
    // A new init shows what the setup holds.
    f.panel->init(f.w.data(), f.setup);
    QVERIFY(f.get<QRadioButton>("rbRing2")->isChecked());
    QVERIFY(f.get<QCheckBox>("cbNoPCRepeat")->isChecked());
}

void TestGlobalEditor::setupListOperations_data()
{
    // A row of -1 means no current cell. current is the row expected to be current after the
    // button, and -1 means none. A new setup gets a numbered default name (the fourth is EXPRPEDAL
    // 004), and a copy gets its source's name with (1).
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("current");

    QTest::newRow("add with no row goes on top")
        << -1 << "btnAdd" << QStringList{"EXPRPEDAL 004", "VOLUME", "WAH", "FILTER"} << 0;
    QTest::newRow("add behind row 1")
        << 1 << "btnAdd" << QStringList{"VOLUME", "WAH", "EXPRPEDAL 004", "FILTER"} << 2;
    QTest::newRow("copy behind its source")
        << 0 << "btnCopy" << QStringList{"VOLUME", "VOLUME (1)", "WAH", "FILTER"} << 1;
    QTest::newRow("copy with no row does nothing")
        << -1 << "btnCopy" << QStringList{"VOLUME", "WAH", "FILTER"} << -1;
    QTest::newRow("delete the bottom row") << 2 << "btnDelete" << QStringList{"VOLUME", "WAH"} << 1;
    QTest::newRow("delete a middle row")
        << 1 << "btnDelete" << QStringList{"VOLUME", "FILTER"} << 1;
    QTest::newRow("up on the first row")
        << 0 << "btnUp" << QStringList{"VOLUME", "WAH", "FILTER"} << 0;
    QTest::newRow("down") << 0 << "btnDown" << QStringList{"WAH", "VOLUME", "FILTER"} << 1;
}

void TestGlobalEditor::setupListOperations()
{
    QFETCH(int, row);
    QFETCH(QString, button);
    QFETCH(QStringList, names);
    QFETCH(int, current);
    Fixture f;
    auto *list = f.get<SetupItemList>("lstExprPedals");
    QSignalSpy reported(list, &SetupItemList::currentRowChanged);
    // A negative row clears the current cell instead of clicking one, so the button acts with no
    // row.
    if (row >= 0)
        clickRow(list->table(), row);
    else
        list->table()->setCurrentCell(-1, -1);
    // Up on the first row moves nothing, and it must then leave the modified flag as it was.
    const bool moveOnEdge = button == QLatin1String("btnUp") && row == 0;
    const bool wasModified = f.w->isModified();
    clickButton(list, button.toLatin1().constData());
    QCOMPARE(f.pedalNames(), names);
    QCOMPARE(f.rows(list->table()), names);
    QCOMPARE(list->table()->currentRow(), current);
    if (moveOnEdge)
        QCOMPARE(f.w->isModified(), wasModified);
    if (current >= 0)
        QCOMPARE(f.panel->currentExprSetup(), f.pedal(current));
    // Row numbers run without gaps.
    for (int r = 0; r < list->table()->rowCount(); ++r)
        QCOMPARE(list->table()->verticalHeaderItem(r)->text(),
                 QStringLiteral("%1").arg(r + 1, 3, 10, QLatin1Char('0')));
}

void TestGlobalEditor::fullSetupList()
{
    // Starts with no setups and fills the list directly to MaxItems, then re-inits the panel so it
    // shows them.
    Fixture f(0);
    for (int i = 0; i < SetupItemList::MaxItems; ++i)
        QVERIFY(f.setup->InsertNewItem(i, ItemExprPedal, QString()));
    f.panel->init(f.w.data(), f.setup);
    auto *list = f.get<SetupItemList>("lstExprPedals");
    ScriptedPrompter prompter;
    // Add with no row and Copy of row 0 are both refused. The list stays at MaxItems, each refusal
    // asks the prompter once, and the second refusal's text names the limit.
    clickButton(list, "btnAdd");
    clickRow(list->table(), 0);
    clickButton(list, "btnCopy");
    QCOMPARE(prompter.asked.size(), 2);
    QCOMPARE(prompter.asked[0].kind, QStringLiteral("critical"));
    QCOMPARE(prompter.asked[0].title, QStringLiteral("Error"));
    QCOMPARE(prompter.asked[1].text,
             QStringLiteral("Maximum number of items in this list is 1020!"));
    QCOMPARE(f.setup->ListForType(ItemExprPedal)->size(), SetupItemList::MaxItems);
}

void TestGlobalEditor::renameKeepsNamesUnique()
{
    Fixture f;
    // Pedal 1 (WAH) goes into internal list A, so the rename can be seen there.
    f.assigned(5) << f.pedal(1);
    f.panel->init(f.w.data(), f.setup);
    auto *list = f.get<SetupItemList>("lstExprPedals");
    QSignalSpy renamed(list, &SetupItemList::currentNameChanged);
    // An unchanged name stays as it is.
    list->table()->item(1, 0)->setText(QStringLiteral("WAH"));
    QCOMPARE(f.pedal(1)->GetName(), QStringLiteral("WAH"));
    QCOMPARE(renamed.count(), 0);
    // Renaming to a name that another setup already has yields a different name, which is written
    // back into the cell, with exactly one currentNameChanged signal.
    list->table()->item(1, 0)->setText(QStringLiteral("VOLUME"));
    QVERIFY(f.pedal(1)->GetName() != QStringLiteral("VOLUME"));
    QCOMPARE(list->table()->item(1, 0)->text(), f.pedal(1)->GetName());
    QCOMPARE(renamed.count(), 1);
    // List A shows the new name at once.
    QCOMPARE(f.rows(f.get<SubitemList>("lstGlobalExprAssignmentA")->table()),
             QStringList{f.pedal(1)->GetName()});
}

void TestGlobalEditor::renameShownInEveryAssignmentList_data()
{
    // Each assignment list's object name, with the GlobalData list number it shows.
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("number");
    QTest::newRow("internal A") << "lstGlobalExprAssignmentA" << 5;
    QTest::newRow("internal B") << "lstGlobalExprAssignmentB" << 6;
    QTest::newRow("external 1") << "lstGlobalExprAssignment1" << 1;
    QTest::newRow("external 2") << "lstGlobalExprAssignment2" << 2;
}

// A renamed pedal setup is shown by its new name wherever it is assigned, at once and when
// the global screen is opened again.
void TestGlobalEditor::renameShownInEveryAssignmentList()
{
    QFETCH(QString, list);
    QFETCH(int, number);
    Fixture f;
    // Both assigned setups must show in the list after init, before the rename.
    f.assigned(number) << f.pedal(0) << f.pedal(1);
    f.panel->init(f.w.data(), f.setup);
    auto *assignments = f.get<SubitemList>(qPrintable(list));
    QCOMPARE(f.rows(assignments->table()), (QStringList{"VOLUME", "WAH"}));
    // Row 1 is made current first, to check that the rename keeps it current.
    clickRow(assignments->table(), 1);
    f.get<SetupItemList>("lstExprPedals")->table()->item(1, 0)->setText(QStringLiteral("WAHNEW"));
    QCOMPARE(f.pedal(1)->GetName(), QStringLiteral("WAHNEW"));
    QCOMPARE(f.rows(assignments->table()), (QStringList{"VOLUME", "WAHNEW"}));
    QCOMPARE(assignments->currentRow(), 1);
    // Closing and opening the global screen again rebuilds the list from the setup.
    f.w->toggleGlobalConfig();
    f.w->toggleGlobalConfig();
    QCOMPARE(f.rows(assignments->table()), (QStringList{"VOLUME", "WAHNEW"}));
}

void TestGlobalEditor::assignmentsThroughPicker_data()
{
    // A current of -1 means no row is clicked. picked holds picker rows, and -1 alone cancels.
    // List 1 starts with WAH only. With no current row, the picks go on top in the order given
    // (rows 2 and 0 give FILTER, VOLUME); with a current row, they go after it. OK with nothing
    // picked still marks the window modified, but Cancel does not.
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("picked");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("modified");

    QTest::newRow("two on top") << -1 << QList<int>{2, 0} << QStringList{"FILTER", "VOLUME", "WAH"}
                                << true;
    QTest::newRow("behind the current row")
        << 0 << QList<int>{1} << QStringList{"WAH", "WAH"} << true;
    QTest::newRow("OK with nothing picked") << -1 << QList<int>{} << QStringList{"WAH"} << true;
    QTest::newRow("cancel") << -1 << QList<int>{-1} << QStringList{"WAH"} << false;
}

void TestGlobalEditor::assignmentsThroughPicker()
{
    QFETCH(int, current);
    QFETCH(QList<int>, picked);
    QFETCH(QStringList, rows);
    QFETCH(bool, modified);
    Fixture f;
    f.assigned(1) << f.pedal(1);
    f.panel->init(f.w.data(), f.setup);
    auto *list = f.get<SubitemList>("lstGlobalExprAssignment1");
    if (current >= 0)
        clickRow(list->table(), current);
    QString title;
    // Set before the click, because the click blocks in the picker until the timer answers it.
    answerPicker(picked, &title);
    clickButton(list, "btnAdd");
    QCOMPARE(title, QStringLiteral("Select expr.setup..."));
    QCOMPARE(f.rows(list->table()), rows);
    QStringList assigned;
    for (const ExpressionPedalSetup *p : f.assigned(1))
        assigned << p->GetName();
    QCOMPARE(assigned, rows);
    QCOMPARE(f.w->isModified(), modified);
    // The picker has no parent and lives with the window.
    QCOMPARE(f.w->itemPicker()->parent(), nullptr);
}

void TestGlobalEditor::atMostNineAssignments()
{
    Fixture f;
    // Lists 1 to 8 each hold one setup, eight assignments in all, and list A is among them.
    for (int n = 1; n <= 8; ++n)
        f.assigned(n) << f.pedal(0);
    f.panel->init(f.w.data(), f.setup);
    ScriptedPrompter prompter;
    auto *listA = f.get<SubitemList>("lstGlobalExprAssignmentA");
    // A pick of two would make ten.
    answerPicker({1, 2});
    // Picker rows 1 and 2 would make ten assignments, so they are refused after the picker closes
    // and list A keeps one entry.
    clickButton(listA, "btnAdd");
    QCOMPARE(f.assigned(5).size(), 1);
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].title, QStringLiteral("Error"));
    QCOMPARE(prompter.asked[0].text,
             QStringLiteral("A setup holds at most 9 expression-pedal assignments in all."));
    answerPicker({1});
    // One more makes nine, the most allowed, so list A grows to two.
    clickButton(listA, "btnAdd");
    QCOMPARE(f.assigned(5).size(), 2);
    // Full: refused before the picker opens.
    clickButton(listA, "btnAdd");
    QCOMPARE(prompter.asked.size(), 2);
    // pedalAssignments(true) is the window's copy of internal list A, and it must match it.
    QCOMPARE(f.w->pedalAssignments(true), f.assigned(5));
}

void TestGlobalEditor::assignmentsKeepTheirRow_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("action"); // a button, or "Insert" / "Delete" for the keys
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("picks"); // the pedal picked by each Add
    // rows is the list after two presses, and current is the row left current.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("current");

    // Traced: from row 0, the first Add puts WAH after it (VOLUME, WAH, WAH, FILTER; current 1).
    // The second puts FILTER after row 1, giving the five rows listed, with current 2.
    QTest::newRow("Add twice") << "lstGlobalExprAssignmentA"
                               << "btnAdd" << 0 << QList<int>{1, 2}
                               << QStringList{"VOLUME", "WAH", "FILTER", "WAH", "FILTER"} << 2;
    QTest::newRow("Insert key twice")
        << "lstGlobalExprAssignment2"
        << "Insert" << 2 << QList<int>{0, 0}
        << QStringList{"VOLUME", "WAH", "FILTER", "VOLUME", "VOLUME"} << 4;
    QTest::newRow("Delete twice") << "lstGlobalExprAssignmentB"
                                  << "btnDelete" << 0 << QList<int>{} << QStringList{"FILTER"} << 0;
    // Traced: deleting row 2 leaves VOLUME, WAH with row 1 current. Deleting that row leaves
    // VOLUME with row 0 current.
    QTest::newRow("Delete twice from the bottom")
        << "lstGlobalExprAssignment1"
        << "btnDelete" << 2 << QList<int>{} << QStringList{"VOLUME"} << 0;
    QTest::newRow("Delete key twice")
        << "lstGlobalExprAssignmentA"
        << "Delete" << 1 << QList<int>{} << QStringList{"VOLUME"} << 0;
    QTest::newRow("Up twice") << "lstGlobalExprAssignmentA"
                              << "btnUp" << 2 << QList<int>{}
                              << QStringList{"FILTER", "VOLUME", "WAH"} << 0;
    QTest::newRow("Down twice") << "lstGlobalExprAssignment2"
                                << "btnDown" << 0 << QList<int>{}
                                << QStringList{"WAH", "FILTER", "VOLUME"} << 2;
}

// Each edit leaves the row it names current, so pressing the same button again goes on
// from there.
void TestGlobalEditor::assignmentsKeepTheirRow()
{
    QFETCH(QString, list);
    QFETCH(QString, action);
    QFETCH(int, row);
    QFETCH(QList<int>, picks);
    QFETCH(QStringList, rows);
    QFETCH(int, current);
    Fixture f;
    // A and B map to the internal lists 5 and 6, and the others map to their last digit:
    // lstGlobalExprAssignment2 gives 2.
    const int number = list.endsWith('A') ? 5 : list.endsWith('B') ? 6 : list.right(1).toInt();
    f.assigned(number) << f.pedal(0) << f.pedal(1) << f.pedal(2);
    f.panel->init(f.w.data(), f.setup);
    auto *widget = f.get<SubitemList>(list.toLatin1().constData());
    clickRow(widget->table(), row);
    for (int press = 0; press < 2; ++press) {
        // Each Add or Insert opens the picker, answered before that press. The delete and move
        // rows have no picks.
        if (!picks.isEmpty())
            answerPicker({picks[press]});
        if (action.startsWith(QLatin1String("btn"))) {
            clickButton(widget, action.toLatin1().constData());
        } else {
            // The key press needs focus on the table to reach the list's key handling.
            widget->table()->setFocus();
            QTest::keyClick(widget->table(),
                            action == QLatin1String("Insert") ? Qt::Key_Insert : Qt::Key_Delete);
        }
    }
    QCOMPARE(f.rows(widget->table()), rows);
    QStringList assigned;
    for (const ExpressionPedalSetup *p : f.assigned(number))
        assigned << p->GetName();
    QCOMPARE(assigned, rows);
    // The row is current and shown selected, as a click would leave it.
    QCOMPARE(widget->currentRow(), current);
    const QList<QTableWidgetItem *> selected = widget->table()->selectedItems();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->row(), current);
    // Only the internal lists have a window copy to compare.
    if (number == 5 || number == 6)
        QCOMPARE(f.w->pedalAssignments(number == 5), f.assigned(number));
}

void TestGlobalEditor::deletedSetupLeavesAssignmentLists()
{
    Fixture f;
    f.assigned(5) << f.pedal(1) << f.pedal(2);
    f.assigned(1) << f.pedal(1);
    f.panel->init(f.w.data(), f.setup);
    // The window is re-inited on the setup, so its own pedal lists hold list A's two entries.
    f.w->init(5, QString(), f.setup, nullptr);
    QCOMPARE(f.w->pedalAssignments(true).size(), 2);
    auto *pedals = f.get<SetupItemList>("lstExprPedals");
    clickRow(pedals->table(), 1);
    // Deleting WAH at row 1 also removes it from list A and from list 1.
    clickButton(pedals, "btnDelete");
    QCOMPARE(f.pedalNames(), (QStringList{"VOLUME", "FILTER"}));
    QCOMPARE(f.rows(f.get<SubitemList>("lstGlobalExprAssignmentA")->table()),
             QStringList{"FILTER"});
    QVERIFY(f.rows(f.get<SubitemList>("lstGlobalExprAssignment1")->table()).isEmpty());
    // The window's pedal lists never keep the deleted setup.
    QCOMPARE(f.w->pedalAssignments(true), QList<ExpressionPedalSetup *>{f.pedal(1)});
    // Delete on the stale-free list removes the right entry.
    auto *listA = f.get<SubitemList>("lstGlobalExprAssignmentA");
    // pedal(1) is now FILTER, the one entry left in list A. Deleting it empties both list A and
    // the window's copy.
    clickRow(listA->table(), 0);
    clickButton(listA, "btnDelete");
    QVERIFY(f.assigned(5).isEmpty());
    QVERIFY(f.w->pedalAssignments(true).isEmpty());
}

// A pedal setup's name is being typed (no Enter, no click elsewhere) when a button under a
// list is clicked, or Insert is pressed: the buttons take no focus, so the name is taken
// first, as a click elsewhere would. It moves with its item, a copy is made from it, the
// picker lists it, and the file holds it.
void TestGlobalEditor::typedNameMeetsListButtons_data()
{
    // row is the cell whose name is typed over. names are the expected setup names afterwards, and
    // current is the row left current.
    QTest::addColumn<int>("row");         // the row whose name is typed
    QTest::addColumn<QString>("action");  // a button of the list, Insert, or "assign" (list A)
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("current");

    QTest::newRow("Copy") << 0 << "btnCopy" << QStringList{"TYPED", "TYPED (1)", "WAH", "FILTER"}
                          << 1;
    QTest::newRow("Up") << 1 << "btnUp" << QStringList{"TYPED", "VOLUME", "FILTER"} << 0;
    QTest::newRow("Down") << 0 << "btnDown" << QStringList{"WAH", "TYPED", "FILTER"} << 1;
    QTest::newRow("Add") << 1 << "btnAdd"
                         << QStringList{"VOLUME", "TYPED", "EXPRPEDAL 004", "FILTER"} << 2;
    QTest::newRow("Delete") << 2 << "btnDelete" << QStringList{"VOLUME", "WAH"} << 1;
    QTest::newRow("Insert key") << 1 << "Insert"
                                << QStringList{"VOLUME", "TYPED", "EXPRPEDAL 004", "FILTER"} << 2;
    // For the picker, row 1 is picked, which is the typed setup, and the picker must already list
    // the typed name.
    QTest::newRow("picker of list A") << 1 << "assign" << QStringList{"VOLUME", "TYPED", "FILTER"}
                                      << 1;
}

void TestGlobalEditor::typedNameMeetsListButtons()
{
    QFETCH(int, row);
    QFETCH(QString, action);
    QFETCH(QStringList, names);
    QFETCH(int, current);
    // The saved file goes in a temporary directory that is removed when the test ends.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/fcbtest-XXXXXX"));
    QVERIFY(dir.isValid());
    ScriptedPrompter prompter;
    Fixture f;
    // The window is made active so that focus and the key clicks reach the cell editor.
    f.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w.data()));
    auto *list = f.get<SetupItemList>("lstExprPedals");
    QTableWidget *table = list->table();
    const QPoint cell = table->visualRect(table->model()->index(row, 0)).center();
    // A click makes the row current. A double click then opens the cell's line edit as the index
    // widget of the current index.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
    auto *field = qobject_cast<QLineEdit *>(table->indexWidget(table->currentIndex()));
    QVERIFY(field);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("TYPED"));
    // Focus still in the editor proves the name is not yet committed when the action below runs.
    QCOMPARE(QApplication::focusWidget(), field);

    QStringList listed;
    if (action == QLatin1String("Insert")) {
        QTest::keyClick(field, Qt::Key_Insert);
    } else if (action == QLatin1String("assign")) {
        // listed is captured by reference and is filled while the click below is still inside the
        // picker's modal loop.
        QTimer::singleShot(0, [&listed] {
            auto *picker = qobject_cast<ItemSelectionDialog *>(QApplication::activeModalWidget());
            if (!picker)
                return;
            auto *items = picker->findChild<QTableWidget *>("lbItems");
            for (int r = 0; r < items->rowCount(); ++r)
                listed << items->item(r, 0)->text();
            // Row 1 of the picker is the typed setup.
            items->selectRow(1);
            picker->findChild<QDialogButtonBox *>("buttonBox")
                ->button(QDialogButtonBox::Ok)
                ->click();
        });
        clickButton(f.get<SubitemList>("lstGlobalExprAssignmentA"), "btnAdd");
        QCOMPARE(listed, names);
        QCOMPARE(f.rows(f.get<SubitemList>("lstGlobalExprAssignmentA")->table()),
                 QStringList{"TYPED"});
    } else {
        clickButton(list, action.toLatin1().constData());
    }
    QCOMPARE(f.pedalNames(), names);
    QCOMPARE(f.rows(table), names);
    QCOMPARE(table->currentRow(), current);
    // No editor remains open on the current cell.
    QVERIFY(!table->indexWidget(table->currentIndex()));
    QVERIFY(f.w->isModified());

    // The file holds the names as shown.
    Setup reread;
    // Saves through the prompter to the temporary file and reads it back into reread. The names
    // found there must match the list.
    QVERIFY(ReadBack::savedAs(f.w, prompter, dir.filePath(QStringLiteral("typed.dhp")), reread));
    QStringList inFile;
    for (const SetupItem *item : *reread.ListForType(ItemExprPedal))
        inFile << item->GetName();
    QCOMPARE(inFile, names);
    if (action == QLatin1String("assign"))
        QCOMPARE(reread.globalData->DefaultExprList(5)->value(0)->GetName(),
                 QStringLiteral("TYPED"));
}

void TestGlobalEditor::calibrateChecks_data()
{
    QTest::addColumn<bool>("usb");
    QTest::addColumn<QList<int>>("list1");
    QTest::addColumn<QList<int>>("list2");
    QTest::addColumn<QString>("text");

    // The routing text comes first whenever MSG_TO_USB is off, whatever the lists hold.
    const QString routing = QStringLiteral(
        "First allow the generated MIDI messages to be forwarded to the USB port.\n"
        "This is necessary in order to monitor the expression pedals during calibration.\n"
        "You can configure this in the \"MIDI routing\" panel.\n"
        "Also check that you have selected the \"Duskhammer\" MIDI OUT port for monitoring\n"
        "(see Setup > Select MIDI ports)");
    const QString assign = QStringLiteral(
        "For calibration, assign a different expr.pedal setup to each of the 2 external "
        "expr.pedals.The used ControlChange number needs to be different for both pedals.You "
        "can configure this in the global expr.assignment panel.");
    QTest::newRow("routing first") << false << QList<int>{} << QList<int>{} << routing;
    QTest::newRow("list 1 empty") << true << QList<int>{} << QList<int>{1} << assign;
    QTest::newRow("list 2 holds two") << true << QList<int>{0} << QList<int>{1, 2} << assign;
    QTest::newRow("same setup")
        << true << QList<int>{1} << QList<int>{1}
        << "Please use 2 DIFFERENT expr.pedal setups\nfor the 2 external expr.pedals during "
           "calibration!";
    // Pedal 3 is given CC 7 in the test, the same CC as pedal 0.
    QTest::newRow("same CC") << true << QList<int>{0} << QList<int>{3}
                             << "Please assign DIFFERENT CC numbers to the 2 used expr.pedal "
                                "setups!";
}

void TestGlobalEditor::calibrateChecks()
{
    QFETCH(bool, usb);
    QFETCH(QList<int>, list1);
    QFETCH(QList<int>, list2);
    QFETCH(QString, text);
    // Four setups, VOLUME, WAH, FILTER and PITCH with CC 7 to 10, before pedal 3 is set to 7.
    Fixture f(4);
    f.pedal(3)->SetController(7);
    f.setup->globalData->MSG_TO_USB = usb;
    for (int i : list1)
        f.assigned(1) << f.pedal(i);
    for (int i : list2)
        f.assigned(2) << f.pedal(i);
    f.panel->init(f.w.data(), f.setup);
    // Enabled by hand, because no device is connected here.
    f.panel->setCalibrationEnabled(true);
    ScriptedPrompter prompter;
    f.get<QPushButton>("btnCalibr")->click();
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].kind, QStringLiteral("information"));
    QCOMPARE(prompter.asked[0].title, QStringLiteral("Attention!"));
    QCOMPARE(prompter.asked[0].text, text);
    // No request was made: one would have said that no device is connected.
    QVERIFY(!f.w->windowStatus()->label()->isVisible());
}

void TestGlobalEditor::calibrateSendsRequest()
{
    // The simulated module is attached before the window starts MIDI on this cable. Afterwards the
    // transport is set back, so later windows do not take the cable.
    ModuleSim module;
    module.SetCalibration(QByteArray::fromHex("0AFAC8FA112233445566770102030405"));
    MidiCable cable; // goes before the device it may still call
    module.AttachTo(cable);
    MainWindow::setMidiTransport(&cable);
    Fixture f;
    QTRY_VERIFY(f.w->midiProc());
    MainWindow::setMidiTransport(&noPorts);
    // Port 0 is opened both ways by hand and the window is marked connected, so the calibration
    // button is enabled.
    QVERIFY(f.w->midiProc()->OpenOutPort(0));
    QVERIFY(f.w->midiProc()->OpenInPort(0));
    f.w->setConnected(true);
    f.setup->globalData->MSG_TO_USB = true;
    // List 1 holds VOLUME (CC 7) and list 2 holds FILTER (CC 9). With different setups, different
    // CCs and USB routing on, every check passes and no prompt appears.
    f.assigned(1) << f.pedal(0);
    f.assigned(2) << f.pedal(2);
    f.panel->init(f.w.data(), f.setup);
    ScriptedPrompter prompter;
    auto *button = f.get<QPushButton>("btnCalibr");
    QVERIFY(button->isEnabled());
    button->click();
    QVERIFY(prompter.asked.isEmpty());
    // The request must show up among the messages the module received.
    QTRY_VERIFY(module.Received().contains(QByteArray::fromHex("F07E7E44036020602FF7")));
    // The dialog follows the Control Changes of the two pedals' setups: 7 and 9.
    CalibrationDialog *dialog = f.w->calibrationDialog();
    QTRY_VERIFY(dialog->isVisible());
    // Two device messages: the test expects the second to show as 34 on lblMon2 and the first as
    // 33 on lblMon1.
    cable.DeviceSend(0, QByteArray::fromHex("B00721"));
    cable.DeviceSend(0, QByteArray::fromHex("B00922"));
    QTRY_COMPARE(dialog->findChild<QLabel *>("lblMon2")->text(),
                 QStringLiteral("Monitored value : 34"));
    QTRY_COMPARE(dialog->findChild<QLabel *>("lblMon1")->text(),
                 QStringLiteral("Monitored value : 33"));
    // The dialog is rejected before the Fixture deletes the window.
    dialog->reject();
}

void TestGlobalEditor::calibrateFollowsConnection()
{
    // A fresh Fixture is unconnected, so the button starts disabled and then follows each
    // setConnected call.
    Fixture f;
    auto *button = f.get<QPushButton>("btnCalibr");
    QVERIFY(!button->isEnabled());
    f.w->setConnected(true);
    QVERIFY(button->isEnabled());
    f.w->setConnected(false);
    QVERIFY(!button->isEnabled());
}

// QTEST_MAIN provides main with an application object. The moc include supplies the meta-object
// code for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestGlobalEditor)
#include "tst_globaleditor.moc"
