#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class PanelHost;
class Setup;
class SetupItem;

namespace Ui {
class ItemSelectionDialog;
}

// The item picker: a frameless, stay-on-top list of the items of one type of a setup.
class ItemSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ItemSelectionDialog(QWidget *parent = nullptr);
    ~ItemSelectionDialog() override;

    void setup(PanelHost *fontSource, Setup *setup, int itemType);
    // The items of the chosen rows, in the order the table reports them.
    QList<SetupItem *> selectedItems() const;

private:
    std::unique_ptr<Ui::ItemSelectionDialog> ui;
    QList<SetupItem *> items;
};
