/*
 * Feeds item contents that no writer would produce and checks that each item reads them without
 * error, bounds every count by the bytes really present, and writes back exactly the size it
 * reports. A first pass reads content, resolves it against an empty map or one with wrong kinds,
 * and checks what is left; targeted cases then check truncated bank switches and overlong song
 * verses. A seeded random run checks that writing after one read-and-resolve pass gives bytes that
 * a second pass reproduces unchanged. Items come from NewItemForRecord given a type flag, so every
 * listed type must be known to it.
 */
#include "Bank.h"
#include "BankList.h"
#include "DummyItem.h"
#include "ExpressionPedalSetup.h"
#include "ItemFixture.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "SetlistSong.h"
#include "Song.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// How many references an item read from content holds.
int EntryCount(SetupItem *item)
{
    // Lists and groups count their references, a bank counts its switch keys whether or not they
    // are cleared, and a song counts its non-empty verses; any other kind counts 0.
    if (auto *list = qobject_cast<BankList *>(item))
        return int(list->GetBanks().size());
    if (auto *list = qobject_cast<SetList *>(item))
        return int(list->GetSongs().size());
    if (auto *group = qobject_cast<PresetGroup *>(item))
        return int(group->GetPresets().size());
    if (auto *bank = qobject_cast<Bank *>(item))
        return int(bank->GetSwitchMap().size());
    if (auto *song = qobject_cast<Song *>(item)) {
        int verses = 0;
        for (const QString &verse : song->GetVerses())
            verses += verse.isEmpty() ? 0 : 1;
        return verses;
    }
    return 0;
}

// Each verse is written as length 02 followed by 0x21 and a letter that moves up by one for each
// verse.
QByteArray Verses(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += hex("0221") + char(0x41 + i);
    return out;
}
} // namespace

// Contents that no writer makes: they must read without touching memory they do not own,
// with counts bounded by the bytes that are really there.
class TestItemMalformed : public QObject
{
    Q_OBJECT

private slots:
    void contents_data();
    void contents();
    void wrongKindReferences();
    void truncatedBankKeepsSwitchOne();
    void songVerseCut();
    void randomContentsSettle();
};

void TestItemMalformed::contents_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("entries");

    QTest::newRow("banklist empty") << int(ItemBanklist) << QByteArray() << 0;
    // A count of FFFF with no addresses after it gives no entries, and a trailing half address is
    // ignored.
    QTest::newRow("banklist 3 bytes, count FFFF") << int(ItemBanklist) << hex("00FFFF") << 0;
    QTest::newRow("banklist count FFFF, one address")
        << int(ItemBanklist) << hex("00FFFF0210") << 1;
    QTest::newRow("banklist half an address") << int(ItemBanklist) << hex("00FFFF021002") << 1;
    QTest::newRow("setlist 3 bytes, count FFFF") << int(ItemSetlist) << hex("00FFFF") << 0;
    QTest::newRow("setlist count FFFF, one entry") << int(ItemSetlist) << hex("00FFFF010230") << 1;
    // Set-list entries are three bytes, so two bytes after the count make no entry.
    QTest::newRow("setlist partial entry") << int(ItemSetlist) << hex("00FFFF0102") << 0;
    // Content shorter than the three-byte group header gives an empty group.
    QTest::newRow("group short") << int(ItemPatchgroup) << hex("03FF") << 0;
    QTest::newRow("group count FF, no addresses") << int(ItemPatchgroup) << hex("00FFFF") << 0;
    // The older group form, starting with FF, bounds its count the same way.
    QTest::newRow("older group count FF") << int(ItemTriggergroup) << hex("FFFF0210") << 1;
    QTest::newRow("bank one byte") << int(ItemBank) << hex("1F") << 0;
    // An 11-byte bank header, then a count of FF and one complete switch entry, which is key 05
    // with address 0210.
    QTest::newRow("bank count FF, one entry")
        << int(ItemBank) << hex("0000000000000000000000FF050210") << 1;
    QTest::newRow("bank count 2, entry and a half")
        << int(ItemBank) << hex("0000000000000000000000020502100702") << 1;
    // A repeated key keeps a single switch.
    QTest::newRow("bank repeated key")
        << int(ItemBank) << hex("000000000000000000000002050210050220") << 1;
    // Keys 0x40 and 0x41 are kept on reading.
    QTest::newRow("bank high keys")
        << int(ItemBank) << hex("000000000000000000000002400210410220") << 2;
    // Nine verses are announced and present, but only five are counted.
    QTest::newRow("song nine verses") << int(ItemSong) << hex("0000000000000009") + Verses(9) << 5;
    // A verse length of FF past the end of the content still yields one verse.
    QTest::newRow("song verse longer than content")
        << int(ItemSong) << hex("0000000000000001FF2122") << 1;
    QTest::newRow("song count without verses") << int(ItemSong) << hex("00000000000000FF") << 0;
    QTest::newRow("song 3 bytes") << int(ItemSong) << hex("000210") << 0;
    QTest::newRow("pedal empty") << int(ItemExprPedal) << QByteArray() << 0;
    QTest::newRow("pedal macro, 2 bytes") << int(ItemExprPedal) << hex("0102") << 0;
    // 300 bytes of FF give a pedal without references.
    QTest::newRow("pedal long") << int(ItemExprPedal) << QByteArray(300, char(0xFF)) << 0;
    QTest::newRow("preset empty") << int(ItemPatch) << QByteArray() << 0;
    QTest::newRow("preset FDs only") << int(ItemStompbox) << hex("02FDFDFDFD") << 0;
    QTest::newRow("macro empty") << int(ItemMacro) << QByteArray() << 0;
    QTest::newRow("macro junk") << int(ItemMacro) << hex("00F0F0F0") << 0;
}

