/*
 * Shows the hundred presets of a classic setup as a read-only, fixed-width text grid, one line per
 * preset row with extra lines between blocks, and lets keys and clicks, arriving as signals from
 * KBEventHandler_txt, move among its cells and edit them. The cursor is row, property (a cell code
 * 0 to 26, -1 for the whole line, CellCount once a walk ran off the end) and column, with
 * currentPreset kept in step with row. Every text offset is line length times line plus the cell's
 * start column from the mask tables, so writes keep line lengths fixed. Cell edits change the
 * preset, call changed() and redraw the touched cells in place; whole-preset edits reload the full
 * text, and nothing moves or edits until loadGrid has given a setup.
 */
#include "CustomTextEdit.h"

#include "FCBPreset.h"
#include "FCBSetup.h"
#include "PanelHost.h"
#include "Prompter.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace {
constexpr int CellCount = 27; // codes 0 to 26; 27 ends every walk
constexpr int CommentWidth = 50;

// Where each cell starts in the five kinds of line, -1 where a line has none.
constexpr int Columns[5][CellCount] = {
    // plain
    {27, 31, 35, 39, 43, 49, 53,  -1,  58, 62, -1, 69, 75, 77,
     81, 85, 89, 91, 95, 99, 105, 106, -1, -1, -1, -1, -1},
    // toggling
    {27, 31, 35, 39, 43,  49,  53,  57,  61, 65, 69, 75, 81, 83,
     87, 91, 95, 97, 101, 105, 111, 112, -1, -1, -1, -1, -1},
    // stompbox mode, presets 0 to 94 without toggling
    {27, 31, 35, 39, 43,  49,  53,  -1,  61,  65,  -1,  75,  81, 83,
     87, 91, 95, 97, 101, 105, 111, 112, 116, 117, 118, 119, 120},
    // stompbox mode, presets 0 to 94 with toggling
    {27, 31, 35, 39, 43,  49,  53,  57,  61,  65,  69,  75,  81, 83,
     87, 91, 95, 97, 101, 105, 111, 112, 116, 117, 118, 119, 120},
    // stompbox mode, the global stompboxes
    {27, 31, 35, 39, 43,  49,  53,  57,  61, 65, 69, 75, 81, 83,
     87, 91, 95, 97, 101, 105, 111, 112, -1, -1, -1, -1, -1},
};
// Length of the cell part of a line per mask kind, one less than the line length without comments
// (110 against 111); MouseClick takes clicks from this length minus one onward as clicks on the
// comment.
constexpr int MaskLengths[5] = {110, 116, 124, 124, 124};

// The same widths decide what a selection covers and how much writeCell overwrites.
int cellWidth(int code)
{
    return FCBPreset::IsTriStateField(code) ? 1 : 3;
}
} // namespace

CustomTextEdit::CustomTextEdit(QWidget *parent)
    : QPlainTextEdit(parent), keyHandler(new KBEventHandler_txt(this))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    // The user never types into the text; every change comes through the handler's signals
    // connected below.
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // On both the widget and its viewport, since a scroll area delivers key events to the one and
    // mouse events to the other.
    installEventFilter(keyHandler);
    viewport()->installEventFilter(keyHandler);
    connect(keyHandler, &KBEventHandler_txt::onCharMove, this, &CustomTextEdit::CharMove);
    connect(keyHandler, &KBEventHandler_txt::onBlockMove, this, &CustomTextEdit::BlockMove);
    connect(keyHandler, &KBEventHandler_txt::onValueChange, this, &CustomTextEdit::ValueChange);
    connect(keyHandler, &KBEventHandler_txt::onValueCopy, this, &CustomTextEdit::ValueCopy);
    connect(keyHandler, &KBEventHandler_txt::onValueClear, this, &CustomTextEdit::ValueClear);
    connect(keyHandler, &KBEventHandler_txt::onItemMove, this, &CustomTextEdit::PresetMove);
    connect(keyHandler, &KBEventHandler_txt::onCopy, this, &CustomTextEdit::PresetCopy);
    connect(keyHandler, &KBEventHandler_txt::onPaste, this, &CustomTextEdit::PresetPaste);
    connect(keyHandler, &KBEventHandler_txt::onDigitEntry, this, &CustomTextEdit::DigitEntry);
    connect(keyHandler, &KBEventHandler_txt::onMouseClick, this, &CustomTextEdit::MouseClick);
}

