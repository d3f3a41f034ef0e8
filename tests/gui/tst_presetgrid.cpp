/*
 * Drives the classic preset grid through real key presses and mouse clicks. After each edit it
 * checks that the grid text, the setup's presets, the built memory and file images, the preset
 * panel, the pedal picture and the switch simulator all agree. The helpers in the anonymous
 * namespace turn a grid row and property code into a text position and click there, so the tests
 * pick cells the way a user does. Rows map to lines, with one separator line per group, and codes
 * map to columns through a table for each layout. Data-driven slots pair a _data table with a body
 * that reads each row through QFETCH or the FETCHED macro. Most bodies open a Window on a named
 * fixture, change presets directly, open the grid, act on it and compare the view's text with the
 * setup's GridText; dialogs are answered by a ScriptedPrompter that lives only as long as the
 * action needing it.
 */
#include "ClassicFixtures.h"
#include "CustomTextEdit.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "ImageMatch.h"
#include "KBEventHandler_txt.h"
#include "MainWindow.h"
#include "MidiMessage.h"
#include "PedalBoard.h"
#include "PictureDriver.h"
#include "PresetGrid.h"
#include "ScriptedPrompter.h"
#include "SwitchSimulator.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

// A value of the current data row, inside an expression.
#define FETCHED(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

using namespace ClassicFixture;

namespace {
// Column where a cell starts, as the grid text lays it out.
int cellColumn(bool stomp, bool toggling, int code)
{
    // Indexed by property code in the layout without stomp or toggle columns; a -1 entry marks a
    // code with no cell in that layout, which callers must never ask for. For example, code 2
    // starts at column 35 and code 20 at column 105.
    static const int plain[] = {27, 31, 35, 39, 43, 49, 53, -1, 58, 62,  -1,
                                69, 75, 77, 81, 85, 89, 91, 95, 99, 105, 106};
    // Used by the stompbox and toggling layouts, which have a cell for every code from 0 to 26;
    // codes 7 and 10, missing from the plain table, sit at 57 and 69 here, and each later cell
    // moves right (code 8 is at 61 instead of 58).
    static const int wide[] = {27, 31, 35, 39, 43,  49,  53,  57,  61,  65,  69,  75,  81, 83,
                               87, 91, 95, 97, 101, 105, 111, 112, 116, 117, 118, 119, 120};
    // Code -1 stands for the whole row: column 2 lies in the index at the start of the line, and a
    // click there selects the row rather than a cell.
    if (code < 0)
        return 2;
    // Codes must stay within 0..21 for the plain table and 0..26 for the wide one; a toggling
    // layout uses the wide table even without stomps.
    return stomp || toggling ? wide[code] : plain[code];
}

// A point on the viewport over the left part of one character of the text.
QPoint pointAt(CustomTextEdit *view, int line, int column)
{
    // The cursor is only used to find the character's rectangle; it is not set on the view.
    QTextCursor cursor(view->document());
    cursor.setPosition(view->lineLengths().first * line + column);
    const QRect r = view->cursorRect(cursor);
    // Two pixels in from the character's left edge and halfway down, so the point falls inside
    // that character and not on the boundary with the one before it.
    return QPoint(r.left() + 2, r.center().y());
}

void clickAt(CustomTextEdit *view, int line, int column)
{
    // The view scrolls before and after the cursor move, so cursorRect, which is in viewport
    // coordinates, describes a character that is on screen when the click is sent.
    view->ensureCursorVisible();
    QTextCursor cursor(view->document());
    cursor.setPosition(view->lineLengths().first * line + column);
    // Setting the cursor first lets ensureCursorVisible scroll to the target; the mouse click that
    // follows is what makes the grid choose the row and property.
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pointAt(view, line, column));
}

int lineOf(const CustomTextEdit *view, int row)
{
    return row + row / (view->isStompLayout() ? 5 : 10);
}

// Selects a cell the way a user does: a click on it.
void gotoCell(CustomTextEdit *view, int row, int code)
{
    // Clicks the cell's first column; for code -1 that is column 2, which selects the whole row.
    clickAt(view, lineOf(view, row),
            cellColumn(view->isStompLayout(), view->isTogglingLayout(), code));
}

void key(CustomTextEdit *view, int k, Qt::KeyboardModifiers mods = {})
{
    // Takes a plain int so data rows can hold key codes; it is cast back to Qt::Key for QTest.
    QTest::keyClick(view, Qt::Key(k), mods);
}

void typeDigits(CustomTextEdit *view, const QString &digits)
{
    // Relies on Qt::Key_0 to Qt::Key_9 being consecutive, so '7' becomes Qt::Key_7; each digit is
    // a separate key click, as the grid counts entry digits one by one.
    for (QChar c : digits)
        key(view, Qt::Key_0 + c.digitValue());
}

QString selected(const CustomTextEdit *view)
{
    // Holds the cell's text when a cell is selected, and the row's text when a whole row is.
    return view->textCursor().selectedText();
}

QByteArray fileImage(FCBSetup *setup)
{
    // Builds first so the bytes reflect the presets as they are now.
    setup->BuildImage();
    return setup->FileImage();
}

