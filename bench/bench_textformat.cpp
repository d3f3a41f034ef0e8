// Speed of the text forms of a module setup: export and import of the full text and of the
// preset text, for setups of 255 and 1020 items per list. The import must grow linearly:
// the time for 1020 items over the time for 255 items is at most 5 (exit code 1 otherwise).
#include "Bank.h"
#include "BankList.h"
#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MessageGroup.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "SetlistSong.h"
#include "Setup.h"
#include "SetupTextReader.h"
#include "SetupTextWriter.h"
#include "Song.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {
volatile qsizetype sink; // keeps results alive

// Runs the work the given number of times and keeps the least elapsed milliseconds; the first
// trial always replaces the 1e12 start, which is returned only when trials is 0 or less.
double BestMillis(const std::function<void()> &work, int trials = 5)
{
    double best = 1e12;
    for (int trial = 0; trial < trials; ++trial) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = qMin(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// Appends the item to its type's list and gives it the address (type << 12) + index, the index
// taken before the append so the first item gets 0; e.g. type 3, index 4 gives 12292. With at most
// 1020 items, indices stay below 4096 and never reach the next type's range.
template <class T> T *Add(Setup &setup, T *item, int type, const QString &name)
{
    ItemList &list = *setup.ListForType(type);
    item->SetAddress((type << 12) + int(list.size()));
    item->SetName(name);
    list.append(item);
    return item;
}

// A command of the given type that names an item, so the exported text holds a reference from one
// item to another.
CustomMessage *Naming(CommandType type, SetupItem *item)
{
    auto *command = new CustomMessage(type);
    command->SetItem(item);
    return command;
}

// n items in every list, each referring to others, a few commands per stream.
void FillLists(Setup &setup, int n)
{
    setup.globalData->CONTROLLER_TYPE = ControllerDH;
    // Each item refers only to items made earlier in the same pass, so every reference points at
    // an item already in its list.
    for (int i = 0; i < n; ++i) {
        auto *macro = Add(setup, new MessageGroup, ItemMacro, QStringLiteral("MACRO %1").arg(i));
        // The i % 128 keeps every data byte in 0 to 127.
        macro->GetStream() << new MidiMessage(0xB0, 7, quint8(i % 128));
        auto *patch =
            Add(setup, new Preset(ItemPatch), ItemPatch, QStringLiteral("PATCH %1").arg(i));
        patch->GetFirstStream() << new MidiMessage(0xC0, quint8(i % 128), 0)
                                << Naming(CmdSendMacro, macro);
        auto *stomp =
            Add(setup, new Preset(ItemStompbox), ItemStompbox, QStringLiteral("STOMP %1").arg(i));
        stomp->GetFirstStream() << new MidiMessage(0xB0, 80, 127);
        stomp->GetSecondStream() << new MidiMessage(0xB0, 80, 0);
        Add(setup, new Preset(ItemTrigger), ItemTrigger, QStringLiteral("TRIG %1").arg(i))
                ->GetFirstStream()
            << new MidiMessage(0x90, 60, 100);
        Add(setup, new Preset(ItemMomEffect), ItemMomEffect, QStringLiteral("FX %1").arg(i))
                ->GetFirstStream()
            << new MidiMessage(0xB0, 81, 127);
        auto *group = Add(setup, new PresetGroup(ItemPatchgroup), ItemPatchgroup,
                          QStringLiteral("GROUP %1").arg(i));
        group->GetPresets() << patch;
        auto *pedal =
            Add(setup, new ExpressionPedalSetup, ItemExprPedal, QStringLiteral("PEDAL %1").arg(i));
        pedal->SetController(quint8(i % 128));
        auto *bank = Add(setup, new Bank, ItemBank, QStringLiteral("BANK %1").arg(i));
        // Switches 0 and 1 of each bank hold that pass's patch and stompbox.
        bank->GetSwitchMap().insert(0, patch);
        bank->GetSwitchMap().insert(1, stomp);
        // Song, bank list and set list chain to the bank and the song, so the last lists hold
        // references two levels deep.
        auto *song = Add(setup, new Song, ItemSong, QStringLiteral("SONG %1").arg(i));
        song->SetBank(bank);
        auto *bankList = Add(setup, new BankList, ItemBanklist, QStringLiteral("BL %1").arg(i));
        bankList->GetBanks() << bank;
        auto *setList = Add(setup, new SetList, ItemSetlist, QStringLiteral("SL %1").arg(i));
        setList->GetSongs() << new SetlistSong(song, 0);
    }
}

// Fills banks * 10 fixed presets with a comment and commands in both streams; 101 banks give
// presets 0 to 1009. NUM_BANKS is a quint8, so only counts up to 255 are stored as given.
void FillFixed(Setup &setup, int banks)
{
    setup.globalData->SetControllerType(ControllerDHFCB);
    setup.globalData->NUM_BANKS = quint8(banks);
    for (int i = 0; i < banks * 10; ++i) {
        Preset *preset = setup.FixedPreset(i);
        preset->SetComment(QStringLiteral("Preset number %1").arg(i));
        preset->GetFirstStream() << new MidiMessage(0xC0, quint8(i % 128), 0)
                                 << new MidiMessage(0xB0, 7, 100);
        preset->GetSecondStream() << new MidiMessage(0xB0, 7, 0);
    }
}

// Each trial imports into a new, empty Setup, so no trial finds items of an earlier one; a failed
// import is printed but still timed.
double ImportFull(const QByteArray &text)
{
    return BestMillis([&] {
        Setup setup;
        if (!SetupTextReader(setup).ImportTextFullData(text, QStringLiteral("bench")))
            std::printf("import failed: %s\n", qPrintable(setup.lastError));
        sink = setup.ListForType(ItemMacro)->size();
    });
}
} // namespace

int main()
{
    // Slot 0 holds the import time for 255 items per list, slot 1 for 1020.
    double importTimes[2] = {};
    int slot = 0;
    for (int n : {255, 1020}) {
        Setup setup;
        FillLists(setup, n);
        QByteArray text;
        const double exportMs = BestMillis([&] {
            text = SetupTextWriter(setup).FullText(QStringLiteral("bench.txt")).toLatin1();
        });
        const double importMs = ImportFull(text);
        importTimes[slot++] = importMs;
        std::printf(
            "full text, %4d items per list (%7lld bytes): export %8.2f ms, import %8.2f ms\n", n,
            static_cast<long long>(text.size()), exportMs, importMs);
    }
    // 1020 is four times 255, so an import linear in the item count gives about 4; the limit of 5
    // leaves room for noise, while a quadratic import would give about 16.
    const double ratio = importTimes[1] / importTimes[0];
    std::printf("full text import, 1020 over 255 items per list: %.2f (limit 5)\n", ratio);

    Setup fixed;
    FillFixed(fixed, 101);
    QByteArray presetText;
    const double exportMs = BestMillis([&] {
        presetText =
            SetupTextWriter(fixed).PresetText(QStringLiteral("bench.txt"), false).toLatin1();
    });
    const double importMs = BestMillis([&] {
        // A fresh Setup per trial, as in ImportFull.
        Setup setup;
        sink = SetupTextReader(setup).ImportPresetTextData(presetText, QStringLiteral("bench"));
    });
    std::printf("preset text, 101 banks (%7lld bytes): export %8.2f ms, import %8.2f ms\n",
                static_cast<long long>(presetText.size()), exportMs, importMs);
    // Only the full-text ratio decides the exit code; the preset-text figures are printed but not
    // checked.
    return ratio <= 5.0 ? 0 : 1;
}
