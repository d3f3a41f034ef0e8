/*
 * Holds a fixed table of titles and descriptions for modes 0, 2, 3 and 4, and find looks a mode up
 * by number.
 */
#include "OperationModeText.h"

namespace {
// Mode 1 has no entry, so find returns nullptr for it.
const OperationModeText Texts[] = {
    {0, "Regular mode",
     "In regular mode, you can browse through up to 100 banks using the Up and Down switches. "
     "The DH-FCB banks can contain any mix of regular presets, stompboxes and momentary "
     "effects."},
    {2, "Direct Select mode",
     "In Direct Select mode, you select any out of 100 presets by clicking the corresponding 2 "
     "digits. The Up/Down switches control the relay outputs."},
    {3, "Direct Select mode with 20 stompboxes",
     "In Direct Select mode with 20 stomps, you select any out of 100 presets by clicking Down "
     "followed by 2 digits. The Up switch toggles between 2 banks of 10 stompboxes each."},
    {4, "Direct Bank Select mode",
     "In Direct Bank Select mode, you select any out of 100 banks by clicking Down followed by "
     "2 digits. The Up switch toggles between the active bank and a global QuickAccess bank. "
     "Each bank contains 10 presets, resulting in a total of 1010 available presets."},
};
} // namespace

const OperationModeText *OperationModeText::find(int mode)
{
    // A linear search over four entries that returns the first match.
    for (const OperationModeText &text : Texts)
        if (text.mode == mode)
            return &text;
    return nullptr;
}
