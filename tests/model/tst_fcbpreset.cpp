/*
 * Checks FCBPreset's fields inside an FCBSetup: defaults, setting and stepping values, field text,
 * which fields apply or can be edited, copying, equality, and the MIDI messages a preset sends. It
 * also checks how the setup's settings (Zel firmware, stompbox mode, toggling, firmware 1.0.3)
 * reach each preset. Presets always come from a setup through PresetAt, because what a preset
 * applies, shows and sends depends on that setup's current settings. Messages turns the stream a
 * preset produces into plain status and data bytes, so the expected output can be written as hex.
 */
#include "FCBFirmwareConversion.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "MessageStream.h"
#include "MidiMessage.h"

#include <memory>

namespace {
// The messages as bytes (status, data 1, data 2 each), and the stream freed.
QByteArray Messages(const FCBPreset *p, quint8 phase, bool pressed)
{
    // The stream is owned here. DeleteCommands is called on it before the unique_ptr deletes the
    // stream itself.
    std::unique_ptr<MessageStream> stream(p->MidiMessages(phase, pressed));
    QByteArray bytes;
    for (Command *c : *stream) {
        // A command that is not a MIDI message becomes a single '?', so an unexpected kind of
        // command makes the comparison fail.
        auto *m = qobject_cast<MidiMessage *>(c);
        if (!m)
            bytes += "?";
        else {
            bytes += char(m->GetStatus());
            bytes += char(m->data1);
            bytes += char(m->data2);
        }
    }
    stream->DeleteCommands();
    return bytes;
}
} // namespace

#include <QtTest>

class TestFcbPreset : public QObject
{
    Q_OBJECT

private slots:
    void newPreset();
    void newSetup();
    void pc4OfStompBitPreset();
    void clearAlternativeValue();
    void stepping_data();
    void stepping();
    void switchStateStepping();
    void fieldText_data();
    void fieldText();
    void appliesAndEditable();
    void stompboxSwitchState();
    void exprPedalFromStompbox();
    void momentaryRelay();
    void copyFromKeepsToggle();
    void copyFieldClearsWhatDoesNotApply();
    void equalsIgnoresInapplicable();
    void equalsComparesPc4WithFirmware103();
    void setters();
    void togglingOffDropsSecondValues_data();
    void togglingOffDropsSecondValues();
    void slotMapping_data();
    void slotMapping();
    void setupEqualsIgnoresNamesAndCalibration();
    void presetAtBounds();
    void midiMessages_data();
    void midiMessages();
    void stompboxOffValuesAsKept_data();
    void stompboxOffValuesAsKept();
};

void TestFcbPreset::newPreset()
{
    FCBSetup setup;
    const FCBPreset *p = setup.PresetAt(0);
    QCOMPARE(p->GetName(), QStringLiteral("PRESET 001"));
    QCOMPARE(setup.PresetAt(99)->GetName(), QStringLiteral("PRESET 100"));
    for (bool on : p->pcEnabled)
        QVERIFY(!on);
    QVERIFY(!p->cc1Enabled && !p->cc2Enabled && !p->noteEnabled && !p->toggle);
    for (int s : {p->sw1, p->sw2, p->expA, p->expB})
        QCOMPARE(s, int(TriOff));
    for (int s : p->stomp)
        QCOMPARE(s, int(TriUnchanged));
    QCOMPARE(p->expAMax, quint8(127));
    QCOMPARE(p->expBMax, quint8(127));
    QCOMPARE(p->cc1Value, quint8(0));
    // Codes -1 and 27 lie outside the fields but are not tri-state, so Value must give NotSet for
    // them as well.
    for (int code = -1; code <= 27; ++code) {
        if (!FCBPreset::IsTriStateField(code))
            QCOMPARE(p->Value(code), FCBPreset::NotSet);
    }
    // A new preset starts with the 1.0.3 flag on, matching GlobalFirmware103 = 1 in newSetup.
    QVERIFY(p->firmware103);
}

