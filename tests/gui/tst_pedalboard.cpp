/*
 * Checks the pedal-board picture of the main window through a PictureDriver. It covers hit tests
 * that map picture points to foot switches, pedals, buttons and indicators at picture scales 1.0
 * and 0.6, and which switches count as stomp switches for each controller type and mode. It also
 * checks how LEDs, display digits, preset names, indicators, hover glows, tooltips and cursors
 * appear. Drawing checks cut a region from the shown picture and compare it with the bare board
 * image plus an overlay resource, allowing a per-channel difference of 2. Each test builds its own
 * driver, so no board state carries from one test to the next.
 */
#include "FCBSetup.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "PedalBoard.h"
#include "PictureDriver.h"
#include "Preset.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "SwitchSimulator.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QtTest>

namespace {
// The bare picture at scale 1.0 with the overlay drawn on it, as the window draws it.
QImage expectedAt(const QRect &rect, const QString &overlay)
{
    // The board image is cut to rect before anything is painted, so the overlay lands at the cut's
    // origin and is stretched into rect's size; for the 16x16 LED rect the LED image fills 0,0 to
    // 15,15 of the result.
    QImage expected = QImage(QStringLiteral(":/resources/fcb.png"))
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                          .copy(rect);
    QPainter p(&expected);
    // Smooth scaling only matters when the overlay's size differs from rect's; the small tolerance
    // callers allow in maxDifference leaves room for the blend's rounding.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), rect.size()), QImage(overlay));
    return expected;
}

// Largest difference of any channel between two images of the same format and size.
int maxDifference(const QImage &a, const QImage &b)
{
    // A size mismatch returns 256, one above the largest possible channel difference of 255, so
    // every caller's check of at most 2 or at most 1 fails instead of reading outside the smaller
    // image.
    if (a.size() != b.size())
        return 256;
    // Each pixel adds the largest of its four channel differences; for example (10,20,30,255)
    // against (12,20,27,255) gives 3, and the result is the worst such value over the whole image.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                              qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

// Returns the bounding box of every pixel whose value differs, built by uniting 1x1 rects;
// identical images give an empty QRect. It reads b at a's coordinates, so b must be at least as
// large as a.
QRect differingArea(const QImage &a, const QImage &b)
{
    QRect area;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}
} // namespace

// Geometry, hit tests and drawing of the pedal-board picture.
class TestPedalBoard : public QObject
{
    Q_OBJECT

private slots:
    // Sets an organization name, so that settings the window reads or writes through QSettings
    // land under that name and not under the application's own.
    void initTestCase();

    void switchHits_data();
    void switchHits();
    void buttonAndPedalHits_data();
    void buttonAndPedalHits();
    void indicatorHits_data();
    void indicatorHits();
    void stompSwitches_data();
    void stompSwitches();

    void ledsMatchTheirImages();
    void display_data();
    void display();
    void presetNamesAndIndicators();
    void hoverGlowChangesOnlyItsButton();
    void tooltipsAndCursors_data();
    void tooltipsAndCursors();
    void pressActsOnWhatIsUnderIt_data();
    void pressActsOnWhatIsUnderIt();
    void leavingTakesTheGlow();
};

void TestPedalBoard::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("fcbtest"));
}

