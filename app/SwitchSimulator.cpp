/*
 * Plays the foot controller against the window's current setup, either module (controller type 5)
 * or classic, and produces the text of the MIDI each press and release would send. pressSwitch
 * routes a press, depending on the open config screen and the operation mode, to bank stepping,
 * digit entry, an editor choice or pressPreset; releaseSwitch then finishes a press using the
 * stompToggled and momentaryHeld flags that pressPreset set. The bank, the selection, per-preset
 * states, relay states, digit entry and toggle phase are kept between calls. All drawing goes
 * through pedalBoard, which may be null, and output goes to the window's MidiSimulator.
 */
#include "SwitchSimulator.h"

#include "Command.h"
#include "EditorPanels.h"
#include "ExpressionPedalSetup.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "MessageStream.h"
#include "MidiMessage.h"
#include "MidiSimulator.h"
#include "PedalBoard.h"
#include "Preset.h"
#include "Prompter.h"
#include "Setup.h"

#include <QTimer>

namespace {
// Classic presets 95..99 are the global stompboxes; ordinary classic presets are 0..94.
constexpr int FirstGlobalStomp = 95;
constexpr int LastGlobalStomp = 99;
constexpr int QuickAccessBank = 100;
constexpr int ClassicPresets = 100;

// A classic preset hands out a new stream of its commands: they join the output and the
// stream itself goes.
void takeCommands(MessageStream &into, MessageStream *part)
{
    // A preset with no commands hands out null, which adds nothing.
    if (!part)
        return;
    into.append(*part);
    delete part;
}
} // namespace

// A child of the window like its other parts; the window frees it itself, after the parts
// that refer to it.
SwitchSimulator::SwitchSimulator(MainWindow &mainWindow, QTimer &timer)
    : QObject(&mainWindow), window(mainWindow), repeatTimer(timer),
      classicPedalA(std::make_unique<ExpressionPedalSetup>()),
      classicPedalB(std::make_unique<ExpressionPedalSetup>())
{}

SwitchSimulator::~SwitchSimulator() = default;

// ------------------------------------------------------------------ presets and banks

bool SwitchSimulator::classicStompMode() const
{
    const FCBSetup *fcb = window.currentFcbSetup();
    // Stomp mode exists only for a classic setup; with none loaded, this is false.
    return fcb && fcb->Global(GlobalStompMode) != 0;
}

Preset *SwitchSimulator::modulePreset(int index) const
{
    const Setup *setup = window.currentSetup();
    return setup ? setup->FixedPreset(index) : nullptr;
}

FCBPreset *SwitchSimulator::classicPreset(int index) const
{
    const FCBSetup *fcb = window.currentFcbSetup();
    // Any index outside 0..99, the QuickAccess numbers 1000 and up among them, gives null.
    return fcb && index >= 0 && index < ClassicPresets ? fcb->PresetAt(index) : nullptr;
}

int SwitchSimulator::presetOfSwitch(int bankNumber, int sw) const
{
    // Module: bank 3, switch 4 plays preset 34, and in DirectBankSelect the QuickAccess bank 100
    // maps switch 2 to 1002.
    if (window.controllerType() == 5) {
        // A global switch plays its preset in every bank, the QuickAccess bank too: the file
        // keeps no other preset of it there.
        const Setup *setup = window.currentSetup();
        if (setup && setup->globalData && setup->globalData->IsGlobalSwitch(sw))
            return sw;
        if (window.operationMode() == DirectBankSelectMode && bankNumber == QuickAccessBank)
            return 1000 + sw;
        return 10 * bankNumber + sw;
    }
    if (!classicStompMode())
        return 10 * bankNumber + sw;
    // With lower-row stomps, switches 0..4 play 95..99 and bank 2, switch 7 plays 12; otherwise
    // bank 2, switch 3 plays 13 and switches 5..9 play 95..99.
    if (window.currentFcbSetup()->Global(GlobalStompsLowerRow))
        return sw <= 4 ? 95 + sw : 5 * bankNumber + sw - 5;
    return sw <= 4 ? 5 * bankNumber + sw : 90 + sw;
}

