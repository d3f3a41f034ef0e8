/*
 * A hand-built setup for item serialization tests, plus a block writer and reader. ItemFixture
 * creates items of every kind with fixed addresses, names, flags and cross-references, and command
 * streams that name them; it owns them through items. WriteItemBlock gives each item a word
 * address from its byte offset behind 2048, then joins the records. ReadItemBlock creates items
 * from the records' type flags, maps them by word address, and resolves references only after the
 * whole block is read, so a record can name an item that comes later.
 */
#include "ItemFixture.h"

#include "Bank.h"
#include "BankList.h"
#include "CustomMessage.h"
#include "DummyItem.h"
#include "ExpressionPedalSetup.h"
#include "ItemRecord.h"
#include "MessageGroup.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "SetlistSong.h"
#include "Song.h"
#include "SysexMessage.h"

namespace {
// Records start at byte 2048, so the first item gets word address 2048 / 4 = 512.
constexpr int kBlockOffset = 2048;

// Only param3 and the item are set; the other parameters keep the values CustomMessage gives them.
CustomMessage *Naming(CommandType type, SetupItem *item, quint8 param3 = 0)
{
    auto *command = new CustomMessage(type);
    command->SetItem(item);
    command->SetParam3(param3);
    return command;
}

// Returns the concrete type, so the caller can use type-specific setters on the result.
template <class T> T *Add(QList<SetupItem *> &items, T *item, int address, const char *name)
{
    item->SetAddress(address);
    item->SetName(QString::fromLatin1(name));
    items.append(item);
    return item;
}
} // namespace

ItemFixture::ItemFixture()
{
    auto *macro = Add(items, new MessageGroup, 0xC000, "MACRO A");
    auto *patch = Add(items, new Preset(ItemPatch), 0x8000, "CLEAN");
    patch->SetToggle(true);
    auto *trigger = Add(items, new Preset(ItemTrigger), 0x9000, "TRIG");
    auto *stomp = Add(items, new Preset(ItemStompbox), 0xA000, "CHORUS");
    auto *effect = Add(items, new Preset(ItemMomEffect), 0xB000, "BOOST");
    // NewItemForRecord sets attach delays for addresses whose top nibble equals FixedPresetBase,
    // and this preset is flagged the same way.
    auto *fixed = Add(items, new Preset(ItemPatch), FixedPresetBase + 13, "PRESET 014");
    fixed->SetAttachDelays(true);

    auto *group = Add(items, new PresetGroup(ItemPatchgroup), 0x6000, "GROUP");
    group->SetLinearScroll(true);
    // The patch appears twice, so duplicate entries in a group are exercised.
    group->GetPresets() << patch << trigger << patch;
    auto *tgroup = Add(items, new PresetGroup(ItemTriggergroup), 0x7000, "TGROUP");
    tgroup->SetResetOnSelect(true);
    tgroup->GetPresets() << trigger;

    auto *pedal = Add(items, new ExpressionPedalSetup, 0xE000, "WAH");
    pedal->SetStatus(0xB2);
    pedal->SetController(11);
    pedal->SetRangeMin(5);
    pedal->SetRangeMax(120);
    pedal->SetSweepCurve(2);
    pedal->SetHeelPreset(stomp);
    pedal->SetTipPreset(effect);
    auto *macroPedal = Add(items, new ExpressionPedalSetup, 0xE001, "VOL MACRO");
    macroPedal->SetMacroFlag(true);
    macroPedal->SetMacro(macro);
    macroPedal->SetFixedValue(64);
    macroPedal->SetHasFixedValue(true);

    auto *base = Add(items, new Bank, 0x5000, "BASE");
    auto *bank = Add(items, new Bank, 0x5001, "LIVE");
    bank->SetDefaultPreset(patch);
    bank->SetDerivedFrom(base);
    bank->SetInheritName(true);
    bank->SetD1Bank(base);
    bank->SetD2Cleared(true);
    // The bank names itself, which tests a self-reference.
    bank->SetD1D2Bank(bank);
    bank->GetSwitchMap().insert(0, patch);
    bank->GetSwitchMap().insert(1, stomp);
    bank->GetSwitchMap().insert(5, group);
    bank->GetSwitchMap().insert(17, tgroup);
    // Switch 50 holds the cleared-switch marker, which is not in items and so is not deleted by
    // the destructor.
    bank->GetSwitchMap().insert(50, Bank::ClearedSwitch());

    auto *bankList = Add(items, new BankList, 0x2000, "LIST");
    bankList->GetBanks() << base << bank << base;

    auto *song = Add(items, new Song, 0x4000, "SONG ONE");
    song->SetBank(bank);
    song->SetDefaultPreset(patch);
    song->SetPresetList(group);
    song->SetHasLyrics(true);
    song->SetVerse(0, QStringLiteral("FIRST VERSE OF THE SONG"));
    song->SetVerse(2, QStringLiteral("THIRD"));
    auto *plainSong = Add(items, new Song, 0x4001, "SONG TWO");

    auto *setList = Add(items, new SetList, 0x1000, "GIG");
    // The song appears twice, with different second arguments.
    setList->GetSongs() << new SetlistSong(song, 0) << new SetlistSong(plainSong, 1)
                        << new SetlistSong(song, 1);

    // Commands that name items of every kind they can name.
    auto *sysex = new SysexMessage;
    sysex->SetData(QByteArray::fromHex("7E00FD01"));
    macro->GetStream() << new MidiMessage(0xB3, 11, 64) << sysex
                       << Naming(CmdActivateSetlist, setList)
                       << Naming(CmdActivateBanklist, bankList);
    patch->GetFirstStream() << new MidiMessage(0xC0, 5, 0) << Naming(CmdSendMacro, macro)
                            << Naming(CmdActivateEffect, stomp, 1)
                            << Naming(CmdActivateContCtrl, pedal, 4);
    patch->GetSecondStream() << Naming(CmdActivateBank, bank) << Naming(CmdActivateSong, song);
    stomp->GetFirstStream() << new MidiMessage(0xB0, 80, 127);
    stomp->GetSecondStream() << new MidiMessage(0xB0, 80, 0);
    auto *delayed = new MidiMessage(0xC1, 14, 0);
    auto *delay = new CustomMessage(CmdBlockingDelay);
    delay->SetParam1(20);
    // A blocking delay hangs on the MIDI message. It sits in the fixed preset, which attaches
    // delays to the next command.
    delayed->SetDelay(delay);
    fixed->GetFirstStream() << delayed << Naming(CmdSetD1Bank, base);
}

