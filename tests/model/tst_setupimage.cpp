/*
 * Checks how a Setup is written to and read from its binary image, from the saved file that adds
 * blocks behind the image, and from the SysEx patchdump that carries the image. Tests make images
 * in one of two ways: by hand with Record, EndMarker and ImageWith, or from a Setup with
 * BuildImage. They then feed them to FromImage or FromSysEx and compare item lists, names, errors
 * and rebuilt bytes. A refused load must set lastError and leave the setup's items and saved bytes
 * as they were. The tests call BuildImage before reading image, patchdump or FileData, and
 * FileData is empty after a failed build.
 */
#include "BankList.h"
#include "DisplayText.h"
#include "DummyItem.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "SetList.h"
#include "Setup.h"
#include "SetupFixture.h"
#include "SysexGenerator.h"
#include "SysexMessage.h"

#include <QtTest>

// The setup image, the setup file with its blocks, and the patchdump.
class TestSetupImage : public QObject
{
    Q_OBJECT

private slots:
    void emptySetupImage();
    void versions_data();
    void versions();
    void sizes_data();
    void sizes();
    void shortHeaderReadsNoItems();
    void passedOverRecords();
    void namedRecordsOverrideDefaults();
    void loadKeepsOrderAndRenumbers();
    void fixedPresetImageOrder();
    void brokenRecordsAreRefused_data();
    void brokenRecordsAreRefused();
    void sizeBoundary();
    void payloadOfLargestImage();
    void sysexFrame_data();
    void sysexFrame();
    void flippedByteLeavesSetupUnchanged();
    void randomRoundTrips_data();
    void randomRoundTrips();
    void fileBlocks_data();
    void fileBlocks();
    void namesBlock();
    void manyPedalNames();
    void pedalCountByte_data();
    void pedalCountByte();
    void defaultListsAfterLoad_data();
    void defaultListsAfterLoad();
    void unwritableIsRefused();
    void referencesToItemsLeftOut();

private:
    // Encodes one items-block record. It holds a two-byte big-endian address, a name-length byte
    // and the name, a two-byte big-endian length, the flag byte, the content, then 0xFF fill. For
    // example Record(0xC000, "M", 0xC0, {}) gives C0 00 01 4D 00 01 C0 and one FF, eight bytes in
    // all.
    static QByteArray Record(int address, const QByteArray &name, int flag,
                             const QByteArray &content)
    {
        QByteArray r;
        r.append(char(address >> 8))
            .append(char(address & 0xFF))
            .append(char(name.size()))
            .append(name);
        // The stored length counts the flag byte as well as the content, so an empty content is
        // written as 00 01.
        const int length = int(content.size()) + 1;
        r.append(char(length >> 8)).append(char(length & 0xFF)).append(char(flag)).append(content);
        // The fill keeps every record a multiple of four bytes long, so concatenated records each
        // start on a four-byte boundary.
        while (r.size() % 4)
            r.append(char(0xFF));
        return r;
    }
    // Same layout as Record(0xF000, "", 0xF0, {}): address F000, no name, length 1, flag F0 and
    // two fill bytes.
    static QByteArray EndMarker() { return QByteArray::fromHex("F0000000 01F0FFFF"); }
    // An image of the empty setup with the given records in its items block.
    static QByteArray ImageWith(const QByteArray &items)
    {
        Setup setup;
        setup.BuildImage();
        // Keeps everything in front of the items block of an empty setup, header and global block
        // included, and puts the given records in its place.
        QByteArray image = setup.image.left(Setup::ItemsOffset) + items;
        const int size = int(image.size());
        // The header holds the total size in three bytes, the middle one limited to seven bits.
        // 2056 (0x808) is written as 00 08 08, and 262127 (0x3FFEF) as 07 7F EF.
        image[0] = char(size >> 15);
        image[1] = char((size >> 8) & 0x7F);
        image[2] = char(size & 0xFF);
        return image;
    }
    // Returns an empty array when the build fails, so comparing two results compares whole saved
    // files or flags a failed build.
    static QByteArray Saved(Setup &setup)
    {
        if (!setup.BuildImage())
            return {};
        return setup.FileData();
    }
};

