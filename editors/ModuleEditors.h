#pragma once

#include "CommandClipboard.h"

class GlobalConfigCtrl;
class PanelHost;
class PresetConfigCtrl;
class Setup;

// The binding of the two module panels to the window's setup, in one place: after it
// nothing in them (shown preset, current command, SysEx dialog, copy buffer, choices)
// points into a setup that is about to be released. When the same setup took new contents
// in place of the old ones, which still live, the successor of each old item keeps the copy
// buffer: its copies then name the successors.
class ModuleEditors
{
public:
    static void rebind(PanelHost *window, PresetConfigCtrl *presets, GlobalConfigCtrl *globals,
                       Setup *setup, bool module,
                       const CommandClipboard::Successor &successor = {});
};