ItemFixture::~ItemFixture()
{
    // Lists and references first, then the items they point to.
    for (int i = int(items.size()) - 1; i >= 0; --i)
        delete items.at(i);
}

SetupItem *NewItemForRecord(int typeFlag, int address)
{
    // The item type is bits 4..7 of the flag; for example, 0x35 gives type 3.
    const int type = (typeFlag >> 4) & 0x0F;
    switch (type) {
    case ItemSetlist:
        return new SetList;
    case ItemBanklist:
        return new BankList;
    case ItemSong:
        return new Song;
    case ItemBank:
        return new Bank;
    case ItemPatchgroup:
    case ItemTriggergroup:
        return new PresetGroup(ItemType(type));
    case ItemPatch:
    case ItemTrigger:
    case ItemStompbox:
    case ItemMomEffect: {
        auto *preset = new Preset(ItemType(type));
        // The fixed presets hold their delays attached to the next command.
        preset->SetAttachDelays((address & 0xF000) == FixedPresetBase);
        return preset;
    }
    case ItemMacro:
        return new MessageGroup;
    case ItemExprPedal:
        return new ExpressionPedalSetup;
    default:
        // An unknown type gives null, which ReadItemBlock reports as "unknown item type".
        return nullptr;
    }
}

QByteArray WriteItemBlock(const QList<SetupItem *> &items)
{
    // First pass: every item gets its word address before any record is serialized, so a record
    // naming a later item sees that item's final address.
    int offset = kBlockOffset;
    for (SetupItem *item : items) {
        item->SetWordAddress(offset / 4);
        offset += item->GetSize(false);
    }
    QByteArray block;
    for (SetupItem *item : items) {
        const QByteArray record = item->Serialize(false);
        // The first pass placed items using GetSize, so a record of any other size would shift
        // every later address; the test stops at once.
        if (record.size() != item->GetSize(false))
            qFatal("record size of %s differs from its announced size",
                   qPrintable(item->GetName()));
        block.append(record);
    }
    return block;
}

bool ReadItemBlock(const QByteArray &block, QList<SetupItem *> &items, QString &error)
{
    WordAddressMap map;
    int p = 0;
    while (p < block.size()) {
        ItemRecord record;
        if (!ItemRecord::Read(block, p, record, error))
            return false;
        SetupItem *item = NewItemForRecord(record.typeFlag, record.address);
        if (!item) {
            error = QStringLiteral("unknown item type");
            return false;
        }
        // The item is appended before its content is read, so on any later failure the caller's
        // list still holds it, partly filled, and the caller owns it.
        items.append(item);
        item->SetAddress(record.address);
        item->SetName(record.name);
        // record.start is relative to the block, so the block's 2048-byte offset is added back
        // before dividing by 4.
        item->SetWordAddress((kBlockOffset + record.start) / 4);
        map.insert(item->GetWordAddress(), item);
        if (!item->DeserializeContent(record.content, error))
            return false;
        p = record.next;
    }
    // References are resolved only now, when the map holds every item in the block.
    for (SetupItem *item : std::as_const(items)) {
        if (!item->ResolveReferences(map, error))
            return false;
    }
    return true;
}