int SwitchSimulator::switchOfPreset(int preset) const
{
    // The inverse of presetOfSwitch for the current bank: it returns the switch that shows the
    // preset there, or -1 if none does.
    if (preset < 0)
        return -1;
    if (window.controllerType() == 5) {
        // In DirectSelect with no screen open, no preset has a switch lamp.
        if (window.operationMode() == DirectSelectMode && !window.isConfigScreenOpen())
            return -1;
        // A global switch plays its preset in every bank.
        const Setup *setup = window.currentSetup();
        if (preset < 10 && setup && setup->globalData && setup->globalData->IsGlobalSwitch(preset))
            return preset;
    } else if (classicStompMode()) {
        const bool lower = window.currentFcbSetup()->Global(GlobalStompsLowerRow) != 0;
        // The global stomps sit on the same switch in every bank: 97 is switch 2 with the lower
        // row and switch 7 otherwise.
        if (preset > 94)
            return preset - (lower ? 95 : 90);
        // Preset 13 is on bank 2 at switch 3, or at 8 with the lower row.
        return preset / 5 == bank ? preset % 5 + (lower ? 5 : 0) : -1;
    }
    // Module QuickAccess numbers fit this too: 1002 / 10 is bank 100, switch 2.
    return preset / 10 == bank ? preset % 10 : -1;
}

NamedItem *SwitchSimulator::namedItemOfSwitch(int bankNumber, int sw) const
{
    const int preset = presetOfSwitch(bankNumber, sw);
    if (window.controllerType() == 5)
        return modulePreset(preset);
    return classicPreset(preset);
}

bool SwitchSimulator::isStompSwitch(int sw) const
{
    switch (window.controllerType()) {
    case 5:
        if (window.operationMode() == DirectSelectMode)
            return false;
        // Only the two extra banks, 10 and 11, hold stomps in DirectSelect20Stomps.
        if (window.operationMode() == DirectSelect20StompsMode)
            return bank > 9;
        return true;
    // Only classic type 6 has stomp switches; the default case covers type 7.
    case 6:
        if (!classicStompMode())
            return false;
        return window.currentFcbSetup()->Global(GlobalStompsLowerRow) ? sw <= 4 : sw >= 5;
    default:
        return false;
    }
}

int SwitchSimulator::bankCount() const
{
    if (window.controllerType() == 5) {
        switch (window.operationMode()) {
        case DirectSelectMode:
            return 10;
        case DirectSelect20StompsMode:
            return 12;
        case DirectBankSelectMode:
            return 101;
        default: {
            // NUM_BANKS comes from files: never zero, never past the fixed presets.
            const Setup *setup = window.currentSetup();
            const int banks =
                setup && setup->globalData ? setup->globalData->FixedPresetBanks() : 1;
            return std::max(1, banks);
        }
        }
    }
    // In stomp mode, 19 banks of five switches cover presets 0..94.
    return classicStompMode() ? 19 : 10;
}

void SwitchSimulator::nextBank()
{
    // Stepping past the last bank wraps to bank 0.
    bank = (bank + 1) % bankCount();
}

void SwitchSimulator::previousBank()
{
    // Going down from 0 wraps to the last bank, and a bank left past a smaller count is pulled
    // back: with 10 banks, bank 15 becomes 9.
    bank = bank <= 0 ? bankCount() - 1 : std::min(bank - 1, bankCount() - 1);
}

// ------------------------------------------------------------------ presses

void SwitchSimulator::startRepeat(bool up, int interval)
{
    // updownTick reads the direction. The first delay is 500 ms going up and 1000 ms going down,
    // and later ticks come every 100 ms.
    repeatUp = up;
    repeatTimer.start(interval);
}

