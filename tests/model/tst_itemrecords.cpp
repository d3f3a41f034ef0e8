/*
 * Writes the fixture's items to a binary block, reads them back and checks three things: the
 * second write matches the first byte for byte, the references between items resolve to the items
 * just read, and a clone serializes the same content as its source. ReadItems owns whatever
 * ReadItemBlock produces and finds items by name for the checks.
 */
#include "Bank.h"
#include "BankList.h"
#include "CustomMessage.h"
#include "DummyItem.h"
#include "ExpressionPedalSetup.h"
#include "ItemFixture.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "SetlistSong.h"
#include "Song.h"

#include <QtTest>

namespace {
// Deletes items read from a block: referrers come after what they refer to.
struct ReadItems
{
    QList<SetupItem *> items;
    ~ReadItems()
    {
        // Walks from the back so that every item is deleted before the items it refers to.
        for (int i = int(items.size()) - 1; i >= 0; --i)
            delete items.at(i);
    }
    // Returns the first item with an exactly matching name. It returns null when no item has that
    // name, and also when the first match is not a T, because qobject_cast yields null for the
    // wrong class.
    template <class T> T *Named(const char *name) const
    {
        for (SetupItem *item : items) {
            if (item->GetName() == QLatin1String(name))
                return qobject_cast<T *>(item);
        }
        return nullptr;
    }
};
} // namespace

// Items written as records, read back through a word-address map and written again.
class TestItemRecords : public QObject
{
    Q_OBJECT

private slots:
    void roundTripIsByteIdentical();
    void referencesSurvive();
    void clonesWriteTheSameContent();
};

void TestItemRecords::roundTripIsByteIdentical()
{
    ItemFixture fixture;
    // This block is the reference that the re-written block must reproduce.
    const QByteArray first = WriteItemBlock(fixture.items);

    ReadItems read;
    QString error;
    // On failure the error text filled in by ReadItemBlock becomes the test message.
    QVERIFY2(ReadItemBlock(first, read.items, error), qPrintable(error));
    QCOMPARE(read.items.size(), fixture.items.size());
    // Each reference inside the block must resolve to a real item from the same block, so nothing
    // read is left as a placeholder.
    for (SetupItem *item : std::as_const(read.items))
        QVERIFY(!item->IsPlaceholder());

    const QByteArray second = WriteItemBlock(read.items);
    // Compared as hex so that a mismatch shows up as readable text.
    QCOMPARE(second.toHex(), first.toHex());
}

