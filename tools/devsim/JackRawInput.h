#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>

// A MIDI input port of its own on JACK that hands over every event as it arrived, the
// pieces of a long SysEx one by one (RtMidi joins them into the whole message, which hides
// how fast they came). The callback runs on a reader thread, never in JACK's cycle.
class JackRawInput
{
public:
    using Callback = std::function<void(const unsigned char *data, std::size_t size)>;

    // Throws std::runtime_error when JACK is missing or refuses the client or port.
    JackRawInput(const std::string &clientName, const std::string &portName, Callback callback);
    ~JackRawInput();

    JackRawInput(const JackRawInput &) = delete;
    JackRawInput &operator=(const JackRawInput &) = delete;

    // Events JACK delivered that did not fit into the hand-over ring.
    std::size_t Lost() const { return lost; }
    // The most bytes that one JACK cycle delivered so far: what a hardware port behind JACK
    // would have been handed at once.
    std::size_t LargestCycle() const { return largestCycle; }

private:
    static int Process(unsigned frames, void *self);
    void Read();

    Callback callback;
    void *client = nullptr; // jack_client_t
    void *port = nullptr;   // jack_port_t
    void *ring = nullptr;   // jack_ringbuffer_t
    std::atomic<bool> stopping{false};
    std::atomic<std::size_t> lost{0};
    std::atomic<std::size_t> largestCycle{0}; // written by JACK's cycle only
    std::thread reader;
};
