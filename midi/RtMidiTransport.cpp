#include "RtMidiTransport.h"

#include "LinePacer.h"
#include "MidiTransportError.h"

#include <QList>
#include <QThread>

#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <optional>
#include <thread>

#ifdef FCB_HAVE_JACK
#include <jack/jack.h>
#endif

static_assert(RtMidiTransport::PieceBytes == std::size_t(LinePacer::PieceBytes));

// What the clients of one transport share: the names its clients really have, whose ports
// are the program's own, and on JACK a client of its own without ports, which counts JACK's
// cycles for the pacers and lists the ports in one look.
class RtMidiTransport::Shared
{
public:
    ~Shared()
    {
#ifdef FCB_HAVE_JACK
        if (jack != nullptr) {
            jack_deactivate(jack);
            jack_client_close(jack);
        }
#endif
    }

    // The name a client of this transport really has.
    void SetOwnName(const void *client, const std::string &name)
    {
        std::lock_guard lock(mutex);
        for (auto &own : ownClients)
            if (own.first == client) {
                own.second = name;
                return;
            }
        ownClients.emplace_back(client, name);
    }

    // A client gone frees its name, which another program's client may take next.
    void ForgetOwn(const void *client)
    {
        std::lock_guard lock(mutex);
        std::erase_if(ownClients, [&](const auto &own) { return own.first == client; });
    }

    // A port's name begins with its client's name and a colon, on ALSA and on JACK.
    bool IsOwn(const std::string &portName) const
    {
        std::lock_guard lock(mutex);
        for (const auto &own : ownClients) {
            const std::string &client = own.second;
            if (portName.size() > client.size() &&
                portName.compare(0, client.size(), client) == 0 && portName[client.size()] == ':')
                return true;
        }
        return false;
    }

    // Held while a JACK port of this process opens and its client's name is learnt, and
    // while ports are listed: no listing sees a port of its own before it is known as such.
    // One for the process, so that two transports never open ports at the same time.
    static std::mutex &Opening()
    {
        static std::mutex opening;
        return opening;
    }

    // Opens the JACK client unless it is open; false when JACK does not take it.
    bool OpenJack()
    {
#ifdef FCB_HAVE_JACK
        std::lock_guard lock(mutex);
        if (jack != nullptr)
            return true;
        jack = jack_client_open("DHCC MIDI pacer", JackNoStartServer, nullptr);
        if (jack == nullptr)
            return false;
        jack_set_process_callback(jack, &Shared::Process, this);
        if (jack_activate(jack) != 0) {
            jack_client_close(jack);
            jack = nullptr;
            return false;
        }
        counting.store(true);
        return true;
#else
        return false;
#endif
    }

    bool Counting() const
    {
        return counting.load();
    }
    std::uint64_t Cycles() const
    {
        return cycles.load();
    }

    // Waits until JACK has run `count` more cycles, or for `limitMs` at most.
    void WaitCycles(std::uint64_t count, int limitMs) const
    {
        using namespace std::chrono;
        if (!Counting())
            return;
        const std::uint64_t until = Cycles() + count;
        const auto deadline = steady_clock::now() + milliseconds(limitMs);
        while (Cycles() < until && steady_clock::now() < deadline)
            std::this_thread::sleep_for(microseconds(200));
    }

    // JACK's MIDI ports with these flags, in JACK's order: what RtMidi lists, as RtMidi asks
    // for them. Nothing without the JACK client.
    std::optional<std::vector<std::string>> JackPorts([[maybe_unused]] bool sources)
    {
#ifdef FCB_HAVE_JACK
        std::lock_guard lock(mutex);
        if (jack == nullptr)
            return std::nullopt;
        std::vector<std::string> names;
        const char **ports = jack_get_ports(jack, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                            sources ? JackPortIsOutput : JackPortIsInput);
        if (ports != nullptr) {
            for (const char **p = ports; *p != nullptr; ++p)
                names.emplace_back(*p);
            jack_free(ports);
        }
        return names;
#else
        return std::nullopt;
#endif
    }

private:
#ifdef FCB_HAVE_JACK
    static int Process(jack_nframes_t, void *self)
    {
        static_cast<Shared *>(self)->cycles.fetch_add(1);
        return 0;
    }
    jack_client_t *jack = nullptr;
#endif
    mutable std::mutex mutex;
    // Each client of the transport with the name it has (empty while not known).
    std::vector<std::pair<const void *, std::string>> ownClients;
    std::atomic<bool> counting{false};
    std::atomic<std::uint64_t> cycles{0};
};