void TestItemRecords::referencesSurvive()
{
    ItemFixture fixture;
    ReadItems read;
    QString error;
    QVERIFY2(ReadItemBlock(WriteItemBlock(fixture.items), read.items, error), qPrintable(error));

    auto *patch = read.Named<Preset>("CLEAN");
    auto *group = read.Named<PresetGroup>("GROUP");
    auto *tgroup = read.Named<PresetGroup>("TGROUP");
    auto *base = read.Named<Bank>("BASE");
    auto *bank = read.Named<Bank>("LIVE");
    QVERIFY(patch && group && tgroup && base && bank);
    QVERIFY(patch->GetToggle());

    QCOMPARE(bank->GetDefaultPreset(), patch);
    QCOMPARE(bank->GetDerivedFrom(), base);
    QVERIFY(bank->GetInheritName());
    QCOMPARE(bank->GetD1Bank(), base);
    QVERIFY(bank->IsD2Cleared());
    // The bank's D1D2 reference points back to the bank itself, so a self-reference must survive
    // the round trip.
    QCOMPARE(bank->GetD1D2Bank(), bank);
    QCOMPARE(bank->GetSwitchMap().value(5), group);
    QCOMPARE(bank->GetSwitchMap().value(17), tgroup);
    QVERIFY(Bank::IsClearedSwitch(bank->GetSwitchMap().value(50)));

    auto *pedal = read.Named<ExpressionPedalSetup>("WAH");
    QCOMPARE(pedal->GetChannel(), 2);
    QCOMPARE(pedal->GetHeelPreset(), read.Named<Preset>("CHORUS"));
    QCOMPARE(pedal->GetTipPreset()->GetType(), ItemMomEffect);
    QCOMPARE(read.Named<ExpressionPedalSetup>("VOL MACRO")->GetMacro()->GetName(),
             QStringLiteral("MACRO A"));

    auto *song = read.Named<Song>("SONG ONE");
    QCOMPARE(song->GetBank(), bank);
    QCOMPARE(song->GetPresetList(), group);
    QCOMPARE(song->GetVerse(2), QStringLiteral("THIRD"));

    auto *setList = read.Named<SetList>("GIG");
    QCOMPARE(setList->GetSongs().size(), 3);
    QCOMPARE(setList->GetSongs().at(1)->GetSongName(), QStringLiteral("SONG TWO"));
    QCOMPARE(setList->GetSongs().at(1)->IsSkipped(), 1);

    auto *list = read.Named<BankList>("LIST");
    // The list keeps both its order and its duplicate: BASE appears at index 0 and again at index
    // 2.
    QCOMPARE(list->GetBanks(), (QList<Bank *>{base, bank, base}));
    QCOMPARE(group->GetPresets().size(), 3);

    // Commands find their items again.
    auto itemOf = [](Command *command) { return static_cast<CustomMessage *>(command)->GetItem(); };
    auto *macro = read.Named<MessageGroup>("MACRO A");
    QCOMPARE(macro->GetStream().size(), 4);
    QCOMPARE(itemOf(macro->GetStream().at(2)), setList);
    QCOMPARE(itemOf(macro->GetStream().at(3)), list);
    QCOMPARE(patch->GetFirstStream().size(), 4);
    QCOMPARE(itemOf(patch->GetFirstStream().at(1)), macro);
    QCOMPARE(itemOf(patch->GetFirstStream().at(2)), read.Named<Preset>("CHORUS"));
    QCOMPARE(itemOf(patch->GetFirstStream().at(3)), pedal);
    QCOMPARE(itemOf(patch->GetSecondStream().at(0)), bank);
    QCOMPARE(itemOf(patch->GetSecondStream().at(1)), song);
    // The fixed preset keeps its delay attached.
    auto *fixed = read.Named<Preset>("PRESET 014");
    // "PRESET 014" is expected 13 above FixedPresetBase, the same numbering in which "PRESET 001"
    // sits at the base itself.
    QCOMPARE(fixed->GetAddress(), FixedPresetBase + 13);
    QCOMPARE(fixed->GetFirstStream().size(), 2);
    QVERIFY(fixed->GetFirstStream().at(0)->delay);
    // The delay attached to the first command keeps its parameter of 20 through the block.
    QCOMPARE(fixed->GetFirstStream().at(0)->delay->GetParam1(), quint8(20));
    QCOMPARE(itemOf(fixed->GetFirstStream().at(1)), base);
}

void TestItemRecords::clonesWriteTheSameContent()
{
    ItemFixture fixture;
    // The bytes are discarded; only the write itself matters, so each original has been through a
    // write before it is cloned.
    WriteItemBlock(fixture.items);
    for (SetupItem *item : std::as_const(fixture.items)) {
        std::unique_ptr<SetupItem> copy(item->Clone());
        QVERIFY(copy);
        QCOMPARE(copy->GetType(), item->GetType());
        QCOMPARE(copy->GetName(), item->GetName());
        // Whatever address the original has, the clone starts at 0.
        QCOMPARE(copy->GetAddress(), 0);
        // Hex again, so that any content difference between clone and source is readable.
        QCOMPARE(copy->SerializeContent().toHex(), item->SerializeContent().toHex());
    }
}

QTEST_GUILESS_MAIN(TestItemRecords)
#include "tst_itemrecords.moc"
