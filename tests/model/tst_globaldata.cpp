/*
 * Unit tests for GlobalData, the model that holds the device's global settings. They check its
 * defaults and what Reset and ResetDefaults restore. They also check how an operation mode picks a
 * bank count, the name and value lookup tables, and the tempo table. Further slots cover
 * mask-to-text formatting, the bit-packed switch and pedal accessors, data variables created on
 * demand, data-byte text and choice conversions, and the MIDI channel helpers. Every slot builds
 * its own GlobalData, so no state passes between them. Each slot ending in _data fills rows that
 * the slot of the same name reads back with QFETCH.
 */
#include "CurveData.h"
#include "DataVariable.h"
#include "GlobalData.h"
#include "MidiChannel.h"

#include <QtTest>

class TestGlobalData : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void controllerTypeResetsMode();
    void operationModeBanks_data();
    void operationModeBanks();
    void fixedPresetBanks();
    void resetKeepsEditorState();
    void resetDefaults();
    void names_data();
    void names();
    void namesFromText_data();
    void namesFromText();
    void tempoIndex_data();
    void tempoIndex();
    void tempoTable();
    void switchMaskText_data();
    void switchMaskText();
    void displayMaskText_data();
    void displayMaskText();
    void globalSwitches();
    void pedalConfig();
    void pedalOutOfRange();
    void variablesOnDemand();
    void dataByteText_data();
    void dataByteText();
    void dataByteChoices();
    void dataByteFromText_data();
    void dataByteFromText();
    void channels();
    void indicesOutOfRange();
};

void TestGlobalData::defaults()
{
    GlobalData g;
    QCOMPARE(g.CONTROLLER_TYPE, 2);
    QCOMPARE(g.OPERATIONMODE, 0);
    QCOMPARE(g.NUM_BANKS, quint8(100));
    QCOMPARE(g.NR_OF_FCBS, 1);
    QCOMPARE(g.MIDI1OUTFILTER, 0x3FFFF);
    QCOMPARE(g.MIDI2OUTFILTER, 0x3FFFF);
    // Every entry of the switch table is false by default except MIDIIN_TO_USB and MSG_TO_MIDIOUT;
    // the table gives each switch's key and a pointer to its bool member.
    for (const auto &s : GlobalData::Switches()) {
        const bool expected =
            QByteArray(s.key) == "MIDIIN_TO_USB" || QByteArray(s.key) == "MSG_TO_MIDIOUT";
        QVERIFY2(g.*s.field == expected, s.key);
    }
    QCOMPARE(g.VariableCount(), 0);
    // Sixteen channels exist from the start; names are zero-padded to two digits ("Channel 01" to
    // "Channel 16"), and value and index both equal the position.
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(g.Channel(i)->name,
                 QStringLiteral("Channel %1").arg(i + 1, 2, 10, QLatin1Char('0')));
        QVERIFY(g.Channel(i)->active);
        QCOMPARE(g.Channel(i)->value, quint8(i));
        QCOMPARE(g.Channel(i)->index, quint8(i));
    }
    // All four curves start with shape code 5.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(g.Curve(i)->Code(), 5);
    // Default expression lists are numbered 1 to 9, not 0 to 8.
    for (int n = 1; n <= 9; ++n)
        QVERIFY(g.DefaultExprList(n)->isEmpty());
    // The four item references start out null.
    QVERIFY(!g.HB_MIDIMSG_MACRO && !g.LB_MIDIMSG_MACRO && !g.DEFAULT_SETLIST &&
            !g.DEFAULT_BANKLIST);
}

// Changing the controller type drops the operation mode back to 0 and the bank count back to the
// regular 100.
void TestGlobalData::controllerTypeResetsMode()
{
    GlobalData g;
    g.SetOperationMode(2);
    QCOMPARE(g.NUM_BANKS, quint8(10));
    g.SetControllerType(5);
    QCOMPARE(g.CONTROLLER_TYPE, 5);
    QCOMPARE(g.OPERATIONMODE, 0);
    QCOMPARE(g.NUM_BANKS, quint8(100));
}