namespace {

using Shared = RtMidiTransport::Shared;

// One RtMidi client and the lock that every call on it takes. RtMidi reports errors and
// warnings through a callback on the calling thread; the call that holds the lock has its
// own outcome for them, so a listing's warning never fails a send on another thread, nor
// does a listing wipe a send's warning before the send has seen it.
template <class Rt> class RtClient
{
public:
    static constexpr std::uint64_t JackSettleCycles = 3;
    static constexpr int JackSettleLimitMs = 500;

    // `sources`: the client lists the ports that send (an input client).
    RtClient(RtMidi::Api api, const std::string &name, std::shared_ptr<Shared> s, bool sources)
        : shared(std::move(s)), jack(api == RtMidi::UNIX_JACK), listsSources(sources)
    {
        // JACK gives a client a name of its own when the name asked for is taken (a second
        // copy's "DHCC MIDI IN-01"): it is learnt when the client's port appears.
        if (!jack)
            shared->SetOwnName(this, name);
        asked = name;
        try {
            client = std::make_unique<Rt>(api, name);
        } catch (const RtMidiError &e) {
            throw MidiTransportError(e.getMessage());
        }
        client->setErrorCallback(&RtClient::Report, this);
        if (jack)
            shared->OpenJack();
    }

    // Runs one call of the library under the lock; throws when it failed, and answers the
    // warning it gave, if any.
    template <class Call> std::optional<std::string> Run(Call &&call)
    {
        std::lock_guard lock(mutex);
        Outcome outcome;
        current = &outcome;
        caller.store(std::this_thread::get_id());
        try {
            call(*client);
        } catch (const RtMidiError &e) {
            outcome.failed = true;
            outcome.text = e.getMessage();
        }
        caller.store(std::thread::id());
        current = nullptr;
        if (outcome.failed)
            throw MidiTransportError(outcome.text);
        if (outcome.warned)
            return outcome.text;
        return std::nullopt;
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (Port &port : Ports())
            names.push_back(std::move(port.name));
        return names;
    }

    std::string Name(unsigned index, const char *missing)
    {
        std::vector<Port> ports = Ports();
        if (index >= ports.size())
            throw MidiTransportError(missing);
        return std::move(ports[index].name);
    }

    ~RtClient()
    {
        client.reset();
        shared->ForgetOwn(this);
    }

    void Open(unsigned index, const std::string &portName, const char *missing)
    {
        const std::vector<Port> ports = Ports();
        if (index >= ports.size())
            throw MidiTransportError(missing);
        OpenOwn(portName, [&](Rt &c) { c.openPort(ports[index].number, portName); });
        // A JACK connection just made can lose what its first cycles carry (a message sent
        // at once went missing about once in a hundred tries on a busy machine): it is
        // used once JACK has run a few cycles with it.
        if (jack)
            shared->WaitCycles(JackSettleCycles, JackSettleLimitMs);
    }

    void OpenVirtual(const std::string &portName)
    {
        OpenOwn(portName, [&](Rt &c) { c.openVirtualPort(portName); });
    }

private:
    // Opens the client's port; on JACK the port that appears tells the name the client
    // really has. Should another program open a port of that name at the same moment, the
    // port is opened again, three times at most, until one port alone appeared.
    template <class Call> void OpenOwn(const std::string &portName, Call &&open)
    {
        if (!jack) {
            Run(open);
            return;
        }
        std::lock_guard opening(Shared::Opening());
        // The client's own port is a destination when the client lists sources.
        const bool ownAreSources = !listsSources;
        const std::string tail = ":" + portName;
        for (int attempt = 0;; ++attempt) {
            const auto before = shared->JackPorts(ownAreSources);
            Run(open);
            const auto after = shared->JackPorts(ownAreSources);
            if (!before || !after) {
                // No look at JACK's ports: the name asked for is the best guess.
                shared->SetOwnName(this, asked);
                return;
            }
            std::vector<std::string> appeared;
            for (const std::string &name : *after)
                if (name.size() > tail.size() &&
                    name.compare(name.size() - tail.size(), tail.size(), tail) == 0 &&
                    std::find(before->begin(), before->end(), name) == before->end())
                    appeared.push_back(name);
            if (appeared.size() == 1) {
                shared->SetOwnName(this, appeared[0].substr(0, appeared[0].size() - tail.size()));
                return;
            }
            // None appeared: the port was open already, and its name is known.
            if (appeared.empty() || attempt == 2)
                return;
            Run([](Rt &c) { c.closePort(); });
        }
    }

    struct Outcome
    {
        bool failed = false;
        bool warned = false;
        std::string text;
    };
    struct Port
    {
        unsigned number; // RtMidi's index
        std::string name;
    };

    static void Report(RtMidiError::Type type, const std::string &text, void *user)
    {
        auto *self = static_cast<RtClient *>(user);
        // A report from another thread (an input thread of the library) belongs to no call.
        if (self->caller.load() != std::this_thread::get_id() || self->current == nullptr)
            return;
        Outcome &outcome = *self->current;
        if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) {
            outcome.warned = true;
        } else {
            outcome.failed = true;
        }
        outcome.text = text;
    }

