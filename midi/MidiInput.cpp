/*
 * Out-of-line destructor of MidiInput; PortNames gathers names through PortNamesOneByOne.
 */
#include "MidiInput.h"

#include "PortNameList.h"

MidiInput::~MidiInput() = default;

std::vector<std::string> MidiInput::PortNames()
{
    return PortNamesOneByOne(*this);
}