void TestFcbPreset::newSetup()
{
    FCBSetup setup;
    for (int i = 0; i < GlobalCount; ++i) {
        quint8 expected = 0;
        if (i == GlobalVelocity)
            expected = 100;
        else if (i == GlobalCalAMax || i == GlobalCalBMax)
            expected = 127;
        else if (i == GlobalDeviceFlag || i == GlobalFirmware103)
            expected = 1;
        QCOMPARE(setup.Global(i), expected);
    }
    QCOMPARE(setup.FormatVersion(), 0x50);
    QVERIFY(setup.lastError.isEmpty());
    // Indices outside the globals read as 0 instead of failing.
    QCOMPARE(setup.Global(-1), quint8(0));
    QCOMPARE(setup.Global(32), quint8(0));
}

void TestFcbPreset::pc4OfStompBitPreset()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetFirmware103(false);
    setup.SetStompMode(true);
    // Preset 10 in stomp mode without 1.0.3 has no place for PC4. Setting PC4 leaves it disabled,
    // stored as 0 and read as NotSet, while global stompbox 96 still accepts it.
    FCBPreset *p = setup.PresetAt(10);
    p->SetValue(FieldPC4, 60);
    QVERIFY(!p->pcEnabled[3]);
    QCOMPARE(p->pc[3], quint8(0));
    QCOMPARE(p->Value(FieldPC4), FCBPreset::NotSet);
    FCBPreset *sb = setup.PresetAt(96);
    sb->SetValue(FieldPC4, 60);
    QVERIFY(sb->pcEnabled[3]);
    QCOMPARE(sb->Value(FieldPC4), quint8(60));
    // With firmware 1.0.3 PC4 has a place of its own.
    setup.SetFirmware103(true);
    p->SetValue(FieldPC4, 61);
    QCOMPARE(p->Value(FieldPC4), quint8(61));
}

void TestFcbPreset::clearAlternativeValue()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetStompMode(true);
    FCBPreset *p = setup.PresetAt(10);
    p->toggle = true;
    p->cc1Alt = 30;
    p->SetValue(FieldCC1Alt, FCBPreset::NotSet);
    QCOMPARE(p->cc1Alt, quint8(255));
    QVERIFY(!p->toggle);
    FCBPreset *sb = setup.PresetAt(97);
    QVERIFY(sb->toggle);
    sb->cc1Alt = 30;
    sb->SetValue(FieldCC1Alt, FCBPreset::NotSet);
    // A global stompbox clears its alternative to 0 rather than 255, and keeps toggling.
    QCOMPARE(sb->cc1Alt, quint8(0));
    QVERIFY(sb->toggle);
    // Setting an alternative value switches toggling on, except for a global stompbox.
    p->SetValue(FieldCC2Alt, 9);
    QVERIFY(p->toggle);
    sb->toggle = false;
    sb->SetValue(FieldCC2Alt, 9);
    QVERIFY(!sb->toggle);
}

void TestFcbPreset::stepping_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("start"); // 255: cleared
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("expected");
    // PC steps stop at 127, and a cleared PC steps up to 0. Stepping down from 0 clears a PC or
    // the note to 255, while a CC value or pedal minimum stays at 0.
    QTest::newRow("PC at 127 stays") << int(FieldPC1) << 127 << true << 127;
    QTest::newRow("cleared PC enables 0") << int(FieldPC2) << 255 << true << 0;
    QTest::newRow("PC up") << int(FieldPC5) << 9 << true << 10;
    QTest::newRow("PC 0 down clears") << int(FieldPC1) << 0 << false << 255;
    QTest::newRow("cleared PC down stays") << int(FieldPC1) << 255 << false << 255;
    QTest::newRow("CC value 0 down stays 0") << int(FieldCC1Value) << 0 << false << 0;
    QTest::newRow("note 0 down clears") << int(FieldNote) << 0 << false << 255;
    QTest::newRow("pedal min 0 down stays 0") << int(FieldExpAMin) << 0 << false << 0;
    QTest::newRow("pedal max down") << int(FieldExpBMax) << 127 << false << 126;
}