    // The ports other than the program's own, each with RtMidi's index. On JACK one look at
    // the port list (RtMidi looks again for every name); elsewhere RtMidi's names one by
    // one, a port gone meanwhile left out.
    std::vector<Port> Ports()
    {
        std::vector<Port> ports;
        const auto keep = [&](unsigned number, std::string &&name) {
            if (!name.empty() && !shared->IsOwn(name))
                ports.push_back({number, std::move(name)});
        };
        if (jack) {
            std::lock_guard opening(Shared::Opening());
            if (auto names = shared->JackPorts(listsSources)) {
                for (unsigned i = 0; i < names->size(); ++i)
                    keep(i, std::move((*names)[i]));
                return ports;
            }
        }
        unsigned n = 0;
        Run([&](Rt &c) { n = c.getPortCount(); });
        for (unsigned i = 0; i < n; ++i) {
            std::string name;
            if (!Run([&](Rt &c) { name = c.getPortName(i); }))
                keep(i, std::move(name));
        }
        return ports;
    }

    std::shared_ptr<Shared> shared;
    const bool jack;
    const bool listsSources;
    std::string asked; // the client's name as asked for
    std::mutex mutex;
    Outcome *current = nullptr; // of the call holding the lock
    std::atomic<std::thread::id> caller{};

public:
    // Declared last: destroyed first, while the lock and outcome above still exist.
    std::unique_ptr<Rt> client;
};

class RtInput : public MidiInput
{
public:
    RtInput(RtMidi::Api api, const std::string &name, std::shared_ptr<Shared> shared)
        : rt(api, name, std::move(shared), true)
    {
        rt.Run([&](RtMidiIn &c) {
            // SysEx kept; timing clock and active sensing left out.
            c.ignoreTypes(false, true, true);
            c.setCallback(&RtInput::Deliver, this);
        });
    }
    ~RtInput() override
    {
        CancelCallback();
        try {
            rt.Run([](RtMidiIn &c) {
                c.cancelCallback();
                c.closePort();
            });
        } catch (...) {
        }
    }

    unsigned PortCount() override { return unsigned(rt.Names().size()); }
    std::string PortName(unsigned index) override { return rt.Name(index, "no such MIDI IN port"); }
    std::vector<std::string> PortNames() override { return rt.Names(); }
    void OpenPort(unsigned index, const std::string &portName) override
    {
        rt.Open(index, portName, "no such MIDI IN port");
    }
    void OpenVirtualPort(const std::string &portName) override { rt.OpenVirtual(portName); }
    void ClosePort() override
    {
        rt.Run([](RtMidiIn &c) { c.closePort(); });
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

    std::mutex callbackMutex;
    Callback callback;
    RtClient<RtMidiIn> rt;
};

// RtMidi hands JACK output to its process callback through ring buffers of 16 KiB, and a
// message written while they are full is cut, which spoils everything after it. This pacer
// counts JACK cycles (with the transport's own JACK client), so that no more is handed over
// than the buffers can hold before RtMidi's callback has emptied them. What it counts also
// tells the line pacer what JACK still holds: a server that stands still carries nothing.
class JackPacer
{
public:
    static constexpr std::size_t Budget = 16000; // of the 16384 bytes
    // A piece handed over is carried by the cycle after the next at the latest; one more
    // for safety.
    static constexpr std::uint64_t SafeCycles = 3;

    explicit JackPacer(std::shared_ptr<Shared> s) : shared(std::move(s)) {}

    // Waits until a piece of `bytes` fits (`cost` with RtMidi's own bookkeeping) and books
    // it; false when JACK stopped cycling.
    bool Reserve(std::size_t bytes, std::size_t cost)
    {
        using namespace std::chrono;
        const auto start = steady_clock::now();
        if (!shared->Counting()) {
            // No cycle counter: assume a slow cycle.
            std::unique_lock lock(mutex);
            if (used + cost > Budget) {
                lock.unlock();
                std::this_thread::sleep_for(milliseconds(50));
                lock.lock();
                used = 0;
            }
            used += cost;
            return true;
        }
        for (;;) {
            {
                std::lock_guard lock(mutex);
                const std::uint64_t now = Release();
                if (used + cost <= Budget || outstanding.empty()) {
                    used += cost;
                    held += bytes;
                    outstanding.push_back({cost, bytes, now, steady_clock::now()});
                    return true;
                }
            }
            if (steady_clock::now() - start > milliseconds(RtMidiTransport::StallLimitMs))
                return false;
            std::this_thread::sleep_for(microseconds(500));
        }
    }