// Modes 0 to 4 each set a fixed bank count; any other mode, such as 7 or -1, is still stored, but
// NUM_BANKS keeps whatever it held.
void TestGlobalData::operationModeBanks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("banks");
    QTest::newRow("regular") << 0 << 100;
    QTest::newRow("stompbox") << 1 << 19;
    QTest::newRow("direct select") << 2 << 10;
    QTest::newRow("20 stomps") << 3 << 12;
    QTest::newRow("direct bank") << 4 << 101;
    QTest::newRow("7 leaves banks") << 7 << 55;
    QTest::newRow("-1 leaves banks") << -1 << 55;
}

void TestGlobalData::operationModeBanks()
{
    QFETCH(int, mode);
    QFETCH(int, banks);
    GlobalData g;
    // A count of 55 fits no mode, so a row that leaves the banks alone can be told apart from one
    // that sets them.
    g.NUM_BANKS = 55;
    g.SetOperationMode(mode);
    QCOMPARE(g.OPERATIONMODE, mode);
    QCOMPARE(int(g.NUM_BANKS), banks);
}

// In mode 4 the result does not exceed 101 even when NUM_BANKS reads 255, yet it follows a bank
// count of 0 down to 0.
void TestGlobalData::fixedPresetBanks()
{
    GlobalData g;
    QCOMPARE(g.FixedPresetBanks(), 100);
    g.SetOperationMode(4);
    QCOMPARE(g.FixedPresetBanks(), 101);
    g.NUM_BANKS = 255; // as a file may hold it
    QCOMPARE(g.FixedPresetBanks(), 101);
    g.NUM_BANKS = 0;
    QCOMPARE(g.FixedPresetBanks(), 0);
}

// Reset returns the device settings to their defaults, but it keeps the controller type and the
// editor's own data: channel names, variables, curves and free texts.
void TestGlobalData::resetKeepsEditorState()
{
    GlobalData g;
    for (const auto &s : GlobalData::Switches())
        g.*s.field = true;
    g.SetControllerType(6);
    g.SetOperationMode(3);
    g.DIM_LED_MODE = 2;
    g.SLAVECONTROLLER_TYPE = 3;
    g.TRIGGERNOTEOFFSET = 12;
    g.NR_OF_FCBS = 3;
    g.MIDI1OUTFILTER = 5;
    g.TIPHEEL_DELAY = 7;
    g.GLOBAL_SWITCHES_H = 3;
    g.pedalBytes.fill(9);
    g.Channel(4)->name = QStringLiteral("Bass");
    // Naming variable 2 creates variables 0 to 2, which is why the count after Reset is 3.
    g.SetVariableName(2, QStringLiteral("Level"));
    // A shape of 1.0 gives curve code 10, as checked after Reset.
    g.Curve(1)->SetShape(1.0f);
    g.freeTexts[1] = QStringLiteral("note");

    g.Reset();
    // DIRBANKPRESETDISPLAY is one of the switches set true above; Reset clears it.
    QVERIFY(!g.DIRBANKPRESETDISPLAY);
    for (const auto &s : GlobalData::Switches()) {
        const bool expected =
            QByteArray(s.key) == "MIDIIN_TO_USB" || QByteArray(s.key) == "MSG_TO_MIDIOUT";
        QVERIFY2(g.*s.field == expected, s.key);
    }
    QCOMPARE(g.OPERATIONMODE, 0);
    QCOMPARE(g.DIM_LED_MODE, 0);
    QCOMPARE(g.SLAVECONTROLLER_TYPE, 0);
    QCOMPARE(g.TRIGGERNOTEOFFSET, 0);
    QCOMPARE(g.NR_OF_FCBS, 1);
    QCOMPARE(g.MIDI1OUTFILTER, 0x3FFFF);
    QCOMPARE(g.TIPHEEL_DELAY, quint8(0));
    QCOMPARE(g.NUM_BANKS, quint8(100));
    QCOMPARE(g.GLOBAL_SWITCHES_H, quint8(0));
    // pedalBytes was filled with 9; index 31 holds pedal 8's second dead-zone byte, so a zero
    // there shows the whole block was cleared.
    QCOMPARE(g.pedalBytes[31], quint8(0));
    // Untouched by Reset:
    QCOMPARE(g.CONTROLLER_TYPE, 6);
    QCOMPARE(g.ChannelName(4), QStringLiteral("Bass"));
    QCOMPARE(g.VariableCount(), 3);
    QCOMPARE(g.Curve(1)->Code(), 10);
    QCOMPARE(g.freeTexts[1], QStringLiteral("note"));
}

