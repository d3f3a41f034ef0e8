#include "Bank.h"
#include "CommandSamples.h"
#include "CustomMessage.h"
#include "ItemFixture.h"
#include "MessageGroup.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "SysexMessage.h"

#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace {
// The lines of a block that carry commands: the readers take the header line, rulers,
// comments and empty lines themselves.
QStringList CommandLines(const QString &block)
{
    QStringList lines = block.split(QLatin1Char('\n'));
    lines.removeFirst();
    QStringList commands;
    for (const QString &line : std::as_const(lines)) {
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1String("COMMENT: ")))
            continue;
        commands << line;
    }
    return commands;
}

MidiMessage *RandomMidi(QRandomGenerator &random)
{
    static const quint8 statuses[] = {0xC0, 0xB0, 0x90, 0x80, 0xE0, 0xA0, 0xD0, 0xFA, 0xFB,
                                      0xFC, 0xF8, 0xF9, 0xF1, 0xF3, 0xF2, 0xF6, 0xFE, 0xFF};
    quint8 status = statuses[random.bounded(int(std::size(statuses)))];
    if (status < 0xF0)
        status |= quint8(random.bounded(16));
    return new MidiMessage(status, quint8(random.bounded(128)), quint8(random.bounded(128)));
}

SysexMessage *RandomSysex(QRandomGenerator &random)
{
    auto *sysex = new SysexMessage;
    QByteArray data;
    // Any byte but the end byte, which no stream can carry inside a message.
    for (int i = random.bounded(12); i > 0; --i) {
        const int value = random.bounded(255);
        data.append(char(value == 0xF7 ? 0xFF : value));
    }
    sysex->SetData(data);
    return sysex;
}

CustomMessage *Delay(int steps)
{
    auto *delay = new CustomMessage(CmdBlockingDelay);
    delay->SetParam1(quint8(steps));
    return delay;
}

// The item fixture with streams that hold every module command, MIDI and SysEx messages
// and, in the fixed preset, attached delays; the commands name the fixture's own items.
class RichFixture : public ItemFixture
{
public:
    explicit RichFixture(quint32 seed)
    {
        QRandomGenerator random(seed);
        const auto pick = [this, &random](ItemTypeMask kinds) -> SetupItem * {
            QList<SetupItem *> fitting;
            for (SetupItem *item : std::as_const(items)) {
                if (kinds & TypeBit(item->GetType()))
                    fitting << item;
            }
            if (fitting.isEmpty() || random.bounded(8) == 0)
                return nullptr;
            return fitting.at(random.bounded(int(fitting.size())));
        };
        for (SetupItem *item : std::as_const(items)) {
            auto *preset = qobject_cast<Preset *>(item);
            auto *macro = qobject_cast<MessageGroup *>(item);
            if (!preset && !macro)
                continue;
            const bool attach = preset && preset->GetAttachDelays();
            for (CommandType t = FirstCustomType; t <= LastCustomType; ++t) {
                // An attach-delays stream holds blocking delays only in front of commands.
                if (attach && t == CmdBlockingDelay)
                    continue;
                Command *commands[] = {RandomCustomCommand(t, random, pick), RandomMidi(random),
                                       t % 10 == 0 ? static_cast<Command *>(RandomSysex(random))
                                                   : nullptr};
                for (Command *command : commands) {
                    if (!command)
                        continue;
                    if (attach && random.bounded(3) == 0)
                        command->SetDelay(Delay(random.bounded(256)));
                    if (macro)
                        macro->GetStream() << command;
                    else
                        preset->GetStream(random.bounded(2) == 0) << command;
                }
            }
        }
        // The fixture's effect switched on with bit 0 alone reads back with bits 0 and 1
        // (a known inexact round trip of its own): give it both from the start.
        for (SetupItem *item : std::as_const(items)) {
            auto *preset = qobject_cast<Preset *>(item);
            if (!preset)
                continue;
            for (bool first : {true, false}) {
                for (Command *command : std::as_const(preset->GetStream(first))) {
                    auto *custom = qobject_cast<CustomMessage *>(command);
                    if (custom && custom->GetType() == CmdActivateEffect &&
                        (custom->GetParam3() & 0x09) == 0x01)
                        custom->SetParam3(custom->GetParam3() | 0x02);
                }
            }
        }
        // Word addresses for the content bytes.
        WriteItemBlock(items);
    }

    SetupItem *Find(ItemType kind, const QString &name) const
    {
        for (SetupItem *item : items) {
            if (item->GetType() == kind && item->GetName() == name)
                return item;
        }
        return nullptr;
    }

    // Points the placeholders of commands read from text at the fixture's items.
    void Relink(MessageStream &stream) const
    {
        for (Command *command : std::as_const(stream)) {
            if (!command->IsCustom())
                continue;
            static_cast<CustomMessage *>(command)->RelinkItem(
                [this](ItemType kind, const QString &name) { return Find(kind, name); });
        }
    }
};

