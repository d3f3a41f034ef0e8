#include "CustomMessage.h"
#include "MessageStream.h"
#include "MidiMessage.h"
#include "SysexMessage.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QtTest>

namespace {
class TestItem : public SetupItem
{
public:
    TestItem(ItemType t, const QString &itemName, int word = 0) : SetupItem(t)
    {
        SetName(itemName);
        SetWordAddress(word);
    }
    SetupItem *Clone() const override { return nullptr; }
    bool DeserializeContent(const QByteArray &, QString &) override { return true; }
    bool ResolveReferences(const WordAddressMap &, QString &) override { return true; }
    void RelinkByName(Setup *) override {}
    int GetContentSize() const override { return 0; }
    QByteArray SerializeContent() const override { return {}; }
};

// A stream that destroys its commands with itself, as the items holding streams do.
struct OwnedStream : MessageStream
{
    ~OwnedStream() { DeleteCommands(); }
};

CustomMessage *Delay(quint8 steps)
{
    auto *delay = new CustomMessage(CmdBlockingDelay);
    delay->SetParam1(steps);
    return delay;
}

QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Feeds the bytes and records, per byte, whether a command was completed.
QString Feed(MessageStream &stream, const QByteArray &bytes)
{
    QString marks;
    for (char c : bytes)
        marks += stream.ParseByte(quint8(c)) ? QLatin1Char('1') : QLatin1Char('0');
    return marks;
}

// What identifies a command in a stream: its class, type, bytes, delay and item.
QString Describe(const Command *command)
{
    QString text = QString::fromLatin1(command->metaObject()->className()) + ':' +
                   QString::number(command->GetType());
    if (auto *midi = qobject_cast<const MidiMessage *>(command))
        text +=
            QStringLiteral(":%1,%2,%3").arg(midi->GetStatus()).arg(midi->data1).arg(midi->data2);
    else if (auto *sysex = qobject_cast<const SysexMessage *>(command))
        text += ':' + QString::fromLatin1(sysex->GetData().toHex());
    else if (auto *custom = qobject_cast<const CustomMessage *>(command))
        text += QStringLiteral(":%1,%2,%3,%4")
                    .arg(custom->GetOpcode())
                    .arg(custom->GetParam1())
                    .arg(custom->GetParam2())
                    .arg(custom->GetParam3());
    if (command->delay)
        text += QStringLiteral("+delay%1").arg(command->delay->GetParam1());
    return text;
}

QStringList Describe(const MessageStream &stream)
{
    QStringList list;
    for (const Command *command : stream)
        list << Describe(command);
    return list;
}

// A random command of any known type with random bytes; custom commands keep no item, so
// their parameters survive writing as they are (item references with address 0 0).
Command *RandomCommand(QRandomGenerator &rng)
{
    const int type = rng.bounded(94);
    Command *command = nullptr;
    if (type < 18) {
        auto *midi = new MidiMessage(CommandType(type));
        midi->SetChannel(rng.bounded(16));
        midi->data1 = quint8(rng.bounded(256));
        midi->data2 = quint8(rng.bounded(256));
        // Bytes beyond the message's length are not written; clear them so the read-back
        // message compares equal.
        if (midi->GetLength() < 2)
            midi->data1 = 0;
        if (midi->GetLength() < 3)
            midi->data2 = 0;
        command = midi;
    } else if (type == 18) {
        auto *sysex = new SysexMessage;
        const int size = rng.bounded(2) ? rng.bounded(8) : rng.bounded(600);
        for (int i = 0; i < size; ++i) {
            quint8 byte = quint8(rng.bounded(256));
            if (byte == SysexEndByte)
                byte = 0x7F;
            sysex->AppendByte(byte);
        }
        command = sysex;
    } else {
        auto *custom = new CustomMessage(CommandType(type));
        const int length = custom->GetLength();
        custom->SetParam1(quint8(rng.bounded(256)));
        if (length >= 4)
            custom->SetParam2(quint8(rng.bounded(256)));
        if (length >= 5)
            custom->SetParam3(quint8(rng.bounded(256)));
        if (custom->HasItemReference()) {
            custom->SetParam1(0);
            custom->SetParam2(0);
        }
        command = custom;
    }
    if (rng.bounded(4) == 0)
        command->SetDelay(Delay(quint8(rng.bounded(256))));
    return command;
}
} // namespace

