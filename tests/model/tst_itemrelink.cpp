/*
 * Tests how items that were imported by name get relinked against a Setup. RelinkByName looks each
 * name up among the items of the matching kind. If the name is found, the reference is pointed at
 * that item; if not, a new named item is added to the setup's list for that kind and later
 * references find it. The tests build setups by hand, import single text lines or put named
 * placeholders into command streams, relink, and then count the setup's lists to see what was
 * added. They also cover the union lists for several preset kinds, which are rebuilt each time
 * they are requested.
 */
#include "Bank.h"
#include "BankList.h"
#include "CustomMessage.h"
#include "DummyItem.h"
#include "ExpressionPedalSetup.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "SetlistSong.h"
#include "Setup.h"
#include "Song.h"

#include <QtTest>

#include <memory>

namespace {
// A setup the test fills directly; the setup owns what joins its lists.
struct OwnedSetup
{
    // Deleting the setup is what frees every item that Add placed in its lists.
    Setup setup;
    // Names the item and appends it to the list for its own type. ListForType must return a list
    // for that type, because the result is dereferenced without a check.
    template <class T> T *Add(T *item, const char *name)
    {
        item->SetName(QString::fromLatin1(name));
        setup.ListForType(item->GetType())->append(item);
        return item;
    }
};
} // namespace

// References read by name, relinked through the setup's look-ups.
class TestItemRelink : public QObject
{
    Q_OBJECT

private slots:
    void bankRelinks();
    void missingItemsJoinTheSetup();
    void presetByType();
    void fixedPresetsInControllerTypeFive();
    void patchLookupSkipsOtherKinds();
    void groupLookups();
    void listsAndSongs();
    void pedalRelinks();
    void commandsRelink();
    void unionListsRebuiltOnRequest();
};

void TestItemRelink::bankRelinks()
{
    OwnedSetup owned;
    auto *patch = owned.Add(new Preset(ItemPatch), "CLEAN");
    auto *stomp = owned.Add(new Preset(ItemStompbox), "CHORUS");
    auto *group = owned.Add(new PresetGroup(ItemPatchgroup), "GROUP");
    auto *base = owned.Add(new Bank, "BASE");
    // The image order gets items of mixed kinds, so the look-ups must also work when this list is
    // filled.
    owned.setup.imageOrder << base << patch << stomp;

    auto *bank = owned.Add(new Bank, "LIVE");
    QString error;
    // Switch numbers in the text are 1-based, so "switch 01" lands at key 0 and "switch 04" at key
    // 3. The two-letter tag picks the kind that is searched.
    for (const char *line :
         {"DEFAULTPRESET CLEAN", "DERIVED FROM BASE", "D1 BANK       BASE", "switch 01 : PA CLEAN",
          "switch 02 : SB CHORUS", "switch 03 : PG GROUP", "switch 04 : CL"})
        QVERIFY(bank->Import(QString::fromLatin1(line), error));
    bank->RelinkByName(&owned.setup);

    QCOMPARE(bank->GetDefaultPreset(), patch);
    QCOMPARE(bank->GetDerivedFrom(), base);
    QCOMPARE(bank->GetD1Bank(), base);
    QCOMPARE(bank->GetSwitchMap().value(0), patch);
    QCOMPARE(bank->GetSwitchMap().value(1), stomp);
    QCOMPARE(bank->GetSwitchMap().value(2), group);
    QVERIFY(Bank::IsClearedSwitch(bank->GetSwitchMap().value(3)));
    // Every name resolved to an existing item, so LIVE and BASE are still the only banks and CLEAN
    // the only patch.
    QCOMPARE(owned.setup.ListForType(ItemBank)->size(), 2);
    QCOMPARE(owned.setup.ListForType(ItemPatch)->size(), 1);
}

