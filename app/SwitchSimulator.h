#pragma once

#include "PedalAssignments.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>

class Command;
class ExpressionPedalSetup;
class FCBPreset;
class MainWindow;
class MessageStream;
class NamedItem;
class PedalBoard;
class Preset;
class QTimer;

// Plays the controller on the picture: foot-switch presses and releases in every
// operation mode, bank stepping with auto-repeat, number entry, relays, the lamps of the
// presets and what the expression pedals send. Output goes to the window's MIDI simulator,
// lamps and display to the pedal board.
class SwitchSimulator : public QObject
{
    Q_OBJECT

public:
    static constexpr int PresetCount = 1020;
    static constexpr int SwitchUp = 10;
    static constexpr int SwitchDown = 11;

    SwitchSimulator(MainWindow &window, QTimer &repeatTimer);
    ~SwitchSimulator() override;
    void setBoard(PedalBoard *board) { pedalBoard = board; }

    // Preset index of a switch (0..9) in a bank; for the module an index of the fixed
    // presets, for the classic setups of its 100 presets.
    int presetOfSwitch(int bank, int sw) const;
    // The switch showing the preset in the current bank, or -1.
    int switchOfPreset(int preset) const;
    NamedItem *namedItemOfSwitch(int bank, int sw) const;
    Preset *modulePreset(int index) const;
    FCBPreset *classicPreset(int index) const;
    bool isStompSwitch(int sw) const;
    int bankCount() const;
    void nextBank();
    void previousBank();

    void pressSwitch(int sw);
    void pressPreset(int n, bool asSwitch);
    void releaseSwitch(int preset);
    bool passesPcRepeatFilter(const Command *command);
    void updownTick();

    // The state a newly applied mode starts in: its bank and number entry.
    void applyOperationMode();
    void onSbStateChanged(int preset, bool on);
    // No preset is selected any more: its lamp goes out and its output leaves the simulator.
    void dropSelection();
    // The preset whose output the MIDI simulator shows (-1: none), and that output gone.
    int outputPreset() const { return outputOf; }
    void clearOutput();
    void resetPicture();
    // A configuration screen closed: the bank and the preset chosen there stay, and in the
    // number-entry modes the display shows them as if typed.
    void keepScreenChoice();
    // Both module pedal lists back to the setup's defaults (empty without a module setup).
    void resetPedalAssignments();
    void pedalMoved(bool pedalA, int position);
    // The configuration screen opened: only the selected preset stays lit.
    void keepOnlySelectedLit();
    // The picture moves to a bank where a switch plays the preset, unless the current bank
    // has one.
    void showBankOf(int preset);

    int presetState(int index) const
    {
        return index >= 0 && index < PresetCount ? presetStates[size_t(index)] : 0;
    }
    void setPresetState(int index, bool on)
    {
        if (index >= 0 && index < PresetCount)
            presetStates[size_t(index)] = on ? 1 : 0;
    }
    int currentBank() const { return bank; }
    int savedBank() const { return bankBeforeQuickAccess; }
    int selectedPreset() const { return selected; }
    // The selection moves to the preset (-1: none), and its lamp with it. An open preset
    // screen edits the preset selected: what is typed there lands in the preset the switch
    // plays.
    void selectPreset(int preset);
    int lastPressedPreset() const { return lastPressed; }
    void forgetPressedPreset() { lastPressed = -1; }
    int digitEntryState() const { return digitState; }
    int digitEntryValue() const { return digitValue; }
    int relayState(int relay) const { return relayStates[size_t(relay & 1)]; }
    bool pedalLit(bool pedalA) const;
    const PedalAssignments &pedalAssignments(bool pedalA) const
    {
        return pedalA ? pedalAssignmentsA : pedalAssignmentsB;
    }
    ExpressionPedalSetup *classicPedal(bool pedalA) const
    {
        return pedalA ? classicPedalA.get() : classicPedalB.get();
    }

    bool exprSetupListChanged = false;
    bool stompLinksChanged = false;

private:
    void startRepeat(bool up, int interval);
    void enterDigit(int sw);
    void chooseForEditor(int sw);
    // The MIDI output of one of a module preset's streams, effect activations followed.
    QString flattenedText(Preset *preset, bool firstStream);
    // Display text of the kept commands; filtered with the repeat filter when asked.
    QString outputText(const MessageStream &commands, bool filter);
    void warnLoop();
    void drawLamp(int preset);
    void drawPedalAndRelayLeds();
    bool classicStompMode() const;

    MainWindow &window;
    QTimer &repeatTimer;
    PedalBoard *pedalBoard = nullptr;

    int bank = 0;
    int bankBeforeQuickAccess = 0;
    int selected = -1;
    std::array<quint8, PresetCount> presetStates{};
    int lastPressed = -1;
    int outputOf = -1;
    int digitState = -1;
    int digitValue = 0;
    bool togglePhase = false;
    bool samePresetRepressed = false;
    bool momentaryHeld = false;
    bool stompToggled = false;
    bool repeatUp = false;
    std::array<int, 16> lastProgramChange{};
    std::array<int, 2> relayStates{1, 1};
    PedalAssignments pedalAssignmentsA;
    PedalAssignments pedalAssignmentsB;
    std::unique_ptr<ExpressionPedalSetup> classicPedalA;
    std::unique_ptr<ExpressionPedalSetup> classicPedalB;
};
