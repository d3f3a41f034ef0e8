/*
 * Checks behaviour shared by all item kinds through BlobItem, a test item whose content is an
 * opaque byte string, so only base-class rules decide the result. The rules covered are name
 * storage, record layout and padding, address checks, the two-way type-name mapping, list labels,
 * the swap of placeholder references for real items, display-code text, and how ItemRecord and
 * ByteReader handle short or bad input. Each slot ending in _data supplies named rows that QtTest
 * feeds one at a time to the slot of the same name. Written records are read back through
 * ItemRecord::Read, so the writer and the reader are checked against each other.
 */
#include "ByteReader.h"
#include "DisplayText.h"
#include "DummyItem.h"
#include "ItemRecord.h"
#include "SetupItem.h"

#include <QtTest>

namespace {
// A minimal item kind with fixed content bytes.
class BlobItem : public SetupItem
{
public:
    // Defaults to a patch with no content; the type decides the type flag written into the record.
    explicit BlobItem(ItemType t = ItemPatch, QByteArray bytes = {})
        : SetupItem(t), content(std::move(bytes))
    {
    }
    // Builds a fresh BlobItem with the same type and bytes, then lets CopyBaseTo carry over the
    // base-class state.
    SetupItem *Clone() const override
    {
        auto *c = new BlobItem(GetType(), content);
        CopyBaseTo(c);
        return c;
    }
    // Keeps the bytes exactly as given and never fails, so a record read back yields the same
    // content that was written.
    bool DeserializeContent(const QByteArray &bytes, QString &) override
    {
        content = bytes;
        return true;
    }
    // BlobItem holds no references, so resolving and relinking have nothing to do and always
    // succeed.
    bool ResolveReferences(const WordAddressMap &, QString &) override { return true; }
    void RelinkByName(Setup *) override {}
    // Reports the stored byte count, so the size always matches what SerializeContent writes.
    int GetContentSize() const override { return int(content.size()); }
    QByteArray SerializeContent() const override { return content; }

    QByteArray content;
};

// Turns hex text into bytes so expected records can be written as readable hex strings; spaces
// between the quoted pieces are just string concatenation.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}
} // namespace

class TestItemBase : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void records_data();
    void records();
    void dummyRecord();
    void addresses_data();
    void addresses();
    void typeNames();
    void listLabel();
    void resolveReference();
    void displayCodes_data();
    void displayCodes();
    void displayTableRoundTrip();
    void recordReader_data();
    void recordReader();
    void byteReaderBounds();
};

void TestItemBase::names_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");
    // Names longer than 16 characters are cut to their first 16; shorter or empty names are stored
    // whole.
    QTest::newRow("20 chars cut") << "ABCDEFGHIJKLMNOPQRST" << "ABCDEFGHIJKLMNOP";
    QTest::newRow("16 chars whole") << "ABCDEFGHIJKLMNOP" << "ABCDEFGHIJKLMNOP";
    QTest::newRow("empty") << "" << "";
}

void TestItemBase::names()
{
    QFETCH(QString, input);
    QFETCH(QString, stored);
    BlobItem item;
    item.SetName(input);
    QCOMPARE(item.GetName(), stored);
    // Comments have no such limit: a 500-character comment comes back unchanged.
    const QString longComment(500, QLatin1Char('c'));
    item.SetComment(longComment);
    QCOMPARE(item.GetComment(), longComment);
}

void TestItemBase::records_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("omitName");
    QTest::addColumn<QByteArray>("record");

    // In these rows a record is a two-byte address, a name-length byte (00 when the name is
    // omitted) and the name codes, a two-byte length equal to the content size plus one, the type
    // flag, the content, and FF fill up to a multiple of four. For example, 6 header bytes plus 5
    // content bytes make 11, so one FF is added.
    QTest::newRow("5 bytes, no name: one fill byte")
        << 0x8000 << "X" << hex("0102030405") << true << hex("800000000680" "0102030405" "ff");
    QTest::newRow("2 bytes, no name: no fill")
        << 0x8001 << "" << hex("aabb") << true << hex("800100000380" "aabb");
    // Name AB is written as two display codes after length 02; 3 + 2 + 3 + 3 = 11 bytes, padded
    // with one FF to 12.
    QTest::newRow("named AB, 3 bytes: length 00 04, one fill")
        << 0x5002 << "AB" << hex("010203") << false << hex("500202" "2122" "000450" "010203" "ff");
    // Address D3F1 is a fixed preset: its flag is A0, the stompbox type, and the 6 bytes of an
    // empty record are padded with two FF to 8.
    QTest::newRow("fixed preset keeps its preset type")
        << 0xD3F1 << "" << QByteArray() << true << hex("d3f1000001a0" "ffff");
}

