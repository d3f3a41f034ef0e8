/*
 * Exercises GlobalData's two byte formats through QtTest: the fixed 1792-byte device block written
 * by Serialize and read by Deserialize, and the length-prefixed editor block of
 * SerializeEditorData and DeserializeEditorData. Each slot builds a GlobalData, sets fields or
 * hand-places bytes with the helpers in the anonymous namespace, then checks byte offsets, the
 * values read back, or both. Items referenced by word address come from an ItemPool. After
 * Deserialize those references are placeholders until ResolveReferences gets the pool's map, so
 * tests that check references call the two in that order.
 */
#include "BankList.h"
#include "CurveData.h"
#include "DataVariable.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "GlobalDataFixtures.h"
#include "MessageGroup.h"
#include "MidiChannel.h"
#include "SetList.h"

#include <QtTest>

namespace {
// Turns a hex literal into bytes; QByteArray::fromHex skips the spaces, which lets expected rows
// be grouped by field.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Reads one block byte as unsigned, so values above 127 compare as 0x80 to 0xFF rather than as
// negative chars.
quint8 At(const QByteArray &block, int offset)
{
    return quint8(block.at(offset));
}

// Stores only the low eight bits of value, so 0x1FF would be written as 0xFF.
void Put(QByteArray &block, int offset, int value)
{
    block[offset] = char(value & 0xFF);
}

// The bit of each switch in bytes 0 to 5, as the device expects them.
struct SwitchBit
{
    // Same name as the key in GlobalData::Switches(), which is how FieldOf finds the member.
    const char *key;
    // Byte index, 0 to 5, counted from the start of the 1792-byte block.
    int byte;
    // Bit within that byte, 0 being the least significant, tested as 1 << bit.
    int bit;
};
// Forty-three entries. Byte 4 uses only bits 0, 2 and 3 here because its upper half carries the
// mode values checked in modeBits.
const SwitchBit DeviceSwitchBits[] = {
    {"BLOCK_PC_RESEND", 0, 0},       {"ACCEPT_MIDICONTROL", 0, 1},
    {"USE_MIDIFILTER", 0, 2},        {"MAP_INCOMING_CHANNELS", 0, 3},
    {"USE_DIRECT_BANK_1", 0, 4},     {"USE_DIRECT_BANK_2", 0, 5},
    {"USE_DIRECT_BANK_12", 0, 6},    {"USE_SLAVECONTROLLER", 0, 7},
    {"USE_DWN_FOR_NEXT_BANK", 1, 0}, {"USE_DWN_FOR_NEXT_SONG", 1, 1},
    {"INFINITE_BANKLIST", 1, 2},     {"INFINITE_SETLIST", 1, 3},
    {"USE_UPDWN_AS_D1D2", 1, 4},     {"USE_UPDOWNLOCK", 1, 5},
    {"USE_MENULOCK", 1, 6},          {"SHOW_CLK_BPM", 1, 7},
    {"MSG_TO_MIDIOUT", 2, 0},        {"MSG_TO_USB", 2, 1},
    {"MIDIIN_TO_MIDIOUT", 2, 2},     {"MIDIIN_TO_USB", 2, 3},
    {"DISABLE_MIDI_OUT_LED", 2, 4},  {"SEND_MIDIMSG_ON_BEAT", 2, 5},
    {"SHOW_MIDICLK_ON_BEAT", 2, 6},  {"SEND_MIDICLK_ON_BEAT", 2, 7},
    {"ENABLE_EXPRDISPLAY", 3, 0},    {"DELAYED_EXPRDISPLAY", 3, 1},
    {"DISPLAY_PRESETNAME", 3, 2},    {"DISPLAY_STOMPBOXNAMES", 3, 3},
    {"BANKPRESETDISPLAY", 3, 4},     {"PC_OFFSET", 3, 5},
    {"SONGS_ARE_BANKS", 3, 6},       {"CALCULATE_TAPTEMPO_CC", 3, 7},
    {"AUTO_SWITCH_DELAY", 4, 0},     {"DISABLE_MIDI_IN_LED", 4, 2},
    {"MIDILEDS_4_DIR12", 4, 3},      {"USE_AUTOENGAGE", 5, 0},
    {"DIRBANKPRESETDISPLAY", 5, 1},  {"BROWSE_BANKLIST", 5, 2},
    {"USE_ROTARY_FOR_TEMPO", 5, 3},  {"USE_KPA", 5, 4},
    {"USE_UPDWN_FOR_PRESETS", 5, 5}, {"SHOW_EXT_SWITCHLEDS", 5, 6},
    {"SHOW_EXT_LEDS_BELOW", 5, 7},
};

// Maps a switch name to its pointer-to-member by a linear scan of GlobalData::Switches(), yielding
// nullptr when no entry matches; every key in DeviceSwitchBits is expected to appear there.
bool GlobalData::*FieldOf(const char *key)
{
    for (const auto &s : GlobalData::Switches())
        if (qstrcmp(s.key, key) == 0)
            return s.field;
    return nullptr;
}

// Sets every listed switch to false so that one bit can be raised and all others checked to be
// zero; non-switch fields such as the mode values are not touched.
void ClearAllSwitches(GlobalData &g)
{
    for (const auto &s : GlobalData::Switches())
        g.*s.field = false;
}

// Builds one editor-block name record: a length byte, the raw name bytes, then an active flag of 1
// or 0. For example, "Channel 01" gives 0A, ten bytes and 01, twelve in all. Variable records have
// no flag, hence chopped(1) at the call sites.
QByteArray ChannelRecord(const QByteArray &name, bool active)
{
    return char(name.size()) + name + char(active ? 1 : 0);
}
} // namespace

