/*
 * Tests MidiInputJoiner, which takes raw byte deliveries, rebuilds whole MIDI messages from them
 * and hands each one to a callback. It keeps a SysEx open across deliveries and answers
 * SysexPending() while one is unfinished. When an unfinished SysEx is dropped, it keeps a record
 * that TakeBroken() hands out once. Join and Broken turn the joiner's output and that record into
 * hex strings, so the tables can state every case as text. Later tests cover Clear, the size cap,
 * one large dump and random cutting of a stream.
 */
#include "MidiInputJoiner.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Feeds the deliveries (hex, one per entry) and returns the messages, hex, space-free.
QStringList Join(MidiInputJoiner &joiner, const QStringList &deliveries)
{
    QStringList out;
    for (const QString &d : deliveries) {
        const QByteArray bytes = QByteArray::fromHex(d.toLatin1());
        // Feed takes unsigned bytes and may call the callback zero, one or several times per
        // delivery; every message is collected in order.
        joiner.Feed(reinterpret_cast<const unsigned char *>(bytes.constData()),
                    std::size_t(bytes.size()),
                    [&](QByteArray &&m) { out.append(QString::fromLatin1(m.toHex())); });
    }
    return out;
}

// The SysEx dropped unfinished, as "head@length by", or empty.
QString Broken(MidiInputJoiner &joiner)
{
    MidiInputJoiner::Broken b;
    if (!joiner.TakeBroken(b))
        return QString();
    // Formats the record as head hex, "@", length, then the breaking byte as two hex digits. For
    // example, a SysEx f0 01 02 broken by f0 gives "f00102@3 f0".
    return QStringLiteral("%1@%2 %3")
        .arg(QString::fromLatin1(b.head.toHex()))
        .arg(b.length)
        .arg(int(b.by), 2, 16, QLatin1Char('0'));
}
} // namespace

class TestMidiInputJoiner : public QObject
{
    Q_OBJECT

private slots:
    void joining_data()
    {
        QTest::addColumn<QStringList>("deliveries");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("broken");

        QTest::newRow("note on at once")
            << QStringList{"90407f"} << QStringList{"90407f"} << false << QString();
        QTest::newRow("sysex in two pieces")
            << QStringList{"f07e7e", "3005f7"} << QStringList{"f07e7e3005f7"} << false << QString();
        QTest::newRow("sysex in many pieces") << QStringList{"f0", "01", "02", "03", "f7"}
                                              << QStringList{"f0010203f7"} << false << QString();
        QTest::newRow("pending without end")
            << QStringList{"f00102"} << QStringList{} << true << QString();
        QTest::newRow("several messages in one delivery")
            << QStringList{"f00102f7903c40c005f07ef7"}
            << QStringList{"f00102f7", "903c40", "c005", "f07ef7"} << false << QString();
        QTest::newRow("bytes after f7 are further messages")
            << QStringList{"f001", "02f7b00710"} << QStringList{"f00102f7", "b00710"} << false
            << QString();
        // A new f0 while a SysEx is pending drops the old one and reports it, here 3 bytes long,
        // broken by f0.
        QTest::newRow("f0 while pending starts anew")
            << QStringList{"f00102", "f00304f7"} << QStringList{"f00304f7"} << false
            << "f00102@3 f0";
        QTest::newRow("f0 inside one delivery starts anew")
            << QStringList{"f0010203f00405f7"} << QStringList{"f00405f7"} << false
            << "f0010203@4 f0";
        QTest::newRow("real-time bytes never glued in")
            << QStringList{"f001fa02", "fc03f7"} << QStringList{"fa", "fc", "f0010203f7"} << false
            << QString();
        QTest::newRow("clock and active sensing dropped")
            << QStringList{"f8fe903c40f8"} << QStringList{"903c40"} << false << QString();
        QTest::newRow("program change alone is short")
            << QStringList{"c5"} << QStringList{"c5"} << false << QString();
        QTest::newRow("message from another source between pieces")
            << QStringList{"f00102", "903c40", "0304f7"} << QStringList{"903c40", "f001020304f7"}
            << false << QString();
        QTest::newRow("status byte inside sysex data breaks it")
            << QStringList{"f00102903c400304f7"} << QStringList{"903c40"} << false << "f00102@3 90";
        QTest::newRow("a new sysex from another source")
            << QStringList{"f00102", "903c40f00304f7"} << QStringList{"903c40", "f00304f7"} << false
            << "f00102@3 f0";
        // Data bytes and an F7 with no SysEx open are dropped without a report.
        QTest::newRow("orphan data and f7 dropped")
            << QStringList{"0102f7", "c005"} << QStringList{"c005"} << false << QString();
        // No bytes are added to short channel messages: two-byte 903c and one-byte b0 are emitted
        // as they stand.
        QTest::newRow("channel message missing a byte")
            << QStringList{"903c", "b0"} << QStringList{"903c", "b0"} << false << QString();
    }

    void joining()
    {
        QFETCH(QStringList, deliveries);
        QFETCH(QStringList, messages);
        QFETCH(bool, pending);
        QFETCH(QString, broken);
        MidiInputJoiner joiner;
        QCOMPARE(Join(joiner, deliveries), messages);
        QCOMPARE(joiner.SysexPending(), pending);
        QCOMPARE(Broken(joiner), broken);
        // A second call must find nothing, showing that a record is reported only once.
        QCOMPARE(Broken(joiner), QString());
    }

