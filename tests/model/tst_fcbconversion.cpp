/*
 * Checks how an FCBSetup converts into a module Setup through Setup::FromFcbSetup. The cases cover
 * the operation mode and bank count chosen from direct-select and stomp modes, where presets and
 * stompboxes land among the fixed presets, and the MIDI bytes each converted preset sends. Each
 * test builds an FCBSetup, sets a few preset fields or globals, converts it, and compares the
 * serialized streams with hex strings. Stomp-mode cases start from StompSetup, which turns on
 * FCB-Zel firmware, then stomp mode, then sets the stompbox row.
 */
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "MessageStream.h"
#include "Preset.h"
#include "Setup.h"

#include <QtTest>

#include <memory>

namespace {
// Serializes the stream so tests can compare the bytes a preset sends with hex literals.
QByteArray Bytes(const MessageStream &stream)
{
    return stream.Serialize();
}

// Returns a heap FCBSetup that the caller owns, and each test wraps it in a unique_ptr. lowerRow
// sets GlobalStompsLowerRow, which changes where presets and stompboxes land, as the two placement
// tests show.
FCBSetup *StompSetup(bool lowerRow)
{
    auto *fcb = new FCBSetup;
    fcb->SetZelFirmware(true);
    fcb->SetStompMode(true);
    fcb->SetGlobal(GlobalStompsLowerRow, lowerRow);
    return fcb;
}
} // namespace

class TestFcbConversion : public QObject
{
    Q_OBJECT

private slots:
    void operationModes_data();
    void operationModes();
    void upperRowPlacement();
    void lowerRowPlacement();
    void presetMessages();
    void alternativeValuesOnlyForStompboxes();
    void stompboxOffValuesAsKept_data();
    void stompboxOffValuesAsKept();
    void maskedBytes();
    void globals();
};

// Direct select maps to operation mode 2 and normal to 0; in both rows the bank count stays 10.
void TestFcbConversion::operationModes_data()
{
    QTest::addColumn<bool>("direct");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("banks");
    QTest::newRow("direct select") << true << 2 << 10;
    QTest::newRow("normal") << false << 0 << 10;
}

void TestFcbConversion::operationModes()
{
    QFETCH(bool, direct);
    QFETCH(int, mode);
    QFETCH(int, banks);
    FCBSetup fcb;
    fcb.SetDirectSelect(direct);
    fcb.PresetAt(12)->SetValue(FieldPC1, 33);
    std::unique_ptr<Setup> setup(Setup::FromFcbSetup(&fcb));
    QCOMPARE(setup->globalData->OPERATIONMODE, mode);
    QCOMPARE(int(setup->globalData->NUM_BANKS), banks);
    // PC1 33 with the default channel serializes as program change status c0 with data 0x21 = 33.
    // Preset 12 stays at fixed slot 12 as a patch with a three-digit name.
    QCOMPARE(Bytes(setup->FixedPreset(12)->GetFirstStream()), QByteArray::fromHex("c021"));
    QCOMPARE(setup->FixedPreset(12)->GetName(), QStringLiteral("PRESET 013"));
    QCOMPARE(int(setup->FixedPreset(12)->GetType()), int(ItemPatch));
}

void TestFcbConversion::upperRowPlacement()
{
    std::unique_ptr<FCBSetup> fcb(StompSetup(false));
    fcb->PresetAt(7)->SetValue(FieldPC1, 4);
    // The test relies on stomp mode leaving preset 95 latching.
    QVERIFY(fcb->PresetAt(95)->toggle);
    std::unique_ptr<Setup> setup(Setup::FromFcbSetup(fcb.get()));
    // With stompboxes in the upper row the module gets 19 banks and regular mode. FCB preset 7
    // lands at fixed slot 12 and keeps its name PRESET 8. The first stompbox takes slot 5, which
    // becomes a global switch while slot 0 does not.
    QCOMPARE(int(setup->globalData->NUM_BANKS), 19);
    QCOMPARE(setup->globalData->OPERATIONMODE, 0);
    Preset *p = setup->FixedPreset(12);
    QCOMPARE(p->GetName(), QStringLiteral("PRESET 8"));
    QCOMPARE(Bytes(p->GetFirstStream()), QByteArray::fromHex("c004"));
    Preset *sb = setup->FixedPreset(5);
    QCOMPARE(int(sb->GetType()), int(ItemStompbox));
    QCOMPARE(sb->GetName(), QStringLiteral("STOMPBOX 1"));
    QVERIFY(setup->globalData->IsGlobalSwitch(5));
    QVERIFY(!setup->globalData->IsGlobalSwitch(0));
}

