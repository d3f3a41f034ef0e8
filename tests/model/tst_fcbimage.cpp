/*
 * Checks how FCBSetup turns its presets and globals into the 2048-byte memory image, the file
 * image and SysEx messages, and how it reads each of them back. Most tests set up a setup's
 * firmware, stompbox mode and toggling, build the image with BuildImage, and then either compare
 * exact bytes or load the bytes into a second setup and compare with Equals or by building again.
 * The refusal tests take a Snapshot before a load that must fail. They then require the expected
 * text in lastError and an unchanged snapshot. RandomSetup seeds QRandomGenerator, so each run
 * fills the same presets.
 */
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "FCBSysexGenerator.h"
#include "FcbTestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The 16 page messages joined as the device layer hands them on.
QByteArray JoinPages(const QList<QByteArray> &pages)
{
    // The first page keeps its header and loses only its last byte. If every page is 160 bytes, as
    // the first one is in sysexRefused_data, the join is 159 + 14 × 152 + 153 = 2440 bytes, the
    // size that sysexDecodesImage checks.
    QByteArray joined = pages[0].left(pages[0].size() - 1);
    for (int i = 1; i < pages.size(); ++i) {
        // Every later page loses its 7-byte header, and all but the last also lose their final
        // byte, so the joined message ends with the last page's final byte.
        QByteArray body = pages[i].mid(7);
        if (i < pages.size() - 1)
            body.chop(1);
        joined += body;
    }
    return joined;
}

// Every byte form of the setup, to show that a refused input changed nothing.
QByteArray Snapshot(FCBSetup &setup)
{
    // BuildImage runs first so that FileImage reflects the current presets. Each global byte is
    // appended as well, so a change to any global also shows in the snapshot.
    setup.BuildImage();
    QByteArray all = setup.FileImage();
    for (int i = 0; i < GlobalCount; ++i)
        all += char(setup.Global(i));
    return all;
}

// The same seed, mode and names flag give the same presets; fileRefused relies on this when it
// builds a second copy to compare a name.
std::unique_ptr<FCBSetup> RandomSetup(quint32 seed, const FcbTest::Mode &mode, bool names)
{
    auto setup = std::make_unique<FCBSetup>();
    QRandomGenerator rng(seed);
    FcbTest::Randomize(*setup, rng, mode, names);
    return setup;
}
} // namespace

// Each private slot is one QtTest case, and a slot ending in _data supplies the rows for the case
// of the same name.
class TestFcbImage : public QObject
{
    Q_OBJECT

private slots:
    void resetSlotRecords_data();
    void resetSlotRecords();
    void resetZelTail();
    void stompBits();
    void relaySlotBits_data();
    void relaySlotBits();
    void factoryIgnoresUnchangedBits_data();
    void factoryIgnoresUnchangedBits();
    void momentaryStompboxWithoutFirmware103();
    void firmware103Detection_data();
    void firmware103Detection();
    void clearedAlternativeValue();
    void missingBytesReadAsZero();
    void imageRoundTrip_data();
    void imageRoundTrip();

    void fileHeaderOfResetSetup();
    void fileRefused_data();
    void fileRefused();
    void fileWithoutNames();
    void fileNames_data();
    void fileNames();
    void fileZelByte();
    void fileRoundTripOnDisk();

    void sysexRefused_data();
    void sysexRefused();
    void sysexDecodesImage_data();
    void sysexDecodesImage();
    void sysexMasksPackedBytes();
    void sysexKeepsNamesAndZelByte();
};

void TestFcbImage::resetSlotRecords_data()
{
    // Each row is the 16-byte record that every one of the 100 slots must hold after Reset(true).
    // The zel row also requires each 4-byte extension record to read 80808080.
    QTest::addColumn<bool>("zel");
    QTest::addColumn<QByteArray>("slot");
    QTest::newRow("factory") << false << hex("80808080808000800080007f80007f80");
    QTest::newRow("zel") << true << hex("8080808080800080000080ff0080ff80");
}

void TestFcbImage::resetSlotRecords()
{
    QFETCH(bool, zel);
    QFETCH(QByteArray, slot);
    FCBSetup setup;
    setup.SetZelFirmware(zel);
    setup.Reset(true);
    const QByteArray image = setup.MemoryImage();
    QCOMPARE(image.size(), FCBSetup::ImageSize);
    // Slots are 16 bytes each from offset 0, so 100 slots fill bytes 0 to 1599, and the extension
    // records start right after them at 1600.
    for (int j = 0; j < 100; ++j)
        QCOMPARE(image.mid(16 * j, 16), slot);
    if (zel) {
        for (int j = 0; j < 100; ++j)
            QCOMPARE(image.mid(1600 + 4 * j, 4), hex("80808080"));
    }
}