class TestMessageStream : public QObject
{
    Q_OBJECT

private slots:
    void threeCommands();
    void attachedDelay();
    void customLengths();
    void strayBytesAndRealTime();
    void unknownStatus_data();
    void unknownStatus();
    void heldDelays();
    void unfinishedInputIsFreed();
    void sysexHighBytes();
    void byteSize();
    void itemWordAddresses();
    void removeItemReferences();
    void cloneAndCopy();
    void counterpart_data();
    void counterpart();
    void randomStreamsRoundTrip();
    void randomBytesReparse();
    void streamsEndedByFd();
};

void TestMessageStream::threeCommands()
{
    OwnedStream stream;
    stream.append(new MidiMessage(0xC0, 5, 0));
    stream.append(new MidiMessage(0x91, 60, 100));
    stream.append(SysexMessage::FromHexText("F0 7E 00 F7"));
    const QByteArray bytes = stream.Serialize();
    QCOMPARE(bytes.toHex(' '), Hex("C0 05 91 3C 64 F0 7E 00 F7").toHex(' '));
    QCOMPARE(stream.GetByteSize(), int(bytes.size()));

    OwnedStream read;
    QCOMPARE(Feed(read, bytes), QStringLiteral("010010001"));
    QCOMPARE(Describe(read), Describe(stream));
    QVERIFY(read.IsParserIdle());
}

void TestMessageStream::attachedDelay()
{
    OwnedStream stream;
    auto *cc = new MidiMessage(0xB0, 7, 99);
    cc->SetDelay(Delay(20));
    stream.append(cc);
    const QByteArray bytes = stream.Serialize();
    QCOMPARE(bytes.toHex(' '), Hex("F5 00 14 B0 07 63").toHex(' '));

    OwnedStream attached;
    attached.attachDelays = true;
    QCOMPARE(Feed(attached, bytes), QStringLiteral("001001"));
    QCOMPARE(attached.size(), 1);
    QVERIFY(attached[0]->delay);
    QCOMPARE(attached[0]->delay->GetParam1(), quint8(20));
    QCOMPARE(attached.Serialize(), bytes);

    OwnedStream plain;
    QCOMPARE(Feed(plain, bytes), QStringLiteral("001001"));
    QCOMPARE(plain.size(), 2);
    QCOMPARE(plain[0]->GetType(), CommandType(CmdBlockingDelay));
    QCOMPARE(plain[1]->GetType(), CommandType(CmdCtrlChange));
    QVERIFY(!plain[1]->delay);
    QCOMPARE(plain.Serialize(), bytes);
}

void TestMessageStream::customLengths()
{
    OwnedStream stream;
    auto *set = new CustomMessage(CmdSetVariable);
    set->SetParam1(0x81);
    set->SetParam2(9);
    stream.append(set);
    stream.append(new CustomMessage(CmdAssignSwitch));
    stream.append(new CustomMessage(CmdGotoNextPreset));
    QCOMPARE(stream.Serialize().toHex(' '), Hex("F5 80 81 09"
                                                "F5 C4 00 00 00"
                                                "F5 18 00")
                                                .toHex(' '));
    OwnedStream read;
    QCOMPARE(Feed(read, stream.Serialize()), QStringLiteral("0001"
                                                            "00001"
                                                            "001"));
    QCOMPARE(Describe(read), Describe(stream));

    // An opcode that names no type keeps its opcode and its length.
    OwnedStream unknown;
    QCOMPARE(Feed(unknown, Hex("F5 85 01 02")), QStringLiteral("0001"));
    QCOMPARE(unknown.size(), 1);
    QCOMPARE(unknown[0]->GetType(), CommandType(CmdUnknown));
    QCOMPARE(unknown.Serialize().toHex(), QByteArray("f5850102"));
}

