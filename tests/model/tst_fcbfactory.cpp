/*
 * Tests FCBSetup against whole-memory SysEx dumps from a factory-firmware FCB1010: decoding the
 * global flags and every 16-byte preset record, re-encoding unchanged, and rewriting only the
 * bytes an edit touches. FromSysEx reads a dump, and after an edit each test calls BuildImage
 * before reading Patchdump, MemoryImage or FileImage. LoadImage is given true with a FileImage and
 * false with an unpacked memory image. The layout the tests rely on is 100 preset records of 16
 * bytes up to offset 1600, an area up to 2016 the program keeps but does not edit, and a 32-byte
 * global block from 2016 to 2048.
 */
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "FcbTestSupport.h"

#include <QtTest>

// Whole-memory dumps captured from a factory-firmware FCB1010 (tests/data/fcb1010-factory).
class TestFcbFactory : public QObject
{
    Q_OBJECT

private slots:
    void captures_data();
    void decodesGlobalFlags();
    void decodesGlobalFlags_data() { captures_data(); }
    void presetsMatchCapture();
    void presetsMatchCapture_data() { captures_data(); }
    void reencodesUnchanged();
    void reencodesUnchanged_data() { captures_data(); }
    void presetEditChangesOnlyItsSlot();
    void presetEditChangesOnlyItsSlot_data() { captures_data(); }
    void globalEditChangesOnlyItsBits();
    void globalEditChangesOnlyItsBits_data() { captures_data(); }
    void fileKeepsUnitBytes();
    void fileKeepsUnitBytes_data() { captures_data(); }
    void vampPresets();
    void freshSetupWritesCaptureDefaults();
    void calibrationFollowsLastUnit();
    void marksAreNotReadOnFactoryImages();
    void switchingZelOffLeavesNoZelState();

private:
    static QByteArray Capture(const QString &name);
};

QByteArray TestFcbFactory::Capture(const QString &name)
{
    return FcbTest::ReadData(QStringLiteral("fcb1010-factory/") + name);
}

// Supplies the three captured dumps as rows, and each _data slot above forwards here so six tests
// run on every capture. A dump that is not 2352 bytes long aborts the data function, so neither it
// nor any later capture becomes a row.
void TestFcbFactory::captures_data()
{
    QTest::addColumn<QByteArray>("dump");
    for (const char *name : {"v-amp.syx", "b-guitar-amps.syx", "bass-v-amp.syx"}) {
        const QByteArray dump = Capture(QLatin1String(name));
        QVERIFY2(dump.size() == 2352, name);
        QTest::newRow(name) << dump;
    }
}

void TestFcbFactory::decodesGlobalFlags()
{
    QFETCH(QByteArray, dump);
    FCBSetup setup;
    QVERIFY(setup.FromSysEx(dump));
    // Factory dumps carry channel 0 for every channel global up to GlobalChannelNote, with running
    // status and merge on and every other flag off.
    for (int i = 0; i <= GlobalChannelNote; ++i)
        QCOMPARE(setup.Channel(i), quint8(0));
    QCOMPARE(setup.Global(GlobalDirectSelect), quint8(0));
    QCOMPARE(setup.Global(GlobalStompMode), quint8(0));
    QCOMPARE(setup.Global(GlobalRunningStatus), quint8(1));
    QCOMPARE(setup.Global(GlobalMidiMerge), quint8(1));
    QCOMPARE(setup.Global(GlobalRelay1Momentary), quint8(0));
    QCOMPARE(setup.Global(GlobalRelay2Momentary), quint8(0));
    QCOMPARE(setup.Global(GlobalRelay1NormallyClosed), quint8(0));
    QCOMPARE(setup.Global(GlobalRelay2NormallyClosed), quint8(0));
    QCOMPARE(setup.Global(GlobalTapTempoDisabled), quint8(0));
    QCOMPARE(setup.Global(GlobalBlockPcRepeat), quint8(0));
    // Velocity comes out as 100, and reading from a unit marks its factory bytes as taken from it.
    QCOMPARE(setup.EffectiveVelocity(), quint8(100));
    QVERIFY(setup.HasFactoryBytesFromUnit());
}