void TestSetupImage::emptySetupImage()
{
    Setup setup;
    QVERIFY(setup.BuildImage());
    // The empty setup is 8 header bytes, 248 zero bytes, the 1792-byte global block at offset 256,
    // and the 8-byte end marker at 2048: 2056 bytes.
    QCOMPARE(setup.image.size(), 2056);
    // Bytes 00 08 08 are the size 2056 split as in ImageWith, and byte 3 is the version, 0x30.
    QCOMPARE(setup.image.left(8), QByteArray::fromHex("00080830 00000000"));
    QCOMPARE(setup.image.mid(8, 248), QByteArray(248, '\0'));
    QCOMPARE(setup.image.mid(256, 1792), setup.globalData->Serialize());
    QCOMPARE(setup.image.right(8), EndMarker());
    QCOMPARE(Setup::PatchdumpPayload(setup.image).left(3), QByteArray::fromHex("001008"));
    // The frame starts F0 7E 7E 50 00 00, and the payload follows from byte 6.
    QCOMPARE(setup.patchdump.left(9), QByteArray::fromHex("F07E7E500000001008"));
    // A block behind the image starts with its own two-byte length; the reserved block holds
    // nothing else, so that length is 2.
    QCOMPARE(setup.reservedBlock, QByteArray::fromHex("0002"));

    // The macro inserted here must be gone after the load: loading replaces the lists rather than
    // adding to them.
    Setup loaded;
    loaded.InsertNewItem(0, ItemMacro, QStringLiteral("GONE"));
    QVERIFY2(loaded.FromImage(setup.FileData(), true), qPrintable(loaded.lastError));
    for (int type : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14})
        QVERIFY(loaded.ListForType(type)->isEmpty());
    // Loading the file and saving it again gives the same bytes.
    QCOMPARE(Saved(loaded), Saved(setup));
}

void TestSetupImage::versions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("error");
    // In these rows 0x30 and 0x4F load, 0x2F is too old, and 0x50 and 0x7F are named as FCB1010
    // setups.
    QTest::newRow("2F") << 0x2F << "This setup version is not supported in current PedalBench";
    QTest::newRow("30") << 0x30 << "";
    QTest::newRow("4F") << 0x4F << "";
    QTest::newRow("50") << 0x50 << "This is an FCB1010 setup, not a Duskhammer or DH-FCB setup!";
    QTest::newRow("7F") << 0x7F << "This is an FCB1010 setup, not a Duskhammer or DH-FCB setup!";
    // No classic file carries these: the bytes are of no setup.
    QTest::newRow("80") << 0x80 << "This is neither a DH-FCB nor an FCB1010 setup.";
    QTest::newRow("FF") << 0xFF << "This is neither a DH-FCB nor an FCB1010 setup.";
}

void TestSetupImage::versions()
{
    QFETCH(int, version);
    QFETCH(QString, error);
    // An image with no records, so only the version byte decides the outcome.
    QByteArray image = ImageWith(EndMarker());
    image[3] = char(version);
    Setup setup;
    // FromImage succeeds exactly when the row expects no error, and the version is checked only
    // then.
    QCOMPARE(setup.FromImage(image, false), error.isEmpty());
    if (error.isEmpty())
        QCOMPARE(setup.version, version);
    else
        QCOMPARE(setup.lastError, error);
}

void TestSetupImage::sizes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("error");
    const QString size = QStringLiteral("Incorrect setup size");
    const QString older =
        QStringLiteral("This older setup version is not supported in current PedalBench");
    // Empty and 2047-byte data are refused by size.
    QTest::newRow("empty") << QByteArray() << size;
    QTest::newRow("2047") << QByteArray(2047, '\0') << size;
    // A leading 'K' gives the older-version message even for a one-byte input, so that check comes
    // before the size error.
    QTest::newRow("K short") << QByteArray("K") << older;
    QByteArray k = ImageWith(EndMarker());
    k[0] = 'K';
    QTest::newRow("K long") << k << older;
    QByteArray more = ImageWith(EndMarker());
    // Raising the low size byte by four makes the header claim four bytes more than the data
    // holds.
    more[2] = char(more[2] + 4);
    QTest::newRow("declares more") << more << size;
}

void TestSetupImage::sizes()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, error);
    // Both load modes must refuse with the same message.
    for (bool full : {false, true}) {
        Setup setup;
        QVERIFY(!setup.FromImage(data, full));
        QCOMPARE(setup.lastError, error);
    }
}

void TestSetupImage::shortHeaderReadsNoItems()
{
    // The macro record lies behind byte 2048, so a declared size of 512 (02 00) leaves it unread.
    QByteArray image = ImageWith(Record(0xC000, "M", 0xC0, {}) + EndMarker());
    image[0] = 0;
    image[1] = 0x02;
    image[2] = 0x00; // 512: the global block is cut off too
    Setup setup;
    // The short image still loads, and only its declared 512 bytes are kept as the image.
    QVERIFY2(setup.FromImage(image, false), qPrintable(setup.lastError));
    QVERIFY(setup.ListForType(ItemMacro)->isEmpty());
    QCOMPARE(setup.image.size(), 512);
}