void TestMessageStream::strayBytesAndRealTime()
{
    OwnedStream stream;
    QCOMPARE(Feed(stream, Hex("05 7F")), QStringLiteral("00"));
    QVERIFY(stream.isEmpty());
    QCOMPARE(Feed(stream, Hex("F8")), QStringLiteral("1"));
    QCOMPARE(stream.size(), 1);
    QCOMPARE(stream[0]->GetType(), CommandType(CmdMidiClock));
    // A status byte in a data position is data.
    QCOMPARE(Feed(stream, Hex("90 F8 FA")), QStringLiteral("001"));
    auto *note = static_cast<MidiMessage *>(stream[1]);
    QCOMPARE(note->data1, quint8(0xF8));
    QCOMPARE(note->data2, quint8(0xFA));
}

void TestMessageStream::unknownStatus_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("F4 written back") << Hex("F4 01 02") << Hex("F4 01 02");
    QTest::newRow("F7 written back") << Hex("F7 7F 80") << Hex("F7 7F 80");
    // FD would end the enclosing stream when written: it is read but not written again.
    QTest::newRow("FD not written") << Hex("FD 01 02") << QByteArray();
}

void TestMessageStream::unknownStatus()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, written);
    OwnedStream stream;
    QCOMPARE(Feed(stream, bytes), QStringLiteral("001"));
    QCOMPARE(stream.size(), 1);
    auto *message = qobject_cast<MidiMessage *>(stream[0]);
    QVERIFY(message);
    QCOMPARE(message->GetType(), CommandType(CmdUnknown));
    QCOMPARE(message->data1, quint8(bytes[1]));
    QCOMPARE(message->data2, quint8(bytes[2]));
    QCOMPARE(stream.Serialize().toHex(), written.toHex());
    QCOMPARE(stream.GetByteSize(), int(written.size()));
    OwnedStream again;
    Feed(again, stream.Serialize());
    QCOMPARE(again.size(), written.isEmpty() ? 0 : 1);

    // With a delay attached, a message that is not written takes its delay along.
    OwnedStream attached;
    attached.attachDelays = true;
    Feed(attached, Hex("F5 00 0A") + bytes);
    QCOMPARE(attached.size(), 1);
    QVERIFY(attached[0]->delay);
    const QByteArray withDelay = written.isEmpty() ? QByteArray() : Hex("F5 00 0A") + written;
    QCOMPARE(attached.Serialize().toHex(), withDelay.toHex());
    QCOMPARE(attached.GetByteSize(), int(withDelay.size()));
}

void TestMessageStream::heldDelays()
{
    OwnedStream stream;
    stream.attachDelays = true;
    QCOMPARE(Feed(stream, Hex("F5 00 0A F5 00 14 C0 05")), QStringLiteral("00100101"));
    QCOMPARE(stream.size(), 1);
    QCOMPARE(stream[0]->GetType(), CommandType(CmdProgChange));
    QCOMPARE(stream[0]->delay->GetParam1(), quint8(20));

    // A delay at the very end is no command.
    OwnedStream trailing;
    trailing.attachDelays = true;
    QCOMPARE(Feed(trailing, Hex("F5 00 0A")), QStringLiteral("001"));
    QVERIFY(trailing.isEmpty());
    trailing.ResetParser(); // the held delay is freed here (or with the stream)
    QVERIFY(trailing.IsParserIdle());

    // Other delay kinds stay entries.
    OwnedStream other;
    other.attachDelays = true;
    Feed(other, Hex("F5 01 0A C0 05"));
    QCOMPARE(other.size(), 2);
    QVERIFY(!other[1]->delay);
}

