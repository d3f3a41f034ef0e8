/*
 * Tests how WizardInfo's answers (mode, bank count, switch roles, MIDI channel, pedal controllers)
 * become a Setup through createSetup. The anonymous-namespace helpers turn presets, streams, pedal
 * setups and global switches into short strings, so each data row can state what it expects as
 * text. They also compare presets with a newly constructed Setup to show which ones were left
 * alone. answersToSetup checks fixed table rows field by field. randomAnswers draws seeded answers
 * and checks that each setup saves, reloads and saves again to the same bytes, sends only on its
 * channel, and leaves unwalked presets as they were.
 */
#include "Command.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "ItemType.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "Setup.h"
#include "WizardInfo.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace {

// Writes each command as "PC n" for a Program Change, "CC n v" for a Control Change, "type n" for
// any other MIDI type, or "?" for a command that is not a MidiMessage, joined with ", ". An empty
// stream gives an empty string, which is why patch rows end in "|".
QString streamText(const MessageStream &stream)
{
    QStringList parts;
    for (const Command *command : stream) {
        // qobject_cast yields null for commands of other classes, so they are marked rather than
        // dereferenced.
        const auto *m = qobject_cast<const MidiMessage *>(command);
        if (!m)
            parts << QStringLiteral("?");
        else if (m->GetType() == CmdProgChange)
            parts << QStringLiteral("PC %1").arg(m->data1);
        else if (m->GetType() == CmdCtrlChange)
            parts << QStringLiteral("CC %1 %2").arg(m->data1).arg(m->data2);
        else
            parts << QStringLiteral("type %1").arg(int(m->GetType()));
    }
    return parts.join(QLatin1String(", "));
}

// "name|type|first stream|second stream"
QString presetText(const Preset *preset)
{
    // For example, the first patch of a default setup reads "PRESET 1|Patch|PC 0|", with the empty
    // second stream after the last bar.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(preset->GetName(), ItemTypeName(preset->GetType()),
             streamText(preset->GetFirstStream()), streamText(preset->GetSecondStream()));
}

// Whether the preset is still as a new setup has it.
bool untouched(const Preset *preset, const Preset *fresh)
{
    // Comparing the serialized content as well catches changed streams that the name and type
    // would not show.
    return preset->GetName() == fresh->GetName() && preset->GetType() == fresh->GetType() &&
           preset->SerializeContent() == fresh->SerializeContent();
}

// "name|controller|channel|lists" for each pedal setup, in list order.
QStringList pedalTexts(Setup *setup)
{
    QStringList texts;
    // The cast is unchecked, so it relies on the ItemExprPedal list holding only
    // ExpressionPedalSetup items.
    for (SetupItem *item : *setup->ListForType(ItemExprPedal)) {
        auto *pedal = static_cast<ExpressionPedalSetup *>(item);
        QStringList lists;
        // Default expression lists are numbered from 1; "Expression A|7|0|5" means controller 7,
        // channel 0, member of list 5 only.
        for (int n = 1; n <= GlobalData::DefaultExprLists; ++n)
            if (setup->globalData->DefaultExprList(n)->contains(pedal))
                lists << QString::number(n);
        texts << QStringLiteral("%1|%2|%3|%4")
                     .arg(pedal->GetName())
                     .arg(pedal->GetController())
                     .arg(pedal->GetChannel())
                     .arg(lists.join(QLatin1Char(',')));
    }
    return texts;
}

