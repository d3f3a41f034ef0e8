/*
 * Exercises the Preset and MessageGroup item types: their binary content, cloning and Assign, text
 * Export and Import, and FlattenCommands. FlattenCommands expands effect activations into one
 * command list while it reports loops, fills the two pedal assignment lists, tracks relay states
 * and emits sbStateChanged. The binary tests pin exact byte layouts, so a format change shows up
 * as a hex mismatch. The helper functions build commands with new, and the tests append them into
 * a preset's or macro's stream. Flatten bundles the out-parameters of FlattenCommands so each test
 * reads the loop flag, relay values and resulting list from one value.
 */
#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "MessageGroup.h"
#include "MidiMessage.h"
#include "PedalAssignments.h"
#include "Preset.h"
#include "SysexMessage.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
// Lets expected content be written as hex digits; QByteArray::fromHex skips any character that is
// not a hex digit.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Builds an effect-activation command aimed at a preset; param3 is 1 to switch on and 0 to switch
// off, and flattenRelaysAndSignals shows that choice reaching the bool of sbStateChanged.
CustomMessage *Activate(Preset *effect, bool on)
{
    auto *command = new CustomMessage(CmdActivateEffect);
    command->SetItem(effect);
    command->SetParam3(on ? 1 : 0);
    return command;
}

// The pedal number goes into param3 unchanged; flattenPedalLists shows commands for pedal 4
// filling the first PedalAssignments list.
CustomMessage *ContCtrl(ExpressionPedalSetup *setup, int pedal)
{
    auto *command = new CustomMessage(CmdActivateContCtrl);
    command->SetItem(setup);
    command->SetParam3(quint8(pedal));
    return command;
}

// The relay index goes into param1, and the command type picks whether it opens or closes.
CustomMessage *Relay(CommandType type, int relay)
{
    auto *command = new CustomMessage(type);
    command->SetParam1(quint8(relay));
    return command;
}

// A program change with status 0xC0; the third byte is unused, and presetContentBytes shows it
// serializing as two bytes.
MidiMessage *Pc(int program)
{
    return new MidiMessage(0xC0, quint8(program), 0);
}

// The result of an expansion holds the presets' own commands: only the list is freed.
struct Flattened
{
    // Owns only the list returned by FlattenCommands; the commands in it are the presets' own, as
    // the comment above says.
    std::unique_ptr<MessageStream> stream;
    // Set by FlattenCommands when an expansion reaches a preset already being expanded.
    bool loop = false;
    // Relay states are passed in and written back; flattenRelaysAndSignals seeds them with values
    // other than zero before the call.
    int relay1 = 0;
    int relay2 = 0;
};

// The relay values start at 0 here; tests that need other starting values call FlattenCommands
// directly.
Flattened Flatten(Preset &preset, bool first, PedalAssignments &a, PedalAssignments &b)
{
    Flattened out;
    // FlattenCommands writes loop and both relay values through references into out, so they are
    // read back from the returned struct.
    out.stream.reset(preset.FlattenCommands(first, out.loop, a, b, out.relay1, out.relay2));
    return out;
}
} // namespace

// Presets and macros with their command streams.
class TestPresetStreams : public QObject
{
    Q_OBJECT

private slots:
    void presetContentBytes();
    void presetReadsTwoStreams();
    void presetFdInsideSysex();
    void presetWithoutFd();
    void presetSetType();
    void presetCloneAndAssign();
    void macroContent();
    void macroExport();
    void macroImportRefusesUnreadable();
    void flattenSelfActivationLoops();
    void flattenOwnSecondStreamLoops();
    void flattenPedalLists();
    void flattenPedalRulePerExpansion();
    void flattenRelaysAndSignals();
    void flattenSkipsNonPresetActivation();
    void fixedFormExport();
    void importDelays();
    void importDropsLinesWithoutPrefix();
    void textBlockReadsBack_data();
    void textBlockReadsBack();
};

// Checks the content layout: a leading byte that reflects the toggle, then each stream in turn,
// each followed by FD.
void TestPresetStreams::presetContentBytes()
{
    Preset preset;
    preset.SetToggle(true);
    // With the toggle set and both streams empty, the content is 02 and two FD bytes, 3 bytes in
    // all.
    QCOMPARE(preset.SerializeContent(), hex("02FDFD"));
    QCOMPARE(preset.GetContentSize(), 3);
    preset.GetFirstStream().append(Pc(5));
    preset.GetSecondStream().append(new MidiMessage(0xB0, 7, 127));
    // The program change adds 2 bytes to the first stream and the controller change adds 3 to the
    // second: 3 + 2 + 3 = 8.
    QCOMPARE(preset.SerializeContent(), hex("02C005FDB0077FFD"));
    QCOMPARE(preset.GetContentSize(), 8);
}

