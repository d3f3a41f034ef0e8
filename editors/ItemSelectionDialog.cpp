/*
 * Shows the items of one type from a setup as a one-column list with a numbered row header, and
 * reports the items of the chosen rows. setup must run before selectedItems: it copies the setup's
 * item list into items, and selectedItems maps table rows back to that copy by row index.
 */
#include "ItemSelectionDialog.h"

#include "ItemType.h"
#include "PanelHost.h"
#include "Setup.h"
#include "SetupItem.h"
#include "ui_ItemSelectionDialog.h"

#include <QHeaderView>

ItemSelectionDialog::ItemSelectionDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ItemSelectionDialog>())
{
    ui->setupUi(this);
    ui->lbItems->horizontalHeader()->hide();
    ui->lbItems->horizontalHeader()->setStretchLastSection(true);
    ui->lbItems->verticalHeader()->setDefaultSectionSize(20);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
}

ItemSelectionDialog::~ItemSelectionDialog() = default;

void ItemSelectionDialog::setup(PanelHost *fontSource, Setup *source, int itemType)
{
    if (fontSource)
        fontSource->applyFont(ui->lbItems);
    static const struct
    {
        int type;
        const char *title;
    } titles[] = {{ItemSong, "Select song..."},
                  {ItemBank, "Select bank..."},
                  {ItemPatch, "Select patch..."},
                  {ItemTrigger, "Select trigger..."},
                  {ItemStompbox, "Select stompbox..."},
                  {ItemMomEffect, "Select mom.effect..."},
                  {ItemExprPedal, "Select expr.setup..."},
                  {ItemAnyPreset, "Select preset..."}};
    // An item type that is not in this table leaves the window title as it was.
    for (const auto &t : titles)
        if (t.type == itemType)
            setWindowTitle(QLatin1String(t.title));
    items.clear();
    if (source)
        if (const ItemList *list = source->ListForType(itemType))
            items = *list;
    // The old selection and cells are cleared before the row count is set, so a reused dialog
    // shows nothing of an earlier setup.
    ui->lbItems->clearSelection();
    ui->lbItems->clearFocus();
    ui->lbItems->clearContents();
    ui->lbItems->setRowCount(int(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        auto *cell = new QTableWidgetItem(items[i] ? items[i]->GetName() : QString());
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        ui->lbItems->setItem(i, 0, cell);
        // The header is the low ten bits of the item's address plus one, padded to three digits:
        // address 0x405 shows 006. A null item shows its row number instead.
        const int position = items[i] ? (items[i]->GetAddress() & 0x3FF) + 1 : i + 1;
        ui->lbItems->setVerticalHeaderItem(
            i, new QTableWidgetItem(QStringLiteral("%1").arg(position, 3, 10, QLatin1Char('0'))));
    }
}

QList<SetupItem *> ItemSelectionDialog::selectedItems() const
{
    QList<SetupItem *> chosen;
    const QList<QTableWidgetItem *> cells = ui->lbItems->selectedItems();
    // Each selected cell yields one entry. With a single column that is one entry per chosen row.
    for (const QTableWidgetItem *cell : cells)
        if (cell->row() >= 0 && cell->row() < items.size())
            chosen.append(items[cell->row()]);
    return chosen;
}
