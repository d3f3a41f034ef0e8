#pragma once

class Setup;

// A DH-FCB setup (controller type 5) with three banks of fixed presets of every type,
// comments, delayed commands, SysEx, effect and pedal activations, two expression pedals,
// default pedal assignments and global switches.
void FillFixedPresetSetup(Setup &setup);

// A setup of list items (controller type 2) with items of every kind that refer to each
// other, a toggled Patch and delayed commands in list presets.
void FillListSetup(Setup &setup);
