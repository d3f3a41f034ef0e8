#pragma once

#include <QWidget>

class PanelHost;
class QTableWidget;
class Setup;

// The items of one type of a setup by name: rename in place, copy, move, add and delete,
// all through the setup's own operations.
class SetupItemList : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxItems = 1020;

    explicit SetupItemList(QWidget *parent = nullptr);

    void init(PanelHost *window, Setup *setup, int itemType);
    void refresh();
    bool selectFirst();
    void clearSelection();
    QTableWidget *table() const { return tableWidget; }

signals:
    void currentRowChanged(int row);
    void currentNameChanged();
    // An item was added, copied or deleted.
    void itemsChanged();

public slots:
    void btnCopyClicked();
    void btnAddClicked();
    void btnDeleteClicked();
    void btnUpClicked();
    void btnDownClicked();
    void updateItemName(int row, int column);
    void currentItemChanged(int row, int column, int previousRow, int previousColumn);
    void cellClicked(int row, int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void select(int row);
    void refuseFull();
    // After Add or Copy: marks the change, shows the list again and selects the new row.
    void itemInserted(int row);
    int itemCount() const;

    QTableWidget *tableWidget = nullptr;
    PanelHost *host = nullptr;
    Setup *setup = nullptr;
    int itemType = 0;
    bool refreshing = false;
    int lastRow = -1;
};
