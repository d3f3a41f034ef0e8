#pragma once

// The largest legal module setup, shared by the benchmarks and the tests across processes:
// every one of the 1010 fixed presets with full command streams, expression-pedal setups,
// long names and comments, an image just under the 262127-byte limit.
#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "Setup.h"
#include "SysexMessage.h"

#include <QRandomGenerator>

namespace largest {
inline QString RandomName(QRandomGenerator &rng)
{
    QString name;
    for (int i = 0; i < 16; ++i)
        name += QChar(char16_t('A' + rng.bounded(26)));
    return name;
}

inline Command *RandomCommand(QRandomGenerator &rng, ExpressionPedalSetup *pedal)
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

// The largest setup the module takes: fills until one more command would pass the limit
// (the module's, or a smaller image size for a setup of a chosen size).
inline void FillLargest(Setup &setup, qsizetype limit = Setup::MaxImageSize)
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
} // namespace largest