// Rows give a window size, the picture scale that size must yield, a point in label coordinates
// and the expected switch: 0 to 9 for foot switches 1 to 10, 10 for up, 11 for down, -1 for none.
// Each pair of rows probes one pixel inside and one just outside an edge.
void TestPedalBoard::switchHits_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("sw");
    // The 1620x800 window yields scale 1.0 and the 980x700 window yields 0.6; switchHits checks
    // this before the hit itself.
    const QSize full(1620, 800), small(980, 700);
    // At scale 1.0 switch 1 spans x 69 to 125 and reaches down to y 477, so 68 and 478 fall
    // outside it.
    QTest::newRow("1.0 switch 1 left edge") << full << 1.0 << QPoint(69, 401) << 0;
    QTest::newRow("1.0 left of switch 1") << full << 1.0 << QPoint(68, 401) << -1;
    QTest::newRow("1.0 switch 1 bottom right") << full << 1.0 << QPoint(125, 477) << 0;
    QTest::newRow("1.0 below switch 1") << full << 1.0 << QPoint(125, 478) << -1;
    QTest::newRow("1.0 switch 6 left edge") << full << 1.0 << QPoint(151, 181) << 5;
    QTest::newRow("1.0 switch 10 right edge") << full << 1.0 << QPoint(863, 257) << 9;
    QTest::newRow("1.0 switch 5") << full << 1.0 << QPoint(750, 430) << 4;
    QTest::newRow("1.0 up") << full << 1.0 << QPoint(971, 181) << 10;
    QTest::newRow("1.0 left of up") << full << 1.0 << QPoint(970, 181) << -1;
    QTest::newRow("1.0 down") << full << 1.0 << QPoint(1027, 477) << 11;
    QTest::newRow("1.0 between rows") << full << 1.0 << QPoint(100, 300) << -1;
    // The 0.6 edges follow from the 1.0 ones: 69 * 0.6 = 41.4 and the row expects 42 as the first
    // hit; 125 * 0.6 = 75 and 477 * 0.6 = 286.2 give 75 and 286 as the last hits.
    QTest::newRow("0.6 switch 1") << small << 0.6 << QPoint(42, 241) << 0;
    QTest::newRow("0.6 left of switch 1") << small << 0.6 << QPoint(41, 241) << -1;
    QTest::newRow("0.6 switch 1 bottom") << small << 0.6 << QPoint(75, 286) << 0;
    QTest::newRow("0.6 below switch 1") << small << 0.6 << QPoint(75, 287) << -1;
    // The up switch's left edge is 971 at 1.0; 971 * 0.6 = 582.6, so 583 hits and 582 misses.
    QTest::newRow("0.6 up") << small << 0.6 << QPoint(583, 109) << 10;
    QTest::newRow("0.6 left of up") << small << 0.6 << QPoint(582, 109) << -1;
}

void TestPedalBoard::switchHits()
{
    QFETCH(QSize, window);
    QFETCH(double, scale);
    QFETCH(QPoint, point);
    QFETCH(int, sw);
    // The scale comes from the window size handed to the driver, so it is compared first and a
    // wrong scale shows as such instead of as a missed hit.
    PictureDriver d(5, PictureDriver::moduleSetup(), nullptr, window);
    QCOMPARE(d.board()->pictureScale(), scale);
    QCOMPARE(d.board()->switchAt(point.x(), point.y()), sw);
}

// The expected column is 1 or 0 for the isOver tests, read as a bool, and a pedal index or -1 for
// pedalAt.
void TestPedalBoard::buttonAndPedalHits_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("expected");
    const QSize full(1620, 800), small(980, 700);
    QTest::newRow("grid 0.6 top left") << small << "grid" << QPoint(285, 9) << 1;
    QTest::newRow("grid 0.6 bottom right") << small << "grid" << QPoint(315, 41) << 1;
    QTest::newRow("grid 0.6 right of it") << small << "grid" << QPoint(316, 41) << 0;
    QTest::newRow("grid 0.6 left of it") << small << "grid" << QPoint(284, 9) << 0;
    QTest::newRow("connect area edge") << full << "connect" << QPoint(52, 16) << 1;
    // This point is on the drawn connect button but outside its clickable area, whose edge starts
    // at 52,16.
    QTest::newRow("connect drawn, not area") << full << "connect" << QPoint(45, 10) << 0;
    QTest::newRow("send area") << full << "send" << QPoint(101, 147) << 1;
    QTest::newRow("send below") << full << "send" << QPoint(101, 148) << 0;
    QTest::newRow("receive") << full << "receive" << QPoint(54, 156) << 1;
    QTest::newRow("logo") << full << "logo" << QPoint(442, 50) << 1;
    QTest::newRow("logo outside") << full << "logo" << QPoint(443, 50) << 0;
    QTest::newRow("preset toggle") << full << "preset" << QPoint(642, 18) << 1;
    QTest::newRow("global toggle") << full << "global" << QPoint(937, 33) << 1;
    QTest::newRow("global toggle outside") << full << "global" << QPoint(938, 33) << 0;
    // Pedal A's area runs from 1136,171 to 1304,469; the one-pixel rows around it expect -1, so
    // its border is not part of the pedal.
    QTest::newRow("pedal A inside") << full << "pedal" << QPoint(1136, 171) << 0;
    QTest::newRow("pedal A left border") << full << "pedal" << QPoint(1135, 171) << -1;
    QTest::newRow("pedal A top border") << full << "pedal" << QPoint(1136, 170) << -1;
    QTest::newRow("pedal A bottom right") << full << "pedal" << QPoint(1304, 469) << 0;
    QTest::newRow("pedal A bottom border") << full << "pedal" << QPoint(1304, 470) << -1;
    QTest::newRow("pedal B") << full << "pedal" << QPoint(1380, 300) << 1;
    QTest::newRow("pedal B right border") << full << "pedal" << QPoint(1549, 300) << -1;
}

