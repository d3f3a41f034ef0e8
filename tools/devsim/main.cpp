// fcb-devsim: runs one simulated device on MIDI ports of its own, for tests across
// processes and for trying the program without hardware.
//
//   fcb-devsim --device module|fcb|zel|loopback [--name CLIENT] [--api jack|alsa]
//              [--dump-payload BYTES] [--seed N] [--line-rate BYTES_PER_SECOND]
//              [--line-buffer BYTES] [--zel-firmware 1.0.2|1.0.3]
//              [--sysex-receive on|off] [--answer-delay MS] [--follow-delay MS] [--trace]
//              [--image-out FILE]
//
// By default the device sits behind a MIDI line, as a real unit does: it sends at 3,125
// bytes a second and, on JACK, gets what it is sent through a hardware port's buffer of
// 4,096 bytes. `--line-rate 0 --line-buffer 0` takes the line away. The module holds a new
// setup until it is sent another; `--dump-payload` gives it random bytes instead.
//
// Prints "READY" once its ports exist and runs until it is terminated or, when its standard
// input is a pipe (a parent process), until that pipe closes.

#include "FcbSim.h"
#include "LoopbackSim.h"
#include "ModuleSim.h"
#include "PortHost.h"
#include "RtMidiTransport.h"
#include "Setup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>

#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Terminating signals are taken by sigwait below; block them before any thread exists.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"device", "module, fcb, zel or loopback", "kind", "module"});
    parser.addOption({"name", "client name", "name", "FCB devsim"});
    parser.addOption({"api", "alsa or jack", "api"});
    parser.addOption({"dump-payload",
                      "module: instead of a new setup, a stored dump of this many random bytes, "
                      "which no setup reads (262127: the largest dump, 108 s on the line)",
                      "bytes"});
    parser.addOption({"seed",
                      "seed of the random content: the module's dump with --dump-payload, the "
                      "memory image of fcb and zel",
                      "n", "1"});
    parser.addOption({"line-rate",
                      "bytes a second of what the device sends (default 3125, as on a MIDI "
                      "line; 0: as fast as the port takes it)",
                      "bytes"});
    parser.addOption({"line-buffer",
                      "a hardware port's buffer of this size in front of the device, emptied "
                      "at the line rate; what does not fit is lost (JACK only; default 4096, "
                      "as behind the ALSA sequencer, on JACK and none elsewhere; 0: none)",
                      "bytes"});
    parser.addOption({"zel-firmware",
                      "the FCB-Zel firmware version (1.0.2 takes no pages; default 1.0.3)",
                      "version", "1.0.3"});
    parser.addOption({"sysex-receive",
                      "on, or off to ignore every dump sent, as an FCB1010 with SysEx receive "
                      "switched off does",
                      "on|off", "on"});
    parser.addOption({"answer-delay",
                      "the device's first answer to each message it gets leaves this many ms "
                      "late, as from a module slow to answer a setup (0: at once)",
                      "ms", "0"});
    parser.addOption({"follow-delay",
                      "each further answer to the same message leaves this many ms after the "
                      "one before, as the module's final handshake after its WAIT from a "
                      "module slow to store (0: at once)",
                      "ms", "0"});
    parser.addOption({"trace", "print every message in and out on standard error"});
    parser.addOption({"image-out",
                      "fcb and zel: the unit's whole memory image is written to this file "
                      "each time it stores a dump or a page",
                      "file"});
    parser.process(app);

    const QString kind = parser.value("device");
    std::unique_ptr<SimDevice> device;
    if (kind == "module") {
        // A new setup, which a Receive reads, unless random bytes are asked for.
        auto module = std::make_unique<ModuleSim>();
        if (parser.isSet("dump-payload")) {
            bool ok = false;
            const int payload = parser.value("dump-payload").toInt(&ok);
            if (!ok || payload < 1 || payload > Setup::MaxImageSize) {
                std::cerr << "--dump-payload takes 1 to " << Setup::MaxImageSize << " bytes"
                          << std::endl;
                return 2;
            }
            module->SetPatchdump(ModuleSim::MakePatchdump(payload, parser.value("seed").toUInt()));
        }
        device = std::move(module);
    } else if (kind == "fcb" || kind == "zel") {
        auto fcb = std::make_unique<FcbSim>();
        FcbSim::Settings settings =
            kind == "zel" ? FcbSim::ZelSettings() : FcbSim::FactorySettings();
        if (kind == "zel" && parser.value("zel-firmware") == QLatin1String("1.0.2")) {
            // Answers as 1.0.2f, and handles no pages.
            settings.versionByte6 = 0x02;
            settings.pages = false;
        } else if (kind == "zel" && parser.value("zel-firmware") != QLatin1String("1.0.3")) {
            std::cerr << "unknown FCB-Zel firmware " << parser.value("zel-firmware").toStdString()
                      << std::endl;
            return 2;
        }
        settings.sysexReceive = parser.value("sysex-receive") != QLatin1String("off");
        fcb->SetSettings(settings);
        fcb->SetImage(FcbSim::MakeImage(parser.value("seed").toUInt()));
        if (parser.isSet("image-out")) {
            const QString path = parser.value("image-out");
            fcb->SetStoredCallback([path](const QByteArray &image) {
                QSaveFile out(path);
                if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size() ||
                    !out.commit())
                    std::cerr << "fcb-devsim: cannot write " << path.toStdString() << std::endl;
            });
        }
        device = std::move(fcb);
    } else if (kind == "loopback") {
        device = std::make_unique<LoopbackSim>();
    } else {
        std::cerr << "unknown device " << kind.toStdString() << std::endl;
        return 2;
    }

    RtMidiTransport transport(parser.value("api"));
    PortHost host(*device, transport);
    host.SetTrace(parser.isSet("trace"));
    // Without these, the device sits behind a MIDI line as a real unit does.
    if (parser.isSet("line-rate"))
        host.SetLineRate(qMax(0.0, parser.value("line-rate").toDouble()));
    if (parser.isSet("line-buffer"))
        host.SetLineBuffer(qMax(0, parser.value("line-buffer").toInt()));
    host.SetAnswerDelay(qMax(0, parser.value("answer-delay").toInt()));
    host.SetFollowDelay(qMax(0, parser.value("follow-delay").toInt()));
    try {
        host.Open(parser.value("name").toStdString());
    } catch (const std::exception &e) {
        std::cerr << "fcb-devsim: " << e.what() << std::endl;
        return 1;
    }
    std::cout << "READY " << transport.ApiName().toStdString() << std::endl;

    // Wait for a terminating signal, or for standard input to close.
    struct stat in
    {
    };
    if (fstat(0, &in) == 0 && S_ISFIFO(in.st_mode)) {
        std::thread reader([] {
            char c;
            while (read(0, &c, 1) > 0) {
            }
            kill(getpid(), SIGTERM);
        });
        reader.detach();
    }
    int sig = 0;
    sigwait(&set, &sig);
    if (host.LineDropped() > 0)
        std::cerr << "fcb-devsim: the line buffer dropped " << host.LineDropped() << " bytes"
                  << std::endl;
    if (host.LargestCycle() > 0)
        std::cerr << "fcb-devsim: the largest JACK cycle brought " << host.LargestCycle()
                  << " bytes" << std::endl;
    host.Close();
    return 0;
}