void TestFcbPreset::stepping()
{
    QFETCH(int, code);
    QFETCH(int, start);
    QFETCH(bool, up);
    QFETCH(int, expected);
    FCBSetup setup;
    FCBPreset *p = setup.PresetAt(4);
    p->cc1Enabled = true; // the CC value shows only with its controller on
    // Both pedals are switched on so that their min and max fields apply.
    p->expA = TriOn;
    p->expB = TriOn;
    p->SetValue(code, quint8(start));
    if (code == FieldCC1Value && start == 255)
        p->cc1Value = 0;
    if (up)
        p->Increment(code);
    else
        p->Decrement(code);
    QCOMPARE(int(p->Value(code)), expected);
}

void TestFcbPreset::switchStateStepping()
{
    FCBSetup factory;
    FCBPreset *p = factory.PresetAt(0);
    // Factory firmware knows only off and on, so stepping down from off stays off.
    p->Decrement(FieldSW1);
    QCOMPARE(p->sw1, int(TriOff));
    p->Increment(FieldSW1);
    QCOMPARE(p->sw1, int(TriOn));
    p->Decrement(FieldSW1);
    QCOMPARE(p->sw1, int(TriOff));

    FCBSetup zel;
    zel.SetZelFirmware(true);
    FCBPreset *q = zel.PresetAt(0);
    q->sw1 = TriOff;
    // Zel adds unchanged below off. ClearField sets unchanged under Zel but off under factory
    // firmware.
    q->Decrement(FieldSW1);
    QCOMPARE(q->sw1, int(TriUnchanged));
    q->Increment(FieldSW1);
    QCOMPARE(q->sw1, int(TriOff));
    q->ClearField(FieldSW2);
    QCOMPARE(q->sw2, int(TriUnchanged));
    p->ClearField(FieldSW2);
    QCOMPARE(p->sw2, int(TriOff));
}

void TestFcbPreset::fieldText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("pcOffset");
    QTest::addColumn<QString>("text");
    // With the PC offset a stored 0 shows as 001, and a disabled PC shows as dots; the note
    // ignores the offset. Switch states show as '.', '1' or '0'.
    QTest::newRow("PC1 0 with offset") << int(FieldPC1) << true << QStringLiteral("001");
    QTest::newRow("PC1 0 without offset") << int(FieldPC1) << false << QStringLiteral("000");
    QTest::newRow("disabled PC2") << int(FieldPC2) << true << QStringLiteral("...");
    QTest::newRow("note not shifted") << int(FieldNote) << true << QStringLiteral("060");
    QTest::newRow("SW1 unchanged") << int(FieldSW1) << false << QStringLiteral(".");
    QTest::newRow("SW2 on") << int(FieldSW2) << false << QStringLiteral("1");
    QTest::newRow("ExpA off") << int(FieldExpAState) << false << QStringLiteral("0");
    QTest::newRow("name") << int(FieldName) << false << QStringLiteral("PRESET 001");
}

void TestFcbPreset::fieldText()
{
    QFETCH(int, code);
    QFETCH(bool, pcOffset);
    QFETCH(QString, text);
    FCBSetup setup;
    FCBPreset *p = setup.PresetAt(0);
    p->SetValue(FieldPC1, 0);
    p->SetValue(FieldNote, 60);
    p->sw1 = TriUnchanged;
    p->sw2 = TriOn;
    QCOMPARE(p->FieldText(code, pcOffset), text);
}

void TestFcbPreset::appliesAndEditable()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    FCBPreset *p = setup.PresetAt(5);
    // Alternative values apply only with toggling allowed, and stomp fields only in stompbox mode.
    QVERIFY(!p->Applies(FieldCC1Alt));
    QVERIFY(!p->Applies(FieldStomp1));
    setup.SetTogglingAllowed(true);
    QVERIFY(p->Applies(FieldCC1Alt));
    // Applies depends only on the setup, while IsEditable also depends on the preset. CC1's
    // alternative is editable only with CC1 on, and ExpA's controller only with ExpA on.
    QVERIFY(!p->IsEditable(FieldCC1Alt)); // CC1 off
    p->cc1Enabled = true;
    QVERIFY(p->IsEditable(FieldCC1Alt));
    setup.SetStompMode(true);
    QVERIFY(p->Applies(FieldStomp5));
    // Global stompbox 95 has no stomp fields, and its CC2 alternative still applies with toggling
    // off.
    QVERIFY(!setup.PresetAt(95)->Applies(FieldStomp5));
    setup.SetTogglingAllowed(false);
    QVERIFY(setup.PresetAt(95)->Applies(FieldCC2Alt));
    QVERIFY(!p->IsEditable(FieldExpACC));
    p->expA = TriOn;
    QVERIFY(p->IsEditable(FieldExpACC));
    // Codes 12 to 26 marked 1 are tri-state: 12, 16, and 20 to 26.
    for (int code = 12; code <= 26; ++code)
        QCOMPARE(FCBPreset::IsTriStateField(code),
                 QList<int>({1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1})[code - 12] == 1);
    QVERIFY(!FCBPreset::IsTriStateField(-1));
    QVERIFY(!FCBPreset::IsTriStateField(27));
}

