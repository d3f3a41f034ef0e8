/*
 * A table editor for the items of one type in a setup. refresh rebuilds every row from
 * setup->ListForType(itemType), with the item's name in column 0 and a three-digit row number as
 * its header. A name typed into a cell goes through updateItemName, which stores a name the setup
 * makes unique. The buttons and the Insert and Delete keys call the setup's own insert, duplicate,
 * delete and move operations, then rebuild the rows and select the affected one. The refreshing
 * flag keeps the table's signals from a rebuild away from renaming and selection reporting.
 */
#include "SetupItemList.h"

#include "ListLayout.h"
#include "PanelHost.h"
#include "Prompter.h"
#include "Setup.h"
#include "TypedEdits.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

SetupItemList::SetupItemList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SetupItemList"));
    resize(179, 449);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    tableWidget = ListLayout::table(this);
    tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    tableWidget->horizontalHeader()->setDefaultSectionSize(250);
    layout->addWidget(tableWidget);
    const ListLayout::ButtonRow row =
        ListLayout::buttonRow(this, {{"btnCopy", ":/icons/copy.png", "Copy"},
                                     {"btnUp", ":/icons/up.png", "Up"},
                                     {"btnDown", ":/icons/down.png", "Down"},
                                     {"btnAdd", ":/icons/add.png", "Add"},
                                     {"btnDelete", ":/icons/delete.png", "Delete"}});
    layout->addLayout(row.layout);
    // cellChanged also fires for every item refresh puts in, which is why updateItemName checks
    // refreshing first.
    connect(tableWidget, &QTableWidget::cellChanged, this, &SetupItemList::updateItemName);
    connect(tableWidget, &QTableWidget::currentCellChanged, this,
            &SetupItemList::currentItemChanged);
    connect(tableWidget, &QTableWidget::cellClicked, this, &SetupItemList::cellClicked);
    connect(row.buttons[0], &QToolButton::clicked, this, &SetupItemList::btnCopyClicked);
    connect(row.buttons[1], &QToolButton::clicked, this, &SetupItemList::btnUpClicked);
    connect(row.buttons[2], &QToolButton::clicked, this, &SetupItemList::btnDownClicked);
    connect(row.buttons[3], &QToolButton::clicked, this, &SetupItemList::btnAddClicked);
    connect(row.buttons[4], &QToolButton::clicked, this, &SetupItemList::btnDeleteClicked);
}

void SetupItemList::init(PanelHost *window, Setup *newSetup, int type)
{
    host = window;
    setup = newSetup;
    itemType = type;
    if (host)
        host->applyFont(tableWidget);
    // init shows the rows at once; the list stays empty until it is called with a setup.
    refresh();
}

int SetupItemList::itemCount() const
{
    const ItemList *items = setup ? setup->ListForType(itemType) : nullptr;
    return items ? int(items->size()) : 0;
}

void SetupItemList::refresh()
{
    // Clearing and refilling the table fires currentCellChanged and cellChanged; while this is
    // set, neither reaches the owner or renames an item.
    refreshing = true;
    tableWidget->clearContents();
    tableWidget->setRowCount(0);
    const ItemList *items = setup ? setup->ListForType(itemType) : nullptr;
    const int count = items ? int(items->size()) : 0;
    tableWidget->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        tableWidget->setItem(
            i, 0, new QTableWidgetItem(items->at(i) ? items->at(i)->GetName() : QString()));
        auto *header =
            new QTableWidgetItem(QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        header->setSizeHint(QSize(35, 20));
        if (host)
            host->applyItemFont(header);
        tableWidget->setVerticalHeaderItem(i, header);
    }
    // No current cell after a rebuild, so the next selection is always reported.
    tableWidget->setCurrentCell(-1, -1);
    lastRow = -1;
    refreshing = false;
}

bool SetupItemList::selectFirst()
{
    if (tableWidget->rowCount() == 0)
        return false;
    // The table's own change signal is held back and the row is reported once below, even when row
    // 0 was already current.
    refreshing = true;
    tableWidget->setCurrentCell(0, 0);
    refreshing = false;
    lastRow = 0;
    emit currentRowChanged(0);
    return true;
}

void SetupItemList::clearSelection()
{
    tableWidget->clearSelection();
}

void SetupItemList::select(int row)
{
    // This is not guarded, so currentItemChanged reports the row. After a refresh the current cell
    // is (-1, -1), so even the same row counts as a change.
    tableWidget->setCurrentCell(row, 0);
}

