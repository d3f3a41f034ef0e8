/*
 * Pins the content bytes of each item kind: what a default item writes, how flags and counts are
 * packed, how many entries fit, and how a read-back list keeps only the references that resolve.
 * Referenced items are given word addresses through placed, and lists hold raw pointers to them
 * while the returned unique_ptr keeps them alive until the test ends. Reading is a two-step
 * process: DeserializeContent keeps word addresses as placeholders, and ResolveReferences with a
 * WordAddressMap swaps them for items or drops them.
 */
#include "Bank.h"
#include "BankList.h"
#include "DummyItem.h"
#include "ExpressionPedalSetup.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "SetlistSong.h"
#include "Song.h"

#include <QtTest>

#include <memory>

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Gives the item the word address that containers write for it and hands ownership to the caller,
// so the item outlives the container under test and is freed at the end of the test.
template <class T> std::unique_ptr<T> placed(int wordAddress, T *item)
{
    item->SetWordAddress(wordAddress);
    return std::unique_ptr<T>(item);
}
} // namespace

// Content bytes of each item kind, as the device stores them.
class TestItemContent : public QObject
{
    Q_OBJECT

private slots:
    void pedalBytes();
    void pedalMacroContent();
    void pedalKindAndStatus();
    void groupBytes();
    void groupOlderForm();
    void groupOf300();
    void bankBytes();
    void bankClearedSwitch();
    void bankListBytes();
    void songBytes();
    void setListBytes();
};

void TestItemContent::pedalBytes()
{
    ExpressionPedalSetup pedal;
    // A default pedal writes 11 content bytes.
    QCOMPARE(pedal.SerializeContent(), hex("00B000007FFF0000000000"));
    QCOMPARE(pedal.GetContentSize(), 11);
}

void TestItemContent::pedalMacroContent()
{
    ExpressionPedalSetup pedal;
    QString error;
    // A first byte of 01 marks a macro pedal; the next two bytes are a word address kept as a
    // placeholder until references are resolved.
    QVERIFY(pedal.DeserializeContent(hex("010210007F400000000007"), error));
    QVERIFY(pedal.GetMacroFlag());
    QVERIFY(pedal.GetMacro());
    QVERIFY(pedal.GetMacro()->IsPlaceholder());
    QCOMPARE(pedal.GetMacro()->GetWordAddress(), 0x0210);
    QCOMPARE(pedal.GetRangeMin(), quint8(0));
    QCOMPARE(pedal.GetRangeMax(), quint8(127));
    QVERIFY(pedal.HasFixedValue());
    QCOMPARE(pedal.GetFixedValue(), quint8(64));
    QCOMPARE(pedal.GetSweepCurve(), quint8(3));
}

void TestItemContent::pedalKindAndStatus()
{
    ExpressionPedalSetup pedal;
    // SetKind rewrites the high nibble of the status and resets the controller to 0; kind 2 turns
    // status B3 into E3 and kind 0 turns it into 03, while the low nibble 3 stays.
    pedal.SetStatus(0xB3);
    pedal.SetController(7);
    pedal.SetKind(2);
    QCOMPARE(pedal.GetStatus(), quint8(0xE3));
    QCOMPARE(pedal.GetController(), quint8(0));
    pedal.SetKind(0);
    QCOMPARE(pedal.GetStatus(), quint8(0x03));
    pedal.SetStatus(0xC5);
    // The kind is read back from the status, so status C5 gives kind 4.
    QCOMPARE(pedal.GetKind(), 4);
    // Channel 16 leaves the status unchanged.
    pedal.SetChannel(16);
    QCOMPARE(pedal.GetStatus(), quint8(0xC5));
}

void TestItemContent::groupBytes()
{
    auto a = placed(0x0210, new Preset);
    auto b = placed(0x0304, new Preset);
    PresetGroup group;
    // An empty group is a flag byte, FF and a count of 0.
    QCOMPARE(group.SerializeContent(), hex("00FF00"));
    group.SetLinearScroll(true);
    group.SetResetOnSelect(true);
    group.GetPresets() << a.get() << b.get();
    // Linear scroll and reset-on-select give flag 03; the count 02 is followed by two big-endian
    // word addresses, making 3 + 2 × 2 = 7 bytes.
    QCOMPARE(group.SerializeContent(), hex("03FF0202100304"));
    QCOMPARE(group.GetContentSize(), 7);
}

void TestItemContent::groupOlderForm()
{
    PresetGroup group;
    QString error;
    // Content that starts with FF has no flag byte: FF, a count, then the addresses, and both
    // flags read as false.
    QVERIFY(group.DeserializeContent(hex("FF010210"), error));
    QCOMPARE(group.GetPresets().size(), 1);
    QCOMPARE(group.GetPresets().at(0)->GetWordAddress(), 0x0210);
    QVERIFY(!group.GetLinearScroll());
    QVERIFY(!group.GetResetOnSelect());
    QVERIFY(group.DeserializeContent(hex("FF"), error));
    QVERIFY(group.GetPresets().isEmpty());
}

