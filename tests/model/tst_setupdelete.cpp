/*
 * Tests that deleting an item from a Setup also removes every reference to it that the checks
 * below can see. Each test builds a small setup with Add and Naming, points fields, lists and
 * commands at the doomed item, then calls DeleteItemAt. It then asserts which references were
 * cleared or pruned and which survive. VerifyNoDangling closes most tests: it compares every
 * pointer Referenced collects against the items Live still holds, then builds the image. The
 * random test repeats deletions on a filled setup and reloads the saved file after each one.
 */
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
#include "SetupFixture.h"
#include "Song.h"

#include <QtTest>

// Deleting items: every reference to a deleted item is taken away first.
class TestSetupDelete : public QObject
{
    Q_OBJECT

private slots:
    void pedalTwiceInDefaultList();
    void defaultSetlistMovesOn();
    void defaultBanklistMovesOn();
    void highAndLowByteMacros();
    void macroOfPedals();
    void commandsInEveryFixedPreset_data();
    void commandsInEveryFixedPreset();
    void staleReferencesOfARetypedPreset();
    void bankReferences();
    void presetAndGroupReferences();
    void songInSetLists();
    void randomDeletionsLeaveNoDanglingReference_data();
    void randomDeletionsLeaveNoDanglingReference();

private:
    // Builds a custom command of the given type that names item, so a test can place a reference
    // to item in any message stream.
    static CustomMessage *Naming(CommandType type, SetupItem *item)
    {
        auto *command = new CustomMessage(type);
        command->SetItem(item);
        return command;
    }
    // Appends at the end of the type's list, so the first item added of a type sits at index 0 and
    // the second at index 1; the DeleteItemAt indices in the tests rely on this order.
    template <class T> static T *Add(Setup &setup, int type, const char *name)
    {
        const int index = int(setup.ListForType(type)->size());
        return static_cast<T *>(setup.InsertNewItem(index, type, QString::fromLatin1(name)));
    }
    // Every item some reference of the setup points at.
    static QSet<const SetupItem *> Referenced(Setup &setup);
    static QSet<const SetupItem *> Live(Setup &setup);
    static void VerifyNoDangling(Setup &setup);
};

// Walks every kind of reference the tests create: custom commands in fixed, list and macro
// streams, bank fields and switch maps, bank lists, songs, set lists, preset groups, pedals, the
// default pedal lists and the global pointers.
QSet<const SetupItem *> TestSetupDelete::Referenced(Setup &setup)
{
    QSet<const SetupItem *> refs;
    auto stream = [&refs](const MessageStream &s) {
        for (const Command *command : s) {
            // Only custom commands carry an item, so plain MIDI messages are skipped.
            if (command && command->IsCustom())
                refs.insert(static_cast<const CustomMessage *>(command)->GetItem());
        }
    };
    for (int i = 0; i < Setup::FixedPresetCount; ++i) {
        stream(setup.FixedPreset(i)->GetFirstStream());
        stream(setup.FixedPreset(i)->GetSecondStream());
    }
    for (SetupItem *item : *setup.ListForType(ItemAnyPreset)) {
        stream(static_cast<Preset *>(item)->GetFirstStream());
        stream(static_cast<Preset *>(item)->GetSecondStream());
    }
    for (SetupItem *item : *setup.ListForType(ItemMacro))
        stream(static_cast<MessageGroup *>(item)->GetStream());
    for (SetupItem *item : *setup.ListForType(ItemBank)) {
        auto *bank = static_cast<Bank *>(item);
        // Entries that Bank::IsClearedSwitch reports are not counted as item references.
        for (SetupItem *entry : bank->GetSwitchMap())
            if (!Bank::IsClearedSwitch(entry))
                refs.insert(entry);
        refs << bank->GetDefaultPreset() << bank->GetDerivedFrom() << bank->GetD1Bank()
             << bank->GetD2Bank() << bank->GetD1D2Bank();
    }
    for (SetupItem *item : *setup.ListForType(ItemBanklist))
        for (Bank *bank : static_cast<BankList *>(item)->GetBanks())
            refs.insert(bank);
    for (SetupItem *item : *setup.ListForType(ItemSong)) {
        auto *song = static_cast<Song *>(item);
        refs << song->GetBank() << song->GetDefaultPreset() << song->GetPresetList();
    }
    for (SetupItem *item : *setup.ListForType(ItemSetlist))
        for (SetlistSong *entry : static_cast<SetList *>(item)->GetSongs())
            refs.insert(entry->GetSong());
    for (int type : {ItemPatchgroup, ItemTriggergroup})
        for (SetupItem *item : *setup.ListForType(type))
            for (Preset *preset : static_cast<PresetGroup *>(item)->GetPresets())
                refs.insert(preset);
    for (SetupItem *item : *setup.ListForType(ItemExprPedal)) {
        auto *pedal = static_cast<ExpressionPedalSetup *>(item);
        refs << pedal->GetHeelPreset() << pedal->GetTipPreset() << pedal->GetMacro();
    }
    const GlobalData &g = *setup.globalData;
    for (int n = 1; n <= GlobalData::DefaultExprLists; ++n)
        for (ExpressionPedalSetup *pedal : *g.DefaultExprList(n))
            refs.insert(pedal);
    refs << g.HB_MIDIMSG_MACRO << g.LB_MIDIMSG_MACRO << g.DEFAULT_SETLIST << g.DEFAULT_BANKLIST;
    // Unset pointers, such as a bank with no default preset, add nullptr to the set; removing it
    // keeps them from failing the liveness check.
    refs.remove(nullptr);
    return refs;
}