// ResetDefaults goes further than Reset: the controller type, channels, variables, curves and free
// texts return to their starting state as well.
void TestGlobalData::resetDefaults()
{
    GlobalData g;
    g.SetControllerType(7);
    g.Channel(0)->name = QStringLiteral("Lead");
    g.Channel(0)->active = false;
    g.Channel(0)->value = 9;
    // Asking for variable 10 creates eleven variables; afterwards the count must be 0 again.
    g.Variable(10);
    g.Curve(3)->FromCode(18);
    g.freeTexts[2] = QStringLiteral("x");
    g.ResetDefaults();
    QCOMPARE(g.CONTROLLER_TYPE, 2);
    QCOMPARE(g.ChannelName(0), QStringLiteral("Channel 01"));
    QVERIFY(g.Channel(0)->active);
    QCOMPARE(g.Channel(0)->value, quint8(0));
    QCOMPARE(g.VariableCount(), 0);
    QCOMPARE(g.Curve(3)->Code(), 5);
    // The default curve is the identity, so table entry 77 reads 77.
    QCOMPARE(g.Curve(3)->TableValue(77), 77.0f);
    QVERIFY(g.freeTexts[2].isEmpty());
}

// Lookups return an empty name for every undefined value: gaps such as controller type 4, values
// past the end, and -1.
void TestGlobalData::names_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    QTest::newRow("ctrl 0") << "ctrl" << 0 << "other";
    QTest::newRow("ctrl 3") << "ctrl" << 3 << "DHX";
    QTest::newRow("ctrl 4 has none") << "ctrl" << 4 << "";
    QTest::newRow("ctrl 5") << "ctrl" << 5 << "DH_FCB";
    QTest::newRow("ctrl 6") << "ctrl" << 6 << "FCB_ZEL";
    QTest::newRow("ctrl 7") << "ctrl" << 7 << "FCB_1010";
    QTest::newRow("ctrl 8") << "ctrl" << 8 << "";
    QTest::newRow("ctrl 255") << "ctrl" << 255 << "";
    QTest::newRow("ctrl -1") << "ctrl" << -1 << "";
    QTest::newRow("mode 3") << "mode" << 3 << "Direct Select with 20 stomps";
    QTest::newRow("mode 4") << "mode" << 4 << "Direct Bank Select mode";
    QTest::newRow("mode 5") << "mode" << 5 << "";
    QTest::newRow("mode 200") << "mode" << 200 << "";
    QTest::newRow("dim 3") << "dim" << 3 << "dimIfOffStompbox";
    QTest::newRow("dim 4") << "dim" << 4 << "";
    QTest::newRow("slave 2") << "slave" << 2 << "FC200";
    QTest::newRow("slave 4") << "slave" << 4 << "";
    QTest::newRow("display 0") << "display" << 0 << "Details";
    QTest::newRow("display 7") << "display" << 7 << "BanksXL";
    QTest::newRow("display 8") << "display" << 8 << "";
    QTest::newRow("display 255") << "display" << 255 << "";
}

void TestGlobalData::names()
{
    QFETCH(QString, kind);
    QFETCH(int, value);
    QFETCH(QString, name);
    QString actual;
    // Each kind string picks one of the five name functions; the display lookup takes a quint8,
    // hence the cast.
    if (kind == "ctrl")
        actual = GlobalData::ControllerTypeName(value);
    else if (kind == "mode")
        actual = GlobalData::OperationModeName(value);
    else if (kind == "dim")
        actual = GlobalData::DimLedModeName(value);
    else if (kind == "slave")
        actual = GlobalData::SlaveControllerName(value);
    else
        actual = GlobalData::DisplayModeName(quint8(value));
    QCOMPARE(actual, name);
}