// Saves the window's setup under a new name through Save As, and gives the file's bytes.
QByteArray savedAs(const Window &w, const QString &path)
{
    // While it lives, the prompter answers the save dialog with this path; it goes away when the
    // function returns.
    ScriptedPrompter prompter;
    prompter.fileNames = {path};
    w->findChild<QAction *>(QStringLiteral("actionSave_setup_as"))->trigger();
    QFile file(path);
    // An empty array means the file could not be opened, which callers check with isEmpty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "TOGGLES" toggles CC 7 between 100 and 20, "STEADY" sends CC 7 50: as global stompboxes,
// a stompbox and a momentary effect.
void twoPresets(FCBSetup *setup, int toggles, int steady)
{
    FCBPreset *a = setup->PresetAt(toggles);
    a->SetName(QStringLiteral("TOGGLES"));
    a->SetComment(QStringLiteral("volume swell"));
    // TOGGLES has a second CC1 value, 20, which only shows and is sent when toggle is set or the
    // slot is a global stompbox.
    a->cc1Enabled = a->toggle = true;
    a->cc1Controller = 7;
    a->cc1Value = 100;
    a->cc1Alt = 20;
    FCBPreset *b = setup->PresetAt(steady);
    b->SetName(QStringLiteral("STEADY"));
    b->SetComment(QStringLiteral("steady one"));
    b->cc1Enabled = true;
    // toggle and cc1Alt are set explicitly, so STEADY's state never depends on what the fixture
    // had in that slot.
    b->toggle = false;
    b->cc1Controller = 7;
    b->cc1Value = 50;
    b->cc1Alt = 0;
}

// The grid row of a preset.
int rowOf(const CustomTextEdit *view, int preset)
{
    // In the regular layout, row and preset number are the same.
    if (!view->isStompLayout())
        return preset;
    // The stompbox layout lists presets 95 to 99 first as rows 0 to 4, then presets 0 to 94 as
    // rows 5 to 99: preset 96 is row 1 and preset 10 is row 15.
    return preset > 94 ? preset - 95 : preset + 5;
}

// A grid edit of the whole preset on a row: "down" and "up" move it, "paste" copies the
// row below into it, "clear" clears it (both answered Yes).
void gridEdit(CustomTextEdit *view, const QString &edit, int row)
{
    // Each of these whole-preset edits asks for confirmation; the single Yes answers it, and the
    // prompter stays alive until the edit is done.
    ScriptedPrompter prompter;
    prompter.buttons = {QMessageBox::Yes};
    if (edit == QLatin1String("paste")) {
        // For a paste, the row below is copied first, and the copy is then pasted once the target
        // row is selected.
        gotoCell(view, row + 1, -1);
        key(view, Qt::Key_C, Qt::ControlModifier);
    }
    // Code -1 selects the whole row, which is what Shift with an arrow, Ctrl+V and Delete act on
    // here.
    gotoCell(view, row, -1);
    if (edit == QLatin1String("down") || edit == QLatin1String("up"))
        key(view, edit == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down, Qt::ShiftModifier);
    else if (edit == QLatin1String("paste"))
        key(view, Qt::Key_V, Qt::ControlModifier);
    else
        key(view, Qt::Key_Delete);
}

// The switch of bank 0 that shows a preset on the picture.
int switchOf(const Window &w, int preset)
{
    // Searches only the ten switches of bank 0, finding the switch simulator again on each pass;
    // -1 means bank 0 shows the preset on no switch.
    for (int sw = 0; sw < 10; ++sw)
        if (w->findChild<SwitchSimulator *>()->presetOfSwitch(0, sw) == preset)
            return sw;
    return -1;
}

// Chooses a preset of bank 0 as a user does: its switch on the picture.
void choosePreset(const Window &w, int preset)
{
    // Callers pass presets that bank 0 shows; the switch found is pressed on the window.
    w->pressSwitch(switchOf(w, preset));
}

// What the classic preset panel shows of name, comment and CC1 (its values as the boxes
// show them), and what a preset holds of them, in the same words.
QString panelShows(QWidget *panel)
{
    // A hidden spin box counts as "-", the same mark presetHolds uses for a second value the
    // preset does not show.
    const auto box = [panel](const char *name) {
        auto *spin = panel->findChild<QSpinBox *>(QLatin1String(name));
        return spin->isVisible() ? QString::number(spin->value()) : QStringLiteral("-");
    };
    // The toggle box counts as on only when it is visible and checked, to match presetHolds, which
    // reports no toggle for a global stompbox.
    auto *toggle = panel->findChild<QAbstractButton *>(QStringLiteral("cbToggle"));
    // The format string is the same as in presetHolds, so the two results compare as plain
    // strings.
    return QStringLiteral("%1 | %2 | CC1 %3 %4 %5/%6 | toggle %7")
        .arg(panel->findChild<QLineEdit *>(QStringLiteral("txtName"))->text(),
             panel->findChild<QLineEdit *>(QStringLiteral("txtAnnotation"))->text(),
             panel->findChild<QAbstractButton *>(QStringLiteral("cbCC1"))->isChecked()
                 ? QStringLiteral("on")
                 : QStringLiteral("off"),
             box("numCC1"), box("numCC1_Val1"), box("numCC1_Val2"),
             toggle->isVisible() && toggle->isChecked() ? QStringLiteral("on")
                                                        : QStringLiteral("off"));
}

QString presetHolds(const FCBPreset *p, bool globalStompbox)
{
    // A second CC1 value is shown for a global stompbox or a toggling preset; any other preset
    // shows "-".
    const bool alt = globalStompbox || p->toggle;
    // Example: TOGGLES in a regular slot gives "TOGGLES | volume swell | CC1 on 7 100/20 | toggle
    // on". In a global stompbox slot 100/20 stays, but the toggle part reads off. The stored
    // second value is capped at 127 before it is written.
    return QStringLiteral("%1 | %2 | CC1 %3 %4 %5/%6 | toggle %7")
        .arg(p->GetName(), p->GetComment(),
             p->cc1Enabled ? QStringLiteral("on") : QStringLiteral("off"),
             QString::number(p->cc1Controller), QString::number(p->cc1Value),
             alt ? QString::number(std::min<int>(p->cc1Alt, 127)) : QStringLiteral("-"),
             !globalStompbox && p->toggle ? QStringLiteral("on") : QStringLiteral("off"));
}

// The grid shown again, as a user opens it.
QString reopenedGrid(const Window &w)
{
    // Toggles the grid once, as a user would click, then reads the text of the view that openGrid
    // gives.
    w->togglePresetGrid();
    return w.openGrid()->toPlainText();
}

// File > Export text or Export SysEx into a file, and its bytes.
QByteArray exported(const Window &w, const char *action, const QString &path)
{
    // The prompter answers the action's file dialog with the path; the action's object name picks
    // Export text or Export SysEx.
    ScriptedPrompter prompter;
    prompter.fileNames = {path};
    w->findChild<QAction *>(QLatin1String(action))->trigger();
    QFile file(path);
    // Empty when nothing could be read back.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the simulator shows for two clicks on a switch, one text per click; a release's
// messages follow the press's under a rule. The preset screen is closed: with it open a
// click chooses the preset to edit.
QStringList twoClicks(const Window &w, int sw)
{
    // The preset screen is closed first, so the clicks play the switch instead of choosing a
    // preset to edit.
    if (w->isPresetConfigOpen())
        w->togglePresetConfig();
    PictureDriver d(w.w.data());
    QStringList shown;
    // Each press is a full click on the switch, and presetOutput gives what the simulator shows
    // after it; for a momentary effect, that text holds both press and release.
    for (int i = 0; i < 2; ++i) {
        d.pressSwitch(sw);
        shown << d.presetOutput();
    }
    return shown;
}

QString ccLine(int controller, int value)
{
    // Status byte 0xB0 with the controller and value cast to bytes; the display text is compared
    // with the simulator's output.
    return MidiMessage(0xB0, quint8(controller), quint8(value)).GetDisplayText(true);
}
} // namespace

// QTest runs the private slots as tests in the order they are declared; a slot named X_data
// supplies the table rows for the slot X.
class TestPresetGrid : public QObject
{
    Q_OBJECT

private slots:
    void keysTable_data();
    void keysTable();
    void keysConsumedOrPassedOn_data();
    void keysConsumedOrPassedOn();
    void digitEntry_data();
    void digitEntry();
    void digitEntryBlocksMoves();
    void endedEntryShowsStoredValue_data();
    void endedEntryShowsStoredValue();
    void pasteEndsDigitEntry();
    void clicks_data();
    void clicks();
    void copyDownFromRowZero();
    void clearPasteWithYesAndNo_data();
    void clearPasteWithYesAndNo();
    void moveSwapsContentsAndNames();
    void moveCarriesToggle_data();
    void moveCarriesToggle();
    void gridPinnedToImage_data();
    void gridPinnedToImage();
    void editsOnlyWhereEditable();
    void replacedSetupWhileOpen();
    void longCommentKeepsLines();
    void refreshDoesNotRunQueuedEvents();
    void windowLayoutAndLegend();
    void panelFollowsGridEdit_data();
    void panelFollowsGridEdit();
    void pictureFollowsGridEdit_data();
    void pictureFollowsGridEdit();
    void closedPanelFollowsOnOpening();
    void roundTrip();
    void stompboxOffValueAsKept_data();
    void stompboxOffValueAsKept();
    void momentaryIndicatorShowsKeptOffValue_data();
    void momentaryIndicatorShowsKeptOffValue();
};

void TestPresetGrid::keysTable_data()
{
    // Each row starts on cell (row, property), presses key with mods, and expects the cell (toRow,
    // toProperty) and its selected text; property -1 means the whole row.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("property");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toProperty");
    QTest::addColumn<QString>("selection");
    // Modifiers are kept as ints so they fit a QTest column.
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const QString z = QStringLiteral("zel"), s = QStringLiteral("zel-stomp");
    // Presets 15 and 20 have CC1 on; preset 20's PC1 is 9 (shown 010).
    QTest::newRow("Left") << z << 20 << 2 << int(Qt::Key_Left) << 0 << 20 << 1 << "...";
    QTest::newRow("Right skips cells not editable")
        << z << 20 << 5 << int(Qt::Key_Right) << 0 << 20 << 6 << "000";
    // From the last code, 21, Right wraps to code 0 of the next row.
    QTest::newRow("Right past SW2") << z << 20 << 21 << int(Qt::Key_Right) << 0 << 21 << 0 << "...";
    QTest::newRow("Right on row 99 stays")
        << z << 99 << 21 << int(Qt::Key_Right) << 0 << 99 << 21 << "0";
    QTest::newRow("Left on row 0 stays")
        << z << 0 << 0 << int(Qt::Key_Left) << 0 << 0 << 0 << "...";
    // Left from the first cell goes to the last cell, code 21, of the row above.
    QTest::newRow("Left from PC1") << z << 20 << 0 << int(Qt::Key_Left) << 0 << 19 << 21 << "0";
    // In the stompbox layout row 5 is the first regular preset. Left from row 6 reaches code 26,
    // the last stomp cell of row 5, but Left from row 5 reaches code 21 of row 4, a global
    // stompbox row.
    QTest::newRow("Left, stompbox row 6")
        << s << 6 << 0 << int(Qt::Key_Left) << 0 << 5 << 26 << ".";
    QTest::newRow("Left, stompbox row 5")
        << s << 5 << 0 << int(Qt::Key_Left) << 0 << 4 << 21 << ".";
    QTest::newRow("Up") << z << 20 << 0 << int(Qt::Key_Up) << 0 << 19 << 0 << "...";
    // Up and Down skip rows where the cell is not editable: only presets 15 and 20 have CC1 on, so
    // Up from 20 lands on 15, and Down from 20 finds nothing and stays.
    QTest::newRow("Up to editable") << z << 20 << 6 << int(Qt::Key_Up) << 0 << 15 << 6 << "000";
    QTest::newRow("Down to editable") << z << 15 << 6 << int(Qt::Key_Down) << 0 << 20 << 6 << "000";
    QTest::newRow("Down, none below") << z << 20 << 6 << int(Qt::Key_Down) << 0 << 20 << 6 << "000";
    // Page Up goes to the start of the current group of ten, or to the previous group's start when
    // already there: 27 goes to 20, and 20 goes to 10.
    QTest::newRow("Page Up to group start")
        << z << 27 << 0 << int(Qt::Key_PageUp) << 0 << 20 << 0 << "010";
    QTest::newRow("Page Up to previous group")
        << z << 20 << 0 << int(Qt::Key_PageUp) << 0 << 10 << 0 << "...";
    QTest::newRow("Page Up on row 0") << z << 0 << 0 << int(Qt::Key_PageUp) << 0 << 0 << 0 << "...";
    // Page Down goes to the next group's start: 27 goes to 30, and from the last group it goes to
    // row 99.
    QTest::newRow("Page Down") << z << 27 << 0 << int(Qt::Key_PageDown) << 0 << 30 << 0 << "...";
    QTest::newRow("Page Down, last group")
        << z << 95 << 0 << int(Qt::Key_PageDown) << 0 << 99 << 0 << "...";
    // In the stompbox layout, groups of five start at row 5: row 7 pages up to 5, row 5 pages up
    // to 0, and row 96 pages down to 99.
    QTest::newRow("Page Down, stompbox 96")
        << s << 96 << 0 << int(Qt::Key_PageDown) << 0 << 99 << 0 << "...";
    QTest::newRow("Page Up, stompbox 7")
        << s << 7 << 0 << int(Qt::Key_PageUp) << 0 << 5 << 0 << "...";
    QTest::newRow("Page Up, stompbox 5")
        << s << 5 << 0 << int(Qt::Key_PageUp) << 0 << 0 << 0 << "...";
    // Ctrl+Up and Ctrl+Down step preset 20's PC1, shown 010, to 011 and 009. Row 19's PC2 holds 0,
    // and Ctrl+Down from there leaves the cell blank.
    QTest::newRow("Ctrl+Up") << z << 20 << 0 << int(Qt::Key_Up) << ctrl << 20 << 0 << "011";
    QTest::newRow("Ctrl+Down") << z << 20 << 0 << int(Qt::Key_Down) << ctrl << 20 << 0 << "009";
    QTest::newRow("Ctrl+Down to blank")
        << z << 19 << 1 << int(Qt::Key_Down) << ctrl << 19 << 1 << "...";
    QTest::newRow("Ctrl+Up, tri-state")
        << z << 20 << 20 << int(Qt::Key_Up) << ctrl << 20 << 20 << "0";
    // Delete clears the cell, which then shows the blank "...".
    QTest::newRow("Delete") << z << 20 << 0 << int(Qt::Key_Delete) << 0 << 20 << 0 << "...";
    // Shift with Up or Down moves a whole selected row. On a cell it does nothing, and it stays
    // put at the edges: going down from row 99, going up from rows 0 and 5 of the stompbox layout,
    // and going down from its row 4.
    QTest::newRow("Shift+Up moves") << z << 20 << -1 << int(Qt::Key_Up) << shift << 19 << -1 << "";
    QTest::newRow("Shift+Down moves")
        << z << 20 << -1 << int(Qt::Key_Down) << shift << 21 << -1 << "";
    QTest::newRow("Shift+Up on a cell")
        << z << 20 << 0 << int(Qt::Key_Up) << shift << 20 << 0 << "010";
    QTest::newRow("Shift+Up, stompbox row 5")
        << s << 5 << -1 << int(Qt::Key_Up) << shift << 5 << -1 << "";
    QTest::newRow("Shift+Up, stompbox row 0")
        << s << 0 << -1 << int(Qt::Key_Up) << shift << 0 << -1 << "";
    QTest::newRow("Shift+Down, stompbox row 4")
        << s << 4 << -1 << int(Qt::Key_Down) << shift << 4 << -1 << "";
    QTest::newRow("Shift+Down, row 99")
        << z << 99 << -1 << int(Qt::Key_Down) << shift << 99 << -1 << "";
    // Plus without Ctrl changes nothing.
    QTest::newRow("plus without Ctrl")
        << z << 20 << 0 << int(Qt::Key_Plus) << 0 << 20 << 0 << "010";
}

void TestPresetGrid::keysTable()
{
    QFETCH(QString, fixture);
    QFETCH(int, row);
    QFETCH(int, property);
    Window w(fixture);
    FCBSetup *setup = w.setup();
    // Only presets 15 and 20 get CC1 on, which gives the Up and Down rows their editable targets.
    for (int i : {15, 20}) {
        setup->PresetAt(i)->cc1Enabled = true;
    }
    // Preset 20's SW1 is set to unchanged, and preset 19 gets PC2 enabled at 0, the start states
    // that several rows expect.
    setup->PresetAt(20)->pcEnabled[0] = true;
    setup->PresetAt(20)->pc[0] = 9;
    setup->PresetAt(20)->sw1 = TriUnchanged;
    setup->PresetAt(19)->pcEnabled[1] = true;
    setup->PresetAt(19)->pc[1] = 0;
    CustomTextEdit *view = w.openGrid();
    // The view takes focus before the clicks and keys go to it.
    view->setFocus();
    gotoCell(view, row, property);
    // The click itself must have selected the start cell; otherwise the key's result would say
    // nothing.
    QCOMPARE(view->currentRow(), row);
    QCOMPARE(view->currentProperty(), property);

    // QFETCH declares a local named key that hides the key() helper, so the helper is called as
    // ::key.
    QFETCH(int, key);
    QFETCH(int, mods);
    ::key(view, key, Qt::KeyboardModifiers(mods));
    // FETCHED reads the expected value inline, without declaring another local.
    QCOMPARE(view->currentRow(), FETCHED(int, toRow));
    QCOMPARE(view->currentProperty(), FETCHED(int, toProperty));
    QFETCH(QString, selection);
    // For a whole-row selection, the table holds no text; instead, the selection's first five
    // characters must match that row's line.
    if (view->currentProperty() >= 0)
        QCOMPARE(selected(view), selection);
    else
        QCOMPARE(
            selected(view).left(5),
            view->document()->findBlockByNumber(lineOf(view, view->currentRow())).text().left(5));
}

void TestPresetGrid::keysConsumedOrPassedOn_data()
{
    // Each row gives a key, its modifiers, whether the filter consumes it, and the end of the name
    // of the one signal it should emit; an empty name means no signal at all.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<QString>("signal");
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << true << "onCharMove";
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << ctrl << true << "onValueChange";
    QTest::newRow("Shift+Down") << int(Qt::Key_Down) << shift << true << "onItemMove";
    QTest::newRow("PgDn") << int(Qt::Key_PageDown) << 0 << true << "onBlockMove";
    QTest::newRow("Ctrl+plus") << int(Qt::Key_Plus) << ctrl << true << "onValueCopy";
    // Minus alone is consumed without a signal, while Ctrl+C, Ctrl+V and Delete emit a signal but
    // are passed on.
    QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << true << "";
    QTest::newRow("Ctrl+Shift+equal")
        << int(Qt::Key_Equal) << (ctrl | shift) << true << "onValueCopy";
    QTest::newRow("7") << int(Qt::Key_7) << 0 << true << "onDigitEntry";
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << false << "onCopy";
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << false << "onPaste";
    QTest::newRow("V") << int(Qt::Key_V) << 0 << false << "";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << false << "onValueClear";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << false << "";
}

void TestPresetGrid::keysConsumedOrPassedOn()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, signal);
    // The handler is tested on its own, with a bare QObject as the filtered target.
    KBEventHandler_txt handler;
    QObject target;
    int emitted = 0;
    QString which;
    const QMetaObject *meta = handler.metaObject();
    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(mods));
    QList<QSignalSpy *> all;
    // methodOffset skips the methods of the handler's base classes, so only its own signals get a
    // spy.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Signal)
            all << new QSignalSpy(&handler, m);
    }
    // The filter is called directly; its return value says whether the event is consumed.
    QCOMPARE(handler.eventFilter(&target, &event), FETCHED(bool, consumed));
    for (QSignalSpy *spy : all) {
        // Counts the signals that fired and keeps the name of the last one, cut at its parameter
        // list.
        if (!spy->isEmpty()) {
            ++emitted;
            which = QString::fromLatin1(spy->signal()).section(QLatin1Char('('), 0, 0);
        }
        // Each spy is deleted once it has been read.
        delete spy;
    }
    // Exactly one signal must fire, or none when no name is expected.
    QCOMPARE(emitted, signal.isEmpty() ? 0 : 1);
    if (!signal.isEmpty())
        QVERIFY2(which.endsWith(signal), qPrintable(which));
}