void TestFcbImage::resetZelTail()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.Reset(true);
    const QByteArray image = setup.MemoryImage();
    // The checked tail runs from 2000 to the end of the image, 26 + 2 + 3 + 3 + 14 = 48 bytes.
    // Bytes 2032 and 2033 hold 8 and 14, the pair that firmware103Detection calls the written
    // marks.
    QCOMPARE(image.mid(2000, 26), QByteArray(26, '\0'));
    QCOMPARE(quint8(image[2026]), quint8(0xC0));
    QCOMPARE(quint8(image[2027]), quint8(0xA0));
    QCOMPARE(image.mid(2028, 3), QByteArray(3, '\0'));
    QCOMPARE(quint8(image[2031]), quint8(100));
    QCOMPARE(quint8(image[2032]), quint8(8));
    QCOMPARE(quint8(image[2033]), quint8(14));
    QCOMPARE(image.mid(2034), QByteArray(14, '\0'));
}

void TestFcbImage::stompBits()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    // The setters test shows that stomp mode is refused without FCB-Zel, so the firmware is set
    // first.
    setup.SetStompMode(true);
    FCBPreset *p = setup.PresetAt(12);
    p->stomp[0] = TriOn;
    p->stomp[1] = TriOff;
    p->stomp[2] = TriUnchanged;
    p->stomp[3] = TriOn;
    p->stomp[4] = TriOn;
    setup.BuildImage();
    // Preset 12 sits in slot 22 (bank 2, first row).
    QCOMPARE(setup.SlotToIndex(22), 12);
    const QByteArray image = setup.MemoryImage();
    // Byte 3 of the slot and byte 0 of its extension record carry the stomp states. The expected
    // values belong to the five states set above.
    QCOMPARE(quint8(image[16 * 22 + 3]), quint8(0x49));
    QCOMPARE(quint8(image[1600 + 4 * 22]), quint8(0x40));

    FCBSetup back;
    back.SetZelFirmware(true);
    // The reading setup is switched to Zel like the writer, and all five stomp states must come
    // back, TriUnchanged included.
    QVERIFY(back.LoadImage(image, false));
    for (int k = 0; k < 5; ++k)
        QCOMPARE(back.PresetAt(12)->stomp[k], p->stomp[k]);
}

void TestFcbImage::relaySlotBits_data()
{
    QTest::addColumn<int>("sw1");
    QTest::addColumn<int>("sw2");
    QTest::addColumn<bool>("toggle");
    QTest::addColumn<bool>("stomps");
    // Slot bytes 3, 6, 8, 11 and 14, then extension byte 1.
    QTest::addColumn<QByteArray>("bytes");
    // Rows that differ only in toggle differ only in the last byte, and rows that differ only in
    // stomps differ only in the first. This ties each flag to its own byte.
    QTest::newRow("relay 1 only") << int(TriOn) << int(TriOff) << false << false
                                  << hex("0080007f7f80");
    QTest::newRow("relay 2 only") << int(TriOff) << int(TriOn) << false << false
                                  << hex("0000807f7f80");
    QTest::newRow("both relays") << int(TriOn) << int(TriOn) << false << false
                                 << hex("0080807f7f80");
    QTest::newRow("relay 1 unchanged")
        << int(TriUnchanged) << int(TriOff) << false << false << hex("000000ff7f80");
    QTest::newRow("relay 2 unchanged")
        << int(TriOff) << int(TriUnchanged) << false << false << hex("0000007fff80");
    QTest::newRow("relay 1, toggle")
        << int(TriOn) << int(TriOff) << true << false << hex("0080007f7f00");
    QTest::newRow("relay 2, stomps")
        << int(TriOff) << int(TriOn) << false << true << hex("0f00807f7f80");
    QTest::newRow("both, toggle, stomps")
        << int(TriOn) << int(TriOn) << true << true << hex("0f80807f7f00");
}

// The relay states against the exact bytes: a writer and reader that swapped the two relays
// would still round-trip.
void TestFcbImage::relaySlotBits()
{
    QFETCH(int, sw1);
    QFETCH(int, sw2);
    QFETCH(bool, toggle);
    QFETCH(bool, stomps);
    QFETCH(QByteArray, bytes);
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetStompMode(true);
    FCBPreset *p = setup.PresetAt(12);
    p->sw1 = sw1;
    p->sw2 = sw2;
    p->toggle = toggle;
    for (int k = 0; k < 5; ++k)
        p->stomp[k] = stomps ? TriOn : TriOff;
    setup.BuildImage();
    const QByteArray image = setup.MemoryImage();
    const int slot = 16 * 22; // preset 12
    QByteArray got;
    // The five slot bytes and the extension byte are gathered in the column's order and compared
    // as hex, so a failure prints readable bytes.
    for (int i : {3, 6, 8, 11, 14})
        got += image[slot + i];
    got += image[1600 + 4 * 22 + 1];
    QCOMPARE(got.toHex(), bytes.toHex());

    FCBSetup back;
    back.SetZelFirmware(true);
    QVERIFY(back.LoadImage(image, false));
    QCOMPARE(back.PresetAt(12)->sw1, sw1);
    QCOMPARE(back.PresetAt(12)->sw2, sw2);
    QCOMPARE(back.PresetAt(12)->toggle, toggle);
}

