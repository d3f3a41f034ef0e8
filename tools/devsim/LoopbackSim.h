#pragma once

#include "SimDevice.h"

// A MIDI interface with OUT wired to IN: every message comes back as it went out.
class LoopbackSim : public SimDevice
{
protected:
    void Handle(const QByteArray &message) override { Send(message); }
};