void TestPedalBoard::buttonAndPedalHits()
{
    QFETCH(QSize, window);
    QFETCH(QString, element);
    QFETCH(QPoint, point);
    QFETCH(int, expected);
    PictureDriver d(5, PictureDriver::moduleSetup(), nullptr, window);
    const PedalBoard *b = d.board();
    const int x = point.x(), y = point.y();
    // A name that none of the branches handles leaves -2, which matches no expected value and
    // fails the comparison.
    int got = -2;
    if (element == "grid")
        got = b->isOverGridButton(x, y);
    else if (element == "connect")
        got = b->isOverConnectButton(x, y);
    else if (element == "send")
        got = b->isOverSendButton(x, y);
    else if (element == "receive")
        got = b->isOverReceiveButton(x, y);
    else if (element == "logo")
        got = b->isOverControllerLogo(x, y);
    else if (element == "preset")
        got = b->isOverPresetConfigToggle(x, y);
    else if (element == "global")
        got = b->isOverGlobalConfigToggle(x, y);
    else if (element == "pedal")
        got = b->pedalAt(x, y);
    QCOMPARE(got, expected);
}

// The mode numbers are the ones moduleSetup takes; the row names say which mode each is. upPresses
// is the number of up-switch presses made before the hit test.
void TestPedalBoard::indicatorHits_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("upPresses");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("sw");
    // Switch 1's stomp indicator starts at x 152 and its momentary indicator lies to its right at
    // 182, both at y 342.
    QTest::newRow("stomp of switch 1") << 0 << 0 << "stomp" << QPoint(152, 342) << 0;
    QTest::newRow("left of stomp 1") << 0 << 0 << "stomp" << QPoint(151, 342) << -1;
    QTest::newRow("momentary of switch 1") << 0 << 0 << "momentary" << QPoint(182, 342) << 0;
    QTest::newRow("stomp of switch 10") << 0 << 0 << "stomp" << QPoint(916, 177) << 9;
    // Switch 1's global indicator spans 152,474 to 172,494, so 173 misses.
    QTest::newRow("global of switch 1") << 0 << 0 << "global" << QPoint(152, 474) << 0;
    QTest::newRow("global 1 bottom right") << 0 << 0 << "global" << QPoint(172, 494) << 0;
    QTest::newRow("right of global 1") << 0 << 0 << "global" << QPoint(173, 494) << -1;
    QTest::newRow("global of switch 6") << 0 << 0 << "global" << QPoint(235, 260) << 5;
    // In direct-select mode the same points that hit indicators in regular mode give -1.
    QTest::newRow("direct select: no stomps") << 2 << 0 << "stomp" << QPoint(152, 342) << -1;
    QTest::newRow("direct select: no globals") << 2 << 0 << "global" << QPoint(152, 474) << -1;
    QTest::newRow("20 stomps: stomp rect in bank 10") << 3 << 0 << "stomp" << QPoint(152, 342) << 0;
    QTest::newRow("bank select: globals in bank 0") << 4 << 0 << "global" << QPoint(152, 474) << 0;
    // One up press in bank-select mode moves to bank 100, per the row name, where the global
    // indicator hit test finds nothing.
    QTest::newRow("bank select: none in bank 100") << 4 << 1 << "global" << QPoint(152, 474) << -1;
    QTest::newRow("stompbox mode: no globals") << 1 << 0 << "global" << QPoint(152, 474) << -1;
}

void TestPedalBoard::indicatorHits()
{
    QFETCH(int, mode);
    QFETCH(int, upPresses);
    QFETCH(QString, kind);
    QFETCH(QPoint, point);
    QFETCH(int, sw);
    PictureDriver d(5, PictureDriver::moduleSetup(mode), nullptr);
    // The presses go through the driver's switch simulator, so the board's bank changes before the
    // hit test reads it.
    for (int i = 0; i < upPresses; ++i)
        d.pressSwitch(SwitchSimulator::SwitchUp);
    const PedalBoard *b = d.board();
    if (kind == "global")
        QCOMPARE(b->globalIndicatorAt(point.x(), point.y()), sw);
    else
        QCOMPARE(b->stompIndicatorAt(point.x(), point.y(), kind == "momentary"), sw);
}

