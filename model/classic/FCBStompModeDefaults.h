#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FCBPreset;
class FCBSetup;

// What choosing stompbox mode replaces in an FCB-Zel setup that is not in it yet, besides the
// mode: the defaults FCBSetup::SetStompMode gives (the stomps of presets 1 to 95 'unchanged';
// presets 96 to 100 latching stompboxes that send 127 and leave the switches unchanged) and,
// without firmware 1.0.3, PC 4 of presets 1 to 95, whose byte then holds their stomps. Worked
// out on the setup as it stands; a blank preset loses nothing.
class FCBStompModeDefaults
{
public:
    explicit FCBStompModeDefaults(const FCBSetup &setup);

    bool Drops() const { return !dropped.isEmpty(); }
    // What goes, in the user's words: "the CC values of preset 100".
    const QStringList &Dropped() const { return dropped; }

    // "preset 12", "presets 1 to 3 and 12", for preset indexes in ascending order.
    static QString PresetWords(const QList<int> &indexes);

private:
    // A preset as a new setup of either firmware holds it, name and comment aside.
    static bool IsBlank(const FCBPreset &p);

    QStringList dropped;
};