void TestItemMalformed::contents()
{
    QFETCH(int, type);
    QFETCH(QByteArray, content);
    QFETCH(int, entries);
    std::unique_ptr<SetupItem> item(NewItemForRecord(type << 4, 0));
    QVERIFY(item);
    QString error;
    // Malformed content is not an error: reading must succeed and leave a usable item.
    QVERIFY(item->DeserializeContent(content, error));
    QCOMPARE(EntryCount(item.get()), entries);
    // The writer and the size always agree, whatever was read.
    QCOMPARE(item->SerializeContent().size(), item->GetContentSize());
    QVERIFY(item->GetContentSize() <= SetupItem::MaxContentSize);
    // Nothing resolves: lists empty out, references become empty, switches cleared.
    QVERIFY(item->ResolveReferences({}, error));
    QCOMPARE(item->SerializeContent().size(), item->GetContentSize());
    // Bank switches stay as cleared markers and song verses are text, so only those two kinds may
    // keep entries after an empty resolution.
    if (type != ItemSong && type != ItemBank)
        QCOMPARE(EntryCount(item.get()), 0);
}

void TestItemMalformed::wrongKindReferences()
{
    // Every word address names an item of a kind the reference does not accept.
    auto macro = std::make_unique<MessageGroup>();
    auto bank = std::make_unique<Bank>();
    auto song = std::make_unique<Song>();
    WordAddressMap map;
    map.insert(0x0210, macro.get());
    map.insert(0x0220, bank.get());
    map.insert(0x0230, song.get());
    QString error;

    BankList bankList;
    QVERIFY(bankList.DeserializeContent(hex("000200"
                                            "0210"
                                            "0230"),
                                        error));
    QVERIFY(bankList.ResolveReferences(map, error));
    QVERIFY(bankList.GetBanks().isEmpty());

    SetList setList;
    QVERIFY(setList.DeserializeContent(hex("000200"
                                           "000210"
                                           "010220"),
                                       error));
    QVERIFY(setList.ResolveReferences(map, error));
    QVERIFY(setList.GetSongs().isEmpty());

    PresetGroup group;
    QVERIFY(group.DeserializeContent(hex("00FF02"
                                         "0220"
                                         "0230"),
                                     error));
    QVERIFY(group.ResolveReferences(map, error));
    QVERIFY(group.GetPresets().isEmpty());

    Bank read;
    // A flag byte and five word addresses make up the 11-byte header, followed by a count of 2 and
    // two switch entries pointing at the macro and the bank.
    QVERIFY(read.DeserializeContent(hex("00"
                                        "0220"
                                        "0210"
                                        "0230"
                                        "0210"
                                        "0230"
                                        "02"
                                        "000210"
                                        "010220"),
                                    error));
    QVERIFY(read.ResolveReferences(map, error));
    QVERIFY(!read.GetDefaultPreset());
    QVERIFY(!read.GetDerivedFrom());
    QVERIFY(!read.GetD1Bank());
    QVERIFY(!read.GetD2Bank());
    QVERIFY(!read.GetD1D2Bank());
    // Switches that name the wrong kind are cleared, not removed, so both keys remain.
    QCOMPARE(read.GetSwitchMap().size(), 2);
    QVERIFY(Bank::IsClearedSwitch(read.GetSwitchMap().value(0)));
    QVERIFY(Bank::IsClearedSwitch(read.GetSwitchMap().value(1)));

    Song readSong;
    // A flag byte, three word addresses and a trailing byte; each of the three references resolves
    // to null.
    QVERIFY(readSong.DeserializeContent(hex("00"
                                            "0220"
                                            "0210"
                                            "0230"
                                            "00"),
                                        error));
    QVERIFY(readSong.ResolveReferences(map, error));
    QVERIFY(!readSong.GetDefaultPreset());
    QVERIFY(!readSong.GetBank());
    QVERIFY(!readSong.GetPresetList());

    ExpressionPedalSetup pedal;
    QVERIFY(pedal.DeserializeContent(hex("00B0000000FF"
                                         "0220"
                                         "0230"
                                         "00"),
                                     error));
    QVERIFY(pedal.ResolveReferences(map, error));
    QVERIFY(!pedal.GetHeelPreset());
    QVERIFY(!pedal.GetTipPreset());
    ExpressionPedalSetup macroPedal;
    // The macro flag makes 0220 a macro reference, but 0220 names a bank, so no macro is set.
    QVERIFY(macroPedal.DeserializeContent(hex("01"
                                              "0220"
                                              "007FFF000000000000"),
                                          error));
    QVERIFY(macroPedal.ResolveReferences(map, error));
    QVERIFY(!macroPedal.GetMacro());
}

