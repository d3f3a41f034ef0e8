#pragma once

#include "MidiInput.h"
#include "MidiOutput.h"

#include <QString>

#include <memory>
#include <string>

// The only way this program reaches MIDI ports: a factory of input and output clients.
// The RtMidi implementation talks to the system; the in-process cable serves tests and
// simulated devices.
class MidiTransport
{
public:
    virtual ~MidiTransport();

    virtual std::unique_ptr<MidiInput> CreateInput(const std::string &clientName) = 0;
    virtual std::unique_ptr<MidiOutput> CreateOutput(const std::string &clientName) = 0;
    // Short name of the system interface in use, for messages.
    virtual QString ApiName() const = 0;
};