void TestFcbPreset::stompboxSwitchState()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetStompMode(true);
    FCBPreset *p = setup.PresetAt(12);
    p->stomp[4] = TriUnchanged;
    p->stomp[3] = TriUnchanged;
    p->stomp[2] = TriOn; // preset 97
    p->sw1 = TriOff;
    FCBPreset *sb = setup.PresetAt(97);
    sb->toggle = false;
    sb->sw1 = TriOn;
    // The arguments are relay, phase and pressed, as momentaryRelay shows. With stomp[2] on,
    // stompbox 97's sw1 overrides preset 12's own off state.
    QCOMPARE(p->SwitchState(0, 1, true), int(TriOn));
    sb->sw1 = TriUnchanged;
    // With the stompbox's sw1 unchanged, the preset's own off state shows.
    QCOMPARE(p->SwitchState(0, 1, true), int(TriOff));
    // A latching stompbox inverts its state in phase 0.
    sb->toggle = true;
    sb->sw1 = TriOn;
    QCOMPARE(sb->SwitchState(0, 0, true), int(TriOff));
    QCOMPARE(sb->SwitchState(0, 1, true), int(TriOn));
}

void TestFcbPreset::exprPedalFromStompbox()
{
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetStompMode(true);
    FCBPreset *p = setup.PresetAt(3);
    p->expA = TriOff;
    p->stomp[0] = TriOff; // 95, set off: not consulted
    FCBPreset *sb95 = setup.PresetAt(95);
    sb95->expA = TriOn;
    sb95->expACC = 11;
    // The outputs start at -1, so a value left untouched would show up.
    int state = -1, cc = -1, lo = -1, hi = -1;
    p->ExprPedalSettings(true, state, cc, lo, hi);
    QCOMPARE(state, int(TriOff));
    p->stomp[0] = TriOn;
    p->ExprPedalSettings(true, state, cc, lo, hi);
    QCOMPARE(state, int(TriOn));
    QCOMPARE(cc, 11);
    // hi comes from stompbox 95's expAMax, which defaults to 127.
    QCOMPARE(hi, 127);
}

void TestFcbPreset::momentaryRelay()
{
    FCBSetup setup;
    FCBPreset *p = setup.PresetAt(0);
    p->sw2 = TriOn;
    QCOMPARE(p->SwitchState(1, 0, false), int(TriOn));
    // Once relay 2 is momentary, its on state holds only while the switch is pressed.
    setup.SetGlobal(GlobalRelay2Momentary, 1);
    QCOMPARE(p->SwitchState(1, 0, false), int(TriOff));
    QCOMPARE(p->SwitchState(1, 0, true), int(TriOn));
}

void TestFcbPreset::copyFromKeepsToggle()
{
    FCBSetup setup;
    FCBPreset *a = setup.PresetAt(1);
    FCBPreset *b = setup.PresetAt(2);
    a->toggle = true;
    a->SetValue(FieldCC1Controller, 20);
    a->cc1Alt = 5;
    a->SetName(QStringLiteral("A"));
    // CopyFrom takes the values, cc1Alt included, but leaves b's toggle flag and b's own name.
    b->CopyFrom(a);
    QVERIFY(!b->toggle);
    QCOMPARE(b->cc1Controller, quint8(20));
    QCOMPARE(b->cc1Alt, quint8(5));
    QCOMPARE(b->GetName(), QStringLiteral("PRESET 003"));
}

