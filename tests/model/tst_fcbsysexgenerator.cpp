/*
 * Exercises FCBSysexGenerator's 7-in-8 byte packing, which keeps SysEx payload bytes free of bit
 * 7, along with its request builder and its patch dump builder. Pack7in8 turns each group of seven
 * data bytes into seven low-7-bit bytes plus a bits byte whose bit i carries bit 7 of data byte i,
 * zero-padding a short last group. Unpack7in8 reverses whole groups only. The helpers hex,
 * fullImage and framed supply input and check message framing, and the patchdump tests unpack
 * message bodies to compare them with the source image.
 */
#include "FCBSysexGenerator.h"
#include "MidiOperation.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A 2048-byte image holding every byte value eight times, in a scrambled order.
QByteArray fullImage()
{
    // Since 167 is odd, i * 167 runs through all 256 values within each block of 256 indices, and
    // adding i / 256 only rotates each block, so each value still occurs once per block.
    QByteArray image(2048, Qt::Uninitialized);
    for (int i = 0; i < 2048; ++i)
        image[i] = char((i * 167 + i / 256) & 0xFF);
    return image;
}

// Header, command, only data bytes, F7.
bool framed(const QByteArray &msg, quint8 command)
{
    // The smallest accepted message is the six-byte Header(), one command byte and F7, eight bytes
    // in all.
    if (msg.size() < 8 || msg.left(6) != FCBSysexGenerator::Header() || quint8(msg[6]) != command ||
        quint8(msg.back()) != 0xF7)
        return false;
    // Every byte between the command and the closing F7 must be a 7-bit data byte, which is what
    // packing produces.
    for (qsizetype i = 7; i < msg.size() - 1; ++i)
        if (quint8(msg[i]) >= 0x80)
            return false;
    return true;
}
} // namespace

class TestFCBSysexGenerator : public QObject
{
    Q_OBJECT

private slots:
    void pack_data();
    void pack();
    void packUnpackAllValues();
    void unpackMasksAndStopsAtWholeGroups();
    void request_data();
    void request();
    void patchdump();
    void patchdumpPadding();
    void shortImagePages();
};

// Worked case for 81 02 FF: the low seven bits give 01 02 7F, four zero pads fill the group, and
// the bits byte 05 marks data bytes 0 and 2 as having had bit 7 set. Eight bytes need two groups,
// the second holding the lone 01 and six pads.
void TestFCBSysexGenerator::pack_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("packed");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("81 02 FF") << hex("8102FF") << hex("01027F0000000005");
    QTest::newRow("seven FF") << hex("FFFFFFFFFFFFFF") << hex("7F7F7F7F7F7F7F7F");
    QTest::newRow("eight bytes") << hex("8000000000000001")
                                 << hex("0000000000000001"
                                        "0100000000000000");
}

void TestFCBSysexGenerator::pack()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, packed);
    // Seeding the output with junk shows that Pack7in8 replaces its output rather than appending
    // to it.
    QByteArray out = "stale";
    FCBSysexGenerator::Pack7in8(data, out);
    QCOMPARE(out.toHex(' '), packed.toHex(' '));
    // In place as well.
    FCBSysexGenerator::Pack7in8(data, data);
    QCOMPARE(data, packed);
}

void TestFCBSysexGenerator::packUnpackAllValues()
{
    // Lengths 0 to 20 cover empty input, exact multiples of seven and every partial last group,
    // each with all 256 starting values; XOR with i * 0x35 varies the bytes within one array.
    for (int length = 0; length <= 20; ++length) {
        for (int value = 0; value < 256; ++value) {
            QByteArray data(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i)
                data[i] = char(value ^ (i * 0x35));
            QByteArray packed;
            FCBSysexGenerator::Pack7in8(data, packed);
            // For example, length 8 packs to (8 + 6) / 7 * 8 = 16 bytes: one full group plus one
            // padded group.
            QCOMPARE(packed.size(), qsizetype((length + 6) / 7 * 8));
            for (char c : packed)
                QVERIFY(quint8(c) < 0x80);
            QByteArray back;
            // With a length, the result is cut to the original size. Without one, each whole group
            // gives seven bytes, so the padding zeros stay at the end.
            FCBSysexGenerator::Unpack7in8(packed, back, length);
            QCOMPARE(back, data);
            FCBSysexGenerator::Unpack7in8(packed, back);
            QCOMPARE(back.left(length), data);
            QCOMPARE(back.size(), qsizetype((length + 6) / 7 * 7));
        }
    }
}