void TestPresetGrid::digitEntry_data()
{
    // pending is how many digits the cell still holds unfinished. An entry starts only with 0 or 1
    // and ends after three digits, and a digit that would go above 127 is dropped: 1,3,2,7 keeps
    // 1, drops 3, then reads 127.
    QTest::addColumn<bool>("pcOffset");
    QTest::addColumn<int>("property");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored"); // -1: nothing stored
    QTest::addColumn<int>("pending");
    QTest::newRow("0,6,4") << false << 5 << "064"
                           << "064" << 64 << 0;
    QTest::newRow("0 shows 0..") << false << 5 << "0"
                                 << "0.." << -1 << 1;
    QTest::newRow("0,6 shows 06.") << false << 5 << "06"
                                   << "06." << -1 << 2;
    QTest::newRow("1,3 waits") << false << 5 << "13"
                               << "1.." << -1 << 1;
    QTest::newRow("1,3,2,7") << false << 5 << "1327"
                             << "127" << 127 << 0;
    QTest::newRow("1,2,8 waits") << false << 5 << "128"
                                 << "12." << -1 << 2;
    QTest::newRow("5 does not start") << false << 5 << "5"
                                      << "..." << -1 << 0;
    // With the PC offset on, the cell shows one more than the stored value: typing 128 stores 127,
    // and 000 ends as 001, storing 0.
    QTest::newRow("offset 1,2,8") << true << 0 << "128"
                                  << "128" << 127 << 0;
    QTest::newRow("offset 0,0,1") << true << 0 << "001"
                                  << "001" << 0 << 0;
    QTest::newRow("offset 0,0,0") << true << 0 << "000"
                                  << "001" << 0 << 0;
    QTest::newRow("no offset PC 1,2,8 waits") << false << 0 << "128"
                                              << "12." << -1 << 2;
    // A tri-state cell takes one digit: 1 is on, while 0 and 5 both end as off, shown 0.
    QTest::newRow("tri-state 1") << false << 20 << "1"
                                 << "1" << int(TriOn) << 0;
    QTest::newRow("tri-state 0") << false << 20 << "0"
                                 << "0" << int(TriOff) << 0;
    QTest::newRow("tri-state 5") << false << 20 << "5"
                                 << "0" << int(TriOff) << 0;
}

