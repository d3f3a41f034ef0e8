/*
 * Checks the program's embedded pictures and icons against what drawing them needs. Data rows give
 * each resource path with its expected pixel size; other tests check that overlays are fully
 * opaque, that states of one switch or logo look different, that the main picture's bottom rows
 * are clear, and that the icon file holds three square frames. Most checks convert to ARGB32 first
 * so that alpha can be read the same way for every stored format.
 */
#include "AppResources.h"

#include <QImage>
#include <QImageReader>
#include <QtTest>

// The program paints its overlays by resource path into fixed rectangles of the picture,
// so every image must exist with the size of its rectangle.
class TestArt : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs before every data and test function, so resource paths resolve when the
    // rows are built.
    void initTestCase() { AppResources::init(); }
    void sizes_data();
    void sizes();
    void overlaysAreOpaque_data();
    void overlaysAreOpaque();
    void pictureLeavesRoomForThePanels();
    void statesDiffer();
    void assistantIconFile();
};

void TestArt::sizes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // The path is also the row name, so a failure names the image.
    auto add = [](const QString &path, QSize size) {
        QTest::newRow(qPrintable(path)) << path << size;
    };
    add(":/resources/fcb.png", {1600, 519});
    for (const char *n : {"led", "led_off"})
        add(QStringLiteral(":/resources/%1.png").arg(n), {16, 16});
    for (const char *n : {"exprled", "exprled_off"})
        add(QStringLiteral(":/resources/%1.png").arg(n), {16, 8});
    for (const char *n : {"swled", "swled_off"})
        add(QStringLiteral(":/resources/%1.png").arg(n), {13, 4});
    for (const char *n : {"plus_on", "plus_off"})
        add(QStringLiteral(":/resources/%1.png").arg(n), {19, 23});
    // Each logo is listed with and without "_glow": 3 × 2 = 6 rows, such as
    // ":/resources/fcbzel_glow.png".
    for (const char *logo : {"dhfcb", "fcbzel", "fcb1010"})
        for (const char *glow : {"", "_glow"})
            add(QStringLiteral(":/resources/%1%2.png").arg(logo, glow), {320, 48});
    for (const char *state : {"on", "off", "dis"})
        for (const char *glow : {"", "_glow"})
            add(QStringLiteral(":/resources/logo_%1%2.png").arg(state, glow), {86, 72});
    // The three suffixes for two names give six 64×64 rows.
    for (const char *s : {"", "_dis", "_glow"}) {
        add(QStringLiteral(":/resources/download%1.png").arg(s), {64, 64});
        add(QStringLiteral(":/resources/upload%1.png").arg(s), {64, 64});
    }
    // Four suffixes for two names give eight rows, the two names with different sizes.
    for (const char *s : {"", "_dis", "_glow", "_dis_glow"}) {
        add(QStringLiteral(":/resources/presetconfig%1.png").arg(s), {128, 19});
        add(QStringLiteral(":/resources/globalconfig%1.png").arg(s), {127, 16});
    }
    for (const char *s : {"", "_sel", "_glow"})
        add(QStringLiteral(":/resources/grid%1.png").arg(s), {52, 55});
    add(":/resources/mode.png", {52, 55});
    for (const char *n : {"stomp", "stomp_dis", "momentary", "momentary_dis", "no_stomp"})
        add(QStringLiteral(":/resources/%1.png").arg(n), {31, 53});
    for (const char *n : {"global", "global_dis", "no_global"})
        add(QStringLiteral(":/resources/%1.png").arg(n), {21, 21});
    // The ten digits plus "d", "b" and "null" all share one 27×39 cell.
    for (const char *n : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "d", "b", "null"})
        add(QStringLiteral(":/resources/%1.png").arg(n), {27, 39});
    add(":/resources/foot.png", {32, 32});
    add(":/resources/foot_sel.png", {32, 32});
    add(":/resources/about.png", {550, 333});
    // The assistant's side picture stands as tall as the assistant window.
    add(":/resources/fcb_side.png", {201, 542});
    for (const char *n : {"refresh", "refresh_clicked", "midi_on", "midi_off", "midi_dis"})
        add(QStringLiteral(":/resources/%1.png").arg(n), {-1, -1});
    for (const char *n :
         {"new", "open", "save", "exit", "dh_icon", "help", "send", "receive", "pref", "wizard",
          "import_text", "import_syx", "export_text", "export_syx", "printer", "error"})
        add(QStringLiteral(":/icons/%1.png").arg(n), {32, 32});
    add(":/icons/dh2_icon.PNG", {256, 256});
    for (const char *n : {"copy", "paste", "up", "down", "add", "delete"})
        add(QStringLiteral(":/icons/%1.png").arg(n), {16, 16});
    add(":/icons/jack1.gif", {32, 32});
}

void TestArt::sizes()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image(path);
    // A null image means the path is missing or the data could not be decoded.
    QVERIFY2(!image.isNull(), qPrintable(path));
    // Only the {-1, -1} rows skip the size check.
    if (size.isValid())
        QCOMPARE(image.size(), size);
}