void TestSetupImage::passedOverRecords()
{
    // The records at 0x0005 and 0x3001, and the valid records behind the end marker, load without
    // error and add no items. Only the 0xC000 record becomes a macro.
    const QByteArray items = Record(0x0005, "", 0x00, "abc") + Record(0x3001, "", 0x30, {}) +
                             Record(0xC000, "M", 0xC0, {}) + EndMarker() +
                             Record(0xF123, "", 0xF0, "x") + Record(0xFA00, "", 0xF0, {});
    Setup setup;
    QVERIFY2(setup.FromImage(ImageWith(items), false), qPrintable(setup.lastError));
    QCOMPARE(setup.ListForType(ItemMacro)->size(), 1);
}

void TestSetupImage::namedRecordsOverrideDefaults()
{
    // Fixed presets sit at 0xD000 plus the slot, and pedals at 0xE000 plus their index; a record
    // with an empty name keeps the default name.
    const QByteArray items =
        Record(0xD000, "", 0x80, {}) +
        Record(0xD001, EncodeDisplayText(QStringLiteral("AB")), 0xA0, {}) +
        Record(0xE000, "", 0xE0, QByteArray(11, '\0')) +
        Record(0xE001, EncodeDisplayText(QStringLiteral("P")), 0xE0, QByteArray(11, '\0')) +
        EndMarker();
    Setup setup;
    QVERIFY2(setup.FromImage(ImageWith(items), false), qPrintable(setup.lastError));
    QCOMPARE(setup.FixedPreset(0)->GetName(), QStringLiteral("PRESET 001"));
    QCOMPARE(setup.FixedPreset(1)->GetName(), QStringLiteral("AB"));
    // Flag 0xA0 in place of 0x80 loads slot 1 as a stompbox with attach delays set.
    QCOMPARE(setup.FixedPreset(1)->GetType(), ItemStompbox);
    QVERIFY(setup.FixedPreset(1)->GetAttachDelays());
    QCOMPARE(setup.ListForType(ItemExprPedal)->at(0)->GetName(), QStringLiteral("EXPRPEDAL 001"));
    QCOMPARE(setup.ListForType(ItemExprPedal)->at(1)->GetName(), QStringLiteral("P"));
    // Both fixed-preset records are counted, the unnamed one included.
    QCOMPARE(setup.loadedFixedPresets.size(), 2);
}

void TestSetupImage::loadKeepsOrderAndRenumbers()
{
    // Two patch records in falling address order, 0x8007 before 0x8003.
    const QByteArray items = Record(0x8007, EncodeDisplayText(QStringLiteral("A")), 0x80,
                                    QByteArray::fromHex("00FDFD")) +
                             Record(0x8003, EncodeDisplayText(QStringLiteral("B")), 0x80,
                                    QByteArray::fromHex("00FDFD")) +
                             EndMarker();
    Setup setup;
    QVERIFY2(setup.FromImage(ImageWith(items), false), qPrintable(setup.lastError));
    const ItemList &patches = *setup.ListForType(ItemPatch);
    QCOMPARE(patches.size(), 2);
    // The list keeps the record order, while addresses are renumbered from 0x8000 by rank of the
    // old address: 0x8003 becomes 0x8000 and 0x8007 becomes 0x8001.
    QCOMPARE(patches[0]->GetName(), QStringLiteral("A"));
    QCOMPARE(patches[0]->GetAddress(), 0x8001);
    QCOMPARE(patches[1]->GetAddress(), 0x8000);
}

void TestSetupImage::fixedPresetImageOrder()
{
    Setup setup;
    setup.SetControllerType(ControllerDHFCB);
    // Two banks give twenty fixed-preset slots. With global switch 0 on, slot 10 is expected to be
    // left out of the image order, while slot 0 stays.
    setup.globalData->NUM_BANKS = 2;
    setup.globalData->SetGlobalSwitch(0, true);
    setup.InsertNewItem(0, ItemExprPedal, QString());
    QVERIFY(setup.BuildImage());
    ItemList expected;
    for (int slot = 0; slot < 20; ++slot) {
        if (slot != 10)
            expected << setup.FixedPreset(slot);
    }
    expected << setup.ListForType(ItemExprPedal)->first();
    // The order is the remaining fixed presets, then the pedal, then one dummy item last.
    QCOMPARE(setup.imageOrder.size(), expected.size() + 1);
    QCOMPARE(setup.imageOrder.mid(0, expected.size()), expected);
    QCOMPARE(setup.imageOrder.last()->GetType(), ItemDummy);
    // Whatever bank count a setup holds, the walk stays inside the 1010 slots.
    setup.globalData->NUM_BANKS = 255;
    setup.globalData->SetGlobalSwitch(0, false);
    QVERIFY(setup.BuildImage());
    // With 255 banks and the switch off, the order holds all FixedPresetCount presets plus the
    // pedal and the dummy.
    QCOMPARE(setup.imageOrder.size(), Setup::FixedPresetCount + 2);
}