// Reverse lookups need an exact, case-sensitive match with no trimming. An unknown name gives 0
// for the first four kinds, but -1 for display modes.
void TestGlobalData::namesFromText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::newRow("DH_FCB") << "ctrl"
                            << "DH_FCB" << 5;
    QTest::newRow("dh_fcb is case-sensitive") << "ctrl"
                                              << "dh_fcb" << 0;
    QTest::newRow("FCB_1010") << "ctrl"
                              << "FCB_1010" << 7;
    // Controller type 4 has an empty name, yet an empty string still maps to 0, not to 4.
    QTest::newRow("empty is not type 4") << "ctrl"
                                         << "" << 0;
    QTest::newRow("Stompbox mode") << "mode"
                                   << "Stompbox mode" << 1;
    QTest::newRow("trailing blank") << "mode"
                                    << "Stompbox mode " << 0;
    QTest::newRow("dimIfNonEmpty") << "dim"
                                   << "dimIfNonEmpty" << 2;
    QTest::newRow("FC300") << "slave"
                           << "FC300" << 3;
    QTest::newRow("SongsXL") << "display"
                             << "SongsXL" << 5;
    QTest::newRow("display unknown") << "display"
                                     << "songs" << -1;
}

void TestGlobalData::namesFromText()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(int, value);
    int actual = 0;
    if (kind == "ctrl")
        actual = GlobalData::ControllerTypeFromName(name);
    else if (kind == "mode")
        actual = GlobalData::OperationModeFromName(name);
    else if (kind == "dim")
        actual = GlobalData::DimLedModeFromName(name);
    else if (kind == "slave")
        actual = GlobalData::SlaveControllerFromName(name);
    else
        actual = GlobalData::DisplayModeFromName(name);
    QCOMPARE(actual, value);
}

// Indices 1 to 161 hold 20 to 180 bpm. A strictly increasing integer table spanning 161 values in
// 161 entries must step by one. A bpm between entries rounds up to the next one: 181 goes to 182
// at index 162, and 311 to 312 at index 208. A bpm of 0 or below, or above 312, gives index 0.
void TestGlobalData::tempoIndex_data()
{
    QTest::addColumn<int>("bpm");
    QTest::addColumn<int>("index");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("negative") << -5 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("20") << 20 << 1;
    QTest::newRow("180") << 180 << 161;
    QTest::newRow("181 -> 182") << 181 << 162;
    QTest::newRow("182") << 182 << 162;
    QTest::newRow("184 -> 185") << 184 << 164;
    QTest::newRow("311 -> 312") << 311 << 208;
    QTest::newRow("312") << 312 << 208;
    QTest::newRow("313") << 313 << 0;
}

void TestGlobalData::tempoIndex()
{
    QFETCH(int, bpm);
    QFETCH(int, index);
    QCOMPARE(GlobalData::TempoIndex(bpm), index);
}

void TestGlobalData::tempoTable()
{
    // Index 0 reads tempo 0, and so does any index outside the table, on either side.
    QCOMPARE(GlobalData::Tempo(0), 0);
    QCOMPARE(GlobalData::Tempo(1), 20);
    QCOMPARE(GlobalData::Tempo(161), 180);
    QCOMPARE(GlobalData::Tempo(162), 182);
    QCOMPARE(GlobalData::Tempo(194), 256);
    QCOMPARE(GlobalData::Tempo(208), 312);
    QCOMPARE(GlobalData::Tempo(209), 0);
    QCOMPARE(GlobalData::Tempo(-1), 0);
    // The table strictly increases, and TempoIndex inverts Tempo for every entry from 1 up.
    for (int i = 1; i < GlobalData::TempoCount; ++i) {
        QVERIFY(GlobalData::Tempo(i) > GlobalData::Tempo(i - 1));
        // Every table entry maps back to its own index.
        QCOMPARE(GlobalData::TempoIndex(GlobalData::Tempo(i)), i);
    }
}

// Bits 0 to 7 print as switches 1 to 8 and bit 15 as BSY, joined by '-' in bit order. In plain
// form, switches 9 and 10 come from bits 12 and 13, and bits 8 to 11 and 14 are ignored. In
// extended form, bits 8 to 14 print as 9, 10, 11, 12, D1, D2, 13.
void TestGlobalData::switchMaskText_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QString>("text");
    QTest::newRow("1-2-BSY") << 0x8003 << false << "1-2-BSY";
    QTest::newRow("bit 8 extended") << 0x0100 << true << "9";
    QTest::newRow("bit 8 plain") << 0x0100 << false << "";
    QTest::newRow("bits 12 13 plain") << 0x3000 << false << "9-10";
    QTest::newRow("bits 8-14 extended") << 0x7F00 << true << "9-10-11-12-D1-D2-13";
    QTest::newRow("bit 14 plain ignored") << 0x4F00 << false << "";
    QTest::newRow("empty") << 0 << true << "";
    QTest::newRow("one") << 1 << false << "1";
    // Tracing 0xFFFF in plain form gives bits 0 to 7 as 1 to 8, bits 12 and 13 as 9 and 10, and
    // bit 15 as BSY.
    QTest::newRow("all plain") << 0xFFFF << false << "1-2-3-4-5-6-7-8-9-10-BSY";
}