// Gathers every item in the lists of the given types plus all fixed presets. A pointer from
// Referenced that is missing here points at an item that was deleted.
QSet<const SetupItem *> TestSetupDelete::Live(Setup &setup)
{
    QSet<const SetupItem *> live;
    // This must list the same types the random test deletes from at 608, or a deleted item's
    // pointer could pass unnoticed.
    for (int type : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14})
        for (SetupItem *item : *setup.ListForType(type))
            live.insert(item);
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        live.insert(setup.FixedPreset(i));
    return live;
}

// A failed QVERIFY here returns only from this helper, so a caller that goes on afterwards must
// check QTest::currentTestFailed itself, as the random test does at 619.
void TestSetupDelete::VerifyNoDangling(Setup &setup)
{
    const QSet<const SetupItem *> live = Live(setup);
    for (const SetupItem *ref : Referenced(setup))
        QVERIFY(live.contains(ref));
    // Writing touches every reference; the sanitizer reports any that dangles.
    QVERIFY(setup.BuildImage());
}

// P is in default list 1 twice and in list 9 once. Deleting it must remove all three entries,
// including the duplicate, while Q keeps its place in list 1.
void TestSetupDelete::pedalTwiceInDefaultList()
{
    Setup setup;
    auto *pedal = Add<ExpressionPedalSetup>(setup, ItemExprPedal, "P");
    auto *other = Add<ExpressionPedalSetup>(setup, ItemExprPedal, "Q");
    *setup.globalData->DefaultExprList(1) << pedal << pedal << other;
    *setup.globalData->DefaultExprList(9) << pedal;
    QVERIFY(setup.DeleteItemAt(ItemExprPedal, 0));
    QCOMPARE(*setup.globalData->DefaultExprList(1), QList<ExpressionPedalSetup *>{other});
    QVERIFY(setup.globalData->DefaultExprList(9)->isEmpty());
    VerifyNoDangling(setup);
}

// Deleting the default set list A hands the default to B, and the command in fixed preset 2 that
// activated A is removed. Deleting B, the last one, leaves no default at all.
void TestSetupDelete::defaultSetlistMovesOn()
{
    Setup setup;
    auto *a = Add<SetList>(setup, ItemSetlist, "A");
    auto *b = Add<SetList>(setup, ItemSetlist, "B");
    setup.globalData->DEFAULT_SETLIST = a;
    setup.FixedPreset(2)->GetFirstStream() << Naming(CmdActivateSetlist, a);
    QVERIFY(setup.DeleteItemAt(ItemSetlist, 0));
    QCOMPARE(setup.globalData->DEFAULT_SETLIST, b);
    QVERIFY(setup.FixedPreset(2)->GetFirstStream().isEmpty());
    QVERIFY(setup.DeleteItemAt(ItemSetlist, 0));
    QVERIFY(!setup.globalData->DEFAULT_SETLIST);
    VerifyNoDangling(setup);
}