void TestSetupImage::brokenRecordsAreRefused_data()
{
    QTest::addColumn<QByteArray>("items");
    const QByteArray end = EndMarker();
    // Slot 1010 is one past the last fixed preset.
    QTest::newRow("slot above 1009") << Record(0xD000 + 1010, "", 0x80, {}) + end;
    QTest::newRow("fixed type undefined") << Record(0xD000, "", 0xC0, {}) + end;
    // Address C000, no name and a length of 00 00, too small to cover even the flag byte.
    QTest::newRow("length 00 00") << QByteArray::fromHex("C0000000 00C0FFFF") + end;
    // Declares 0x20 bytes of content, but the data stops right after the flag.
    QTest::newRow("content past end") << QByteArray::fromHex("C0000000 20C0");
    // A name length of 9 with no name bytes behind it.
    QTest::newRow("name past end") << QByteArray::fromHex("C00009");
    QTest::newRow("header past end") << QByteArray::fromHex("C0");
    // A valid record that no end marker follows.
    QTest::newRow("no end marker") << Record(0xC000, "", 0xC0, {});
    QTest::newRow("invalid address") << Record(0xC3FC, "", 0xC0, {}) + end;
    // An invalid record behind the end marker is refused, though passedOverRecords shows valid
    // ones there are passed over.
    QTest::newRow("last record bad") << end + Record(0xC3FC, "", 0xC0, {});
    QByteArray many;
    // One macro record more than MaxItemsPerList.
    for (int i = 0; i < MaxItemsPerList + 1; ++i)
        many += Record(0xC000, "", 0xC0, {});
    QTest::newRow("list over 1020") << many + end;
}

void TestSetupImage::brokenRecordsAreRefused()
{
    QFETCH(QByteArray, items);
    // A fixed seed fills the setup, so the refused loads have items to leave in place.
    QRandomGenerator rng(3);
    Setup setup;
    FillRandomSetup(setup, rng, ControllerDH, 2);
    const QByteArray before = Saved(setup);
    // Keeps the first macro pointer, to check that the same object is still in the list after the
    // failed loads.
    const SetupItem *firstMacro = setup.ListForType(ItemMacro)->first();
    QVERIFY(!setup.FromImage(ImageWith(items), false));
    QVERIFY(!setup.lastError.isEmpty());
    // In full mode the records are followed by two blocks that each hold only their own length, 2.
    QVERIFY(!setup.FromImage(ImageWith(items) + QByteArray::fromHex("0002 0002"), true));
    QVERIFY(!setup.lastError.isEmpty());
    QCOMPARE(setup.ListForType(ItemMacro)->first(), firstMacro);
    QCOMPARE(Saved(setup), before);
}

void TestSetupImage::sizeBoundary()
{
    Setup setup;
    QList<SysexMessage *> sysex;
    // Five macros, each with one 50000-byte SysEx message, bring the image close to the size
    // limit.
    for (int i = 0; i < 5; ++i) {
        auto *macro =
            static_cast<MessageGroup *>(setup.InsertNewItem(i, ItemMacro, QStringLiteral("M")));
        auto *message = new SysexMessage;
        message->SetData(QByteArray(50000, 'a'));
        macro->GetStream() << message;
        sysex << message;
    }
    // Resizes the last message by the gap between the target and the current image size, then
    // rebuilds. The assertions show the image then has exactly the target size.
    auto sizeFor = [&](int target) {
        setup.BuildImage();
        SysexMessage *last = sysex.last();
        last->SetData(
            QByteArray(int(last->GetData().size()) + target - int(setup.image.size()), 'a'));
        return setup.BuildImage();
    };
    // Records are padded to four bytes, so 262124 is the largest build size within the 262127-byte
    // limit; this build must succeed and its patchdump must load back.
    QVERIFY(sizeFor(262124));
    QCOMPARE(setup.image.size(), 262124);
    const QByteArray patchdump = setup.patchdump;
    QVERIFY(!patchdump.isEmpty());
    QVERIFY(!setup.FileData().isEmpty());
    Setup received;
    QVERIFY2(received.FromSysEx(patchdump), qPrintable(received.lastError));
    QCOMPARE(received.ListForType(ItemMacro)->size(), 5);

    // Four bytes more is refused. The image is still made at that size, the previous patchdump
    // stays, and FileData is empty.
    QVERIFY(!sizeFor(262128));
    QCOMPARE(setup.image.size(), 262128);
    QCOMPARE(setup.patchdump, patchdump);
    QVERIFY(!setup.lastError.isEmpty());
    QVERIFY(setup.FileData().isEmpty());
}