// One character per switch 0 to 9, '1' where the switch is global; "0110000000" marks switches 1
// and 2.
QString globalSwitches(const GlobalData *global)
{
    QString text;
    for (int sw = 0; sw < 10; ++sw)
        text += global->IsGlobalSwitch(sw) ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// Every command of every fixed preset: a Program or Control Change on the channel, with
// numbers below 128. Empty when all are.
QString badCommand(const Setup &setup, int channel)
{
    // Walks both streams of every fixed preset, including the ones left as a new setup has them,
    // and reports the first offender with its index and text so the failure message shows it.
    for (int i = 0; i < Setup::FixedPresetCount; ++i) {
        const Preset *preset = setup.FixedPreset(i);
        for (bool first : {true, false}) {
            const MessageStream &stream =
                first ? preset->GetFirstStream() : preset->GetSecondStream();
            for (const Command *command : stream) {
                const auto *m = qobject_cast<const MidiMessage *>(command);
                if (!m || (m->GetType() != CmdProgChange && m->GetType() != CmdCtrlChange) ||
                    m->GetChannel() != channel || m->data1 > 127 || m->data2 > 127)
                    return QStringLiteral("preset %1: %2").arg(i).arg(presetText(preset));
            }
        }
    }
    return {};
}

// An empty array stands for a failed build, so callers can test isEmpty and then read lastError.
QByteArray saved(Setup &setup)
{
    return setup.BuildImage() ? setup.FileData() : QByteArray();
}

} // namespace

class TestWizardInfo : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void answersToSetup_data();
    void answersToSetup();
    void eachCallMakesANewSetup();
    void randomAnswers();
};

// Sets every field away from its default so that reset() must visibly restore each of them.
void TestWizardInfo::defaults()
{
    WizardInfo info;
    info.mode = 4;
    info.numBanks = 3;
    info.switchType.fill(3);
    info.midiChannel = 9;
    info.exprACC = 1;
    info.exprBCC = 2;
    info.exprAEnabled = info.exprBEnabled = false;
    info.reset();
    QCOMPARE(info.mode, 0);
    QCOMPARE(info.numBanks, quint8(10));
    for (int role : info.switchType)
        QCOMPARE(role, 0);
    QCOMPARE(info.midiChannel, quint8(0));
    QCOMPARE(info.exprACC, quint8(7));
    QCOMPARE(info.exprBCC, quint8(11));
    QVERIFY(info.exprAEnabled);
    QVERIFY(info.exprBEnabled);
}