void TestArt::overlaysAreOpaque_data()
{
    // Drawn over each other in place: a glow or lit state must be covered completely by
    // the plain or unlit one.
    QTest::addColumn<QString>("path");
    for (const char *n : {"fcb_side",    "led_off",  "exprled_off", "swled_off", "plus_off",
                          "null",        "no_stomp", "no_global",   "stomp_dis", "momentary_dis",
                          "global_dis",  "dhfcb",    "fcbzel",      "fcb1010",   "logo_dis",
                          "logo_off",    "download", "upload_dis",  "grid",      "presetconfig_dis",
                          "globalconfig"})
        QTest::newRow(n) << QStringLiteral(":/resources/%1.png").arg(n);
}

void TestArt::overlaysAreOpaque()
{
    QFETCH(QString, path);
    // An image without an alpha channel converts to alpha 255 everywhere.
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    // QVERIFY2 returns on the first pixel that is not opaque, and the message gives its
    // coordinates.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QVERIFY2(qAlpha(image.pixel(x, y)) == 255,
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(path).arg(x).arg(y)));
}

void TestArt::pictureLeavesRoomForThePanels()
{
    // The panels start ten pixels above the picture's lower edge; those rows stay clear.
    const QImage image = QImage(":/resources/fcb.png").convertToFormat(QImage::Format_ARGB32);
    // fcb.png is 519 rows high, so rows 509 to 518 are checked, on every seventh column (x = 0, 7,
    // …, 1596).
    for (int y = 509; y < image.height(); ++y)
        for (int x = 0; x < image.width(); x += 7)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    // ... while the board itself is solid where the switches are.
    QCOMPARE(qAlpha(image.pixel(97, 439)), 255);
    // Two sample points on the board must be fully opaque.
    QCOMPARE(qAlpha(image.pixel(1220, 300)), 255);
}

void TestArt::statesDiffer()
{
    const QList<QStringList> groups{
        {"led", "led_off"},
        {"exprled", "exprled_off"},
        {"swled", "swled_off"},
        {"plus_on", "plus_off"},
        {"logo_on", "logo_off", "logo_dis", "logo_on_glow"},
        {"download", "download_dis", "download_glow"},
        {"grid", "grid_sel", "grid_glow"},
        {"presetconfig", "presetconfig_dis", "presetconfig_glow", "presetconfig_dis_glow"},
        {"globalconfig", "globalconfig_dis", "globalconfig_glow", "globalconfig_dis_glow"},
        {"stomp", "stomp_dis", "no_stomp"},
        {"global", "global_dis", "no_global"},
        {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "d", "b", "null"},
        {"midi_on", "midi_off", "midi_dis"}};
    // Each pair is compared once (j > i): a group of four gives 6 comparisons, the 13 digit images
    // 78. QImage equality needs the same size, format and pixels.
    for (const QStringList &group : groups)
        for (int i = 0; i < group.size(); ++i)
            for (int j = i + 1; j < group.size(); ++j)
                QVERIFY2(QImage(":/resources/" + group[i] + ".png") !=
                             QImage(":/resources/" + group[j] + ".png"),
                         qPrintable(group[i] + " == " + group[j]));
}

// The assistant's window icon is a Windows icon file with three sizes of the program icon.
void TestArt::assistantIconFile()
{
    // canRead fails when no reader handles the data, and errorString then says why.
    QImageReader reader(QStringLiteral(":/icons/dh_icon.ico"));
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    // Three frames are expected, so the loop below reads exactly indices 0 to 2.
    QCOMPARE(reader.imageCount(), 3);
    QList<int> sizes;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        sizes << image.width();
        // Each frame must be square.
        QCOMPARE(image.height(), image.width());
        // A tile on a clear ground.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        // A transparent top-left corner and an opaque centre.
        QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        // Only the 32-pixel frame is compared with the PNG; the 16 and 48 frames are checked only
        // for shape and alpha.
        if (image.width() != 32)
            continue;
        // The 32-pixel image is the program icon's PNG, give or take rounding.
        const QImage png =
            QImage(QStringLiteral(":/icons/dh_icon.png")).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const QRgb a = image.pixel(x, y), b = png.pixel(x, y);
                // Each channel may differ by up to 2, for example alpha 253 against 255 passes.
                // Colour is ignored where the icon pixel is fully transparent.
                QVERIFY2(qAbs(qAlpha(a) - qAlpha(b)) <= 2 &&
                             (qAlpha(a) == 0 ||
                              (qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 &&
                               qAbs(qBlue(a) - qBlue(b)) <= 2)),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
    }
    // The test does not fix the frame order, so the widths are sorted before comparing.
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, (QList<int>{16, 32, 48}));
}

// QTEST_MAIN builds the application object and runs the private slots in their declared order.
QTEST_MAIN(TestArt)
#include "tst_art.moc"