// The default falls back to the remaining list A even though the deleted B was last, so it does
// not depend on there being a next list.
void TestSetupDelete::defaultBanklistMovesOn()
{
    Setup setup;
    auto *a = Add<BankList>(setup, ItemBanklist, "A");
    auto *b = Add<BankList>(setup, ItemBanklist, "B");
    setup.globalData->DEFAULT_BANKLIST = b;
    QVERIFY(setup.DeleteItemAt(ItemBanklist, 1));
    QCOMPARE(setup.globalData->DEFAULT_BANKLIST, a);
    VerifyNoDangling(setup);
}

// Deleting LOW clears only the low-byte macro, and the on-beat flag stays while HIGH remains.
// Deleting HIGH at index 0 clears both pointers, including LOW2, which was not deleted, and turns
// the flag off.
void TestSetupDelete::highAndLowByteMacros()
{
    Setup setup;
    auto *high = Add<MessageGroup>(setup, ItemMacro, "HIGH");
    auto *low = Add<MessageGroup>(setup, ItemMacro, "LOW");
    GlobalData &g = *setup.globalData;
    g.HB_MIDIMSG_MACRO = high;
    g.LB_MIDIMSG_MACRO = low;
    g.SEND_MIDIMSG_ON_BEAT = true;
    QVERIFY(setup.DeleteItemAt(ItemMacro, 1));
    QCOMPARE(g.HB_MIDIMSG_MACRO, high);
    QVERIFY(!g.LB_MIDIMSG_MACRO);
    QVERIFY(g.SEND_MIDIMSG_ON_BEAT);
    g.LB_MIDIMSG_MACRO = Add<MessageGroup>(setup, ItemMacro, "LOW2");
    QVERIFY(setup.DeleteItemAt(ItemMacro, 0));
    QVERIFY(!g.HB_MIDIMSG_MACRO);
    QVERIFY(!g.LB_MIDIMSG_MACRO);
    QVERIFY(!g.SEND_MIDIMSG_ON_BEAT);
    VerifyNoDangling(setup);
}

// The second stream holds one MIDI message and two commands naming the macro. Both commands must
// go, leaving size 1, and the pedal loses its macro.
void TestSetupDelete::macroOfPedals()
{
    Setup setup;
    auto *macro = Add<MessageGroup>(setup, ItemMacro, "M");
    auto *pedal = Add<ExpressionPedalSetup>(setup, ItemExprPedal, "P");
    pedal->SetMacroFlag(true);
    pedal->SetMacro(macro);
    auto *patch = Add<Preset>(setup, ItemPatch, "PATCH");
    patch->GetSecondStream() << new MidiMessage(0xC0, 1, 0) << Naming(CmdSendMacro, macro)
                             << Naming(CmdSendMacro, macro);
    QVERIFY(setup.DeleteItemAt(ItemMacro, 0));
    QVERIFY(!pedal->GetMacro());
    QCOMPARE(patch->GetSecondStream().size(), 1);
    VerifyNoDangling(setup);
}

void TestSetupDelete::commandsInEveryFixedPreset_data()
{
    QTest::addColumn<int>("controllerType");
    for (int type : {int(ControllerDH), int(ControllerDHFCB), int(ControllerFCBZel)})
        QTest::addRow("type %d", type) << type;
}

// Pedal commands sit in fixed presets 5, 150 and 1009 and in a list patch. Each must be removed
// for every controller type, even though NUM_BANKS is set to 10.
void TestSetupDelete::commandsInEveryFixedPreset()
{
    QFETCH(int, controllerType);
    Setup setup;
    setup.SetControllerType(controllerType);
    setup.globalData->NUM_BANKS = 10;
    auto *pedal = Add<ExpressionPedalSetup>(setup, ItemExprPedal, "P");
    auto *patch = Add<Preset>(setup, ItemPatch, "LIST PATCH");
    for (Preset *preset : {setup.FixedPreset(5), setup.FixedPreset(150), patch})
        preset->GetFirstStream() << Naming(CmdActivateContCtrl, pedal);
    setup.FixedPreset(1009)->GetSecondStream() << Naming(CmdActivateContCtrl, pedal);
    QVERIFY(setup.DeleteItemAt(ItemExprPedal, 0));
    QVERIFY(setup.FixedPreset(5)->GetFirstStream().isEmpty());
    QVERIFY(setup.FixedPreset(150)->GetFirstStream().isEmpty());
    QVERIFY(setup.FixedPreset(1009)->GetSecondStream().isEmpty());
    QVERIFY(patch->GetFirstStream().isEmpty());
    VerifyNoDangling(setup);
}

