// Speed of the setup formats on the largest legal module setup: every one of the 1010 fixed
// presets with full command streams, expression-pedal setups, long names and comments, an
// image just under the 262127-byte limit. Each step is shown next to a plain copy of the
// same bytes measured in the same run.
#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "Setup.h"
#include "SysexGenerator.h"
#include "SysexMessage.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

namespace {
volatile int sink; // keeps results alive

// Best time of several trials, each repeating the work for about 200 ms.
double BestSeconds(const std::function<void()> &work)
{
    double best = 1e9;
    for (int trial = 0; trial < 5; ++trial) {
        QElapsedTimer timer;
        timer.start();
        qint64 rounds = 0;
        do {
            work();
            ++rounds;
        } while (timer.nsecsElapsed() < 200'000'000);
        best = qMin(best, double(timer.nsecsElapsed()) / 1e9 / double(rounds));
    }
    return best;
}

double CopySeconds(const QByteArray &bytes)
{
    return BestSeconds([&] {
        QByteArray copy(bytes.constData(), bytes.size());
        sink = copy.at(copy.size() / 2);
    });
}

void Report(const char *what, qsizetype bytes, double seconds, double copySeconds)
{
    std::printf("%-30s %8lld bytes %9.3f ms  copy %7.3f ms  (%.0fx copy)  %s\n", what,
                static_cast<long long>(bytes), seconds * 1e3, copySeconds * 1e3,
                seconds / copySeconds, seconds < 0.005 ? "under 5 ms" : "OVER 5 ms");
}

QString RandomName(QRandomGenerator &rng)
{
    QString name;
    for (int i = 0; i < 16; ++i)
        name += QChar(char16_t('A' + rng.bounded(26)));
    return name;
}

Command *RandomCommand(QRandomGenerator &rng, ExpressionPedalSetup *pedal)
{
    switch (rng.bounded(6)) {
    case 0: {
        auto *sysex = new SysexMessage;
        QByteArray data;
        for (int i = 0; i < 12; ++i)
            data.append(char(rng.bounded(128)));
        sysex->SetData(data);
        return sysex;
    }
    case 1: {
        auto *command = new CustomMessage(CmdActivateContCtrl);
        command->SetItem(pedal);
        command->SetParam3(quint8(1 + rng.bounded(4)));
        return command;
    }
    default: {
        auto *midi = new MidiMessage(quint8(0xB0 | rng.bounded(16)), quint8(rng.bounded(128)),
                                     quint8(rng.bounded(128)));
        if (rng.bounded(4) == 0) {
            auto *delay = new CustomMessage(CmdBlockingDelay);
            delay->SetParam1(quint8(1 + rng.bounded(100)));
            midi->SetDelay(delay);
        }
        return midi;
    }
    }
}

// The largest setup the module takes: fills until one more command would pass the limit.
void FillLargest(Setup &setup)
{
    QRandomGenerator rng(20261214);
    setup.SetControllerType(ControllerDHFCB);
    setup.globalData->SetOperationMode(RegularMode);
    setup.globalData->NUM_BANKS = GlobalData::MaxFixedPresetBanks;
    setup.globalData->GLOBAL_SWITCHES_L = 0;
    setup.globalData->GLOBAL_SWITCHES_H = 0;
    QList<ExpressionPedalSetup *> pedals;
    for (int i = 0; i < 100; ++i) {
        auto *pedal = static_cast<ExpressionPedalSetup *>(
            setup.InsertNewItem(i, ItemExprPedal, RandomName(rng)));
        pedal->SetController(quint8(i));
        pedals << pedal;
    }
    for (int i = 0; i < Setup::FixedPresetCount; ++i) {
        Preset *preset = setup.FixedPreset(i);
        preset->SetName(RandomName(rng));
        if (i % 10 == 0)
            preset->SetComment(QStringLiteral("Comment of preset %1").arg(i));
        pedals[i % 100]->SetHeelPreset(preset);
    }
    const int limit = Setup::MaxImageSize;
    setup.BuildImage();
    qsizetype size = setup.image.size();
    for (int round = 0; size < limit; ++round) {
        bool added = false;
        for (int i = 0; i < Setup::FixedPresetCount; ++i) {
            Preset *preset = setup.FixedPreset(i);
            const int before = preset->GetSize(true);
            MessageStream &stream =
                round % 3 == 2 ? preset->GetSecondStream() : preset->GetFirstStream();
            stream << RandomCommand(rng, pedals[rng.bounded(100)]);
            const int grown = preset->GetSize(true) - before;
            if (size + grown > limit) {
                delete stream.takeLast();
                continue;
            }
            size += grown;
            added = true;
        }
        if (!added)
            break;
    }
}
} // namespace

int main()
{
    Setup setup;
    FillLargest(setup);
    if (!setup.BuildImage()) {
        std::fprintf(stderr, "largest setup refused: %s\n", qPrintable(setup.lastError));
        return 1;
    }
    const QByteArray file = setup.FileData();
    qsizetype commands = 0;
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        commands += setup.FixedPreset(i)->GetFirstStream().size() +
                    setup.FixedPreset(i)->GetSecondStream().size();
    std::printf("%lld commands in the fixed presets\n", static_cast<long long>(commands));
    const QByteArray patchdump = setup.patchdump;
    std::printf(
        "largest setup: image %lld bytes (limit %d), file %lld bytes, patchdump %lld bytes\n",
        static_cast<long long>(setup.image.size()), Setup::MaxImageSize,
        static_cast<long long>(file.size()), static_cast<long long>(patchdump.size()));

    Setup loaded;
    if (!loaded.FromImage(file, true) || !loaded.BuildImage() || loaded.FileData() != file) {
        std::fprintf(stderr, "file round trip failed: %s\n", qPrintable(loaded.lastError));
        return 1;
    }
    // A receive keeps the controller type of the setup it lands in.
    Setup received;
    received.SetControllerType(ControllerDHFCB);
    if (!received.FromSysEx(patchdump) || !received.BuildImage() || received.image != setup.image) {
        std::fprintf(stderr, "patchdump round trip failed: %s\n", qPrintable(received.lastError));
        return 1;
    }

    const double build = BestSeconds([&] { sink = setup.BuildImage(); });
    Report("Setup::BuildImage", setup.image.size(), build, CopySeconds(setup.image));
    const double fileData = BestSeconds([&] { sink = int(setup.FileData().size()); });
    Report("Setup::FileData", file.size(), fileData, CopySeconds(file));
    const double load = BestSeconds([&] { sink = loaded.FromImage(file, true); });
    Report("Setup::FromImage (file)", file.size(), load, CopySeconds(file));
    SysexGenerator generator;
    QByteArray message;
    const double pack = BestSeconds([&] {
        generator.BuildPatchdump(Setup::PatchdumpPayload(setup.image), message);
        sink = int(message.size());
    });
    Report("patchdump build", patchdump.size(), pack, CopySeconds(patchdump));
    const double receive = BestSeconds([&] { sink = received.FromSysEx(patchdump); });
    Report("Setup::FromSysEx", patchdump.size(), receive, CopySeconds(patchdump));
    return 0;
}