// A preset of the same kind and header as the original, filled from its block's lines.
std::unique_ptr<Preset> ImportPreset(const Preset &original, const QString &block, bool pcOffset,
                                     bool fixedForm)
{
    auto read = std::make_unique<Preset>(original.GetType());
    read->SetName(original.GetName());
    read->SetComment(original.GetComment());
    read->SetToggle(original.GetToggle());
    read->SetAttachDelays(original.GetAttachDelays());
    for (const QString &line : CommandLines(block)) {
        QString error;
        if (!read->Import(line, pcOffset, error, fixedForm)) {
            qWarning("refused: %s", qPrintable(line));
            return nullptr;
        }
    }
    return read;
}

std::unique_ptr<MessageGroup> ImportMacro(const MessageGroup &original, const QString &block,
                                          bool pcOffset)
{
    auto read = std::make_unique<MessageGroup>();
    read->SetName(original.GetName());
    for (const QString &line : CommandLines(block)) {
        QString error;
        if (!read->Import(line, pcOffset, error)) {
            qWarning("refused: %s", qPrintable(line));
            return nullptr;
        }
    }
    return read;
}
} // namespace

// Preset and macro text blocks holding every kind of command: written, read and written
// again they are the same text, and read back they give the same content bytes.
class TestBlockText : public QObject
{
    Q_OBJECT

private slots:
    void presetBlocksRoundTrip_data();
    void presetBlocksRoundTrip();
    void macroBlocksRoundTrip_data();
    void macroBlocksRoundTrip();
    void refusedLinesAddNothing();
    void knownBlockNonRoundTrips();
};

void TestBlockText::presetBlocksRoundTrip_data()
{
    QTest::addColumn<bool>("fixedForm");
    QTest::addColumn<bool>("pcOffset");
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u}) {
        QTest::addRow("plain %u", seed) << false << false << seed;
        QTest::addRow("plain, programs from 1, %u", seed) << false << true << seed;
        QTest::addRow("fixed %u", seed) << true << false << seed;
        QTest::addRow("fixed, programs from 1, %u", seed) << true << true << seed;
    }
}

void TestBlockText::presetBlocksRoundTrip()
{
    QFETCH(bool, fixedForm);
    QFETCH(bool, pcOffset);
    QFETCH(quint32, seed);
    RichFixture fixture(seed);
    int presets = 0;
    for (int index = 0; index < fixture.items.size(); ++index) {
        auto *preset = qobject_cast<Preset *>(fixture.items.at(index));
        if (!preset)
            continue;
        ++presets;
        QString block;
        preset->Export(block, pcOffset, fixedForm, index);
        std::unique_ptr<Preset> read = ImportPreset(*preset, block, pcOffset, fixedForm);
        QVERIFY2(read, qPrintable(preset->GetName()));
        QString again;
        read->Export(again, pcOffset, fixedForm, index);
        QCOMPARE(again, block);

        fixture.Relink(read->GetFirstStream());
        fixture.Relink(read->GetSecondStream());
        QCOMPARE(read->SerializeContent().toHex(' '), preset->SerializeContent().toHex(' '));
    }
    QCOMPARE(presets, 5);
}

void TestBlockText::macroBlocksRoundTrip_data()
{
    QTest::addColumn<bool>("pcOffset");
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {4u, 5u, 6u}) {
        QTest::addRow("%u", seed) << false << seed;
        QTest::addRow("programs from 1, %u", seed) << true << seed;
    }
}

void TestBlockText::macroBlocksRoundTrip()
{
    QFETCH(bool, pcOffset);
    QFETCH(quint32, seed);
    RichFixture fixture(seed);
    auto *macro = qobject_cast<MessageGroup *>(fixture.Find(ItemMacro, QStringLiteral("MACRO A")));
    QVERIFY(macro);
    QString block;
    macro->Export(block, pcOffset);
    QVERIFY(block.count(QLatin1Char('\n')) > 150);
    std::unique_ptr<MessageGroup> read = ImportMacro(*macro, block, pcOffset);
    QVERIFY(read);
    QString again;
    read->Export(again, pcOffset);
    QCOMPARE(again, block);
    fixture.Relink(read->GetStream());
    QCOMPARE(read->SerializeContent().toHex(' '), macro->SerializeContent().toHex(' '));
}