void SwitchSimulator::pressSwitch(int sw)
{
    // The batch lives until the method returns, through every early return below.
    const PedalBoard::Batch batch(pedalBoard);
    const bool screen = window.isConfigScreenOpen();
    const int mode = window.operationMode();
    if (sw == SwitchUp || sw == SwitchDown) {
        const bool up = sw == SwitchUp;
        if (!screen && mode == DirectSelectMode) {
            int &relay = relayStates[up ? 0 : 1];
            // A relay flips between 0 and 1, and its LED is lit while the state is 0.
            relay = relay == 0 ? 1 : 0;
            if (pedalBoard)
                pedalBoard->drawRelayLed(up ? 0 : 1, relay == 0);
            return;
        }
        if (!screen && up && mode == DirectSelect20StompsMode) {
            // Up flips between the two stomp banks, 10 and 11.
            bank = bank == 11 ? 10 : 11;
            if (pedalBoard)
                pedalBoard->redrawDynamicParts();
            return;
        }
        if (!screen && up && mode == DirectBankSelectMode) {
            // Up jumps to the QuickAccess bank and back, remembering the bank it came from.
            if (bank == QuickAccessBank) {
                bank = bankBeforeQuickAccess;
            } else {
                bankBeforeQuickAccess = bank;
                bank = QuickAccessBank;
            }
            digitValue = bank;
            if (pedalBoard)
                pedalBoard->redrawDynamicParts();
            return;
        }
        // Down clears a half-entered number in the two modes that take digits this way.
        if (!screen && !up && (mode == DirectSelect20StompsMode || mode == DirectBankSelectMode)) {
            digitState = 0;
            digitValue = 0;
            if (pedalBoard)
                pedalBoard->redrawDisplay();
            return;
        }
        // In every other case, up and down step the bank and start the auto-repeat; with a screen
        // open, the editor then follows switch 0 of the new bank.
        if (up) {
            nextBank();
            startRepeat(true, 500);
        } else {
            previousBank();
            startRepeat(false, 1000);
        }
        if (pedalBoard)
            pedalBoard->redrawDynamicParts();
        if (screen)
            chooseForEditor(0);
        return;
    }
    // Switches other than up, down and 0..9 are ignored.
    if (sw < 0 || sw > 9)
        return;
    if (screen) {
        chooseForEditor(sw);
        return;
    }
    if (mode == DirectSelectMode || mode == DirectSelect20StompsMode ||
        mode == DirectBankSelectMode) {
        enterDigit(sw);
        return;
    }
    pressPreset(sw, true);
}

void SwitchSimulator::enterDigit(int sw)
{
    const int mode = window.operationMode();
    // Switch 9 is digit 0, and every other switch is its index plus one.
    const int digit = sw == 9 ? 0 : sw + 1;
    // digitState 0 waits for a first digit, 1 holds one digit, 2 holds a finished number, and -1
    // means no digit entry at all. Switches 1 then 4 give 2 and 5, which makes 25.
    switch (digitState) {
    case 0:
        digitState = 1;
        digitValue = digit;
        if (pedalBoard)
            pedalBoard->redrawDisplay();
        return;
    case 1:
        digitState = 2;
        digitValue = digitValue * 10 + digit;
        if (mode == DirectBankSelectMode) {
            bank = digitValue;
            if (pedalBoard)
                pedalBoard->redrawDynamicParts();
        } else {
            // The number is played as a preset number, not as a switch of the current bank.
            pressPreset(digitValue, false);
            if (pedalBoard)
                pedalBoard->redrawDisplay();
        }
        return;
    case 2:
        // In DirectSelect, a third digit starts a new number; in the other modes, a finished
        // number makes further presses play switches of the bank.
        if (mode == DirectSelectMode) {
            digitState = 1;
            digitValue = digit;
            if (pedalBoard)
                pedalBoard->redrawDisplay();
            return;
        }
        pressPreset(sw, true);
        return;
    default:
        pressPreset(sw, true);
    }
}

void SwitchSimulator::selectPreset(int preset)
{
    if (selected >= 0) {
        // The previous selection is unlit before the new one is lit, so only one preset stays
        // selected.
        setPresetState(selected, false);
        drawLamp(selected);
    }
    selected = preset;
    setPresetState(selected, true);
    drawLamp(selected);
    // A screen opened later shows the selection then.
    if (window.isPresetConfigOpen())
        window.editorPanels()->showPreset(selected);
}

void SwitchSimulator::chooseForEditor(int sw)
{
    selectPreset(presetOfSwitch(bank, sw));
}

void SwitchSimulator::updownTick()
{
    const PedalBoard::Batch batch(pedalBoard);
    // Only the first interval is long; every tick after it runs at 100 ms.
    repeatTimer.setInterval(100);
    if (repeatUp)
        nextBank();
    else
        previousBank();
    if (pedalBoard)
        pedalBoard->redrawDynamicParts();
    // With the screen open, pressSwitch(0) moves the editor to switch 0 of the new bank.
    if (window.isConfigScreenOpen())
        pressSwitch(0);
}

void SwitchSimulator::drawLamp(int preset)
{
    if (pedalBoard)
        pedalBoard->drawSwitchLed(switchOfPreset(preset), presetState(preset) == 1);
}

bool SwitchSimulator::pedalLit(bool pedalA) const
{
    // A module pedal is lit while it has any assignment; a classic pedal is lit while its record
    // is on.
    if (window.controllerType() == 5)
        return !pedalAssignments(pedalA).IsEmpty();
    return classicPedal(pedalA)->GetPedalState() == TriOn;
}