void TestItemRelink::missingItemsJoinTheSetup()
{
    OwnedSetup owned;
    auto *bank = owned.Add(new Bank, "LIVE");
    auto *other = owned.Add(new Bank, "OTHER");
    QString error;
    // No bank called NEW BANK exists yet; both references name it.
    QVERIFY(bank->Import(QStringLiteral("D1 BANK       NEW BANK"), error));
    QVERIFY(other->Import(QStringLiteral("D2 BANK       NEW BANK"), error));
    bank->RelinkByName(&owned.setup);
    other->RelinkByName(&owned.setup);

    // The first reference brings the named item in; the second finds it.
    const ItemList &banks = *owned.setup.ListForType(ItemBank);
    // LIVE and OTHER are at indices 0 and 1, and the bank added by the first relink is appended at
    // index 2.
    QCOMPARE(banks.size(), 3);
    QCOMPARE(banks.at(2)->GetName(), QStringLiteral("NEW BANK"));
    QVERIFY(!banks.at(2)->IsPlaceholder());
    QCOMPARE(bank->GetD1Bank(), banks.at(2));
    QCOMPARE(other->GetD2Bank(), banks.at(2));
    // Relinking again changes nothing.
    bank->RelinkByName(&owned.setup);
    // The D1 reference already points at a real item, so the second relink adds nothing.
    QCOMPARE(owned.setup.ListForType(ItemBank)->size(), 3);
}

void TestItemRelink::presetByType()
{
    OwnedSetup owned;
    auto *stomp = owned.Add(new Preset(ItemStompbox), "SAME");
    auto *group = owned.Add(new PresetGroup(ItemPatchgroup), "G");
    QString error;
    // A group import line is just a preset name.
    QVERIFY(group->Import(QStringLiteral("SAME"), error));
    group->RelinkByName(&owned.setup);
    // A Patch reference searches every preset kind.
    QCOMPARE(group->GetPresets().at(0), stomp);

    auto *bank = owned.Add(new Bank, "B");
    // TR asks for a trigger. The only SAME in the setup is a stompbox, so it does not match.
    QVERIFY(bank->Import(QStringLiteral("switch 01 : TR SAME"), error));
    bank->RelinkByName(&owned.setup);
    // A Trigger reference searches the triggers only, and adds one.
    QVERIFY(bank->GetSwitchMap().value(0) != stomp);
    // The trigger list started out empty; the new trigger named SAME is its only entry.
    QCOMPARE(owned.setup.ListForType(ItemTrigger)->size(), 1);
    QCOMPARE(bank->GetSwitchMap().value(0), owned.setup.ListForType(ItemTrigger)->at(0));
}

void TestItemRelink::fixedPresetsInControllerTypeFive()
{
    OwnedSetup owned;
    // Under this controller type a fixed-preset name resolves through loadedFixedPresets instead
    // of the ordinary preset lists.
    owned.setup.SetControllerType(Setup::ControllerTypeDhFcb);
    auto *fixed = new Preset(ItemPatch);
    fixed->SetName(QStringLiteral("PRESET 001"));
    // The preset is not placed in any setup list, only in loadedFixedPresets.
    fixed->SetAddress(FixedPresetBase);
    owned.setup.loadedFixedPresets << fixed;

    ExpressionPedalSetup pedal;
    QString error;
    QVERIFY(pedal.Import(QStringLiteral("  Heel patch      :   PRESET 001"), error));
    QVERIFY(pedal.Import(QStringLiteral("  Tip stompbox    :   PRESET 002"), error));
    pedal.RelinkByName(&owned.setup);
    QCOMPARE(pedal.GetHeelPreset(), fixed);
    // PRESET 002 did not exist, so it is appended to loadedFixedPresets at index 1.
    QCOMPARE(owned.setup.loadedFixedPresets.size(), 2);
    QCOMPARE(pedal.GetTipPreset(), owned.setup.loadedFixedPresets.at(1));
    // Although the line says stompbox, the stompbox list stays empty, because the missing fixed
    // preset went into loadedFixedPresets.
    QVERIFY(owned.setup.ListForType(ItemStompbox)->isEmpty());
}

void TestItemRelink::patchLookupSkipsOtherKinds()
{
    OwnedSetup owned;
    // The image order holds items of every kind; a bank named like the preset must not
    // stand in for it.
    auto *bank = owned.Add(new Bank, "INTRO");
    owned.setup.imageOrder << bank;
    Song song;
    QString error;
    QVERIFY(song.Import(QStringLiteral("DEFAULT PRESET INTRO"), error));
    song.RelinkByName(&owned.setup);
    // A bank is named INTRO, yet the preset look-up ignores it and creates a new patch called
    // INTRO.
    QVERIFY(song.GetDefaultPreset() != nullptr);
    QVERIFY(static_cast<SetupItem *>(song.GetDefaultPreset()) != bank);
    QCOMPARE(song.GetDefaultPreset()->GetType(), ItemPatch);
    QCOMPARE(owned.setup.ListForType(ItemPatch)->size(), 1);
}