void SetupItemList::currentItemChanged(int row, int, int, int)
{
    if (refreshing)
        return;
    lastRow = row;
    emit currentRowChanged(row);
}

void SetupItemList::cellClicked(int row, int)
{
    // This reports the row again when the user clicks the row that is already current, and leaves
    // lastRow as it is.
    emit currentRowChanged(row);
}

void SetupItemList::refuseFull()
{
    Prompter::instance().critical(PanelHost::widgetOf(host), QStringLiteral("Error"),
                                  QStringLiteral("Maximum number of items in this list is 1020!"));
}

void SetupItemList::itemInserted(int row)
{
    // This marks the change with setExprSetupListModified, while Up and Down use setModified.
    if (host)
        host->setExprSetupListModified();
    refresh();
    select(row);
    emit itemsChanged();
}

// The buttons take no focus, so a name still being typed in a cell stays in its editor when
// one is clicked: each takes it first, as a click elsewhere would, and then acts on the list
// as it shows.
void SetupItemList::btnAddClicked()
{
    TypedEdits::finish();
    if (!setup)
        return;
    // The new item goes after the current row. With no current row (-1) it goes first. With 10
    // items and row 4 current, it is inserted at 5. The clamp keeps r + 1 within the list when the
    // table shows more rows than the setup holds.
    const int r = std::min(tableWidget->currentRow(), itemCount() - 1);
    if (!setup->InsertNewItem(r + 1, itemType, QString())) {
        refuseFull();
        return;
    }
    itemInserted(r + 1);
}

void SetupItemList::btnCopyClicked()
{
    TypedEdits::finish();
    const int r = tableWidget->currentRow();
    if (!setup || r < 0 || r >= itemCount())
        return;
    // A false result means the setup refused to add the copy. The copy then stands right after its
    // source, at r + 1.
    if (!setup->DuplicateItem(r, itemType)) {
        refuseFull();
        return;
    }
    itemInserted(r + 1);
}

void SetupItemList::btnDeleteClicked()
{
    TypedEdits::finish();
    const int r = tableWidget->currentRow();
    if (!setup || r < 0 || r >= itemCount())
        return;
    // Takes the item out, clears every reference to it and frees it.
    setup->DeleteItemAt(itemType, r);
    if (host)
        host->setExprSetupListModified();
    refresh();
    emit itemsChanged();
    // The same index now shows the next item. When the last row was deleted, the one above is
    // selected: with 5 rows, deleting row 4 selects row 3. When the list is now empty, refresh has
    // set lastRow to -1, and -1 is reported as the current row.
    const int row = r < tableWidget->rowCount() ? r : r - 1;
    if (row < 0)
        emit currentRowChanged(lastRow);
    else
        select(row);
}

void SetupItemList::btnUpClicked()
{
    TypedEdits::finish();
    const int r = tableWidget->currentRow();
    // Row 0 cannot move up. A move changes no count, so itemsChanged is not emitted.
    if (!setup || r < 1 || r >= itemCount())
        return;
    setup->MoveItemUpInType(itemType, r);
    if (host)
        host->setModified();
    refresh();
    select(r - 1);
}

void SetupItemList::btnDownClicked()
{
    TypedEdits::finish();
    const int r = tableWidget->currentRow();
    if (!setup || r < 0 || r + 1 >= itemCount())
        return;
    setup->MoveItemDownInType(itemType, r);
    if (host)
        host->setModified();
    refresh();
    select(r + 1);
}

void SetupItemList::updateItemName(int row, int column)
{
    // Only edits the user makes to the name column count; edits from a rebuild are ignored.
    if (refreshing || !setup || column != 0)
        return;
    ItemList *items = setup->ListForType(itemType);
    QTableWidgetItem *cell = tableWidget->item(row, 0);
    // A row outside the setup's list, or one with no item, is left alone.
    if (!items || !cell || row < 0 || row >= items->size() || !items->at(row))
        return;
    SetupItem *item = items->at(row);
    if (cell->text() != item->GetName()) {
        // The item being renamed does not count as taken, so an unchanged name stays.
        const QString name = setup->UniqueItemName(cell->text(), itemType, item);
        item->SetName(name);
        // Setting the text fires cellChanged again; the flag keeps that from coming back into this
        // method.
        refreshing = true;
        cell->setText(item->GetName());
        refreshing = false;
        emit currentNameChanged();
    }
    if (host)
        host->setExprSetupListModified();
}

void SetupItemList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Insert)
        btnAddClicked();
    else if (event->key() == Qt::Key_Delete)
        btnDeleteClicked();
    else
        QWidget::keyPressEvent(event);
}
