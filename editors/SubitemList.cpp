/*
 * An editor for a list of references to expression-pedal setups. The list is owned by the caller,
 * and each edit changes it in place. Rows are read-only names. Add takes items from the window's
 * item picker, while Delete, Up and Down only change which references the list holds and in what
 * order. Every edit ends in finishEdit, which marks the setup modified, rebuilds the rows, emits
 * listChanged and then selects the row the edit points to. Add checks the total number of default
 * assignments in the global data against MaxAssignments.
 */
#include "SubitemList.h"

#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "ItemSelectionDialog.h"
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

SubitemList::SubitemList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SubitemList"));
    resize(179, 449);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    tableWidget = ListLayout::table(this);
    tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    // Names cannot be edited here; the cells below also lack the editable flag.
    tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableWidget->horizontalHeader()->setDefaultSectionSize(250);
    layout->addWidget(tableWidget);
    const ListLayout::ButtonRow row =
        ListLayout::buttonRow(this, {{"btnUp", ":/icons/up.png", "Up"},
                                     {"btnDown", ":/icons/down.png", "Down"},
                                     {"btnAdd", ":/icons/add.png", "Add"},
                                     {"btnDelete", ":/icons/delete.png", "Delete"}});
    connect(row.buttons[0], &QToolButton::clicked, this, &SubitemList::btnUpClicked);
    connect(row.buttons[1], &QToolButton::clicked, this, &SubitemList::btnDownClicked);
    connect(row.buttons[2], &QToolButton::clicked, this, &SubitemList::btnAddClicked);
    connect(row.buttons[3], &QToolButton::clicked, this, &SubitemList::btnDeleteClicked);
    layout->addLayout(row.layout);
}

void SubitemList::init(PanelHost *window, Setup *newSetup, int type)
{
    host = window;
    setup = newSetup;
    itemType = type;
    // Unlike SetupItemList::init, no rows are built here; they appear only when setList is called.
    if (host)
        host->applyFont(tableWidget);
}

void SubitemList::setList(QList<ExpressionPedalSetup *> *references)
{
    // The same list shown again (an item renamed) keeps its selected row.
    const int row = references == list ? currentRow() : -1;
    list = references;
    refresh();
    if (row >= 0 && row < tableWidget->rowCount())
        tableWidget->setCurrentCell(row, 0);
}

void SubitemList::clear()
{
    tableWidget->clearContents();
    tableWidget->setRowCount(0);
}

void SubitemList::refresh()
{
    refreshing = true;
    clear();
    const int count = list ? int(list->size()) : 0;
    tableWidget->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const ExpressionPedalSetup *item = list->at(i);
        auto *cell = new QTableWidgetItem(item ? item->GetName() : QString());
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        tableWidget->setItem(i, 0, cell);
        auto *header =
            new QTableWidgetItem(QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')));
        if (host)
            host->applyItemFont(header);
        tableWidget->setVerticalHeaderItem(i, header);
    }
    refreshing = false;
}

int SubitemList::currentRow() const
{
    return tableWidget->currentRow();
}

int SubitemList::assignmentCount() const
{
    int count = 0;
    // This adds up the sizes of default lists 1 to DefaultExprLists; lists of 3, 0 and 4 entries
    // give 7. With no setup or no global data the total is 0.
    if (setup && setup->globalData)
        for (int n = 1; n <= GlobalData::DefaultExprLists; ++n)
            if (const auto *l = setup->globalData->DefaultExprList(n))
                count += int(l->size());
    return count;
}

void SubitemList::finishEdit(int row)
{
    if (host)
        host->setModified();
    refresh();
    // The owner may rebuild the rows again when told; the row is made current after that,
    // so the next Up, Down, Delete or Add acts on it.
    emit listChanged();
    if (row >= 0 && row < tableWidget->rowCount())
        tableWidget->setCurrentCell(row, 0);
}

// The buttons take no focus: a name still being typed in a list beside this one is taken
// first, as a click elsewhere would, so that the picker and the rows show it.
void SubitemList::btnAddClicked()
{
    TypedEdits::finish();
    if (!list || !host || !setup)
        return;
    const QString full =
        QStringLiteral("A setup holds at most %1 expression-pedal assignments in all.")
            .arg(MaxAssignments);
    // A full setup is refused before the picker opens.
    if (assignmentCount() >= MaxAssignments) {
        Prompter::instance().critical(PanelHost::widgetOf(host), QStringLiteral("Error"), full);
        return;
    }
    ItemSelectionDialog *picker = host->itemPicker();
    picker->setup(host, setup, itemType);
    picker->show();
    if (picker->exec() != QDialog::Accepted)
        return;
    // The picker lists the setup's items; take only those still in it.
    const ItemList *items = setup->ListForType(itemType);
    QList<ExpressionPedalSetup *> chosen;
    // Picked items that are not expression-pedal setups, or that have left the setup's list
    // meanwhile, are dropped.
    for (SetupItem *item : picker->selectedItems())
        if (auto *pedal = qobject_cast<ExpressionPedalSetup *>(item);
            pedal && items && items->contains(item))
            chosen.append(pedal);
    // This is checked again with the real number picked, and the edit is all or nothing: with 7
    // assignments held, picking 3 gives 10, which is over 9, so none are inserted.
    if (assignmentCount() + chosen.size() > MaxAssignments) {
        Prompter::instance().critical(PanelHost::widgetOf(host), QStringLiteral("Error"), full);
        return;
    }
    const int r = currentRow();
    // The picked items go after the current row, in the order picked. With row 2 current and three
    // picked, they land at 3, 4 and 5, and finishEdit(5) selects the last one. With no current row
    // they start at 0.
    int at = std::min(r + 1, int(list->size()));
    for (ExpressionPedalSetup *pedal : std::as_const(chosen))
        list->insert(at++, pedal);
    finishEdit(r + int(chosen.size()));
}

void SubitemList::btnDeleteClicked()
{
    TypedEdits::finish();
    const int r = currentRow();
    if (!list || r < 0)
        return;
    // A row past the list's end (a stale table) removes nothing, but the rows are still rebuilt.
    if (r < list->size())
        list->removeAt(r);
    // With 3 entries, deleting row 2 selects row 1. Deleting the only entry gives -1, which
    // selects nothing.
    finishEdit(r < list->size() ? r : r - 1);
}

void SubitemList::btnUpClicked()
{
    TypedEdits::finish();
    const int r = currentRow();
    if (!list || r < 1 || r >= list->size())
        return;
    // The rows swap, and the selection moves with the entry.
    list->swapItemsAt(r, r - 1);
    finishEdit(r - 1);
}

void SubitemList::btnDownClicked()
{
    TypedEdits::finish();
    const int r = currentRow();
    if (!list || r < 0 || r + 1 >= list->size())
        return;
    list->swapItemsAt(r, r + 1);
    finishEdit(r + 1);
}

void SubitemList::keyPressEvent(QKeyEvent *event)
{
    // Insert and Delete work like the Add and Delete buttons; any other key goes to QWidget.
    if (event->key() == Qt::Key_Insert)
        btnAddClicked();
    else if (event->key() == Qt::Key_Delete)
        btnDeleteClicked();
    else
        QWidget::keyPressEvent(event);
}