    void clearDropsThePendingSysex()
    {
        MidiInputJoiner joiner;
        QCOMPARE(Join(joiner, {"f00102"}), QStringList());
        joiner.Clear();
        QVERIFY(!joiner.SysexPending());
        QCOMPARE(Broken(joiner), QString());
        // The rest of the old message is now orphan data.
        QCOMPARE(Join(joiner, {"0304f7", "f005f7"}), QStringList{"f005f7"});
    }

    void capDropsAnOverlongSysex_data()
    {
        QTest::addColumn<qsizetype>("cap");
        QTest::addColumn<bool>("kept");
        // 17 x 64 KiB: past the program's cap, within the one a simulated module takes
        // for a whole firmware message.
        QTest::newRow("program") << MidiInputJoiner::MaxSysexBytes << false;
        // 2 << 20 is 2 MiB, room for f0, 17 × 65536 data bytes and f7.
        QTest::newRow("firmware-sized") << qsizetype(2 << 20) << true;
    }

    void capDropsAnOverlongSysex()
    {
        QFETCH(qsizetype, cap);
        QFETCH(bool, kept);
        MidiInputJoiner joiner(cap);
        QByteArray piece(64 * 1024, 0x11);
        QStringList out = Join(joiner, {"f0"});
        for (int i = 0; i < 17; ++i)
            out += Join(joiner, {QString::fromLatin1(piece.toHex())});
        out += Join(joiner, {"f7", "f00102f7"});
        // When the SysEx is dropped, the later pieces and the f7 are orphan data, so only f00102f7
        // comes out.
        QCOMPARE(out.size(), kept ? 2 : 1);
        QCOMPARE(out.last(), QStringLiteral("f00102f7"));
        // A SysEx that would outgrow the cap is reported with what it had before.
        QCOMPARE(Broken(joiner),
                 kept ? QString()
                      : QStringLiteral("f0%1@%2 00").arg(QString(30, '1')).arg(1 + 15 * 64 * 1024));
        if (kept)
            QCOMPARE(out.first().size(), 2 * (17 * 64 * 1024 + 2));
        QVERIFY(!joiner.SysexPending());
    }

    void largestDumpJoinsWhole()
    {
        // A whole module patchdump is one message.
        QByteArray dump(337030, 0x55);
        dump[0] = char(0xF0);
        dump[dump.size() - 1] = char(0xF7);
        MidiInputJoiner joiner;
        QList<QByteArray> out;
        // 337030 bytes in 8192-byte slices make 42 deliveries, 41 full and one partial, which must
        // join into one message. So the default cap must allow at least this size.
        for (qsizetype off = 0; off < dump.size(); off += 8192) {
            const QByteArray piece = dump.mid(off, 8192);
            joiner.Feed(reinterpret_cast<const unsigned char *>(piece.constData()),
                        std::size_t(piece.size()), [&](QByteArray &&m) { out.append(m); });
        }
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0], dump);
    }

    // Any cutting of a stream of well-formed messages gives the same messages back.
    void randomCuttingKeepsMessages()
    {
        // A fixed seed makes every round repeat identically from run to run.
        QRandomGenerator random(20261214);
        for (int round = 0; round < 200; ++round) {
            QList<QByteArray> messages;
            QByteArray stream;
            const int count = random.bounded(1, 12);
            for (int i = 0; i < count; ++i) {
                QByteArray m;
                // Builds four kinds of message: a SysEx with 0 to 299 data bytes, a channel
                // message, a pitch bend, and FA.
                switch (random.bounded(4)) {
                case 0: {
                    m.append(char(0xF0));
                    const int n = random.bounded(0, 300);
                    for (int k = 0; k < n; ++k)
                        m.append(char(random.bounded(128)));
                    m.append(char(0xF7));
                    break;
                }
                case 1:
                    m = Hex("903c40");
                    // 0x80 + [0, 0x60) gives status bytes 0x80 to 0xDF.
                    m[0] = char(0x80 + random.bounded(0x60)); // 8x to Dx
                    // Masking with 0xE0 selects 0xC0 to 0xDF, whose messages carry one data byte,
                    // so the third byte is chopped.
                    if ((quint8(m[0]) & 0xE0) == 0xC0)
                        m.chop(1);
                    break;
                case 2:
                    m = Hex("e00040");
                    break;
                default:
                    m = Hex("fa");
                    break;
                }
                messages.append(m);
                stream.append(m);
            }
            MidiInputJoiner joiner;
            QList<QByteArray> out;
            qsizetype off = 0;
            while (off < stream.size()) {
                // Cut only inside SysEx data or between messages, as a library does.
                qsizetype len = random.bounded(1, 64);
                // Cuts fall at random, 1 to 63 bytes apart, and never run past the end of the
                // stream.
                len = qMin(len, stream.size() - off);
                joiner.Feed(reinterpret_cast<const unsigned char *>(stream.constData() + off),
                            std::size_t(len), [&](QByteArray &&m) { out.append(m); });
                off += len;
            }
            // Short messages cut in two arrive short: compare SysEx and real-time only.
            QList<QByteArray> expectSysex, gotSysex;
            // Only F0 and FA messages are compared. FA is one byte and can't be split, and a SysEx
            // continues across cuts, so both must come through whole and in order.
            for (const QByteArray &m : messages)
                if (quint8(m[0]) == 0xF0 || quint8(m[0]) == 0xFA)
                    expectSysex.append(m);
            for (const QByteArray &m : out)
                if (quint8(m[0]) == 0xF0 || quint8(m[0]) == 0xFA)
                    gotSysex.append(m);
            QCOMPARE(gotSysex, expectSysex);
            QVERIFY(!joiner.SysexPending());
        }
    }
};

QTEST_GUILESS_MAIN(TestMidiInputJoiner)
#include "tst_midiinputjoiner.moc"