void TestFcbConversion::lowerRowPlacement()
{
    std::unique_ptr<FCBSetup> fcb(StompSetup(true));
    // Made momentary, preset 99 converts as a momentary effect. In the lower-row layout it takes
    // fixed slot 4 as MOM.EFFECT 5, a global switch, and FCB preset 0 moves to slot 5.
    fcb->PresetAt(99)->toggle = false;
    fcb->PresetAt(0)->SetValue(FieldPC2, 1);
    std::unique_ptr<Setup> setup(Setup::FromFcbSetup(fcb.get()));
    QCOMPARE(setup->FixedPreset(5)->GetName(), QStringLiteral("PRESET 1"));
    QCOMPARE(Bytes(setup->FixedPreset(5)->GetFirstStream()), QByteArray::fromHex("c001"));
    Preset *effect = setup->FixedPreset(4);
    QCOMPARE(int(effect->GetType()), int(ItemMomEffect));
    QCOMPARE(effect->GetName(), QStringLiteral("MOM.EFFECT 5"));
    QVERIFY(setup->globalData->IsGlobalSwitch(4));
}

void TestFcbConversion::presetMessages()
{
    FCBSetup fcb;
    fcb.SetChannel(GlobalChannelPC2, 2);
    fcb.SetChannel(GlobalChannelNote, 2);
    FCBPreset *p = fcb.PresetAt(3);
    p->SetValue(FieldPC2, 10);
    p->SetValue(FieldNote, 60);
    std::unique_ptr<Setup> setup(Setup::FromFcbSetup(&fcb));
    Preset *fixed = setup->FixedPreset(3);
    // With the PC2 and note channels set to 2, the status bytes become c2 and 92. The stream holds
    // PC 10 = 0x0a, then note 60 = 0x3c at velocity 100 = 0x64, and the second stream releases the
    // note with velocity 0.
    QCOMPARE(Bytes(fixed->GetFirstStream()), QByteArray::fromHex("c20a923c64"));
    QCOMPARE(Bytes(fixed->GetSecondStream()), QByteArray::fromHex("923c00"));
    // Converting again replaces the streams.
    Preset::FromFcbPreset(fixed, &fcb, 3);
    QCOMPARE(Bytes(fixed->GetFirstStream()), QByteArray::fromHex("c20a923c64"));
}

void TestFcbConversion::alternativeValuesOnlyForStompboxes()
{
    std::unique_ptr<FCBSetup> fcb(StompSetup(false));
    fcb->SetTogglingAllowed(true);
    for (int i : {3, 96}) {
        FCBPreset *p = fcb->PresetAt(i);
        p->SetValue(FieldCC1Controller, 7);
        p->SetValue(FieldCC1Value, 100);
        // Preset 3 and stompbox preset 96 get the same toggling CC 7 setup. Only the stompbox, at
        // fixed slot 6, gets the alternate value 20 = 0x14 as its second stream; preset 3 sends
        // just CC 7 100 = b00764.
        p->cc1Alt = 20;
        p->toggle = true;
    }
    std::unique_ptr<Setup> setup(Setup::FromFcbSetup(fcb.get()));
    QCOMPARE(Bytes(setup->FixedPreset(3)->GetFirstStream()), QByteArray::fromHex("b00764"));
    QVERIFY(setup->FixedPreset(3)->GetSecondStream().isEmpty());
    Preset *sb = setup->FixedPreset(6);
    QCOMPARE(Bytes(sb->GetFirstStream()), QByteArray::fromHex("b00764"));
    QCOMPARE(Bytes(sb->GetSecondStream()), QByteArray::fromHex("b00714"));
}