void TestItemMalformed::truncatedBankKeepsSwitchOne()
{
    auto preset = std::make_unique<Preset>();
    WordAddressMap map;
    map.insert(0x0300, preset.get());
    Bank bank;
    QString error;
    // Three entries announced, one and a bit present.
    QVERIFY(bank.DeserializeContent(hex("0000000000000000000000"
                                        "03"
                                        "000300"
                                        "05"),
                                    error));
    QVERIFY(bank.ResolveReferences(map, error));
    // Only the complete entry survives, and it resolves to the preset registered at 0300.
    QCOMPARE(bank.GetSwitchMap().keys(), QList<int>{0});
    QCOMPARE(bank.GetSwitchMap().value(0), preset.get());
    bank.GetSwitchMap().clear();
}

void TestItemMalformed::songVerseCut()
{
    // A verse of more than 255 characters is cut in the size and the bytes alike, so the
    // record length and every later word address stay right.
    Song song;
    song.SetHasLyrics(true);
    song.SetVerse(0, QString(300, QLatin1Char('A')));
    song.SetVerse(1, QStringLiteral("B"));
    const QByteArray bytes = song.SerializeContent();
    QCOMPARE(bytes.size(), song.GetContentSize());
    // 8 header bytes, then length byte 255 with 255 characters, then length byte 1 with B.
    QCOMPARE(song.GetContentSize(), 8 + 1 + 255 + 1 + 1);
    QCOMPARE(quint8(bytes.at(8)), quint8(255));

    Song read;
    QString error;
    QVERIFY(read.DeserializeContent(bytes, error));
    // The reader gets the 255 characters that were kept, and verse 1 starts where the size says it
    // does.
    QCOMPARE(read.GetVerse(0), QString(255, QLatin1Char('A')));
    QCOMPARE(read.GetVerse(1), QStringLiteral("B"));
}

void TestItemMalformed::randomContentsSettle()
{
    // Whatever a content holds, what is written after reading it reads back to the same
    // bytes, and the announced size is the written size.
    Preset preset(ItemStompbox);
    Bank bank;
    Song song;
    WordAddressMap map;
    // The bytes 0x02 and 0x10 chosen below often form 0200 and 0210, so random references can name
    // items in this map.
    preset.SetWordAddress(0x0200);
    bank.SetWordAddress(0x0210);
    song.SetWordAddress(0x0220);
    map.insert(0x0200, &preset);
    map.insert(0x0210, &bank);
    map.insert(0x0220, &song);
    const int types[] = {ItemSetlist,      ItemBanklist, ItemSong,     ItemBank,  ItemPatchgroup,
                         ItemTriggergroup, ItemPatch,    ItemStompbox, ItemMacro, ItemExprPedal};
    // A fixed seed makes every run use the same contents, so a failure can be reproduced.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 3000; ++round) {
        const int type = types[random.bounded(int(std::size(types)))];
        // Content lengths run from 0 to 63 bytes.
        QByteArray content(random.bounded(64), Qt::Uninitialized);
        for (char &byte : content) {
            // Small word addresses, FD and F5 often, so references and streams take shape.
            const int pick = random.bounded(8);
            // Half of the bytes come from the four chosen values and half are uniform over 0 to
            // 255.
            byte = char(pick == 0   ? 0x02
                        : pick == 1 ? 0xFD
                        : pick == 2 ? 0xF5
                        : pick == 3 ? 0x10
                                    : random.bounded(256));
        }
        QString error;
        std::unique_ptr<SetupItem> item(NewItemForRecord(type << 4, 0));
        QVERIFY(item->DeserializeContent(content, error));
        QVERIFY(item->ResolveReferences(map, error));
        const QByteArray written = item->SerializeContent();
        QCOMPARE(written.size(), item->GetContentSize());
        // The first pass may drop or clear what does not resolve, but a second pass over its
        // output must change nothing.
        std::unique_ptr<SetupItem> again(NewItemForRecord(type << 4, 0));
        QVERIFY(again->DeserializeContent(written, error));
        QVERIFY(again->ResolveReferences(map, error));
        // On a mismatch the message gives the type, the random input, the first output and the
        // second output, all in hex.
        if (again->SerializeContent() != written)
            QFAIL(qPrintable(QStringLiteral("type %1, content %2: %3 then %4")
                                 .arg(type)
                                 .arg(QString::fromLatin1(content.toHex()),
                                      QString::fromLatin1(written.toHex()),
                                      QString::fromLatin1(again->SerializeContent().toHex()))));
    }
}

QTEST_GUILESS_MAIN(TestItemMalformed)
#include "tst_itemmalformed.moc"
