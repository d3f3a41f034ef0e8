#pragma once

class Setup;
class SetupChange;

// The changes of a DH-FCB setup that rewrite its fixed presets, as edits that a SetupChange
// runs on its copy: the change then tells what they drop and leaves out what the file
// leaves out (the presets a global switch or a smaller bank count no longer reaches).
class ModuleEdits
{
public:
    // The global indicator of foot switch `sw` clicked while bank `bank` is shown. A normal
    // switch becomes global: the bank's preset of the switch moves to the global slot `sw`,
    // with what refers to it, and the switch's presets of the other banks go. A global
    // switch becomes normal: the shown bank's slot takes a copy of the global preset.
    static void ToggleGlobalSwitch(Setup &setup, int bank, int sw, SetupChange &change);
    // The operation mode chosen in the controller dialog, with the bank count of Regular
    // mode. The Direct Select modes make presets 1 to 100 patches (the commands that switch
    // a preset that was an effect go with it) and have no global switches; with 20 stomps
    // presets 101 to 120 are the stompboxes STOMP 01 to STOMP 20.
    static void ChooseOperationMode(Setup &setup, int mode, int regularBanks);

    // A default name follows its slot: a preset named after the slot it comes from takes the
    // name of the slot it lands in.
    static void NameAfterSlot(Setup &setup, int from, int to);
};
