#pragma once

#include "SimDevice.h"

// A MIDI interface with OUT wired to IN: every byte comes back as it went out, a SysEx
// with a stray F0 inside included.
class LoopbackSim : public SimDevice
{
public:
    bool TakesRawBytes() const override { return true; }

protected:
    void Handle(const QByteArray &message) override { Send(message); }
};
