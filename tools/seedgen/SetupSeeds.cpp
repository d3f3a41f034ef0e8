// Small module setups of every controller type, as setup files and as patchdumps, for the
// fuzz targets to start from.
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
#include "Song.h"
#include "SysexMessage.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {
// Appends a new item at the end of the list for its type, since the index is that list's current
// size. The cast relies on the caller pairing the type with T.
template <class T> T *Add(Setup &setup, int type, const char *name)
{
    const int index = int(setup.ListForType(type)->size());
    return static_cast<T *>(setup.InsertNewItem(index, type, QString::fromLatin1(name)));
}

// Builds a command that refers to another item of the setup by reference.
CustomMessage *Naming(CommandType type, SetupItem *item)
{
    auto *command = new CustomMessage(type);
    command->SetItem(item);
    return command;
}

// Puts one item of every kind into the setup and links them, so the image carries each kind of
// reference. The links include a bank that is its own D1 bank, a bank list holding the same bank
// twice, and a set list with two entries for one song.
void FillEveryKind(Setup &setup)
{
    auto *macro = Add<MessageGroup>(setup, ItemMacro, "MACRO");
    auto *patch = Add<Preset>(setup, ItemPatch, "CLEAN");
    auto *trigger = Add<Preset>(setup, ItemTrigger, "TRIG");
    auto *stomp = Add<Preset>(setup, ItemStompbox, "CHORUS");
    auto *effect = Add<Preset>(setup, ItemMomEffect, "BOOST");
    auto *group = Add<PresetGroup>(setup, ItemPatchgroup, "GROUP");
    // The trigger sits in both preset groups, so one preset is referenced from two groups.
    group->GetPresets() << patch << trigger;
    auto *tgroup = Add<PresetGroup>(setup, ItemTriggergroup, "TGROUP");
    tgroup->GetPresets() << trigger;
    auto *pedal = Add<ExpressionPedalSetup>(setup, ItemExprPedal, "WAH");
    pedal->SetHeelPreset(stomp);
    pedal->SetTipPreset(effect);
    auto *bank = Add<Bank>(setup, ItemBank, "BANK");
    bank->GetSwitchMap().insert(0, patch);
    bank->GetSwitchMap().insert(1, group);
    bank->SetD1Bank(bank);
    auto *bankList = Add<BankList>(setup, ItemBanklist, "LIST");
    bankList->GetBanks() << bank << bank;
    auto *song = Add<Song>(setup, ItemSong, "SONG");
    song->SetBank(bank);
    song->SetPresetList(group);
    song->SetHasLyrics(true);
    song->SetVerse(0, QStringLiteral("LA LA LA"));
    auto *setList = Add<SetList>(setup, ItemSetlist, "GIG");
    setList->GetSongs() << new SetlistSong(song, 0) << new SetlistSong(song, 1);
    auto *sysex = new SysexMessage;
    sysex->SetData(QByteArray::fromHex("7E0001"));
    macro->GetStream() << new MidiMessage(0xB0, 7, 100) << sysex;
    // One patch stream mixes a plain MIDI message with commands that name a macro, a stompbox, a
    // bank and a song.
    patch->GetFirstStream() << new MidiMessage(0xC0, 3, 0) << Naming(CmdSendMacro, macro)
                            << Naming(CmdActivateEffect, stomp) << Naming(CmdActivateBank, bank)
                            << Naming(CmdActivateSong, song);
    stomp->GetFirstStream() << new MidiMessage(0xB0, 80, 127);
    stomp->GetSecondStream() << new MidiMessage(0xB0, 80, 0);
    GlobalData &g = *setup.globalData;
    g.HB_MIDIMSG_MACRO = macro;
    g.DEFAULT_SETLIST = setList;
    g.DEFAULT_BANKLIST = bankList;
    g.DefaultExprList(1)->append(pedal);
    patch->SetComment(QStringLiteral("clean sound"));
    g.freeTexts[0] = QStringLiteral("notes");
}

// Builds a DH-FCB setup with two banks, a global switch set, and fixed presets. The first fixed
// preset activates a pedal, and the second becomes a stompbox that the pedal uses as its heel
// preset.
void FillFixed(Setup &setup)
{
    setup.SetControllerType(ControllerDHFCB);
    setup.globalData->NUM_BANKS = 2;
    setup.globalData->SetGlobalSwitch(9, true);
    auto *pedal = Add<ExpressionPedalSetup>(setup, ItemExprPedal, "VOLUME");
    setup.FixedPreset(0)->SetName(QStringLiteral("INTRO"));
    setup.FixedPreset(0)->GetFirstStream()
        << new MidiMessage(0xC0, 1, 0) << Naming(CmdActivateContCtrl, pedal);
    setup.FixedPreset(1)->SetType(ItemStompbox);
    setup.FixedPreset(1)->GetFirstStream() << new MidiMessage(0xB0, 81, 127);
    pedal->SetHeelPreset(setup.FixedPreset(1));
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}
} // namespace

// Writes each seed twice, under the same name: once as a setup file and once as a patchdump, in
// the two subdirectories.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fcb-seedgen <tests/fuzz/corpus>\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(root + QStringLiteral("/setupfile"));
    QDir().mkpath(root + QStringLiteral("/setupsysex"));
    struct Seed
    {
        const char *name;
        void (*fill)(Setup &);
    };
    // The "empty" seed leaves the setup as constructed, so the default setup is built and written
    // too.
    const Seed seeds[] = {
        {"empty", [](Setup &) {}},
        {"every_kind", FillEveryKind},
        {"fixed_presets", FillFixed},
        {"fcb_zel",
         [](Setup &s) {
             s.SetControllerType(ControllerFCBZel);
             Add<ExpressionPedalSetup>(s, ItemExprPedal, "PEDAL");
         }},
    };
    bool ok = true;
    for (const Seed &seed : seeds) {
        Setup setup;
        seed.fill(setup);
        // A seed whose image cannot be built ends the run at once with 1. A failed write only
        // clears ok, so the other files are still written.
        if (!setup.BuildImage()) {
            std::fprintf(stderr, "%s: %s\n", seed.name, qPrintable(setup.lastError));
            return 1;
        }
        const QString name = QString::fromLatin1(seed.name);
        ok &= Write(root + QStringLiteral("/setupfile/") + name, setup.FileData());
        // The patchdump is read only after BuildImage has succeeded for this setup.
        ok &= Write(root + QStringLiteral("/setupsysex/") + name, setup.patchdump);
    }
    return ok ? 0 : 1;
}
