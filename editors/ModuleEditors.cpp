#include "ModuleEditors.h"

#include "GlobalConfigCtrl.h"
#include "PresetConfigCtrl.h"

void ModuleEditors::rebind(MainWindow *window, PresetConfigCtrl *presets, GlobalConfigCtrl *globals,
                           Setup *setup, bool module)
{
    if (presets)
        presets->releaseSetup(module ? setup : nullptr);
    if (globals)
        globals->init(window, module ? setup : nullptr);
}