void TestItemBase::records()
{
    QFETCH(int, address);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, omitName);
    QFETCH(QByteArray, record);

    // The top nibble of the address is the item type, except that the D range holds fixed presets
    // typed as stompboxes; for example 0x5002 gives type 5 and flag 0x50.
    const ItemType type = (address >> 12) == 0xD ? ItemStompbox : ItemType(address >> 12);
    BlobItem item(type, content);
    item.SetName(name);
    item.SetAddress(address);
    const QByteArray bytes = item.Serialize(omitName);
    QCOMPARE(bytes.toHex(), record.toHex());
    // GetSize must predict the padded record length without serializing.
    QCOMPARE(item.GetSize(omitName), int(bytes.size()));
    QCOMPARE(bytes.size() % 4, 0);

    ItemRecord read;
    QString error;
    QVERIFY(ItemRecord::Read(bytes, 0, read, error));
    QCOMPARE(read.address, address);
    QCOMPARE(read.name, omitName ? QString() : name);
    QCOMPARE(read.content, content);
    // The reader returns the raw flag byte, which is the type shifted into the high nibble.
    QCOMPARE(read.typeFlag, int(type << 4));
    // next is the offset just past the record, fill bytes included, where the following record
    // starts.
    QCOMPARE(read.next, int(bytes.size()));
}

void TestItemBase::dummyRecord()
{
    DummyItem dummy;
    QCOMPARE(dummy.GetType(), ItemDummy);
    QCOMPARE(dummy.GetAddress(), 0xF000);
    // The dummy record is the same with or without a name: address F000, length 0001, flag F0, and
    // two FF fill bytes, so it can serve as the end marker.
    QCOMPARE(dummy.Serialize(true).toHex(), QByteArray("f0000000" "01f0ffff"));
    QCOMPARE(dummy.Serialize(false).toHex(), QByteArray("f0000000" "01f0ffff"));
    // A dummy cannot be cloned; Clone returns null.
    QVERIFY(dummy.Clone() == nullptr);
    QString error;
    // Reading content into a dummy succeeds but keeps nothing, so its content size stays 0.
    QVERIFY(dummy.DeserializeContent(hex("010203"), error));
    QCOMPARE(dummy.GetContentSize(), 0);
}

void TestItemBase::addresses_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("valid");
    // Patch indices run from 0 to 1019, fixed presets reach index 1009, and the F range is
    // accepted up to F3FB; values outside 16 bits or below zero are rejected.
    QTest::newRow("first patch") << 0x8000 << true;
    QTest::newRow("last fixed preset") << 0xD000 + 1009 << true;
    QTest::newRow("dummy") << 0xF000 << true;
    QTest::newRow("patch index 1019") << 0x8000 + 1019 << true;
    QTest::newRow("patch index 1020") << 0x8000 + 1020 << false;
    QTest::newRow("F3FB") << 0xF3FB << true;
    QTest::newRow("F3FC") << 0xF3FC << false;
    QTest::newRow("above 16 bits") << 0x10000 << false;
    QTest::newRow("negative") << -1 << false;
}

void TestItemBase::addresses()
{
    QFETCH(int, address);
    QFETCH(bool, valid);
    BlobItem item;
    QCOMPARE(item.SetAddress(address), valid);
    // SetAddress reports validity but stores the value even when it rejects it.
    QCOMPARE(item.GetAddress(), address); // stored in any case
}

void TestItemBase::typeNames()
{
    QCOMPARE(BlobItem(ItemStompbox).TypeDisplayName(), QStringLiteral("Two-state effect"));
    QCOMPARE(BlobItem(ItemPatch).TypeDisplayName(), QStringLiteral("Patch"));
    // Type numbers 3 and 22 have no name, so the loop below skips 3 and stops at 21.
    QCOMPARE(ItemTypeName(3), QString());
    QCOMPARE(ItemTypeName(22), QString());
    QCOMPARE(ItemTypeName(ItemAnyPresetOrGroup), QStringLiteral("AnyPresetOrGroup"));
    QCOMPARE(ItemTypeDisplayName(ItemAnyEffect), QStringLiteral("Effect"));
    // Every named type from 0 to 21 maps to a name and back to the same number.
    for (unsigned int t = 0; t <= 21; ++t) {
        if (t != 3)
            QCOMPARE(unsigned(ItemTypeFromName(ItemTypeName(t))), t);
    }
    // Lookup by name is exact, and an unknown spelling gives ItemNone.
    QCOMPARE(ItemTypeFromName(QStringLiteral("patch")), ItemNone); // case-sensitive
}

