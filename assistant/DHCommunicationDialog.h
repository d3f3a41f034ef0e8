/*
 * Declares a dialog for choosing MIDI ports, whose form is owned through ui. fillPorts loads one
 * PortKind's port names and selected index, and selectedPort reads that kind's choice back. There
 * is one combo-box slot for each of the three kinds, and eventFilter is overridden next to the
 * filling and refreshPressed flags.
 */
#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

class PanelHost;

namespace Ui {
class DHCommunicationDialog;
}

// Port choice for the DH-FCB module: IN and OUT for patchdumps, a third IN for monitoring.
class DHCommunicationDialog : public QDialog
{
    Q_OBJECT

public:
    // Kinds start at 1, so 0 names no kind.
    enum PortKind { MidiIn = 1, MidiOut = 2, MidiMonitor = 3 };

    explicit DHCommunicationDialog(PanelHost *host);
    ~DHCommunicationDialog() override;

    void fillPorts(int kind, const QStringList &names, int index);
    int selectedPort(int kind) const;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void on_cmbMidiInPorts_currentIndexChanged(int index);
    void on_cmbMidiOutPorts_currentIndexChanged(int index);
    void on_cmbMidiMonPorts_currentIndexChanged(int index);

private:
    class QComboBox *combo(int kind) const;

    std::unique_ptr<Ui::DHCommunicationDialog> ui;
    PanelHost *host;
    bool filling = false;
    bool refreshPressed = false;
};
