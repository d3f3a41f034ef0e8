#pragma once

#include <QList>
#include <QWidget>

#include "Command.h"
class CommandClipboard;
class PanelHost;
class MessageStream;
class QAction;
class QHBoxLayout;
class QTableWidget;
class QToolButton;

// One command stream of a preset, a row per command: select, add, delete, move, copy and
// paste. The list edits the stream in place and rebuilds its rows after every change.
class CommandList : public QWidget
{
    Q_OBJECT

public:
    explicit CommandList(QWidget *parent = nullptr);

    void setMainWindow(PanelHost *window);
    void setClipboard(CommandClipboard *buffer) { clipboard = buffer; }
    // Shows the stream (not owned); null shows nothing.
    void setCommandList(MessageStream *commands);
    MessageStream *commandList() const { return stream; }
    void setPcOffset(bool on) { pcOffset = on; }
    void setPasteEnabled(bool on);
    void clearSelection();
    bool selectFirst();
    // Makes the row current and reports it; false when there is no such row.
    bool selectRow(int row);
    void setCurrentRowText(const QString &text);
    void clear();
    void refresh();
    int selectedRow() const;
    int currentRow() const { return current; }
    // Whether the rows still show the stream's commands, entry for entry.
    bool matchesStream() const;
    // The panel put another command into the stream at row.
    void replaceShown(int row, Command *command);
    // A widget placed at the left of the button row.
    void addLeftWidget(QWidget *widget);
    QTableWidget *table() const { return tableWidget; }

signals:
    void currentRowChanged(int row);
    void onCopy(const QList<Command *> &commands);

public slots:
    void btnAddClicked();
    void btnDeleteClicked();
    void btnUpClicked();
    void btnDownClicked();
    void currentItemChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void cellClicked(int row, int column);
    void itemSelectionChanged();
    void copy();
    void paste();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // True when the key was one of the list's own.
    bool handleKey(QKeyEvent *event);
    QList<int> selectedRows() const;
    void selectRows(const QList<int> &rows);
    void report(int row);
    // The status bar's notice of a paste that left out commands.
    static QString skippedText(int skipped);

    QTableWidget *tableWidget = nullptr;
    QAction *actCopy = nullptr;
    QAction *actPaste = nullptr;
    QHBoxLayout *buttonRow = nullptr;
    PanelHost *host = nullptr;
    MessageStream *stream = nullptr;
    CommandClipboard *clipboard = nullptr;
    // The commands the rows were built from, compared by identity only.
    QList<Command *> shown;
    bool refreshing = false;
    bool pcOffset = false;
    int current = -1;
};