// Roles per switch: 0 gives a patch, 2 a stompbox in each bank, 1 a global stompbox, 3 a global
// momentary effect; odd roles are global.
void TestWizardInfo::answersToSetup_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("banks");
    QTest::addColumn<QString>("roles"); // one digit per switch
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("ccA");             // -1: pedal A off
    QTest::addColumn<int>("ccB");             // -1: pedal B off
    QTest::addColumn<QStringList>("presets"); // "index=text" or "index=untouched"
    QTest::addColumn<QString>("globals");
    QTest::addColumn<int>("tipHeel");
    QTest::addColumn<int>("numBanks");
    QTest::addColumn<QStringList>("pedals");

    const QStringList bothPedals{"Expression A|7|0|5", "Expression B|11|0|6"};
    // Ten banks of ten patches fill presets 0 to 99; preset i is named "PRESET i+1" and sends PC
    // i.
    QTest::newRow("defaults") << 0 << 10 << "0000000000" << 0 << 7 << 11
                              << QStringList{"0=PRESET 1|Patch|PC 0|",
                                             "1=PRESET 2|Patch|PC 1|",
                                             "57=PRESET 58|Patch|PC 57|",
                                             "99=PRESET 100|Patch|PC 99|",
                                             "100=untouched",
                                             "1009=untouched"}
                              << "0000000000" << 10 << 100 << bothPedals;
    // Thirteen banks fill 130 presets, and the program number wraps modulo 128: preset 128 sends
    // PC 0, preset 129 sends PC 1.
    QTest::newRow("13 banks wrap at program 127")
        << 0 << 13 << "0000000000" << 0 << 7 << 11
        << QStringList{"127=PRESET 128|Patch|PC 127|", "128=PRESET 129|Patch|PC 0|",
                       "129=PRESET 130|Patch|PC 1|", "130=untouched"}
        << "0000000000" << 13 << 100 << bothPedals;
    // Roles "2130000000": switch 0 is a bank stompbox (CC 0), 1 a global stompbox (CC 1), 2 a
    // global momentary effect (CC 2), and 3 to 9 patches PC 0 to 6. In bank 1, preset 10 gets the
    // next stompbox (CC 3), presets 11 and 12 stay untouched because their switches are global,
    // and preset 13 continues with PC 7.
    QTest::newRow("2 banks, bank stomp, global stomp, global momentary")
        << 0 << 2 << "2130000000" << 0 << 7 << 11
        << QStringList{"0=STOMPBOX 1|Stompbox|CC 0 127|CC 0 0",
                       "1=STOMPBOX 2|Stompbox|CC 1 127|CC 1 0",
                       "2=MOM.EFFECT 3|MomEffect|CC 2 127|CC 2 0",
                       "3=PRESET 1|Patch|PC 0|",
                       "9=PRESET 7|Patch|PC 6|",
                       "10=STOMPBOX 4|Stompbox|CC 3 127|CC 3 0",
                       "11=untouched",
                       "12=untouched",
                       "13=PRESET 8|Patch|PC 7|",
                       "19=PRESET 14|Patch|PC 13|",
                       "20=untouched"}
        << "0110000000" << 2 << 100 << bothPedals;
    // Channel 15 is the zero-based sixteenth channel; role 3 on switch 9 makes it the only global
    // switch.
    QTest::newRow("channel 16, controllers on the pedals")
        << 0 << 1 << "0000000003" << 15 << 64 << 127
        << QStringList{"0=PRESET 1|Patch|PC 0|", "9=MOM.EFFECT 1|MomEffect|CC 0 127|CC 0 0",
                       "10=untouched"}
        << "0000000001" << 1 << 100 << QStringList{"Expression A|64|15|5", "Expression B|127|15|6"};
    // With two effect switches per bank, each bank holds 8 patches. Preset 999 is the 800th patch
    // and sends PC 799 mod 128 = 31, and presets 1000 to 1009 continue as patches 801 to 810. Bank
    // stompboxes take every CC except 1, so bank 99's reaches CC 100.
    QTest::newRow("Direct Bank Select with QuickAccess bank")
        << 4 << 10 << "2300000000" << 0 << 7 << 11
        << QStringList{"0=STOMPBOX 1|Stompbox|CC 0 127|CC 0 0",
                       "1=MOM.EFFECT 2|MomEffect|CC 1 127|CC 1 0",
                       "2=PRESET 1|Patch|PC 0|",
                       "10=STOMPBOX 3|Stompbox|CC 2 127|CC 2 0",
                       "11=untouched",
                       "990=STOMPBOX 101|Stompbox|CC 100 127|CC 100 0",
                       "991=untouched",
                       "999=PRESET 800|Patch|PC 31|",
                       "1000=PRESET 801|Patch|PC 32|",
                       "1009=PRESET 810|Patch|PC 41|"}
        << "0100000000" << 0 << 101 << bothPedals;
    // Programs 0, 0, 1, ... on presets 0 to 99; nothing beyond (the roles do not apply).
    QTest::newRow("Direct Select, no pedals")
        << 2 << 10 << "1111111111" << 9 << -1 << -1
        << QStringList{"0=PRESET 0|Patch|PC 0|", "1=PRESET 1|Patch|PC 0|",
                       "2=PRESET 2|Patch|PC 1|", "99=PRESET 99|Patch|PC 98|",
                       "100=untouched",          "101=untouched",
                       "110=untouched"}
        << "0000000000" << 0 << 10 << QStringList{};
    // The stompboxes switch effects only: no Program Change ahead of their Control Change.
    QTest::newRow("Direct Select with 20 stomps, pedal A only")
        << 3 << 10 << "0000000000" << 3 << 64 << -1
        << QStringList{"99=PRESET 99|Patch|PC 98|", "100=STOMPBOX 1|Stompbox|CC 1 127|CC 1 0",
                       "101=STOMPBOX 2|Stompbox|CC 2 127|CC 2 0",
                       "119=STOMPBOX 20|Stompbox|CC 20 127|CC 20 0", "120=untouched"}
        << "0000000000" << 0 << 12 << QStringList{"Expression A|64|3|5"};
    // Only the enabled pedal gets a setup, and it keeps its own list (6).
    QTest::newRow("pedal B only") << 0 << 1 << "0000000000" << 0 << -1 << 11
                                  << QStringList{"0=PRESET 1|Patch|PC 0|"} << "0000000000" << 1
                                  << 100 << QStringList{"Expression B|11|0|6"};
    // The record's fields are plain: a bank count out of the box's range is bounded.
    QTest::newRow("no banks gives one") << 0 << 0 << "0000000000" << 0 << 7 << 11
                                        << QStringList{"9=PRESET 10|Patch|PC 9|", "10=untouched"}
                                        << "0000000000" << 1 << 100 << bothPedals;
    // 250 is bounded to 100 banks. Preset 999 is then patch 900 and sends PC 899 mod 128 = 3,
    // while presets from 1000 on stay untouched.
    QTest::newRow("250 banks give 100")
        << 0 << 250 << "2000000000" << 0 << 7 << 11
        << QStringList{"990=STOMPBOX 100|Stompbox|CC 99 127|CC 99 0", "999=PRESET 900|Patch|PC 3|",
                       "1000=untouched", "1009=untouched"}
        << "0000000000" << 100 << 100 << bothPedals;
}

