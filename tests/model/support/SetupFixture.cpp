/*
 * Builds random setups for round-trip tests. FillRandomSetup draws the global settings first, then
 * inserts perKind items of each kind it fills, then links them to each other, and sets the global
 * item references last. Helpers pick a random member of a list by kind, build random MIDI, SysEx,
 * delay and item-naming commands, and fill expression-pedal setups. Every random choice comes from
 * the caller's generator, so a seed reproduces the same setup. Streams, pedals, groups, banks and
 * songs only name items already in the setup's lists, so items must be inserted before anything
 * links to them.
 */
#include "SetupFixture.h"

#include "Bank.h"
#include "BankList.h"
#include "CustomMessage.h"
#include "DisplayText.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "GlobalDataFixtures.h"
#include "MessageGroup.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "SetlistSong.h"
#include "Setup.h"
#include "Song.h"
#include "SysexMessage.h"

namespace {
// Gives null when the list is empty, and also when the drawn item is not a T, because qobject_cast
// then gives null. Callers either skip the step or store the null.
template <class T> T *Pick(QRandomGenerator &rng, const ItemList &list)
{
    if (list.isEmpty())
        return nullptr;
    return qobject_cast<T *>(list.at(rng.bounded(int(list.size()))));
}

QString RandomComment(QRandomGenerator &rng)
{
    // One comment in three is empty. The others hold 0 to 59 characters drawn from 1 up to 0xD7FF,
    // which keeps out zero and the surrogate range, so each character is a single UTF-16 unit.
    if (rng.bounded(3) == 0)
        return {};
    QString text;
    const int n = rng.bounded(60);
    for (int i = 0; i < n; ++i)
        text += QChar(char16_t(rng.bounded(1, 0xD800)));
    return text;
}

Command *RandomMidi(QRandomGenerator &rng)
{
    // The low nibble picks one of 16 channels, so 0xB0 | 3 gives 0xB3. Both data bytes stay within
    // 0 to 127.
    static const quint8 statuses[] = {0x80, 0x90, 0xB0, 0xC0, 0xE0};
    const quint8 status = statuses[rng.bounded(5)] | quint8(rng.bounded(16));
    return new MidiMessage(status, quint8(rng.bounded(128)), quint8(rng.bounded(128)));
}

Command *RandomSysex(QRandomGenerator &rng, int maxLength)
{
    auto *sysex = new SysexMessage;
    QByteArray data;
    // Between 1 and maxLength bytes, each 0 to 127, so the data is never empty.
    const int n = 1 + rng.bounded(maxLength);
    for (int i = 0; i < n; ++i)
        data.append(char(rng.bounded(128)));
    sysex->SetData(data);
    return sysex;
}

// param3 is 0 unless given, as it is for the effect and pedal activations below.
Command *Naming(CommandType type, SetupItem *item, quint8 param3 = 0)
{
    auto *command = new CustomMessage(type);
    command->SetItem(item);
    command->SetParam3(param3);
    return command;
}

// A stream naming the setup's items; length commands.
void FillStream(Setup &setup, QRandomGenerator &rng, MessageStream &stream, int length)
{
    // Each pass draws one of eight cases, and three of them add MIDI. A case whose item list is
    // empty adds nothing, so a stream can end shorter than length.
    for (int i = 0; i < length; ++i) {
        switch (rng.bounded(8)) {
        case 0:
        case 1:
        case 2:
            stream << RandomMidi(rng);
            break;
        case 3:
            stream << RandomSysex(rng, 40);
            break;
        case 4: {
            auto *delay = new CustomMessage(CmdBlockingDelay);
            delay->SetParam1(quint8(rng.bounded(1, 128)));
            // Streams that attach their delays hold them on the next command.
            if (stream.attachDelays) {
                Command *midi = RandomMidi(rng);
                midi->SetDelay(delay);
                stream << midi;
            } else {
                stream << delay;
            }
            break;
        }
        case 5:
            // Names only items already in the setup, so items must be inserted before streams are
            // filled.
            if (auto *macro = Pick<MessageGroup>(rng, *setup.ListForType(ItemMacro)))
                stream << Naming(CmdSendMacro, macro);
            break;
        case 6:
            // Names a bank when there is one, else a song; with neither, the case adds nothing.
            if (auto *bank = Pick<Bank>(rng, *setup.ListForType(ItemBank)))
                stream << Naming(CmdActivateBank, bank);
            else if (auto *song = Pick<Song>(rng, *setup.ListForType(ItemSong)))
                stream << Naming(CmdActivateSong, song);
            break;
        default:
            // Names an effect with state 0, 1 or 2, or else a pedal with param3 1 to 4.
            if (auto *stomp = Pick<Preset>(rng, *setup.ListForType(ItemStompbox)))
                stream << Naming(CmdActivateEffect, stomp, quint8(rng.bounded(3)));
            else if (auto *pedal =
                         Pick<ExpressionPedalSetup>(rng, *setup.ListForType(ItemExprPedal)))
                stream << Naming(CmdActivateContCtrl, pedal, quint8(rng.bounded(1, 5)));
            break;
        }
    }
}

void FillPedals(Setup &setup, QRandomGenerator &rng, const ItemList &presets)
{
    for (SetupItem *item : *setup.ListForType(ItemExprPedal)) {
        auto *pedal = static_cast<ExpressionPedalSetup *>(item);
        pedal->SetStatus(quint8(0xB0 | rng.bounded(16)));
        pedal->SetController(quint8(rng.bounded(128)));
        // A minimum of 0 to 63 and a maximum of 64 to 127 always keep the minimum below the
        // maximum.
        pedal->SetRangeMin(quint8(rng.bounded(64)));
        pedal->SetRangeMax(quint8(rng.bounded(64, 128)));
        pedal->SetSweepCurve(quint8(rng.bounded(4)));
        // Heel and tip are null when presets is empty; one pedal in three gets a macro when any
        // macro exists.
        pedal->SetHeelPreset(Pick<Preset>(rng, presets));
        pedal->SetTipPreset(Pick<Preset>(rng, presets));
        if (rng.bounded(3) == 0) {
            if (auto *macro = Pick<MessageGroup>(rng, *setup.ListForType(ItemMacro))) {
                pedal->SetMacroFlag(true);
                pedal->SetMacro(macro);
            }
        }
    }
}
} // namespace

