#pragma once

#include <stdexcept>
#include <string>

// A failure of the MIDI library behind a transport, carrying the library's own text.
class MidiTransportError : public std::runtime_error
{
public:
    explicit MidiTransportError(const std::string &text) : std::runtime_error(text) {}
};
