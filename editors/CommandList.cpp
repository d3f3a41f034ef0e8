/*
 * Shows the commands of a MessageStream as a one-column table, with move, add and delete buttons,
 * copy and paste actions and key handling. Rows map to shown, a snapshot of the stream's pointers
 * taken by refresh. Every edit changes the stream first, marks the host modified and refreshes,
 * then restores the current row or selection. currentRowChanged carries the single current row, or
 * -1 for none or several, and the refreshing flag keeps the table's own signals from reporting
 * while rows are rebuilt. Copy only emits onCopy; paste inserts fresh clones from the
 * CommandClipboard that clipboard points to.
 */
#include "CommandList.h"

#include "CommandClipboard.h"
#include "ListLayout.h"
#include "MessageStream.h"
#include "MidiMessage.h"
#include "PanelHost.h"
#include "ResourceIconEngine.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Every skipped-paste notice ends with this text, so a later paste can recognise its own notice in
// the status bar and clear it.
const QString SkippedEnding = QStringLiteral(" of another kind now.");
} // namespace

CommandList::CommandList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CommandList"));
    resize(179, 449);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);

    tableWidget = ListLayout::table(this);
    tableWidget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->horizontalHeader()->setDefaultSectionSize(40);
    tableWidget->horizontalHeader()->setMinimumSectionSize(20);
    // A right click on the table offers the copy and paste actions added below.
    tableWidget->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The table's own key handling would copy to the system clipboard on Ctrl+C and jump
    // rows on letters; the list takes those keys first.
    tableWidget->installEventFilter(this);
    layout->addWidget(tableWidget);

    actCopy = new QAction(ResourceIconEngine::icon(QStringLiteral(":/icons/copy.png")),
                          QStringLiteral("Copy   Ctrl+C"), this);
    actCopy->setStatusTip(QStringLiteral("Copy the current selection to the clipboard"));
    // Copy becomes enabled once anything is selected; paste is enabled only through
    // setPasteEnabled.
    actCopy->setEnabled(false);
    connect(actCopy, &QAction::triggered, this, &CommandList::copy);
    actPaste = new QAction(ResourceIconEngine::icon(QStringLiteral(":/icons/paste.png")),
                           QStringLiteral("Paste   Ctrl+V"), this);
    actPaste->setStatusTip(
        QStringLiteral("Paste the clipboard's contents below the current selection"));
    actPaste->setEnabled(false);
    connect(actPaste, &QAction::triggered, this, &CommandList::paste);
    tableWidget->addAction(actCopy);
    tableWidget->addAction(actPaste);

    connect(tableWidget, &QTableWidget::currentCellChanged, this, &CommandList::currentItemChanged);
    connect(tableWidget, &QTableWidget::cellClicked, this, &CommandList::cellClicked);
    connect(tableWidget, &QTableWidget::itemSelectionChanged, this,
            &CommandList::itemSelectionChanged);

    const ListLayout::ButtonRow row =
        ListLayout::buttonRow(this, {{"btnUp", ":/icons/up.png", "Up"},
                                     {"btnDown", ":/icons/down.png", "Down"},
                                     {"btnAdd", ":/icons/add.png", "Add"},
                                     {"btnDelete", ":/icons/delete.png", "Delete"}});
    buttonRow = row.layout;
    connect(row.buttons[0], &QToolButton::clicked, this, &CommandList::btnUpClicked);
    connect(row.buttons[1], &QToolButton::clicked, this, &CommandList::btnDownClicked);
    connect(row.buttons[2], &QToolButton::clicked, this, &CommandList::btnAddClicked);
    connect(row.buttons[3], &QToolButton::clicked, this, &CommandList::btnDeleteClicked);
    layout->addLayout(buttonRow);
}

void CommandList::setMainWindow(PanelHost *window)
{
    host = window;
    if (host)
        host->applyFont(tableWidget);
}

void CommandList::setCommandList(MessageStream *commands)
{
    stream = commands;
    refresh();
}

void CommandList::setPasteEnabled(bool on)
{
    actPaste->setEnabled(on);
}

