/*
 * Tests for GlobalData's text form: the reduced and full export, Import of single lines, and
 * RelinkByName. Every exported line is a key padded to 22 columns followed by its value. Import
 * returns true and leaves the error empty for every line tried, including ignored or refused ones.
 * Refused values keep the old field, while unreadable numbers store 0. The round trip exports,
 * imports the text into a fresh object and exports again, and both texts must match. Imported item
 * names become placeholders until RelinkByName resolves them against a Setup.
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
#include "Setup.h"

#include <QtTest>

namespace {
// Banner that each export writes before its lines, after any text the string already holds.
const QString Head =
    QStringLiteral(";===============================================================\n"
                   ";=====   GLOBAL DATA                                       =====\n"
                   ";===============================================================\n"
                   "\n");

// The value of a keyword field, for the table-driven import cases.
int Field(const GlobalData &g, const QString &key)
{
    // Switches are found through the switch table's member pointers; the other keys come from a
    // fixed map, and an unknown key gives -1 so that a mistyped field name fails the comparison.
    for (const auto &s : GlobalData::Switches())
        if (key == QLatin1String(s.key))
            return g.*s.field;
    const QMap<QString, int> values = {
        {"CONTROLLER_TYPE", g.CONTROLLER_TYPE},
        {"SLAVECONTROLLER_TYPE", g.SLAVECONTROLLER_TYPE},
        {"OPERATIONMODE", g.OPERATIONMODE},
        {"DIM_LED_MODE", g.DIM_LED_MODE},
        {"TRIGGERNOTEOFFSET", g.TRIGGERNOTEOFFSET},
        {"NR_OF_FCBS", g.NR_OF_FCBS},
        {"MIDI1OUTFILTER", g.MIDI1OUTFILTER},
        {"MIDI2OUTFILTER", g.MIDI2OUTFILTER},
        {"NUM_BEATS_PER_MEASURE", g.NUM_BEATS_PER_MEASURE},
        {"MIDISTART_NUM_TAPS", g.MIDISTART_NUM_TAPS},
        {"MIDICONTROL_CHANNEL", g.MIDICONTROL_CHANNEL},
        {"KPA_CONTROL_CHANNEL", g.KPA_CONTROL_CHANNEL},
        {"LED_DIMMING", g.LED_DIMMING},
        {"TIPHEEL DELAY", g.TIPHEEL_DELAY},
        {"NUM_BANKS", g.NUM_BANKS},
        {"GLOBAL_SWITCHES_H", g.GLOBAL_SWITCHES_H},
    };
    return values.value(key, -1);
}

void ImportAll(GlobalData &g, const QString &text)
{
    // The text is split on newlines, and every line, including an empty last one, must import with
    // no error.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString error;
        QVERIFY(g.Import(line, error));
        QVERIFY(error.isEmpty());
    }
}

// Printable Latin-1, so names survive the line form.
QString PrintableName(QRandomGenerator &rng, int maxLength)
{
    // The length is 0 to maxLength, so names can be empty. Each character has an even chance of
    // coming from 0x20 to 0x7E or from 0xA0 to 0xFF; the upper bound given to bounded is
    // exclusive.
    QString text;
    const int n = rng.bounded(maxLength + 1);
    for (int i = 0; i < n; ++i) {
        const int c = rng.bounded(2) ? rng.bounded(0x20, 0x7F) : rng.bounded(0xA0, 0x100);
        text += QChar(char16_t(c));
    }
    return text;
}
} // namespace

class TestGlobalText : public QObject
{
    Q_OBJECT

private slots:
    void reducedExport();
    void fullExportColumns();
    void importLines_data();
    void importLines();
    void channelLines();
    void variableLines();
    void pedalLines();
    void curveLines();
    void defaultExprLines();
    void referenceLinesReplaceEachOther();
    void fullRoundTrip();
    void relinkByName();
};

// The reduced export writes only the default expression pedals, the operation mode, a few
// switches, the bank count and both global switch bytes, then a blank line.
void TestGlobalText::reducedExport()
{
    ItemPool pool;
    GlobalData g;
    g.DefaultExprList(1)->append(static_cast<ExpressionPedalSetup *>(
        pool.Add(new ExpressionPedalSetup, 600, QStringLiteral("Wah"))));
    g.DefaultExprList(6)->append(static_cast<ExpressionPedalSetup *>(
        pool.Add(new ExpressionPedalSetup, 601, QStringLiteral("Volume"))));
    g.SetOperationMode(1);
    // PC_OFFSET is written negated: false shows as True here, and true shows as False below.
    g.PC_OFFSET = false;
    g.BLOCK_PC_RESEND = true;
    g.GLOBAL_SWITCHES_L = 5;
    QString text = QStringLiteral("before\n");
    g.ExportText(text, true);
    // Mode 1 set 19 banks, following the mode table in the GlobalData tests.
    QCOMPARE(text, QStringLiteral("before\n") + Head +
                       "DEFAULTEXPR 01        Wah\n"
                       "DEFAULTEXPR 06        Volume\n"
                       "OPERATIONMODE         Stompbox mode\n"
                       "PC_OFFSET             True\n"
                       "BLOCK_PC_RESEND       True\n"
                       "MIDIIN_TO_MIDIOUT     False\n"
                       "MIDIIN_TO_USB         True\n"
                       "MSG_TO_MIDIOUT        True\n"
                       "MSG_TO_USB            False\n"
                       "NUM_BANKS             19\n"
                       "GLOBAL_SWITCHES_L     5\n"
                       "GLOBAL_SWITCHES_H     0\n"
                       "\n");
    text.clear();
    g.PC_OFFSET = true;
    g.ExportText(text, false);
    QVERIFY(text.contains("\nPC_OFFSET             False\n"));
}

// The full export writes every setting; the spot checks below fix the format of each kind of line.
void TestGlobalText::fullExportColumns()
{
    GlobalData g;
    g.SetControllerType(5);
    // Channel values are stored from 0 and written from 1, so 9 shows as 10; the status text is
    // padded so both forms have the same width.
    g.Channel(2)->value = 9;
    g.Channel(2)->active = false;
    g.Channel(2)->name = QStringLiteral("Synth");
    // Variable index 11 is written as DATAVARIABLE012, and it makes twelve variables exist.
    g.SetVariableValue(11, 64);
    g.SetVariableName(11, QStringLiteral("Level"));
    g.SetPedalConfig(1, 16);
    // Dead-zone index 1 is written as DEAD_T and index 0 as DEAD_H.
    g.SetPedalDeadZone(8, 1, 255);
    g.Curve(2)->FromCode(18);
    g.TIPHEEL_DELAY = 7;
    QString text;
    g.ExportTextFull(text);
    QVERIFY(text.startsWith(Head));
    QVERIFY(text.endsWith("PEDALCURVE  03        005\n"));
    // The head and the final newline are cut off, leaving one entry per setting line.
    const QStringList lines = text.mid(Head.size()).chopped(1).split('\n');
    for (const char *expected :
         {"CONTROLLER_TYPE       DH_FCB", "MIDICHANNEL 03        10 [Not active] Synth",
          "MIDICHANNEL 16        16 [Active]     Channel 16", "DATAVARIABLE012       064 - Level",
          "DATAVARIABLE001       000 - Var 01", "EXPRPEDAL   01 CONFIG 016",
          "EXPRPEDAL   08 DEAD_T 255", "EXPRPEDAL   08 DEAD_H 000", "PEDALCURVE  02        018",
          "MIDI1OUTFILTER        111111111111111111", "TIPHEEL DELAY         7",
          "SLAVECONTROLLER_TYPE  FCB", "DIM_LED_MODE          neverDim",
          "USE_KPA               False", "MSG_TO_MIDIOUT        True"})
        QVERIFY2(lines.contains(QLatin1String(expected)), expected);
    // Every line: a key field of 22 columns, then the value.
    for (const QString &line : lines) {
        // Character 21 must be blank and character 22 must not be, so every key fits in 21 columns
        // and every value starts at column 22.
        QVERIFY2(line.size() > 22, qPrintable(line));
        QVERIFY2(line.at(21) == QLatin1Char(' ') && line.at(22) != QLatin1Char(' '),
                 qPrintable(line));
    }
    QCOMPARE(lines.first(), QStringLiteral("CONTROLLER_TYPE       DH_FCB"));
    // Among these terms, 16 is one line per channel, 12 the variables created above, 24 three
    // lines for each of the eight pedals, and 4 one line per curve.
    QCOMPARE(lines.size(), 10 + 5 + 44 + 4 + 16 + 12 + 24 + 4);
    // The lines around USE_METRONOME pin the order of the neighbouring settings.
    const int metronome = int(lines.indexOf("USE_METRONOME         False"));
    QCOMPARE(lines.at(metronome - 1), QStringLiteral("METRONOME_LEDMASK_H   0"));
    QCOMPARE(lines.at(metronome + 5), QStringLiteral("USE_ROTARY_FOR_TEMPO  False"));
    QCOMPARE(lines.at(metronome + 43), QStringLiteral("MSG_TO_USB            False"));
    QCOMPARE(lines.at(metronome + 44), QStringLiteral("TIPHEEL DELAY         7"));
}

// Each row gives a line, the field to read back through Field, and the value expected.
void TestGlobalText::importLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    // Starting from the defaults with NUM_BANKS 55, MIDICONTROL_CHANNEL 3 and USE_KPA on.
    QTest::newRow("TRUE with blanks") << "USE_KPA                TRUE  "
                                      << "USE_KPA" << 1;
    QTest::newRow("yes is false") << "USE_KPA               yes"
                                  << "USE_KPA" << 0;
    QTest::newRow("CR LF") << "USE_MENULOCK          true\r\n"
                           << "USE_MENULOCK" << 1;
    // The MIDI filters are written in binary with up to 18 digits; 19 digits are refused and the
    // default stays, while letters read as 0.
    QTest::newRow("18 ones") << "MIDI2OUTFILTER        111111111111111111"
                             << "MIDI2OUTFILTER" << 0x3FFFF;
    QTest::newRow("binary 101") << "MIDI1OUTFILTER        101"
                                << "MIDI1OUTFILTER" << 5;
    QTest::newRow("19 ones refused") << "MIDI1OUTFILTER        1111111111111111111"
                                     << "MIDI1OUTFILTER" << 0x3FFFF;
    QTest::newRow("filter unreadable") << "MIDI1OUTFILTER        abc"
                                       << "MIDI1OUTFILTER" << 0;
    // Setting the mode by name does not touch NUM_BANKS, unlike SetOperationMode; a name with a
    // trailing blank matches nothing and gives mode 0.
    QTest::newRow("Stompbox mode") << "OPERATIONMODE         Stompbox mode"
                                   << "OPERATIONMODE" << 1;
    QTest::newRow("mode keeps banks") << "OPERATIONMODE         Stompbox mode"
                                      << "NUM_BANKS" << 55;
    QTest::newRow("mode name + blank") << "OPERATIONMODE         Stompbox mode "
                                       << "OPERATIONMODE" << 0;
    // The bank count accepts 0 to 255: 256 and -1 keep 55, and an unreadable value stores 0.
    QTest::newRow("NUM_BANKS 255") << "NUM_BANKS             255"
                                   << "NUM_BANKS" << 255;
    QTest::newRow("NUM_BANKS 256 refused") << "NUM_BANKS             256"
                                           << "NUM_BANKS" << 55;
    QTest::newRow("NUM_BANKS -1 refused") << "NUM_BANKS             -1"
                                          << "NUM_BANKS" << 55;
    QTest::newRow("NUM_BANKS unreadable") << "NUM_BANKS             many"
                                          << "NUM_BANKS" << 0;
    // MIDICONTROL_CHANNEL accepts values up to 15, so 16 keeps 3; the KPA channel and NR_OF_FCBS
    // refuse their values the same way.
    QTest::newRow("channel 15") << "MIDICONTROL_CHANNEL   15"
                                << "MIDICONTROL_CHANNEL" << 15;
    QTest::newRow("channel 16 refused") << "MIDICONTROL_CHANNEL   16"
                                        << "MIDICONTROL_CHANNEL" << 3;
    QTest::newRow("KPA channel refused") << "KPA_CONTROL_CHANNEL   99"
                                         << "KPA_CONTROL_CHANNEL" << 0;
    QTest::newRow("TIPHEEL DELAY") << "TIPHEEL DELAY         7"
                                   << "TIPHEEL DELAY" << 7;
    QTest::newRow("NR_OF_FCBS 300 refused") << "NR_OF_FCBS            300"
                                            << "NR_OF_FCBS" << 1;
    QTest::newRow("TRIGGERNOTEOFFSET") << "TRIGGERNOTEOFFSET     12"
                                       << "TRIGGERNOTEOFFSET" << 12;
    // A key that is unknown, shifted by a leading blank, or not padded to the 22-column field
    // leaves everything as it was.
    QTest::newRow("unknown key") << "NUM_BANKSX            7"
                                 << "NUM_BANKS" << 55;
    QTest::newRow("leading blank") << " NUM_BANKS            7"
                                   << "NUM_BANKS" << 55;
    QTest::newRow("short line") << "NUM_BANKS 7"
                                << "NUM_BANKS" << 55;
    QTest::newRow("FCB_ZEL") << "CONTROLLER_TYPE       FCB_ZEL"
                             << "CONTROLLER_TYPE" << 6;
    // Controller names are case-sensitive, and an unknown name gives 0.
    QTest::newRow("fcb_zel") << "CONTROLLER_TYPE       fcb_zel"
                             << "CONTROLLER_TYPE" << 0;
    QTest::newRow("alwaysDim") << "DIM_LED_MODE          alwaysDim"
                               << "DIM_LED_MODE" << 1;
    QTest::newRow("FC300") << "SLAVECONTROLLER_TYPE  FC300"
                           << "SLAVECONTROLLER_TYPE" << 3;
    QTest::newRow("switch H") << "GLOBAL_SWITCHES_H     3"
                              << "GLOBAL_SWITCHES_H" << 3;
    QTest::newRow("empty line") << ""
                                << "NUM_BANKS" << 55;
}

void TestGlobalText::importLines()
{
    QFETCH(QString, line);
    QFETCH(QString, field);
    QFETCH(int, value);
    GlobalData g;
    // These start values differ from the defaults, so a refused line can be told apart from one
    // that stores a default.
    g.NUM_BANKS = 55;
    g.MIDICONTROL_CHANNEL = 3;
    g.USE_KPA = true;
    // The error string is filled beforehand to show that Import clears it.
    QString error = QStringLiteral("stale");
    QVERIFY(g.Import(line, error));
    QVERIFY(error.isEmpty());
    QCOMPARE(Field(g, field), value);
}

// Channel numbers in the file run from 01 to 16 and map to indices 0 to 15; the name is the rest
// of the line after the status.
void TestGlobalText::channelLines()
{
    GlobalData g;
    QString error;
    QVERIFY(g.Import(QStringLiteral("MIDICHANNEL 03        10 [Not active] Synth"), error));
    QCOMPARE(g.Channel(2)->value, quint8(9));
    QVERIFY(!g.Channel(2)->active);
    QCOMPARE(g.ChannelName(2), QStringLiteral("Synth"));
    QVERIFY(g.Import(QStringLiteral("MIDICHANNEL 03        16 [Active]     Bass Line"), error));
    QCOMPARE(g.Channel(2)->value, quint8(15));
    QVERIFY(g.Channel(2)->active);
    QCOMPARE(g.ChannelName(2), QStringLiteral("Bass Line"));
    // Channel values outside 1..16 are refused; the line changes nothing.
    for (const char *line :
         {"MIDICHANNEL 03        17 [Active]     X", "MIDICHANNEL 03        00 [Active]     X",
          "MIDICHANNEL 03        xx [Active]     X", "MIDICHANNEL 17        01 [Active]     X",
          "MIDICHANNEL 00        01 [Active]     X"})
        QVERIFY(g.Import(QLatin1String(line), error));
    QCOMPARE(g.Channel(2)->value, quint8(15));
    QCOMPARE(g.ChannelName(2), QStringLiteral("Bass Line"));
    QCOMPARE(g.ChannelName(15), QStringLiteral("Channel 16"));
    QCOMPARE(g.ChannelName(0), QStringLiteral("Channel 01"));
}

// Variable numbers run from 001 to 100 and map to indices 0 to 99; a line creates every variable
// up to its index, keeping the default names of the ones below.
void TestGlobalText::variableLines()
{
    GlobalData g;
    QString error;
    QVERIFY(g.Import(QStringLiteral("DATAVARIABLE012       064 - Level"), error));
    QCOMPARE(g.VariableCount(), 12);
    QCOMPARE(g.Variable(11)->value, quint8(64));
    QCOMPARE(g.VariableName(11), QStringLiteral("Level"));
    QCOMPARE(g.VariableName(10), QStringLiteral("Var 11"));
    // Number 101, number 000 and value 300 are all refused, so none of them creates variable 50 or
    // any other.
    QVERIFY(g.Import(QStringLiteral("DATAVARIABLE101       001 - Over"), error));
    QVERIFY(g.Import(QStringLiteral("DATAVARIABLE000       001 - Under"), error));
    QVERIFY(g.Import(QStringLiteral("DATAVARIABLE050       300 - Wraps"), error));
    QCOMPARE(g.VariableCount(), 12);
    QVERIFY(g.Import(QStringLiteral("DATAVARIABLE100       255 - Last"), error));
    QCOMPARE(g.VariableCount(), 100);
    QCOMPARE(g.Variable(99)->value, quint8(255));
}

// A pedal line gives the pedal (1 to 8), the field (CONFIG, DEAD_H or DEAD_T) and a value from 0
// to 255; anything else leaves pedalBytes unchanged.
void TestGlobalText::pedalLines()
{
    GlobalData g;
    QString error;
    QVERIFY(g.Import(QStringLiteral("EXPRPEDAL   02 CONFIG 017"), error));
    QVERIFY(g.Import(QStringLiteral("EXPRPEDAL   02 DEAD_H 005"), error));
    QVERIFY(g.Import(QStringLiteral("EXPRPEDAL   02 DEAD_T 250"), error));
    QCOMPARE(g.PedalConfig(2), quint8(17));
    QCOMPARE(g.PedalDeadZone(2, 0), quint8(5));
    QCOMPARE(g.PedalDeadZone(2, 1), quint8(250));
    const auto before = g.pedalBytes;
    for (const char *line : {"EXPRPEDAL   09 CONFIG 001", "EXPRPEDAL   00 CONFIG 001",
                             "EXPRPEDAL   02 OTHER  001", "EXPRPEDAL   02 CONFIG 256"})
        QVERIFY(g.Import(QLatin1String(line), error));
    QVERIFY(g.pedalBytes == before);
}

// Curve lines are numbered 00 to 03, so 04 is refused.
void TestGlobalText::curveLines()
{
    GlobalData g;
    QString error;
    // A shape code brings its table along: the device gets the curve the code names.
    QVERIFY(g.Import(QStringLiteral("PEDALCURVE  01        003"), error));
    // Code 3 must load the same table as SetShape(-0.4f).
    CurveData expected;
    expected.SetShape(-0.4f);
    QCOMPARE(g.Curve(1)->Code(), 3);
    QVERIFY(g.Curve(1)->Table() == expected.Table());
    // Point curves carry only how they were made.
    QVERIFY(g.Import(QStringLiteral("PEDALCURVE  02        018"), error));
    QCOMPARE(g.Curve(2)->Code(), 18);
    QVERIFY(!g.Curve(2)->IsShape());
    QCOMPARE(g.Curve(2)->TableValue(100), 100.0f);
    // Curve 04, codes 300, 012 and -01 are all refused, so curve 3 keeps code 5 and its identity
    // table.
    for (const char *line : {"PEDALCURVE  04        003", "PEDALCURVE  03        300",
                             "PEDALCURVE  03        012", "PEDALCURVE  03        -01"})
        QVERIFY(g.Import(QLatin1String(line), error));
    QCOMPARE(g.Curve(3)->Code(), 5);
    QCOMPARE(g.Curve(3)->TableValue(10), 10.0f);
}

// Each DEFAULTEXPR line appends a placeholder pedal to list 01 to 09; lists 00 and 10 are ignored,
// so only two items are added in all.
void TestGlobalText::defaultExprLines()
{
    GlobalData g;
    QString error;
    QVERIFY(g.Import(QStringLiteral("DEFAULTEXPR 03        Wah Wah Pedal Long Name"), error));
    QVERIFY(g.Import(QStringLiteral("DEFAULTEXPR 03        Volume"), error));
    QVERIFY(g.Import(QStringLiteral("DEFAULTEXPR 10        Nowhere"), error));
    QVERIFY(g.Import(QStringLiteral("DEFAULTEXPR 00        Nowhere"), error));
    QCOMPARE(g.DefaultExprList(3)->size(), 2);
    // The name is cut to 16 characters.
    QCOMPARE(g.DefaultExprList(3)->at(0)->GetName(), QStringLiteral("Wah Wah Pedal Lo"));
    QVERIFY(g.DefaultExprList(3)->at(1)->IsPlaceholder());
    int total = 0;
    for (int n = 1; n <= 9; ++n)
        total += int(g.DefaultExprList(n)->size());
    QCOMPARE(total, 2);
}

// A later line of the same key replaces the earlier placeholder; the bank list reference comes
// back as a placeholder typed as a bank list.
void TestGlobalText::referenceLinesReplaceEachOther()
{
    GlobalData g;
    QString error;
    QVERIFY(g.Import(QStringLiteral("HB_MIDIMSG_MACRO      First"), error));
    QVERIFY(g.Import(QStringLiteral("HB_MIDIMSG_MACRO      Second"), error));
    QVERIFY(g.Import(QStringLiteral("LB_MIDIMSG_MACRO      Low"), error));
    QVERIFY(g.Import(QStringLiteral("DEFAULT_SETLIST       Gig"), error));
    QVERIFY(g.Import(QStringLiteral("DEFAULT_SETLIST       Gig 2"), error));
    QVERIFY(g.Import(QStringLiteral("DEFAULT_BANKLIST      Banks"), error));
    QCOMPARE(g.HB_MIDIMSG_MACRO->GetName(), QStringLiteral("Second"));
    QCOMPARE(g.LB_MIDIMSG_MACRO->GetName(), QStringLiteral("Low"));
    QCOMPARE(g.DEFAULT_SETLIST->GetName(), QStringLiteral("Gig 2"));
    QCOMPARE(g.DEFAULT_BANKLIST->GetType(), ItemBanklist);
    QVERIFY(g.DEFAULT_BANKLIST->IsPlaceholder());
    // The replaced placeholders and the held ones go without leaks (checked by the run).
}

// The fixed seed makes every run repeat the same 30 random configurations.
void TestGlobalText::fullRoundTrip()
{
    QRandomGenerator rng(144);
    for (int round = 0; round < 30; ++round) {
        ItemPool pool;
        pool.Fill(3);
        GlobalData g;
        RandomBlockSettings(g, rng, pool);
        const int named[] = {0, 1, 2, 3, 5, 6, 7};
        // Controller type 4 is left out because its name is empty and reads back as 0, so it could
        // not survive the round trip.
        g.CONTROLLER_TYPE = named[rng.bounded(7)];
        // Only modes 0 to 4 are drawn, since other modes have no name to write.
        g.OPERATIONMODE = rng.bounded(5);
        g.USE_METRONOME = rng.bounded(2);
        for (int i = 0; i < GlobalData::ChannelCount; ++i) {
            g.Channel(i)->name = PrintableName(rng, 20);
            g.Channel(i)->active = rng.bounded(2);
        }
        for (int i = 0; i < g.VariableCount(); ++i)
            g.SetVariableName(i, PrintableName(rng, 20));

        QString first;
        g.ExportTextFull(first);
        GlobalData h;
        ImportAll(h, first);
        QString second;
        h.ExportTextFull(second);
        // Reading the text and writing it again must give back exactly the text that was read.
        QCOMPARE(second, first);
        // References come back as placeholders until relinked.
        if (h.DEFAULT_SETLIST)
            QVERIFY(h.DEFAULT_SETLIST->IsPlaceholder());
    }
}

// The pool's items are placed in the setup's lists by type, and the imported names are then
// resolved against that setup.
void TestGlobalText::relinkByName()
{
    ItemPool pool;
    pool.Fill(2);
    Setup setup;
    for (SetupItem *item : pool.Items())
        setup.ListForType(item->GetType())->append(item);
    {
        GlobalData g;
        ImportAll(g, QStringLiteral("DEFAULTEXPR 01        Pedal 1\n"
                                    "DEFAULTEXPR 01        Pedal 9\n"
                                    "DEFAULTEXPR 05        Pedal 0\n"
                                    "HB_MIDIMSG_MACRO      Macro 0\n"
                                    "LB_MIDIMSG_MACRO      Macro 0\n"
                                    "DEFAULT_SETLIST       New list\n"
                                    "DEFAULT_BANKLIST      Banklist 1"));
        g.RelinkByName(&setup);
        QCOMPARE(static_cast<SetupItem *>(g.DefaultExprList(1)->at(0)),
                 setup.FindExprPedal(QStringLiteral("Pedal 1")));
        QCOMPARE(static_cast<SetupItem *>(g.DefaultExprList(5)->at(0)),
                 setup.FindExprPedal(QStringLiteral("Pedal 0")));
        // A name the setup does not have joins it as a new item.
        SetupItem *added = g.DefaultExprList(1)->at(1);
        QVERIFY(!added->IsPlaceholder());
        QCOMPARE(setup.FindExprPedal(QStringLiteral("Pedal 9")), added);
        QCOMPARE(static_cast<SetupItem *>(g.HB_MIDIMSG_MACRO),
                 setup.FindMacro(QStringLiteral("Macro 0")));
        // Both macro lines name "Macro 0", so both references end up on the same item.
        QCOMPARE(g.LB_MIDIMSG_MACRO, g.HB_MIDIMSG_MACRO);
        QCOMPARE(static_cast<SetupItem *>(g.DEFAULT_SETLIST),
                 setup.FindSetlist(QStringLiteral("New list")));
        QVERIFY(!g.DEFAULT_SETLIST->IsPlaceholder());
        QCOMPARE(static_cast<SetupItem *>(g.DEFAULT_BANKLIST),
                 setup.FindBanklist(QStringLiteral("Banklist 1")));
        g.RelinkByName(nullptr);
    }
    // The setup owns what it holds, the items it gained included; the pool's own items
    // leave it before both go.
    const QList<SetupItem *> owned = pool.Items();
    for (int type = ItemSetlist; type <= int(ItemExprPedal); ++type)
        if (ItemList *list = setup.ListForType(type))
            list->removeIf([&owned](SetupItem *item) { return owned.contains(item); });
}

QTEST_GUILESS_MAIN(TestGlobalText)
#include "tst_globaltext.moc"