// A negative controller turns the pedal off and leaves its controller at the WizardInfo default.
void TestWizardInfo::answersToSetup()
{
    QFETCH(int, mode);
    QFETCH(int, banks);
    QFETCH(QString, roles);
    QFETCH(int, channel);
    QFETCH(int, ccA);
    QFETCH(int, ccB);
    QFETCH(QStringList, presets);
    QFETCH(QString, globals);
    QFETCH(int, tipHeel);
    QFETCH(int, numBanks);
    QFETCH(QStringList, pedals);

    WizardInfo info;
    info.mode = mode;
    info.numBanks = quint8(banks);
    // Each role is the digit at the switch's position in the row's string.
    for (int sw = 0; sw < 10; ++sw)
        info.switchType[size_t(sw)] = roles[sw].digitValue();
    info.midiChannel = quint8(channel);
    info.exprAEnabled = ccA >= 0;
    if (ccA >= 0)
        info.exprACC = quint8(ccA);
    info.exprBEnabled = ccB >= 0;
    if (ccB >= 0)
        info.exprBCC = quint8(ccB);

    const std::unique_ptr<Setup> setup(info.createSetup());
    QVERIFY(setup);
    // The unique_ptr deletes the setup, so a QObject parent would delete it a second time.
    QVERIFY(!setup->parent());
    const Setup fresh;
    for (const QString &expected : presets) {
        // The index is the text before the first '='; section(…, 1) keeps the whole rest.
        const int index = expected.section(QLatin1Char('='), 0, 0).toInt();
        const QString text = expected.section(QLatin1Char('='), 1);
        const Preset *preset = setup->FixedPreset(index);
        if (text == QLatin1String("untouched"))
            QVERIFY2(untouched(preset, fresh.FixedPreset(index)),
                     qPrintable(QStringLiteral("%1: %2").arg(index).arg(presetText(preset))));
        else
            QCOMPARE(presetText(preset), text);
    }
    // Checks every fixed preset, not only the ones the row lists.
    QCOMPARE(badCommand(*setup, channel), QString());

    const GlobalData *global = setup->globalData;
    // These globals do not depend on the answers: controller type 5, MIDI in passed to out, and
    // the down switch for the next bank.
    QCOMPARE(global->CONTROLLER_TYPE, 5);
    QCOMPARE(global->OPERATIONMODE, mode);
    QVERIFY(global->MIDIIN_TO_MIDIOUT);
    QVERIFY(global->USE_DWN_FOR_NEXT_BANK);
    QCOMPARE(globalSwitches(global), globals);
    QCOMPARE(int(global->TIPHEEL_DELAY), tipHeel);
    QCOMPARE(int(global->NUM_BANKS), numBanks);
    QCOMPARE(pedalTexts(setup.get()), pedals);
}

