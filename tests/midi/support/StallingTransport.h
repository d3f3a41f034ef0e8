#pragma once

#include "MidiTransport.h"

// A transport in front of another whose OUT clients stall for a while after they have
// handed over the end of a SysEx, as a busy system may stall a thread: the device's answer
// to that message can then reach the program before the send's end is noticed.
class StallingTransport : public MidiTransport
{
public:
    StallingTransport(MidiTransport &inner, int stallMs) : inner(inner), stallMs(stallMs) {}

    std::unique_ptr<MidiInput> CreateInput(const std::string &clientName) override
    {
        return inner.CreateInput(clientName);
    }
    std::unique_ptr<MidiOutput> CreateOutput(const std::string &clientName) override;
    QString ApiName() const override { return inner.ApiName(); }

private:
    MidiTransport &inner;
    const int stallMs;
};
