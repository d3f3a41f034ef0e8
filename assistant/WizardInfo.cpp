#include "WizardInfo.h"

#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "Setup.h"

#include <algorithm>

namespace {

// What one preset of the walk sends, on one channel.
class PresetFiller
{
public:
    explicit PresetFiller(int channel) : channel(channel) {}

    void programChange(Preset *preset, int program) const
    {
        auto *pc = new MidiMessage();
        pc->data1 = quint8(program & 0x7F);
        pc->SetChannel(channel);
        preset->GetFirstStream().append(pc);
    }

    // On with 127 in the first stream, off with 0 in the second.
    void effect(Preset *preset, int controller) const
    {
        preset->GetFirstStream().append(controlChange(controller, 127));
        preset->GetSecondStream().append(controlChange(controller, 0));
    }

private:
    MidiMessage *controlChange(int controller, int value) const
    {
        auto *cc = new MidiMessage(CmdCtrlChange);
        cc->data1 = quint8(controller & 0x7F);
        cc->data2 = quint8(value);
        cc->SetChannel(channel);
        return cc;
    }

    int channel;
};

void addPedal(Setup *setup, const QString &name, int controller, int channel, int list)
{
    auto *pedal = static_cast<ExpressionPedalSetup *>(setup->InsertNewItem(0, ItemExprPedal, name));
    if (!pedal)
        return;
    pedal->SetController(quint8(std::min(controller, 127)));
    pedal->SetChannel(channel);
    setup->globalData->DefaultExprList(list)->append(pedal);
}

} // namespace

WizardInfo::WizardInfo(QObject *parent) : QObject(parent)
{
    reset();
}

void WizardInfo::reset()
{
    mode = RegularMode;
    numBanks = 10;
    switchType.fill(SwitchPreset);
    midiChannel = 0;
    exprACC = 7;
    exprBCC = 11;
    exprAEnabled = true;
    exprBEnabled = true;
}

Setup *WizardInfo::createSetup() const
{
    // A mode the assistant does not know builds a Regular-mode setup rather than storing a
    // mode the device would not understand.
    const int opMode = (mode == DirectSelectMode || mode == DirectSelect20StompsMode ||
                        mode == DirectBankSelectMode)
                           ? mode
                           : RegularMode;
    const int channel = std::min<int>(midiChannel, 15);
    const PresetFiller fill(channel);

    auto *setup = new Setup;
    GlobalData *global = setup->globalData;
    global->SetControllerType(ControllerDHFCB);
    global->MIDIIN_TO_MIDIOUT = true;
    global->USE_DWN_FOR_NEXT_BANK = true;
    global->SetOperationMode(opMode);

    // B first, then A in front of it: the pedal list reads "Expression A", "Expression B".
    if (exprBEnabled)
        addPedal(setup, QStringLiteral("Expression B"), exprBCC, channel, 6);
    if (exprAEnabled)
        addPedal(setup, QStringLiteral("Expression A"), exprACC, channel, 5);

    if (opMode == DirectSelectMode || opMode == DirectSelect20StompsMode) {
        // Two digits pick presets 0 to 99; both 0 and 1 send program 0.
        for (int i = 0; i < 100; ++i) {
            Preset *preset = setup->FixedPreset(i);
            preset->SetName(QStringLiteral("PRESET %1").arg(i));
            fill.programChange(preset, std::max(i - 1, 0));
        }
        // The two banks of stompboxes behind the Up switch send their Control Changes only:
        // switching an effect must not change the program as well.
        if (opMode == DirectSelect20StompsMode) {
            for (int k = 1; k <= 20; ++k) {
                Preset *preset = setup->FixedPreset(99 + k);
                preset->SetType(ItemStompbox);
                preset->SetName(QStringLiteral("STOMPBOX %1").arg(k));
                fill.effect(preset, k);
            }
        }
        return setup;
    }

    // The Regular-mode bank count lives in the byte before NUM_BANKS, which stays 100.
    int banks = 100;
    if (opMode == RegularMode) {
        banks = std::clamp<int>(numBanks, 1, 100);
        global->TIPHEEL_DELAY = quint8(banks);
    }
    auto role = [this](int sw) {
        const int r = switchType[size_t(sw)];
        return r >= SwitchPreset && r <= SwitchGlobalMomentary ? r : int(SwitchPreset);
    };

    for (int sw = 0; sw < SwitchCount; ++sw) {
        switch (role(sw)) {
        case SwitchBankStompbox:
            for (int bank = 0; bank < banks; ++bank)
                setup->FixedPreset(sw + Setup::FixedPresetsPerBank * bank)->SetType(ItemStompbox);
            break;
        case SwitchGlobalStompbox:
            global->SetGlobalSwitch(sw, true);
            setup->FixedPreset(sw)->SetType(ItemStompbox);
            break;
        case SwitchGlobalMomentary:
            global->SetGlobalSwitch(sw, true);
            setup->FixedPreset(sw)->SetType(ItemMomEffect);
            break;
        default:
            break;
        }
    }

    // Presets and effects are numbered apart; stompboxes and momentary effects share one
    // counter. A global switch is filled once, in bank 0.
    int presetNumber = 1;
    int effectNumber = 1;
    int program = 0;
    int controller = 0;
    const int walked = banks * Setup::FixedPresetsPerBank;
    for (int i = 0; i < walked; ++i) {
        const int sw = i % Setup::FixedPresetsPerBank;
        if (i >= Setup::FixedPresetsPerBank && global->IsGlobalSwitch(sw))
            continue;
        Preset *preset = setup->FixedPreset(i);
        const int r = role(sw);
        if (r == SwitchPreset) {
            preset->SetName(QStringLiteral("PRESET %1").arg(presetNumber++));
            fill.programChange(preset, program);
            program = (program + 1) % 128;
        } else {
            const QString name = r == SwitchGlobalMomentary ? QStringLiteral("MOM.EFFECT %1")
                                                            : QStringLiteral("STOMPBOX %1");
            preset->SetName(name.arg(effectNumber++));
            fill.effect(preset, controller);
            controller = (controller + 1) % 128;
        }
    }

    // Direct Bank Select: the QuickAccess bank carries on the preset and program numbers.
    if (opMode == DirectBankSelectMode) {
        for (int i = 1000; i < Setup::FixedPresetCount; ++i) {
            Preset *preset = setup->FixedPreset(i);
            preset->SetName(QStringLiteral("PRESET %1").arg(presetNumber++));
            fill.programChange(preset, program);
            program = (program + 1) % 128;
        }
    }
    return setup;
}