// Device-block slots come first, then editor-block slots; QtTest runs each private slot as one
// test, and each _data slot feeds table rows to the slot of the same name.
class TestGlobalBlock : public QObject
{
    Q_OBJECT

private slots:
    void wrongLengthRefused();
    void switchBits();
    void modeBits();
    void filterBytes_data();
    void filterBytes();
    void scalarOffsets();
    void pedalChannelVariableBytes();
    void variablesCreatedByBlock();
    void channelValuesOutOfRange();
    void curveBytes();
    void nineDefaultAssignments();
    void referencesResolved();
    void placeholdersNeverLeak();
    void itemsMayGoFirst();
    void blockRoundTrip();

    void editorBlockLayout();
    void editorBlockApplies();
    void editorBlockFaults_data();
    void editorBlockFaults();
    void editorBlockShortReadsZero();
    void editorBlockOddTextLength();
    void editorBlockManyVariables();
    void editorBlockActiveFlag();
    void editorBlockLongNames();
    void editorBlockRoundTrip();
};

void TestGlobalBlock::wrongLengthRefused()
{
    GlobalData g;
    g.NUM_BANKS = 42;
    g.USE_KPA = true;
    // Empty, one byte short and one byte long: each is refused without touching any field, so the
    // values set above survive.
    for (int size : {0, 1791, 1793}) {
        QVERIFY(!g.Deserialize(QByteArray(size, '\x7F')));
        QCOMPARE(g.NUM_BANKS, quint8(42));
        QVERIFY(g.USE_KPA);
    }
    // A default object still writes exactly 1792 bytes, the only size Deserialize accepts.
    QCOMPARE(g.Serialize().size(), 1792);
}

void TestGlobalBlock::switchBits()
{
    // Guards the table itself, so a dropped or extra row is noticed.
    QCOMPARE(int(std::size(DeviceSwitchBits)), 43);
    for (const SwitchBit &s : DeviceSwitchBits) {
        GlobalData g;
        ClearAllSwitches(g);
        g.*FieldOf(s.key) = true;
        const QByteArray block = g.Serialize();
        for (int b = 0; b < 6; ++b) {
            const int expected = (b == s.byte) ? (1 << s.bit) : 0;
            // Byte 4 is masked to its low nibble because its upper bits carry DIM_LED_MODE and
            // SLAVECONTROLLER_TYPE rather than switches.
            QVERIFY2((At(block, b) & (b == 4 ? 0x0F : 0xFF)) == expected, s.key);
        }
        GlobalData h;
        QVERIFY(h.Deserialize(block));
        // Reading back must raise exactly the one switch, checked across every key, so a bit
        // shared by two fields would show up.
        for (const auto &k : GlobalData::Switches())
            QVERIFY2(h.*k.field == (qstrcmp(k.key, s.key) == 0), k.key);
    }
    // USE_METRONOME has no place in the block.
    GlobalData g;
    ClearAllSwitches(g);
    g.USE_METRONOME = true;
    // With every switch off and only the metronome on, the first eight bytes stay zero: the
    // metronome has no bit in bytes 0 to 7.
    QCOMPARE(g.Serialize().left(8), QByteArray(8, '\0'));
    // An all-ones block sets every device switch, yet reading turns USE_METRONOME off rather than
    // leaving it as it was.
    QByteArray full(1792, '\xFF');
    QVERIFY(g.Deserialize(full));
    QVERIFY(!g.USE_METRONOME);
}

void TestGlobalBlock::modeBits()
{
    GlobalData g;
    ClearAllSwitches(g);
    g.DIM_LED_MODE = 3;
    g.SLAVECONTROLLER_TYPE = 2;
    // Worked value: DIM_LED_MODE 3 in bits 4-5 gives 0x30 and SLAVECONTROLLER_TYPE 2 in bits 6-7
    // gives 0x80, totalling 0xB0 with the low switches cleared.
    QCOMPARE(At(g.Serialize(), 4), quint8(0xB0));

    QByteArray block = g.Serialize();
    Put(block, 4, 0x02 | 0x10 | 0xC0); // bit 1 is ignored
    GlobalData h;
    QVERIFY(h.Deserialize(block));
    // 0x10 reads as mode 1 and 0xC0 as type 3.
    QCOMPARE(h.DIM_LED_MODE, 1);
    QCOMPARE(h.SLAVECONTROLLER_TYPE, 3);
    // Writing back gives 0x10 | 0xC0 = 0xD0; the stray bit 1 is not kept.
    QCOMPARE(At(h.Serialize(), 4), quint8(0xD0));
    // Byte 6 is not reached by the mode bits of byte 4.
    QCOMPARE(At(h.Serialize(), 6), quint8(0));
}

void TestGlobalBlock::filterBytes_data()
{
    QTest::addColumn<int>("filter1");
    QTest::addColumn<int>("filter2");
    QTest::addColumn<QByteArray>("bytes");
    // Filters are 18 bits wide. The rows show the low 16 bits of each stored low byte first at
    // offsets 8-9 and 10-11, so 0x12345 gives 45 23 and 0x2ABCD gives CD AB. The fifth byte, at
    // offset 12, depends on both filters.
    QTest::newRow("all on") << 0x3FFFF << 0x3FFFF << hex("FFFFFFFFBB");
    QTest::newRow("all off") << 0 << 0 << hex("0000000044");
    QTest::newRow("mixed") << 0x1FFFF << 0x20000 << hex("FFFF000069");
    QTest::newRow("plain") << 0x12345 << 0x2ABCD << hex("4523CDAB21");
}