void TestPresetGrid::digitEntry()
{
    QFETCH(bool, pcOffset);
    QFETCH(int, property);
    QFETCH(QString, digits);
    Window w(QStringLiteral("zel"), pcOffset);
    CustomTextEdit *view = w.openGrid();
    // In the regular layout, row 30 is preset 30.
    gotoCell(view, 30, property);
    typeDigits(view, digits);
    QCOMPARE(selected(view), FETCHED(QString, shown));
    QCOMPARE(view->pendingDigits(), FETCHED(int, pending));
    QFETCH(int, stored);
    FCBPreset *p = w.setup()->PresetAt(30);
    // Tri-state fields are read through State and the others through Value, where NotSet stands
    // for nothing stored.
    if (FCBPreset::IsTriStateField(property))
        QCOMPARE(p->State(property), stored);
    else
        QCOMPARE(int(p->Value(property)), stored < 0 ? int(FCBPreset::NotSet) : stored);
    const bool tri = FCBPreset::IsTriStateField(property);
    // A tri-state entry counts as a change for any digit but 5; any other entry counts only once
    // it has stored a value.
    QCOMPARE(w->isModified(), tri ? digits != QLatin1String("5") : stored >= 0);
    // The cell and the model agree once the entry is done.
    if (view->pendingDigits() == 0)
        QCOMPARE(selected(view), p->FieldText(property, pcOffset));
}

void TestPresetGrid::digitEntryBlocksMoves()
{
    Window w(QStringLiteral("zel"));
    CustomTextEdit *view = w.openGrid();
    gotoCell(view, 30, 5);
    typeDigits(view, QStringLiteral("1"));
    // With a digit pending, the arrows, Page Down and a click on row 40 are all ignored: the cell
    // and the digit stay.
    for (int k : {int(Qt::Key_Right), int(Qt::Key_Down), int(Qt::Key_PageDown)})
        key(view, k);
    clickAt(view, lineOf(view, 40), 30);
    QCOMPARE(view->currentRow(), 30);
    QCOMPARE(view->currentProperty(), 5);
    QCOMPARE(view->pendingDigits(), 1);
    // Ctrl+Up ends the entry by stepping the stored value.
    key(view, Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(view->pendingDigits(), 0);
    // Stepping up from nothing stored gives 0, shown as 000.
    QCOMPARE(int(w.setup()->PresetAt(30)->Value(5)), 0);
    QCOMPARE(selected(view), QStringLiteral("000"));
}

void TestPresetGrid::endedEntryShowsStoredValue_data()
{
    // Each row types digits on a cell and ends the entry with key and mods; modified is the
    // window's state afterwards.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("property");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("kept"); // the value the start cell keeps, -1 when it changes
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // Row 0 has no row above: the copy writes the row below and moves on.
    QTest::newRow("Ctrl+= on row 0") << 0 << 0 << "1" << int(Qt::Key_Equal) << ctrl << true << 41;
    QTest::newRow("Ctrl+Shift+= on row 0, two digits")
        << 0 << 0 << "12" << int(Qt::Key_Equal) << (ctrl | shift) << true << 41;
    QTest::newRow("Ctrl+plus on row 0") << 0 << 0 << "0" << int(Qt::Key_Plus) << ctrl << true << 41;
    QTest::newRow("Ctrl+minus on row 0")
        << 0 << 0 << "1" << int(Qt::Key_Minus) << ctrl << true << 41;
    // Only row 30 has CC1 on: nothing to copy from or to.
    QTest::newRow("Ctrl+= alone in its column")
        << 30 << 6 << "1" << int(Qt::Key_Equal) << ctrl << false << 77;
    // Row 30's PC1 takes its value from row 29 above it, so the start cell changes.
    QTest::newRow("Ctrl+= below an editable row")
        << 30 << 0 << "1" << int(Qt::Key_Equal) << ctrl << true << -1;
    // Ctrl+Up steps the stored 41, not the typed 1, so the cell becomes 42.
    QTest::newRow("Ctrl+Up") << 0 << 0 << "1" << int(Qt::Key_Up) << ctrl << true << 42;
    QTest::newRow("Delete") << 0 << 0 << "1" << int(Qt::Key_Delete) << 0 << true << -1;
}

// However a digit entry ends, the grid shows what the presets hold.
void TestPresetGrid::endedEntryShowsStoredValue()
{
    QFETCH(int, row);
    QFETCH(int, property);
    QFETCH(QString, digits);
    Window w(QStringLiteral("zel"));
    FCBSetup *setup = w.setup();
    // CC1 is on only for preset 30, so column 6 has a single editable cell.
    for (int i = 0; i < FCBSetup::PresetCount; ++i)
        setup->PresetAt(i)->cc1Enabled = i == 30;
    setup->PresetAt(0)->pcEnabled[0] = true;
    setup->PresetAt(0)->pc[0] = 41;
    setup->PresetAt(30)->cc1Value = 77;
    CustomTextEdit *view = w.openGrid();
    // GridText(false, true) is the text without comments, as this grid shows it; it must match
    // before any key.
    QCOMPARE(view->toPlainText(), setup->GridText(false, true));
    gotoCell(view, row, property);
    typeDigits(view, digits);
    // Each typed digit is still pending.
    QCOMPARE(view->pendingDigits(), digits.size());
    QFETCH(int, key);
    QFETCH(int, mods);
    ::key(view, key, Qt::KeyboardModifiers(mods));
    QCOMPARE(view->pendingDigits(), 0);
    // After the ending key, the grid matches the model again.
    QCOMPARE(view->toPlainText(), setup->GridText(false, true));
    QCOMPARE(w->isModified(), FETCHED(bool, modified));
    // The half-typed digits were never stored.
    QFETCH(int, kept);
    // Where the start cell keeps its value, the half-typed digits never reached it.
    if (kept >= 0)
        QCOMPARE(int(setup->PresetAt(row)->Value(property)), kept);
}

// A paste replaces what the half-typed cell showed: the entry ends with it, and a digit
// typed next starts a new one instead of finishing the old one into the pasted value.
void TestPresetGrid::pasteEndsDigitEntry()
{
    Window w(QStringLiteral("zel"));
    FCBSetup *setup = w.setup();
    setup->PresetAt(4)->pcEnabled[0] = true;
    setup->PresetAt(4)->pc[0] = 33;
    CustomTextEdit *view = w.openGrid();
    // Row 4, with PC1 33, is copied whole; the paste then lands on row 9 while two digits are
    // pending.
    gotoCell(view, 4, -1);
    key(view, Qt::Key_C, Qt::ControlModifier);
    gotoCell(view, 9, 0);
    typeDigits(view, QStringLiteral("12"));
    QCOMPARE(view->pendingDigits(), 2);
    {
        ScriptedPrompter prompter;
        prompter.buttons = {QMessageBox::Yes};
        key(view, Qt::Key_V, Qt::ControlModifier);
        // The paste asks once, and the scoped prompter answers Yes.
        QCOMPARE(prompter.asked.size(), 1);
    }
    QCOMPARE(view->pendingDigits(), 0);
    QCOMPARE(view->toPlainText(), setup->GridText(false, true));
    QCOMPARE(int(setup->PresetAt(9)->pc[0]), 33);
    // The 7 that would have made 127 only starts nothing (an entry starts with 0 or 1).
    typeDigits(view, QStringLiteral("7"));
    QCOMPARE(view->pendingDigits(), 0);
    QCOMPARE(int(setup->PresetAt(9)->pc[0]), 33);
    // The arrows move again.
    key(view, Qt::Key_Right);
    QVERIFY(view->currentProperty() > 0);
}

void TestPresetGrid::clicks_data()
{
    // Each row clicks a text position (line, column) and expects the row and property chosen;
    // property -1 means the whole row.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("property");
    QTest::newRow("index") << "zel" << 22 << 1 << 20 << -1;
    QTest::newRow("name") << "zel" << 22 << 12 << 20 << -1;
    QTest::newRow("blank before PC1") << "zel" << 22 << 26 << 20 << 0;
    QTest::newRow("first character of PC3") << "zel" << 22 << 35 << 20 << 2;
    QTest::newRow("last character of PC3") << "zel" << 22 << 37 << 20 << 2;
    QTest::newRow("blank after PC3") << "zel" << 22 << 38 << 20 << 2;
    QTest::newRow("blank after SW2") << "zel" << 22 << 107 << 20 << 21;
    QTest::newRow("end of line") << "zel" << 22 << 109 << 20 << 21;
    QTest::newRow("separator") << "zel" << 21 << 36 << 19 << 2;
    QTest::newRow("stomp 3") << "zel-stomp" << 8 << 118 << 7 << 24;
    QTest::newRow("stompbox separator") << "zel-stomp" << 5 << 36 << 4 << 2;
    QTest::newRow("SW1, stompbox 95") << "zel-stomp" << 0 << 111 << 0 << 20;
}

void TestPresetGrid::clicks()
{
    Window w(FETCHED(QString, fixture));
    CustomTextEdit *view = w.openGrid();
    QFETCH(int, line);
    QFETCH(int, column);
    clickAt(view, line, column);
    QCOMPARE(view->currentRow(), FETCHED(int, row));
    QCOMPARE(view->currentProperty(), FETCHED(int, property));
    // A row selection starts at the first character of that row's line.
    if (view->currentProperty() < 0)
        QCOMPARE(view->textCursor().selectionStart(),
                 view->lineLengths().first * lineOf(view, view->currentRow()));
}

void TestPresetGrid::copyDownFromRowZero()
{
    Window w(QStringLiteral("zel"));
    FCBPreset *p0 = w.setup()->PresetAt(0);
    p0->pcEnabled[0] = true;
    p0->pc[0] = 5;
    CustomTextEdit *view = w.openGrid();
    gotoCell(view, 0, 0);
    // Row 0 has no row above, so Ctrl+= writes its 5 into row 1 and moves on to row 2.
    key(view, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(int(w.setup()->PresetAt(1)->Value(0)), 5);
    QCOMPARE(view->currentRow(), 2);
    // Ctrl+plus writes the value above plus one (6) into row 2, and Ctrl+minus then writes 6 minus
    // one into row 3, each time moving down a row.
    key(view, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(int(w.setup()->PresetAt(2)->Value(0)), 6);
    QCOMPARE(view->currentRow(), 3);
    key(view, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(int(w.setup()->PresetAt(3)->Value(0)), 5);
    QCOMPARE(w.setup()->GridText(false, true), view->toPlainText());
}

void TestPresetGrid::clearPasteWithYesAndNo_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("yes");
    QTest::newRow("clear, yes") << "clear" << true;
    QTest::newRow("clear, no") << "clear" << false;
    QTest::newRow("paste, yes") << "paste" << true;
    QTest::newRow("paste, no") << "paste" << false;
}

void TestPresetGrid::clearPasteWithYesAndNo()
{
    QFETCH(QString, operation);
    QFETCH(bool, yes);
    Window w(QStringLiteral("zel"));
    // The source has only PC3 set and the target only a note, so after a paste both the copied
    // value and the loss of the target's own fields can be seen.
    FCBPreset *source = w.setup()->PresetAt(3);
    source->pcEnabled[2] = true;
    source->pc[2] = 77;
    source->SetName(QStringLiteral("SOURCE"));
    FCBPreset *target = w.setup()->PresetAt(8);
    target->noteEnabled = true;
    target->note = 60;
    target->SetName(QStringLiteral("TARGET"));
    CustomTextEdit *view = w.openGrid();
    // This file image before the edit is what a No must leave unchanged.
    const QByteArray before = fileImage(w.setup());
    ScriptedPrompter prompter;
    prompter.buttons = {yes ? QMessageBox::Yes : QMessageBox::No};
    if (operation == QLatin1String("clear")) {
        gotoCell(view, 8, -1);
        key(view, Qt::Key_Delete);
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].title, QStringLiteral("Clear preset"));
        QCOMPARE(prompter.asked[0].text,
                 QStringLiteral("You are about to clear the contents of preset TARGET.\nAre you "
                                "sure?"));
        if (yes) {
            QVERIFY(!target->noteEnabled);
            // A clear keeps the preset's name.
            QCOMPARE(target->GetName(), QStringLiteral("TARGET"));
        }
    } else {
        // Copies from a cell of row 3 and pastes on a cell of row 8; the prompt text and the
        // checks show that the whole preset is copied while the target keeps its name.
        gotoCell(view, 3, 4);
        key(view, Qt::Key_C, Qt::ControlModifier);
        gotoCell(view, 8, 0);
        key(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].title, QStringLiteral("Copy preset"));
        QCOMPARE(prompter.asked[0].text,
                 QStringLiteral("Copy contents of preset SOURCE to preset TARGET?"));
        if (yes) {
            QCOMPARE(int(target->Value(2)), 77);
            QVERIFY(!target->noteEnabled);
            QCOMPARE(target->GetName(), QStringLiteral("TARGET"));
            QCOMPARE(view->currentRow(), 8);
            QCOMPARE(view->currentProperty(), 0);
        }
    }
    // Whatever the answer, the grid shows the model.
    QCOMPARE(view->toPlainText(), w.setup()->GridText(false, true));
    if (!yes) {
        QCOMPARE(fileImage(w.setup()), before);
        QVERIFY(!w->isModified());
    } else {
        QVERIFY(w->isModified());
    }
}

