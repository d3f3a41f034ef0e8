#pragma once

#include <functional>

class GlobalConfigCtrl;
class PanelHost;
class PresetConfigCtrl;
class Setup;
class SetupItem;

// The binding of the two module panels to the window's setup, in one place: after it
// nothing in them (shown preset, current command, SysEx dialog, copy buffer, choices)
// points into a setup that is about to be released. When the same setup took new contents
// in place of the old ones, which still live, the successor of each old item keeps the copy
// buffer: its copies then name the successors.
class ModuleEditors
{
public:
    using Successor = std::function<SetupItem *(const SetupItem *)>;
    static void rebind(PanelHost *window, PresetConfigCtrl *presets, GlobalConfigCtrl *globals,
                       Setup *setup, bool module, const Successor &successor = {});
};