void TestGlobalBlock::filterBytes()
{
    QFETCH(int, filter1);
    QFETCH(int, filter2);
    QFETCH(QByteArray, bytes);
    GlobalData g;
    g.MIDI1OUTFILTER = filter1;
    g.MIDI2OUTFILTER = filter2;
    const QByteArray block = g.Serialize();
    // Comparing hex text makes a failure print the five bytes readably.
    QCOMPARE(block.mid(8, 5).toHex(' '), bytes.toHex(' '));
    GlobalData h;
    QVERIFY(h.Deserialize(block));
    QCOMPARE(h.MIDI1OUTFILTER, filter1);
    QCOMPARE(h.MIDI2OUTFILTER, filter2);
}

void TestGlobalBlock::scalarOffsets()
{
    GlobalData g;
    g.NR_OF_FCBS = 0x113; // low byte only
    g.NUM_BEATS_PER_MEASURE = 14;
    g.MIDISTART_NUM_TAPS = 15;
    g.MIDICONTROL_CHANNEL = 0x1C; // masked to the channel
    g.METRONOME_LEDMASK_L = 22;
    g.METRONOME_LEDMASK_H = 23;
    g.LED_DIMMING = 24;
    g.TIPHEEL_DELAY = 25;
    g.NUM_BANKS = 255;
    g.GLOBAL_SWITCHES_L = 31;
    g.GLOBAL_SWITCHES_H = 32;
    g.OPERATIONMODE = 4;
    g.TRIGGERNOTEOFFSET = 34;
    g.KPA_CONTROL_CHANNEL = 9;
    // Creating variable 2 makes three variables, which is why byte 21, the variable count, reads
    // 3.
    g.SetVariableValue(2, 7);
    const QByteArray block = g.Serialize();
    QCOMPARE(At(block, 13), quint8(0x13));
    QCOMPARE(At(block, 14), quint8(14));
    QCOMPARE(At(block, 15), quint8(15));
    QCOMPARE(At(block, 16), quint8(0x0C));
    // Bytes 17 to 20 hold the two macro references and stay zero when none is set.
    QCOMPARE(block.mid(17, 4), QByteArray(4, '\0'));
    QCOMPARE(At(block, 21), quint8(3));
    for (int i = 22; i <= 25; ++i)
        QCOMPARE(At(block, i), quint8(i));
    // Bytes 26 to 29 hold the setlist and bank list references, zero when unset.
    QCOMPARE(block.mid(26, 4), QByteArray(4, '\0'));
    QCOMPARE(At(block, 30), quint8(255));
    QCOMPARE(At(block, 31), quint8(31));
    QCOMPARE(At(block, 32), quint8(32));
    QCOMPARE(At(block, 33), quint8(4));
    QCOMPARE(At(block, 34), quint8(34));
    QCOMPARE(At(block, 35), quint8(9));
    // The 300 bytes from 36 up to the pedal data at 336 are written as zeros.
    QCOMPARE(block.mid(36, 300), QByteArray(300, '\0'));

    GlobalData h;
    QVERIFY(h.Deserialize(block));
    QCOMPARE(h.NR_OF_FCBS, 0x13);
    QCOMPARE(h.MIDICONTROL_CHANNEL, quint8(0x0C));
    QCOMPARE(h.NUM_BANKS, quint8(255));
    QCOMPARE(h.OPERATIONMODE, 4);
    QCOMPARE(h.TIPHEEL_DELAY, quint8(25));
    QCOMPARE(h.KPA_CONTROL_CHANNEL, quint8(9));
    QByteArray wide = block;
    // Reading masks the KPA channel to its low nibble, so 0xF3 becomes 3, just as writing turned
    // MIDICONTROL_CHANNEL 0x1C into 0x0C.
    Put(wide, 35, 0xF3);
    QVERIFY(h.Deserialize(wide));
    QCOMPARE(h.KPA_CONTROL_CHANNEL, quint8(3));
}

void TestGlobalBlock::pedalChannelVariableBytes()
{
    GlobalData g;
    // Pedal bytes fill offsets 336 to 367, so pedalBytes[i] lands at 336 + i.
    for (int i = 0; i < 32; ++i)
        g.pedalBytes[i] = quint8(100 + i);
    // Channel values follow at 368 + index, so channel 15 sits at 383.
    g.Channel(15)->value = 3;
    // Variable 99 forces a count of 100, written at byte 21, with its value at 384 + 99 = 483.
    // Byte 484, past the last variable, stays zero.
    g.SetVariableValue(99, 0x55);
    const QByteArray block = g.Serialize();
    QCOMPARE(At(block, 336), quint8(100));
    QCOMPARE(At(block, 344), quint8(108));
    QCOMPARE(At(block, 352), quint8(116));
    QCOMPARE(At(block, 367), quint8(131));
    QCOMPARE(At(block, 368), quint8(0));
    QCOMPARE(At(block, 383), quint8(3));
    QCOMPARE(At(block, 21), quint8(100));
    QCOMPARE(At(block, 483), quint8(0x55));
    QCOMPARE(At(block, 484), quint8(0));
    // Dead zones (1, 0) and (1, 1) read pedalBytes[16] and [17], that is offsets 352 and 353.
    QCOMPARE(g.PedalDeadZone(1, 0), quint8(116));
    QCOMPARE(g.PedalDeadZone(1, 1), quint8(117));
}