// Each field against the capture's slot record, read here independently of the model.
void TestFcbFactory::presetsMatchCapture()
{
    QFETCH(QByteArray, dump);
    const QByteArray image = FcbTest::UnpackDump(dump);
    FCBSetup setup;
    QVERIFY(setup.FromSysEx(dump));
    for (int i = 0; i < 100; ++i) {
        const FCBPreset *p = setup.PresetAt(i);
        // b(k) reads byte k of preset i's record from the unpacked image. A clear high bit means
        // the field is enabled, and the low 7 bits carry its value. Bytes 0 to 4 hold PC1 to PC5,
        // 5 and 7 the CC controllers, 6 and 8 the CC values, 9 to 14 the pedal CC, min and max,
        // and 15 the note.
        auto b = [&](int k) { return quint8(image[16 * i + k]); };
        auto on = [&](int k) { return (b(k) & 0x80) == 0; };
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(p->pcEnabled[k], on(k));
            QCOMPARE(p->Value(k), on(k) ? quint8(b(k) & 0x7F) : FCBPreset::NotSet);
        }
        QCOMPARE(p->Value(FieldCC1Controller), on(5) ? quint8(b(5) & 0x7F) : FCBPreset::NotSet);
        QCOMPARE(p->Value(FieldCC2Controller), on(7) ? quint8(b(7) & 0x7F) : FCBPreset::NotSet);
        QCOMPARE(p->cc1Value, quint8(b(6) & 0x7F));
        QCOMPARE(p->cc2Value, quint8(b(8) & 0x7F));
        QCOMPARE(p->Value(FieldNote), on(15) ? quint8(b(15) & 0x7F) : FCBPreset::NotSet);
        QCOMPARE(p->expACC, quint8(b(9) & 0x7F));
        QCOMPARE(p->expAMin, quint8(b(10) & 0x7F));
        QCOMPARE(p->expAMax, quint8(b(11) & 0x7F));
        QCOMPARE(p->expBCC, quint8(b(12) & 0x7F));
        QCOMPARE(p->expBMin, quint8(b(13) & 0x7F));
        QCOMPARE(p->expBMax, quint8(b(14) & 0x7F));
        // Switch states live in the high bits of other fields' bytes. A set high bit on a CC value
        // byte means that relay is on, and a pedal counts as on only when both its CC and min
        // bytes have the bit clear.
        QCOMPARE(p->sw1 == TriOn, !on(6));
        QCOMPARE(p->sw2 == TriOn, !on(8));
        QCOMPARE(p->expA == TriOn, on(9) && on(10));
        QCOMPARE(p->expB == TriOn, on(12) && on(13));
        QVERIFY(!p->toggle);
    }
}

void TestFcbFactory::vampPresets()
{
    FCBSetup setup;
    QVERIFY(setup.FromSysEx(Capture(QStringLiteral("v-amp.syx"))));
    // The V-AMP capture sends PC1 n from preset n and nothing else, so each value must land in its
    // own slot.
    for (int n = 0; n < 100; ++n) {
        const FCBPreset *p = setup.PresetAt(n);
        QVERIFY(p->pcEnabled[0]);
        QCOMPARE(p->pc[0], quint8(n));
        for (int k = 1; k < 5; ++k)
            QVERIFY(!p->pcEnabled[k]);
    }
}

void TestFcbFactory::reencodesUnchanged()
{
    QFETCH(QByteArray, dump);
    FCBSetup setup;
    QVERIFY(setup.FromSysEx(dump));
    setup.BuildImage();
    // Rebuilding an unedited dump must give back the exact bytes, high bits and unedited areas
    // included. Reading those bytes back must then produce an Equals setup.
    QCOMPARE(setup.Patchdump(), dump);

    // Read back what was sent: the same setup.
    FCBSetup back;
    QVERIFY(back.FromSysEx(setup.Patchdump()));
    QVERIFY(back.Equals(&setup));
}