void TestSetupImage::payloadOfLargestImage()
{
    // 262127 bytes: records plus three fill bytes behind the end marker.
    Setup setup;
    // Keeps the first macro's message so it can be grown to the limit after all five are sized.
    auto *macro = static_cast<MessageGroup *>(setup.InsertNewItem(0, ItemMacro, QString()));
    auto *message = new SysexMessage;
    macro->GetStream() << message;
    for (int i = 1; i < 5; ++i)
        static_cast<MessageGroup *>(setup.InsertNewItem(i, ItemMacro, QString()))->GetStream()
            << new SysexMessage;
    // Each of the five messages is set to 50000 bytes before the first one is adjusted.
    for (SetupItem *item : *setup.ListForType(ItemMacro))
        static_cast<SysexMessage *>(static_cast<MessageGroup *>(item)->GetStream().first())
            ->SetData(QByteArray(50000, 'b'));
    setup.BuildImage();
    // Grows the first message by the gap to 262124 bytes, as sizeFor does in sizeBoundary.
    message->SetData(QByteArray(50000 + 262124 - int(setup.image.size()), 'b'));
    setup.BuildImage();
    // Three fill bytes give 262127 bytes. The header bytes 1 and 2 are patched to that size,
    // 0x3FFEF, while byte 0 is already 07.
    QByteArray image = setup.image + QByteArray(3, char(0xFF));
    image[1] = char(0x7F);
    image[2] = char(0xEF);
    QCOMPARE(image.size(), Setup::MaxImageSize);
    QCOMPARE(image.left(3), QByteArray::fromHex("077FEF"));
    const QByteArray payload = Setup::PatchdumpPayload(image);
    QCOMPARE(payload.left(3), QByteArray::fromHex("0F7F6F"));
    QByteArray message2;
    // The payload is framed by hand, and the received image must equal the 262127 bytes, fill
    // bytes included.
    setup.sysexGenerator->BuildPatchdump(payload, message2);
    Setup received;
    QVERIFY2(received.FromSysEx(message2), qPrintable(received.lastError));
    QCOMPARE(received.image, image);
    QCOMPARE(received.ListForType(ItemMacro)->size(), 5);
}

void TestSetupImage::sysexFrame_data()
{
    QTest::addColumn<QByteArray>("message");
    Setup setup;
    setup.BuildImage();
    const QByteArray good = setup.patchdump;
    // Frames too short to hold any payload.
    QTest::newRow("7 bytes") << QByteArray::fromHex("F07E7E500000F7");
    QTest::newRow("15 bytes") << QByteArray::fromHex("F07E7E5000000010083000000038F7");
    QByteArray byte5 = good;
    // Byte 5 of a good frame must be zero.
    byte5[5] = 1;
    QTest::newRow("byte 5") << byte5;
    QByteArray end = good;
    // The last byte must be F7.
    end[end.size() - 1] = 0x7F;
    QTest::newRow("no F7") << end;
    QByteArray head = good;
    // Byte 3 must be 0x50.
    head[3] = 0x51;
    QTest::newRow("command") << head;
}

void TestSetupImage::sysexFrame()
{
    QFETCH(QByteArray, message);
    Setup setup;
    // Every malformed frame gets the same message.
    QVERIFY(!setup.FromSysEx(message));
    QCOMPARE(setup.lastError, QStringLiteral("Invalid SysEx!"));
}

void TestSetupImage::flippedByteLeavesSetupUnchanged()
{
    QRandomGenerator rng(11);
    Setup setup;
    FillRandomSetup(setup, rng, ControllerDH, 3);
    QVERIFY(setup.BuildImage());
    const QByteArray saved = setup.FileData();
    const QByteArray patchdump = setup.patchdump;
    const ItemList patches = *setup.ListForType(ItemPatch);
    // Flipping the low bit of one byte, at offsets 6, 9 and 100 and three bytes before the end,
    // must fail the checksum and leave the patch list as it was.
    for (int index : {6, 9, 100, int(patchdump.size()) - 3}) {
        QByteArray broken = patchdump;
        broken[index] = char(broken[index] ^ 0x01);
        QVERIFY(!setup.FromSysEx(broken));
        QCOMPARE(setup.lastError, QStringLiteral("Checksum error in SysEx"));
        QCOMPARE(*setup.ListForType(ItemPatch), patches);
    }
    // A payload cut short unpacks to a short image.
    QByteArray cut = patchdump.left(6 + 9 * 20);
    cut.append(char(0xF7));
    // The six frame bytes, 180 payload bytes and F7 are refused by size, not by checksum.
    QVERIFY(!setup.FromSysEx(cut));
    QCOMPARE(setup.lastError, QStringLiteral("Incorrect setup size"));
    // After all the refused loads the saved file is still the same.
    QCOMPARE(Saved(setup), saved);
}

void TestSetupImage::randomRoundTrips_data()
{
    QTest::addColumn<int>("controllerType");
    QTest::addColumn<quint32>("seed");
    // Every controller type with three seeds: twelve rows.
    for (int type :
         {int(ControllerDH), int(ControllerDHFCB), int(ControllerFCBZel), int(ControllerFCB1010)})
        for (quint32 seed : {1u, 2u, 3u})
            QTest::addRow("type %d seed %u", type, seed) << type << seed;
}

