#pragma once

#include "DroppedWords.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class Setup;
class SetupItem;

// A change that rewrites the presets of a module setup (a global switch, an operation
// mode), worked out on a copy of the setup as its file holds it. What the copy then no
// longer holds of what the file held is what the change drops: a preset's name, comment,
// kind, toggling or commands, a whole preset the file leaves out, what a pedal setup or
// another item refers to, the pedal assignments, a global switch. The setup itself changes
// only through Apply, after which it holds exactly what its file then holds.
class SetupChange
{
public:
    using Edit = std::function<void(Setup &copy, SetupChange &change)>;

    // Copies the setup through its file form (its image is built as a save builds it), runs
    // the edit on the copy, drops what the file then leaves out and compares.
    SetupChange(Setup &setup, const Edit &edit);
    ~SetupChange();
    SetupChange(const SetupChange &) = delete;
    SetupChange &operator=(const SetupChange &) = delete;

    // For the edit: the preset now in slot `to` is the one that was in slot `from`, which
    // holds another preset now.
    void PresetMoved(int from, int to);
    // For the edit: the global flag of the switch is the user's choice, not a loss.
    void SwitchChosen(int sw);

    // The setup could not be copied (it cannot be written); Error says why, and nothing
    // else holds.
    bool Failed() const { return !error.isEmpty(); }
    const QString &Error() const { return error; }
    bool Drops() const { return !dropped.IsEmpty(); }
    const DroppedWords &Dropped() const { return dropped; }
    // Whether the changed setup saves other bytes than the setup.
    bool ChangesBytes();
    Setup &Changed() const { return *copy; }
    // The setup takes the changed contents; its old ones stay here until this goes, so
    // whatever points into them is bound to the new ones first.
    void Apply(Setup &setup);

    // The slot of the changed setup that holds the preset that was in `slot`; -1 when that
    // preset went: the change dropped it, emptied it or put another preset in its slot, or
    // its slot is one the file leaves out now.
    int SuccessorSlot(int slot) const;
    // After Apply, while this lives: the item of the setup's new contents that stands for
    // an item of its old ones (a fixed preset by its slot, another item by its word
    // address), or null when the item went. The old item must still live: the old
    // contents do until this goes.
    SetupItem *Successor(const SetupItem *old) const;
    // Whether the preset that was in `slot` is not there as it was: it went or moved, or
    // the slot holds another name, comment, kind, toggling or commands now (also a slot
    // that held no preset of the user's).
    bool Rewrites(int slot) const;

    // What of a setup the comparison looks at. Items refer to each other by word address:
    // the copy was read from the image the setup was just built into, and nothing is built
    // again before the comparison, so one word address names one item on both sides.
    struct Snapshot
    {
        // One command of a preset: its bytes, and the slot of the preset it switches when it
        // switches a stompbox (-1 otherwise).
        struct Sent
        {
            QByteArray bytes;
            int switches = -1;
        };
        struct Preset
        {
            QString name;
            QString comment;
            int type = 0;
            bool toggle = false;
            bool reset = true;
            QByteArray first;
            QByteArray second;
            // The same streams command by command.
            QList<Sent> firstCommands;
            QList<Sent> secondCommands;
        };
        struct Item
        {
            int type = 0;
            QString name;
            QString comment;
            QByteArray content;
            // Of a pedal setup: the word addresses of its heel and tip presets, and its
            // content without them.
            int heel = 0;
            int tip = 0;
            QByteArray settings = {};
        };
        std::array<Preset, 1010> presets;
        QList<Item> items;
        QList<QList<int>> pedalAssignments;
        std::array<bool, 10> globalSwitches{};
    };
    static Snapshot Take(Setup &setup);

private:
    void Compare(const Snapshot &before, const Snapshot &after);

    std::unique_ptr<Setup> copy;
    QByteArray sourceFile;
    // For each slot of the copy, the slot its preset was in (-1: none).
    std::array<int, 1010> origin{};
    int chosenSwitch = -1;
    // For each slot of the setup, the slot of the copy that holds its preset (-1: it went).
    std::array<int, 1010> successor{};
    // For each slot of the setup, whether it holds the same preset as before (Rewrites).
    std::array<bool, 1010> kept{};
    // The items other than fixed presets, and their copies (same word address).
    QHash<const SetupItem *, QPointer<SetupItem>> twins;
    Setup *applied = nullptr;
    DroppedWords dropped;
    QString error;
};