void TestFcbImage::factoryIgnoresUnchangedBits_data()
{
    QTest::addColumn<bool>("relays");   // else the pedals
    QTest::addColumn<bool>("stateBit"); // a relay's on bit, a pedal's off bit
    QTest::addColumn<int>("state");
    QTest::newRow("relays, on bit") << true << true << int(TriOn);
    QTest::newRow("relays, no on bit") << true << false << int(TriOff);
    QTest::newRow("pedals, off bit") << false << true << int(TriOff);
    QTest::newRow("pedals, no off bit") << false << false << int(TriOn);
}

// The factory firmware reads a relay from its on bit and a pedal from its off bit; it has
// no 'unchanged' state and ignores those bits. Every reader of a factory image does the
// same, and the setup writes what the unit read, without the bits.
void TestFcbImage::factoryIgnoresUnchangedBits()
{
    QFETCH(bool, relays);
    QFETCH(bool, stateBit);
    QFETCH(int, state);
    FCBSetup source;
    // ResetFor(false) gives a factory setup. Slot 12 holds preset 12 because only Zel stompbox
    // mode moves presets between slots (see slotMapping).
    source.ResetFor(false);
    source.BuildImage();
    QByteArray image = source.MemoryImage();
    const int slot = 16 * 12;
    // Relays: on bits in bytes 6 and 8, 'unchanged' bits in 11 and 14; pedals: off bits in
    // 9 and 12, 'unchanged' bits in 10 and 13.
    const QList<int> stateBytes = relays ? QList<int>{6, 8} : QList<int>{9, 12};
    const QList<int> unchangedBytes = relays ? QList<int>{11, 14} : QList<int>{10, 13};
    for (int i : stateBytes)
        image[slot + i] = char(stateBit ? image[slot + i] | 0x80 : image[slot + i] & 0x7F);
    QByteArray written = image;
    for (int i : unchangedBytes)
        image[slot + i] = char(image[slot + i] | 0x80);
    // Fails if the unchanged bits were already set, since then the readers would be tested on
    // nothing.
    QVERIFY(written != image);
    QByteArray dump;
    QList<QByteArray> pages;
    // The same altered image is also wrapped as a single patchdump message, and as a file whose
    // image part is replaced after FileHeaderSize.
    FCBSysexGenerator::BuildPatchdump(image, dump, pages);
    QByteArray file = source.FileImage();
    file.replace(FCBSetup::FileHeaderSize, FCBSetup::ImageSize, image);

    // Every reader must report no Zel, take the states from the state bits alone with the other
    // pair off, and build written again byte for byte.
    for (const char *reader : {"image", "patchdump", "import", "file"}) {
        const QByteArray kind(reader);
        FCBSetup setup;
        // An import finds the firmware in the image.
        setup.SetZelFirmware(kind == "import");
        const bool read = kind == "image"       ? setup.LoadImage(image, false)
                          : kind == "patchdump" ? setup.FromSysEx(dump)
                          : kind == "import"    ? setup.ImportSysEx(dump)
                                                : setup.LoadImage(file, true);
        QVERIFY2(read, reader);
        QVERIFY2(!setup.IsZel(), reader);
        const FCBPreset *p = setup.PresetAt(12);
        const QList<int> states{p->sw1, p->sw2, p->expA, p->expB};
        const QList<int> expected = relays ? QList<int>{state, state, TriOff, TriOff}
                                           : QList<int>{TriOff, TriOff, state, state};
        QVERIFY2(states == expected, reader);
        setup.BuildImage();
        QVERIFY2(setup.MemoryImage() == written, reader);
    }
}