void CommandList::clearSelection()
{
    tableWidget->clearSelection();
}

bool CommandList::selectFirst()
{
    return selectRow(0);
}

bool CommandList::selectRow(int row)
{
    // Out-of-range rows, including any row of an empty table, select nothing and return false.
    if (row < 0 || row >= tableWidget->rowCount())
        return false;
    tableWidget->setCurrentCell(row, 0);
    report(row);
    return true;
}

void CommandList::setCurrentRowText(const QString &text)
{
    // Nothing happens while no row is current (-1), because the table has no item there.
    if (QTableWidgetItem *item = tableWidget->item(current, 0))
        item->setText(text);
}

void CommandList::clear()
{
    // The previous flag is restored rather than cleared, so a clear run during a refresh does not
    // end the refresh's suppression early.
    const bool was = refreshing;
    refreshing = true;
    tableWidget->clearContents();
    tableWidget->setRowCount(0);
    shown.clear();
    current = -1;
    refreshing = was;
}

void CommandList::refresh()
{
    refreshing = true;
    // Rebuilding drops the selection and the current cell.
    tableWidget->selectionModel()->clear();
    // Only the pointers are copied, so the snapshot keeps the old order and members until the next
    // refresh; matchesStream and the row handlers compare against or index into it.
    shown = stream ? QList<Command *>(*stream) : QList<Command *>();
    const int count = int(shown.size());
    // Shrinking drops the surplus rows; rows that remain keep their items, which are refilled
    // below.
    tableWidget->setRowCount(count);
    QAbstractItemModel *model = tableWidget->model();
    {
        // Rows that stay are refilled in place, and the view hears of the change once:
        // item by item, a list of thousands of commands takes seconds to rebuild.
        const QSignalBlocker quiet(model);
        for (int i = 0; i < count; ++i) {
            const QString text = shown[i] ? shown[i]->GetDisplayText(pcOffset) : QString();
            if (QTableWidgetItem *item = tableWidget->item(i, 0)) {
                item->setText(text);
            } else {
                item = new QTableWidgetItem(text);
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                tableWidget->setItem(i, 0, item);
            }
            // Row headers are made once per row index and kept by later refreshes. The number is
            // one-based and padded to two digits, so row 0 reads 01, row 8 reads 09 and row 99
            // reads 100.
            if (!tableWidget->verticalHeaderItem(i)) {
                auto *header =
                    new QTableWidgetItem(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
                if (host)
                    host->applyItemFont(header);
                tableWidget->setVerticalHeaderItem(i, header);
            }
        }
    }
    if (count > 0) {
        // A single notice covering rows 0 to count-1 stands in for the per-item signals blocked
        // above.
        emit model->dataChanged(model->index(0, 0), model->index(count - 1, 0));
        emit model->headerDataChanged(Qt::Vertical, 0, count - 1);
    }
    // The current row is forgotten; callers that want one set it again after refresh.
    current = -1;
    refreshing = false;
}

bool CommandList::matchesStream() const
{
    if (!stream || stream->isEmpty())
        return shown.isEmpty();
    // Two empty lists are not compared: one may have no storage, and comparing that is
    // undefined.
    return shown == *stream;
}

int CommandList::selectedRow() const
{
    const QModelIndexList selection = tableWidget->selectionModel()->selectedIndexes();
    // Returns the last of the selected indexes, which need not be the highest selected row.
    return selection.isEmpty() ? -1 : selection.last().row();
}

QList<int> CommandList::selectedRows() const
{
    QList<int> rows;
    const QModelIndexList selection = tableWidget->selectionModel()->selectedRows();
    for (const QModelIndex &index : selection)
        rows.append(index.row());
    // The rows are sorted and without duplicates, so the move handlers can rely on ascending order
    // and last() is the highest row.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void CommandList::selectRows(const QList<int> &rows)
{
    auto *model = tableWidget->selectionModel();
    model->clearSelection();
    for (int row : rows)
        if (row >= 0 && row < tableWidget->rowCount())
            model->select(tableWidget->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void CommandList::replaceShown(int row, Command *command)
{
    // Lets the snapshot follow a command put into the stream at that row without a rebuild;
    // out-of-range rows are ignored.
    if (row >= 0 && row < shown.size())
        shown[row] = command;
}

void CommandList::addLeftWidget(QWidget *widget)
{
    widget->setParent(this);
    // Each widget goes in front of the buttons and of any widget added before it.
    buttonRow->insertWidget(0, widget);
}

void CommandList::report(int row)
{
    current = row;
    emit currentRowChanged(row);
}

void CommandList::currentItemChanged(int currentRow, int, int, int)
{
    if (refreshing)
        return;
    // With several rows selected no single row is current, so -1 is reported.
    report(selectedRows().size() > 1 ? -1 : currentRow);
}

void CommandList::cellClicked(int row, int)
{
    report(selectedRows().size() > 1 ? -1 : row);
}

void CommandList::itemSelectionChanged()
{
    if (tableWidget->selectionModel()->hasSelection()) {
        actCopy->setEnabled(true);
        return;
    }
    actCopy->setEnabled(false);
    // Losing the selection outside a refresh reports no row.
    if (!refreshing)
        report(-1);
}

void CommandList::btnAddClicked()
{
    if (!stream)
        return;
    // The new command goes just after the selected row, clamped to the stream. With five commands
    // and row 2 selected it is inserted at 3; with nothing selected (-1) it goes at 0; and a
    // selected row 7 with five commands puts it at 5, the end.
    const int r = std::min(selectedRow(), int(stream->size()) - 1);
    auto *message = new MidiMessage(CmdProgChange);
    // The new command is a program change on the host's last MIDI channel, or on channel 0 without
    // a host.
    message->SetChannel(host ? host->lastMidiChannel() : 0);
    stream->insert(r + 1, message);
    if (host)
        host->setModified();
    refresh();
    // The new row exists in the table only after the refresh, so it is made current afterwards.
    tableWidget->setCurrentCell(r + 1, 0);
    report(r + 1);
}

void CommandList::btnDeleteClicked()
{
    if (!stream)
        return;
    QList<int> rows = selectedRows();
    // Rows and stream may disagree when the stream changed behind the list: only the
    // commands the rows show are removed.
    QList<Command *> doomed;
    for (int row : std::as_const(rows))
        if (row < shown.size() && stream->contains(shown[row]))
            doomed.append(shown[row]);
    if (rows.isEmpty())
        return;
    const int largest = rows.last();
    // What was copied is a copy of its own: a deleted command goes for good.
    for (Command *command : std::as_const(doomed)) {
        stream->removeOne(command);
        delete command;
    }
    if (host)
        host->setModified();
    refresh();
    // Next, the row at the highest deleted index is selected, or the one above it when the table
    // now ends there. Counting rows from 0 with five commands: deleting row 1 selects the new row
    // 1, deleting row 4 selects row 3, and deleting rows 3 and 4 selects nothing.
    int m = largest;
    if (tableWidget->rowCount() == m)
        --m;
    if (m < 0 || m >= tableWidget->rowCount()) {
        report(-1);
        return;
    }
    tableWidget->setCurrentCell(m, 0);
    report(m);
}

void CommandList::btnUpClicked()
{
    // When the snapshot no longer matches the stream, the rows would name other commands, so the
    // list only rebuilds and moves nothing.
    if (!stream || !matchesStream())
        return refresh();
    const QList<int> rows = selectedRows();
    // The whole selection moves as a block, so nothing moves when it already touches the top.
    if (rows.isEmpty() || rows.first() == 0)
        return;
    // Swapping in ascending order carries each selected command past the one above it: moving rows
    // 2 and 3 of a,b,c,d gives a,c,d,b.
    for (int r : rows)
        stream->swapItemsAt(r - 1, r);
    if (host)
        host->setModified();
    refresh();
    QList<int> moved;
    for (int r : rows)
        moved.append(r - 1);
    // A single moved row becomes current; several moved rows only stay selected, and -1 is
    // reported.
    if (moved.size() == 1)
        tableWidget->setCurrentCell(moved.first(), 0);
    selectRows(moved);
    report(moved.size() == 1 ? moved.first() : -1);
}

void CommandList::btnDownClicked()
{
    if (!stream || !matchesStream())
        return refresh();
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || rows.last() >= stream->size() - 1)
        return;
    // Descending order is needed for the same reason when moving down: rows 1 and 2 of a,b,c,d
    // give a,d,b,c.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        stream->swapItemsAt(*it, *it + 1);
    if (host)
        host->setModified();
    refresh();
    QList<int> moved;
    for (int r : rows)
        moved.append(r + 1);
    if (moved.size() == 1)
        tableWidget->setCurrentCell(moved.first(), 0);
    selectRows(moved);
    report(moved.size() == 1 ? moved.first() : -1);
}

void CommandList::copy()
{
    QList<Command *> commands;
    // Rows whose command has left the stream are skipped; the list hands the pointers out through
    // onCopy and fills no clipboard itself.
    for (int row : selectedRows())
        if (row < shown.size() && stream && stream->contains(shown[row]))
            commands.append(shown[row]);
    emit onCopy(commands);
}

void CommandList::paste()
{
    if (!stream || !clipboard || clipboard->isEmpty())
        return;
    int skipped = 0;
    const QList<const Command *> buffer = clipboard->commands(&skipped);
    if (host) {
        // The notice of an earlier paste goes with the next one; other messages stay.
        if (skipped > 0)
            host->showStatusMessage(skippedText(skipped));
        else if (host->statusMessage().endsWith(SkippedEnding))
            host->showStatusMessage(QString());
    }
    if (buffer.isEmpty())
        return;
    const int selected = selectedRow();
    // Copies are inserted after the selected row, or at the end with nothing selected: with four
    // commands and row 1 selected, three copies go to 2, 3 and 4.
    const int s = selected < 0 ? int(stream->size()) : std::min(selected + 1, int(stream->size()));
    int at = s;
    for (const Command *command : buffer)
        stream->insert(at++, command->Clone());
    const int count = at - s;
    if (host)
        host->setModified();
    refresh();
    // One pasted command becomes current; several are selected together and no single row is
    // reported.
    if (count == 1) {
        tableWidget->setCurrentCell(s, 0);
        report(s);
    } else {
        QList<int> pasted;
        for (int i = s; i < at; ++i)
            pasted.append(i);
        selectRows(pasted);
        report(-1);
    }
}

QString CommandList::skippedText(int skipped)
{
    // Chooses singular or plural: 3 gives "3 copied commands were not pasted: the items they name
    // are gone or of another kind now."
    if (skipped == 1)
        return QStringLiteral("1 copied command was not pasted: the item it names is gone or") +
               SkippedEnding;
    return QStringLiteral("%1 copied commands were not pasted: the items they name are gone or")
               .arg(skipped) +
           SkippedEnding;
}

bool CommandList::handleKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int key = event->key();
    if (ctrl && key == Qt::Key_C) {
        copy();
        return true;
    }
    if (ctrl && key == Qt::Key_V) {
        paste();
        return true;
    }
    // Insert and Delete act like the Add and Delete buttons.
    if (key == Qt::Key_Insert) {
        btnAddClicked();
        return true;
    }
    if (key == Qt::Key_Delete) {
        btnDeleteClicked();
        return true;
    }
    // Letters would move the current row to the next text starting with them.
    if (!ctrl && key >= Qt::Key_A && key <= Qt::Key_Z)
        return true;
    return false;
}

bool CommandList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tableWidget && event->type() == QEvent::KeyPress &&
        handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == tableWidget && event->type() == QEvent::ShortcutOverride) {
        // Ctrl+C and Ctrl+V stay with the list, even where a window shortcut uses them.
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override stops a window shortcut from taking the key, so it arrives as a
        // KeyPress and reaches handleKey above.
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_C || key->key() == Qt::Key_V)) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CommandList::keyPressEvent(QKeyEvent *event)
{
    // The same keys apply when the list itself has the focus; other keys go on to QWidget.
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}
