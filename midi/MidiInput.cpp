#include "MidiInput.h"

MidiInput::~MidiInput() = default;

std::vector<std::string> MidiInput::PortNames()
{
    std::vector<std::string> names;
    const unsigned n = PortCount();
    names.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        names.push_back(PortName(i));
    return names;
}