void TestItemRelink::groupLookups()
{
    OwnedSetup owned;
    auto *trigGroup = owned.Add(new PresetGroup(ItemTriggergroup), "ANY");
    Bank bank;
    QString error;
    QVERIFY(bank.Import(QStringLiteral("switch 01 : PG ANY"), error));
    QVERIFY(bank.Import(QStringLiteral("switch 02 : TG ANY"), error));
    QVERIFY(bank.Import(QStringLiteral("switch 03 : TG NEWTG"), error));
    bank.RelinkByName(&owned.setup);
    // A patch-group reference finds trigger groups too.
    QCOMPARE(bank.GetSwitchMap().value(0), trigGroup);
    QCOMPARE(bank.GetSwitchMap().value(1), trigGroup);
    // TG NEWTG adds a second trigger group. No patch group is created by any of the three lines.
    QCOMPARE(owned.setup.ListForType(ItemTriggergroup)->size(), 2);
    QVERIFY(owned.setup.ListForType(ItemPatchgroup)->isEmpty());
    // Empties the stack bank's map before it goes out of scope, so it no longer holds pointers to
    // items the setup owns.
    bank.GetSwitchMap().clear();
}

void TestItemRelink::listsAndSongs()
{
    OwnedSetup owned;
    auto *bank = owned.Add(new Bank, "VERSE");
    auto *song = owned.Add(new Song, "OPENER");
    auto *list = owned.Add(new BankList, "BL");
    auto *setList = owned.Add(new SetList, "GIG");
    QString error;
    // The trailing padding must not become part of the looked-up name, or VERSE would not be
    // found.
    QVERIFY(list->Import(QStringLiteral("VERSE            "), error));
    QVERIFY(list->Import(QStringLiteral("CHORUS"), error));
    // The [SKIP] suffix is separated from the song name before the look-up, so the name still
    // resolves to OPENER.
    QVERIFY(setList->Import(QStringLiteral("OPENER           [SKIP]"), error));
    QVERIFY(setList->Import(QStringLiteral("CLOSER"), error));
    QVERIFY(song->Import(QStringLiteral("USES BANK VERSE"), error));
    QVERIFY(song->Import(QStringLiteral("PRESETLIST PL"), error));
    // Relinks in a fixed order: list, set list, song.
    for (SetupItem *item : {static_cast<SetupItem *>(list), static_cast<SetupItem *>(setList),
                            static_cast<SetupItem *>(song)})
        item->RelinkByName(&owned.setup);

    QCOMPARE(list->GetBanks().at(0), bank);
    // CHORUS is not in the setup, so a new bank is added under that name.
    QCOMPARE(list->GetBanks().at(1)->GetName(), QStringLiteral("CHORUS"));
    QCOMPARE(owned.setup.ListForType(ItemBank)->size(), 2);
    QCOMPARE(setList->GetSongs().at(0)->GetSong(), song);
    QCOMPARE(setList->GetSongs().at(1)->GetSongName(), QStringLiteral("CLOSER"));
    // OPENER was already there; CLOSER is the second song, added by the set list's relink.
    QCOMPARE(owned.setup.ListForType(ItemSong)->size(), 2);
    QCOMPARE(song->GetBank(), bank);
    // PL named no existing group, so one patch group is created for the song.
    QCOMPARE(owned.setup.ListForType(ItemPatchgroup)->size(), 1);
    QCOMPARE(song->GetPresetList(), owned.setup.ListForType(ItemPatchgroup)->at(0));
}

void TestItemRelink::pedalRelinks()
{
    OwnedSetup owned;
    auto *macro = owned.Add(new MessageGroup, "M");
    auto *pedal = owned.Add(new ExpressionPedalSetup, "P");
    QString error;
    // The name M must resolve to the macro that already exists.
    QVERIFY(pedal->Import(QStringLiteral("  Macro           :   M"), error));
    pedal->RelinkByName(&owned.setup);
    QCOMPARE(pedal->GetMacro(), macro);
    QVERIFY(pedal->GetMacroFlag());
    // The existing macro was reused, so no second macro is created.
    QCOMPARE(owned.setup.ListForType(ItemMacro)->size(), 1);
}