void TestFCBSysexGenerator::unpackMasksAndStopsAtWholeGroups()
{
    QByteArray out;
    // Stray bit 7s in the packed bytes are masked away; the bits byte alone decides.
    FCBSysexGenerator::Unpack7in8(hex("81027F8000000085"), out);
    QCOMPARE(out, hex("8102FF00000000"));
    // A trailing group cut short is not read.
    FCBSysexGenerator::Unpack7in8(hex("01027F0000000005"
                                      "01020304"),
                                  out);
    QCOMPARE(out, hex("8102FF00000000"));
    // Four bytes make no whole group, so nothing comes out, and the seven bytes left in out from
    // before are gone.
    FCBSysexGenerator::Unpack7in8(hex("0102037F"), out);
    QVERIFY(out.isEmpty());
    // Into its own input.
    QByteArray same = hex("01027F0000000005");
    FCBSysexGenerator::Unpack7in8(same, same, 3);
    QCOMPARE(same, hex("8102FF"));

    // A fixed seed keeps the rounds repeatable. Random sizes below 50 include partial trailing
    // groups, and repacking the unpacked bytes must restore the whole groups with every bit 7
    // cleared, the bits byte's included.
    QRandomGenerator random(8);
    for (int round = 0; round < 2000; ++round) {
        QByteArray packed(random.bounded(50), Qt::Uninitialized);
        for (auto &c : packed)
            c = char(random.bounded(256));
        FCBSysexGenerator::Unpack7in8(packed, out);
        const qsizetype whole = packed.size() / 8;
        QCOMPARE(out.size(), whole * 7);
        QByteArray again;
        FCBSysexGenerator::Pack7in8(out, again);
        QByteArray masked = packed.left(whole * 8);
        for (auto &c : masked)
            c = char(c & 0x7F);
        QCOMPARE(again, masked);
    }
}

// Version and dump requests use the fixed commands 40 and 4F and ignore the page. Page requests
// add the page to 50, so only pages 0 to 15 fit, and every other operation number is refused.
void TestFCBSysexGenerator::request_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("message"); // empty: refused
    QTest::newRow("version") << int(FcbVersion) << 0 << hex("F0002032010C40F7");
    QTest::newRow("version, page ignored") << int(FcbVersion) << 99 << hex("F0002032010C40F7");
    QTest::newRow("dump") << int(FcbDumpRequest) << 0 << hex("F0002032010C4FF7");
    QTest::newRow("page 0") << int(FcbPageRequest) << 0 << hex("F0002032010C50F7");
    QTest::newRow("page 15") << int(FcbPageRequest) << 15 << hex("F0002032010C5FF7");
    QTest::newRow("page 16") << int(FcbPageRequest) << 16 << QByteArray();
    QTest::newRow("page -1") << int(FcbPageRequest) << -1 << QByteArray();
    QTest::newRow("page 0xB0") << int(FcbPageRequest) << 0xB0 << QByteArray();
    for (int op : {-1, 0, 1, 3, 6, 8, 9, 14, 15})
        QTest::addRow("operation %d", op) << op << 0 << QByteArray();
}

void TestFCBSysexGenerator::request()
{
    QFETCH(int, operation);
    QFETCH(int, page);
    QFETCH(QByteArray, message);
    // Prefilled bytes show that a built request is appended after existing content, while a
    // refusal leaves the output untouched.
    QByteArray out = "held";
    QCOMPARE(FCBSysexGenerator::BuildRequest(operation, page, out), !message.isEmpty());
    QCOMPARE(out.toHex(' '), (QByteArray("held") + message).toHex(' '));
}