void TestMessageStream::unfinishedInputIsFreed()
{
    // Each stream ends mid-command or holding a delay; the sanitizer's leak check sees
    // whether the parser freed what it held.
    const QList<QByteArray> inputs = {Hex("F0 01 02"), Hex("F5"),    Hex("F5 C4 01"),
                                      Hex("90 3C"),    Hex("F4 01"), Hex("F5 00 0A F0 01")};
    for (const QByteArray &input : inputs) {
        for (bool attach : {false, true}) {
            OwnedStream stream;
            stream.attachDelays = attach;
            Feed(stream, input);
            QVERIFY(!stream.IsParserIdle() || attach);
        }
    }
    // A copy starts idle and does not share what the parser holds.
    OwnedStream source;
    Feed(source, Hex("F0 01 02"));
    MessageStream copy(source);
    QVERIFY(copy.IsParserIdle());
    copy = source;
    QVERIFY(copy.IsParserIdle());
    QVERIFY(!source.IsParserIdle());
}

void TestMessageStream::sysexHighBytes()
{
    // Inside a SysEx every byte but F7 is data, FD and F5 included.
    OwnedStream stream;
    QCOMPARE(Feed(stream, Hex("F0 FD F5 80 F0 F7")), QStringLiteral("000001"));
    QCOMPARE(static_cast<SysexMessage *>(stream[0])->GetData().toHex(), QByteArray("fdf580f0"));
}

void TestMessageStream::byteSize()
{
    OwnedStream stream;
    stream.append(SysexMessage::FromHexText("F0 01 02 03 F7"));
    auto *note = new MidiMessage(0x90, 60, 100);
    note->SetDelay(Delay(1));
    stream.append(note);
    QCOMPARE(stream.GetByteSize(), 5 + 3 + 3);
    QCOMPARE(stream.Serialize().size(), 11);
    QCOMPARE(MessageStream().GetByteSize(), 0);
    QVERIFY(MessageStream().Serialize().isEmpty());
}

void TestMessageStream::itemWordAddresses()
{
    TestItem bank(ItemBank, "Bank", 0x0123);
    OwnedStream stream;
    auto *activate = new CustomMessage(CmdActivateBank);
    activate->SetItem(&bank);
    stream.append(activate);
    QCOMPARE(stream.Serialize().toHex(), QByteArray("f58b0123"));
    bank.SetWordAddress(0x0A0B);
    QCOMPARE(stream.Serialize().toHex(), QByteArray("f58b0a0b"));

    // Read back and resolved through a word-address map.
    OwnedStream read;
    Feed(read, stream.Serialize());
    auto *resolved = static_cast<CustomMessage *>(read[0]);
    QVERIFY(!resolved->GetItem());
    resolved->ResolveItem(WordAddressMap{{0x0A0B, &bank}});
    QCOMPARE(resolved->GetItem(), &bank);
}

void TestMessageStream::removeItemReferences()
{
    TestItem bank(ItemBank, "Bank");
    TestItem song(ItemSong, "Song");
    OwnedStream stream;
    const auto add = [&](CommandType type, SetupItem *item) {
        auto *command = new CustomMessage(type);
        command->SetItem(item);
        command->SetDelay(Delay(3));
        stream.append(command);
        return QPointer<Command>(command);
    };
    QPointer<Command> activate = add(CmdActivateBank, &bank);
    QPointer<Command> d1 = add(CmdSetD1Bank, &bank);
    QPointer<Command> ifBank = add(CmdIf, &bank);
    QPointer<Command> otherSong = add(CmdActivateSong, &song);
    // A reference of a type no rule of activation names is removed as well.
    QPointer<Command> assign = add(CmdAssignSwitch, &bank);
    QPointer<Command> wrongKind = add(CmdSendMacro, &bank);
    stream.append(new MidiMessage(0xC0, 1, 0));

    stream.RemoveItemReferences(&bank);
    QCOMPARE(stream.size(), 2);
    QCOMPARE(stream[0], otherSong.data());
    QCOMPARE(stream[1]->GetType(), CommandType(CmdProgChange));
    // Removed commands are destroyed, not left dangling or leaked.
    for (const QPointer<Command> &gone : {activate, d1, ifBank, assign, wrongKind})
        QVERIFY(gone.isNull());

    stream.RemoveItemReferences(nullptr);
    QCOMPARE(stream.size(), 2);
}