void TestGlobalData::switchMaskText()
{
    QFETCH(int, mask);
    QFETCH(bool, extended);
    QFETCH(QString, text);
    QCOMPARE(GlobalData::SwitchMaskText(mask, extended), text);
}

// A flag is listed when its bit is clear; bits 0 to 7 stand for dt, DT, BP, PR, sl, SL, bl, BL.
void TestGlobalData::displayMaskText_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("text");
    QTest::newRow("all set") << 0xFF << "";
    QTest::newRow("none set") << 0x00 << "dt-DT-BP-PR-sl-SL-bl-BL";
    QTest::newRow("bit 0 clear") << 0xFE << "dt";
    QTest::newRow("bit 7 clear") << 0x7F << "BL";
    // 0xDB is 11011011 in binary, so only bits 2 and 5 are clear, which gives "BP-SL".
    QTest::newRow("bits 2 5 clear") << 0xDB << "BP-SL";
}

void TestGlobalData::displayMaskText()
{
    QFETCH(int, mask);
    QFETCH(QString, text);
    QCOMPARE(GlobalData::DisplayMaskText(mask), text);
}

// Switches 0 to 7 live in GLOBAL_SWITCHES_L, and switches 8 and 9 in bits 0 and 1 of
// GLOBAL_SWITCHES_H. Setting 0 and 7 gives 0x81, and setting 9 gives 0x02 in the high byte.
void TestGlobalData::globalSwitches()
{
    GlobalData g;
    g.SetGlobalSwitch(0, true);
    g.SetGlobalSwitch(7, true);
    g.SetGlobalSwitch(9, true);
    QCOMPARE(g.GLOBAL_SWITCHES_L, quint8(0x81));
    QCOMPARE(g.GLOBAL_SWITCHES_H, quint8(0x02));
    QVERIFY(g.IsGlobalSwitch(9));
    QVERIFY(!g.IsGlobalSwitch(8));
    // Switch numbers outside 0 to 9 are ignored when set and read as false.
    g.SetGlobalSwitch(10, true);
    g.SetGlobalSwitch(-1, true);
    QCOMPARE(g.GLOBAL_SWITCHES_H, quint8(0x02));
    QVERIFY(!g.IsGlobalSwitch(10));
    g.GLOBAL_SWITCHES_H = 0xFF; // bits beyond switch 9 never read as switches
    QVERIFY(!g.IsGlobalSwitch(10));
    g.SetGlobalSwitch(7, false);
    QCOMPARE(g.GLOBAL_SWITCHES_L, quint8(0x01));
}

// Pedals are numbered 1 to 8 here. Each config byte holds a two-bit low field in bits 0 and 1, a
// two-bit mid field in bits 2 and 3, and single flags that include bits 5 and 6.
void TestGlobalData::pedalConfig()
{
    GlobalData g;
    g.SetPedalConfig(2, 0xA0);
    g.SetPedalConfigLow(2, 7); // masked to its two bits
    // 7 is masked to 3, so 0xA0 | 3 gives 0xA3.
    QCOMPARE(g.PedalConfig(2), quint8(0xA3));
    g.SetPedalConfigLow(2, 1);
    QCOMPARE(g.PedalConfig(2), quint8(0xA1));
    g.SetPedalConfigMid(2, 6);
    // 6 is masked to 2 and shifted into bits 2 and 3, which adds 8: 0xA1 becomes 0xA9.
    QCOMPARE(g.PedalConfig(2), quint8(0xA9));
    QCOMPARE(g.PedalConfigMid(2), 2);
    QCOMPARE(g.PedalConfigLow(2), 1);
    g.SetPedalWiperToRing(2, 1);
    QVERIFY(g.PedalWiperToRing(2));
    g.SetPedalWiperToRing(2, 2); // only 1 sets
    QVERIFY(!g.PedalWiperToRing(2));
    g.SetPedalConfigBit5(2, 0);
    QVERIFY(!g.PedalConfigBit5(2));
    g.SetPedalConfigBit6(2, 1);
    QVERIFY(g.PedalConfigBit6(2));
    // Clearing bit 5 turns 0xA9 into 0x89, and setting bit 6 then gives 0xC9; the wiper flag was
    // cleared again, so it adds nothing.
    QCOMPARE(g.PedalConfig(2), quint8(0xC9));
    // Pedal 8's dead zones sit at bytes 30 (index 0) and 31 (index 1), so each pedal's data takes
    // a fixed slot in pedalBytes.
    g.SetPedalDeadZone(8, 1, 33);
    g.SetPedalDeadZone(8, 0, 22);
    QCOMPARE(g.pedalBytes[30], quint8(22));
    QCOMPARE(g.pedalBytes[31], quint8(33));
    QCOMPARE(g.PedalDeadZone(8, 1), quint8(33));
    QCOMPARE(g.PedalConfig(1), quint8(0));
}

