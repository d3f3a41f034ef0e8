#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class FCBSetup;

// What converting a classic setup for another firmware does to what its file holds. The
// whole conversion counts as one: the FCB-Zel byte, firmware 1.0.3 and CC value toggling.
// It is worked out on copies; the setup itself changes only through Apply.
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

    // Builds the setup's file image (as a save does) and converts copies of it.
    FCBFirmwareConversion(FCBSetup &setup, const Target &target);
    ~FCBFirmwareConversion();
    FCBFirmwareConversion(const FCBFirmwareConversion &) = delete;
    FCBFirmwareConversion &operator=(const FCBFirmwareConversion &) = delete;

    // The converted setup saves other bytes than the setup does now.
    bool ChangesBytes() const { return changesBytes; }
    // Between the factory firmware and FCB-Zel: the setup's file is of the other firmware.
    bool ChangesKind() const { return changesKind; }
    // Something the setup holds is gone after the conversion: converting back does not give
    // the setup's bytes again.
    bool Drops() const { return !dropped.isEmpty(); }
    // What goes, in the user's words.
    const QStringList &Dropped() const { return dropped; }
    // "stompbox mode and the 'unchanged' switch states are dropped"
    QString DroppedText() const { return DroppedText(dropped); }
    // The same for any list of what goes, in those words.
    static QString DroppedText(const QStringList &dropped);
    // "a, b and c".
    static QString JoinWords(const QStringList &words);
    // The converted setup, as its file holds it.
    FCBSetup &Converted() const { return *converted; }
    // Converts the setup: it then holds exactly what the converted file holds, and keeps
    // what no image carries (the unit's own bytes, the pedal calibration read).
    void Apply(FCBSetup &setup) const;

private:
    static void Convert(FCBSetup &setup, const Target &target);
    static QStringList Losses(const FCBSetup &before, const FCBSetup &back, const Target &target);

    std::unique_ptr<FCBSetup> converted;
    bool changesBytes = false;
    bool changesKind = false;
    QStringList dropped;
};