void TestFcbImage::momentaryStompboxWithoutFirmware103()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetFirmware103(false);
    setup.SetStompMode(true);
    FCBPreset *p = setup.PresetAt(97);
    p->toggle = false;
    p->cc1Enabled = p->cc2Enabled = true;
    p->cc1Alt = 40;
    p->cc2Alt = 50;
    // With firmware 1.0.3 off, a momentary global stompbox reads both alternative values as 0,
    // even though the members still hold 40 and 50.
    QCOMPARE(p->Value(FieldCC1Alt), quint8(0));
    QCOMPARE(p->Value(FieldCC2Alt), quint8(0));
    setup.BuildImage();
    // Bytes 1 and 2 of extension record 97 hold the written alternatives, not the members' 40 and
    // 50.
    QCOMPARE(setup.MemoryImage().mid(1600 + 4 * 97 + 1, 2), hex("8181"));
    // Writing leaves the preset as it was: latching again, it has its values back.
    QCOMPARE(p->Value(FieldCC1Alt), quint8(0));
    p->toggle = true;
    QCOMPARE(p->Value(FieldCC1Alt), quint8(40));
    QCOMPARE(p->Value(FieldCC2Alt), quint8(50));
    p->toggle = false;

    FCBSetup back;
    back.SetZelFirmware(true);
    QVERIFY(back.LoadImage(setup.MemoryImage(), false));
    // The image read back has no 1.0.3 marks. The two setups still compare equal both ways,
    // because Equals sees the shown 0 values.
    QCOMPARE(back.Global(GlobalFirmware103), quint8(0));
    QCOMPARE(back.PresetAt(97)->toggle, false);
    QCOMPARE(back.PresetAt(97)->cc1Alt, quint8(0));
    QCOMPARE(back.PresetAt(97)->cc2Alt, quint8(0));
    QVERIFY(setup.Equals(&back));
    QVERIFY(back.Equals(&setup));
}

void TestFcbImage::firmware103Detection_data()
{
    QTest::addColumn<int>("mark1");
    QTest::addColumn<int>("mark2");
    QTest::addColumn<bool>("detected");
    QTest::newRow("written marks") << 8 << 14 << true;
    QTest::newRow("14 with 7") << 7 << 14 << false;
    QTest::newRow("15 with 3") << 3 << 15 << true;
    QTest::newRow("15 with 2") << 2 << 15 << false;
    QTest::newRow("30 with 3") << 3 << 30 << true;
    QTest::newRow("31 with 9") << 9 << 31 << true;
    QTest::newRow("signed mark") << 0x80 << 14 << false;
    QTest::newRow("zero") << 0 << 0 << false;
    QTest::newRow("other") << 50 << 16 << false;
}

void TestFcbImage::firmware103Detection()
{
    QFETCH(int, mark1);
    QFETCH(int, mark2);
    QFETCH(bool, detected);
    FCBSetup setup;
    setup.SetZelFirmware(true);
    // Starts from the opposite firmware flag, so a pass shows that LoadImage set it rather than
    // left it alone.
    setup.SetFirmware103(!detected);
    QByteArray image = setup.MemoryImage();
    // The marks go in bytes 2032 and 2033 and calibration bytes in 2034 to 2037. The rows probe
    // neighbouring pairs: 14 is accepted with 8 but not 7, and 15 with 3 but not 2.
    image[2032] = char(mark1);
    image[2033] = char(mark2);
    image[2034] = 5;
    image[2035] = 120;
    image[2036] = 6;
    image[2037] = 121;
    QVERIFY(setup.LoadImage(image, false));
    QCOMPARE(setup.Global(GlobalFirmware103) != 0, detected);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(setup.PresetAt(i)->firmware103, detected);
    // Calibration comes from the image only when the marks are found. Otherwise the four globals
    // read 0, 127, 0, 127 and CalValid reads 0.
    const QByteArray expected = detected ? hex("05780679") : hex("007f007f");
    for (int i = 0; i < 4; ++i)
        QCOMPARE(setup.Global(GlobalCalAMin + i), quint8(expected[i]));
    QCOMPARE(setup.Global(GlobalCalValid), quint8(detected ? 1 : 0));
}

void TestFcbImage::clearedAlternativeValue()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetTogglingAllowed(true);
    FCBPreset *p = setup.PresetAt(10);
    p->SetValue(FieldCC1Controller, 7);
    p->SetValue(FieldCC1Alt, 20);
    QVERIFY(p->toggle);
    // Clearing with NotSet stores 255 and drops the toggle flag that setting 20 had switched on.
    p->SetValue(FieldCC1Alt, FCBPreset::NotSet);
    QCOMPARE(p->cc1Alt, quint8(255));
    QVERIFY(!p->toggle);
    setup.BuildImage();
    // The stored 255 is written out as 0xFF. Reading it back gives 127, with toggle still off.
    QCOMPARE(quint8(setup.MemoryImage()[1600 + 4 * 10 + 1]), quint8(0xFF));

    FCBSetup back;
    back.SetZelFirmware(true);
    back.SetTogglingAllowed(true);
    QVERIFY(back.LoadImage(setup.MemoryImage(), false));
    QVERIFY(!back.PresetAt(10)->toggle);
    QCOMPARE(back.PresetAt(10)->cc1Alt, quint8(127));
    // The value has no effect while the toggle flag is off: the send verifies.
    QVERIFY(setup.Equals(&back));
}

