#pragma once

// What is typed in a cell of a list or table (a pedal setup's name, say) reaches the setup
// only when its editor closes, which happens when the focus leaves it. The picture, a key
// such as Ctrl+S, a menu and a device's answer take no focus, so a flow that reads, copies
// or replaces the setup ends those edits first, as a click elsewhere would: the setup then
// holds what the screen shows, and a box that takes the focus later finds nothing left to
// write into it.
class TypedEdits
{
public:
    // Closes every cell editor open in the program's windows, its text taken as typed.
    static void finish();
};