void TestPresetStreams::presetReadsTwoStreams()
{
    Preset preset;
    QString error;
    // A leading 00 reads as toggle off, and the FD after C005 moves reading to the second stream.
    QVERIFY(preset.DeserializeContent(hex("00C005FDB0077FFD"), error));
    QCOMPARE(preset.GetFirstStream().size(), 1);
    QCOMPARE(preset.GetFirstStream().at(0)->GetType(), CmdProgChange);
    QCOMPARE(preset.GetSecondStream().size(), 1);
    QCOMPARE(preset.GetSecondStream().at(0)->GetType(), CmdCtrlChange);
    QVERIFY(!preset.GetToggle());
    // Reading then writing gives back the same bytes, so nothing is lost in the round trip.
    QCOMPARE(preset.SerializeContent(), hex("00C005FDB0077FFD"));
}

void TestPresetStreams::presetFdInsideSysex()
{
    Preset preset;
    QString error;
    // The FD between F0 and F7 stays inside the sysex data; only the FD after F7 closes the first
    // stream.
    QVERIFY(preset.DeserializeContent(hex("00F07EFD01F7FD903C40FD"), error));
    QCOMPARE(preset.GetFirstStream().size(), 1);
    auto *sysex = qobject_cast<SysexMessage *>(preset.GetFirstStream().at(0));
    QVERIFY(sysex);
    QCOMPARE(sysex->GetData(), hex("7EFD01"));
    QCOMPARE(preset.GetSecondStream().size(), 1);
    QCOMPARE(preset.GetSecondStream().at(0)->GetType(), CmdNoteOn);
}

void TestPresetStreams::presetWithoutFd()
{
    Preset preset;
    QString error;
    // With no FD at all, every command read lands in the first stream and the second stays empty.
    QVERIFY(preset.DeserializeContent(hex("02C005C006"), error));
    QVERIFY(preset.GetToggle());
    QCOMPARE(preset.GetFirstStream().size(), 2);
    QVERIFY(preset.GetSecondStream().isEmpty());
    // A command cut off by the end is not kept; reading again replaces everything.
    QVERIFY(preset.DeserializeContent(hex("00B007"), error));
    QVERIFY(preset.GetFirstStream().isEmpty());
    // GetContentSize must match the real serialized size even after a read that stopped partway
    // through a command.
    QCOMPARE(preset.GetContentSize(), preset.SerializeContent().size());
}

void TestPresetStreams::presetSetType()
{
    Preset preset;
    preset.SetToggle(true);
    // Type 12 gives ItemPatch and keeps the toggle; type 9 gives ItemTrigger and clears it.
    preset.SetType(12);
    QCOMPARE(preset.GetType(), ItemPatch);
    QVERIFY(preset.GetToggle());
    preset.SetType(9);
    QCOMPARE(preset.GetType(), ItemTrigger);
    QVERIFY(!preset.GetToggle());
    QCOMPARE(preset.TypeDisplayName(), QStringLiteral("Trigger"));
    preset.SetType(10);
    QCOMPARE(preset.TypeDisplayName(), QStringLiteral("Two-state effect"));
}