void TestItemRelink::commandsRelink()
{
    OwnedSetup owned;
    auto *stomp = owned.Add(new Preset(ItemStompbox), "CHORUS");
    auto *preset = owned.Add(new Preset(ItemPatch), "MAIN");
    auto *macro = owned.Add(new MessageGroup, "CALLER");
    // Builds a command of the given type whose item is the given placeholder. RelinkByName then
    // has to replace that placeholder with a real item.
    auto naming = [](CommandType type, SetupItem *item) {
        auto *command = new CustomMessage(type);
        command->SetItem(item);
        return command;
    };
    // The CHORUS placeholder is created as a stompbox so that it resolves to the existing
    // stompbox. NEW MACRO names nothing yet.
    preset->GetFirstStream() << naming(CmdActivateEffect,
                                       SetupItem::MakeNamedPlaceholder<Preset>(
                                           QStringLiteral("CHORUS"), ItemStompbox))
                             << naming(CmdSendMacro, SetupItem::MakeNamedPlaceholder<MessageGroup>(
                                                         QStringLiteral("NEW MACRO")));
    preset->GetSecondStream() << naming(
        CmdActivateBank, SetupItem::MakeNamedPlaceholder<Bank>(QStringLiteral("BANK X")));
    // A trigger-group placeholder named TG. The setup has no trigger groups, so relinking must
    // create one.
    macro->GetStream() << naming(CmdAssignSwitch, SetupItem::MakeNamedPlaceholder<PresetGroup>(
                                                      QStringLiteral("TG"), ItemTriggergroup));
    preset->RelinkByName(&owned.setup);
    macro->RelinkByName(&owned.setup);

    auto itemOf = [](Command *command) { return static_cast<CustomMessage *>(command)->GetItem(); };
    QCOMPARE(itemOf(preset->GetFirstStream().at(0)), stomp);
    SetupItem *newMacro = itemOf(preset->GetFirstStream().at(1));
    // CALLER is macro 0, and the macro created for NEW MACRO is appended at index 1.
    QCOMPARE(owned.setup.ListForType(ItemMacro)->size(), 2);
    QCOMPARE(owned.setup.ListForType(ItemMacro)->at(1), newMacro);
    QVERIFY(!newMacro->IsPlaceholder());
    // BANK X is the only bank, so it is the one the relink added.
    QCOMPARE(itemOf(preset->GetSecondStream().at(0)), owned.setup.ListForType(ItemBank)->at(0));
    QCOMPARE(itemOf(macro->GetStream().at(0)), owned.setup.ListForType(ItemTriggergroup)->at(0));
}

void TestItemRelink::unionListsRebuiltOnRequest()
{
    OwnedSetup owned;
    auto *patch = owned.Add(new Preset(ItemPatch), "P");
    // Keeps the pointer that the first request returned, to show later that it is not updated.
    ItemList *kept = owned.setup.ListForType(ItemAnyPreset);
    QCOMPARE(*kept, ItemList{patch});
    auto *stomp = owned.Add(new Preset(ItemStompbox), "S");
    auto *trigger = owned.Add(new Preset(ItemTrigger), "T");
    // The list fetched earlier still holds one entry. Adding items does not refresh it; only a new
    // request rebuilds the union.
    QCOMPARE(kept->size(), 1);
    // The rebuilt union lists patches, then triggers, then stompboxes, regardless of the order in
    // which they were added.
    QCOMPARE(*owned.setup.ListForType(ItemAnyPreset), (ItemList{patch, trigger, stomp}));
    QCOMPARE(*owned.setup.ListForType(ItemAnyEffect), ItemList{stomp});
    QCOMPARE(*owned.setup.ListForType(ItemAnyPatch), (ItemList{patch, trigger}));
    QCOMPARE(owned.setup.FindInAnyPreset(QStringLiteral("S")), stomp);
    // FindPatch does not return S, because the patch look-up leaves stompboxes out.
    QVERIFY(!owned.setup.FindPatch(QStringLiteral("S")));
    // These values give no list, so callers must check the result for null.
    QVERIFY(!owned.setup.ListForType(ItemNone));
    QVERIFY(!owned.setup.ListForType(3));
    QVERIFY(!owned.setup.ListForType(ItemFCBPreset));
    QVERIFY(!owned.setup.ListForType(ItemDummy));
    QVERIFY(!owned.setup.ListForType(ItemCommand));
    // Kinds without a look-up come back as they are, and nothing joins the setup.
    DummyItem dummy;
    // A kind that has no look-up is returned as the same pointer, and null goes in and comes out
    // as null.
    QCOMPARE(owned.setup.ResolveOrAddItem(&dummy), &dummy);
    QCOMPARE(owned.setup.ResolveOrAddItem(nullptr), nullptr);
}

QTEST_GUILESS_MAIN(TestItemRelink)
#include "tst_itemrelink.moc"