// Pedals 0, 9 and -1 are rejected by every setter and read as 0 or false, and a dead-zone index
// outside 0 and 1 is also rejected; none of these calls may touch pedalBytes.
void TestGlobalData::pedalOutOfRange()
{
    GlobalData g;
    const auto before = g.pedalBytes;
    for (int pedal : {0, 9, -1}) {
        g.SetPedalConfig(pedal, 1);
        g.SetPedalConfigLow(pedal, 1);
        g.SetPedalConfigMid(pedal, 1);
        g.SetPedalWiperToRing(pedal, 1);
        g.SetPedalConfigBit5(pedal, 1);
        g.SetPedalConfigBit6(pedal, 1);
        g.SetPedalDeadZone(pedal, 0, 1);
        QCOMPARE(g.PedalConfig(pedal), quint8(0));
        QVERIFY(!g.PedalWiperToRing(pedal));
    }
    g.SetPedalDeadZone(1, 2, 5);
    g.SetPedalDeadZone(1, -1, 5);
    QCOMPARE(g.PedalDeadZone(1, 2), quint8(0));
    QVERIFY(g.pedalBytes == before);
}

// Asking for a variable grows the list up to that index, to at most 100 entries. New variables are
// named "Var NN" with two-digit padding, so index 99 becomes "Var 100". Indices outside 0 to 99
// return null without growing the list.
void TestGlobalData::variablesOnDemand()
{
    GlobalData g;
    DataVariable *last = g.Variable(99);
    QVERIFY(last);
    QCOMPARE(g.VariableCount(), 100);
    QCOMPARE(last->name, QStringLiteral("Var 100"));
    QCOMPARE(last->index, quint8(99));
    QCOMPARE(g.VariableName(0), QStringLiteral("Var 01"));
    QCOMPARE(g.VariableName(8), QStringLiteral("Var 09"));
    QCOMPARE(g.VariableName(9), QStringLiteral("Var 10"));
    QVERIFY(!g.Variable(100));
    QVERIFY(!g.Variable(-1));
    QCOMPARE(g.VariableCount(), 100);

    GlobalData h;
    // Data bytes from 0x80 refer to variable byte - 0x80, so 0x85 creates variables 0 to 5; the
    // name is padded to eight characters.
    QCOMPARE(h.DataByteText(0x85, false), QStringLiteral("Var 06  "));
    QCOMPARE(h.VariableNames(),
             QStringList({"Var 01", "Var 02", "Var 03", "Var 04", "Var 05", "Var 06"}));
    h.SetVariableValue(7, 44);
    QCOMPARE(h.VariableCount(), 8);
    QCOMPARE(h.Variable(7)->value, quint8(44));
    // Out-of-range setters are ignored and do not grow the list, which stays at 8.
    h.SetVariableName(100, QStringLiteral("x"));
    h.SetVariableValue(-1, 1);
    QCOMPARE(h.VariableCount(), 8);
    QVERIFY(h.VariableName(100).isEmpty());
    h.SetVariableName(3, QStringLiteral("Level"));
    // Lookup by name is case-sensitive.
    QCOMPARE(h.VariableByName(QStringLiteral("Level")), h.Variable(3));
    QVERIFY(!h.VariableByName(QStringLiteral("level")));
}