void TestFcbImage::missingBytesReadAsZero()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    // A 100-byte image is accepted, and every byte past its end reads as zero. Preset 99's record
    // at 1584, for example, is entirely missing and still loads.
    QVERIFY(setup.LoadImage(QByteArray(100, '\0'), false));
    // A missing flag byte gives relays momentary-off bits clear: latched, upper row.
    QCOMPARE(setup.Global(GlobalRelay1Momentary), quint8(1));
    QCOMPARE(setup.Global(GlobalStompsLowerRow), quint8(1));
    QVERIFY(setup.PresetAt(99)->pcEnabled[0]);
    // An empty image is accepted too.
    QVERIFY(setup.LoadImage(QByteArray(), false));
}

void TestFcbImage::imageRoundTrip_data()
{
    QTest::addColumn<bool>("zel");
    QTest::addColumn<bool>("stomp");
    QTest::addColumn<bool>("fw103");
    QTest::addColumn<bool>("toggling");
    // The four bits of m choose the mode. The four combinations with stomp but without Zel are
    // skipped, which leaves 12 rows.
    for (int m = 0; m < 16; ++m) {
        const bool zel = m & 1, stomp = m & 2, fw103 = m & 4, toggling = m & 8;
        if (stomp && !zel)
            continue; // no stompbox mode without FCB-Zel
        QTest::addRow("zel%d stomp%d fw%d toggle%d", zel, stomp, fw103, toggling)
            << zel << stomp << fw103 << toggling;
    }
}

// Random presets in every mode: build, read back bare and from a file, build again.
void TestFcbImage::imageRoundTrip()
{
    QFETCH(bool, zel);
    QFETCH(bool, stomp);
    QFETCH(bool, fw103);
    QFETCH(bool, toggling);
    const FcbTest::Mode mode{zel, stomp, fw103, toggling};
    for (quint32 seed = 1; seed <= 20; ++seed) {
        // The seed changes with zel and stomp: seed 1 with Zel and no stomp gives 7919 + 2 = 7921.
        // Rows that differ only in fw103 or toggling share seeds.
        auto setup = RandomSetup(seed * 7919 + quint32(zel) * 2 + quint32(stomp) * 4, mode, true);
        setup->BuildImage();
        const QByteArray image = setup->MemoryImage();

        // A bare image does not say which firmware it is for, so the reader is set up like the
        // writer before LoadImage.
        FCBSetup bare;
        bare.SetZelFirmware(zel);
        bare.SetTogglingAllowed(toggling);
        QVERIFY(bare.LoadImage(image, false));
        bare.BuildImage();
        QCOMPARE(bare.MemoryImage(), image);
        QVERIFY2(setup->Equals(&bare), qPrintable(QString::number(seed)));
        QVERIFY(bare.Equals(setup.get()));

        // The file reader is not told the firmware; the header's byte 4 must bring it back, which
        // IsZel checks.
        FCBSetup file;
        file.SetTogglingAllowed(toggling);
        QVERIFY(file.LoadImage(setup->FileImage(), true));
        QCOMPARE(file.IsZel(), zel);
        file.BuildImage();
        QCOMPARE(file.FileImage(), setup->FileImage());
        QVERIFY(setup->Equals(&file));
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(file.PresetAt(i)->GetName(), setup->PresetAt(i)->GetName());
            QCOMPARE(file.PresetAt(i)->GetComment(), setup->PresetAt(i)->GetComment());
        }

        // The page messages carry the same image as the single message.
        FCBSetup paged;
        paged.SetZelFirmware(zel);
        QVERIFY(paged.FromSysEx(JoinPages(setup->Pages())));
        paged.BuildImage();
        QCOMPARE(paged.MemoryImage(), image);
    }
}

void TestFcbImage::fileHeaderOfResetSetup()
{
    FCBSetup setup;
    // 3253 = 5-byte header + 2048-byte image + 1200-byte names block. The first three header bytes
    // 00 0C B5 hold that length (0x0CB5 = 3253), byte 3 is the format version 0x50, and byte 4 is
    // the Zel flag.
    QCOMPARE(setup.FileImage().size(), 3253);
    QCOMPARE(setup.FileImage().left(5), hex("000cb55000"));
    QCOMPARE(setup.FileImage().mid(5, 2048), setup.MemoryImage());
    // Each default name takes a length byte plus ten characters, 11 bytes, and each empty comment
    // takes one length byte: 100 × 11 + 100 = 1200.
    QCOMPARE(setup.NamesBlock().size(), 100 * 11 + 100);
}

