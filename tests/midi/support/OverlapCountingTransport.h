#pragma once

#include "MidiTransport.h"

#include <atomic>
#include <memory>

// A transport in front of another that counts how often a second thread entered one of its
// OUT clients while another thread was inside it. RtMidi's clients are not thread-safe: the
// program must never do that.
class OverlapCountingTransport : public MidiTransport
{
public:
    explicit OverlapCountingTransport(MidiTransport &inner) : inner(inner) {}

    std::unique_ptr<MidiInput> CreateInput(const std::string &clientName) override
    {
        return inner.CreateInput(clientName);
    }
    std::unique_ptr<MidiOutput> CreateOutput(const std::string &clientName) override;
    QString ApiName() const override { return inner.ApiName(); }

    int Overlaps() const { return overlaps; }
    // Calls into the OUT clients from a thread other than the one that made the transport.
    int CallsFromOtherThreads() const { return otherThreadCalls; }

private:
    friend class CountingOutput;
    MidiTransport &inner;
    std::atomic<int> overlaps{0};
    std::atomic<int> otherThreadCalls{0};
};