void TestFcbPreset::copyFieldClearsWhatDoesNotApply()
{
    FCBSetup setup;
    FCBPreset *a = setup.PresetAt(1);
    FCBPreset *b = setup.PresetAt(2);
    b->SetValue(FieldPC3, 17);
    // Copying a disabled PC3 disables b's PC3 rather than skipping it.
    b->CopyFieldFrom(a, FieldPC3);
    QVERIFY(!b->pcEnabled[2]);
    a->sw1 = TriOn;
    b->CopyFieldFrom(a, FieldSW1);
    QCOMPARE(b->sw1, int(TriOn));
}

void TestFcbPreset::equalsIgnoresInapplicable()
{
    FCBSetup one, two;
    FCBPreset *a = one.PresetAt(8);
    FCBPreset *b = two.PresetAt(8);
    // The alternatives differ, but they count only while toggling is on.
    a->cc1Alt = 255;
    b->cc1Alt = 127;
    QVERIFY(a->Equals(b));
    a->toggle = b->toggle = true;
    QVERIFY(!a->Equals(b));
    a->toggle = b->toggle = false;
    b->SetName(QStringLiteral("other"));
    b->SetComment(QStringLiteral("other"));
    // Names, comments and the firmware flag lie outside Equals.
    b->firmware103 = false;
    QVERIFY(a->Equals(b));
    b->note = 1;
    QVERIFY(!a->Equals(b));
}

void TestFcbPreset::equalsComparesPc4WithFirmware103()
{
    FCBSetup one, two;
    for (FCBSetup *s : {&one, &two}) {
        s->SetZelFirmware(true);
        s->SetStompMode(true);
    }
    one.PresetAt(3)->SetValue(FieldPC4, 40);
    two.PresetAt(3)->SetValue(FieldPC4, 41);
    QVERIFY(!one.PresetAt(3)->Equals(two.PresetAt(3)));
    // Without 1.0.3, preset 3 has no place for PC4, so the differing values stop counting. Its
    // stomp states still count.
    one.SetFirmware103(false);
    two.SetFirmware103(false);
    QVERIFY(one.PresetAt(3)->Equals(two.PresetAt(3)));
    two.PresetAt(3)->stomp[1] = TriOn;
    QVERIFY(!one.PresetAt(3)->Equals(two.PresetAt(3)));
}

void TestFcbPreset::setters()
{
    FCBSetup setup;
    setup.SetStompMode(true);
    QVERIFY(!setup.StompMode()); // not without FCB-Zel
    QVERIFY(!setup.PresetAt(96)->toggle);

    setup.SetZelFirmware(true);
    setup.SetDirectSelect(true);
    setup.SetStompMode(true);
    QVERIFY(setup.StompMode());
    // Turning stomp mode on clears direct select and gives stompbox 96 its defaults: toggling on,
    // CC1 value 127, and sw1 unchanged.
    QCOMPARE(setup.Global(GlobalDirectSelect), quint8(0));
    FCBPreset *sb = setup.PresetAt(96);
    QVERIFY(sb->toggle);
    QCOMPARE(sb->cc1Value, quint8(127));
    QCOMPARE(sb->sw1, int(TriUnchanged));
    sb->cc1Value = 3;
    setup.PresetAt(4)->stomp[0] = TriOn;
    setup.SetStompMode(true); // already on: defaults not applied again
    QCOMPARE(sb->cc1Value, quint8(3));
    QCOMPARE(setup.PresetAt(4)->stomp[0], int(TriOn));
    // Defaults are applied only on a change from off to on. That change also resets the regular
    // presets' stomp states to unchanged.
    setup.SetStompMode(false);
    setup.SetStompMode(true);
    QCOMPARE(sb->cc1Value, quint8(127));
    QCOMPARE(setup.PresetAt(4)->stomp[0], int(TriUnchanged));

    // Direct select turns stompbox mode off, presets stay.
    sb->cc1Value = 3;
    setup.SetDirectSelect(true);
    QVERIFY(!setup.StompMode());
    QCOMPARE(sb->cc1Value, quint8(3));

    // Toggling off keeps the flags of the global stompboxes in stompbox mode.
    setup.SetStompMode(true);
    setup.SetTogglingAllowed(true);
    setup.PresetAt(7)->toggle = true;
    setup.SetTogglingAllowed(false);
    QVERIFY(!setup.PresetAt(7)->toggle);
    QVERIFY(setup.PresetAt(97)->toggle);

    setup.SetFirmware103(false);
    for (int i = 0; i < 100; ++i)
        QVERIFY(!setup.PresetAt(i)->firmware103);
    // Channel index 9 is accepted. Indices 10 and -1 are ignored and do not spill into another
    // global such as the velocity.
    setup.SetChannel(9, 4);
    setup.SetChannel(10, 4);
    setup.SetChannel(-1, 4);
    QCOMPARE(setup.Channel(9), quint8(4));
    QCOMPARE(setup.Channel(10), quint8(0));
    QCOMPARE(setup.Global(GlobalVelocity), quint8(100));
}