// Bytes 0x00 to 0x7F print as three digits, plus one only when both the numbering argument and
// PC_OFFSET are true. Variable bytes print the name, padded or cut to eight characters. 0xE4 and
// 0xE5 print their fixed words whatever the flags, and the other bytes tested here print nothing.
void TestGlobalData::dataByteText_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<bool>("pcNumbering");
    QTest::addColumn<bool>("pcOffset");
    QTest::addColumn<QString>("text");
    QTest::newRow("5") << 0x05 << false << true << "005";
    QTest::newRow("5 numbered") << 0x05 << true << true << "006";
    QTest::newRow("5 numbered, switch off") << 0x05 << true << false << "005";
    QTest::newRow("127 numbered") << 0x7F << true << true << "128";
    QTest::newRow("Tempo") << 0x80 << false << false << "Tempo   ";
    QTest::newRow("long name") << 0x81 << false << false << "LongVari";
    QTest::newRow("random") << 0xE4 << false << false << "random";
    QTest::newRow("prev.random") << 0xE5 << true << true << "prev.random";
    QTest::newRow("E6") << 0xE6 << false << false << "";
    QTest::newRow("F0") << 0xF0 << false << false << "";
    QTest::newRow("FF") << 0xFF << false << false << "";
}

void TestGlobalData::dataByteText()
{
    QFETCH(int, byte);
    QFETCH(bool, pcNumbering);
    QFETCH(bool, pcOffset);
    QFETCH(QString, text);
    GlobalData g;
    g.PC_OFFSET = pcOffset;
    g.SetVariableName(0, QStringLiteral("Tempo"));
    g.SetVariableName(1, QStringLiteral("LongVariableName"));
    QCOMPARE(g.DataByteText(quint8(byte), pcNumbering), text);
    // The rows with 0xE6 and above create no variables, so the count stays at the two that were
    // named.
    QCOMPARE(g.VariableCount(), 2);
}

// Choices list the 128 numbers, then one entry for each existing variable. With both arguments
// true, numbering starts at 001 and "random" and "prev.random" are appended: 128 + 2 + 2 = 132,
// against 130 when both are false.
void TestGlobalData::dataByteChoices()
{
    GlobalData g;
    g.PC_OFFSET = true;
    g.SetVariableName(1, QStringLiteral("Level"));
    const QStringList plain = g.DataByteChoices(false, false);
    QCOMPARE(plain.size(), 130);
    QCOMPARE(plain.first(), QStringLiteral("000"));
    QCOMPARE(plain.at(127), QStringLiteral("127"));
    QCOMPARE(plain.last(), QStringLiteral("Level"));
    const QStringList numbered = g.DataByteChoices(true, true);
    QCOMPARE(numbered.size(), 132);
    QCOMPARE(numbered.first(), QStringLiteral("001"));
    QCOMPARE(numbered.at(130), QStringLiteral("random"));
    QCOMPARE(numbered.at(131), QStringLiteral("prev.random"));

    // A position maps back to its byte: 0 to 127 as they are, 128 onward to 0x80 plus the
    // variable's index, then 0xE4 and 0xE5. Anything past the end, or negative, gives 0.
    QCOMPARE(g.DataByteFromChoice(0), quint8(0));
    QCOMPARE(g.DataByteFromChoice(127), quint8(127));
    QCOMPARE(g.DataByteFromChoice(129), quint8(0x81));
    QCOMPARE(g.DataByteFromChoice(130), quint8(0xE4));
    QCOMPARE(g.DataByteFromChoice(131), quint8(0xE5));
    QCOMPARE(g.DataByteFromChoice(132), quint8(0));
    QCOMPARE(g.DataByteFromChoice(-1), quint8(0));
    // Choice position and text agree for every entry.
    for (int pos = 0; pos < numbered.size(); ++pos)
        QCOMPARE(g.DataByteFromText(numbered.at(pos), true), g.DataByteFromChoice(pos));
}

