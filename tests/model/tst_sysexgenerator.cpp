/*
 * Tests the SysexGenerator static helpers and instance builders by comparing their output with
 * fixed byte strings and checking round trips through Unpack7in9. Pack7in9 turns each group of up
 * to 7 payload bytes into 9 bytes: the 7 bytes with bit 7 cleared, a byte holding the 7 cleared
 * bits, and a check byte that is the XOR of the 8 bytes before it. A short last group is padded
 * with zeros. The message builders wrap the packed payload in an F0 … F7 frame, and the tests
 * check the exact frame for each kind and operation. Randomised cases use fixed seeds, so each run
 * sees the same bytes.
 */
#include "MidiOperation.h"
#include "SysexGenerator.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Fills n bytes with values 0–255 drawn from the given generator, so a seeded generator always
// gives the same bytes.
QByteArray randomBytes(QRandomGenerator &random, qsizetype n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (auto &b : bytes)
        b = char(random.bounded(256));
    return bytes;
}

// Every byte after the leading F0 and before the trailing F7 is a data byte.
bool onlyDataBytesInside(const QByteArray &msg)
{
    // The size guard comes first so that front() and back() are never called on an empty array.
    if (msg.size() < 2 || quint8(msg.front()) != 0xF0 || quint8(msg.back()) != 0xF7)
        return false;
    for (qsizetype i = 1; i < msg.size() - 1; ++i)
        if (quint8(msg[i]) >= 0x80)
            return false;
    return true;
}
} // namespace

class TestSysexGenerator : public QObject
{
    Q_OBJECT

private slots:
    void pack_data();
    void pack();
    void packUnpackAllValues();
    void packInPlace();
    void unpackFindsBadGroup_data();
    void unpackFindsBadGroup();
    void unpackIgnoresCutOffGroup();
    void unpackLimit();
    void unpackRandomBytesNeverOverreads();
    void emptyMessages_data();
    void emptyMessages();
    void unknownKindRefused_data();
    void unknownKindRefused();
    void dataMessagesHoldOnlyDataBytes();
    void patchdumpAndFirmware();
    void largestPatchdump();
    void calibrationData();
    void calibrationRequest();
    void moduleRequest_data();
    void moduleRequest();
    void unlockRequest_data();
    void unlockRequest();
    void testMessage_data();
    void testMessage();
    void testMessageSeed();
};

void TestSysexGenerator::pack_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("packed");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // 81 02 FF packs as 01 02 7F plus four zero pads. The bits byte is 05 because bytes 0 and 2
    // had bit 7 set. The check byte is 01^02^7F^05 = 79.
    QTest::newRow("81 02 FF") << hex("8102FF")
                              << hex("01027F0000000005"
                                     "79");
    // Seven 7F bytes XOR to 7F, and XOR with the bits byte 7F gives a check byte of 00.
    QTest::newRow("seven FF") << hex("FFFFFFFFFFFFFF") << hex("7F7F7F7F7F7F7F7F00");
    QTest::newRow("abc") << QByteArray("abc") << hex("616263000000000060");
    // An eighth byte starts a second group: 80 packs as 00, six pad zeros, bits byte 01 and check
    // byte 01.
    QTest::newRow("eight bytes") << hex("0102030405060780")
                                 << hex("010203040506070000"
                                        "000000000000000101");
}

void TestSysexGenerator::pack()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, packed);
    // Starting from non-empty output shows that Pack7in9 replaces the array rather than appending
    // to it. The hex comparison below prints readable bytes when the test fails.
    QByteArray out = "stale";
    SysexGenerator::Pack7in9(data, out);
    QCOMPARE(out.toHex(' '), packed.toHex(' '));
}

// Every byte value at every position of every length up to 20 survives a round trip.
void TestSysexGenerator::packUnpackAllValues()
{
    for (int length = 0; length <= 20; ++length) {
        for (int value = 0; value < 256; ++value) {
            QByteArray data(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i)
                data[i] = char(value ^ (i * 0x35));
            QByteArray packed;
            SysexGenerator::Pack7in9(data, packed);
            // The size is the number of groups, rounded up, times 9; for example, length 8 gives
            // (8+6)/7 = 2 groups, which is 18 bytes.
            QCOMPARE(packed.size(), qsizetype((length + 6) / 7 * 9));
            for (char c : packed)
                QVERIFY(quint8(c) < 0x80);

            QByteArray back;
            QVERIFY(SysexGenerator::Unpack7in9(packed, back, length));
            QCOMPARE(back, data);
            // Without a limit the padding comes back as zeros.
            QVERIFY(SysexGenerator::Unpack7in9(packed, back));
            QCOMPARE(back.size(), qsizetype((length + 6) / 7 * 7));
            QCOMPARE(back.left(length), data);
            // The tail past length must be all zero bytes: 7 pad bytes for length 0 would be
            // wrong, but length 0 gives 0 groups and an empty tail.
            QVERIFY(back.mid(length).count('\0') == back.size() - length);
        }
    }
}