// Type 5 rows use the module setup with the given mode; types 6 and 7 get an FCBSetup with the
// firmware flag, stomp mode and lower-row global set, as the row names describe. The last column
// lists the foot switches that act as stomp switches.
void TestPedalBoard::stompSwitches_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("lowerRow");
    QTest::addColumn<int>("upPresses");
    QTest::addColumn<QList<int>>("stompSwitches");
    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("module regular") << 5 << 0 << false << 0 << all;
    QTest::newRow("module stompbox mode") << 5 << 1 << false << 0 << all;
    QTest::newRow("module direct select") << 5 << 2 << false << 0 << QList<int>{};
    QTest::newRow("module 20 stomps, bank 10") << 5 << 3 << false << 0 << all;
    QTest::newRow("module bank select") << 5 << 4 << false << 0 << all;
    // With lowerRow off the upper five switches (indices 5 to 9) are stomp switches, with it on
    // the lower five (0 to 4).
    QTest::newRow("zel stompbox, upper row") << 6 << 1 << false << 0 << QList<int>{5, 6, 7, 8, 9};
    QTest::newRow("zel stompbox, lower row") << 6 << 1 << true << 0 << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("zel regular") << 6 << 0 << false << 0 << QList<int>{};
    QTest::newRow("factory") << 7 << 1 << false << 0 << QList<int>{};
}

void TestPedalBoard::stompSwitches()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(bool, lowerRow);
    QFETCH(int, upPresses);
    QFETCH(QList<int>, stompSwitches);
    // Exactly one of setup and fcb is set: type 5 gets a module Setup, every other type a
    // configured FCBSetup.
    Setup *setup = type == 5 ? PictureDriver::moduleSetup(mode) : nullptr;
    FCBSetup *fcb = nullptr;
    if (type != 5) {
        fcb = new FCBSetup;
        fcb->SetZelFirmware(type == 6);
        fcb->SetStompMode(mode == 1);
        // The lower-row global takes 1 or 0, and it is only read back as which row of five the
        // stomp switches use.
        fcb->SetGlobal(GlobalStompsLowerRow, lowerRow ? 1 : 0);
    }
    PictureDriver d(type, setup, fcb);
    for (int i = 0; i < upPresses; ++i)
        d.pressSwitch(SwitchSimulator::SwitchUp);
    QList<int> got;
    // Only the ten foot switches are asked; up and down are never stomp switches in these rows.
    for (int i = 0; i < 10; ++i)
        if (d.sim()->isStompSwitch(i))
            got << i;
    QCOMPARE(got, stompSwitches);
}

void TestPedalBoard::ledsMatchTheirImages()
{
    Setup *setup = PictureDriver::moduleSetup();
    PictureDriver d(5, setup, nullptr);
    const QRect led = d.board()->switchLedRect(2);
    // Switch 3's LED sits at a fixed 16x16 rect at the default scale.
    QCOMPARE(led, QRect(402, 342, 16, 16));
    QVERIFY(maxDifference(d.picture().copy(led), expectedAt(led, ":/resources/led_off.png")) <= 2);
    d.pressSwitch(2);
    // A preset state of 1 means the switch's preset is selected, which must show as the lit LED.
    QCOMPARE(d.sim()->presetState(2), 1);
    QVERIFY(maxDifference(d.picture().copy(led), expectedAt(led, ":/resources/led.png")) <= 2);
    // Another switch: the first goes out again, however often it was drawn.
    d.pressSwitch(7);
    d.pressSwitch(2);
    d.pressSwitch(7);
    QVERIFY(maxDifference(d.picture().copy(led), expectedAt(led, ":/resources/led_off.png")) <= 2);
    const QRect other = d.board()->switchLedRect(7);
    QVERIFY(maxDifference(d.picture().copy(other), expectedAt(other, ":/resources/led.png")) <= 2);
}

