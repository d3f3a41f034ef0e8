#pragma once

#include <QList>
#include <QWidget>

class ExpressionPedalSetup;
class PanelHost;
class QTableWidget;
class Setup;

// A list of references to expression-pedal setups that live elsewhere in the setup (a
// default assignment list of the global data). Adding picks items with the window's item
// picker; deleting removes only the reference.
class SubitemList : public QWidget
{
    Q_OBJECT

public:
    // The nine default assignment lists together hold at most this many entries in a
    // setup image.
    static constexpr int MaxAssignments = 9;

    explicit SubitemList(QWidget *parent = nullptr);

    void init(PanelHost *window, Setup *setup, int itemType);
    void setList(QList<ExpressionPedalSetup *> *references);
    void refresh();
    void clear();
    QTableWidget *table() const { return tableWidget; }
    int currentRow() const;

signals:
    // The reference list was edited.
    void listChanged();

public slots:
    void btnAddClicked();
    void btnDeleteClicked();
    void btnUpClicked();
    void btnDownClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finishEdit(int row);
    int assignmentCount() const;

    QTableWidget *tableWidget = nullptr;
    PanelHost *host = nullptr;
    Setup *setup = nullptr;
    QList<ExpressionPedalSetup *> *list = nullptr;
    int itemType = 0;
    bool refreshing = false;
};