// A stompbox turned into a patch: the commands that switch it go from presets and macros,
// those that may name a patch stay.
void TestSetupDelete::staleReferencesOfARetypedPreset()
{
    // Both commands are still valid while fx is a stompbox, so the first RemoveStaleReferences
    // keeps the size at 2. After fx is retyped as a patch, only CmdActivateEffect goes, whichever
    // position it holds, in the preset and the macro alike. RemoveReferences then removes the
    // CmdIf commands as well.
    Setup setup;
    Preset *fx = setup.FixedPreset(14);
    fx->SetType(ItemStompbox);
    auto *macro = Add<MessageGroup>(setup, ItemMacro, "M");
    QVERIFY(!setup.IsReferenced(fx));
    setup.FixedPreset(0)->GetSecondStream() << Naming(CmdActivateEffect, fx) << Naming(CmdIf, fx);
    macro->GetStream() << Naming(CmdIf, fx) << Naming(CmdActivateEffect, fx);
    QVERIFY(setup.IsReferenced(fx));
    setup.RemoveStaleReferences(fx);
    QCOMPARE(setup.FixedPreset(0)->GetSecondStream().size(), 2);
    fx->SetType(ItemPatch);
    setup.RemoveStaleReferences(fx);
    for (const MessageStream *stream :
         {&setup.FixedPreset(0)->GetSecondStream(), &macro->GetStream()}) {
        QCOMPARE(stream->size(), 1);
        QCOMPARE(stream->first()->GetType(), CmdIf);
    }
    QVERIFY(setup.IsReferenced(fx));
    setup.RemoveReferences(fx);
    QVERIFY(!setup.IsReferenced(fx));
}

// Every bank pointer of STAYS names GONE, and GONE in turn points at STAYS. That second reference,
// held by the item being deleted, must not keep STAYS from surviving untouched.
void TestSetupDelete::bankReferences()
{
    Setup setup;
    auto *gone = Add<Bank>(setup, ItemBank, "GONE");
    auto *bank = Add<Bank>(setup, ItemBank, "STAYS");
    bank->SetDerivedFrom(gone);
    bank->SetD1Bank(gone);
    bank->SetD2Bank(gone);
    bank->SetD1D2Bank(gone);
    gone->SetD1Bank(bank);
    auto *song = Add<Song>(setup, ItemSong, "SONG");
    song->SetBank(gone);
    auto *list = Add<BankList>(setup, ItemBanklist, "LIST");
    // GONE appears three times, and only STAYS is left once all of them are pruned.
    list->GetBanks() << gone << gone << bank << gone;
    setup.ListForType(ItemMacro);
    auto *macro = Add<MessageGroup>(setup, ItemMacro, "M");
    macro->GetStream() << Naming(CmdActivateBank, gone) << Naming(CmdActivateBank, bank);
    QVERIFY(setup.DeleteItemAt(ItemBank, 0));
    QVERIFY(!bank->GetDerivedFrom() && !bank->GetD1Bank() && !bank->GetD2Bank() &&
            !bank->GetD1D2Bank());
    QVERIFY(!song->GetBank());
    QCOMPARE(list->GetBanks(), QList<Bank *>{bank});
    QCOMPARE(macro->GetStream().size(), 1);
    // STAYS, now first in the list, reports this address after the deletion.
    QCOMPARE(bank->GetAddress(), 0x5000);
    VerifyNoDangling(setup);
}