// Rows give the operation mode, the switches pressed in order, the resource names of the left and
// right digit images ("null" included) and whether the sign is lit. QList<int>(7, up) is seven
// presses of the up switch.
void TestPedalBoard::display_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("sign");
    const int up = SwitchSimulator::SwitchUp, down = SwitchSimulator::SwitchDown;
    QTest::newRow("regular bank 7") << 0 << QList<int>(7, up) << "0"
                                    << "7" << false;
    // Twelve up presses reach bank 12, shown as the digits 1 and 2.
    QTest::newRow("regular bank 12") << 0 << QList<int>(12, up) << "1"
                                     << "2" << false;
    QTest::newRow("regular bank 0 after down") << 0 << QList<int>{up, down} << "0"
                                               << "0" << false;
    QTest::newRow("bank select up to 100") << 4 << QList<int>{up} << "d"
                                           << "b" << false;
    QTest::newRow("direct select, nothing entered") << 2 << QList<int>{} << "0"
                                                    << "0" << false;
    // In direct select, switch index 2 enters the digit 3 and the right digit stays blank; index 9
    // then enters 0.
    QTest::newRow("direct select first digit 3") << 2 << QList<int>{2} << "3"
                                                 << "null" << false;
    QTest::newRow("direct select 3 then 0") << 2 << QList<int>{2, 9} << "3"
                                            << "0" << false;
    // In the 20-stomps mode one up press reaches bank 11, per the row name, which lights the sign
    // and blanks both digits.
    QTest::newRow("20 stomps, bank 11 lights the sign") << 3 << QList<int>{up} << "null"
                                                        << "null" << true;
    QTest::newRow("20 stomps, down waits for digits") << 3 << QList<int>{down} << "null"
                                                      << "null" << false;
}

void TestPedalBoard::display()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, presses);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, sign);
    PictureDriver d(5, PictureDriver::moduleSetup(mode), nullptr);
    for (int sw : presses)
        d.pressSwitch(sw);
    const PedalBoard *b = d.board();
    // The digit and sign rects are given in scale-1.0 picture coordinates and converted by the
    // board, so the same check holds at any scale.
    const QRect l = b->scaledRect(991, 21, 27, 39), r = b->scaledRect(1018, 21, 27, 39);
    const QRect s = b->scaledRect(965, 30, 19, 23);
    const QImage shown = d.picture();
    QVERIFY(maxDifference(shown.copy(l), expectedAt(l, ":/resources/" + left + ".png")) <= 2);
    QVERIFY(maxDifference(shown.copy(r), expectedAt(r, ":/resources/" + right + ".png")) <= 2);
    QVERIFY(maxDifference(shown.copy(s), expectedAt(s, sign ? ":/resources/plus_on.png"
                                                            : ":/resources/plus_off.png")) <= 2);
}

void TestPedalBoard::presetNamesAndIndicators()
{
    Setup *setup = PictureDriver::moduleSetup();
    // Fixed preset 3 belongs to foot switch 4 and preset 4 to switch 5; both changes are made
    // before the driver draws the picture.
    setup->FixedPreset(3)->SetName(QStringLiteral("CRUNCH"));
    setup->FixedPreset(4)->SetType(ItemStompbox);
    PictureDriver d(5, setup, nullptr);
    const QImage shown = d.picture();
    // The name field is filled and carries dark text.
    const QRect field = d.board()->presetNameRect(3, true);
    // Switch 4's name field is 150 pixels wide while switch 1's is 135, so the two fields are
    // checked separately.
    QCOMPARE(field, QRect(514, 312, 150, 20));
    QCOMPARE(d.board()->presetNameRect(0, true), QRect(45, 312, 135, 20));
    // Counts pixels whose gray value is below 100; more than 20 of them means text was written,
    // since an empty field is filled with the light colour checked next.
    int dark = 0;
    for (int y = field.top(); y <= field.bottom(); ++y)
        for (int x = field.left(); x <= field.right(); ++x)
            dark += qGray(shown.pixel(x, y)) < 100;
    QVERIFY(dark > 20);
    QCOMPARE(QColor(shown.pixel(field.topLeft())), QColor(216, 218, 215));
    // Stompbox switch 5: stomp lit, momentary disabled; switch 4: both disabled.
    const QRect stomp = d.board()->stompIndicatorRect(4, false);
    QVERIFY(maxDifference(shown.copy(stomp), expectedAt(stomp, ":/resources/stomp.png")) <= 2);
    const QRect mom = d.board()->stompIndicatorRect(4, true);
    QVERIFY(maxDifference(shown.copy(mom), expectedAt(mom, ":/resources/momentary_dis.png")) <= 2);
    const QRect plain = d.board()->stompIndicatorRect(3, false);
    QVERIFY(maxDifference(shown.copy(plain), expectedAt(plain, ":/resources/stomp_dis.png")) <= 2);

    // Direct Select: no names, no indicators.
    Setup *direct = PictureDriver::moduleSetup(DirectSelectMode);
    PictureDriver e(5, direct, nullptr);
    const QImage bare = e.picture();
    QVERIFY(maxDifference(bare.copy(stomp), expectedAt(stomp, ":/resources/no_stomp.png")) <= 2);
    const QRect global = e.board()->globalIndicatorRect(3);
    QVERIFY(maxDifference(bare.copy(global), expectedAt(global, ":/resources/no_global.png")) <= 2);
    // The name field is the bare picture: no name written.
    direct->FixedPreset(3)->SetName(QStringLiteral("CRUNCH"));
    e.window()->redrawPicture();
    const QImage base = QImage(QStringLiteral(":/resources/fcb.png"))
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(maxDifference(e.picture().copy(field), base.copy(field)) <= 2);
}