void TestPresetStreams::presetCloneAndAssign()
{
    Preset source(ItemPatch);
    source.SetName(QStringLiteral("SRC"));
    source.SetComment(QStringLiteral("note"));
    source.SetToggle(true);
    source.SetAttachDelays(true);
    source.GetFirstStream().append(Pc(9));
    // Clone returns a SetupItem, so the test casts it back to Preset to reach the streams.
    std::unique_ptr<SetupItem> clone(source.Clone());
    auto *copy = qobject_cast<Preset *>(clone.get());
    QCOMPARE(copy->SerializeContent(), source.SerializeContent());
    // The copy holds its own command objects, not pointers into the source's stream.
    QVERIFY(copy->GetFirstStream().at(0) != source.GetFirstStream().at(0));
    // The attachDelays flag of the stream is carried into the clone along with the commands.
    QVERIFY(copy->GetFirstStream().attachDelays);
    QVERIFY(copy->GetToggle());

    Preset target(ItemStompbox);
    target.SetAddress(FixedPresetBase + 4);
    target.SetWordAddress(0x300);
    target.GetFirstStream().append(Pc(1));
    // Assign takes type, name, comment and content from the source but keeps the target's address
    // and word address, as the checks below show.
    target.Assign(source);
    QCOMPARE(target.GetAddress(), FixedPresetBase + 4);
    QCOMPARE(target.GetWordAddress(), 0x300);
    QCOMPARE(target.GetType(), ItemPatch);
    QCOMPARE(target.GetName(), QStringLiteral("SRC"));
    QCOMPARE(target.GetComment(), QStringLiteral("note"));
    QCOMPARE(target.SerializeContent(), source.SerializeContent());
    // The second stream gets attachDelays too, although only setting the flag on the source was
    // checked against the first stream.
    QVERIFY(target.GetSecondStream().attachDelays);

    // Reset(0) names the preset from index 0 as number 1 with three digits and empties both
    // streams back to 00 FD FD.
    target.Reset(0);
    QCOMPARE(target.GetName(), QStringLiteral("PRESET 001"));
    QVERIFY(target.GetFirstStream().isEmpty());
    QCOMPARE(target.SerializeContent(), hex("00FDFD"));
    target.SetName(QString());
    // Index 1009 becomes number 1010, which takes four digits instead of three.
    target.SetDefaultName(1009);
    QCOMPARE(target.GetName(), QStringLiteral("PRESET 1010"));
}

void TestPresetStreams::macroContent()
{
    MessageGroup macro;
    // A macro has a single stream: a leading byte and one FD, 2 bytes.
    QCOMPARE(macro.SerializeContent(), hex("00FD"));
    QCOMPARE(macro.GetContentSize(), 2);
    QString error;
    // The C006 after the FD is not read, so the stream holds one command and rewriting gives 4
    // bytes.
    QVERIFY(macro.DeserializeContent(hex("00C005FDC006"), error));
    QCOMPARE(macro.GetStream().size(), 1);
    QCOMPARE(macro.SerializeContent(), hex("00C005FD"));
    QCOMPARE(macro.GetContentSize(), 4);
    // A BlockingDelay in a macro is a command of its own.
    QVERIFY(macro.DeserializeContent(hex("00F5000AC005FD"), error));
    QCOMPARE(macro.GetStream().size(), 2);
    std::unique_ptr<SetupItem> copy(macro.Clone());
    // Clone of a macro must serialize to the same bytes as the original.
    QCOMPARE(copy->SerializeContent(), macro.SerializeContent());
}

void TestPresetStreams::macroExport()
{
    MessageGroup macro;
    macro.SetName(QStringLiteral("M"));
    auto *cc = new MidiMessage(0xB1, 7, 100);
    macro.GetStream().append(cc);
    QString text;
    // Export writes a "* MACRO : name" header and then one line per command.
    macro.Export(text, false);
    QCOMPARE(text, QStringLiteral("* MACRO : M\n") + cc->GetTextLine(false) + QLatin1Char('\n'));

    MessageGroup read;
    QString error;
    // Import takes one line at a time, so only the command line after the header is fed back.
    QVERIFY2(read.Import(text.split(QLatin1Char('\n')).at(1), false, error), qPrintable(error));
    QCOMPARE(read.SerializeContent(), macro.SerializeContent());
}

void TestPresetStreams::macroImportRefusesUnreadable()
{
    MessageGroup macro;
    QString error;
    // "x" alone would be an unavailable effect; this line names no command at all.
    QVERIFY(!macro.Import(QStringLiteral("NO SUCH CMD"), false, error));
    // A failed Import reports this fixed error text and leaves the stream empty.
    QCOMPARE(error, QStringLiteral("err MessageGroup::Import"));
    QVERIFY(macro.GetStream().isEmpty());
}

void TestPresetStreams::flattenSelfActivationLoops()
{
    Preset stomp(ItemStompbox);
    // The activation in the middle points at the preset being expanded.
    stomp.GetFirstStream() << Pc(1) << Activate(&stomp, true) << Pc(2);
    PedalAssignments a;
    PedalAssignments b;
    Flattened out = Flatten(stomp, true, a, b);
    QVERIFY(out.loop);
    // The self-activation is dropped and marked as a loop, leaving only the two program changes.
    QCOMPARE(out.stream->size(), 2);
    // The flattened list holds the preset's own command pointers, not copies.
    QCOMPARE(out.stream->at(0), stomp.GetFirstStream().at(0));
    QCOMPARE(out.stream->at(1), stomp.GetFirstStream().at(2));
    // The guards are down again: a second expansion behaves the same.
    Flattened again = Flatten(stomp, true, a, b);
    QCOMPARE(again.stream->size(), 2);
}

