/*
 * Defaults: names are gathered port by port, and nothing is held after Send.
 */
#include "MidiOutput.h"

#include "PortNameList.h"

MidiOutput::~MidiOutput() = default;

std::vector<std::string> MidiOutput::PortNames()
{
    return PortNamesOneByOne(*this);
}

std::size_t MidiOutput::HeldBytes()
{
    return 0;
}
