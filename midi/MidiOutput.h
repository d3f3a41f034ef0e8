#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One MIDI output client of a transport. Failures throw MidiTransportError.
class MidiOutput
{
public:
    virtual ~MidiOutput();

    virtual unsigned PortCount() = 0;
    virtual std::string PortName(unsigned index) = 0;
    // The names of all ports, in the order of their indices, from one look at the system.
    virtual std::vector<std::string> PortNames();
    virtual void OpenPort(unsigned index, const std::string &portName) = 0;
    virtual void OpenVirtualPort(const std::string &portName) = 0;
    virtual void ClosePort() = 0;
    // Sends one message, however long; returns once the library has taken all of it.
    // Runs on the caller's thread and may block for as long as the link needs.
    virtual void Send(const unsigned char *data, std::size_t size) = 0;
    // Of what Send took, the bytes the system has not passed on to the port yet (JACK
    // passes them on in its cycles, and none while its server stands still); 0 where Send
    // passes them on at once. Throws when the system has passed on nothing for too long.
    virtual std::size_t HeldBytes();
};
