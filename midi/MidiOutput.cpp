#include "MidiOutput.h"

MidiOutput::~MidiOutput() = default;

std::vector<std::string> MidiOutput::PortNames()
{
    std::vector<std::string> names;
    const unsigned n = PortCount();
    names.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        names.push_back(PortName(i));
    return names;
}