void TestFcbImage::fileRefused_data()
{
    FCBSetup valid;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QString notClassic = QStringLiteral("This is not an FCB1010 setup");
    // Builds the cut-short message from the number of bytes present, the total the length field
    // declares, and the part in which the file ends.
    const auto cut = [](int size, int whole, const char *part) {
        return QStringLiteral("This FCB1010 setup is cut short: it ends after %1 of its %2 bytes, "
                              "in its %3.")
            .arg(size)
            .arg(whole)
            .arg(QLatin1String(part));
    };
    QByteArray module = valid.FileImage();
    // Byte 3 is the format version; changing it to 0x30 or to 0x80 makes the file count as not
    // this setup.
    module[3] = 0x30;
    QByteArray signedVersion = valid.FileImage();
    signedVersion[3] = char(0x80);
    QTest::newRow("module file") << module << notClassic;
    QTest::newRow("version byte from 0x80") << signedVersion << notClassic;
    QTest::newRow("empty") << QByteArray() << notClassic;
    QTest::newRow("three bytes") << hex("000cb5") << notClassic;
    // Five header bytes that declare 3253 end before the image begins.
    QTest::newRow("header only") << hex("000cb55001") << cut(5, 3253, "memory image");
    QTest::newRow("image cut short")
        << valid.FileImage().left(2052) << cut(2052, 3253, "memory image");
    // A file shorter than its length field lost bytes the missing part would read as zeros.
    QTest::newRow("names cut short")
        << valid.FileImage().left(3000) << cut(3000, 3253, "names and comments");
    QTest::newRow("names all cut")
        << valid.FileImage().left(2053) << cut(2053, 3253, "names and comments");
    QByteArray beyond = valid.FileImage();
    // Adding 1 to byte 1 raises the declared length by 256, so the complete data now falls short
    // of it.
    beyond[1] = char(beyond[1] + 1);
    QTest::newRow("length field beyond the data")
        << beyond << cut(3253, 3253 + 256, "names and comments");
    // A length field no file of the format has: no FCB1010 setup that lost its end.
    QByteArray huge = valid.FileImage();
    huge[0] = char(0x7F);
    QTest::newRow("length field of no file") << huge << notClassic;
}

void TestFcbImage::fileRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    auto setup = RandomSetup(42, {true, true, true, true}, true);
    const QByteArray before = Snapshot(*setup);
    // Every refusal must set lastError to the row's text and leave the snapshot unchanged.
    QVERIFY(!setup->LoadImage(bytes, true));
    QCOMPARE(setup->lastError, error);
    QCOMPARE(Snapshot(*setup), before);
    // Names are checked apart from the snapshot, against a fresh setup built with the same seed.
    QCOMPARE(setup->PresetAt(3)->GetName(),
             RandomSetup(42, {true, true, true, true}, true)->PresetAt(3)->GetName());
}

void TestFcbImage::fileWithoutNames()
{
    FCBSetup source;
    source.PresetAt(0)->SetName(QStringLiteral("CLEAN"));
    source.PresetAt(0)->SetComment(QStringLiteral("note"));
    source.BuildImage();
    QByteArray bytes = source.FileImage().left(2053);
    // The length field 00 08 05 is 0x0805 = 2053, exactly header plus image, so the file declares
    // no names block.
    bytes[0] = 0;
    bytes[1] = 0x08;
    bytes[2] = 0x05;
    FCBSetup setup;
    setup.PresetAt(5)->SetName(QStringLiteral("OLD"));
    setup.PresetAt(5)->SetComment(QStringLiteral("old"));
    // The load is accepted without error and resets every name and comment. Neither the OLD name
    // set beforehand nor the cut-off CLEAN name survives.
    QVERIFY(setup.LoadImage(bytes, true));
    QVERIFY(setup.lastError.isEmpty());
    for (int i = 0; i < 100; ++i) {
        QCOMPARE(setup.PresetAt(i)->GetName(),
                 QStringLiteral("PRESET %1").arg(i + 1, 3, 10, QLatin1Char('0')));
        QVERIFY(setup.PresetAt(i)->GetComment().isEmpty());
    }
}