void TestFcbConversion::stompboxOffValuesAsKept_data()
{
    QTest::addColumn<bool>("firmware103");
    QTest::addColumn<bool>("latching");
    QTest::addColumn<QByteArray>("off"); // the second stream
    // Only firmware 1.0.2 with a momentary stompbox sends 0 on release; the other rows keep cc1Alt
    // 20.
    QTest::newRow("1.0.2, momentary") << false << false << QByteArray::fromHex("b00700");
    QTest::newRow("1.0.2, latching") << false << true << QByteArray::fromHex("b00714");
    QTest::newRow("1.0.3, momentary") << true << false << QByteArray::fromHex("b00714");
}

// A global stompbox's "off" value goes into the module preset as the classic setup keeps it:
// firmware 1.0.2 keeps none for a momentary one.
void TestFcbConversion::stompboxOffValuesAsKept()
{
    QFETCH(bool, firmware103);
    QFETCH(bool, latching);
    std::unique_ptr<FCBSetup> fcb(StompSetup(false));
    fcb->SetFirmware103(firmware103);
    FCBPreset *p = fcb->PresetAt(96);
    p->SetValue(FieldCC1Controller, 7);
    p->SetValue(FieldCC1Value, 100);
    p->cc1Alt = 20;
    p->toggle = latching;
    std::unique_ptr<Setup> setup(Setup::FromFcbSetup(fcb.get()));
    Preset *sb = setup->FixedPreset(6);
    QCOMPARE(Bytes(sb->GetFirstStream()), QByteArray::fromHex("b00764"));
    QFETCH(QByteArray, off);
    QCOMPARE(Bytes(sb->GetSecondStream()), off);
}

void TestFcbConversion::maskedBytes()
{
    FCBSetup fcb;
    fcb.SetZelFirmware(true);
    fcb.SetChannel(GlobalChannelCC1, 0x13);
    fcb.SetGlobal(GlobalVelocity, 0xC8);
    FCBPreset *p = fcb.PresetAt(0);
    p->cc1Enabled = true;
    p->cc1Controller = 0x85;
    p->cc1Value = 0xFF;
    p->noteEnabled = true;
    p->note = 0x3C;
    std::unique_ptr<Setup> setup(Setup::FromFcbSetup(&fcb));
    // Out-of-range values are cut down on output: channel 0x13 gives status b3, controller 0x85
    // gives 05, value 0xFF gives 7f and velocity 0xC8 gives 0x48. The note goes out on channel 0
    // as 90 3c 48.
    QCOMPARE(Bytes(setup->FixedPreset(0)->GetFirstStream()), QByteArray::fromHex("b3057f903c48"));
    // Only the sent bytes are masked; the FCB setup's own velocity global keeps 0xC8.
    QCOMPARE(fcb.Global(GlobalVelocity), quint8(0xC8));
}

void TestFcbConversion::globals()
{
    FCBSetup fcb;
    fcb.SetGlobal(GlobalBlockPcRepeat, 1);
    std::unique_ptr<Setup> setup(Setup::FromFcbSetup(&fcb));
    // BLOCK_PC_RESEND follows GlobalBlockPcRepeat, while USB output and MIDI-in-to-out routing
    // come out on although the FCB setup sets neither.
    QVERIFY(setup->globalData->BLOCK_PC_RESEND);
    QVERIFY(setup->globalData->MSG_TO_USB);
    QVERIFY(setup->globalData->MIDIIN_TO_MIDIOUT);
    // The converted Setup has no QObject parent, so the unique_ptr alone owns and deletes it.
    QVERIFY(setup->parent() == nullptr);
}

// Runs without a GUI application; the .moc include is needed because the QObject class is declared
// in this source file.
QTEST_GUILESS_MAIN(TestFcbConversion)
#include "tst_fcbconversion.moc"
