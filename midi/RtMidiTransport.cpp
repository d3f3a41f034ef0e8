#include "RtMidiTransport.h"

#include "LinePacer.h"
#include "MidiTransportError.h"

#include <QList>
#include <QThread>

#include <rtmidi/RtMidi.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

#ifdef FCB_HAVE_JACK
#include <jack/jack.h>
#endif

static_assert(RtMidiTransport::PieceBytes == std::size_t(LinePacer::PieceBytes));

namespace {

// RtMidi reports through a callback when one is set; the wrapper turns the errors into
// exceptions and keeps warnings apart (a full JACK buffer is one).
struct ErrorState
{
    std::mutex mutex;
    bool failed = false;
    bool warned = false;
    std::string text;

    static void Callback(RtMidiError::Type type, const std::string &text, void *user)
    {
        auto *self = static_cast<ErrorState *>(user);
        std::lock_guard lock(self->mutex);
        if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) {
            self->warned = true;
        } else {
            self->failed = true;
        }
        self->text = text;
    }

    void Reset()
    {
        std::lock_guard lock(mutex);
        failed = false;
        warned = false;
        text.clear();
    }

    // Throws when the last call failed.
    void Check()
    {
        std::lock_guard lock(mutex);
        if (failed) {
            failed = false;
            throw MidiTransportError(text);
        }
    }

    bool TakeWarning(std::string &warning)
    {
        std::lock_guard lock(mutex);
        const bool w = warned;
        warned = false;
        if (w)
            warning = text;
        return w;
    }
};

template <class Client> void Guarded(ErrorState &state, Client &&call)
{
    state.Reset();
    try {
        call();
    } catch (const RtMidiError &e) {
        throw MidiTransportError(e.getMessage());
    }
    state.Check();
}

class RtInput : public MidiInput
{
public:
    RtInput(RtMidi::Api api, const std::string &name)
    {
        try {
            client = std::make_unique<RtMidiIn>(api, name, 100);
        } catch (const RtMidiError &e) {
            throw MidiTransportError(e.getMessage());
        }
        client->setErrorCallback(&ErrorState::Callback, &errors);
        // SysEx kept; timing clock and active sensing left out.
        client->ignoreTypes(false, true, true);
        client->setCallback(&RtInput::Deliver, this);
    }
    ~RtInput() override
    {
        CancelCallback();
        try {
            client->cancelCallback();
            client->closePort();
        } catch (...) {
        }
    }

    unsigned PortCount() override
    {
        unsigned n = 0;
        Guarded(errors, [&] { n = client->getPortCount(); });
        return n;
    }
    std::string PortName(unsigned index) override
    {
        std::string name;
        Guarded(errors, [&] { name = client->getPortName(index); });
        if (name.empty())
            throw MidiTransportError("no such MIDI IN port");
        return name;
    }
    void OpenPort(unsigned index, const std::string &portName) override
    {
        if (index >= PortCount())
            throw MidiTransportError("no such MIDI IN port");
        Guarded(errors, [&] { client->openPort(index, portName); });
    }
    void OpenVirtualPort(const std::string &portName) override
    {
        Guarded(errors, [&] { client->openVirtualPort(portName); });
    }
    void ClosePort() override
    {
        Guarded(errors, [&] { client->closePort(); });
    }
    void SetCallback(Callback cb) override
    {
        std::lock_guard lock(callbackMutex);
        callback = std::move(cb);
    }
    void CancelCallback() override
    {
        std::lock_guard lock(callbackMutex);
        callback = nullptr;
    }

private:
    static void Deliver(double, std::vector<unsigned char> *message, void *user)
    {
        auto *self = static_cast<RtInput *>(user);
        if (message == nullptr || message->empty())
            return;
        std::lock_guard lock(self->callbackMutex);
        if (self->callback)
            self->callback(message->data(), message->size());
    }

    ErrorState errors;
    std::mutex callbackMutex;
    Callback callback;
    std::unique_ptr<RtMidiIn> client;
};

// RtMidi hands JACK output to its process callback through ring buffers of 16 KiB, and a
// message written while they are full is cut, which spoils everything after it. This pacer
// counts JACK cycles with a client of its own, so that no more is handed over than the
// buffers can hold before RtMidi's callback has emptied them.
class JackPacer
{
public:
    static constexpr std::size_t Budget = 16000; // of the 16384 bytes
    static constexpr std::uint64_t SafeCycles = 3;

    JackPacer()
    {
#ifdef FCB_HAVE_JACK
        client = jack_client_open("DHCC MIDI pacer", JackNoStartServer, nullptr);
        if (client != nullptr) {
            jack_set_process_callback(client, &JackPacer::Process, this);
            if (jack_activate(client) != 0) {
                jack_client_close(client);
                client = nullptr;
            }
        }
#endif
    }
    ~JackPacer()
    {
#ifdef FCB_HAVE_JACK
        if (client != nullptr) {
            jack_deactivate(client);
            jack_client_close(client);
        }
#endif
    }

