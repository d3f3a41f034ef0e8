#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// One MIDI input client of a transport. Failures throw MidiTransportError.
// Timing clock and active sensing are left out by the transport; SysEx is kept.
class MidiInput
{
public:
    // Receives one delivery of the library: a whole message, several, or a piece of a
    // long SysEx. Runs on the transport's own input thread.
    using Callback = std::function<void(const unsigned char *data, std::size_t size)>;

    virtual ~MidiInput();

    virtual unsigned PortCount() = 0;
    virtual std::string PortName(unsigned index) = 0;
    // The names of all ports, in the order of their indices, from one look at the system.
    virtual std::vector<std::string> PortNames();
    virtual void OpenPort(unsigned index, const std::string &portName) = 0;
    // A port of our own that others connect to (the device program uses these).
    virtual void OpenVirtualPort(const std::string &portName) = 0;
    virtual void ClosePort() = 0;
    virtual void SetCallback(Callback callback) = 0;
    // Once this returns, the callback is not running and is not called again.
    virtual void CancelCallback() = 0;
};