void TestPedalBoard::hoverGlowChangesOnlyItsButton()
{
    // Type 7 with a default FCBSetup, and no module setup.
    PictureDriver d(7, nullptr, new FCBSetup);
    const QImage before = d.picture();
    // This point lies over the controller logo, whose hit area ends at x 442.
    d.move(d.at(200, 25));
    QVERIFY(d.board()->hover.logo);
    const QImage glowing = d.picture();
    // The logo rect runs from 123,3 to 442,50 at scale 1.0, the same edge the logo hit test uses,
    // so every changed pixel must fall inside it.
    const QRect logo = d.board()->scaledRect(123, 3, 320, 48);
    const QRect changed = differingArea(before, glowing);
    QVERIFY(!changed.isEmpty());
    // On failure the message prints the changed area's position and size.
    QVERIFY2(logo.contains(changed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                    .arg(changed.x())
                                                    .arg(changed.y())
                                                    .arg(changed.width())
                                                    .arg(changed.height())));
    QVERIFY(maxDifference(glowing.copy(logo), expectedAt(logo, ":/resources/fcb1010_glow.png")) <=
            2);
    // Away again: the picture is as it was.
    d.move(d.at(700, 300));
    QVERIFY(!d.board()->hover.logo);
    QVERIFY(maxDifference(d.picture(), before) <= 1);
    // The send button shows no glow while not connected.
    d.move(d.at(78, 124));
    QVERIFY(!d.board()->hover.send);
    QVERIFY(maxDifference(d.picture(), before) <= 1);
}

// Rows give a point in picture coordinates, the tooltip the label must show there and the cursor
// shape, as an int so that QTest can store it.
void TestPedalBoard::tooltipsAndCursors_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("cursor");
    QTest::newRow("logo") << QPoint(200, 25) << "click here to choose your controller type"
                          << int(Qt::PointingHandCursor);
    QTest::newRow("connect without ports")
        << QPoint(76, 40) << "Select MIDI ports first" << int(Qt::PointingHandCursor);
    QTest::newRow("grid") << QPoint(500, 40) << "Toggle preset grid view"
                          << int(Qt::PointingHandCursor);
    QTest::newRow("preset toggle")
        << QPoint(700, 25) << "Toggle preset configuration screen" << int(Qt::PointingHandCursor);
    QTest::newRow("global toggle")
        << QPoint(870, 25) << "Toggle global configuration screen" << int(Qt::PointingHandCursor);
    QTest::newRow("stomp") << QPoint(160, 360) << "make this switch a stompbox"
                           << int(Qt::PointingHandCursor);
    QTest::newRow("momentary") << QPoint(190, 360) << "make this switch a momentary effect"
                               << int(Qt::PointingHandCursor);
    QTest::newRow("global") << QPoint(160, 480) << "make this a global switch"
                            << int(Qt::PointingHandCursor);
    // A foot switch shows a bitmap cursor and no tooltip; a pedal and an empty area show the
    // arrow.
    QTest::newRow("switch") << QPoint(97, 440) << "" << int(Qt::BitmapCursor);
    QTest::newRow("pedal") << QPoint(1200, 300) << "" << int(Qt::ArrowCursor);
    QTest::newRow("nothing") << QPoint(700, 300) << "" << int(Qt::ArrowCursor);
}