    // Waits until `cost` more bytes fit; false when JACK stopped cycling.
    bool Reserve(std::size_t cost)
    {
        using namespace std::chrono;
        const auto start = steady_clock::now();
        for (;;) {
            const std::uint64_t now = cycles.load();
            while (!outstanding.empty() && now >= outstanding.front().second + SafeCycles) {
                used -= outstanding.front().first;
                outstanding.pop_front();
            }
            if (client == nullptr) {
                // No cycle counter: assume a slow cycle.
                if (used + cost > Budget) {
                    std::this_thread::sleep_for(milliseconds(50));
                    used = 0;
                    outstanding.clear();
                }
                used += cost;
                return true;
            }
            if (used + cost <= Budget || outstanding.empty()) {
                used += cost;
                outstanding.emplace_back(cost, now);
                return true;
            }
            if (steady_clock::now() - start > milliseconds(RtMidiTransport::StallLimitMs))
                return false;
            std::this_thread::sleep_for(microseconds(500));
        }
    }

private:
#ifdef FCB_HAVE_JACK
    static int Process(jack_nframes_t, void *self)
    {
        static_cast<JackPacer *>(self)->cycles.fetch_add(1);
        return 0;
    }
    jack_client_t *client = nullptr;
#else
    void *client = nullptr;
#endif
    std::atomic<std::uint64_t> cycles{0};
    std::size_t used = 0;
    std::deque<std::pair<std::size_t, std::uint64_t>> outstanding;
};

class RtOutput : public MidiOutput
{
public:
    RtOutput(RtMidi::Api api, const std::string &name)
    {
        try {
            client = std::make_unique<RtMidiOut>(api, name);
        } catch (const RtMidiError &e) {
            throw MidiTransportError(e.getMessage());
        }
        client->setErrorCallback(&ErrorState::Callback, &errors);
        if (api == RtMidi::UNIX_JACK)
            pacer = std::make_unique<JackPacer>();
    }
    ~RtOutput() override
    {
        try {
            client->closePort();
        } catch (...) {
        }
    }

    unsigned PortCount() override
    {
        unsigned n = 0;
        Guarded(errors, [&] { n = client->getPortCount(); });
        return n;
    }
    std::string PortName(unsigned index) override
    {
        std::string name;
        Guarded(errors, [&] { name = client->getPortName(index); });
        if (name.empty())
            throw MidiTransportError("no such MIDI OUT port");
        return name;
    }
    void OpenPort(unsigned index, const std::string &portName) override
    {
        if (index >= PortCount())
            throw MidiTransportError("no such MIDI OUT port");
        Guarded(errors, [&] { client->openPort(index, portName); });
    }
    void OpenVirtualPort(const std::string &portName) override
    {
        Guarded(errors, [&] { client->openVirtualPort(portName); });
    }
    void ClosePort() override
    {
        Guarded(errors, [&] { client->closePort(); });
    }

    void Send(const unsigned char *data, std::size_t size) override
    {
        std::lock_guard lock(sendMutex);
        if (size <= RtMidiTransport::PieceBytes) {
            SendPiece(data, size);
            return;
        }
        for (std::size_t off = 0; off < size; off += RtMidiTransport::PieceBytes)
            SendPiece(data + off, std::min(RtMidiTransport::PieceBytes, size - off));
    }

private:
    // Hands one piece to the library. A warning means the library did not take all of it
    // (a full JACK buffer, or ALSA's encoder holding back a piece it found incomplete): a
    // second try could put bytes on the line twice, so the send fails instead.
    void SendPiece(const unsigned char *data, std::size_t size)
    {
        // Each message also takes four bytes of RtMidi's ring of sizes.
        if (pacer && !pacer->Reserve(size + 4))
            throw MidiTransportError("MIDI OUT stalled: JACK takes no more data");
        Guarded(errors, [&] { client->sendMessage(data, size); });
        std::string warning;
        if (errors.TakeWarning(warning))
            throw MidiTransportError(warning);
    }

    ErrorState errors;
    std::mutex sendMutex;
    std::unique_ptr<JackPacer> pacer;
    std::unique_ptr<RtMidiOut> client;
};

QString NameOf(int api)
{
    switch (api) {
    case RtMidi::LINUX_ALSA:
        return QStringLiteral("alsa");
    case RtMidi::UNIX_JACK:
        return QStringLiteral("jack");
    default:
        return QString::fromStdString(RtMidi::getApiName(RtMidi::Api(api)));
    }
}

} // namespace

RtMidiTransport::RtMidiTransport(const QString &api) : forced(api.trimmed().toLower())
{
    if (forced.isEmpty())
        forced = qEnvironmentVariable("FCB_MIDI_API").trimmed().toLower();
}

RtMidiTransport::~RtMidiTransport() = default;

QList<int> RtMidiTransport::Candidates() const
{
    std::lock_guard lock(mutex);
    if (chosen >= 0)
        return {chosen};
    if (forced == QLatin1String("alsa"))
        return {RtMidi::LINUX_ALSA};
    if (forced == QLatin1String("jack"))
        return {RtMidi::UNIX_JACK};
    return {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK};
}

template <class T>
static std::unique_ptr<T> OpenFirst(const QList<int> &candidates, int &chosen, std::mutex &mutex,
                                    const std::string &name)
{
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    std::string lastError = "no MIDI interface available";
    for (int api : candidates) {
        if (std::find(compiled.begin(), compiled.end(), RtMidi::Api(api)) == compiled.end())
            continue;
        try {
            auto client = std::make_unique<T>(RtMidi::Api(api), name);
            std::lock_guard lock(mutex);
            chosen = api;
            return client;
        } catch (const MidiTransportError &e) {
            lastError = e.what();
        }
    }
    throw MidiTransportError(lastError);
}

std::unique_ptr<MidiInput> RtMidiTransport::CreateInput(const std::string &clientName)
{
    return OpenFirst<RtInput>(Candidates(), chosen, mutex, clientName);
}

std::unique_ptr<MidiOutput> RtMidiTransport::CreateOutput(const std::string &clientName)
{
    return OpenFirst<RtOutput>(Candidates(), chosen, mutex, clientName);
}

QString RtMidiTransport::ApiName() const
{
    std::lock_guard lock(mutex);
    return chosen >= 0 ? NameOf(chosen) : forced;
}