void SwitchSimulator::drawPedalAndRelayLeds()
{
    if (!pedalBoard)
        return;
    pedalBoard->drawPedalLed(true, pedalLit(true));
    pedalBoard->drawPedalLed(false, pedalLit(false));
    pedalBoard->drawRelayLed(0, relayStates[0] == 0);
    pedalBoard->drawRelayLed(1, relayStates[1] == 0);
}

void SwitchSimulator::warnLoop()
{
    Prompter::instance().critical(
        &window, QStringLiteral("Attention!"),
        QStringLiteral("A LOOP was detected.\nReview all stompbox activations!"));
}

QString SwitchSimulator::flattenedText(Preset *preset, bool firstStream)
{
    bool loop = false;
    // The stream is ours, its commands are the presets'.
    std::unique_ptr<MessageStream> commands(preset->FlattenCommands(
        firstStream, loop, pedalAssignmentsA, pedalAssignmentsB, relayStates[0], relayStates[1]));
    // The loop is reported, but the text is still shown.
    if (loop)
        warnLoop();
    return commands ? outputText(*commands, false) : QString();
}

QString SwitchSimulator::outputText(const MessageStream &commands, bool filter)
{
    QString text;
    const bool pcOffset = window.pcOffset() != 0;
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const Command *command = commands.at(i);
        // A null command is skipped, and with the filter on, so is a repeated Program Change.
        if (!command || (filter && !passesPcRepeatFilter(command)))
            continue;
        text += command->GetDisplayText(pcOffset);
        if (i != commands.size() - 1)
            text += QLatin1Char('\n');
    }
    return text;
}

bool SwitchSimulator::passesPcRepeatFilter(const Command *command)
{
    if (command->GetType() != CmdProgChange)
        return true;
    const auto *message = dynamic_cast<const MidiMessage *>(command);
    if (!message)
        return true;
    // The low four bits keep the channel index in the range 0..15.
    const int channel = message->GetChannel() & 0x0F;
    const int value = message->data1;
    // A Program Change is dropped only when the same preset is pressed again and its channel last
    // sent this value; the value is stored either way. Pressing a preset that sends PC 5 on
    // channel 0 twice drops the second one.
    const bool passes = !(samePresetRepressed && lastProgramChange[size_t(channel)] == value);
    lastProgramChange[size_t(channel)] = value;
    return passes;
}