void TestFcbFactory::presetEditChangesOnlyItsSlot()
{
    QFETCH(QByteArray, dump);
    const QByteArray before = FcbTest::UnpackDump(dump);
    FCBSetup setup;
    QVERIFY(setup.FromSysEx(dump));
    FCBPreset *p = setup.PresetAt(37);
    // Masking keeps PC2 within 0..127, so 125 + 5 = 130 wraps to 2. sw1 flips in either direction,
    // so the record changes whatever the capture held.
    p->SetValue(FieldPC2, quint8((p->pc[1] + 5) & 0x7F));
    p->SetValue(FieldNote, 64);
    p->sw1 = p->sw1 == TriOn ? TriOff : TriOn;
    setup.BuildImage();
    const QByteArray after = setup.MemoryImage();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        // Preset 37's record covers offsets 592 to 607, and every byte outside it must stay
        // identical.
        if (i >= 16 * 37 && i < 16 * 38)
            continue;
        QVERIFY2(after[i] == before[i], qPrintable(QStringLiteral("offset %1").arg(i)));
    }
    // Makes sure the edit reached the record, so the test cannot pass without any change.
    QVERIFY(after.mid(16 * 37, 16) != before.mid(16 * 37, 16));

    FCBSetup back;
    QVERIFY(back.FromSysEx(setup.Patchdump()));
    QVERIFY(back.Equals(&setup));
}

void TestFcbFactory::globalEditChangesOnlyItsBits()
{
    QFETCH(QByteArray, dump);
    const QByteArray before = FcbTest::UnpackDump(dump);
    FCBSetup setup;
    QVERIFY(setup.FromSysEx(dump));
    setup.SetGlobal(GlobalRunningStatus, 0);
    setup.SetGlobal(GlobalRelay2Momentary, 1);
    setup.SetChannel(GlobalChannelPC3, 9);
    setup.BuildImage();
    const QByteArray after = setup.MemoryImage();
    // Global edits must leave the preset records and the area below 2016 untouched. In the global
    // block only the byte at 2016 + GlobalChannelPC3 and the flag bytes 2032 and 2033 may change.
    QCOMPARE(after.left(2016), before.left(2016));
    for (int i = 2016; i < 2048; ++i) {
        char expected = before[i];
        if (i == 2016 + GlobalChannelPC3)
            expected = 9;
        else if (i == 2032)
            expected = char(0x80); // relay 2 momentary: its latched bit goes
        else if (i == 2033)
            expected = char(0x10); // running status off, merge still on
        QVERIFY2(after[i] == expected, qPrintable(QStringLiteral("offset %1").arg(i)));
    }
}

void TestFcbFactory::fileKeepsUnitBytes()
{
    QFETCH(QByteArray, dump);
    FCBSetup setup;
    QVERIFY(setup.FromSysEx(dump));
    setup.BuildImage();
    QCOMPARE(quint8(setup.FileImage()[4]), quint8(0));

    FCBSetup loaded;
    // Loading the file image back and rebuilding must reproduce the unit's dump exactly, so the
    // file carries the unit's bytes beyond the presets and globals too.
    QVERIFY(loaded.LoadImage(setup.FileImage(), true));
    loaded.BuildImage();
    QCOMPARE(loaded.Patchdump(), dump);
}

void TestFcbFactory::freshSetupWritesCaptureDefaults()
{
    const QByteArray capture = FcbTest::UnpackDump(Capture(QStringLiteral("v-amp.syx")));
    FCBSetup setup;
    // A fresh setup has no unit bytes, yet it still writes the capture's values in the extension
    // area and in the global bytes outside the channels and the two flag bytes.
    QVERIFY(!setup.HasFactoryBytesFromUnit());
    const QByteArray image = setup.MemoryImage();
    QCOMPARE(image.mid(1600, 416), capture.mid(1600, 416));
    QCOMPARE(image.mid(2026, 6), capture.mid(2026, 6));
    QCOMPARE(image.mid(2034, 14), capture.mid(2034, 14));
    // Relays latched; running status and merge are the setup's own (off after reset).
    QCOMPARE(quint8(image[2032]), quint8(0xC0));
    QCOMPARE(quint8(image[2033]), quint8(0x00));
    setup.SetGlobal(GlobalRunningStatus, 1);
    setup.SetGlobal(GlobalMidiMerge, 1);
    setup.BuildImage();
    // Once running status and merge are on as on the unit, the whole block from 2016 matches,
    // channels included.
    QCOMPARE(setup.MemoryImage().mid(2016), capture.mid(2016));
}

