/*
 * Receives MIDI from a JACK input port and hands each event to a callback on an ordinary thread.
 * Process runs in JACK's cycle and copies every event into a JACK ring buffer as a 4-byte size
 * followed by its bytes. Read, on the reader thread, polls the ring, takes one record at a time
 * and calls the callback. The lost and largestCycle counters are written by the cycle. In a build
 * without JACK, the constructor throws and the other members do nothing.
 */
#include "JackRawInput.h"

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

#ifdef FCB_HAVE_JACK
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

namespace {
// One mebibyte of pending event records between the cycle and the reader.
constexpr std::size_t RingBytes = 1 << 20;
jack_client_t *Client(void *p)
{
    return static_cast<jack_client_t *>(p);
}
jack_ringbuffer_t *Ring(void *p)
{
    return static_cast<jack_ringbuffer_t *>(p);
}
} // namespace

JackRawInput::JackRawInput(const std::string &clientName, const std::string &portName, Callback cb)
    : callback(std::move(cb))
{
    // With JackNoStartServer, opening fails instead of launching a JACK server when none runs.
    client = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
    if (client == nullptr)
        throw std::runtime_error("JACK refuses the client " + clientName);
    ring = jack_ringbuffer_create(RingBytes);
    port = jack_port_register(Client(client), portName.c_str(), JACK_DEFAULT_MIDI_TYPE,
                              JackPortIsInput, 0);
    // A throwing constructor gets no destructor call, so the client and any ring are released here
    // by hand.
    if (port == nullptr || ring == nullptr) {
        jack_client_close(Client(client));
        if (ring)
            jack_ringbuffer_free(Ring(ring));
        throw std::runtime_error("JACK refuses the port " + portName);
    }
    // The process callback has to be set before jack_activate; the reader thread already runs at
    // activation, so a failed activation must stop it.
    jack_set_process_callback(Client(client), &JackRawInput::Process, this);
    reader = std::thread([this] { Read(); });
    if (jack_activate(Client(client)) != 0) {
        // Stops and joins the running reader before the ring it reads is freed.
        stopping = true;
        reader.join();
        jack_client_close(Client(client));
        jack_ringbuffer_free(Ring(ring));
        throw std::runtime_error("JACK does not activate " + clientName);
    }
}

JackRawInput::~JackRawInput()
{
    // Deactivating and closing first ends the Process calls, so nothing writes the ring while the
    // reader is joined and the ring freed.
    jack_deactivate(Client(client));
    jack_client_close(Client(client));
    stopping = true;
    reader.join();
    jack_ringbuffer_free(Ring(ring));
}

int JackRawInput::Process(unsigned frames, void *p)
{
    auto *self = static_cast<JackRawInput *>(p);
    void *buffer = jack_port_get_buffer(static_cast<jack_port_t *>(self->port), frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    std::size_t cycleBytes = 0;
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0)
            continue;
        // Counts the bytes of every event, lost ones included, so LargestCycle shows what JACK
        // delivered.
        cycleBytes += event.size;
        const auto size = std::uint32_t(event.size);
        // A size and its bytes are written only together; an event that does not wholly fit is
        // dropped, so the reader never sees half a record.
        if (jack_ringbuffer_write_space(Ring(self->ring)) < sizeof size + size) {
            ++self->lost;
            continue;
        }
        jack_ringbuffer_write(Ring(self->ring), reinterpret_cast<const char *>(&size), sizeof size);
        jack_ringbuffer_write(Ring(self->ring), reinterpret_cast<const char *>(event.buffer), size);
    }
    // Relaxed ordering suffices because only this callback writes the value.
    if (cycleBytes > self->largestCycle.load(std::memory_order_relaxed))
        self->largestCycle.store(cycleBytes, std::memory_order_relaxed);
    return 0;
}

void JackRawInput::Read()
{
    std::vector<unsigned char> event;
    while (!stopping) {
        std::uint32_t size = 0;
        if (jack_ringbuffer_read_space(Ring(ring)) < sizeof size) {
            // Polls every half millisecond while no record is waiting.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            continue;
        }
        jack_ringbuffer_read(Ring(ring), reinterpret_cast<char *>(&size), sizeof size);
        event.resize(size);
        // The writer puts an event's size and bytes in one cycle.
        while (jack_ringbuffer_read_space(Ring(ring)) < size && !stopping)
            std::this_thread::yield();
        jack_ringbuffer_read(Ring(ring), reinterpret_cast<char *>(event.data()), size);
        // Zero-length events are consumed but not passed on.
        if (size > 0 && callback)
            callback(event.data(), size);
    }
}
#else
JackRawInput::JackRawInput(const std::string &, const std::string &, Callback)
{
    throw std::runtime_error("this build has no JACK");
}
JackRawInput::~JackRawInput() = default;
int JackRawInput::Process(unsigned, void *)
{
    return 0;
}
void JackRawInput::Read() {}
#endif