void TestGlobalBlock::variablesCreatedByBlock()
{
    QByteArray block(1792, '\0');
    // A count byte of 3 plus a value at variable index 7 yields eight variables, so a nonzero
    // value byte past the count extends it.
    Put(block, 21, 3);
    Put(block, 384 + 1, 11);
    Put(block, 384 + 7, 77);
    GlobalData g;
    QVERIFY(g.Deserialize(block));
    QCOMPARE(g.VariableCount(), 8);
    QCOMPARE(g.Variable(1)->value, quint8(11));
    QCOMPARE(g.Variable(7)->value, quint8(77));
    QCOMPARE(g.VariableName(7), QStringLiteral("Var 08"));

    // A count beyond 100 stops at 100; variables are never removed by reading.
    Put(block, 21, 250);
    // A count of 250 is capped at 100.
    QVERIFY(g.Deserialize(block));
    QCOMPARE(g.VariableCount(), 100);
    // A zero count does not shrink the list. The values come from this read, so index 50 reads 0
    // from the zeroed block.
    Put(block, 21, 0);
    QVERIFY(g.Deserialize(block));
    QCOMPARE(g.VariableCount(), 100);
    QCOMPARE(g.Variable(7)->value, quint8(77));
    QCOMPARE(g.Variable(50)->value, quint8(0));
}

void TestGlobalBlock::channelValuesOutOfRange()
{
    GlobalData g;
    // Starts from a default block, so every channel byte is in range except the three overwritten
    // below.
    QByteArray block = g.Serialize();
    Put(block, 368 + 2, 16);
    Put(block, 368 + 3, 0xFF);
    Put(block, 368 + 4, 15);
    // Values 16 and 0xFF fall outside 0 to 15 and leave channels 2 and 3 at their previous values,
    // which equal their indexes here; 15 is accepted.
    QVERIFY(g.Deserialize(block));
    QCOMPARE(g.Channel(2)->value, quint8(2));
    QCOMPARE(g.Channel(3)->value, quint8(3));
    QCOMPARE(g.Channel(4)->value, quint8(15));
}

void TestGlobalBlock::curveBytes()
{
    GlobalData g;
    // Curve 3 is written as an integer table at 1280 plus a fraction table at 1536 in 1/256 steps;
    // curves 0 to 2 keep whole bytes at 512, 768 and 1024.
    g.Curve(3)->SetTableValue(5, 10.999f);
    g.Curve(3)->SetTableValue(6, 10.5f);
    g.Curve(3)->SetTableValue(7, 255.0f);
    g.Curve(0)->SetTableValue(6, 10.5f);
    g.Curve(1)->SetTableValue(6, 10.49f);
    const QByteArray block = g.Serialize();
    // 10.999 rounds to 11 with fraction 0, 10.5 splits into 10 and 128/256, and 255.0 stays 255
    // with fraction 0.
    QCOMPARE(At(block, 1280 + 5), quint8(11));
    QCOMPARE(At(block, 1536 + 5), quint8(0));
    QCOMPARE(At(block, 1280 + 6), quint8(10));
    QCOMPARE(At(block, 1536 + 6), quint8(128));
    QCOMPARE(At(block, 1280 + 7), quint8(255));
    QCOMPARE(At(block, 1536 + 7), quint8(0));
    // Curves 0 and 1 round to the nearest byte: 10.5 gives 11 and 10.49 gives 10.
    QCOMPARE(At(block, 512 + 6), quint8(11));
    QCOMPARE(At(block, 768 + 6), quint8(10));
    // At index 200 the untouched curve 2 reads 200.
    QCOMPARE(At(block, 1024 + 200), quint8(200));

    GlobalData h;
    QVERIFY(h.Deserialize(block));
    QCOMPARE(h.Curve(3)->TableValue(6), 10.5f);
    QCOMPARE(h.Curve(0)->TableValue(6), 11.0f);
    // Points follow the table read.
    QByteArray bent = block;
    // Points are sampled from the table read: point 2 of curve 0 is taken from entry 64, so
    // editing that byte moves it.
    Put(bent, 512 + 64, 90);
    QVERIFY(h.Deserialize(bent));
    QCOMPARE(h.Curve(0)->PointAt(2).y, 90);
    // Curve 3's points come from the whole bytes; the fraction goes into the table only.
    Put(bent, 1280 + 32, 10);
    Put(bent, 1536 + 32, 128);
    QVERIFY(h.Deserialize(bent));
    // Point 1 sits at entry 32 and takes the whole byte 10, while the table keeps 10 + 128/256.
    QCOMPARE(h.Curve(3)->PointAt(1).y, 10);
    QCOMPARE(h.Curve(3)->TableValue(32), 10.5f);
    // A fraction above the last integer entry still writes back as it came.
    Put(bent, 1280 + 255, 255);
    Put(bent, 1536 + 255, 255);
    QVERIFY(h.Deserialize(bent));
    // Point 8 reads the last entry, 255, and writing restores 255 + 255/256 unchanged, so the
    // whole block matches.
    QCOMPARE(h.Curve(3)->PointAt(8).y, 255);
    QCOMPARE(h.Serialize(), bent);
}