void TestPresetGrid::moveSwapsContentsAndNames()
{
    Window w(QStringLiteral("zel"));
    FCBPreset *a = w.setup()->PresetAt(3);
    FCBPreset *b = w.setup()->PresetAt(4);
    a->pcEnabled[0] = true;
    a->pc[0] = 11;
    a->SetName(QStringLiteral("ALPHA"));
    a->SetComment(QStringLiteral("first"));
    b->noteEnabled = true;
    b->SetName(QStringLiteral("BETA"));
    CustomTextEdit *view = w.openGrid();
    // Shift+Down on the selected row 3 swaps presets 3 and 4, and the selection follows the moved
    // row.
    gotoCell(view, 3, -1);
    key(view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(view->currentRow(), 4);
    QCOMPARE(b->GetName(), QStringLiteral("ALPHA"));
    QCOMPARE(b->GetComment(), QStringLiteral("first"));
    QCOMPARE(int(b->Value(0)), 11);
    QVERIFY(!b->noteEnabled);
    QCOMPARE(a->GetName(), QStringLiteral("BETA"));
    QVERIFY(a->noteEnabled);
    // The objects stay in their slots and exchange contents: a is still preset 3 but now holds
    // BETA.
    QCOMPARE(a->Index(), 3);
    QCOMPARE(view->toPlainText(), w.setup()->GridText(false, true));
    QVERIFY(w->isModified());
}

void TestPresetGrid::moveCarriesToggle_data()
{
    // row is the moved preset's grid row in the fixture's layout, and neighbour is the preset on
    // the row the move goes to.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("preset"); // the one moved
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("neighbour");
    QTest::addColumn<bool>("up");
    QTest::newRow("regular, down") << "zel-toggle" << 3 << 3 << 4 << false;
    QTest::newRow("regular, up") << "zel-toggle" << 4 << 4 << 3 << true;
    // A global stompbox toggles; its neighbour is a momentary effect.
    QTest::newRow("stompbox, down") << "zel-stomp" << 96 << 1 << 97 << false;
    QTest::newRow("stompbox, up") << "zel-stomp" << 97 << 2 << 96 << true;
    QTest::newRow("stompbox 1.0.3, down") << "zel-stomp103" << 98 << 3 << 99 << false;
    // In the stompbox layout preset 10 is on row 15, and moving it up swaps it with preset 9.
    QTest::newRow("stompbox mode, regular preset, up") << "zel-stomp" << 10 << 15 << 9 << true;
}

// A move swaps whole presets: the toggle goes along with the values it toggles between, and
// the neighbour gets none of its own. Moved there and back, the file is as it was.
void TestPresetGrid::moveCarriesToggle()
{
    QFETCH(QString, fixture);
    QFETCH(int, preset);
    QFETCH(int, row);
    QFETCH(int, neighbour);
    QFETCH(bool, up);
    Window w(fixture);
    // Five stomp states in a fixed pattern, checked later to travel with the preset.
    const int stomps[5] = {TriOn, TriOff, TriUnchanged, TriOn, TriOff};
    FCBPreset *moved = w.setup()->PresetAt(preset);
    moved->SetName(QStringLiteral("TOGGLES"));
    moved->SetComment(QStringLiteral("volume swell"));
    moved->cc1Enabled = moved->cc2Enabled = moved->toggle = true;
    moved->cc1Controller = 7;
    moved->cc1Value = 100;
    moved->cc1Alt = 20;
    moved->cc2Controller = 11;
    moved->cc2Value = 90;
    moved->cc2Alt = 30;
    std::copy(std::begin(stomps), std::end(stomps), moved->stomp);
    FCBPreset *other = w.setup()->PresetAt(neighbour);
    other->SetName(QStringLiteral("STEADY"));
    other->cc1Enabled = true;
    other->toggle = false;
    other->cc1Controller = 7;
    other->cc1Value = 50;
    // The neighbour has no second values, so any second value it holds after the move came from
    // the moved preset.
    other->cc1Alt = other->cc2Alt = 0;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Saving before the grid opens gives the bytes that the move and its undoing must reproduce.
    const QByteArray before = savedAs(w, dir.filePath(QStringLiteral("before.dhp")));
    QVERIFY(!before.isEmpty());

    CustomTextEdit *view = w.openGrid();
    gotoCell(view, row, -1);
    key(view, up ? Qt::Key_Up : Qt::Key_Down, Qt::ShiftModifier);
    // The selection follows the moved row.
    const int target = row + (up ? -1 : 1);
    QCOMPARE(view->currentRow(), target);
    FCBPreset *arrived = w.setup()->PresetAt(neighbour);
    FCBPreset *left = w.setup()->PresetAt(preset);
    QCOMPARE(arrived->GetName(), QStringLiteral("TOGGLES"));
    QCOMPARE(arrived->GetComment(), QStringLiteral("volume swell"));
    QVERIFY(arrived->toggle);
    QCOMPARE(int(arrived->Value(FieldCC1Value)), 100);
    QCOMPARE(int(arrived->Value(FieldCC1Alt)), 20);
    QCOMPARE(int(arrived->Value(FieldCC2Alt)), 30);
    QVERIFY(std::equal(std::begin(stomps), std::end(stomps), arrived->stomp));
    QCOMPARE(left->GetName(), QStringLiteral("STEADY"));
    QVERIFY(!left->toggle);
    QCOMPARE(int(left->Value(FieldCC1Value)), 50);
    // The memory image is built to read both presets' extension records: byte 1 of the arrived
    // preset's must be 20, and byte 1 of the left one's must have bit 0x80 set.
    w.setup()->BuildImage();
    const QByteArray image = w.setup()->MemoryImage();
    QCOMPARE(quint8(image[extensionOffset(*w.setup(), neighbour) + 1]), quint8(20));
    QCOMPARE(quint8(image[extensionOffset(*w.setup(), preset) + 1]) & 0x80, 0x80);
    QCOMPARE(view->toPlainText(), w.setup()->GridText(false, true));
    QVERIFY(w->isModified());

    // The opposite move restores the order, and a second save must match the first byte for byte.
    key(view, up ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(view->currentRow(), row);
    QCOMPARE(savedAs(w, dir.filePath(QStringLiteral("after.dhp"))), before);
}

void TestPresetGrid::gridPinnedToImage_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("property");
    QTest::addColumn<QString>("keys"); // digits, or "^" Ctrl+Up, "v" Ctrl+Down
    QTest::addColumn<int>("offset");   // into the slot record, or 100 + extension byte
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("value");
    // Each row makes one edit on a preset with a known start and checks one byte of the built
    // image, under the mask, against value.
    QTest::newRow("SW1 on") << "zel" << 3 << 3 << 20 << "1" << 6 << 0x80 << 0x80;
    QTest::newRow("SW1 on, not unchanged") << "zel" << 3 << 3 << 20 << "1" << 11 << 0x80 << 0;
    QTest::newRow("SW2 unchanged") << "zel" << 4 << 4 << 21 << "v" << 14 << 0x80 << 0x80;
    QTest::newRow("stomps 0x49") << "zel-stomp" << 12 << 17 << 22 << "1" << 3 << 0xFF << 0x49;
    QTest::newRow("PC4 firmware 1.0.3")
        << "zel-stomp103" << 12 << 17 << 3 << "034" << 103 << 0xFF << 0x21;
    QTest::newRow("PC1 value, offset") << "zel" << 20 << 20 << 0 << "065" << 0 << 0xFF << 64;
    QTest::newRow("PC1 Ctrl+Up") << "zel" << 20 << 20 << 0 << "^" << 0 << 0xFF << 8;
    QTest::newRow("note, factory") << "factory" << 0 << 0 << 11 << "061" << 15 << 0x7F << 61;
}

void TestPresetGrid::gridPinnedToImage()
{
    QFETCH(QString, fixture);
    QFETCH(int, preset);
    Window w(fixture);
    FCBPreset *p = w.setup()->PresetAt(preset);
    // Fixed start values, so that each row's byte depends only on its own edit.
    p->sw1 = TriUnchanged;
    p->sw2 = TriOff;
    p->pc[0] = 7;
    p->pcEnabled[0] = true;
    const int stomps[5] = {TriUnchanged, TriOff, TriUnchanged, TriOn, TriOff};
    std::copy(std::begin(stomps), std::end(stomps), p->stomp);
    CustomTextEdit *view = w.openGrid();
    QFETCH(int, row);
    QFETCH(int, property);
    gotoCell(view, row, property);
    // The click must show the preset under test, which in the stompbox layout sits on a different
    // row number.
    QCOMPARE(view->currentPresetShown(), p);
    QCOMPARE(view->currentProperty(), property);
    QFETCH(QString, keys);
    if (keys == QLatin1String("^"))
        key(view, Qt::Key_Up, Qt::ControlModifier);
    else if (keys == QLatin1String("v"))
        key(view, Qt::Key_Down, Qt::ControlModifier);
    else
        typeDigits(view, keys);
    QVERIFY(w->isModified());
    QFETCH(int, offset);
    QFETCH(int, mask);
    w.setup()->BuildImage();
    // Offsets of 100 and more count from the preset's extension record, smaller ones from its slot
    // record; 103 is extension byte 3.
    const int at = offset >= 100 ? extensionOffset(*w.setup(), preset) + offset - 100
                                 : slotOffset(*w.setup(), preset) + offset;
    QCOMPARE(quint8(w.setup()->MemoryImage()[at]) & mask, FETCHED(int, value));
    QCOMPARE(view->toPlainText(), w.setup()->GridText(false, true));
}

// Page Up/Down keeps the property where the new row has no such cell; the edit keys leave
// such a field alone, and so they do where the field is switched off.
void TestPresetGrid::editsOnlyWhereEditable()
{
    Window w(QStringLiteral("zel-stomp"));
    CustomTextEdit *view = w.openGrid();
    // Row 7, code 22, is a stomp cell; two Page Ups reach row 0, a global stompbox row, and the
    // property stays 22.
    gotoCell(view, 7, 22);
    key(view, Qt::Key_PageUp);
    key(view, Qt::Key_PageUp);
    QCOMPARE(view->currentRow(), 0);
    QCOMPARE(view->currentProperty(), 22);
    // The image, the text and the modified flag taken here must all come out unchanged after the
    // edits below.
    const QByteArray before = fileImage(w.setup());
    const QString text = view->toPlainText();
    typeDigits(view, QStringLiteral("1"));
    key(view, Qt::Key_Up, Qt::ControlModifier);
    key(view, Qt::Key_Delete);
    // The CC1 value of a preset with CC1 off.
    gotoCell(view, 30, 6);
    typeDigits(view, QStringLiteral("064"));
    key(view, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(fileImage(w.setup()), before);
    QCOMPARE(view->toPlainText(), text);
    QVERIFY(!w->isModified());
}

// An import hands the window a new classic setup while the grid is open: the grid shows the
// new one, and a remembered preset of the old one is forgotten (ASan watches the old).
void TestPresetGrid::replacedSetupWhileOpen()
{
    Window w(QStringLiteral("zel"));
    CustomTextEdit *view = w.openGrid();
    // The copied row 10 and the selected row 12 both belong to the old setup.
    gotoCell(view, 10, -1);
    key(view, Qt::Key_C, Qt::ControlModifier);
    gotoCell(view, 12, 0);
    FCBSetup *replacement = makeSetup(QStringLiteral("zel-stomp"));
    // The replacement is a stompbox setup, so row 12 now shows preset 7.
    w->init(6, QString(), nullptr, replacement);
    QVERIFY(w.grid()->isVisible());
    QCOMPARE(view->shownSetup(), replacement);
    QVERIFY(view->isStompLayout());
    QCOMPARE(view->toPlainText(), replacement->GridText(false, true));
    QCOMPARE(view->currentPresetShown(), replacement->PresetAt(7));
    ScriptedPrompter prompter;
    // The old setup's copy is forgotten, so Ctrl+V asks nothing.
    key(view, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(prompter.asked.isEmpty());
    gotoCell(view, 12, 0);
    // Typing 010 stores 9 in the new setup's preset, so the grid edits the replacement.
    typeDigits(view, QStringLiteral("010"));
    QCOMPARE(int(replacement->PresetAt(7)->Value(0)), 9);

    // The module type has no grid.
    w->init(5, QString(), nullptr, nullptr);
    QVERIFY(w.grid()->isHidden());
    QVERIFY(!w->pedalBoard()->gridButtonSelected());
}

void TestPresetGrid::longCommentKeepsLines()
{
    Window w(QStringLiteral("zel"));
    w.setup()->PresetAt(3)->SetComment(QString(80, QLatin1Char('#')));
    w->setCommentsShown(true);
    CustomTextEdit *view = w.openGrid();
    // 161 characters per line, newline included; the 80-character comment makes no line longer.
    const int lc = view->lineLengths().first;
    QCOMPARE(lc, 161);
    const QStringList lines = view->toPlainText().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        QCOMPARE(line.size(), lc - 1);
    gotoCell(view, 50, 0);
    typeDigits(view, QStringLiteral("011"));
    // The cell stores 10 for 011, and the text then matches GridText with comments.
    QCOMPARE(int(w.setup()->PresetAt(50)->Value(0)), 10);
    QCOMPARE(view->toPlainText(), w.setup()->GridText(true, true));
    // The export keeps the whole comment.
    QVERIFY(w.setup()->PresetTables(false).contains(QString(80, QLatin1Char('#'))));
}

void TestPresetGrid::refreshDoesNotRunQueuedEvents()
{
    Window w(QStringLiteral("zel"));
    bool ran = false;
    // A queued call on the window runs only when the event loop does.
    QMetaObject::invokeMethod(
        w.w.data(), [&ran] { ran = true; }, Qt::QueuedConnection);
    w->togglePresetGrid();
    // Opening the grid must not process pending events; QTRY_VERIFY then spins the loop until the
    // call has run.
    QVERIFY(!ran);
    QTRY_VERIFY(ran);
}

void TestPresetGrid::windowLayoutAndLegend()
{
    Window w(QStringLiteral("zel-stomp"));
    CustomTextEdit *view = w.openGrid();
    PresetGrid *grid = w.grid();
    QVERIFY(w->pedalBoard()->gridButtonSelected());
    auto *header = grid->findChild<QLabel *>(QStringLiteral("lblHeader"));
    QVERIFY(header->text().startsWith(QStringLiteral("Index   Preset name")));
    QVERIFY(header->text().endsWith(QStringLiteral("SW  Stomps  ")));
    const int narrow = grid->width();
    // The grid text is 125 characters wide, plus a 20-pixel margin.
    QCOMPARE(view->width(), view->charWidthPixels() * 125 + 20);

    auto *comments = grid->findChild<QLabel *>(QStringLiteral("btnComments"));
    QTest::mouseClick(comments, Qt::LeftButton);
    QVERIFY(w->commentsShown());
    QVERIFY(header->text().endsWith(QStringLiteral("Comment")));
    // Showing comments widens the window by exactly 50 characters, and hiding them restores the
    // width.
    QCOMPARE(grid->width() - narrow, 50 * view->charWidthPixels());
    QCOMPARE(grid->findChild<QLabel *>(QStringLiteral("lblComments"))->text(),
             QStringLiteral("Hide comments"));
    QTest::mouseClick(comments, Qt::LeftButton);
    QCOMPARE(grid->width(), narrow);

    const int height = grid->height();
    auto *keyboard = grid->findChild<QLabel *>(QStringLiteral("btnKeyboard"));
    // The legend is shown and hidden twice, and the height at the end must equal the height at the
    // start.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(keyboard, Qt::LeftButton);
        QVERIFY(grid->isLegendShown());
        QCOMPARE(grid->findChild<QLabel *>(QStringLiteral("lblKeyboard"))->text(),
                 QStringLiteral("Hide keyboard shortcuts"));
        QTest::mouseClick(keyboard, Qt::LeftButton);
        QVERIFY(!grid->isLegendShown());
    }
    QCOMPARE(grid->height(), height);

    // Closing the grid deselects the pedal board's grid button.
    grid->close();
    QVERIFY(!w->pedalBoard()->gridButtonSelected());
}

void TestPresetGrid::panelFollowsGridEdit_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("toggles");   // the preset TOGGLES is in
    QTest::addColumn<int>("steady");    // the preset STEADY is in
    QTest::addColumn<QString>("edit");  // of the panel's preset, on the grid
    QTest::addColumn<int>("slot");      // the preset chosen on the picture
    QTest::addColumn<QString>("shown"); // the name the panel shows after the edit
    // Move down from slot 3 swaps the two presets, so the panel on slot 3 shows STEADY. Move up
    // from 4 brings TOGGLES there. A paste puts slot 4's contents into slot 3 under the name
    // TOGGLES, and a clear keeps the name too.
    QTest::newRow("move down") << "zel-toggle" << 3 << 4 << "down" << 3 << "STEADY";
    QTest::newRow("move up") << "zel-toggle" << 3 << 4 << "up" << 4 << "TOGGLES";
    QTest::newRow("stompbox, move down") << "zel-stomp" << 3 << 4 << "down" << 3 << "STEADY";
    QTest::newRow("stompbox, global, move up")
        << "zel-stomp" << 96 << 97 << "up" << 97 << "TOGGLES";
    QTest::newRow("paste") << "zel-toggle" << 3 << 4 << "paste" << 3 << "TOGGLES";
    QTest::newRow("clear") << "zel-toggle" << 3 << 4 << "clear" << 3 << "TOGGLES";
}

// The preset panel stays on its slot and shows what the grid left there; a comment typed in
// it then goes, saved and opened again, to the preset whose name it shows.
void TestPresetGrid::panelFollowsGridEdit()
{
    QFETCH(int, slot);
    QFETCH(QString, shown);
    Window w(FETCHED(QString, fixture));
    twoPresets(w.setup(), FETCHED(int, toggles), FETCHED(int, steady));
    // The panel shows the chosen slot's preset before the grid edit.
    choosePreset(w, slot);
    QCOMPARE(w.presetPanel()->preset(), w.setup()->PresetAt(slot));
    CustomTextEdit *view = w.openGrid();
    // The edit is made on the grid row of the chosen slot.
    gridEdit(view, FETCHED(QString, edit), rowOf(view, slot));
    QVERIFY(w->isModified());

    QWidget *panel = w.presetPanel();
    // The name is read before the comment is typed, to know which preset must end up with the
    // typed comment.
    const QString named = panel->findChild<QLineEdit *>(QStringLiteral("txtName"))->text();
    auto *comment = panel->findChild<QLineEdit *>(QStringLiteral("txtAnnotation"));
    comment->setFocus();
    comment->selectAll();
    QTest::keyClicks(comment, QStringLiteral("edited in panel"));
    // Typed as it was: the panel's own edits leave its fields (and cursor) alone.
    QCOMPARE(comment->text(), QStringLiteral("edited in panel"));
    // Slots above 94 in stompbox mode are global stompboxes, which presetHolds writes without a
    // toggle.
    const bool globalStompbox = w.setup()->StompMode() && slot > 94;
    QCOMPARE(panelShows(panel), presetHolds(w.setup()->PresetAt(slot), globalStompbox));
    QCOMPARE(named, shown);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("edited.dhp"));
    QVERIFY(!savedAs(w, path).isEmpty());
    // Reloading proves the comment went to the preset with that name, while the other preset kept
    // its own.
    QVERIFY(w->loadFile(path));
    const QString other =
        named == QLatin1String("STEADY") ? QStringLiteral("TOGGLES") : QStringLiteral("STEADY");
    QStringList comments;
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        const FCBPreset *p = w.setup()->PresetAt(i);
        if (p->GetName() == named || p->GetName() == other)
            comments << p->GetName() + QStringLiteral(": ") + p->GetComment();
    }
    // Both lists are sorted, since the two presets can come in either slot order.
    comments.sort();
    const QString kept = other == QLatin1String("STEADY") ? QStringLiteral("steady one")
                                                          : QStringLiteral("volume swell");
    QStringList expected = {named + QStringLiteral(": edited in panel"),
                            other + QStringLiteral(": ") + kept};
    expected.sort();
    QCOMPARE(comments, expected);
}