void TestMessageStream::counterpart_data()
{
    QTest::addColumn<QString>("after"); // how the new stream differs from a clone
    QTest::addColumn<int>("asked");     // the command of the old stream looked for
    QTest::addColumn<int>("found");     // its place in the new stream; -1: none
    // The old stream: PC 5, a module command, SysEx 43 10, PC 5 with a delay.
    QTest::newRow("the same stream") << "" << 2 << 2;
    QTest::newRow("a module command went") << "drop custom" << 2 << 1;
    QTest::newRow("a module command went, the last") << "drop custom" << 3 << 2;
    QTest::newRow("a module command is not followed") << "" << 1 << -1;
    QTest::newRow("a message went") << "drop first" << 2 << -1;
    QTest::newRow("other bytes") << "other sysex" << 0 << -1;
    QTest::newRow("another delay") << "no delay" << 0 << -1;
}

// The command that stands for one of a stream's MIDI and SysEx messages in the stream that
// took its place, found only where both hold the same messages.
void TestMessageStream::counterpart()
{
    QFETCH(QString, after);
    QFETCH(int, asked);
    QFETCH(int, found);
    OwnedStream before;
    before << new MidiMessage(0xC0, 5, 0) << new CustomMessage(CmdGotoNextPreset)
           << SysexMessage::FromHexText("F0 43 10 F7") << new MidiMessage(0xC0, 5, 0);
    before.last()->SetDelay(Delay(3));
    OwnedStream now;
    for (Command *c : before.Clone())
        now << c;
    const auto drop = [&now](int at) {
        delete now.takeAt(at);
    };
    if (after == QLatin1String("drop custom"))
        drop(1);
    else if (after == QLatin1String("drop first"))
        drop(0);
    else if (after == QLatin1String("other sysex"))
        qobject_cast<SysexMessage *>(now[2])->SetData(QByteArray::fromHex("4311"));
    else if (after == QLatin1String("no delay"))
        now[3]->SetDelay(nullptr);
    QCOMPARE(now.Counterpart(before, before.at(asked)), found < 0 ? nullptr : now.at(found));
    // A command of neither stream has none.
    MidiMessage stranger(0xC0, 5, 0);
    QCOMPARE(now.Counterpart(before, &stranger), nullptr);
}

void TestMessageStream::cloneAndCopy()
{
    TestItem bank(ItemBank, "Bank", 0x10);
    OwnedStream stream;
    stream.attachDelays = true;
    auto *activate = new CustomMessage(CmdActivateBank);
    activate->SetItem(&bank);
    activate->SetDelay(Delay(9));
    stream.append(activate);
    stream.append(SysexMessage::FromHexText("F0 11 F7"));

    OwnedStream clone;
    static_cast<MessageStream &>(clone) = stream.Clone();
    QVERIFY(clone.attachDelays);
    QCOMPARE(clone.size(), 2);
    QVERIFY(clone[0] != stream[0]);
    QVERIFY(clone[0]->delay != stream[0]->delay);
    QCOMPARE(static_cast<CustomMessage *>(clone[0])->GetItem(), &bank);
    QCOMPARE(Describe(clone), Describe(stream));
    QCOMPARE(clone.Serialize(), stream.Serialize());

    // A plain copy shares the commands.
    MessageStream shared(stream);
    QCOMPARE(shared[0], stream[0]);
    QVERIFY(shared.attachDelays);
}