void TestFcbImage::fileNames_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("declaredExtra"); // added to the true length in the header
    QTest::addColumn<QString>("name0");
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("comment0");

    // Each string is a length byte followed by that many Latin-1 bytes. The names of all presets
    // come first and the comments after them, so the second string in each row is preset 1's name.
    // The explicit sizes keep the zero bytes inside the data.
    QTest::newRow("17 characters cut, position advances")
        << QByteArray("\x11"
                      "ABCDEFGHIJKLMNOPQ"
                      "\x02"
                      "XY",
                      22)
        << 0 << QStringLiteral("ABCDEFGHIJKLMNOP") << QStringLiteral("XY") << QString();
    // The name stops at the zero byte, but reading resumes after all five declared bytes, so XY
    // becomes preset 1's name.
    QTest::newRow("zero byte ends a name")
        << QByteArray("\x05"
                      "AB\0CD"
                      "\x02"
                      "XY",
                      9)
        << 0 << QStringLiteral("AB") << QStringLiteral("XY") << QString();
    // Tab, 0x7F and 0x85 each become a blank.
    QTest::newRow("control characters become blanks")
        << QByteArray("\x04"
                      "A\tB\x7f"
                      "\x01"
                      "\x85",
                      7)
        << 0 << QStringLiteral("A B ") << QStringLiteral(" ") << QString();
    // A zero length byte gives preset 1 an empty name. name1 is a null string here, so fileNames
    // does not check it.
    QTest::newRow("latin-1 kept") << QByteArray("\x03"
                                                "\xe9\xfc\xdf"
                                                "\x00",
                                                5)
                                  << 0 << QStringLiteral("\u00e9\u00fc\u00df") << QString()
                                  << QString();
    // The name declares 16 bytes but only 3 are left. Preset 1 keeps its default name.
    QTest::newRow("name runs past the data")
        << QByteArray("\x10"
                      "ABC",
                      4)
        << 0 << QStringLiteral("ABC") << QStringLiteral("PRESET 002") << QString();
    // The header declares 3 bytes fewer than are present, so reading stops before XY and preset 1
    // keeps its default.
    QTest::newRow("length field shorter than the data")
        << QByteArray("\x02"
                      "AB"
                      "\x02"
                      "XY",
                      6)
        << -3 << QStringLiteral("AB") << QStringLiteral("PRESET 002") << QString();
}

void TestFcbImage::fileNames()
{
    QFETCH(QByteArray, block);
    QFETCH(int, declaredExtra);
    QFETCH(QString, name0);
    QFETCH(QString, name1);
    QFETCH(QString, comment0);
    FCBSetup source;
    QByteArray bytes = source.FileImage().left(2053) + block;
    const int length = int(bytes.size()) + declaredExtra;
    // Byte 0 takes the bits from 15 up, byte 1 bits 8 to 14, and byte 2 the low eight. For
    // example, 2053 + 22 = 2075 = 0x081B gives 00 08 1B.
    bytes[0] = char(length >> 15);
    bytes[1] = char((length >> 8) & 0x7F);
    bytes[2] = char(length & 0xFF);
    FCBSetup setup;
    QVERIFY(setup.LoadImage(bytes, true));
    QCOMPARE(setup.PresetAt(0)->GetName(), name0);
    if (!name1.isNull())
        QCOMPARE(setup.PresetAt(1)->GetName(), name1);
    QCOMPARE(setup.PresetAt(0)->GetComment(), comment0);
    // No block supplies 100 names, so the last preset keeps its default name in every row.
    QCOMPARE(setup.PresetAt(99)->GetName(), QStringLiteral("PRESET 100"));
}

void TestFcbImage::fileZelByte()
{
    FCBSetup source;
    QByteArray bytes = source.FileImage();
    // The header's byte 4 alone switches the loaded setup's firmware, in both directions.
    bytes[4] = 1;
    FCBSetup setup;
    QVERIFY(setup.LoadImage(bytes, true));
    QVERIFY(setup.IsZel());
    bytes[4] = 0;
    QVERIFY(setup.LoadImage(bytes, true));
    QVERIFY(!setup.IsZel());
}

void TestFcbImage::fileRoundTripOnDisk()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto setup = RandomSetup(2024, {true, false, true, true}, true);
    // A 300-character comment and a name containing a character outside Latin-1 push against the
    // limits of the names block.
    setup->PresetAt(3)->SetComment(QString(300, QLatin1Char('c')));
    setup->PresetAt(4)->SetName(QStringLiteral("\u20ac-name"));
    setup->BuildImage();
    const QString path = dir.filePath(QStringLiteral("setup.dhp"));
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(setup->FileImage()), setup->FileImage().size());
    }
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    FCBSetup back;
    back.SetTogglingAllowed(true);
    QVERIFY(back.LoadImage(in.readAll(), true));
    QVERIFY(back.Equals(setup.get()));
    // Comments longer than a length byte are cut; what Latin-1 cannot hold becomes '?'.
    QCOMPARE(back.PresetAt(3)->GetComment(), QString(255, QLatin1Char('c')));
    QCOMPARE(back.PresetAt(4)->GetName(), QStringLiteral("?-name"));
    back.BuildImage();
    // Building back gives the same file as the original. This shows the original's file already
    // held the shortened comment and the '?'.
    QCOMPARE(back.FileImage(), setup->FileImage());
}

