#pragma once

#include "FCBSetupChange.h"

class FCBSetup;

// What converting a classic setup for another firmware does to what its file holds. The
// whole conversion counts as one: the FCB-Zel byte, firmware 1.0.3 and CC value toggling.
// It is worked out on a copy; the setup itself changes only through Apply.
class FCBFirmwareConversion
{
public:
    struct Target
    {
        bool zel = false;
        bool firmware103 = true;
        bool toggling = false;
    };
    // The firmware the setup is for now.
    static Target TargetOf(const FCBSetup &setup);
    // Converts a setup in place for the firmware; its presets may still hold what the new
    // file has no place for until the setup is read from its file again.
    static void Convert(FCBSetup &setup, const Target &target);

    FCBFirmwareConversion(FCBSetup &setup, const Target &target);

    // The converted setup saves other bytes than the setup does now.
    bool ChangesBytes() const { return change.ChangesBytes(); }
    // Between the factory firmware and FCB-Zel: the setup's file is of the other firmware.
    bool ChangesKind() const { return changesKind; }
    // Something of the user's in the setup is gone after the conversion.
    bool Drops() const { return change.Drops(); }
    // What goes, in the user's words.
    const DroppedWords &Dropped() const { return change.Dropped(); }
    // "the 'unchanged' switch states of preset 3 are dropped"
    QString DroppedText() const { return change.Dropped().Text(); }
    // The converted setup, as its file holds it.
    FCBSetup &Converted() const { return change.Changed(); }
    // The conversion as a change of the setup.
    const FCBSetupChange &Change() const { return change; }
    // Converts the setup: it then holds exactly what the converted file holds, and keeps
    // what no image carries (the unit's own bytes, the pedal calibration read).
    void Apply(FCBSetup &setup) const { change.Apply(setup); }

private:
    bool changesKind = false;
    FCBSetupChange change;
};