void SwitchSimulator::pressPreset(int n, bool asSwitch)
{
    const PedalBoard::Batch batch(pedalBoard);
    const bool module = window.controllerType() == 5;
    // A switch press maps through the current bank, while a digit entry is already a preset
    // number.
    const int p = asSwitch ? presetOfSwitch(bank, n) : n;
    Preset *preset = module ? modulePreset(p) : nullptr;
    FCBPreset *classic = module ? nullptr : classicPreset(p);
    // An index that names no preset (a number past the setup, a damaged bank count) does
    // nothing.
    if (!preset && !classic)
        return;

    // Both flags are reset on every press, because releaseSwitch reads them.
    stompToggled = momentaryHeld = false;
    // Only a switch press on a stomp switch toggles or holds; a preset reached by number is always
    // selected.
    if (asSwitch && isStompSwitch(n)) {
        if (module) {
            stompToggled = preset->GetType() == ItemStompbox;
            momentaryHeld = preset->GetType() == ItemMomEffect;
        } else {
            stompToggled = classic->toggle;
            momentaryHeld = !classic->toggle;
        }
    }
    lastPressed = p;

    // A stompbox flips its own state, a momentary effect lights until release, and anything else
    // becomes the selection.
    if (stompToggled) {
        setPresetState(p, presetState(p) == 0);
    } else if (momentaryHeld) {
        setPresetState(p, true);
    } else {
        samePresetRepressed = selected == p;
        // Pressing A, then A, then A, then B gives phases true, false, true, true.
        togglePhase = samePresetRepressed ? !togglePhase : true;
        selectPreset(p);
    }
    if (asSwitch && pedalBoard)
        pedalBoard->drawSwitchLed(n, presetState(p) == 1);

    QString title;
    QString text;
    MidiSimulator *out = window.midiSimulator();
    if (module) {
        title = preset->GetName();
        // The first stream plays while the preset is lit.
        bool first = presetState(p) == 1;
        // A toggling patch alternates whatever the preference: the module holds its flag.
        if (preset->GetToggle())
            first = togglePhase;
        text = flattenedText(preset, first);
    } else {
        const FCBSetup *fcb = window.currentFcbSetup();
        title = classic->GetName();
        quint8 phase = quint8(presetState(p));
        // The setup's toggling byte, as the panel and the grid show its toggles.
        if (fcb->TogglingAllowed() && !classic->IsGlobalStompbox() && classic->toggle)
            phase = togglePhase ? 1 : 0;
        MessageStream commands;
        takeCommands(commands, classic->MidiMessages(phase, true));
        // Ordinary presets in stomp mode also set the global stomps 95..99 from their stomp bytes.
        // A non-toggling stomp is always switched on, and a toggling one follows TriOn.
        if (classicStompMode() && p <= 94) {
            for (int g = FirstGlobalStomp; g <= LastGlobalStomp; ++g) {
                const int state = classic->stomp[g - FirstGlobalStomp];
                FCBPreset *stomp = classicPreset(g);
                if (state == TriUnchanged || !stomp)
                    continue;
                setPresetState(g, !stomp->toggle || state == TriOn);
                drawLamp(g);
                takeCommands(commands, stomp->MidiMessages(quint8(presetState(g)), true));
            }
        }
        for (bool pedalA : {true, false}) {
            int state = TriUnchanged, cc = 0, minimum = 0, maximum = 127;
            classic->ExprPedalSettings(pedalA, state, cc, minimum, maximum);
            // An unchanged pedal keeps the record from earlier presses; any other state overwrites
            // it with this preset's settings and the global channel.
            if (state == TriUnchanged)
                continue;
            ExpressionPedalSetup *record = classicPedal(pedalA);
            record->SetPedalState(state);
            record->SetController(quint8(cc));
            record->SetRangeMin(quint8(minimum));
            record->SetRangeMax(quint8(maximum));
            record->SetChannel(fcb->Channel(pedalA ? GlobalChannelExpA : GlobalChannelExpB));
        }
        for (int relay = 0; relay < 2; ++relay) {
            const int state = classic->SwitchState(relay, quint8(presetState(p)), true);
            if (state != TriUnchanged)
                relayStates[size_t(relay)] = state;
        }
        text = outputText(commands, fcb->Global(GlobalBlockPcRepeat) != 0);
        // The output's commands are freed once they have been turned into text.
        commands.DeleteCommands();
    }
    drawPedalAndRelayLeds();
    out->showPresetOutput(title, text);
    outputOf = p;
    // A new preset output clears the pedal output shown for the previous one.
    out->clearPedalOutput();
}

// p is a preset number here, unlike the switch number pressPreset receives.
void SwitchSimulator::releaseSwitch(int p)
{
    const PedalBoard::Batch batch(pedalBoard);
    const bool module = window.controllerType() == 5;
    Preset *preset = module ? modulePreset(p) : nullptr;
    FCBPreset *classic = module ? nullptr : classicPreset(p);
    if (!preset && !classic)
        return;
    // Only a momentary effect goes dark on release; stompboxes and selections keep their state.
    if (momentaryHeld) {
        setPresetState(p, false);
        if (pedalBoard)
            pedalBoard->drawSwitchLed(switchOfPreset(p), false);
    }
    QString text;
    if (module) {
        // Module release commands, the second stream, play only for a preset that neither toggled
        // as a stomp nor toggles itself.
        if (!stompToggled && !preset->GetToggle()) {
            text = flattenedText(preset, false);
        }
    } else {
        MessageStream commands;
        takeCommands(commands, classic->MidiMessages(quint8(presetState(p)), false));
        if (classicStompMode() && p <= 94) {
            for (int g = FirstGlobalStomp; g <= LastGlobalStomp; ++g) {
                FCBPreset *stomp = classicPreset(g);
                // Non-toggling global stomps are switched off on release, while toggling ones keep
                // their state.
                if (classic->stomp[g - FirstGlobalStomp] == TriUnchanged || !stomp || stomp->toggle)
                    continue;
                setPresetState(g, false);
                drawLamp(g);
                takeCommands(commands, stomp->MidiMessages(0, false));
            }
        }
        for (int relay = 0; relay < 2; ++relay)
            if (classic->SwitchState(relay, quint8(presetState(p)), false) == TriOff)
                relayStates[size_t(relay)] = 1;
        text = outputText(commands, false);
        commands.DeleteCommands();
    }
    drawPedalAndRelayLeds();
    // A release with nothing to send leaves the press output as it is.
    if (!text.isEmpty())
        window.midiSimulator()->appendPresetOutput(text);
}