// P fills switch map keys 0 and 2, the group fills key 1 and KEEP fills key 3. Deleting P removes
// keys 0 and 2 without renumbering, leaving {1, 3}. Deleting the group then removes key 1 and
// clears the song's preset list.
void TestSetupDelete::presetAndGroupReferences()
{
    Setup setup;
    auto *patch = Add<Preset>(setup, ItemPatch, "P");
    auto *keep = Add<Preset>(setup, ItemPatch, "KEEP");
    auto *group = Add<PresetGroup>(setup, ItemPatchgroup, "G");
    group->GetPresets() << patch << patch << keep << patch;
    auto *bank = Add<Bank>(setup, ItemBank, "B");
    bank->GetSwitchMap().insert(0, patch);
    bank->GetSwitchMap().insert(1, group);
    bank->GetSwitchMap().insert(2, patch);
    bank->GetSwitchMap().insert(3, keep);
    bank->SetDefaultPreset(patch);
    auto *song = Add<Song>(setup, ItemSong, "S");
    song->SetDefaultPreset(patch);
    song->SetPresetList(group);
    auto *pedal = Add<ExpressionPedalSetup>(setup, ItemExprPedal, "E");
    pedal->SetHeelPreset(patch);
    pedal->SetTipPreset(patch);
    QVERIFY(setup.DeleteItemAt(ItemPatch, 0));
    QCOMPARE(group->GetPresets(), QList<Preset *>{keep});
    QCOMPARE(bank->GetSwitchMap().keys(), (QList<int>{1, 3}));
    QVERIFY(!bank->GetDefaultPreset() && !song->GetDefaultPreset());
    QVERIFY(!pedal->GetHeelPreset() && !pedal->GetTipPreset());
    QVERIFY(setup.DeleteItemAt(ItemPatchgroup, 0));
    QCOMPARE(bank->GetSwitchMap().keys(), QList<int>{3});
    QVERIFY(!song->GetPresetList());
    VerifyNoDangling(setup);
}

// Every entry for S is dropped, whatever its second constructor argument is, so only T's entry is
// left.
void TestSetupDelete::songInSetLists()
{
    Setup setup;
    auto *song = Add<Song>(setup, ItemSong, "S");
    auto *other = Add<Song>(setup, ItemSong, "T");
    auto *list = Add<SetList>(setup, ItemSetlist, "L");
    list->GetSongs() << new SetlistSong(song, 0) << new SetlistSong(song, 1)
                     << new SetlistSong(other, 0) << new SetlistSong(song, 0);
    QVERIFY(setup.DeleteItemAt(ItemSong, 0));
    QCOMPARE(list->GetSongs().size(), 1);
    QCOMPARE(list->GetSongs().first()->GetSong(), other);
    VerifyNoDangling(setup);
}

void TestSetupDelete::randomDeletionsLeaveNoDanglingReference_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {5u, 6u, 7u, 8u})
        QTest::addRow("seed %u", seed) << seed;
}

// Fills a setup from the seed, adds 20 macro commands to random fixed presets, then runs up to 48
// rounds. Each round picks a non-empty type at random, deletes a random item of it, checks for
// dangling pointers and reloads the saved file.
void TestSetupDelete::randomDeletionsLeaveNoDanglingReference()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    Setup setup;
    FillRandomSetup(setup, rng, ControllerDH, 4);
    // Commands in fixed presets name list items too.
    for (int i = 0; i < 20; ++i) {
        // The macro list is read in each pass and must not be empty, because bounded(0) would have
        // no valid result.
        const ItemList &macros = *setup.ListForType(ItemMacro);
        setup.FixedPreset(rng.bounded(Setup::FixedPresetCount))->GetFirstStream()
            << Naming(CmdSendMacro, macros.at(rng.bounded(int(macros.size()))));
    }
    const QList<int> types{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14};
    for (int round = 0; round < 48; ++round) {
        QList<int> filled;
        for (int type : types)
            if (!setup.ListForType(type)->isEmpty())
                filled << type;
        // The loop ends early once every list is empty, since there is nothing left to delete.
        if (filled.isEmpty())
            break;
        const int type = filled.at(rng.bounded(int(filled.size())));
        QVERIFY(setup.DeleteItemAt(type, rng.bounded(int(setup.ListForType(type)->size()))));
        VerifyNoDangling(setup);
        // VerifyNoDangling's failures do not stop this loop by themselves, so it returns here
        // rather than piling more deletions on a broken setup.
        if (QTest::currentTestFailed())
            return;
        // What is left still saves and loads.
        const QByteArray saved = setup.FileData();
        Setup loaded;
        QVERIFY2(loaded.FromImage(saved, true), qPrintable(loaded.lastError));
    }
}

QTEST_GUILESS_MAIN(TestSetupDelete)
#include "tst_setupdelete.moc"