void TestPresetStreams::flattenOwnSecondStreamLoops()
{
    Preset preset(ItemStompbox);
    // Switching off a two-stream preset runs its second stream, which then switches the preset on
    // again.
    preset.GetFirstStream() << Pc(1) << Activate(&preset, false);
    preset.GetSecondStream() << Pc(2) << Activate(&preset, true) << Pc(3);
    PedalAssignments a;
    PedalAssignments b;
    Flattened out = Flatten(preset, true, a, b);
    // Trace: first stream gives Pc 1, then the off command expands the second stream giving Pc 2;
    // its on command would re-enter the first stream, so it sets loop and is skipped, and Pc 3
    // follows.
    QVERIFY(out.loop);
    // First stream, then the second once; its re-entry into the first is the loop.
    QCOMPARE(out.stream->size(), 3);
    QCOMPARE(static_cast<MidiMessage *>(out.stream->at(0))->data1, quint8(1));
    QCOMPARE(static_cast<MidiMessage *>(out.stream->at(1))->data1, quint8(2));
    QCOMPARE(static_cast<MidiMessage *>(out.stream->at(2))->data1, quint8(3));
}

void TestPresetStreams::flattenPedalLists()
{
    ExpressionPedalSetup wah;
    wah.SetChannel(4);
    wah.SetController(11);
    wah.SetRangeMin(3);
    wah.SetRangeMax(99);
    wah.SetSweepCurve(2);
    wah.SetMacroFlag(true);
    ExpressionPedalSetup vol;
    vol.SetController(7);
    ExpressionPedalSetup shared;

    Preset preset;
    preset.GetFirstStream() << ContCtrl(&wah, 4) << ContCtrl(&vol, 4) << ContCtrl(&vol, 5)
                            << ContCtrl(&wah, 6);
    PedalAssignments a;
    PedalAssignments b;
    a.Assign({&shared});
    b.Assign({&shared});
    // The list starts as the single shared entry before the expansion replaces it.
    Flattened out = Flatten(preset, true, a, b);
    QVERIFY(!out.loop);
    // Pedal commands fill the assignment lists and do not appear in the flattened output.
    QVERIFY(out.stream->isEmpty());
    // The list holds only the two pedal-4 entries: the first of them replaced the shared entry,
    // and the pedal 5 and 6 commands added nothing here.
    QCOMPARE(a.Size(), 2);
    // The list holds a copy: channel, controller and range come across, while pedal state, sweep
    // curve and the macro flag are back at zero or false.
    const ExpressionPedalSetup *copy = a.At(0);
    QVERIFY(copy != &wah);
    QCOMPARE(copy->GetChannel(), 4);
    QCOMPARE(copy->GetController(), quint8(11));
    QCOMPARE(copy->GetRangeMin(), quint8(3));
    QCOMPARE(copy->GetRangeMax(), quint8(99));
    QCOMPARE(copy->GetPedalState(), 0);
    QCOMPARE(copy->GetSweepCurve(), quint8(0));
    QVERIFY(!copy->GetMacroFlag());
    QCOMPARE(a.At(1)->GetController(), quint8(7));
    // The second list still holds one entry after the expansion.
    QCOMPARE(b.Size(), 1);

    // A command for pedal A that names no setup empties the list.
    preset.GetFirstStream() << ContCtrl(nullptr, 4);
    Flattened cleared = Flatten(preset, true, a, b);
    QVERIFY(a.IsEmpty());
    QCOMPARE(b.Size(), 1);
}