void TestPresetGrid::pictureFollowsGridEdit_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("toggles");
    QTest::addColumn<int>("steady");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("preset"); // the one edited
    QTest::newRow("regular, move down") << "zel-toggle" << 3 << 4 << "down" << 3;
    QTest::newRow("stompbox, move down") << "zel-stomp" << 3 << 4 << "down" << 3;
    QTest::newRow("stompbox, global, move down") << "zel-stomp" << 96 << 97 << "down" << 96;
    QTest::newRow("stompbox, global, clear") << "zel-stomp" << 96 << 97 << "clear" << 96;
}

// After a grid edit the picture shows the switches' names and stompbox marks as a full
// repaint draws them, and the edit changed what it shows.
void TestPresetGrid::pictureFollowsGridEdit()
{
    Window w(FETCHED(QString, fixture));
    twoPresets(w.setup(), FETCHED(int, toggles), FETCHED(int, steady));
    CustomTextEdit *view = w.openGrid();
    // A full repaint gives the starting picture.
    w->redrawPicture();
    const PictureDriver picture(w.w.data());
    const QImage before = picture.picture();
    gridEdit(view, FETCHED(QString, edit), rowOf(view, FETCHED(int, preset)));
    QVERIFY(w->isModified());
    const QImage afterEdit = picture.picture();
    // A second full repaint is the reference: the picture left by the edit alone must equal it,
    // and it must differ from the start, so the edit did change what is drawn.
    w->redrawPicture();
    const QImage repainted = picture.picture();
    QVERIFY(!imageMismatch(repainted, before).isEmpty());
    const QString mismatch = imageMismatch(afterEdit, repainted);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// Grid edits made while the preset screen is closed show in its panel when it opens: the
// stomp boxes name the global stompboxes as they now are.
void TestPresetGrid::closedPanelFollowsOnOpening()
{
    Window w(QStringLiteral("zel-stomp"));
    twoPresets(w.setup(), 96, 97);
    // The preset screen is closed before the edit, so its panel must catch up once it opens.
    if (w->isPresetConfigOpen())
        w->togglePresetConfig();
    CustomTextEdit *view = w.openGrid();
    // Row 1 is preset 96; moving it down swaps it with preset 97.
    gridEdit(view, QStringLiteral("down"), rowOf(view, 96));
    QCOMPARE(w.setup()->PresetAt(96)->GetName(), QStringLiteral("STEADY"));
    w->togglePresetConfig();
    choosePreset(w, 3);
    QWidget *panel = w.presetPanel();
    // The second and third stomp boxes carry the names of presets 96 and 97 as they are after the
    // move.
    QCOMPARE(panel->findChild<QAbstractButton *>(QStringLiteral("cbStomp2"))->text(),
             QStringLiteral("STEADY"));
    QCOMPARE(panel->findChild<QAbstractButton *>(QStringLiteral("cbStomp3"))->text(),
             QStringLiteral("TOGGLES"));
}

// Edits in both panels and the grid survive the file image: a new setup loaded from it
// equals the edited one and shows the same grid.
void TestPresetGrid::roundTrip()
{
    Window w(QStringLiteral("zel-stomp103"));
    CustomTextEdit *view = w.openGrid();
    // Edits on several kinds of row: PC1 and a stomp of row 17 (preset 12), two neighbouring cells
    // of row 2 (global stompbox 97), and code 20 of row 40 (preset 35).
    gotoCell(view, 17, 0);
    typeDigits(view, QStringLiteral("042"));
    gotoCell(view, 17, 22);
    typeDigits(view, QStringLiteral("1"));
    gotoCell(view, 2, 5);
    typeDigits(view, QStringLiteral("007"));
    key(view, Qt::Key_Right);
    typeDigits(view, QStringLiteral("100"));
    gotoCell(view, 40, 20);
    typeDigits(view, QStringLiteral("1"));
    w->setCommentsShown(true);
    // Closing and opening the grid refreshes it with comments shown.
    w->togglePresetGrid();
    w->togglePresetGrid();
    // Panel edits follow: preset 30's comment, and a click at the left of its Note box.
    w.setup()->PresetAt(30)->SetComment(QStringLiteral("verse"));
    w.presetPanel()->setPreset(w.setup()->PresetAt(30));
    auto *note = w.presetPanel()->findChild<QAbstractButton *>(QStringLiteral("cbNote"));
    QTest::mouseClick(note, Qt::LeftButton, {}, QPoint(4, note->height() / 2));
    // A global channel setting changes too, so the round trip covers more than presets.
    w.setup()->SetChannel(GlobalChannelCC2, 3);

    w.setup()->BuildImage();
    FCBSetup loaded;
    // The file image is read into a fresh setup, which must equal the edited one and give the same
    // grid text with comments.
    QVERIFY(loaded.LoadImage(w.setup()->FileImage(), true));
    QVERIFY(loaded.Equals(w.setup()));
    QCOMPARE(loaded.GridText(true, true), w.setup()->GridText(true, true));
    // The panel's edit shows in the grid at its next refresh.
    w->togglePresetGrid();
    w->togglePresetGrid();
    QCOMPARE(loaded.GridText(true, true), view->toPlainText());
}

void TestPresetGrid::stompboxOffValueAsKept_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("latching");
    QTest::addColumn<int>("kept");   // the "off" value after typing 055
    QTest::addColumn<int>("stored"); // extension byte 1 of the preset in the file
    // Only the 1.0.2 momentary case ends on 0 whatever is typed.
    QTest::newRow("1.0.2, momentary") << "zel-stomp" << false << 0 << 0x81;
    QTest::newRow("1.0.2, latching") << "zel-stomp" << true << 55 << 0x37;
    QTest::newRow("1.0.3, momentary") << "zel-stomp103" << false << 55 << 0xB7;
}