void TestSysexGenerator::packInPlace()
{
    QByteArray bytes = hex("8102FF");
    // Input and output are the same array, so both Pack7in9 and Unpack7in9 must work when their
    // arguments alias.
    SysexGenerator::Pack7in9(bytes, bytes);
    QCOMPARE(bytes, hex("01027F000000000579"));
    QVERIFY(SysexGenerator::Unpack7in9(bytes, bytes, 3));
    QCOMPARE(bytes, hex("8102FF"));
}

void TestSysexGenerator::unpackFindsBadGroup_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint8>("flip");
    QTest::newRow("first data byte") << 0 << 0 << quint8(0x01);
    // Offset 7 is the bits byte and offset 8 the check byte of a group. Offsets 0–6 are data
    // bytes.
    QTest::newRow("bits byte") << 3 << 7 << quint8(0x40);
    QTest::newRow("check byte") << 5 << 8 << quint8(0x10);
    QTest::newRow("last group") << 14 << 6 << quint8(0x20);
    QTest::newRow("stray bit 7") << 7 << 2 << quint8(0x80);
    QTest::newRow("stray bit 7 in check") << 9 << 8 << quint8(0x80);
}

void TestSysexGenerator::unpackFindsBadGroup()
{
    QFETCH(int, group);
    QFETCH(int, offset);
    QFETCH(quint8, flip);
    // Each row gets its own seed, so the random payload differs from row to row but stays the same
    // between runs.
    QRandomGenerator random(group * 31 + offset);
    // A payload of 100 bytes rounds up to 15 groups of 9, which is the 135 bytes checked next.
    const QByteArray data = randomBytes(random, 100); // 15 groups
    QByteArray packed;
    SysexGenerator::Pack7in9(data, packed);
    QCOMPARE(packed.size(), 135);
    // Flips bits in one byte of the chosen group, so only that group's check should fail.
    packed[group * 9 + offset] = char(quint8(packed[group * 9 + offset]) ^ flip);

    QByteArray out = "previous";
    qsizetype bad = -1;
    // On failure the index of the bad group is reported through the pointer, and the output is
    // emptied rather than left as "previous".
    QVERIFY(!SysexGenerator::Unpack7in9(packed, out, 100, &bad));
    QCOMPARE(bad, qsizetype(group));
    QVERIFY(out.isEmpty());
}

// A group cut short by the end of the message is neither unpacked nor checked.
void TestSysexGenerator::unpackIgnoresCutOffGroup()
{
    QByteArray packed;
    SysexGenerator::Pack7in9(QByteArray("fourteen bytes"), packed);
    // The 14 payload bytes fill exactly 2 groups.
    QCOMPARE(packed.size(), 18);
    for (int extra = 1; extra < 9; ++extra) {
        QByteArray out;
        // Between 1 and 8 extra bytes never complete a third group of 9, so the extra bytes are
        // dropped.
        QVERIFY(SysexGenerator::Unpack7in9(packed + QByteArray(extra, '\x55'), out));
        QCOMPARE(out, QByteArray("fourteen bytes"));
    }
    QByteArray out;
    // With 17 bytes only group 0 is whole, so just its 7 bytes come back.
    QVERIFY(SysexGenerator::Unpack7in9(QByteArrayView(packed).first(17), out));
    QCOMPARE(out, QByteArray("fourtee"));
}

void TestSysexGenerator::unpackLimit()
{
    QByteArray packed;
    // The 10 bytes take 2 groups: 18 packed bytes and 14 bytes of room.
    SysexGenerator::Pack7in9(QByteArray("abcdefghij"), packed);
    QByteArray out;
    QVERIFY(SysexGenerator::Unpack7in9(packed, out, 0));
    QVERIFY(out.isEmpty());
    QVERIFY(SysexGenerator::Unpack7in9(packed, out, 8));
    QCOMPARE(out, QByteArray("abcdefgh"));
    // Asking for more than the groups hold gives what they hold.
    QVERIFY(SysexGenerator::Unpack7in9(packed, out, 1000));
    QCOMPARE(out.size(), 14);
    // Groups past the limit are still checked.
    packed[12] = char(packed[12] ^ 1);
    QVERIFY(!SysexGenerator::Unpack7in9(packed, out, 3));
}