QString RandomItemName(QRandomGenerator &rng)
{
    const QString &table = DisplayCharacterTable();
    QString name;
    const int n = 1 + rng.bounded(16);
    for (int i = 0; i < n; ++i)
        name += table.at(rng.bounded(int(table.size())));
    // Trimming leaves nothing when every drawn character is white space, and then the name becomes
    // "X", so the result is never empty.
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("X") : name;
}

void FillRandomSetup(Setup &setup, QRandomGenerator &rng, int controllerType, int perKind)
{
    GlobalData &g = *setup.globalData;
    ItemPool none;
    // Global settings are drawn with an empty pool before any item exists; the item references
    // among them are set at the end, once the lists are filled.
    RandomBlockSettings(g, rng, none);
    RandomEditorSettings(g, rng, none);
    // Set after the random settings so that the caller's type holds even if those settings wrote
    // this field.
    g.CONTROLLER_TYPE = controllerType;

    // Each item is appended at the end of its list. Three names in four are random and the rest
    // are empty, and every item gets a random comment.
    auto addAll = [&](int type) {
        for (int i = 0; i < perKind; ++i) {
            SetupItem *item = setup.InsertNewItem(int(setup.ListForType(type)->size()), type,
                                                  rng.bounded(4) ? RandomItemName(rng) : QString());
            item->SetComment(RandomComment(rng));
        }
    };

    if (controllerType == Setup::ControllerTypeDhFcb) {
        addAll(ItemMacro); // only for the streams to name; not written in this type
        addAll(ItemExprPedal);
        ItemList fixed;
        for (int i = 0; i < Setup::FixedPresetCount; ++i)
            fixed.append(setup.FixedPreset(i));
        // Pedals take their heel and tip presets from the fixed presets, the only presets this
        // type fills.
        FillPedals(setup, rng, fixed);
        for (int i = 0; i < Setup::FixedPresetCount; ++i) {
            Preset *preset = setup.FixedPreset(i);
            // Two fixed presets in three stay as the setup made them. The third gets a type, a
            // name, a comment, up to 5 first-stream commands and up to 2 second-stream commands.
            if (rng.bounded(3))
                continue;
            static const int types[] = {ItemPatch, ItemStompbox, ItemMomEffect};
            preset->SetType(types[rng.bounded(3)]);
            preset->SetName(RandomItemName(rng));
            preset->SetComment(RandomComment(rng));
            FillStream(setup, rng, preset->GetFirstStream(), rng.bounded(6));
            FillStream(setup, rng, preset->GetSecondStream(), rng.bounded(3));
        }
        // Macros are not part of this type's image: streams must not name them.
        for (int i = int(setup.ListForType(ItemMacro)->size()) - 1; i >= 0; --i)
            setup.DeleteItemAt(ItemMacro, i);
        // No macro remains and this branch adds no set list or bank list, so the globals naming
        // them are cleared.
        g.HB_MIDIMSG_MACRO = g.LB_MIDIMSG_MACRO = nullptr;
        g.DEFAULT_SETLIST = nullptr;
        g.DEFAULT_BANKLIST = nullptr;
        // Makes zero to nine picks, each appended to one of the default lists 1 to 9, so a pedal
        // can land in several lists or twice in one.
        for (int e = rng.bounded(10); e > 0; --e) {
            if (auto *pedal = Pick<ExpressionPedalSetup>(rng, *setup.ListForType(ItemExprPedal)))
                g.DefaultExprList(1 + rng.bounded(9))->append(pedal);
        }
        return;
    }

    // Every kind is inserted before any linking, so each pick below draws from full lists.
    for (int type :
         {ItemMacro, ItemPatch, ItemTrigger, ItemStompbox, ItemMomEffect, ItemPatchgroup,
          ItemTriggergroup, ItemExprPedal, ItemBank, ItemBanklist, ItemSong, ItemSetlist})
        addAll(type);

    const ItemList presets = *setup.ListForType(ItemAnyPreset);
    const ItemList banks = *setup.ListForType(ItemBank);
    FillPedals(setup, rng, presets);
    for (SetupItem *item : presets) {
        auto *preset = static_cast<Preset *>(item);
        if (preset->GetType() == ItemPatch)
            preset->SetToggle(rng.bounded(2));
        // Now and then a long stream.
        const int length = rng.bounded(10) == 0 ? 200 + rng.bounded(200) : rng.bounded(8);
        // One preset in ten gets 200 to 399 first-stream commands and the rest get 0 to 7; second
        // streams get 0 to 3.
        FillStream(setup, rng, preset->GetFirstStream(), length);
        FillStream(setup, rng, preset->GetSecondStream(), rng.bounded(4));
    }
    for (SetupItem *item : *setup.ListForType(ItemMacro))
        FillStream(setup, rng, static_cast<MessageGroup *>(item)->GetStream(), rng.bounded(10));
    for (int type : {ItemPatchgroup, ItemTriggergroup}) {
        // Patch groups draw from ItemAnyPatch and trigger groups draw from triggers, with up to
        // five members each and repeats allowed.
        const ItemList members =
            *setup.ListForType(type == ItemPatchgroup ? ItemAnyPatch : ItemTrigger);
        for (SetupItem *item : *setup.ListForType(type)) {
            auto *group = static_cast<PresetGroup *>(item);
            group->SetLinearScroll(rng.bounded(2));
            group->SetResetOnSelect(rng.bounded(2));
            for (int n = rng.bounded(6); n > 0; --n) {
                if (auto *preset = Pick<Preset>(rng, members))
                    group->GetPresets().append(preset);
            }
        }
    }
    const ItemList groups = *setup.ListForType(ItemAnyPresetgroup);
    for (SetupItem *item : banks) {
        auto *bank = static_cast<Bank *>(item);
        for (int n = rng.bounded(8); n > 0; --n) {
            // Keys lie in 0 to KeyLimit-1 and can repeat. One draw in three leaves no target and
            // adds no entry.
            const int key = rng.bounded(Bank::KeyLimit);
            SetupItem *target = nullptr;
            switch (rng.bounded(3)) {
            case 0:
                target = Pick<Preset>(rng, presets);
                break;
            case 1:
                target = Pick<PresetGroup>(rng, groups);
                break;
            default:
                break;
            }
            if (target)
                bank->GetSwitchMap().insert(key, target);
        }
        bank->SetDefaultPreset(Pick<Preset>(rng, presets));
        // Half the banks get a derived-from bank. That pick and the D1, D2 and D1D2 picks draw
        // from all banks, the bank itself included.
        if (rng.bounded(2))
            bank->SetDerivedFrom(Pick<Bank>(rng, banks));
        bank->SetD1Bank(Pick<Bank>(rng, banks));
        bank->SetD2Bank(Pick<Bank>(rng, banks));
        bank->SetD1D2Bank(Pick<Bank>(rng, banks));
    }
    for (SetupItem *item : *setup.ListForType(ItemBanklist)) {
        auto *list = static_cast<BankList *>(item);
        // Up to five banks per bank list, with repeats allowed.
        for (int n = rng.bounded(6); n > 0; --n) {
            if (auto *bank = Pick<Bank>(rng, banks))
                list->GetBanks().append(bank);
        }
    }
    const ItemList songs = *setup.ListForType(ItemSong);
    for (SetupItem *item : songs) {
        auto *song = static_cast<Song *>(item);
        song->SetBank(Pick<Bank>(rng, banks));
        song->SetDefaultPreset(Pick<Preset>(rng, presets));
        song->SetPresetList(Pick<PresetGroup>(rng, groups));
        // Half the songs get lyrics, and each verse then has a one-in-two chance of text made of
        // two names joined by a space.
        if (rng.bounded(2)) {
            song->SetHasLyrics(true);
            for (int v = 0; v < Song::VerseCount; ++v) {
                if (rng.bounded(2))
                    song->SetVerse(v,
                                   RandomItemName(rng) + QStringLiteral(" ") + RandomItemName(rng));
            }
        }
    }
    for (SetupItem *item : *setup.ListForType(ItemSetlist)) {
        auto *setList = static_cast<SetList *>(item);
        // Up to five entries per set list; each wraps a picked song with a random flag.
        for (int n = rng.bounded(6); n > 0; --n) {
            if (auto *song = Pick<Song>(rng, songs))
                setList->GetSongs().append(new SetlistSong(song, rng.bounded(2)));
        }
    }
    // Any of these is null when its list is empty.
    g.HB_MIDIMSG_MACRO = Pick<MessageGroup>(rng, *setup.ListForType(ItemMacro));
    g.LB_MIDIMSG_MACRO = Pick<MessageGroup>(rng, *setup.ListForType(ItemMacro));
    g.DEFAULT_SETLIST = Pick<SetList>(rng, *setup.ListForType(ItemSetlist));
    g.DEFAULT_BANKLIST = Pick<BankList>(rng, *setup.ListForType(ItemBanklist));
    for (int e = rng.bounded(10); e > 0; --e) {
        if (auto *pedal = Pick<ExpressionPedalSetup>(rng, *setup.ListForType(ItemExprPedal)))
            g.DefaultExprList(1 + rng.bounded(9))->append(pedal);
    }
}