// ------------------------------------------------------------------ modes and resets

void SwitchSimulator::applyOperationMode()
{
    const int mode = window.operationMode();
    // DirectSelect and DirectBankSelect start with a finished number, so digits need a Down press
    // or, in DirectSelect, a fresh first digit. Other modes use -1, which sends every press to
    // pressPreset.
    digitState = mode == DirectSelectMode || mode == DirectBankSelectMode ? 2 : -1;
    digitValue = 0;
    // DirectSelect20Stomps starts on its first stomp bank, 10.
    bank = mode == DirectSelect20StompsMode ? 10 : 0;
}

void SwitchSimulator::onSbStateChanged(int preset, bool on)
{
    // Out-of-range preset numbers are ignored.
    if (preset < 0 || preset >= PresetCount)
        return;
    setPresetState(preset, on);
    if (pedalBoard)
        pedalBoard->drawSwitchLed(switchOfPreset(preset), on);
}

void SwitchSimulator::dropSelection()
{
    if (selected < 0)
        return;
    clearOutput();
    selectPreset(-1);
}

void SwitchSimulator::clearOutput()
{
    window.midiSimulator()->clearPresetOutput();
    outputOf = -1;
}

void SwitchSimulator::resetPicture()
{
    dropSelection();
    // The bank goes back to where applyOperationMode starts it for the mode.
    bank = window.operationMode() == DirectSelect20StompsMode ? 10 : 0;
    if (pedalBoard)
        pedalBoard->redrawDynamicParts();
    window.redrawPicture();
}

void SwitchSimulator::keepScreenChoice()
{
    switch (window.operationMode()) {
    case DirectBankSelectMode:
        digitState = 2;
        digitValue = bank;
        break;
    case DirectSelectMode:
    case DirectSelect20StompsMode:
        // The 20 stomps are not reached by number.
        if (selected >= 0 && selected < 100) {
            digitState = 2;
            digitValue = selected;
        }
        break;
    default:
        break;
    }
}

void SwitchSimulator::keepOnlySelectedLit()
{
    // Every state is cleared, and then only the selection is lit again.
    presetStates.fill(0);
    setPresetState(selected, true);
    if (pedalBoard)
        pedalBoard->redrawDynamicParts();
}

void SwitchSimulator::showBankOf(int preset)
{
    const int sw = switchOfPreset(preset);
    // A preset already showing on the current bank leaves the bank where it is.
    if (preset < 0 || (sw >= 0 && presetOfSwitch(bank, sw) == preset))
        return;
    const int banks = bankCount();
    // Otherwise the lowest bank that has a switch playing the preset is chosen; with none, the
    // bank stays unchanged. For a module setup, preset 34 finds bank 3.
    for (int b = 0; b < banks; ++b)
        for (int s = 0; s < 10; ++s)
            if (presetOfSwitch(b, s) == preset) {
                bank = b;
                return;
            }
}

void SwitchSimulator::resetPedalAssignments()
{
    // Both lists are emptied first, so a classic setup or a missing default leaves the pedal with
    // no assignments.
    pedalAssignmentsA.Clear();
    pedalAssignmentsB.Clear();
    Setup *setup = window.currentSetup();
    if (window.controllerType() == 5 && setup && setup->globalData) {
        // Internal pedals A and B.
        if (const auto *list = setup->globalData->DefaultExprList(5))
            pedalAssignmentsA.Assign(*list);
        if (const auto *list = setup->globalData->DefaultExprList(6))
            pedalAssignmentsB.Assign(*list);
    }
    if (pedalBoard) {
        pedalBoard->drawPedalLed(true, pedalLit(true));
        pedalBoard->drawPedalLed(false, pedalLit(false));
    }
}

void SwitchSimulator::pedalMoved(bool pedalA, int position)
{
    // Pedal moves are ignored while a config screen is open.
    if (window.isConfigScreenOpen())
        return;
    MidiSimulator *out = window.midiSimulator();
    if (window.controllerType() == 5) {
        // Each module assignment shows its own output line for the same position.
        for (const ExpressionPedalSetup *setup : pedalAssignments(pedalA).Entries())
            out->showPedalOutput(pedalA, setup, position);
        return;
    }
    const ExpressionPedalSetup *record = classicPedal(pedalA);
    if (record->GetPedalState() == TriOn)
        out->showPedalOutput(pedalA, record, position);
}