// Random input: a group passes exactly when its check byte matches, and what passes packs
// back to the input masked to 7 bits.
void TestSysexGenerator::unpackRandomBytesNeverOverreads()
{
    QRandomGenerator random(7);
    int passed = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray packed = randomBytes(random, random.bounded(40));
        // Make most inputs valid so both paths run.
        for (qsizetype g = 0; g + 9 <= packed.size(); g += 9) {
            quint8 check = 0;
            for (int k = 0; k < 8; ++k)
                check ^= quint8(packed[g + k]);
            if (random.bounded(4) != 0)
                packed[g + 8] = char(check);
        }
        QByteArray out;
        qsizetype bad = -1;
        const bool ok = SysexGenerator::Unpack7in9(packed, out, -1, &bad);
        // Any trailing bytes short of a group are not counted.
        const qsizetype whole = packed.size() / 9;
        if (!ok) {
            QVERIFY(bad >= 0 && bad < whole);
            continue;
        }
        ++passed;
        QCOMPARE(out.size(), whole * 7);
        QByteArray again;
        SysexGenerator::Pack7in9(out, again);
        // Unpacking then packing again gives the input with bit 7 cleared, so a bit 7 that passes
        // the check is dropped.
        QByteArray masked = packed.left(whole * 9);
        for (auto &c : masked)
            c = char(c & 0x7F);
        QCOMPARE(again, masked);
    }
    // Makes sure a fair share of the 4000 rounds reached the success path.
    QVERIFY(passed > 100);
}

void TestSysexGenerator::emptyMessages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("message");
    // The frame is F0 7E 7E, the command byte for the kind, 00 00, and then F7 when there is no
    // payload.
    QTest::newRow("patchdump") << int(SysexGenerator::Patchdump) << hex("F07E7E500000F7");
    QTest::newRow("KindQ") << int(SysexGenerator::KindQ) << hex("F07E7E510000F7");
    QTest::newRow("KindS") << int(SysexGenerator::KindS) << hex("F07E7E530000F7");
    QTest::newRow("firmware") << int(SysexGenerator::Firmware) << hex("F07E7E550000F7");
    // Calibration data uses a 9-byte head: command 47 followed by the five bytes that
    // CalibrationAddress() returns.
    QTest::newRow("calibration") << int(SysexGenerator::CalibrationData)
                                 << hex("F07E7E47036020602FF7");
}

void TestSysexGenerator::emptyMessages()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, message);
    QByteArray out = "stale";
    QVERIFY(SysexGenerator::BuildMessage({}, kind, out));
    QCOMPARE(out.toHex(' '), message.toHex(' '));

    // With a payload: the same frame around the packed bytes.
    QVERIFY(SysexGenerator::BuildMessage("abc", kind, out));
    QByteArray packed;
    SysexGenerator::Pack7in9("abc", packed);
    // The payload is packed and placed between the head and the closing F7.
    QCOMPARE(out, message.left(message.size() - 1) + packed + hex("F7"));
}

void TestSysexGenerator::unknownKindRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("-1") << -1;
    QTest::newRow("5") << 5;
    // 0x50 is the command byte of Patchdump, not a kind, so it is refused like any other unknown
    // kind.
    QTest::newRow("0x50") << 0x50;
    QTest::newRow("int max") << std::numeric_limits<int>::max();
}

void TestSysexGenerator::unknownKindRefused()
{
    QFETCH(int, kind);
    QCOMPARE(SysexGenerator::CommandForKind(kind), -1);
    QByteArray out = hex("F07E7E500000F7");
    // A refused kind empties the prepared output and does not leave the old message in it.
    QVERIFY(!SysexGenerator::BuildMessage("payload", kind, out));
    QVERIFY(out.isEmpty());
    SysexGenerator generator;
    out = hex("F07E7E550000F7");
    QVERIFY(!generator.BuildFirmwareMessage("payload", kind, out));
    QVERIFY(out.isEmpty());
}

