#include "ModuleEdits.h"

#include "GlobalData.h"
#include "Preset.h"
#include "Setup.h"
#include "SetupChange.h"

#include <QSet>

#include <algorithm>

void ModuleEdits::ToggleGlobalSwitch(Setup &setup, int bank, int sw, SetupChange &change)
{
    GlobalData *global = setup.globalData;
    if (!global || sw < 0 || sw >= Setup::FixedPresetsPerBank)
        return;
    change.SwitchChosen(sw);
    const int banked = bank * Setup::FixedPresetsPerBank + sw;
    if (global->IsGlobalSwitch(sw)) {
        global->SetGlobalSwitch(sw, false);
        Preset *target = bank > 0 ? setup.FixedPreset(banked) : nullptr;
        if (!target)
            return;
        target->Assign(*setup.FixedPreset(sw));
        NameAfterSlot(setup, sw, banked);
        // A command may no longer name it as what it is now.
        setup.RemoveStaleReferences(target);
        return;
    }
    global->SetGlobalSwitch(sw, true);
    if (bank > 0 && setup.FixedPreset(banked)) {
        // The preset itself moves, so that what refers to it follows; the global slot's
        // preset lands in a slot the file leaves out, and goes with the others there.
        setup.SwapFixedPresets(sw, banked);
        change.PresetMoved(banked, sw);
        NameAfterSlot(setup, banked, sw);
    }
    // The switch's presets of the other banks, as far as the bank count reaches.
    const int banks = std::clamp(global->FixedPresetBanks(), 1, 101);
    QSet<const SetupItem *> cleared;
    for (int b = 1; b < banks; ++b) {
        const int index = b * Setup::FixedPresetsPerBank + sw;
        if (Preset *preset = setup.FixedPreset(index)) {
            cleared.insert(preset);
            preset->Reset(index);
        }
    }
    setup.RemovePresetReferences(cleared);
}

void ModuleEdits::ChooseOperationMode(Setup &setup, int mode, int regularBanks)
{
    GlobalData *global = setup.globalData;
    if (!global)
        return;
    global->SetControllerType(Setup::ControllerTypeDhFcb);
    global->SetOperationMode(mode);
    if (mode == RegularMode)
        global->TIPHEEL_DELAY = quint8(regularBanks);
    if (mode != DirectSelectMode && mode != DirectSelect20StompsMode)
        return;
    // Two digits choose any of the first 100 presets there: no switch is global.
    for (int sw = 0; sw < Setup::FixedPresetsPerBank; ++sw)
        global->SetGlobalSwitch(sw, false);
    QSet<const SetupItem *> retyped;
    for (int i = 0; i < 100; ++i) {
        Preset *preset = setup.FixedPreset(i);
        if (preset->GetType() != ItemPatch)
            retyped.insert(preset);
        preset->SetType(ItemPatch);
    }
    if (mode == DirectSelect20StompsMode) {
        for (int i = 0; i < 20; ++i) {
            Preset *preset = setup.FixedPreset(100 + i);
            if (preset->GetType() != ItemStompbox)
                retyped.insert(preset);
            preset->SetType(ItemStompbox);
            preset->SetName(QStringLiteral("STOMP %1").arg(i + 1, 2, 10, QLatin1Char('0')));
        }
    }
    setup.RemoveStaleReferences(retyped);
}

void ModuleEdits::NameAfterSlot(Setup &setup, int from, int to)
{
    Preset *preset = setup.FixedPreset(to);
    if (preset && preset->GetName() == Preset::DefaultName(from))
        preset->SetName(Preset::DefaultName(to));
}
