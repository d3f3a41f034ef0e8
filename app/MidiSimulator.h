#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class ExpressionPedalSetup;
class MainWindow;

namespace Ui {
class MidiSimulator;
}

// The strip of four text panes under the picture: what the simulated controller sends
// for the pressed preset and the two expression pedals, and the MIDI IN monitor.
class MidiSimulator : public QWidget
{
    Q_OBJECT

public:
    // A pedal pane keeps this many lines.
    static constexpr int PedalLines = 12;

    explicit MidiSimulator(QWidget *parent = nullptr);
    ~MidiSimulator() override;

    void setTextFont(const MainWindow *mainWindow);
    void setMidiInAvailable(bool available);
    void appendMonitorText(const QString &text);
    void showPresetOutput(const QString &presetName, const QString &text);
    void appendPresetOutput(const QString &text);
    void clearPresetOutput();
    void clearPedalOutput();
    // Controller value a pedal at 'position' (0..127) sends for the range min..max:
    // min + position / 127 * (max - min), rounded to the nearest integer.
    static int pedalValue(int minimum, int maximum, int position);
    // Appends one line to the pane of pedal A or B; the pane keeps its last 12 lines.
    void appendPedalLine(bool pedalA, const QString &line);
    // The Control Change the pedal setup sends at 'position' (0..127), as one pane line.
    // Shown as a Control Change whatever the setup sends (pitch bend, pressure, macro).
    void showPedalOutput(bool pedalA, const ExpressionPedalSetup *setup, int position);

    bool eventFilter(QObject *watched, QEvent *event) override;

    bool midiInAvailable() const { return midiInAvailableFlag; }
    bool monitoring() const { return monitoringFlag; }
    int controllerType() const { return ctrlType; }
    // The module has a monitor port of its own: in its mode monitoring is off.
    void setControllerType(int type);

signals:
    void MonitorChanged(bool on);

private:
    void showPresetTitle(const QString &presetName);
    void showMonitorState();

    std::unique_ptr<Ui::MidiSimulator> ui;
    bool midiInAvailableFlag = false;
    bool monitoringFlag = false;
    int ctrlType = 5;
};