void TestSysexGenerator::dataMessagesHoldOnlyDataBytes()
{
    QRandomGenerator random(2);
    for (int kind = 0; kind <= 4; ++kind) {
        // Kinds 0–4 are the five kinds listed above. Only CalibrationData has the longer head.
        const qsizetype head = kind == SysexGenerator::CalibrationData ? 9 : 6;
        for (int length : {0, 1, 6, 7, 8, 16, 255, 256, 1000}) {
            QByteArray payload = randomBytes(random, length);
            // Indices that are multiples of 3 up to 999 reach every residue modulo 256, so the
            // 1000-byte payload holds all 256 values.
            for (int i = 0; i < length; ++i)
                if (i % 3 == 0)
                    payload[i] = char(i); // every byte value turns up
            QByteArray msg;
            QVERIFY(SysexGenerator::BuildMessage(payload, kind, msg));
            // For example, length 8 with a 6-byte head gives 6 + 2·9 + 1 = 25 bytes.
            QCOMPARE(msg.size(), head + (length + 6) / 7 * 9 + 1);
            QVERIFY2(onlyDataBytesInside(msg), qPrintable(QString::number(kind)));
            QByteArray back;
            QVERIFY(SysexGenerator::Unpack7in9(
                QByteArrayView(msg).sliced(head, msg.size() - head - 1), back, length));
            QCOMPARE(back, payload);
        }
    }
}

void TestSysexGenerator::patchdumpAndFirmware()
{
    SysexGenerator generator;
    QByteArray direct;
    QByteArray out;
    QVERIFY(SysexGenerator::BuildMessage("setup bytes", SysexGenerator::Patchdump, direct));
    // BuildPatchdump returns nothing and must give the same bytes as BuildMessage with Patchdump.
    generator.BuildPatchdump("setup bytes", out);
    QCOMPARE(out, direct);
    QVERIFY(generator.BuildFirmwareMessage("firmware", SysexGenerator::Firmware, out));
    QCOMPARE(out.left(6), hex("F07E7E550000"));
    QVERIFY(SysexGenerator::BuildMessage("firmware", SysexGenerator::Firmware, direct));
    QCOMPARE(out, direct);
    // The payload may be the output array itself.
    QByteArray same = "abc";
    generator.BuildPatchdump(same, same);
    QCOMPARE(same, hex("F07E7E500000616263000000000060F7"));
}

void TestSysexGenerator::largestPatchdump()
{
    QRandomGenerator random(262127);
    const QByteArray payload = randomBytes(random, 262127);
    QByteArray msg;
    SysexGenerator().BuildPatchdump(payload, msg);
    // The 262127 bytes make 37447 groups, or 337023 packed bytes, plus the 6-byte head and F7.
    QCOMPARE(msg.size(), qsizetype(337030));
    QVERIFY(onlyDataBytesInside(msg));
    QByteArray back;
    QVERIFY(SysexGenerator::Unpack7in9(QByteArrayView(msg).sliced(6, msg.size() - 7), back,
                                       payload.size()));
    QCOMPARE(back, payload);
}

void TestSysexGenerator::calibrationData()
{
    // The 16 bytes make groups of 7, 7 and 2. F0 loses bit 7 to become 70, and the first group
    // gets bits byte 08 and check byte 1D.
    const QByteArray block = hex("0A7F10F00102030405060708090A8B8C");
    QByteArray msg;
    SysexGenerator::BuildCalibrationData(block, msg);
    QCOMPARE(msg.size(), 37);
    QCOMPARE(msg.toHex(' '), hex("F07E7E47036020602F"
                                 "0A7F107001020308"
                                 "1D"
                                 "0405060708090A00"
                                 "0B"
                                 "0B0C000000000003"
                                 "04"
                                 "F7")
                                 .toHex(' '));

    QRandomGenerator random(16);
    for (int round = 0; round < 200; ++round) {
        const QByteArray b = randomBytes(random, 16);
        SysexGenerator::BuildCalibrationData(b, msg);
        QCOMPARE(msg.size(), 37);
        QVERIFY(onlyDataBytesInside(msg));
        // Bytes 4–8 of the message are the address, and the 27 packed bytes start at index 9.
        QCOMPARE(msg.mid(4, 5), SysexGenerator::CalibrationAddress());
        QByteArray back;
        QVERIFY(SysexGenerator::Unpack7in9(QByteArrayView(msg).sliced(9, 27), back, 16));
        QCOMPARE(back, b);
    }
}

void TestSysexGenerator::calibrationRequest()
{
    QByteArray out = "stale";
    SysexGenerator::BuildCalibrationRequest(out);
    // The request is the 44 command plus the same address with no payload; the stale content is
    // replaced.
    QCOMPARE(out, hex("F07E7E44036020602FF7"));
}

void TestSysexGenerator::moduleRequest_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QByteArray>("message"); // empty: refused
    // Module requests are only a command byte inside F0 7E 7E … F7.
    QTest::newRow("version") << int(ModuleVersion) << hex("F07E7E30F7");
    QTest::newRow("dump request") << int(ModuleDumpRequest) << hex("F07E7E52F7");
    // 0x30 is the version request's command byte, not an operation value, so it is refused.
    for (int op : {-1, 0, 2, 4, 5, 6, 7, 10, 11, 14, 15, 0x30})
        QTest::addRow("operation %d", op) << op << QByteArray();
}