void TestPresetStreams::flattenPedalRulePerExpansion()
{
    ExpressionPedalSetup wah;
    wah.SetController(11);
    ExpressionPedalSetup vol;
    vol.SetController(7);
    ExpressionPedalSetup filter;
    filter.SetController(9);
    // The effect's own stream sets pedal 4 to vol.
    Preset effect(ItemStompbox);
    effect.GetFirstStream() << ContCtrl(&vol, 4);
    Preset preset;
    preset.GetFirstStream() << ContCtrl(&wah, 4) << Activate(&effect, true) << ContCtrl(&filter, 4);
    PedalAssignments a;
    PedalAssignments b;
    // Trace: wah is the outer first assignment, so it empties the list, giving [wah]; the effect's
    // first assignment empties it again, giving [vol]; filter is not the outer first assignment,
    // so it appends, giving [vol, filter].
    Flattened out = Flatten(preset, true, a, b);
    QVERIFY(!out.loop);
    // The effect's expansion clears the list at its own first assignment; back in the
    // outer stream, whose first assignment is past, the next one is appended.
    QCOMPARE(a.Size(), 2);
    QCOMPARE(a.At(0)->GetController(), quint8(7));
    QCOMPARE(a.At(1)->GetController(), quint8(9));
    QVERIFY(b.IsEmpty());
}

void TestPresetStreams::flattenRelaysAndSignals()
{
    Preset effect(ItemStompbox);
    // An address inside the fixed presets, index 12 from FixedPresetBase.
    effect.SetAddress(FixedPresetBase + 12);
    effect.GetFirstStream() << Relay(CmdCloseRelay, 0) << Pc(10);
    effect.GetSecondStream() << Relay(CmdOpenRelay, 1) << Pc(11);
    Preset loose(ItemStompbox);
    // An address that is not inside the fixed presets.
    loose.SetAddress(0xA003);
    loose.GetFirstStream() << Pc(20);

    Preset preset;
    preset.GetFirstStream() << Activate(&effect, true) << Activate(&effect, false)
                            << Activate(&loose, true) << Relay(CmdOpenRelay, 0);
    // Connected before the expansion so signals from nested activations are counted.
    QSignalSpy spy(&preset, &Preset::sbStateChanged);
    PedalAssignments a;
    PedalAssignments b;
    Flattened out;
    out.relay1 = 1;
    out.relay2 = 0;
    out.stream.reset(preset.FlattenCommands(true, out.loop, a, b, out.relay1, out.relay2));
    QVERIFY(!out.loop);
    // Three commands come out of the whole expansion.
    QCOMPARE(out.stream->size(), 3);
    QCOMPARE(out.relay1, 1);
    QCOMPARE(out.relay2, 1);
    // Only fixed presets light a switch.
    QCOMPARE(spy.size(), 2);
    // The first signal carries the fixed index 12 and true for switching on; the second carries
    // false for switching off.
    QCOMPARE(spy.at(0).at(0).toInt(), 12);
    QCOMPARE(spy.at(0).at(1).toBool(), true);
    QCOMPARE(spy.at(1).at(1).toBool(), false);
}

void TestPresetStreams::flattenSkipsNonPresetActivation()
{
    MessageGroup macro;
    Preset preset;
    auto *command = new CustomMessage(CmdActivateEffect);
    // An activation that names a macro instead of a preset.
    command->SetItem(&macro);
    command->SetParam3(1);
    // Along with an activation with no item at all, both are skipped without output or signal, and
    // only Pc(4) remains.
    preset.GetFirstStream() << command << Activate(nullptr, true) << Pc(4);
    QSignalSpy spy(&preset, &Preset::sbStateChanged);
    PedalAssignments a;
    PedalAssignments b;
    Flattened out = Flatten(preset, true, a, b);
    QCOMPARE(out.stream->size(), 1);
    QCOMPARE(spy.size(), 0);
}

void TestPresetStreams::fixedFormExport()
{
    Preset preset;
    preset.SetName(QStringLiteral("LEAD"));
    preset.SetComment(QStringLiteral("solo"));
    preset.SetToggle(true);
    preset.GetFirstStream() << Pc(5);
    QString text;
    // Fixed form adds a numbered header, a line of 40 dashes, a comment line and a blank line;
    // index 13 shows as 002 - 04.
    preset.Export(text, false, true, 13);
    const QString pcLine = preset.GetFirstStream().at(0)->GetTextLine(false);
    QCOMPARE(text, QStringLiteral("* 002 - 04 * T.PATCH  : LEAD\n;") +
                       QString(40, QLatin1Char('-')) + QStringLiteral("\nCOMMENT: solo\n\n+ ") +
                       pcLine + QLatin1Char('\n'));
    QString plain;
    preset.Export(plain, false, false, 13);
    // The plain form has only the type-and-name header and the command lines.
    QCOMPARE(plain, QStringLiteral("* T.PATCH  : LEAD\n+ ") + pcLine + QLatin1Char('\n'));
    QString first;
    preset.Export(first, false, true, 0);
    // Index 0 shows as 001 - 01.
    QVERIFY(first.startsWith(QLatin1String("* 001 - 01 ")));
}