// Numbers are read back one lower only when both numbering and PC_OFFSET are on. A numbered "0"
// stays 0 instead of wrapping. Numbers above 127 and unknown words give 0, and a variable name
// gives 0x80 plus its index (Level is index 2, so 0x82).
void TestGlobalData::dataByteFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pcNumbering");
    QTest::addColumn<bool>("pcOffset");
    QTest::addColumn<int>("byte");
    QTest::newRow("random") << "random" << false << false << 0xE4;
    QTest::newRow("prev.random") << "prev.random" << false << false << 0xE5;
    QTest::newRow("12") << "12" << false << true << 12;
    QTest::newRow("13 numbered") << "13" << true << true << 12;
    QTest::newRow("13 numbered, switch off") << "13" << true << false << 13;
    QTest::newRow("variable") << "Level" << false << false << 0x82;
    QTest::newRow("unknown") << "junk" << false << false << 0;
    QTest::newRow("200 is no variable") << "200" << false << false << 0;
    QTest::newRow("0 numbered does not wrap") << "0" << true << true << 0;
    QTest::newRow("128 numbered") << "128" << true << true << 127;
}

void TestGlobalData::dataByteFromText()
{
    QFETCH(QString, text);
    QFETCH(bool, pcNumbering);
    QFETCH(bool, pcOffset);
    QFETCH(int, byte);
    GlobalData g;
    g.PC_OFFSET = pcOffset;
    g.SetVariableName(2, QStringLiteral("Level"));
    QCOMPARE(int(g.DataByteFromText(text, pcNumbering)), byte);
}

// Channel lookup by name is case-sensitive. Active names come in channel order, and
// FirstActiveChannel returns the lowest active index.
void TestGlobalData::channels()
{
    GlobalData g;
    g.Channel(3)->name = QStringLiteral("Synth");
    QCOMPARE(g.ChannelByName(QStringLiteral("Synth")), g.Channel(3));
    QVERIFY(!g.ChannelByName(QStringLiteral("synth")));
    for (int i = 0; i < 16; ++i)
        g.Channel(i)->active = false;
    g.Channel(3)->active = true;
    g.Channel(9)->active = true;
    QCOMPARE(g.ActiveChannelNames(), QStringList({"Synth", "Channel 10"}));
    QCOMPARE(g.FirstActiveChannel(), 3);

    // UseChannel returns the channel and sets the flag only if it had to activate it; for an index
    // out of range it returns null and clears the flag.
    bool activated = true;
    QCOMPARE(g.UseChannel(3, activated), g.Channel(3));
    QVERIFY(!activated);
    QCOMPARE(g.UseChannel(5, activated), g.Channel(5));
    QVERIFY(activated);
    QVERIFY(g.Channel(5)->active);
    QVERIFY(!g.UseChannel(16, activated));
    QVERIFY(!activated);

    // With no channel active, FirstActiveChannel activates channel 0 and returns 0.
    for (int i = 0; i < 16; ++i)
        g.Channel(i)->active = false;
    QCOMPARE(g.FirstActiveChannel(), 0);
    QVERIFY(g.Channel(0)->active);

    // An index past MaxCount is stored as 0. MaxCount is 100 for variables and 16 for channels,
    // and it answers 16 through a DataVariable pointer too, so it dispatches on the real type. A
    // new variable starts inactive, a new channel active.
    DataVariable variable(120);
    MidiChannel channel(2);
    QCOMPARE(variable.index, quint8(0));
    QCOMPARE(variable.MaxCount(), 100);
    QVERIFY(!variable.active);
    QCOMPARE(channel.MaxCount(), 16);
    QVERIFY(channel.active);
    DataVariable *asVariable = &channel;
    QCOMPARE(asVariable->MaxCount(), 16);
}

// Valid ranges are 1 to 9 for default expression lists, 0 to 15 for channels and 0 to 3 for
// curves; anything outside returns null or an empty name.
void TestGlobalData::indicesOutOfRange()
{
    GlobalData g;
    QVERIFY(!g.DefaultExprList(0));
    QVERIFY(!g.DefaultExprList(10));
    QVERIFY(g.DefaultExprList(9));
    QVERIFY(!g.Channel(16));
    QVERIFY(!g.Channel(-1));
    QVERIFY(g.ChannelName(16).isEmpty());
    QVERIFY(!g.Curve(4));
    QVERIFY(!g.Curve(-1));
}

// The test runs without a GUI application, and the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestGlobalData)
#include "tst_globaldata.moc"