void TestSysexGenerator::moduleRequest()
{
    QFETCH(int, operation);
    QFETCH(QByteArray, message);
    QByteArray out = "held";
    QCOMPARE(SysexGenerator::BuildModuleRequest(operation, out), !message.isEmpty());
    // A successful build appends to the existing bytes, and a refused one leaves them untouched.
    QCOMPARE(out, QByteArray("held") + message);
}

void TestSysexGenerator::unlockRequest_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("message"); // empty: refused
    QTest::newRow("unlock 0") << int(FirmwareUnlock) << 0 << hex("F07E7E3900F7");
    // The value is sent as one data byte, so it must fall in 0–7F; 80 and above and negative
    // values are refused.
    QTest::newRow("unlock 7F") << int(FirmwareUnlock) << 0x7F << hex("F07E7E397FF7");
    QTest::newRow("value 80") << int(FirmwareUnlock) << 0x80 << QByteArray();
    QTest::newRow("value F7") << int(FirmwareUnlock) << 0xF7 << QByteArray();
    QTest::newRow("value -1") << int(FirmwareUnlock) << -1 << QByteArray();
    QTest::newRow("version op") << int(ModuleVersion) << 1 << QByteArray();
    QTest::newRow("firmware send op") << int(FirmwareSend) << 1 << QByteArray();
    QTest::newRow("no op") << 0 << 1 << QByteArray();
}

void TestSysexGenerator::unlockRequest()
{
    QFETCH(int, operation);
    QFETCH(int, value);
    QFETCH(QByteArray, message);
    QByteArray out = hex("F7");
    QCOMPARE(SysexGenerator::BuildUnlockRequest(operation, value, out), !message.isEmpty());
    // Appends after the existing F7, so a refused row must leave the array at just that byte.
    QCOMPARE(out, hex("F7") + message);
}

void TestSysexGenerator::testMessage_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("corrupt");
    for (int count : {-3, 0, 1, 7, 8, 9, 64, 1000})
        for (bool corrupt : {false, true})
            QTest::addRow("%d%s", count, corrupt ? " corrupt" : "") << count << corrupt;
}

void TestSysexGenerator::testMessage()
{
    QFETCH(int, count);
    QFETCH(bool, corrupt);
    QByteArray out = "stale";
    SysexGenerator::BuildTestMessage(count, corrupt, out);
    // A negative count acts as zero data bytes. The frame is F0 7E 7D, the data, then F7.
    const int n = qMax(count, 0);
    QCOMPARE(out.size(), qsizetype(n + 4));
    QCOMPARE(out.left(3), hex("F07E7D"));
    QCOMPARE(quint8(out.back()), quint8(0xF7));
    for (int i = 0; i < n; ++i) {
        const quint8 b = quint8(out[3 + i]);
        // With the corrupt flag, data byte 7 is F0, a status byte inside the message. All other
        // data bytes stay below 80.
        if (corrupt && i == 7)
            QCOMPARE(b, quint8(0xF0));
        else
            QVERIFY(b < 0x80);
    }
    if (n == 0 && !corrupt)
        QCOMPARE(out, hex("F07E7DF7"));
}

void TestSysexGenerator::testMessageSeed()
{
    QByteArray a, b, c;
    // The seeded overload makes the random data bytes repeat exactly for the same seed.
    SysexGenerator::BuildTestMessage(200, false, 42, a);
    SysexGenerator::BuildTestMessage(200, false, 42, b);
    SysexGenerator::BuildTestMessage(200, false, 43, c);
    QCOMPARE(a, b);
    QVERIFY(a != c);
    // With the corrupt flag, F0 takes the place of data byte 7 and the random bytes move on.
    SysexGenerator::BuildTestMessage(200, true, 42, c);
    QCOMPARE(c.size(), a.size());
    // Index 10 is data byte 7 after the 3-byte head.
    QCOMPARE(c.left(10), a.left(10));
    QCOMPARE(quint8(c[10]), quint8(0xF0));
    // The corrupt message's bytes after F0 are the plain message's bytes moved one place right.
    // The last random byte falls off, so the size stays the same.
    QCOMPARE(c.mid(11, 192), a.mid(10, 192));
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_GUILESS_MAIN(TestSysexGenerator)
#include "tst_sysexgenerator.moc"