// Firmware 1.0.2 keeps no "off" value for a momentary global stompbox: its grid cell shows
// 0 and takes no digits and no steps, and the simulator, the text export, the file and the unit all
// have what the grid shows. Saving and exporting change nothing on screen.
void TestPresetGrid::stompboxOffValueAsKept()
{
    QFETCH(bool, latching);
    QFETCH(int, kept);
    Window w(FETCHED(QString, fixture));
    // Preset 96 is a global stompbox in these fixtures, on grid row 1.
    FCBPreset *p = w.setup()->PresetAt(96);
    p->SetName(QStringLiteral("WAH"));
    p->toggle = latching;
    p->cc1Enabled = true;
    p->cc1Controller = 11;
    p->cc1Value = 100;
    p->cc1Alt = 0;
    CustomTextEdit *view = w.openGrid();
    const int row = rowOf(view, 96);
    gotoCell(view, row, FieldCC1Alt);
    QCOMPARE(view->currentProperty(), int(FieldCC1Alt));
    typeDigits(view, QStringLiteral("055"));
    // Where the cell takes steps, Ctrl+Up then Ctrl+Down cancel out, so it ends on the typed 55;
    // where it takes nothing, it stays 0.
    key(view, Qt::Key_Up, Qt::ControlModifier);
    key(view, Qt::Key_Down, Qt::ControlModifier);
    // Controller, first value and off value, three digits each with one space between, read from
    // the CC1 controller column: "011 100 055" or "011 100 000".
    const QString cells = QStringLiteral("011 100 %1").arg(kept, 3, 10, QLatin1Char('0'));
    const QString line = view->document()->findBlockByNumber(lineOf(view, row)).text();
    QVERIFY2(line.startsWith(QStringLiteral("SB.02 | WAH")), qPrintable(line));
    QCOMPARE(line.mid(cellColumn(true, false, FieldCC1Controller), 11), cells);
    // Typing what cannot be kept is no change.
    QCOMPARE(w->isModified(), kept != 0);
    const QString shown = view->toPlainText();
    QCOMPARE(shown, w.setup()->GridText(false, true));

    // The simulator sends the "off" value on a momentary stompbox's release, on a latching
    // one's second press.
    const QString rule = QStringLiteral("\n- - - | - - - - -  - - - -\n");
    const QString on = ccLine(11, 100), off = ccLine(11, kept);
    // A momentary stompbox shows press and release in each click's text, while a latching one
    // sends the first value at the first press and the off value at the second.
    const QStringList sent =
        latching ? QStringList{on, off} : QStringList{on + rule + off, on + rule + off};
    QCOMPARE(twoClicks(w, switchOf(w, 96)), sent);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString text =
        QString::fromLatin1(exported(w, "actionText_4", dir.filePath(QStringLiteral("wah.txt"))));
    // The preset's exported line is the text after its label, up to the end of that line.
    const QString exportedLine = text.section(QStringLiteral("SB.02 | "), 1, 1).section('\n', 0, 0);
    QVERIFY2(exportedLine.contains(QStringLiteral(" | ") + cells + QLatin1Char(' ')),
             qPrintable(exportedLine));

    // Export SysEx and Save As leave the screen as it was; the file holds what it showed.
    const bool modified = w->isModified();
    QVERIFY(!exported(w, "actionSysEx_2", dir.filePath(QStringLiteral("wah.syx"))).isEmpty());
    QCOMPARE(w->isModified(), modified);
    QCOMPARE(w.setup()->GridText(false, true), shown);
    QCOMPARE(reopenedGrid(w), shown);
    const QString path = dir.filePath(QStringLiteral("wah.dhp"));
    const QByteArray saved = savedAs(w, path);
    // Byte 1 of preset 96's extension record in the saved file, past the file header, must equal
    // the row's stored value.
    QCOMPARE(quint8(saved.at(FCBSetup::FileHeaderSize + extensionOffset(*w.setup(), 96) + 1)),
             quint8(FETCHED(int, stored)));
    QCOMPARE(w.setup()->GridText(false, true), shown);
    // Loading the saved file gives the same grid.
    QVERIFY(w->loadFile(path));
    QCOMPARE(reopenedGrid(w), shown);
}