void TestFcbPreset::togglingOffDropsSecondValues_data()
{
    QTest::addColumn<bool>("stompMode");
    QTest::newRow("regular mode") << false;
    QTest::newRow("stompbox mode") << true;
}

// Switching toggling off clears a regular preset's toggle and the second values that go with
// it, as a reset preset holds them; a preset that does not toggle and a global stompbox keep
// theirs.
void TestFcbPreset::togglingOffDropsSecondValues()
{
    QFETCH(bool, stompMode);
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetStompMode(stompMode);
    setup.SetTogglingAllowed(true);
    for (int i : {7, 8, 97}) {
        FCBPreset *p = setup.PresetAt(i);
        // Presets 7 and 97 toggle and 8 does not; all three get the alternatives 20 and 30.
        p->toggle = i != 8;
        p->cc1Alt = 20;
        p->cc2Alt = 30;
    }
    setup.SetTogglingAllowed(false);
    const auto alternates = [&setup](int i) {
        const FCBPreset *p = setup.PresetAt(i);
        return QList<int>{p->toggle, p->cc1Alt, p->cc2Alt};
    };
    QCOMPARE(alternates(7), (QList<int>{0, 0, 0}));
    QCOMPARE(alternates(8), (QList<int>{0, 20, 30}));
    // Preset 97 keeps its flag and values only as a global stompbox, that is, in stomp mode.
    QCOMPARE(alternates(97), stompMode ? (QList<int>{1, 20, 30}) : (QList<int>{0, 0, 0}));
    // In the image: the extension record of preset 8's slot.
    int slot = 0;
    // Searches for the slot holding preset 7, since stomp mode moves presets between slots.
    while (setup.SlotToIndex(slot) != 7)
        ++slot;
    setup.BuildImage();
    // Bytes 1 and 2 of that extension record are 0x80, the same as in a reset Zel record.
    QCOMPARE(setup.MemoryImage().mid(1600 + 4 * slot + 1, 2), QByteArray(2, char(0x80)));
}

void TestFcbPreset::slotMapping_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("index");
    QTest::newRow("5") << 5 << 50;
    QTest::newRow("14") << 14 << 9;
    QTest::newRow("89") << 89 << 94;
    QTest::newRow("94") << 94 << 49;
    QTest::newRow("95") << 95 << 95;
    QTest::newRow("99") << 99 << 99;
    QTest::newRow("0") << 0 << 0;
}

void TestFcbPreset::slotMapping()
{
    QFETCH(int, slot);
    QFETCH(int, index);
    FCBSetup setup;
    // Without stomp mode, each slot maps to the preset with the same number.
    QCOMPARE(setup.SlotToIndex(slot), slot);
    setup.SetZelFirmware(true);
    setup.SetStompMode(true);
    QCOMPARE(setup.SlotToIndex(slot), index);
    // Every preset has exactly one slot.
    QSet<int> seen;
    for (int j = 0; j < 100; ++j)
        seen.insert(setup.SlotToIndex(j));
    // The 100 slots reach 100 different presets, so no preset is missed or doubled.
    QCOMPARE(seen.size(), 100);
    QCOMPARE(setup.SlotToIndex(-1), -1);
    QCOMPARE(setup.SlotToIndex(100), -1);
}