void TestItemBase::listLabel()
{
    BlobItem item;
    item.SetAddress(0x8004);
    item.SetName(QStringLiteral("CLEAN"));
    // The label is the index within the type's range plus one, zero-padded to three digits and
    // followed by the name; 0x8004 gives 005 and 0x1000 gives 001.
    QCOMPARE(item.ListLabel(), QStringLiteral("005: CLEAN"));
    item.SetAddress(0x1000);
    item.SetName(QStringLiteral("INTRO"));
    QCOMPARE(item.ListLabel(), QStringLiteral("001: INTRO"));
}

void TestItemBase::resolveReference()
{
    BlobItem patch(ItemPatch), trigger(ItemTrigger), group(ItemPatchgroup), song(ItemSong);
    WordAddressMap map{{600, &patch}, {601, &trigger}, {602, &group}, {603, &song}};

    // Word address 0: null, success.
    SetupItem *ref = SetupItem::MakePlaceholder<BlobItem>(0, ItemPatch);
    // A word address of 0 means no reference: the call succeeds and leaves the pointer null.
    QVERIFY(SetupItem::ResolveReference(ref, map));
    QVERIFY(ref == nullptr);

    // A preset placeholder takes any preset type...
    ref = SetupItem::MakePlaceholder<BlobItem>(601, ItemPatch);
    SetupItem::ResolveReference(ref, map);
    // The placeholder's type only picks a class of kinds; a trigger at 601 satisfies a patch
    // placeholder.
    QCOMPARE(ref, static_cast<SetupItem *>(&trigger));

    // ...but never an item of another kind, and a missing address gives null.
    ref = SetupItem::MakePlaceholder<BlobItem>(603, ItemPatch);
    SetupItem::ResolveReference(ref, map);
    QVERIFY(ref == nullptr);
    ref = SetupItem::MakePlaceholder<BlobItem>(999, ItemBank);
    SetupItem::ResolveReference(ref, map);
    QVERIFY(ref == nullptr);

    // An explicit set of accepted types (a bank switch: presets and groups).
    ref = SetupItem::MakePlaceholder<BlobItem>(602, ItemPatch);
    // A mask of accepted kinds given to the call replaces the class implied by the placeholder, so
    // a patch placeholder can resolve to a group.
    SetupItem::ResolveReference(ref, map, ItemClassTypes(ItemPatch) | ItemClassTypes(ItemPatchgroup));
    QCOMPARE(ref, static_cast<SetupItem *>(&group));

    // Typed references.
    BlobItem *typed = SetupItem::MakePlaceholder<BlobItem>(600, ItemPatch);
    // The templated overload keeps the caller's pointer type, so a BlobItem pointer resolves
    // without a cast.
    SetupItem::ResolveReference(typed, map);
    QCOMPARE(typed, &patch);
    // Null stays null.
    SetupItem *none = nullptr;
    QVERIFY(SetupItem::ResolveReference(none, map));
    QVERIFY(none == nullptr);
    // The placeholders were freed (ASan reports otherwise).
}

void TestItemBase::displayCodes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<QString>("decoded");
    // Each character maps to one display byte; codes that come from characters with no display
    // form decode to something else.
    QTest::newRow("Lead 1") << "Lead 1" << QByteArray("\x2C\x42\x3B\x41\x20\x60") << "Lead 1";
    // Latin-1 characters with no display form and characters beyond Latin-1 fall back to different
    // codes, and neither decodes back to the input.
    QTest::newRow("A-umlaut has no code") << QString(QChar(0xC4)) << QByteArray("\x4F") << "o";
    QTest::newRow("euro beyond Latin-1") << QString(QChar(0x20AC)) << QByteArray("\x6F") << "?";
    QTest::newRow("semicolon has no code") << ";" << QByteArray("\x4F") << "o";
    QTest::newRow("accents") << QString::fromLatin1("\xE4\xF9") << QByteArray("\x3C\x59")
                             << QString::fromLatin1("\xE4\xF9");
    // U+0085 has its own display code and survives the round trip.
    QTest::newRow("U+0085 survives") << QString(QChar(0x85)) << QByteArray("\x6A")
                                     << QString(QChar(0x85));
    QTest::newRow("last codes") << "<=>@" << QByteArray("\x7C\x7D\x7E\x7F") << "<=>@";
}