// Two calls on the same answers must give distinct objects with identical saved bytes.
void TestWizardInfo::eachCallMakesANewSetup()
{
    WizardInfo info;
    const std::unique_ptr<Setup> a(info.createSetup());
    const std::unique_ptr<Setup> b(info.createSetup());
    QVERIFY(a.get() != b.get());
    QCOMPARE(saved(*a), saved(*b));
    // Without this, two failed builds would compare equal as two empty arrays.
    QVERIFY(!saved(*a).isEmpty());
}

// Seeded random answers: every setup saves, loads and saves again to the same bytes, sends
// on the chosen channel only, and leaves the presets outside its walk as a new setup has
// them.
void TestWizardInfo::randomAnswers()
{
    // A single reference setup serves for every seed.
    const Setup fresh;
    const int modes[] = {0, 2, 3, 4};
    // Fixed seeds make a failing case repeatable, and the context string names the seed.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QRandomGenerator random(seed);
        WizardInfo info;
        info.mode = modes[random.bounded(4)];
        // Draws 1 to 100 banks, the range the box accepts.
        info.numBanks = quint8(random.bounded(1, 101));
        for (int &role : info.switchType)
            role = random.bounded(4);
        info.midiChannel = quint8(random.bounded(16));
        info.exprACC = quint8(random.bounded(128));
        info.exprBCC = quint8(random.bounded(128));
        info.exprAEnabled = random.bounded(2) == 1;
        info.exprBEnabled = random.bounded(2) == 1;
        const QString context = QStringLiteral("seed %1").arg(seed);

        const std::unique_ptr<Setup> setup(info.createSetup());
        const QByteArray bytes = saved(*setup);
        QVERIFY2(!bytes.isEmpty(), qPrintable(context + ": " + setup->lastError));
        Setup loaded;
        // The loaded setup must save back to the same bytes, proving that nothing is lost in the
        // round trip.
        QVERIFY2(loaded.FromImage(bytes, true), qPrintable(context + ": " + loaded.lastError));
        QVERIFY2(saved(loaded) == bytes, qPrintable(context));

        const QString bad = badCommand(*setup, info.midiChannel);
        QVERIFY2(bad.isEmpty(), qPrintable(context + ": " + bad));

        // The number of presets the mode fills: mode 0 fills ten per bank (37 banks give 370),
        // mode 2 fills 100, mode 3 fills 120 (100 patches and 20 stompboxes), and mode 4 fills
        // every fixed preset.
        const int walked = info.mode == 0   ? 10 * info.numBanks
                           : info.mode == 2 ? 100
                           : info.mode == 3 ? 120
                                            : Setup::FixedPresetCount;
        const bool banked = info.mode == 0 || info.mode == 4;
        for (int i = 0; i < Setup::FixedPresetCount; ++i) {
            // In banked modes an odd role makes a switch global, so below preset 1000 its slot in
            // later banks stays untouched. For example, role 1 on switch 2 leaves presets 12, 22
            // and so on as they were.
            const bool globalCopy = banked && i >= 10 && i < 1000 && info.switchType[i % 10] % 2;
            if (i < walked && !globalCopy)
                continue;
            QVERIFY2(untouched(setup->FixedPreset(i), fresh.FixedPreset(i)),
                     qPrintable(QStringLiteral("%1: preset %2 %3")
                                    .arg(context)
                                    .arg(i)
                                    .arg(presetText(setup->FixedPreset(i)))));
        }
        // There is one pedal setup per enabled pedal.
        QCOMPARE(setup->ListForType(ItemExprPedal)->size(),
                 int(info.exprAEnabled) + int(info.exprBEnabled));
    }
}

QTEST_MAIN(TestWizardInfo)
#include "tst_wizardinfo.moc"