void TestSetupImage::randomRoundTrips()
{
    QFETCH(int, controllerType);
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    Setup setup;
    FillRandomSetup(setup, rng, controllerType, 4);
    QVERIFY2(setup.BuildImage(), qPrintable(setup.lastError));
    const QByteArray saved = setup.FileData();
    const QByteArray patchdump = setup.patchdump;

    Setup loaded;
    // A full load of the file keeps the controller type and saves to identical bytes.
    QVERIFY2(loaded.FromImage(saved, true), qPrintable(loaded.lastError));
    QCOMPARE(loaded.ControllerType(), controllerType);
    QCOMPARE(Saved(loaded), saved);

    // Through the patchdump and back into the same setup: its stored blocks restore
    // comments, names and the editor's settings.
    QVERIFY2(setup.FromSysEx(patchdump), qPrintable(setup.lastError));
    QCOMPARE(Saved(setup), saved);
    QCOMPARE(setup.patchdump, patchdump);

    // Into a new setup the image is the same.
    Setup fresh;
    fresh.SetControllerType(controllerType);
    // The fresh setup is given the controller type before loading; its rebuilt image must equal
    // the other setup's.
    QVERIFY2(fresh.FromSysEx(patchdump), qPrintable(fresh.lastError));
    QVERIFY(fresh.BuildImage());
    QCOMPARE(fresh.image, setup.image);
}

void TestSetupImage::fileBlocks_data()
{
    QTest::addColumn<int>("controllerType");
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("ok");
    // change selects the edit to the saved file. Negative values use the bare image with zero, one
    // or two trailing bytes, and 0 leaves the file as saved. 10 appends a type 5 names block, 1
    // and 2 add or drop one byte, and 3 sets the editor block's length to 1.
    QTest::newRow("image only") << int(ControllerDH) << -1 << true;
    QTest::newRow("image and one byte") << int(ControllerDH) << -2 << true;
    QTest::newRow("image and two bytes") << int(ControllerDH) << -3 << true;
    QTest::newRow("type 2 file") << int(ControllerDH) << 0 << true;
    QTest::newRow("type 2 with names") << int(ControllerDH) << 10 << false;
    QTest::newRow("type 5 file") << int(ControllerDHFCB) << 0 << true;
    QTest::newRow("type 2 one longer") << int(ControllerDH) << 1 << false;
    QTest::newRow("type 2 one shorter") << int(ControllerDH) << 2 << false;
    QTest::newRow("type 5 one longer") << int(ControllerDHFCB) << 1 << false;
    QTest::newRow("type 5 one shorter") << int(ControllerDHFCB) << 2 << false;
    QTest::newRow("editor block too short") << int(ControllerDH) << 3 << false;
}

void TestSetupImage::fileBlocks()
{
    QFETCH(int, controllerType);
    QFETCH(int, change);
    QFETCH(bool, ok);
    Setup setup;
    setup.SetControllerType(controllerType);
    // A named pedal with a comment gives the blocks something to carry: the comment for both
    // types, and the name checked for type 5.
    setup.InsertNewItem(0, ItemExprPedal, QStringLiteral("PEDAL"))->SetComment(QStringLiteral("c"));
    QVERIFY(setup.BuildImage());
    QByteArray file = setup.FileData();
    switch (change) {
    case -1:
        file = setup.image;
        break;
    case -2:
        file = setup.image + QByteArray(1, '\0');
        break;
    case -3:
        file = setup.image + QByteArray(2, '\x7F');
        break;
    case 10: {
        Setup five;
        five.SetControllerType(ControllerDHFCB);
        five.BuildImage();
        file += five.namesBlock;
        break;
    }
    case 1:
        file.append('\0');
        break;
    case 2:
        file.chop(1);
        break;
    case 3:
        file[setup.image.size()] = 0;
        file[setup.image.size() + 1] = 1;
        break;
    default:
        break;
    }
    Setup loaded;
    // A renamed fixed preset shows whether a load replaced the setup or left it untouched.
    loaded.FixedPreset(3)->SetName(QStringLiteral("BEFORE"));
    QCOMPARE(loaded.FromImage(file, true), ok);
    if (!ok) {
        QCOMPARE(loaded.lastError, QStringLiteral("Incorrect setup size"));
        QCOMPARE(loaded.FixedPreset(3)->GetName(), QStringLiteral("BEFORE"));
        return;
    }
    // One or two bytes behind the image are not read as blocks: the file loads as type 2 with no
    // editor or reserved block.
    if (change < 0) {
        QCOMPARE(loaded.ControllerType(), int(ControllerDH));
        QVERIFY(loaded.editorData.isEmpty());
        QVERIFY(loaded.reservedBlock.isEmpty());
        return;
    }
    QCOMPARE(loaded.ControllerType(), controllerType);
    QCOMPARE(loaded.ListForType(ItemExprPedal)->first()->GetComment(), QStringLiteral("c"));
    if (controllerType == ControllerDHFCB) {
        // The names block is 2 size bytes, 999 names PRESET 001 to PRESET 999 at 11 bytes each,
        // and 11 names PRESET 1000 to PRESET 1010 at 12 bytes each. Then come the pedal count byte
        // and PEDAL with its length byte.
        QCOMPARE(loaded.namesBlock.size(), 2 + 999 * 11 + 11 * 12 + 1 + 1 + 5);
        QCOMPARE(loaded.ListForType(ItemExprPedal)->first()->GetName(), QStringLiteral("PEDAL"));
    }
    // A good load resets fixed preset 3 to its default name.
    QCOMPARE(loaded.FixedPreset(3)->GetName(), QStringLiteral("PRESET 004"));
}

