#pragma once

// The title and description of each operation mode that the setup assistant and the
// operation-mode dialog offer (Stompbox mode is chosen elsewhere).
struct OperationModeText
{
    int mode;
    const char *title;
    const char *description;

    // The entry of a mode, or nullptr for a mode neither offers.
    static const OperationModeText *find(int mode);
};