    // The piece booked last reached the library only now: its cycles count from here.
    void Handed()
    {
        std::lock_guard lock(mutex);
        if (!outstanding.empty()) {
            outstanding.back().cycle = shared->Cycles();
            outstanding.back().at = std::chrono::steady_clock::now();
        }
    }

    // The bytes handed over that JACK's cycles may not have carried yet; throws when JACK
    // has carried none of them for the stall limit.
    std::size_t Held()
    {
        using namespace std::chrono;
        std::lock_guard lock(mutex);
        Release();
        if (!outstanding.empty() && steady_clock::now() - outstanding.front().at >
                                        milliseconds(RtMidiTransport::StallLimitMs))
            throw MidiTransportError("MIDI OUT stalled: JACK takes no more data");
        return held;
    }

private:
    struct Piece
    {
        std::size_t cost;
        std::size_t bytes;
        std::uint64_t cycle; // JACK's cycle count when it was handed over
        std::chrono::steady_clock::time_point at;
    };

    // Forgets the pieces JACK has carried; answers the cycle count.
    std::uint64_t Release()
    {
        const std::uint64_t now = shared->Cycles();
        while (!outstanding.empty() && now >= outstanding.front().cycle + SafeCycles) {
            used -= outstanding.front().cost;
            held -= outstanding.front().bytes;
            outstanding.pop_front();
        }
        return now;
    }

    std::shared_ptr<Shared> shared;
    std::mutex mutex;
    std::size_t used = 0;
    std::size_t held = 0;
    std::deque<Piece> outstanding;
};

class RtOutput : public MidiOutput
{
public:
    RtOutput(RtMidi::Api api, const std::string &name, std::shared_ptr<Shared> shared)
        : rt(api, name, shared, false)
    {
        if (api == RtMidi::UNIX_JACK)
            pacer = std::make_unique<JackPacer>(std::move(shared));
    }
    ~RtOutput() override
    {
        try {
            rt.Run([](RtMidiOut &c) { c.closePort(); });
        } catch (...) {
        }
    }

    unsigned PortCount() override { return unsigned(rt.Names().size()); }
    std::string PortName(unsigned index) override
    {
        return rt.Name(index, "no such MIDI OUT port");
    }
    std::vector<std::string> PortNames() override { return rt.Names(); }
    void OpenPort(unsigned index, const std::string &portName) override
    {
        rt.Open(index, portName, "no such MIDI OUT port");
    }
    void OpenVirtualPort(const std::string &portName) override { rt.OpenVirtual(portName); }
    void ClosePort() override
    {
        rt.Run([](RtMidiOut &c) { c.closePort(); });
    }

    std::size_t HeldBytes() override { return pacer ? pacer->Held() : 0; }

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
        // Each message also takes four bytes of RtMidi's ring of sizes. The wait holds no
        // lock of the client: listings go on meanwhile.
        if (pacer && !pacer->Reserve(size, size + 4))
            throw MidiTransportError("MIDI OUT stalled: JACK takes no more data");
        const auto warning = rt.Run([&](RtMidiOut &c) { c.sendMessage(data, size); });
        if (pacer)
            pacer->Handed();
        if (warning)
            throw MidiTransportError(*warning);
    }

    std::mutex sendMutex;
    std::unique_ptr<JackPacer> pacer;
    RtClient<RtMidiOut> rt;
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

RtMidiTransport::RtMidiTransport(const QString &api)
    : forced(api.trimmed().toLower()), shared(std::make_shared<Shared>())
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
                                    const std::string &name,
                                    const std::shared_ptr<RtMidiTransport::Shared> &shared)
{
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    std::string lastError = "no MIDI interface available";
    for (int api : candidates) {
        if (std::find(compiled.begin(), compiled.end(), RtMidi::Api(api)) == compiled.end())
            continue;
        try {
            auto client = std::make_unique<T>(RtMidi::Api(api), name, shared);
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
    return OpenFirst<RtInput>(Candidates(), chosen, mutex, clientName, shared);
}

std::unique_ptr<MidiOutput> RtMidiTransport::CreateOutput(const std::string &clientName)
{
    return OpenFirst<RtOutput>(Candidates(), chosen, mutex, clientName, shared);
}

QString RtMidiTransport::ApiName() const
{
    std::lock_guard lock(mutex);
    return chosen >= 0 ? NameOf(chosen) : forced;
}