void TestSetupImage::namesBlock()
{
    Setup setup;
    setup.SetControllerType(ControllerDHFCB);
    setup.InsertNewItem(0, ItemExprPedal, QString());
    setup.InsertNewItem(1, ItemExprPedal, QString());
    // Three pedal names for two pedals: the third is passed over.
    QByteArray block("\x00\x00", 2);
    // The two leading size bytes are zero, yet the entries are read all the same. Each fixed
    // preset gets a one-letter name, so slot 27 gets 'a' + 27 % 26, that is 'b'.
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        block.append(char(1)).append(char('a' + i % 26));
    // The pedal count byte, then length-prefixed pedal names.
    block.append(char(3));
    for (const char *name : {"ONE", "TWO", "THREE"})
        block.append(char(qstrlen(name))).append(name);
    setup.ParseNameBlock(block);
    QCOMPARE(setup.FixedPreset(27)->GetName(), QStringLiteral("b"));
    QCOMPARE(setup.ListForType(ItemExprPedal)->at(1)->GetName(), QStringLiteral("TWO"));

    // A block that ends early renames what it reaches; a name ends at a zero byte.
    Setup other;
    QByteArray partial("\x00\x00", 2);
    // Each entry has length 3 and holds X, a zero byte and Y. There are only 100 entries, so slot
    // 100 onward keep their defaults.
    for (int i = 0; i < 100; ++i)
        partial.append(char(3)).append("X\0Y", 3);
    other.ParseNameBlock(partial);
    QCOMPARE(other.FixedPreset(99)->GetName(), QStringLiteral("X"));
    QCOMPARE(other.FixedPreset(100)->GetName(), QStringLiteral("PRESET 101"));
    // A block holding only its size, and an empty block, rename nothing.
    other.ParseNameBlock(QByteArray("\x00\x02", 2));
    other.ParseNameBlock(QByteArray());
    QCOMPARE(other.FixedPreset(100)->GetName(), QStringLiteral("PRESET 101"));
    // An entry running past the block is passed over.
    other.ParseNameBlock(QByteArray("\x00\x00\x05"
                                    "AB",
                                    5));
    QCOMPARE(other.FixedPreset(0)->GetName(), QStringLiteral("X"));
}

void TestSetupImage::manyPedalNames()
{
    // The count byte holds the low eight bits only; the reader goes on while bytes remain.
    Setup setup;
    setup.SetControllerType(ControllerDHFCB);
    for (int i = 0; i < 300; ++i)
        setup.InsertNewItem(i, ItemExprPedal, QStringLiteral("PEDAL %1").arg(i));
    // The saved count byte is 300 & 0xFF = 44, yet all 300 names come back.
    const QByteArray saved = Saved(setup);
    QVERIFY(!saved.isEmpty());
    Setup loaded;
    QVERIFY2(loaded.FromImage(saved, true), qPrintable(loaded.lastError));
    QCOMPARE(loaded.ListForType(ItemExprPedal)->size(), 300);
    QCOMPARE(loaded.ListForType(ItemExprPedal)->at(299)->GetName(), QStringLiteral("PEDAL 299"));
}

void TestSetupImage::pedalCountByte_data()
{
    QTest::addColumn<int>("pedals");
    QTest::newRow("none") << 0;
    QTest::newRow("two") << 2;
    QTest::newRow("300: low eight bits") << 300;
}

void TestSetupImage::pedalCountByte()
{
    QFETCH(int, pedals);
    Setup setup;
    setup.SetControllerType(ControllerDHFCB);
    for (int i = 0; i < pedals; ++i)
        setup.InsertNewItem(i, ItemExprPedal, QStringLiteral("P%1").arg(i));
    const QByteArray block = setup.BuildNameBlock();
    // Steps over the two size bytes and every length-prefixed preset name to reach the pedal count
    // byte.
    qsizetype p = 2;
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        p += 1 + quint8(block[p]);
    // For 300 pedals the byte is 300 & 0xFF = 44.
    QCOMPARE(int(quint8(block[p])), pedals & 0xFF);
    qsizetype end = p + 1;
    // Each pedal name adds its length byte and its characters; the block must end right after the
    // last name.
    for (int i = 0; i < pedals; ++i)
        end += 1 + QStringLiteral("P%1").arg(i).size();
    QCOMPARE(block.size(), end);
    // The first two bytes hold the whole block's size, big-endian.
    QCOMPARE((quint8(block[0]) << 8) | quint8(block[1]), int(block.size()));
}