CustomTextEdit::~CustomTextEdit()
{
    removeEventFilter(keyHandler);
    viewport()->removeEventFilter(keyHandler);
}

void CustomTextEdit::setGridFont(const QFont &requested)
{
    // The program names "Courier New"; where it is missing, a metric-compatible face.
    QFont font = requested;
    font.setFamilies({requested.family(), QStringLiteral("Liberation Mono"),
                      QStringLiteral("Cousine"), QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    setFont(font);
    document()->setDefaultFont(font);
    // Measured on the face actually used, rounded up so a line always fits.
    charWidth = int(std::ceil(QFontMetricsF(this->font()).horizontalAdvance(QLatin1Char(' '))));
}

// First is the full line length, second the length without comments; the stompbox layout wins over
// toggling. E.g. stompbox layout with comments shown gives 175 and 125.
std::pair<int, int> CustomTextEdit::lineLengths() const
{
    const int l = stompLayout ? 125 : togglingLayout ? 117 : 111;
    return {l + (commentsShown ? CommentWidth : 0), l};
}

// In the stompbox layout rows 0 to 4 show presets 95 to 99 and rows 5 to 99 show presets 0 to 94,
// e.g. row 3 is preset 98 and row 7 preset 2. Rows out of range, -1 included, give null, which
// callers read as no neighbour.
FCBPreset *CustomTextEdit::presetOfRow(int r) const
{
    if (!setup || r < 0 || r > 99)
        return nullptr;
    if (stompLayout)
        return setup->PresetAt(r < 5 ? 95 + r : r - 5);
    return setup->PresetAt(r);
}

// In the stompbox layout the first five rows take the stompbox-row mask whatever the toggling
// setting.
CustomTextEdit::MaskKind CustomTextEdit::maskOf(int r) const
{
    if (stompLayout) {
        if (r < 5)
            return StompboxRow;
        return togglingLayout ? StompRowToggling : StompRow;
    }
    return togglingLayout ? Toggling : Plain;
}

// Gives -1 both for codes outside 0 to 26, so -1 and CellCount have no column, and for cells a
// row's mask lacks, such as code 7 in the plain mask.
int CustomTextEdit::columnOf(int r, int code) const
{
    if (code < 0 || code >= CellCount)
        return -1;
    return Columns[maskOf(r)][code];
}

int CustomTextEdit::maskLength(int r) const
{
    return MaskLengths[maskOf(r)];
}

int CustomTextEdit::lineOfRow(int r) const
{
    return r + r / blockSize();
}

// Drops every pointer into the setup and ends a digit entry; row and property stay, so a later
// loadGrid puts the cursor back on the same cell.
void CustomTextEdit::releaseSetup()
{
    setup = nullptr;
    currentPreset = nullptr;
    copiedPreset = nullptr;
    digitCount = 0;
}

// Without a host an edit still changes the preset and the grid, but nothing is marked modified or
// refreshed elsewhere.
void CustomTextEdit::changed()
{
    if (!host)
        return;
    host->setModified();
    host->refreshPresetViews();
}

// ---- stepping

bool CustomTextEdit::applies(int code) const
{
    // Codes outside 0 to 26 count as applicable so a walk always halts at -1 or CellCount instead
    // of running past the tables.
    if (code < 0 || code >= CellCount)
        return true;
    return currentPreset && currentPreset->Applies(code) && columnOf(row, code) >= 0;
}

bool CustomTextEdit::editableOn(const FCBPreset *preset, int code) const
{
    if (code < 0 || code >= CellCount)
        return true;
    return preset && preset->IsEditable(code);
}

bool CustomTextEdit::editable(int code) const
{
    if (code < 0 || code >= CellCount)
        return true;
    // Unlike editableOn, this also needs the row's mask to have the cell, so walks along a row
    // skip cells the layout does not draw.
    return editableOn(currentPreset, code) && columnOf(row, code) >= 0;
}

void CustomTextEdit::nextApplicable()
{
    // The do-while always moves at least one step, and since CellCount counts as applicable the
    // walk ends at 27 at the latest.
    do
        ++property;
    while (!applies(property));
}

void CustomTextEdit::nextEditable()
{
    do
        ++property;
    while (!editable(property));
}

void CustomTextEdit::previousEditable()
{
    // Stops at -1 at the lowest, which counts as editable, so Left can reach the whole-line state.
    do
        --property;
    while (!editable(property));
}

void CustomTextEdit::setRow(int r)
{
    row = std::clamp(r, 0, 99);
    currentPreset = presetOfRow(row);
}

void CustomTextEdit::upToEditable()
{
    // Goes to the nearest row above whose preset can edit the property, without asking the row's
    // mask; with property -1 the next row up always qualifies. If no row does, the row stays.
    for (int r = row - 1; r >= 0; --r) {
        if (editableOn(presetOfRow(r), property)) {
            setRow(r);
            return;
        }
    }
}

void CustomTextEdit::downToEditable()
{
    for (int r = row + 1; r <= 99; ++r) {
        if (editableOn(presetOfRow(r), property)) {
            setRow(r);
            return;
        }
    }
}

void CustomTextEdit::recomputeColumn()
{
    // A row whose mask lacks the cell keeps the previous column.
    if (property < 0)
        column = 0;
    else if (const int c = columnOf(row, property); c >= 0)
        column = c;
}

void CustomTextEdit::selectCurrentCell()
{
    // Nothing is selected after a walk ran off the end or without a setup.
    if (property >= CellCount || !setup)
        return;
    const int lc = lineLengths().first;
    const int start = lc * lineOfRow(row) + (property < 0 ? 0 : column);
    const int length = property < 0 ? lc : cellWidth(property);
    const int end = std::min(start + length, document()->characterCount() - 1);
    if (start > end)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

// ---- moves

void CustomTextEdit::CharMove(KBEventHandler_txt::Direction direction)
{
    // Moves are ignored while digits are half typed, so an entry is never left on a cell showing
    // dots.
    if (digitCount > 0 || !setup)
        return;
    switch (direction) {
    case KBEventHandler_txt::Up:
        upToEditable();
        recomputeColumn();
        break;
    case KBEventHandler_txt::Down:
        downToEditable();
        recomputeColumn();
        break;
    case KBEventHandler_txt::Right: {
        const int was = property;
        nextEditable();
        // Past the last editable cell Right wraps to property 0 of the next row, set directly and
        // not checked; on row 99 the cell stays.
        if (property >= CellCount) {
            if (row < 99) {
                setRow(row + 1);
                property = 0;
            } else {
                property = was;
            }
        }
        recomputeColumn();
        break;
    }
    case KBEventHandler_txt::Left:
        // From property 0 or the whole line, Left goes to the previous row's last cell:
        // FieldStomp5 on stompbox-layout rows from 5 on, FieldSW2 otherwise, tested on the new
        // row.
        if (property <= 0) {
            if (row > 0) {
                setRow(row - 1);
                property = stompLayout && row >= 5 ? FieldStomp5 : FieldSW2;
            }
        } else {
            previousEditable();
        }
        recomputeColumn();
        break;
    }
    selectCurrentCell();
}

void CustomTextEdit::BlockMove(KBEventHandler_txt::Direction direction)
{
    if (digitCount > 0 || !setup)
        return;
    const int b = blockSize();
    if (direction == KBEventHandler_txt::Up) {
        // Up goes to the block's first row, or one block higher if already there; Down to the next
        // block's first row, at most 99. E.g. with blocks of 10, Up from 23 gives 20, then 10;
        // Down from 95 gives 99.
        const int first = row - row % b;
        setRow(first == row && row > 0 ? first - b : first);
    } else if (direction == KBEventHandler_txt::Down) {
        setRow(std::min(b * (row / b + 1), 99));
    }
    // The property stays even where the new row has no such cell; edits check it.
    selectCurrentCell();
}

void CustomTextEdit::MouseClick(QPoint position)
{
    if (digitCount > 0 || !setup)
        return;
    const int p = cursorForPosition(position).position();
    const int lc = lineLengths().first;
    int line = p / lc;
    if (stompLayout) {
        if (line % 6 == 5)
            --line;
        setRow(line - line / 6);
    } else {
        if (line % 11 == 10)
            --line;
        setRow(line - line / 11);
    }
    const int c = p % lc;
    // A click on the line's last character only moves the row; property and column stay.
    if (c == lc - 1) {
        selectCurrentCell();
        return;
    }
    const int maskEnd = maskLength(row) - 1;
    auto isCell = [this](int col) {
        for (int code = 0; code < CellCount; ++code) {
            const int start = columnOf(row, code);
            if (start >= 0 && col >= start && col < start + cellWidth(code))
                return true;
        }
        return false;
    };
    auto startsCell = [this](int col) {
        for (int code = 0; code < CellCount; ++code) {
            if (columnOf(row, code) == col)
                return true;
        }
        return false;
    };
    // A click in the comment part starts at FieldComment and steps back to the nearest editable
    // code below it.
    if (c >= maskEnd) {
        property = FieldComment;
        previousEditable();
        recomputeColumn();
    } else if (c >= 26) {
        property = -1;
        // A click on the gap character just before a cell counts for that cell; e.g. column 26
        // gives limit 27, the start of code 0 in every mask.
        const int limit = (!isCell(c - 1) && !isCell(c) && startsCell(c + 1)) ? c + 1 : c;
        // Every cell starting at or before the limit counts, in column order.
        int last = -1;
        for (int code = 0; code < CellCount; ++code) {
            const int start = columnOf(row, code);
            if (start < 0 || start > limit)
                continue;
            last = code;
        }
        // The walk takes applicable properties only, as the cells are counted.
        property = -1;
        // Ends on the highest applicable code not above last, or -1 when none applies.
        while (property < last) {
            const int before = property;
            nextApplicable();
            if (property > last) {
                property = before;
                break;
            }
        }
        recomputeColumn();
    } else {
        // Clicks in the first 26 columns select the whole line.
        property = -1;
        column = 0;
    }
    selectCurrentCell();
}

// ---- edits

void CustomTextEdit::writeCell(int code, const QString &text)
{
    const int c = columnOf(row, code);
    if (c < 0)
        return;
    const int start = lineLengths().first * lineOfRow(row) + c;
    const int width = cellWidth(code);
    // Cells past the end of the text are not written.
    if (start + width > document()->characterCount() - 1)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(start);
    cursor.setPosition(start + width, QTextCursor::KeepAnchor);
    // Cut or padded to exactly the cell width, so line lengths and every offset computed from them
    // stay unchanged.
    cursor.insertText(text.left(width).leftJustified(width, QLatin1Char(' ')));
}

void CustomTextEdit::redrawProperty()
{
    if (!currentPreset || property < 0 || property >= CellCount)
        return;
    const int own = property;
    const int ownColumn = column;
    auto draw = [this](int code) {
        if (currentPreset->Applies(code))
            writeCell(code, currentPreset->FieldText(code, pcOffset));
    };
    // Some codes redraw neighbours too: each alt code the other, the controller codes 5 to 7 or 8
    // to 10, the state codes 12 to 15 or 16 to 19; codes the preset does not apply to are left as
    // they are.
    switch (own) {
    case FieldCC1Alt:
        draw(FieldCC2Alt);
        draw(own);
        break;
    case FieldCC2Alt:
        draw(FieldCC1Alt);
        draw(own);
        break;
    case FieldCC1Controller:
        for (int code : {5, 6, 7})
            draw(code);
        break;
    case FieldCC2Controller:
        for (int code : {8, 9, 10})
            draw(code);
        break;
    case FieldExpAState:
        for (int code = 12; code <= 15; ++code)
            draw(code);
        break;
    case FieldExpBState:
        for (int code = 16; code <= 19; ++code)
            draw(code);
        break;
    default:
        draw(own);
        break;
    }
    property = own;
    column = ownColumn;
    // Writing moved the text cursor, so the current cell is selected again.
    selectCurrentCell();
}

void CustomTextEdit::ValueChange(int step)
{
    if (!currentPreset || property < 0 || property >= CellCount || !editable(property))
        return;
    // Any step that is not positive, zero included, decrements.
    if (step > 0)
        currentPreset->Increment(property);
    else
        currentPreset->Decrement(property);
    changed();
    redrawProperty();
    digitCount = 0;
}

void CustomTextEdit::ValueCopy(int step)
{
    if (!setup || property < 0 || property >= CellCount)
        return;
    // The copy ends a digit entry; the half-typed cell shows its stored value again, also
    // when the copy writes another row or nothing at all.
    if (digitCount > 0) {
        digitCount = 0;
        redrawProperty();
    }
    // The source is the nearest editable row above; searching down from there finds the start row
    // when it is editable, or the next editable row below. With no editable row above, the current
    // preset is the source for the row below.
    const int startRow = row;
    upToEditable();
    FCBPreset *source = currentPreset;
    downToEditable();
    FCBPreset *target = currentPreset;
    if (!source || !target || source == target) {
        setRow(startRow);
        return;
    }
    if (step > 0)
        target->IncrementFrom(source, property);
    else if (step < 0)
        target->DecrementFrom(source, property);
    else
        target->CopyFieldFrom(source, property);
    changed();
    recomputeColumn();
    redrawProperty();
    // The cursor then steps to the next editable row, so repeated presses copy down a column: from
    // row 4 with rows 3 to 5 editable, row 3 goes to 4, then 4 to 5.
    downToEditable();
    recomputeColumn();
    selectCurrentCell();
    digitCount = 0;
}

void CustomTextEdit::ValueClear()
{
    if (!currentPreset)
        return;
    if (property >= 0 && property < CellCount) {
        if (!editable(property))
            return;
        currentPreset->ClearField(property);
        changed();
        redrawProperty();
        digitCount = 0;
        return;
    }
    // Only the whole-line state clears a whole preset; a property of CellCount does nothing.
    if (property != -1)
        return;
    const auto answer = Prompter::instance().question(
        this, QStringLiteral("Clear preset"),
        QStringLiteral("You are about to clear the contents of preset %1.\nAre you sure?")
            .arg(currentPreset->GetName()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // As in PresetPaste, currentPreset is checked again after the question.
    if (answer != QMessageBox::Yes || !currentPreset)
        return;
    currentPreset->Clear();
    // A whole-preset change reloads all the text rather than redrawing cells.
    reloadText();
    changed();
    selectCurrentCell();
}

void CustomTextEdit::PresetCopy()
{
    // Only the pointer is kept, so a paste takes the preset's contents as they are at paste time;
    // loadGrid with another setup and releaseSetup drop it.
    copiedPreset = currentPreset;
}

void CustomTextEdit::PresetPaste()
{
    if (!copiedPreset || !currentPreset || copiedPreset == currentPreset)
        return;
    const auto answer =
        Prompter::instance().question(this, QStringLiteral("Copy preset"),
                                      QStringLiteral("Copy contents of preset %1 to preset %2?")
                                          .arg(copiedPreset->GetName(), currentPreset->GetName()),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // The answer may come after the setup went away.
    if (answer != QMessageBox::Yes || !copiedPreset || !currentPreset)
        return;
    currentPreset->CopyFrom(copiedPreset);
    reloadText();
    changed();
    selectCurrentCell();
}

void CustomTextEdit::PresetMove(int direction)
{
    if (!currentPreset || !setup || property != -1)
        return;
    int target = -1;
    // A positive direction swaps with the row above, a negative one with the row below; in the
    // stompbox layout rows 4 and 5 never swap, keeping the first five rows apart from the rest.
    // Direction 0 leaves target -1, whose preset is null.
    if (direction > 0) {
        const bool none = row == 0 || (stompLayout && row == 5);
        target = none ? -1 : row - 1;
    } else if (direction < 0) {
        const bool none = row == 99 || (stompLayout && row == 4);
        target = none ? -1 : row + 1;
    }
    FCBPreset *neighbour = presetOfRow(target);
    if (!neighbour)
        return;
    currentPreset->SwapWith(neighbour);
    // The cursor follows the moved preset to its new row.
    setRow(target);
    reloadText();
    changed();
    selectCurrentCell();
}

void CustomTextEdit::DigitEntry(int digit)
{
    if (!currentPreset || property < 0 || property >= CellCount || !editable(property))
        return;
    // Tri-state cells take 0 for off and 1 for on at once; other digits are ignored.
    if (FCBPreset::IsTriStateField(property)) {
        if (digit != 0 && digit != 1)
            return;
        currentPreset->SetState(property, digit == 0 ? TriOff : TriOn);
        changed();
        redrawProperty();
        return;
    }
    // Other cells take three digits: the first 0 or 1, the first two at most 12, so the typed
    // value is 0 to 129, with dots standing for digits still to come.
    if (digitCount == 0) {
        if (digit > 1)
            return;
        firstDigits = digit;
        writeCell(property, QStringLiteral("%1..").arg(digit));
        selectCurrentCell();
        digitCount = 1;
    } else if (digitCount == 1) {
        const int v = firstDigits * 10 + digit;
        if (v > 12)
            return;
        firstDigits = v;
        writeCell(property, QStringLiteral("%1%2.").arg(v / 10).arg(v % 10));
        selectCurrentCell();
        digitCount = 2;
    } else {
        int v = firstDigits * 10 + digit;
        // With the offset shown, PC values are typed one higher than stored, and 0 stays 0. E.g.
        // 1, 2, 8 stores 127 with the offset; without it 128 is refused and the entry waits for
        // another third digit.
        if (pcOffset && property >= FieldPC1 && property <= FieldPC5)
            v = v == 0 ? 0 : v - 1;
        if (v >= 128)
            return;
        currentPreset->SetValue(property, quint8(v));
        changed();
        digitCount = 0;
        redrawProperty();
    }
}

// ---- whole text

void CustomTextEdit::reloadText()
{
    if (!setup)
        return;
    // A new text replaces what a half-typed cell showed, so it ends the entry.
    digitCount = 0;
    setPlainText(setup->GridText(commentsShown, pcOffset));
}

int CustomTextEdit::loadGrid(FCBSetup *newSetup, bool comments, bool offset, bool toggling)
{
    digitCount = 0;
    commentsShown = comments;
    pcOffset = offset;
    togglingLayout = toggling;
    // A null setup keeps the current one and only changes display settings; the stompbox layout is
    // read only from a newly given setup.
    if (newSetup) {
        // A different setup drops the copied preset, so a paste never takes from another setup.
        if (newSetup != setup)
            copiedPreset = nullptr;
        setup = newSetup;
        stompLayout = setup->StompMode();
    }
    if (setup) {
        // The cells follow the text: the grid text draws the toggling columns from the
        // setup's own byte, so the masks do too.
        togglingLayout = setup->TogglingAllowed();
        // The row is kept across loads, so its preset is looked up again in the setup now shown.
        currentPreset = presetOfRow(row);
        reloadText();
    } else {
        clear();
    }
    // The width the grid needs in pixels, 20 over the full line; e.g. a character width of 8 with
    // 161-character lines gives 1308.
    return charWidth * lineLengths().first + 20;
}
