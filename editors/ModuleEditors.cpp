#include "ModuleEditors.h"

#include "GlobalConfigCtrl.h"
#include "PresetConfigCtrl.h"

void ModuleEditors::rebind(PanelHost *window, PresetConfigCtrl *presets, GlobalConfigCtrl *globals,
                           Setup *setup, bool module, const CommandClipboard::Successor &successor)
{
    if (presets)
        presets->releaseSetup(module ? setup : nullptr, successor);
    // The global panel only lets go here: the window's applyControllerType, which follows
    // every adoption, loads the new setup into it (its lists are costly to fill twice).
    if (globals)
        globals->init(window, nullptr);
}