void TestPresetGrid::momentaryIndicatorShowsKeptOffValue_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("kept");   // the "off" value of 20 once momentary
    QTest::addColumn<int>("stored"); // extension byte 1 of the preset in the file
    QTest::newRow("1.0.2") << "zel-stomp" << 0 << 0x81;
    QTest::newRow("1.0.3") << "zel-stomp103" << 20 << 0x94;
}

// A latching stompbox made momentary with the picture's indicator shows and sends the "off"
// value the unit gets. Made latching again before anything is saved, it has its value back,
// as a save then writes it.
void TestPresetGrid::momentaryIndicatorShowsKeptOffValue()
{
    QFETCH(int, kept);
    Window w(FETCHED(QString, fixture));
    FCBPreset *p = w.setup()->PresetAt(96);
    // The fixture's preset 96 starts out latching.
    QVERIFY(p->toggle);
    p->cc1Enabled = true;
    p->cc1Controller = 11;
    p->cc1Value = 100;
    p->cc1Alt = 20;
    CustomTextEdit *view = w.openGrid();
    const int sw = switchOf(w, 96);
    // Reads the off cell from the grid's current text on each call, so it follows every reopening.
    const auto offCell = [&w, view] {
        const QString line =
            w.openGrid()->document()->findBlockByNumber(lineOf(view, rowOf(view, 96))).text();
        return line.mid(cellColumn(true, false, FieldCC1Alt), 3);
    };
    QCOMPARE(offCell(), QStringLiteral("020"));
    PictureDriver d(w.w.data());
    // A click on the switch's indicator point with true makes the stompbox momentary.
    d.click(d.indicatorPoint(sw, true));
    QVERIFY(!p->toggle);
    QVERIFY(w->isModified());
    // The reopened text is the reference the later steps must come back to.
    const QString shown = reopenedGrid(w);
    QCOMPARE(offCell(), QStringLiteral("%1").arg(kept, 3, 10, QLatin1Char('0')));
    const QString rule = QStringLiteral("\n- - - | - - - - -  - - - -\n");
    const QString pressAndRelease = ccLine(11, 100) + rule + ccLine(11, kept);
    QCOMPARE(twoClicks(w, sw), (QStringList{pressAndRelease, pressAndRelease}));

    // Latching again, and momentary again.
    d.click(d.indicatorPoint(sw, false));
    QVERIFY(p->toggle);
    reopenedGrid(w);
    // Nothing was saved in between, so the off value is 20 again.
    QCOMPARE(offCell(), QStringLiteral("020"));
    d.click(d.indicatorPoint(sw, true));
    // Momentary again gives exactly the earlier text.
    QCOMPARE(reopenedGrid(w), shown);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!exported(w, "actionSysEx_2", dir.filePath(QStringLiteral("wah.syx"))).isEmpty());
    // The SysEx export leaves the grid as it was.
    QCOMPARE(reopenedGrid(w), shown);
    const QString path = dir.filePath(QStringLiteral("wah.dhp"));
    const QByteArray saved = savedAs(w, path);
    QCOMPARE(quint8(saved.at(FCBSetup::FileHeaderSize + extensionOffset(*w.setup(), 96) + 1)),
             quint8(FETCHED(int, stored)));
    QCOMPARE(reopenedGrid(w), shown);
    QVERIFY(w->loadFile(path));
    // After reloading, the grid and the simulator match what was shown before the save.
    QCOMPARE(reopenedGrid(w), shown);
    QCOMPARE(twoClicks(w, sw), (QStringList{pressAndRelease, pressAndRelease}));
}

// QTEST_MAIN supplies main, which creates the application object GUI tests need and runs every
// slot.
QTEST_MAIN(TestPresetGrid)
#include "tst_presetgrid.moc"