void TestSetupImage::defaultListsAfterLoad_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("unset: the first") << false;
    QTest::newRow("set: kept") << true;
}

void TestSetupImage::defaultListsAfterLoad()
{
    QFETCH(bool, chosen);
    Setup setup;
    for (int i = 0; i < 3; ++i) {
        setup.InsertNewItem(i, ItemBanklist, QStringLiteral("BL%1").arg(i));
        setup.InsertNewItem(i, ItemSetlist, QStringLiteral("SL%1").arg(i));
    }
    // Either picks the third banklist and the second setlist, or leaves both defaults null.
    setup.globalData->DEFAULT_BANKLIST =
        chosen ? qobject_cast<BankList *>(setup.ListForType(ItemBanklist)->at(2)) : nullptr;
    setup.globalData->DEFAULT_SETLIST =
        chosen ? qobject_cast<SetList *>(setup.ListForType(ItemSetlist)->at(1)) : nullptr;
    const QByteArray saved = Saved(setup);
    QVERIFY(!saved.isEmpty());
    Setup loaded;
    QVERIFY2(loaded.FromImage(saved, true), qPrintable(loaded.lastError));
    // After the load, an unset default is the first list of its kind, and a set one is the same
    // list by name.
    QVERIFY(loaded.globalData->DEFAULT_BANKLIST);
    QVERIFY(loaded.globalData->DEFAULT_SETLIST);
    QCOMPARE(loaded.globalData->DEFAULT_BANKLIST->GetName(), QLatin1String(chosen ? "BL2" : "BL0"));
    QCOMPARE(loaded.globalData->DEFAULT_SETLIST->GetName(), QLatin1String(chosen ? "SL1" : "SL0"));
}

void TestSetupImage::unwritableIsRefused()
{
    {
        Setup setup;
        auto *macro =
            static_cast<MessageGroup *>(setup.InsertNewItem(0, ItemMacro, QStringLiteral("BIG")));
        auto *message = new SysexMessage;
        // Content of MaxContentSize bytes is refused, and the error names the item.
        message->SetData(QByteArray(SetupItem::MaxContentSize, 'a'));
        macro->GetStream() << message;
        QVERIFY(!setup.BuildImage());
        QVERIFY(setup.lastError.contains(QStringLiteral("BIG")));
        QVERIFY(setup.FileData().isEmpty());
        // Shrinking the message lets the same setup build again.
        message->SetData(QByteArray(100, 'a'));
        QVERIFY(setup.BuildImage());
        QVERIFY(!setup.FileData().isEmpty());
    }
    {
        Setup setup;
        // A 40000-character comment on its own makes the build fail.
        setup.InsertNewItem(0, ItemMacro, QString())->SetComment(QString(40000, QLatin1Char('c')));
        QVERIFY(!setup.BuildImage());
        QVERIFY(!setup.lastError.isEmpty());
        QVERIFY(setup.FileData().isEmpty());
    }
}

void TestSetupImage::referencesToItemsLeftOut()
{
    // A controller type 2 image holds no fixed presets: a pedal pointing at one is written
    // with no preset, not with the word address the preset had in the last image read.
    const QByteArray items =
        Record(0xD000, "", 0x80, {}) + Record(0xD001, "", 0x80, {}) +
        Record(0xE000, "", 0xE0, QByteArray::fromHex("00B00000 7FFF0000 020200")) + EndMarker();
    Setup setup;
    QVERIFY2(setup.FromImage(ImageWith(items), false), qPrintable(setup.lastError));
    auto *pedal = static_cast<ExpressionPedalSetup *>(setup.ListForType(ItemExprPedal)->first());
    // On reading, the pedal's address resolves to fixed preset 1.
    QCOMPARE(pedal->GetTipPreset(), setup.FixedPreset(1));
    QVERIFY(setup.BuildImage());
    Setup again;
    // Writing the image read back again reproduces the same bytes.
    QVERIFY2(again.FromImage(setup.image, false), qPrintable(again.lastError));
    QVERIFY(!static_cast<ExpressionPedalSetup *>(again.ListForType(ItemExprPedal)->first())
                 ->GetTipPreset());
    QVERIFY(again.BuildImage());
    QCOMPARE(again.image, setup.image);
}

QTEST_GUILESS_MAIN(TestSetupImage)
#include "tst_setupimage.moc"
