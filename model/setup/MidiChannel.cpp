/*
 * Builds a channel as a DataVariable that starts out active.
 */
#include "MidiChannel.h"

MidiChannel::MidiChannel(int channelIndex, QObject *parent) : DataVariable(channelIndex, parent)
{
    active = true;
}
