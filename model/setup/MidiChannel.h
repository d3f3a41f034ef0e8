#pragma once

#include "DataVariable.h"

// One of the 16 named MIDI channels of a module setup; value holds the channel 0..15.
class MidiChannel : public DataVariable
{
    Q_OBJECT

public:
    static constexpr int ChannelCount = 16;

    explicit MidiChannel(int index = 0, QObject *parent = nullptr);

    int MaxCount() const override { return ChannelCount; }
};