void TestPedalBoard::tooltipsAndCursors()
{
    QFETCH(QPoint, point);
    QFETCH(QString, tip);
    QFETCH(int, cursor);
    PictureDriver d(5, PictureDriver::moduleSetup(), nullptr);
    // Every move starts from nothing: the global indicator's tooltip does not linger.
    d.move(d.at(160, 480));
    d.move(point);
    QCOMPARE(d.label()->toolTip(), tip);
    QCOMPARE(int(d.label()->cursor().shape()), cursor);
    // The expression pedal A slider and its LCD panel are shown only while the pointer is over
    // pedal A, the row at 1200,300.
    auto *sliderA = d.window()->findChild<QWidget *>("sliderExprA");
    QCOMPARE(sliderA->isVisibleTo(d.window()), point == QPoint(1200, 300));
    // Over a pedal its LCD shows too (stacked over the picture: see the form's order).
    auto *lcdA = d.window()->findChild<QWidget *>("pnlExprA");
    QCOMPARE(lcdA->isVisibleTo(d.window()), point == QPoint(1200, 300));
}

// Each row moves the pointer to one place and then presses at another; "opens" names the
// configuration screen the press must open.
void TestPedalBoard::pressActsOnWhatIsUnderIt_data()
{
    QTest::addColumn<QPoint>("lastMove");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QString>("opens"); // "preset" or "global"
    QTest::newRow("grid hovered last") << QPoint(500, 40) << QPoint(700, 25) << "preset";
    QTest::newRow("switch hovered last") << QPoint(97, 440) << QPoint(870, 25) << "global";
    QTest::newRow("nothing hovered last") << QPoint(700, 300) << QPoint(700, 25) << "preset";
}

// A press acts on what lies under the pointer when it comes, whatever the last move found.
void TestPedalBoard::pressActsOnWhatIsUnderIt()
{
    QFETCH(QPoint, lastMove);
    QFETCH(QPoint, press);
    QFETCH(QString, opens);
    // The prompter records any question the window asks, so a press that wrongly reaches the grid
    // button would leave an entry in asked.
    ScriptedPrompter prompter;
    PictureDriver d(5, PictureDriver::moduleSetup(), nullptr);
    d.move(d.at(lastMove.x(), lastMove.y()));
    const QPoint at = d.at(press.x(), press.y());
    // The press comes without a move to its own point first, so the hover state the window holds
    // is still the one from lastMove.
    d.pressResting(at);
    d.release(at);
    QCOMPARE(d.window()->isPresetConfigOpen(), opens == "preset");
    QCOMPARE(d.window()->isGlobalConfigOpen(), opens == "global");
    // Neither the grid's notice nor the switch's output: they were not under the press.
    QVERIFY(prompter.asked.isEmpty());
    // -1 means no preset was selected, so no foot switch acted on the press.
    QCOMPARE(d.sim()->selectedPreset(), -1);
    QVERIFY(opens == "preset" ? d.board()->hover.presetConfig : d.board()->hover.globalConfig);
}

// The pointer leaves the picture (for the window's edge, or a widget over it): no button
// keeps glowing as if the pointer were still on it.
void TestPedalBoard::leavingTakesTheGlow()
{
    // Type 7 with a default FCBSetup; 700,25 lies over the preset configuration toggle, whose glow
    // changes the picture by more than 2.
    PictureDriver d(7, nullptr, new FCBSetup);
    const QImage before = d.picture();
    d.move(d.at(700, 25));
    QVERIFY(d.board()->hover.presetConfig);
    QVERIFY(maxDifference(d.picture(), before) > 2);
    // The Leave event is sent straight to the label, as Qt sends it when the pointer leaves the
    // widget or a widget covers it.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(d.label(), &leave);
    // A default-constructed Hover is the state with nothing hovered; the tooltip must be empty and
    // the picture back within 1 of the original.
    QVERIFY(d.board()->hover == PedalBoard::Hover());
    QVERIFY(d.label()->toolTip().isEmpty());
    QVERIFY(maxDifference(d.picture(), before) <= 1);
}

QTEST_MAIN(TestPedalBoard)
#include "tst_pedalboard.moc"
