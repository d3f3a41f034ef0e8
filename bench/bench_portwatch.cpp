// The cost of one look for a vanished device (MidiProc::MissingPort, which the window runs on
// a timer) on a JACK server of its own with many MIDI ports: a client of this program
// registers N inputs and N outputs, MidiProc on RtMidiTransport opens one of each, and the
// look runs 200 times. For comparison, the same look through RtMidi's per-index listing
// (the port count, then every name by its index, on both clients), which lists the whole
// system once for every name.
//
//   bench_portwatch          200 and 500 ports each way
//   bench_portwatch N...     N ports each way

#include "JackRig.h"
#include "MidiProc.h"
#include "RtMidiTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
const char *const PortsClient = "portwatch ports";

struct Figures
{
    double medianUs = 0;
    double maxUs = 0;
};

Figures Time(int rounds, const std::function<void()> &poll)
{
    std::vector<double> us;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        poll();
        us.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us.back()};
}

// The look of the old transport: RtMidi's count and its names one by one, on both clients.
template <class Rt> bool ListedOneByOne(Rt &client, const std::string &name)
{
    bool found = false;
    for (unsigned i = 0, n = client.getPortCount(); i < n; ++i)
        found = client.getPortName(i) == name || found;
    return found;
}

bool Measure(int ports)
{
    jack_client_t *host = jack_client_open(PortsClient, JackNoStartServer, nullptr);
    if (host == nullptr) {
        std::fprintf(stderr, "the ports' client does not open\n");
        return false;
    }
    for (int i = 0; i < ports; ++i) {
        const std::string in = "in " + std::to_string(i);
        const std::string out = "out " + std::to_string(i);
        if (!jack_port_register(host, in.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0) ||
            !jack_port_register(host, out.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0)) {
            std::fprintf(stderr, "JACK takes only %d ports each way\n", i);
            jack_client_close(host);
            return false;
        }
    }
    // Never activated: its ports are listed all the same, and it takes no part in the cycles.

    // RtMidi's own clients for the old look, opened first.
    RtMidiOut rtOut(RtMidi::UNIX_JACK, "portwatch old out");
    RtMidiIn rtIn(RtMidi::UNIX_JACK, "portwatch old in");
    bool ok = true;
    {
        RtMidiTransport transport(QStringLiteral("jack"));
        MidiProc proc(&transport);
        const QString prefix = QString::fromLatin1(PortsClient);
        const int out =
            proc.InitMidi() ? JackRig::PortIndex(proc.ListOutPorts(), prefix + ":in 0") : -1;
        const int in = JackRig::PortIndex(proc.ListInPorts(), prefix + ":out 0");
        if (out < 0 || in < 0 || !proc.OpenOutPort(out) || !proc.OpenInPort(in)) {
            std::fprintf(stderr, "the ports are not found\n");
            ok = false;
        } else {
            bool missing = false;
            const Figures poll =
                Time(200, [&] { missing = !proc.MissingPort().isEmpty() || missing; });

            const std::string outName = std::string(PortsClient) + ":in 0";
            const std::string inName = std::string(PortsClient) + ":out 0";
            bool lost = false;
            const Figures old = Time(ports > 300 ? 20 : 50, [&] {
                lost = !ListedOneByOne(rtOut, outName) || !ListedOneByOne(rtIn, inName) || lost;
            });
            ok = !missing && !lost;
            std::printf("%4d ports each way  MissingPort  median %8.1f us  max %8.1f us    "
                        "per-index listing  median %9.1f us  max %9.1f us%s\n",
                        ports, poll.medianUs, poll.maxUs, old.medianUs, old.maxUs,
                        ok ? "" : "  FAILED");
            std::fflush(stdout);
        }
    }
    jack_client_close(host);
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("fcb-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_portwatch"));
    JackRig jack;
    if (!jack.StartServer()) {
        std::printf("no JACK server can run here: %s\n", qPrintable(jack.Why()));
        return 0;
    }
    // The server may still be coming up.
    jack_client_t *probe = nullptr;
    for (int attempt = 0; attempt < 50 && probe == nullptr; ++attempt) {
        probe = jack_client_open("portwatch probe", JackNoStartServer, nullptr);
        if (probe == nullptr)
            QThread::msleep(100);
    }
    if (probe == nullptr) {
        std::printf("the JACK server does not answer\n");
        return 1;
    }
    jack_client_close(probe);
    QList<int> sizes;
    for (const QString &arg : app.arguments().mid(1))
        sizes << arg.toInt();
    if (sizes.isEmpty())
        sizes = {200, 500};
    bool ok = true;
    for (int ports : sizes)
        ok = Measure(ports) && ok;
    return ok ? 0 : 1;
}