void TestItemContent::groupOf300()
{
    auto preset = placed(0x0222, new Preset);
    PresetGroup group;
    for (int i = 0; i < 300; ++i)
        group.GetPresets().append(preset.get());
    const QByteArray bytes = group.SerializeContent();
    // The count byte stops at 255, and only 255 addresses are written: 3 + 255 × 2 = 513 bytes,
    // with the other 45 presets dropped.
    QCOMPARE(quint8(bytes.at(2)), quint8(255));
    QCOMPARE(group.GetContentSize(), 513);
    QCOMPARE(bytes.size(), 513);
}

void TestItemContent::bankBytes()
{
    Bank bank;
    // An empty bank is 12 zero bytes, the last of which is the switch count.
    QCOMPARE(bank.SerializeContent(), QByteArray(12, '\0'));
    bank.SetDefaultPresetCleared(true);
    bank.SetInheritName(true);
    // Each of the two flags sets its own bit of the first byte, giving 0x11 together.
    QCOMPARE(quint8(bank.SerializeContent().at(0)), quint8(0x11));

    auto preset = placed(0x0300, new Preset);
    Bank keys;
    keys.GetSwitchMap().insert(3, preset.get());
    keys.GetSwitchMap().insert(70, preset.get());
    // Only switch key 3 is written, with count 01, key 03 and address 0300; key 70 is left out of
    // both the size and the bytes, making 12 + 3 = 15.
    QCOMPARE(keys.GetContentSize(), 15);
    QCOMPARE(keys.SerializeContent().mid(11), hex("01030300"));
}

void TestItemContent::bankClearedSwitch()
{
    Bank bank;
    QString error;
    // Switch 2 points at word address 0000.
    QVERIFY(bank.DeserializeContent(hex("0000000000000000000000"
                                        "01020000"),
                                    error));
    QVERIFY(bank.ResolveReferences({}, error));
    // A 0000 switch does not disappear when resolved; it becomes the cleared-switch marker and is
    // written back as 0000.
    QVERIFY(Bank::IsClearedSwitch(bank.GetSwitchMap().value(2)));
    QCOMPARE(bank.SerializeContent().mid(11), hex("01020000"));
}

void TestItemContent::bankListBytes()
{
    auto bank = placed(0x0210, new Bank);
    BankList list;
    QCOMPARE(list.SerializeContent(), hex("000000"));
    for (int i = 0; i < 300; ++i)
        list.GetBanks().append(bank.get());
    // The bank count is two bytes little-endian, so 300 is written as 2C 01.
    QCOMPARE(list.SerializeContent().mid(1, 2), hex("2C01"));

    BankList read;
    QString error;
    // Two addresses, 0210 and 0000, are read; only 0210 is in the map, so one bank is left after
    // resolving.
    QVERIFY(read.DeserializeContent(hex("00020002100000"), error));
    WordAddressMap map;
    map.insert(0x0210, bank.get());
    QVERIFY(read.ResolveReferences(map, error));
    QCOMPARE(read.GetBanks().size(), 1);
    QCOMPARE(read.GetBanks().at(0), bank.get());
}

void TestItemContent::songBytes()
{
    Song song;
    // Without lyrics a song is 8 header bytes.
    QCOMPARE(song.SerializeContent(), QByteArray(8, '\0'));
    song.SetHasLyrics(true);
    // With lyrics the byte at index 7 is the verse count, 1 with one empty verse, and each verse
    // is a length byte followed by its characters, so the size is 9.
    QCOMPARE(song.SerializeContent().right(2), hex("0100"));
    QCOMPARE(song.GetContentSize(), 9);
    song.SetVerse(0, QStringLiteral("A"));
    song.SetVerse(2, QStringLiteral("BC"));
    // Setting verse 2 also counts the empty verse 1, so the count is 3.
    QCOMPARE(song.GetVerseCount(), 3);
    QCOMPARE(song.SerializeContent().mid(7).size(), song.GetContentSize() - 7);
    QCOMPARE(quint8(song.SerializeContent().at(7)), quint8(3));
}

void TestItemContent::setListBytes()
{
    auto a = placed(0x0230, new Song);
    auto b = placed(0x0240, new Song);
    SetList list;
    list.GetSongs() << new SetlistSong(a.get(), 1) << new SetlistSong(b.get(), 0);
    // The song count is two bytes little-endian, and each entry is a skip byte followed by a word
    // address, making 3 + 2 × 3 = 9 bytes.
    QCOMPARE(list.SerializeContent(), hex("000200010230000240"));
    QCOMPARE(list.GetContentSize(), 9);

    SetList read;
    QString error;
    QVERIFY(read.DeserializeContent(list.SerializeContent(), error));
    WordAddressMap map;
    map.insert(0x0230, a.get());
    // Only song a is in the map, so the entry for b is dropped and a keeps its skip value of 1.
    QVERIFY(read.ResolveReferences(map, error));
    QCOMPARE(read.GetSongs().size(), 1);
    QCOMPARE(read.GetSongs().at(0)->GetSong(), a.get());
    QCOMPARE(read.GetSongs().at(0)->IsSkipped(), 1);
}

QTEST_GUILESS_MAIN(TestItemContent)
#include "tst_itemcontent.moc"