void TestGlobalBlock::nineDefaultAssignments()
{
    // Pedals sit at word addresses 0x300 to 0x30B, so each three-byte entry shows the list number
    // followed by the address high and low bytes.
    ItemPool pool;
    GlobalData g;
    QList<SetupItem *> pedals;
    for (int i = 0; i < 12; ++i)
        pedals << pool.Add(new ExpressionPedalSetup, 0x300 + i, QStringLiteral("P%1").arg(i));
    // Lists 5, 1 and 9, four entries each: written in list order, nine in all.
    for (int i = 0; i < 4; ++i) {
        g.DefaultExprList(5)->append(static_cast<ExpressionPedalSetup *>(pedals[i]));
        g.DefaultExprList(1)->append(static_cast<ExpressionPedalSetup *>(pedals[4 + i]));
        g.DefaultExprList(9)->append(static_cast<ExpressionPedalSetup *>(pedals[8 + i]));
    }
    const QByteArray block = g.Serialize();
    // Entries start at 485, three bytes each: list 1's four come first, then list 5's, and of list
    // 9 only the first is written before the count reaches nine.
    QCOMPARE(block.mid(485, 27).toHex(' '),
             hex("010304 010305 010306 010307 050300 050301 050302 050303 090308").toHex(' '));
    // The byte just before the entries stays zero.
    QCOMPARE(block.mid(485 - 1, 1), QByteArray(1, '\0'));

    GlobalData h;
    QVERIFY(h.Deserialize(block));
    QString error;
    // Read entries are placeholders until they are resolved against the pool map; list 9 then
    // holds only pedal 8.
    QVERIFY(h.ResolveReferences(pool.Map(), error));
    QVERIFY(error.isEmpty());
    QCOMPARE(h.DefaultExprList(1)->size(), 4);
    QCOMPARE(h.DefaultExprList(5)->size(), 4);
    QCOMPARE(h.DefaultExprList(9)->size(), 1);
    QCOMPARE(static_cast<SetupItem *>(h.DefaultExprList(9)->first()), pedals[8]);
}

void TestGlobalBlock::referencesResolved()
{
    ItemPool pool;
    SetupItem *macro = pool.Add(new MessageGroup, 0x200, QStringLiteral("Macro"));
    SetupItem *pedal = pool.Add(new ExpressionPedalSetup, 0x204, QStringLiteral("Pedal"));
    pool.Add(new BankList, 0x300, QStringLiteral("NotASetlist"));
    SetupItem *banklist = pool.Add(new BankList, 0x310, QStringLiteral("Banks"));

    QByteArray block(1792, '\0');
    Put(block, 17, 0x02); // HB macro at 0x200
    Put(block, 18, 0x00);
    Put(block, 19, 0x00); // LB macro: high byte 0 is none
    Put(block, 20, 0x44);
    Put(block, 26, 0x03); // setlist at 0x300, which holds a bank list
    Put(block, 27, 0x00);
    Put(block, 28, 0x03); // bank list at 0x310
    Put(block, 29, 0x10);
    // Each row is a list number, an address high byte and an address low byte. Rows with list 0 or
    // 10 add to none of lists 1 to 3, while the zero-address row still lands in list 1.
    const int entries[][3] = {{1, 0x02, 0x04},  {0, 0x02, 0x04}, {2, 0x09, 0x99},
                              {10, 0x02, 0x04}, {1, 0x00, 0x00}, {3, 0x02, 0x00}};
    for (int e = 0; e < 6; ++e)
        for (int k = 0; k < 3; ++k)
            Put(block, 485 + 3 * e + k, entries[e][k]);

    GlobalData g;
    QVERIFY(g.Deserialize(block));
    // Before resolving, the HB macro is a placeholder carrying only its word address.
    QVERIFY(g.HB_MIDIMSG_MACRO && g.HB_MIDIMSG_MACRO->IsPlaceholder());
    QCOMPARE(g.HB_MIDIMSG_MACRO->GetWordAddress(), 0x200);
    // A high byte of 0 leaves the LB macro unset at read time.
    QVERIFY(!g.LB_MIDIMSG_MACRO);
    QCOMPARE(g.DEFAULT_SETLIST->GetWordAddress(), 0x300);
    QCOMPARE(g.DefaultExprList(1)->size(), 2);
    QCOMPARE(g.DefaultExprList(2)->size(), 1);
    QCOMPARE(g.DefaultExprList(3)->size(), 1);

    QString error;
    // Resolving returns true even though some entries fail; the error string carries a message
    // instead.
    QVERIFY(g.ResolveReferences(pool.Map(), error));
    QCOMPARE(static_cast<SetupItem *>(g.HB_MIDIMSG_MACRO), macro);
    QCOMPARE(static_cast<SetupItem *>(g.DEFAULT_BANKLIST), banklist);
    // Entries that name no item, or an item of another kind, are cleared, never kept.
    QVERIFY(!g.DEFAULT_SETLIST);
    QCOMPARE(g.DefaultExprList(1)->size(), 1);
    QCOMPARE(static_cast<SetupItem *>(g.DefaultExprList(1)->first()), pedal);
    QVERIFY(g.DefaultExprList(2)->isEmpty());
    QVERIFY(g.DefaultExprList(3)->isEmpty()); // 0x200 is a macro
    // The last failure is the setlist's.
    QCOMPARE(error, QStringLiteral("Item with address 768 not found!"));

    // The written block now holds only what resolved.
    const QByteArray out = g.Serialize();
    // HB macro 0x0200 is kept and the LB macro stays zero.
    QCOMPARE(out.mid(17, 4).toHex(), QByteArray("02000000"));
    // The setlist is gone and the bank list keeps 0x0310.
    QCOMPARE(out.mid(26, 4).toHex(), QByteArray("00000310"));
    // Only list 1's pedal entry at 0x0204 survives, followed by zeros.
    QCOMPARE(out.mid(485, 6).toHex(), QByteArray("010204000000"));

    // A missing entry in a list, alone, names its word address.
    GlobalData h;
    QByteArray one(1792, '\0');
    // List 4 at address 0x07D0, which is 2000 in decimal, as the message prints.
    Put(one, 485, 4);
    Put(one, 486, 0x07);
    Put(one, 487, 0xD0);
    QVERIFY(h.Deserialize(one));
    error.clear();
    QVERIFY(h.ResolveReferences(pool.Map(), error));
    QCOMPARE(error, QStringLiteral("Item with address 2000 not found!"));
    // The failed entry is removed, not kept as a placeholder.
    QVERIFY(h.DefaultExprList(4)->isEmpty());
}

