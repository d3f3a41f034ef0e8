/*
 * Builds two hand-made setups for the text tests. FillFixedPresetSetup retypes, names and fills
 * chosen fixed presets and adds two pedals by hand, making the presets and pedals that a stream
 * names before the preset whose stream names them. FillListSetup moves the items of an ItemFixture
 * into the setup's lists, deletes those at 0xD000 addresses, adds delayed commands to stompboxes,
 * pads song lyrics and fills the first default pedal list.
 */
#include "TextFixture.h"

#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "ItemFixture.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "Setup.h"
#include "Song.h"
#include "SysexMessage.h"

namespace {
CustomMessage *Naming(CommandType type, SetupItem *item, quint8 param3 = 0)
{
    auto *command = new CustomMessage(type);
    command->SetItem(item);
    command->SetParam3(param3);
    return command;
}

// Attaches a blocking delay of steps to the command and returns that same command, so it can be
// streamed in one expression.
Command *Delayed(Command *command, quint8 steps)
{
    auto *delay = new CustomMessage(CmdBlockingDelay);
    delay->SetParam1(steps);
    command->SetDelay(delay);
    return command;
}

// The fixed preset is changed in place and stays in the setup.
Preset *Fixed(Setup &setup, int index, ItemType type, const char *name)
{
    Preset *preset = setup.FixedPreset(index);
    preset->SetType(type);
    preset->SetName(QString::fromLatin1(name));
    return preset;
}

ExpressionPedalSetup *Pedal(Setup &setup, const char *name, int channel, int cc, int lo, int hi)
{
    auto *pedal = new ExpressionPedalSetup;
    ItemList &list = *setup.ListForType(ItemExprPedal);
    // Built and appended by hand: the address is 0xE000 plus the pedal's position in the list, so
    // the first pedal gets 0xE000 and the second 0xE001.
    pedal->SetAddress(0xE000 + int(list.size()));
    pedal->SetName(QString::fromLatin1(name));
    pedal->SetChannel(channel);
    pedal->SetController(quint8(cc));
    pedal->SetRangeMin(quint8(lo));
    pedal->SetRangeMax(quint8(hi));
    list.append(pedal);
    return pedal;
}
} // namespace

void FillFixedPresetSetup(Setup &setup)
{
    GlobalData &g = *setup.globalData;
    g.SetControllerType(ControllerDHFCB);
    g.NUM_BANKS = 3;
    g.BLOCK_PC_RESEND = true;
    g.MIDIIN_TO_MIDIOUT = true;
    g.SetGlobalSwitch(9, true);

    auto *wah = Pedal(setup, "WAH", 2, 11, 5, 120);
    auto *volume = Pedal(setup, "VOLUME", 0, 7, 0, 127);
    g.DEFAULTEXPR[4] << wah;
    g.DEFAULTEXPR[5] << volume;

    Preset *clean = Fixed(setup, 0, ItemPatch, "CLEAN");
    clean->SetComment(QStringLiteral("Amp clean & <bright>"));
    clean->GetFirstStream() << new MidiMessage(0xC0, 5, 0) << new MidiMessage(0xB0, 7, 100);

    Preset *lead = Fixed(setup, 1, ItemPatch, "LEAD");
    lead->SetToggle(true);
    lead->GetFirstStream() << Delayed(new MidiMessage(0xC1, 14, 0), 20);
    lead->GetSecondStream() << new MidiMessage(0xC1, 3, 0);

    Preset *chorus = Fixed(setup, 2, ItemStompbox, "CHORUS");
    chorus->GetFirstStream() << new MidiMessage(0xB0, 80, 127);
    chorus->GetSecondStream() << new MidiMessage(0xB0, 80, 0);

    Fixed(setup, 3, ItemMomEffect, "BOOST")->GetFirstStream() << new MidiMessage(0xB0, 81, 127);
    Fixed(setup, 4, ItemTrigger, "TAP")->GetFirstStream() << new MidiMessage(0x90, 60, 100);

    // A name holding a type label must not be taken for a preset header where it is shown.
    Preset *tricky = Fixed(setup, 12, ItemStompbox, "* EFFECT   : FX");
    tricky->GetFirstStream() << new MidiMessage(0xB0, 82, 127);

    // Made after chorus, tricky and wah, which its first stream names with param3 1, 1 and 4.
    Preset *rig = Fixed(setup, 5, ItemPatch, "RIG");
    rig->SetComment(QStringLiteral("Chorus on, wah on pedal A"));
    auto *sysex = new SysexMessage;
    sysex->SetData(QByteArray::fromHex("7E00FD01"));
    rig->GetFirstStream() << sysex << Naming(CmdActivateEffect, chorus, 1)
                          << Naming(CmdActivateEffect, tricky, 1)
                          << Naming(CmdActivateContCtrl, wah, 4);
    rig->GetSecondStream() << Delayed(new MidiMessage(0xB0, 64, 0), 3);

    // Indexes 6 to 28, apart from 12, stay untouched, so unnamed presets lie between the named
    // ones.
    Fixed(setup, 29, ItemPatch, "LAST")->SetComment(QStringLiteral("bank 3, switch 10"));
}

void FillListSetup(Setup &setup)
{
    GlobalData &g = *setup.globalData;
    g.CONTROLLER_TYPE = ControllerDH;
    g.BLOCK_PC_RESEND = true;
    g.USE_METRONOME = true;

    ItemFixture fixture;
    QList<SetupItem *> items;
    // The swap empties the fixture's own list, so from here the setup's lists and the delete below
    // are what hold these items.
    items.swap(fixture.items);
    for (SetupItem *item : std::as_const(items)) {
        // Compares the top nibble of the address: 0xD005 & 0xF000 gives 0xD000, so that item is
        // dropped.
        if ((item->GetAddress() & 0xF000) == 0xD000) {
            // List setups have no fixed presets; nothing refers to this one.
            delete item;
            continue;
        }
        setup.ListForType(item->GetType())->append(item);
        if (item->GetType() == ItemStompbox) {
            auto *stomp = static_cast<Preset *>(item);
            stomp->GetFirstStream() << Delayed(new MidiMessage(0xB1, 20, 1), 40);
        }
        if (item->GetType() == ItemSong) {
            // Lyrics read back as whole display lines of 20 characters.
            auto *song = static_cast<Song *>(item);
            for (int i = 0; i < Song::VerseCount; ++i) {
                const QString verse = song->GetVerse(i);
                // Rounds each verse up to a multiple of 20 characters with trailing blanks: 25
                // characters become 40, 20 stay 20, and an empty verse stays empty.
                song->SetVerse(i, verse.leftJustified((verse.size() + 19) / 20 * 20));
            }
        }
        // Only the first pedal reached goes into default list 0.
        if (item->GetType() == ItemExprPedal && g.DEFAULTEXPR[0].isEmpty())
            g.DEFAULTEXPR[0] << static_cast<ExpressionPedalSetup *>(item);
    }
}