void TestBlockText::refusedLinesAddNothing()
{
    // A line that names no command, or whose number does not fit, is refused with the
    // item's error text; nothing is added, and it never becomes a delay.
    for (const char *line :
         {"+ NO SUCH COMMAND", "+ BLOCK. DELAY 313", "- SET CHAN. 00 01 ", "+ SET VAR. 101 000",
          "- wait for", "+ "}) {
        for (bool convert : {false, true}) {
            Preset preset;
            preset.SetAttachDelays(true);
            QString error;
            QVERIFY2(!preset.Import(QString::fromLatin1(line), false, error, convert), line);
            QCOMPARE(error, QStringLiteral("err Preset::Import"));
            // No delay is left pending for the next line either.
            QVERIFY(preset.Import(QStringLiteral("+ 01 PC    005"), false, error, convert));
            QCOMPARE(preset.GetFirstStream().size(), 1);
            QVERIFY(!preset.GetFirstStream().at(0)->delay);
            QVERIFY(preset.GetSecondStream().isEmpty());
        }
        MessageGroup macro;
        QString error;
        QVERIFY(!macro.Import(QString::fromLatin1(line).mid(2), false, error));
        QCOMPARE(error, QStringLiteral("err MessageGroup::Import"));
        QVERIFY(macro.GetStream().isEmpty());
    }
    // The plain form reads the delay lines it writes.
    Preset fixed;
    fixed.SetAttachDelays(true);
    QString error;
    QVERIFY(fixed.Import(QStringLiteral("- wait for 0.496 seconds"), false, error, false));
    QVERIFY(fixed.Import(QStringLiteral("- 01 PC    005"), false, error, false));
    QCOMPARE(fixed.GetSecondStream().size(), 1);
    QCOMPARE(fixed.GetSecondStream().at(0)->delay->GetParam1(), quint8(31));
    // A wait longer than a delay can hold is held at the longest, never wrapped.
    for (bool convert : {false, true}) {
        for (const char *wait : {"+ wait for 5.000 seconds", "+ wait for 1e300 seconds"}) {
            Preset preset;
            preset.SetAttachDelays(true);
            QVERIFY2(preset.Import(QString::fromLatin1(wait), false, error, convert), wait);
            QVERIFY(preset.Import(QStringLiteral("+ 01 PC    005"), false, error, convert));
            QCOMPARE(preset.GetFirstStream().size(), 1);
            QVERIFY(preset.GetFirstStream().at(0)->delay);
            QCOMPARE(preset.GetFirstStream().at(0)->delay->GetParam1(), quint8(255));
        }
    }
}

// What a block does not give back by design; each is listed so that a change shows.
void TestBlockText::knownBlockNonRoundTrips()
{
    Preset chorus(ItemStompbox);
    chorus.SetName(QStringLiteral("CHORUS"));
    const auto exportImport = [](const Preset &preset, bool pcOffset, bool fixedForm) {
        QString block;
        preset.Export(block, pcOffset, fixedForm, 0);
        return ImportPreset(preset, block, pcOffset, fixedForm);
    };

    // The "+" mark of an effect switched on reads back as bits 0 and 1.
    {
        Preset preset;
        auto *on = new CustomMessage(CmdActivateEffect);
        on->SetItem(&chorus);
        on->SetParam3(1);
        preset.GetFirstStream() << on;
        auto read = exportImport(preset, false, false);
        QCOMPARE(static_cast<CustomMessage *>(read->GetFirstStream().at(0))->GetParam3(),
                 quint8(3));
    }
    // With programs counted from 1 the first variable shows as 128 and reads as program 128.
    {
        Preset preset;
        preset.GetFirstStream() << new MidiMessage(0xC0, 0x80, 0);
        auto read = exportImport(preset, true, false);
        QCOMPARE(static_cast<MidiMessage *>(read->GetFirstStream().at(0))->data1, quint8(127));
    }
    // A preset that keeps its delays as commands reads a written delay as a command of its
    // own: the bytes stay, the text changes.
    {
        Preset preset;
        auto *pc = new MidiMessage(0xC0, 5, 0);
        pc->SetDelay(Delay(10));
        preset.GetFirstStream() << pc;
        auto read = exportImport(preset, false, true);
        QCOMPARE(read->GetFirstStream().size(), 2);
        QCOMPARE(read->GetFirstStream().at(0)->GetType(), CommandType(CmdBlockingDelay));
        QCOMPARE(read->SerializeContent(), preset.SerializeContent());
    }
    // A preset that attaches delays reads a blocking delay as the next command's delay, and
    // drops one at the end of a stream.
    {
        Preset preset;
        preset.SetAttachDelays(true);
        preset.GetFirstStream() << Delay(7) << new MidiMessage(0xC0, 5, 0) << Delay(9);
        auto read = exportImport(preset, false, false);
        QCOMPARE(read->GetFirstStream().size(), 1);
        QCOMPARE(read->GetFirstStream().at(0)->delay->GetParam1(), quint8(7));
    }
    // A macro writes no attached delays.
    {
        MessageGroup macro;
        auto *pc = new MidiMessage(0xC0, 5, 0);
        pc->SetDelay(Delay(10));
        macro.GetStream() << pc;
        QString block;
        macro.Export(block, false);
        auto read = ImportMacro(macro, block, false);
        QCOMPARE(read->GetStream().size(), 1);
        QVERIFY(!read->GetStream().at(0)->delay);
    }
    // The fixed form rewrites its activation words wherever they stand, names included.
    {
        MessageGroup named;
        named.SetName(QStringLiteral("Deactivate all"));
        Preset preset;
        auto *send = new CustomMessage(CmdSendMacro);
        send->SetItem(&named);
        preset.GetFirstStream() << send;
        auto read = exportImport(preset, false, true);
        QCOMPARE(static_cast<CustomMessage *>(read->GetFirstStream().at(0))->GetItemName(),
                 QStringLiteral("-   all"));
    }
}

QTEST_GUILESS_MAIN(TestBlockText)
#include "tst_blocktext.moc"
