#pragma once

// What is typed in a cell of a list or table (a pedal setup's name, say) reaches the setup
// only when its editor closes, which happens when the focus leaves it. The picture, a key
// such as Ctrl+S, a menu, a device's answer and the tool buttons under a list take no
// focus, so a flow or a button that reads, copies, moves or replaces what the lists show
// ends those edits first, as a click elsewhere would: the setup then holds what the screen
// shows, and a box that takes the focus later finds nothing left to write into it.
class TypedEdits
{
public:
    // Closes every cell editor open in the program's windows, its text taken as typed.
    static void finish();
};
