#pragma once

#include "DroppedWords.h"

#include <QByteArray>

#include <array>
#include <functional>
#include <memory>

class FCBSetup;

// A change of a classic setup (another firmware or firmware version, a mode, CC value
// toggling switched off), worked out on a copy of the setup as its file holds it. What the
// copy's file no longer holds of what the user sees in the setup is what the change drops,
// preset by preset. The setup itself changes only through Apply, after which it holds
// exactly what the changed file holds.
class FCBSetupChange
{
public:
    using Edit = std::function<void(FCBSetup &copy)>;

    // `modeChosen`: the edit is the user's choice of a mode, so the mode it leaves is no
    // loss to name.
    FCBSetupChange(FCBSetup &setup, const Edit &edit, bool modeChosen = false);
    ~FCBSetupChange();
    FCBSetupChange(const FCBSetupChange &) = delete;
    FCBSetupChange &operator=(const FCBSetupChange &) = delete;

    // The changed setup saves other bytes than the setup does now.
    bool ChangesBytes() const { return changesBytes; }
    bool Drops() const { return !dropped.IsEmpty(); }
    const DroppedWords &Dropped() const { return dropped; }
    // The changed setup, as its file holds it.
    FCBSetup &Changed() const { return *changed; }
    // The setup then holds exactly what the changed file holds, and keeps what no image
    // carries (the unit's own bytes, the pedal calibration read).
    void Apply(FCBSetup &setup) const;
    // Whether the preset (0 to 99) shows or sends other than before: its name, what it
    // sends and sets, or how the setup reads it (the firmware, stompbox mode, the MIDI
    // channels and velocity, the repeated-PC filter, CC value toggling).
    bool Rewrites(int preset) const;

    // What `after` no longer holds of what `before` holds, in the user's words.
    static DroppedWords Losses(const FCBSetup &before, const FCBSetup &after, bool modeChosen);

private:
    std::unique_ptr<FCBSetup> changed;
    bool changesBytes = false;
    DroppedWords dropped;
    std::array<bool, 100> rewritten{};
};