void TestPresetStreams::importDelays()
{
    Preset preset;
    preset.SetAttachDelays(true);
    auto delay = std::make_unique<CustomMessage>(CmdBlockingDelay);
    delay->SetParam1(31);
    // The delay's text line is taken from a real command so the test follows the export format.
    const QString delayLine = QStringLiteral("+ ") + delay->GetTextLine(false);
    const QString pcLine =
        QStringLiteral("+ ") + std::unique_ptr<MidiMessage>(Pc(5))->GetTextLine(false);
    QString error;
    // With attachDelays set, the delay line makes no command of its own but is kept for the next
    // command.
    QVERIFY2(preset.Import(delayLine, false, error, false), qPrintable(error));
    QVERIFY(preset.Import(pcLine, false, error, false));
    QCOMPARE(preset.GetFirstStream().size(), 1);
    // The delay is attached to the program change read next, with its param1 of 31 kept.
    QVERIFY(preset.GetFirstStream().at(0)->delay);
    QCOMPARE(preset.GetFirstStream().at(0)->delay->GetParam1(), quint8(31));
}

void TestPresetStreams::importDropsLinesWithoutPrefix()
{
    Preset preset;
    QString error;
    const QString pcText = std::unique_ptr<MidiMessage>(Pc(5))->GetTextLine(false);
    // A "+" line goes into the first stream, a "-" line into the second, and a "*" line is
    // accepted but adds nothing.
    QVERIFY2(preset.Import(QStringLiteral("+ ") + pcText, false, error, true), qPrintable(error));
    QVERIFY(preset.Import(QStringLiteral("* ") + pcText, false, error, true));
    QVERIFY(preset.Import(QStringLiteral("- ") + pcText, false, error, true));
    QCOMPARE(preset.GetFirstStream().size(), 1);
    QCOMPARE(preset.GetSecondStream().size(), 1);
    // A negative wait is refused with this error text.
    QVERIFY(!preset.Import(QStringLiteral("+ wait for -1.000 seconds"), false, error, true));
    QCOMPARE(error, QStringLiteral("err Preset::Import"));
    // A prefix with no command after it is refused as well.
    QVERIFY(!preset.Import(QStringLiteral("+ "), false, error, true));
    QCOMPARE(error, QStringLiteral("err Preset::Import"));
}

void TestPresetStreams::textBlockReadsBack_data()
{
    QTest::addColumn<bool>("fixedForm");
    QTest::addColumn<bool>("pcOffset");
    // Rows cover the plain form, the fixed form, and the fixed form with program numbers counted
    // from 1.
    QTest::newRow("plain") << false << false;
    QTest::newRow("fixed") << true << false;
    QTest::newRow("fixed, programs from 1") << true << true;
}

void TestPresetStreams::textBlockReadsBack()
{
    QFETCH(bool, fixedForm);
    QFETCH(bool, pcOffset);
    Preset preset(ItemStompbox);
    preset.SetName(QStringLiteral("FX"));
    auto *sysex = new SysexMessage;
    sysex->SetData(hex("7E7F0601"));
    // Programs 0 and 127 are the ends of the range, which matters when pcOffset shifts them in the
    // text.
    preset.GetFirstStream() << Pc(0) << Pc(127) << new MidiMessage(0xB5, 7, 100) << sysex;
    // 0x9F is a note-on on the last channel, and 0xFA carries no data bytes.
    preset.GetSecondStream() << new MidiMessage(0x9F, 60, 1) << new MidiMessage(0xFA, 0, 0);
    QString text;
    preset.Export(text, pcOffset, fixedForm, 7);

    Preset read(ItemStompbox);
    QString error;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Only command lines are imported; headers, separators and comments are skipped.
        if (line.startsWith(QLatin1Char('+')) || line.startsWith(QLatin1Char('-')))
            QVERIFY2(read.Import(line, pcOffset, error, fixedForm), qPrintable(line));
    }
    // Comparing as hex makes a mismatch readable in the test output.
    QCOMPARE(read.SerializeContent().toHex(), preset.SerializeContent().toHex());
}

QTEST_GUILESS_MAIN(TestPresetStreams)
#include "tst_presetstreams.moc"