void TestFcbImage::sysexRefused_data()
{
    FCBSetup valid;
    const QByteArray dump = valid.Patchdump();
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("error");
    // A valid single dump is 2352 bytes. One byte less, an empty message and a 160-byte page are
    // refused on size alone.
    QTest::newRow("2351 bytes") << dump.left(2351)
                                << QStringLiteral("Invalid SysEx size : 2351 bytes");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("Invalid SysEx size : 0 bytes");
    QTest::newRow("page") << valid.Pages().first()
                          << QStringLiteral("Invalid SysEx size : 160 bytes");
    QByteArray wrongCommand = dump;
    // Byte 6 is the command. A single message must not carry the page command 0x10, and joined
    // pages must not carry the dump command 0x0F.
    wrongCommand[6] = 0x10;
    QTest::newRow("single message with page command")
        << wrongCommand << QStringLiteral("SysEx with invalid header or footer");
    QByteArray noEnd = dump;
    // Index 2351 is the dump's last byte.
    noEnd[2351] = 0x00;
    QTest::newRow("no F7") << noEnd << QStringLiteral("SysEx with invalid header or footer");
    QByteArray otherMaker = dump;
    // Changing byte 2 gives a message from another maker.
    otherMaker[2] = 0x21;
    QTest::newRow("other maker") << otherMaker
                                 << QStringLiteral("SysEx with invalid header or footer");
    QByteArray joined = JoinPages(valid.Pages());
    joined[6] = 0x0F;
    QTest::newRow("joined pages with dump command")
        << joined << QStringLiteral("SysEx with invalid header or footer");
}

void TestFcbImage::sysexRefused()
{
    QFETCH(QByteArray, message);
    QFETCH(QString, error);
    auto setup = RandomSetup(7, {true, true, false, true}, true);
    const QByteArray before = Snapshot(*setup);
    // A failed read must leave everything unchanged, globals included.
    QVERIFY(!setup->FromSysEx(message));
    QCOMPARE(setup->lastError, error);
    QCOMPARE(Snapshot(*setup), before);
}

void TestFcbImage::sysexDecodesImage_data()
{
    QTest::addColumn<bool>("zel");
    QTest::newRow("factory") << false;
    QTest::newRow("zel") << true;
}

void TestFcbImage::sysexDecodesImage()
{
    QFETCH(bool, zel);
    // Names are off because the messages carry none. Zel also switches on stomp mode and toggling
    // for the random presets.
    auto setup = RandomSetup(99, {zel, zel, true, zel}, false);
    setup->BuildImage();
    QCOMPARE(setup->Patchdump().size(), 2352);
    // Unpacking the dump in the test must give back the memory image byte for byte.
    QCOMPARE(FcbTest::UnpackDump(setup->Patchdump()), setup->MemoryImage());
    const QByteArray joined = JoinPages(setup->Pages());
    QCOMPARE(joined.size(), 2440);
    QCOMPARE(quint8(joined[6]), quint8(0x10));

    // Both message forms must decode to an equal setup and build the same image and dump again.
    for (const QByteArray &message : {setup->Patchdump(), joined}) {
        FCBSetup other;
        other.SetZelFirmware(zel);
        other.SetTogglingAllowed(zel);
        QVERIFY(other.FromSysEx(message));
        QVERIFY(other.lastError.isEmpty());
        QVERIFY(other.Equals(setup.get()));
        other.BuildImage();
        QCOMPARE(other.MemoryImage(), setup->MemoryImage());
        QCOMPARE(other.Patchdump(), setup->Patchdump());
    }
}

void TestFcbImage::sysexMasksPackedBytes()
{
    auto setup = RandomSetup(5, {true, false, true, false}, false);
    setup->BuildImage();
    QByteArray dirty = setup->Patchdump();
    // Sets the top bit of every byte from index 7 up to the one before the last. Decoding must
    // still give the same image.
    for (int i = 7; i < dirty.size() - 1; ++i)
        dirty[i] = char(dirty[i] | 0x80);
    FCBSetup other;
    other.SetZelFirmware(true);
    QVERIFY(other.FromSysEx(dirty));
    other.BuildImage();
    QCOMPARE(other.MemoryImage(), setup->MemoryImage());
}

void TestFcbImage::sysexKeepsNamesAndZelByte()
{
    FCBSetup source;
    source.SetZelFirmware(true);
    source.PresetAt(1)->SetName(QStringLiteral("FROM DEVICE"));
    source.BuildImage();
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.PresetAt(1)->SetName(QStringLiteral("MINE"));
    setup.PresetAt(1)->SetComment(QStringLiteral("kept"));
    // The dump carries only the image, so preset 1 keeps the reader's own name and comment, and
    // the Zel setting stays.
    QVERIFY(setup.FromSysEx(source.Patchdump()));
    QCOMPARE(setup.PresetAt(1)->GetName(), QStringLiteral("MINE"));
    QCOMPARE(setup.PresetAt(1)->GetComment(), QStringLiteral("kept"));
    QVERIFY(setup.IsZel());
}

QTEST_GUILESS_MAIN(TestFcbImage)
#include "tst_fcbimage.moc"
