#pragma once

#include <QObject>
#include <QString>

// A named variable of a module setup: commands on the device read and change it; value is
// its initial value. MidiChannel reuses it for the named MIDI channels.
class DataVariable : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxVariables = 100;

    // An index above 99 is not stored (the index stays 0).
    explicit DataVariable(int index = 0, QObject *parent = nullptr);

    QString name;
    quint8 index = 0;
    // Initial value of a variable; the MIDI channel 0..15 of a channel.
    quint8 value = 0;
    // Channels only: offered in the editors.
    bool active = false;

    virtual int MaxCount() const { return MaxVariables; }
};