void TestFCBSysexGenerator::patchdump()
{
    const QByteArray image = fullImage();
    QByteArray message;
    // The three stale entries show that the page list is replaced by exactly sixteen pages.
    QList<QByteArray> pages(3, QByteArray("stale"));
    FCBSysexGenerator generator;
    generator.BuildPatchdump(image, message, pages);

    // A 2048-byte image needs 293 groups (2048 / 7 rounded up), so the body is 293 * 8 = 2344
    // bytes and the message is 7 + 2344 + 1 = 2352 bytes.
    QCOMPARE(message.size(), qsizetype(2352));
    QVERIFY(framed(message, 0x0F));
    QByteArray back;
    FCBSysexGenerator::Unpack7in8(QByteArrayView(message).sliced(7, 2344), back, 2048);
    QCOMPARE(back, image);

    QCOMPARE(pages.size(), qsizetype(16));
    QByteArray joined;
    for (int p = 0; p < 16; ++p) {
        const QByteArray &page = pages[p];
        // Each 128-byte page needs 19 groups, giving 7 + 152 + 1 = 160 bytes, sent under commands
        // 10 to 1F.
        QCOMPARE(page.size(), qsizetype(160));
        QVERIFY2(framed(page, quint8(0x10 + p)), qPrintable(QString::number(p)));
        FCBSysexGenerator::Unpack7in8(QByteArrayView(page).sliced(7, 152), back, 128);
        QCOMPARE(back, image.mid(128 * p, 128));
        joined += back;
    }
    QCOMPARE(joined, image);
    QCOMPARE(quint8(pages[15][6]), quint8(0x1F));

    // Building again gives the same bytes.
    QByteArray message2;
    QList<QByteArray> pages2;
    // The same build without an object, into an empty list, must match byte for byte.
    FCBSysexGenerator::BuildPatchdump(image, message2, pages2);
    QCOMPARE(message2, message);
    QCOMPARE(pages2, pages);
}

// The last group of the whole dump holds 4 image bytes, of a page 2: the rest is zero pads.
void TestFCBSysexGenerator::patchdumpPadding()
{
    const QByteArray image(2048, char(0xFF));
    QByteArray message;
    QList<QByteArray> pages;
    FCBSysexGenerator::BuildPatchdump(image, message, pages);
    // 2048 = 292 * 7 + 4, so the final group holds four 7F bytes, three zero pads and the bits
    // byte 0F before F7.
    QCOMPARE(message.right(9).toHex(' '), hex("7F7F7F7F0000000FF7").toHex(' '));
    // Each page holds 128 = 18 * 7 + 2 bytes, leaving two 7F bytes, five pads and the bits byte 03
    // in its last group.
    for (const QByteArray &page : pages)
        QCOMPARE(page.right(9).toHex(' '), hex("7F7F0000000000"
                                               "03F7")
                                               .toHex(' '));
}

void TestFCBSysexGenerator::shortImagePages()
{
    const QByteArray image(300, '\x11');
    QByteArray message;
    QList<QByteArray> pages;
    FCBSysexGenerator::BuildPatchdump(image, message, pages);
    // 300 bytes need 43 groups. Pages 0 and 1 take 128 bytes each and page 2 takes the remaining
    // 44, which need seven groups. Pages 3 to 15 still exist but hold only the header, command and
    // F7.
    QCOMPARE(message.size(), qsizetype(7 + 43 * 8 + 1));
    QCOMPARE(pages.size(), qsizetype(16));
    QCOMPARE(pages[0].size(), qsizetype(160));
    QCOMPARE(pages[1].size(), qsizetype(160));
    QCOMPARE(pages[2].size(), qsizetype(7 + 7 * 8 + 1)); // 44 bytes
    for (int p = 3; p < 16; ++p)
        QCOMPARE(pages[p], FCBSysexGenerator::Header() + char(0x10 + p) + char(0xF7));

    // An empty image still yields a framed dump with an empty body, plus sixteen pages.
    FCBSysexGenerator::BuildPatchdump({}, message, pages);
    QCOMPARE(message, hex("F0002032010C0FF7"));
    QCOMPARE(pages.size(), qsizetype(16));
}

QTEST_GUILESS_MAIN(TestFCBSysexGenerator)
#include "tst_fcbsysexgenerator.moc"