void TestFcbPreset::setupEqualsIgnoresNamesAndCalibration()
{
    FCBSetup one, two;
    two.PresetAt(0)->SetComment(QStringLiteral("x"));
    two.PresetAt(1)->SetName(QStringLiteral("y"));
    two.SetGlobal(GlobalCalAMin, 9);
    two.SetGlobal(GlobalVelocity, 20); // not sent without FCB-Zel
    QVERIFY(one.Equals(&two));
    one.SetZelFirmware(true);
    two.SetZelFirmware(true);
    // With Zel the velocity counts, so 20 against 100 differs.
    QVERIFY(!one.Equals(&two));
    two.SetGlobal(GlobalVelocity, 100);
    QVERIFY(one.Equals(&two));
    two.SetChannel(3, 1);
    QVERIFY(!one.Equals(&two));
    // A null setup is never equal.
    QVERIFY(!one.Equals(nullptr));
}

void TestFcbPreset::presetAtBounds()
{
    FCBSetup setup;
    // Indices outside 0 to 99 give nullptr.
    QVERIFY(setup.PresetAt(-1) == nullptr);
    QVERIFY(setup.PresetAt(100) == nullptr);
    QCOMPARE(setup.PresetAt(99)->Index(), 99);
    QCOMPARE(setup.PresetAt(0)->Owner(), &setup);
}

void TestFcbPreset::midiMessages_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("zel");
    QTest::addColumn<QByteArray>("expected");
    // PC1 5, PC2 10 on channel 2, PC4 7, CC1 20 (value 10, alternative 20, toggling),
    // PC5 1, Note 60 on channel 16.
    QTest::newRow("pressed phase 0")
        << 0 << true << false << QByteArray::fromHex("c00500c10a00c30700b51414c40100 9f3c64");
    QTest::newRow("pressed phase 1")
        << 1 << true << false << QByteArray::fromHex("c00500c10a00c30700b5140ac40100 9f3c64");
    // With Zel, the stored velocity 200 = 0xC8 is sent masked to 0x48 = 72. Without Zel, 0x64 =
    // 100 is sent whatever is stored.
    QTest::newRow("zel velocity masked")
        << 1 << true << true << QByteArray::fromHex("c00500c10a00c30700b5140ac40100 9f3c48");
    // On release only the note is sent again, with velocity 0.
    QTest::newRow("released") << 0 << false << false << QByteArray::fromHex("9f3c00");
}

void TestFcbPreset::midiMessages()
{
    QFETCH(int, phase);
    QFETCH(bool, pressed);
    QFETCH(bool, zel);
    QFETCH(QByteArray, expected);
    FCBSetup setup;
    setup.SetZelFirmware(zel);
    setup.SetGlobal(GlobalVelocity, 200); // an 8-bit byte stays stored as it is
    setup.SetChannel(GlobalChannelPC2, 1);
    setup.SetChannel(GlobalChannelPC4, 3);
    setup.SetChannel(GlobalChannelPC5, 4);
    setup.SetChannel(GlobalChannelCC1, 0x25); // only the low four bits are a channel
    setup.SetChannel(GlobalChannelNote, 15);
    FCBPreset *p = setup.PresetAt(3);
    p->SetValue(FieldPC1, 5);
    p->SetValue(FieldPC2, 10);
    p->SetValue(FieldPC4, 7);
    p->SetValue(FieldCC1Controller, 20);
    p->SetValue(FieldCC1Value, 10);
    // Setting CC1's alternative also switches toggling on, which is why the two phases send
    // different values.
    p->SetValue(FieldCC1Alt, 20);
    p->SetValue(FieldPC5, 1);
    p->SetValue(FieldNote, 60);
    QCOMPARE(Messages(p, quint8(phase), pressed), expected);
    QCOMPARE(setup.Global(GlobalVelocity), quint8(200));

    // A momentary global stompbox sends its alternative values on release.
    setup.SetZelFirmware(true);
    setup.SetStompMode(true);
    FCBPreset *sb = setup.PresetAt(98);
    sb->toggle = false;
    sb->SetValue(FieldCC2Controller, 30);
    sb->SetValue(FieldCC2Alt, 4);
    // Release sends the alternative 4 for controller 30 = 0x1E; the press sends 0x7F.
    QCOMPARE(Messages(sb, 0, false), QByteArray::fromHex("b01e04"));
    QCOMPARE(Messages(sb, 0, true), QByteArray::fromHex("b01e7f"));
    // A stomp-bit preset sends no PC4.
    setup.SetFirmware103(false);
    // Even with pcEnabled[3] forced on, a stomp-bit preset without 1.0.3 sends no PC4.
    p->pcEnabled[3] = true;
    QVERIFY(!Messages(p, 1, true).contains(char(0xC3)));
}