void TestGlobalBlock::placeholdersNeverLeak()
{
    // Placeholders left unresolved are dropped by the next read, by Reset and by the
    // destructor; the leak checker of the test run holds us to it.
    QByteArray block(1792, '\0');
    // Every reference and all nine list entries point at addresses no pool holds, so each read
    // creates placeholders.
    for (int off : {17, 19, 26, 28})
        Put(block, off, 0x05);
    for (int e = 0; e < 9; ++e) {
        Put(block, 485 + 3 * e, 1 + e);
        Put(block, 486 + 3 * e, 0x06);
    }
    GlobalData g;
    QVERIFY(g.Deserialize(block));
    // A second read over the first must drop the earlier placeholders.
    QVERIFY(g.Deserialize(block));
    g.Reset();
    QVERIFY(!g.HB_MIDIMSG_MACRO);
    QVERIFY(g.DefaultExprList(9)->isEmpty());
    // Leaves fresh placeholders for the destructor to drop.
    QVERIFY(g.Deserialize(block));
}

void TestGlobalBlock::itemsMayGoFirst()
{
    // A setup may delete its items before its global data; clearing must not look at them.
    auto *reset = new GlobalData;
    auto *destroyed = new GlobalData;
    {
        ItemPool pool;
        pool.Fill(1);
        for (GlobalData *g : {reset, destroyed}) {
            g->HB_MIDIMSG_MACRO = static_cast<MessageGroup *>(pool.OfType(ItemMacro).first());
            g->DEFAULT_SETLIST = static_cast<SetList *>(pool.OfType(ItemSetlist).first());
            g->DefaultExprList(2)->append(
                static_cast<ExpressionPedalSetup *>(pool.OfType(ItemExprPedal).first()));
        }
    }
    // The pool and its items are destroyed by now, so Reset and the destructor below may only drop
    // the pointers.
    reset->Reset();
    QVERIFY(!reset->HB_MIDIMSG_MACRO);
    delete reset;
    delete destroyed;
}