// The calibration written is always the last one read from a unit, also after a reset.
void TestFcbFactory::calibrationFollowsLastUnit()
{
    QByteArray image = FcbTest::UnpackDump(Capture(QStringLiteral("bass-v-amp.syx")));
    // Calibration bytes 2044 to 2047 and bytes 1700 and 2029 get values no capture holds, so the
    // output shows they came from this image.
    image[2044] = 0x11;
    image[2045] = char(0xE0);
    image[2046] = 0x12;
    image[2047] = char(0xE1);
    image[1700] = 0x33; // an extension byte this program does not edit
    image[2029] = 0x44;
    FCBSetup setup;
    QVERIFY(setup.LoadImage(image, false));
    // Reset(true) must not discard the bytes taken from the unit; they still appear in the built
    // image and in FactoryBytes.
    setup.Reset(true);
    setup.PresetAt(0)->SetValue(FieldPC1, 5);
    setup.BuildImage();
    const QByteArray out = setup.MemoryImage();
    QCOMPARE(out.mid(2044, 4), QByteArray::fromHex("11e012e1"));
    QCOMPARE(quint8(out[1700]), quint8(0x33));
    QCOMPARE(quint8(out[2029]), quint8(0x44));
    QCOMPARE(setup.FactoryBytes().mid(2044, 4), QByteArray::fromHex("11e012e1"));
}

// FCB-Zel version marks stand where the factory keeps its flags: never read them as marks.
void TestFcbFactory::marksAreNotReadOnFactoryImages()
{
    QByteArray image = FcbTest::UnpackDump(Capture(QStringLiteral("v-amp.syx")));
    // These values at 2032 to 2034 sit where FCB-Zel marks would be. With firmware 1.0.3 off and a
    // factory image loaded, they must decode only as factory flags, and the rebuilt image must
    // equal the altered one.
    image[2032] = 8;
    image[2033] = 14;
    image[2034] = 1;
    FCBSetup setup;
    setup.SetFirmware103(false);
    QVERIFY(setup.LoadImage(image, false));
    QCOMPARE(setup.Global(GlobalFirmware103), quint8(0));
    QCOMPARE(setup.Global(GlobalCalAMin), quint8(0));
    QCOMPARE(setup.Global(GlobalCalValid), quint8(0));
    // 8 = relay 2 normally closed; 14 = direct select, running status, block repeats.
    QCOMPARE(setup.Global(GlobalRelay2NormallyClosed), quint8(1));
    QCOMPARE(setup.Global(GlobalDirectSelect), quint8(1));
    setup.BuildImage();
    QCOMPARE(setup.MemoryImage(), image);
}

void TestFcbFactory::switchingZelOffLeavesNoZelState()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    // After a FCB-Zel reset in stomp mode, preset 3's relay 1 is unchanged. Turning FCB-Zel off
    // ends stomp mode and turns the relay and pedal unchanged states into off, but it leaves the
    // stomp states as they are.
    setup.Reset(true);
    setup.SetStompMode(true);
    QVERIFY(setup.StompMode());
    QCOMPARE(setup.PresetAt(3)->sw1, int(TriUnchanged));
    setup.SetZelFirmware(false);
    QVERIFY(!setup.StompMode());
    QCOMPARE(setup.PresetAt(3)->sw1, int(TriOff));
    QCOMPARE(setup.PresetAt(3)->expB, int(TriOff));
    QCOMPARE(setup.PresetAt(3)->stomp[0], int(TriUnchanged));
    // A second call with the flag already off acts the same.
    setup.PresetAt(4)->sw2 = TriUnchanged;
    setup.SetZelFirmware(false);
    QCOMPARE(setup.PresetAt(4)->sw2, int(TriOff));
}

// Runs without a GUI application; the .moc include builds the meta-object code for the class
// declared here.
QTEST_GUILESS_MAIN(TestFcbFactory)
#include "tst_fcbfactory.moc"