void TestFcbPreset::stompboxOffValuesAsKept_data()
{
    QTest::addColumn<bool>("firmware103");
    QTest::addColumn<bool>("latching");
    QTest::addColumn<int>("kept"); // the "off" value the image keeps of 55
    QTest::newRow("1.0.2, momentary") << false << false << 0;
    QTest::newRow("1.0.2, latching") << false << true << 55;
    QTest::newRow("1.0.3, momentary") << true << false << 55;
}

// Firmware 1.0.2 keeps no "off" values for a momentary global stompbox: the preset shows,
// sends and compares them as 0, a paste takes them so, and building its image changes
// nothing of what it shows.
void TestFcbPreset::stompboxOffValuesAsKept()
{
    QFETCH(bool, firmware103);
    QFETCH(bool, latching);
    QFETCH(int, kept);
    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.SetStompMode(true);
    setup.SetFirmware103(firmware103);
    FCBPreset *p = setup.PresetAt(97);
    p->toggle = latching;
    p->SetValue(FieldCC1Controller, 11);
    p->SetValue(FieldCC1Value, 100);
    p->cc1Alt = 55;
    p->SetValue(FieldCC2Controller, 12);
    p->cc2Alt = 66;
    // The second value is 66 wherever the first is kept as 55, and 0 otherwise.
    const quint8 kept2 = kept ? 66 : 0;
    QCOMPARE(int(p->Value(FieldCC1Alt)), kept);
    QCOMPARE(int(p->Value(FieldCC2Alt)), int(kept2));
    // The value shows as three digits, for example 055 or 000.
    QCOMPARE(p->FieldText(FieldCC1Alt, false), QStringLiteral("%1").arg(kept, 3, 10, QChar('0')));
    // The off values are editable only where they are kept.
    QCOMPARE(p->IsEditable(FieldCC1Alt), kept != 0);
    QCOMPARE(p->IsEditable(FieldCC2Alt), kept != 0);
    // A latching stompbox sends its "off" values on the press of phase 0, a momentary one on
    // the release.
    QByteArray offValues = QByteArray::fromHex("b00b");
    offValues += char(kept);
    offValues += QByteArray::fromHex("b00c");
    offValues += char(kept2);
    QCOMPARE(Messages(p, 0, latching), offValues);

    // A paste takes the values as shown.
    FCBPreset *other = setup.PresetAt(98);
    other->CopyFrom(p);
    QCOMPARE(int(other->Value(FieldCC1Alt)), kept);
    QCOMPARE(int(other->Value(FieldCC2Alt)), int(kept2));

    // The image holds what is shown; building it, also for the question a conversion asks,
    // changes nothing shown.
    const QString shown = setup.GridText(true, false);
    const FCBFirmwareConversion asked(setup, {true, !firmware103, false});
    QCOMPARE(setup.GridText(true, false), shown);
    setup.BuildImage();
    QCOMPARE(setup.GridText(true, false), shown);
    FCBSetup back;
    back.SetZelFirmware(true);
    // back is not told the firmware version; it must still show the same grid and compare equal
    // both ways.
    QVERIFY(back.LoadImage(setup.MemoryImage(), false));
    QCOMPARE(back.GridText(true, false), shown);
    QVERIFY(setup.Equals(&back));
    QVERIFY(back.Equals(&setup));
}

QTEST_GUILESS_MAIN(TestFcbPreset)
#include "tst_fcbpreset.moc"