void TestItemBase::displayCodes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, codes);
    QFETCH(QString, decoded);
    QCOMPARE(EncodeDisplayText(text).toHex(), codes.toHex());
    QCOMPARE(DecodeDisplayText(codes), decoded);
}

void TestItemBase::displayTableRoundTrip()
{
    // The table covers the 96 codes from 32 to 127.
    QCOMPARE(DisplayCharacterTable().size(), 96);
    for (int code = 0; code < 256; ++code) {
        const QString text = DecodeDisplayText(QByteArray(1, char(code)));
        // Bytes outside 32 to 127 decode to a question mark; every byte inside decodes to a
        // character that encodes back to the same byte, so no two codes share a character.
        if (code < 32 || code > 127)
            QCOMPARE(text, QStringLiteral("?"));
        else
            QCOMPARE(int(quint8(EncodeDisplayText(text).at(0))), code);
    }
    // A name holding U+0085 keeps it through a whole record.
    BlobItem item;
    item.SetName(QStringLiteral("A") + QChar(0x85) + QStringLiteral("B "));
    ItemRecord read;
    QString error;
    // The name passes through the record writer and ItemRecord::Read, so both use the same code
    // table; the check is against GetName, not against the text given to SetName.
    QVERIFY(ItemRecord::Read(item.Serialize(false), 0, read, error));
    QCOMPARE(read.name, item.GetName());
}

void TestItemBase::recordReader_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("next");
    // A dummy record is eight bytes, so the next record would start at offset 8.
    QTest::newRow("end marker") << hex("f000000001f0ffff") << true << 8;
    QTest::newRow("cut in header") << hex("8000") << false << 0;
    // A length field of 0 is rejected, even though the flag and fill are present.
    QTest::newRow("length 00 00") << hex("800000000080ffff") << false << 0;
    // Length 0x0010 asks for more content than the block holds.
    QTest::newRow("content past the end") << hex("800000001080aabb") << false << 0;
    // Name length 0x10 runs past the end of a three-byte block.
    QTest::newRow("name past the end") << hex("800010") << false << 0;
    // Only the first record is read; next points at the second one.
    QTest::newRow("two records") << hex("800000000380aabb" "f000000001f0ffff") << true << 8;
}

void TestItemBase::recordReader()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, ok);
    QFETCH(int, next);
    ItemRecord record;
    QString error;
    QCOMPARE(ItemRecord::Read(block, 0, record, error), ok);
    if (ok)
        QCOMPARE(record.next, next);
    else
        QVERIFY(!error.isEmpty());
}

void TestItemBase::byteReaderBounds()
{
    const QByteArray data = hex("0102ff");
    ByteReader in(data);
    // U16BE reads big-endian, so bytes 01 02 give 0x0102.
    QCOMPARE(in.U16BE(), quint16(0x0102));
    QCOMPARE(in.U8(), quint8(0xFF));
    QVERIFY(!in.Overrun());
    // Reading past the end returns 0 instead of failing, and from then on Overrun reports true.
    QCOMPARE(in.U8(), quint8(0)); // past the end reads 0
    QVERIFY(in.Overrun());

    ByteReader counts(hex("ffff" "0102"));
    const int declared = counts.U16LE();
    QCOMPARE(declared, 0xFFFF);
    // BoundedCount caps a declared count by the entries of the given size that fit in the
    // remaining bytes: 2 bytes left divided by 2 per entry gives 1, not 0xFFFF.
    QCOMPARE(counts.BoundedCount(declared, 2), 1); // only one two-byte entry is there
    // TakePadded takes what is left, 2 bytes here, and fills with zeros up to the requested 4.
    QCOMPARE(counts.TakePadded(4).toHex(), QByteArray("01020000"));
    // At returns 0 for any index outside the data, negative ones included.
    QCOMPARE(ByteReader::At(data, -1), quint8(0));
    QCOMPARE(ByteReader::At(data, 3), quint8(0));
}

QTEST_GUILESS_MAIN(TestItemBase)
#include "tst_itembase.moc"