void TestGlobalBlock::blockRoundTrip()
{
    // A fixed seed keeps the 60 rounds reproducible.
    QRandomGenerator rng(20261214);
    for (int round = 0; round < 60; ++round) {
        ItemPool pool;
        pool.Fill(4);
        GlobalData g;
        // RandomBlockSettings draws field values and references from the pool.
        RandomBlockSettings(g, rng, pool);
        const QByteArray first = g.Serialize();
        QCOMPARE(first.size(), 1792);

        GlobalData h;
        QVERIFY(h.Deserialize(first));
        QString error;
        // References resolve into the same pool, so the pointers compare equal below.
        QVERIFY(h.ResolveReferences(pool.Map(), error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QByteArray second = h.Serialize();
        // On a mismatch the loop reports the first differing byte; QFAIL ends the test at once.
        if (second != first) {
            for (int i = 0; i < first.size(); ++i)
                if (first[i] != second[i])
                    QFAIL(
                        qPrintable(QStringLiteral("round %1: byte %2 differs").arg(round).arg(i)));
        }
        QCOMPARE(h.NUM_BANKS, g.NUM_BANKS);
        QCOMPARE(h.HB_MIDIMSG_MACRO, g.HB_MIDIMSG_MACRO);
        QCOMPARE(h.DEFAULT_BANKLIST, g.DEFAULT_BANKLIST);
    }
}

void TestGlobalBlock::editorBlockLayout()
{
    GlobalData g;
    g.CONTROLLER_TYPE = 5;
    // Asking for variable 1 creates two variables, named Var 01 and Var 02.
    g.Variable(1);
    g.Channel(1)->active = false;
    // Code 18 is 0x12, which shows up as the third curve code byte.
    g.Curve(2)->FromCode(18);
    const QByteArray block = g.SerializeEditorData({});

    QByteArray expected;
    // Two-byte length, patched below, then CONTROLLER_TYPE.
    expected += hex("0000 05");
    for (int i = 0; i < 16; ++i)
        expected += ChannelRecord(
            QStringLiteral("Channel %1").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1(), i != 1);
    // Variable count, then the names with no flag byte.
    expected += char(2);
    expected += ChannelRecord("Var 01", false).chopped(1);
    expected += ChannelRecord("Var 02", false).chopped(1);
    // Four curve codes: the defaults of 5 and curve 2's 0x12.
    expected += hex("05 05 12 05");
    // Three free-text records with ids 0 to 2, each with zero length.
    expected += hex("0000 0000  0001 0000  0002 0000");
    // Total length, high byte first, counting the two length bytes themselves.
    expected[0] = char(expected.size() >> 8);
    expected[1] = char(expected.size() & 0xFF);
    QCOMPARE(block.toHex(' '), expected.toHex(' '));
    // 3 + 192 + 1 + 14 + 4 + 12 = 226 bytes.
    QCOMPARE(block.size(), 3 + 16 * 12 + 1 + 14 + 4 + 12);
}

void TestGlobalBlock::editorBlockApplies()
{
    ItemPool pool;
    SetupItem *item = pool.Add(new MessageGroup, 0x234, QStringLiteral("M"));
    GlobalData source;
    // Characters beyond Latin-1 check that free texts keep full Unicode.
    source.freeTexts[0] = QStringLiteral("Gig \u00e9t\u00e9 \u266b");
    item->SetComment(QStringLiteral("first comment"));
    // The comments of the given items are written as text records keyed by word address.
    QByteArray block = source.SerializeEditorData({item});
    // Record layout: id 0x0234 high byte first, byte length 4 high byte first, then "Ab" as UTF-16
    // little-endian.
    QCOMPARE(GlobalData::TextRecord(0x234, QStringLiteral("Ab")).toHex(' '),
             QByteArray("02 34 00 04 41 00 62 00"));
    // A record for an id that no item has is skipped.
    block += GlobalData::TextRecord(0x999, QStringLiteral("nobody"));
    // The header is patched to the new size; the char cast keeps only the low byte.
    block[0] = char(block.size() >> 8);
    block[1] = char(block.size());

    // Cleared so that the check below proves the comment came from the block.
    item->SetComment(QString());
    GlobalData g;
    QString error;
    QVERIFY2(g.DeserializeEditorData(block, pool.Map(), error), qPrintable(error));
    QCOMPARE(g.freeTexts[0], source.freeTexts[0]);
    QCOMPARE(item->GetComment(), QStringLiteral("first comment"));
    // 2 comes from the source's untouched CONTROLLER_TYPE.
    QCOMPARE(g.CONTROLLER_TYPE, 2);
}

void TestGlobalBlock::editorBlockFaults_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("error");
    // Appended to a good block; each is refused as a whole.
    QTest::newRow("text runs past")
        << hex("0001 0010 4100") << "Editor data damaged: a text runs past the end";
    // Three bytes, fewer than a record's four-byte header.
    QTest::newRow("record cut short")
        << hex("0001 00") << "Editor data damaged: a text record is cut short";
}

void TestGlobalBlock::editorBlockFaults()
{
    QFETCH(QByteArray, tail);
    QFETCH(QString, error);
    GlobalData source;
    source.CONTROLLER_TYPE = 6;
    source.Channel(0)->name = QStringLiteral("Lead");
    source.freeTexts[1] = QStringLiteral("kept");
    const QByteArray good = source.SerializeEditorData({});

    GlobalData g;
    g.freeTexts[1] = QStringLiteral("before");
    QString message;
    // A refused read leaves g as it was: type, channel names and texts are unchanged.
    QVERIFY(!g.DeserializeEditorData(good + tail, {}, message));
    QCOMPARE(message, error);
    QCOMPARE(g.CONTROLLER_TYPE, 2);
    QCOMPARE(g.ChannelName(0), QStringLiteral("Channel 01"));
    QCOMPARE(g.freeTexts[1], QStringLiteral("before"));

    // A channel or variable name that runs past the end, anywhere, is refused too.
    for (int cut = 4; cut < 3 + 16 * 6; cut += 7) {
        QByteArray broken = good.left(cut);
        broken[3] = char(200);
        QVERIFY(!g.DeserializeEditorData(broken, {}, message));
        QCOMPARE(message, QStringLiteral("Editor data damaged: a name runs past the end"));
    }
    QCOMPARE(g.ChannelName(0), QStringLiteral("Channel 01"));
}

void TestGlobalBlock::editorBlockShortReadsZero()
{
    GlobalData g;
    g.CONTROLLER_TYPE = 7;
    QString error;
    // A two-byte block holding only its length: every missing byte reads as zero, so the type
    // becomes 0 and the names empty.
    QVERIFY(g.DeserializeEditorData(hex("0002"), {}, error));
    QCOMPARE(g.CONTROLLER_TYPE, 0);
    QVERIFY(g.ChannelName(5).isEmpty());
    QVERIFY(!g.Channel(5)->active);
    QCOMPARE(g.VariableCount(), 0);
    QCOMPARE(g.Curve(0)->Code(), 0); // missing codes read as 0

    // A block that ends right after the channels: no variables, codes 0.
    GlobalData source;
    const QByteArray full = source.SerializeEditorData({});
    GlobalData h;
    // 195 bytes: the header, the type and the 16 channel records.
    QVERIFY(h.DeserializeEditorData(full.left(3 + 16 * 12), {}, error));
    QCOMPARE(h.ChannelName(15), QStringLiteral("Channel 16"));
    QCOMPARE(h.VariableCount(), 0);
    QCOMPARE(h.Curve(3)->Code(), 0);
}

void TestGlobalBlock::editorBlockOddTextLength()
{
    GlobalData source;
    QByteArray block = source.SerializeEditorData({});
    block.chop(12); // drop the three free-text records
    // id 0 with 3 bytes: the odd trailing byte is dropped, leaving "A".
    block += hex("0000 0003 410042");
    // id 1 with 2 bytes gives "C".
    block += hex("0001 0002 4300");
    // id 2 with a single byte yields an empty text.
    block += hex("0002 0001 44");
    GlobalData g;
    QString error;
    QVERIFY2(g.DeserializeEditorData(block, {}, error), qPrintable(error));
    QCOMPARE(g.freeTexts[0], QStringLiteral("A"));
    QCOMPARE(g.freeTexts[1], QStringLiteral("C"));
    QCOMPARE(g.freeTexts[2], QString());
}

void TestGlobalBlock::editorBlockManyVariables()
{
    // 120 variable names: the extra 20 are read past, and the curve codes after them land.
    QByteArray block = hex("0000 05");
    for (int i = 0; i < 16; ++i)
        block += ChannelRecord("C", true);
    // A count of 120 exceeds the 100 variables kept.
    block += char(120);
    for (int i = 0; i < 120; ++i)
        block += ChannelRecord(QByteArray::number(i), false).chopped(1);
    // Curve codes 18, 17, 0 and 10.
    block += hex("12 11 00 0A");
    // Free text id 0 of four bytes, "Na" in UTF-16 little-endian.
    block += QByteArray("N\0a\0", 4).prepend(hex("0000 0004"));
    GlobalData g;
    QString error;
    QVERIFY2(g.DeserializeEditorData(block, {}, error), qPrintable(error));
    QCOMPARE(g.VariableCount(), 100);
    QCOMPARE(g.VariableName(99), QStringLiteral("99"));
    QCOMPARE(g.Curve(0)->Code(), 18);
    QCOMPARE(g.Curve(1)->Code(), 17);
    QCOMPARE(g.Curve(3)->Code(), 10);
    QCOMPARE(g.freeTexts[0], QStringLiteral("Na"));
    // Names end at a 0 byte; Latin-1 bytes stay themselves.
    QByteArray names = hex("0000 01") + ChannelRecord(QByteArray("Ab\0cd", 5), true) +
                       ChannelRecord("\xE9t\xE9", true);
    QVERIFY(g.DeserializeEditorData(names, {}, error));
    QCOMPARE(g.ChannelName(0), QStringLiteral("Ab"));
    QCOMPARE(g.ChannelName(1), QStringLiteral("\u00e9t\u00e9"));
}

void TestGlobalBlock::editorBlockActiveFlag()
{
    // A channel is active exactly when its flag byte is 1.
    const QByteArray flags = hex("00 01 02 ff 81 01 00 00 00 00 00 00 00 00 00 03");
    QByteArray block = hex("0000 05");
    for (int i = 0; i < 16; ++i)
        block += char(1) + QByteArray("C") + flags[i];
    // Zero variables.
    block += char(0);
    block[0] = char(block.size() >> 8);
    block[1] = char(block.size() & 0xFF);
    GlobalData g;
    QString error;
    QVERIFY2(g.DeserializeEditorData(block, {}, error), qPrintable(error));
    for (int i = 0; i < 16; ++i)
        QVERIFY2(g.Channel(i)->active == (flags[i] == 1), qPrintable(QString::number(i)));
}

void TestGlobalBlock::editorBlockLongNames()
{
    GlobalData g;
    bool complete = false;
    // Default data fits, so complete is set.
    g.SerializeEditorData({}, &complete);
    QVERIFY(complete);
    // 300 characters exceed what one length byte can describe.
    g.Channel(2)->name = QString(300, QLatin1Char('x'));
    const QByteArray block = g.SerializeEditorData({}, &complete);
    QVERIFY(!complete);
    GlobalData h;
    QString error;
    QVERIFY(h.DeserializeEditorData(block, {}, error));
    // The name is cut to 255 characters and the following channels still parse.
    QCOMPARE(h.ChannelName(2), QString(255, QLatin1Char('x')));
    QCOMPARE(h.ChannelName(3), QStringLiteral("Channel 04"));

    // Comments beyond the two-byte block length are left out, and the block stays readable.
    ItemPool pool;
    pool.Fill(3);
    for (SetupItem *item : pool.Items())
        item->SetComment(QString(9000, QLatin1Char('c')));
    const QByteArray big = g.SerializeEditorData(pool.Items(), &complete);
    QVERIFY(!complete);
    QVERIFY(big.size() <= 0xFFFF);
    // The header still equals the real size.
    QCOMPARE((quint8(big[0]) << 8) | quint8(big[1]), int(big.size()));
    QVERIFY(h.DeserializeEditorData(big, pool.Map(), error));
}

void TestGlobalBlock::editorBlockRoundTrip()
{
    QRandomGenerator rng(1792);
    for (int round = 0; round < 40; ++round) {
        ItemPool pool;
        // From 1 to 5, since bounded(5) gives 0 to 4.
        pool.Fill(1 + rng.bounded(5));
        GlobalData g;
        RandomEditorSettings(g, rng, pool);
        bool complete = false;
        const QByteArray first = g.SerializeEditorData(pool.Items(), &complete);
        // Random settings must fit completely, or the comparison below would fail on truncation.
        QVERIFY(complete);

        // Read into fresh objects: a new setting and new items at the same word addresses.
        ItemPool other;
        // Blank items at the same word addresses, checked to have empty comments so that any text
        // can only come from the block.
        other.AddBlankLike(pool);
        for (SetupItem *item : other.Items())
            QVERIFY(item->GetComment().isEmpty());
        GlobalData h;
        QString error;
        QVERIFY2(h.DeserializeEditorData(first, other.Map(), error), qPrintable(error));
        // Writing from the new objects must reproduce the first block byte for byte.
        QCOMPARE(h.SerializeEditorData(other.Items()).toHex(), first.toHex());
    }
}

// Runs the slots without a GUI application object; the .moc include supplies the Q_OBJECT code for
// a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestGlobalBlock)
#include "tst_globalblock.moc"