void TestMessageStream::randomStreamsRoundTrip()
{
    QRandomGenerator rng(20261214);
    for (int round = 0; round < 300; ++round) {
        OwnedStream stream;
        const int count = rng.bounded(12);
        for (int i = 0; i < count; ++i)
            stream.append(RandomCommand(rng));
        const QByteArray bytes = stream.Serialize();
        QCOMPARE(stream.GetByteSize(), int(bytes.size()));

        // Without attached delays every delay reads back as a BlockingDelay entry.
        OwnedStream plain;
        const QString marks = Feed(plain, bytes);
        QVERIFY(plain.IsParserIdle());
        QVERIFY(marks.isEmpty() || marks.endsWith('1'));
        QCOMPARE(plain.Serialize(), bytes);

        // With attached delays the stream reads back as it was, unless a BlockingDelay
        // entry itself precedes another command (it then becomes that command's delay).
        OwnedStream attached;
        attached.attachDelays = true;
        Feed(attached, bytes);
        bool hasBlockingEntry = false;
        for (const Command *c : stream)
            hasBlockingEntry |= c->GetType() == CmdBlockingDelay;
        if (!hasBlockingEntry) {
            QCOMPARE(Describe(attached), Describe(stream));
            QCOMPARE(attached.Serialize(), bytes);
        }
        // A clone writes the same bytes.
        OwnedStream clone;
        static_cast<MessageStream &>(clone) = stream.Clone();
        QCOMPARE(clone.Serialize(), bytes);
    }
}

void TestMessageStream::randomBytesReparse()
{
    // Whatever bytes arrive, what was read writes bytes that read back the same.
    QRandomGenerator rng(77);
    for (int round = 0; round < 500; ++round) {
        QByteArray bytes(rng.bounded(200), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(rng.bounded(2) ? rng.bounded(256) : 0xF0 + rng.bounded(16));
        for (bool attach : {false, true}) {
            OwnedStream first;
            first.attachDelays = attach;
            Feed(first, bytes);
            const QByteArray written = first.Serialize();
            QCOMPARE(first.GetByteSize(), int(written.size()));
            OwnedStream second;
            second.attachDelays = attach;
            Feed(second, written);
            QVERIFY(second.IsParserIdle());
            QCOMPARE(second.Serialize(), written);
        }
    }
}

// Items write each stream followed by FD and take an FD as the end only between commands.
// Two streams written that way, whatever they hold, must read back as they were.
void TestMessageStream::streamsEndedByFd()
{
    const auto readUntilFd = [](const QByteArray &content, int from, MessageStream &stream) {
        bool between = true;
        int i = from;
        for (; i < content.size(); ++i) {
            const quint8 byte = quint8(content[i]);
            if (byte == StreamEndByte && between)
                return i + 1;
            between = stream.ParseByte(byte);
        }
        return i;
    };
    QRandomGenerator rng(4242);
    for (int round = 0; round < 300; ++round) {
        // Streams read from random bytes (unknown statuses, FD data bytes and all) as well
        // as built ones.
        OwnedStream first;
        OwnedStream second;
        for (OwnedStream *stream : {&first, &second}) {
            stream->attachDelays = rng.bounded(2);
            if (rng.bounded(2)) {
                for (int i = rng.bounded(60); i > 0; --i)
                    stream->ParseByte(
                        quint8(rng.bounded(2) ? 0xF0 + rng.bounded(16) : rng.bounded(256)));
                stream->ResetParser();
            } else {
                // A BlockingDelay entry has no byte form of its own in an attached-delay
                // stream (it reads back as the next command's delay), so none is built.
                for (int i = rng.bounded(8); i > 0; --i) {
                    Command *command = RandomCommand(rng);
                    if (stream->attachDelays && command->GetType() == CmdBlockingDelay)
                        delete command;
                    else
                        stream->append(command);
                }
            }
        }
        const QByteArray content =
            first.Serialize() + char(StreamEndByte) + second.Serialize() + char(StreamEndByte);
        OwnedStream firstRead;
        OwnedStream secondRead;
        firstRead.attachDelays = first.attachDelays;
        secondRead.attachDelays = second.attachDelays;
        const int next = readUntilFd(content, 0, firstRead);
        QCOMPARE(readUntilFd(content, next, secondRead), int(content.size()));
        QCOMPARE(firstRead.Serialize(), first.Serialize());
        QCOMPARE(secondRead.Serialize(), second.Serialize());
    }
}

QTEST_GUILESS_MAIN(TestMessageStream)
#include "tst_messagestream.moc"
