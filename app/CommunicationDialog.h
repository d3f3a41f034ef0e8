#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

class MainWindow;

namespace Ui {
class CommunicationDialog;
}

// The program's choice of MIDI IN and OUT ports. Its two lists are where the main window
// keeps the chosen ports for the whole run; a change takes effect when the window takes it
// (OK), and the lists are set back when it does not.
class CommunicationDialog : public QDialog
{
    Q_OBJECT

public:
    enum PortKind { MidiIn = 1, MidiOut = 2, MidiMonitor = 3 };

    explicit CommunicationDialog(MainWindow *mainWindow);
    ~CommunicationDialog() override;

    // Port number of the current entry of the OUT list (kind 2) or the IN list (any other
    // kind); -1 when that list has no current entry.
    int selectedPort(int kind) const;
    // Refills the IN (kind 1) or OUT (kind 2) list without telling the main window and
    // selects entry 'index' (the first entry when out of range, none when empty).
    void fillPorts(int kind, const QStringList &names, int index);
    // The name of the chosen port of the kind (as selectedPort); empty when none is.
    QString selectedName(int kind) const;
    // Makes the entry of that name the chosen one of the IN (kind 1) or OUT (kind 2) list;
    // without such an entry the list stays as it is.
    void selectName(int kind, const QString &name);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::CommunicationDialog> ui;
    MainWindow *mainWindow;
    bool refreshPressed = false;
};
