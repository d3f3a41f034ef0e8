// Draws every image of the program: the FCB1010 picture, its overlays, the logos, the
// cursors and the action icons. Usage: fcb-artgen <source root>; writes into
// <root>/resources and <root>/icons. Everything is painted from code, so the art can be
// regenerated and changed in review like any other source.
//
// The overlays are drawn by the program over the picture and replace each other in place
// (a lit LED over an unlit one, a glowing button over a plain one), so each is opaque and
// carries the panel colour of the spot it covers.

#include "PngWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>

namespace {

// Source root from the first argument; every file is written under it.
QString gRoot;
// Counts the files written by save and saveIco; main prints it at the end.
int gWritten = 0;
// save adds each image narrower than 400 pixels here, so the board and the about and assistant
// pictures stay off the review sheet.
QList<QImage> gSheet; // small images, for the optional review sheet

// The overlays are filled with these colours to match the spots of the board they cover: kPanel
// for the top plate, kPlate for the indicator plates, kGlass for the display window.
const QColor kPanel(44, 46, 50);    // powder-coated top plate
const QColor kPlate(27, 28, 31);    // recessed indicator plates
const QColor kGlass(36, 6, 6);      // red display window
const QColor kStrip(216, 218, 215); // scribble strips (the program refills them)
const QColor kPrint(214, 216, 218); // white panel print
const QColor kAmber(255, 150, 30);
const QColor kCyan(60, 200, 255);

// Text is drawn with whatever font the system matches to this family, so the images can differ on
// a machine that lacks it.
const char *kSans = "DejaVu Sans";

// Every image is premultiplied ARGB; the default fill is transparent, and the overlays pass an
// opaque colour instead.
QImage canvas(int w, int h, const QColor &fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

// Creates the parent directories first; any write failure ends the run with exit code 1, so the
// run stops at the first file that cannot be written.
void save(const QImage &img, const QString &rel)
{
    const QString path = gRoot + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!PngWriter::write(img, path)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        std::exit(1);
    }
    ++gWritten;
    if (img.width() < 400)
        gSheet.append(img);
}

// A contact sheet of every small image at twice its size, for review.
void writeSheet(const QString &path)
{
    // The sheet has a fixed size and is never enlarged, so images past its bottom edge are cut
    // off; its save result is not checked.
    QImage sheet = canvas(1400, 900, QColor(194, 194, 194));
    QPainter p(&sheet);
    int x = 8, y = 8, rowH = 0;
    for (const QImage &img : gSheet) {
        const QImage big =
            img.scaled(img.size() * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Wraps to a new row when the doubled image would pass the right margin of 8 pixels; at x
        // = 1300 a 100-pixel image needs 1400, more than 1392, so it starts the next row.
        if (x + big.width() > sheet.width() - 8) {
            x = 8;
            y += rowH + 8;
            rowH = 0;
        }
        p.drawImage(x, y, big);
        x += big.width() + 8;
        rowH = std::max(rowH, big.height());
    }
    p.end();
    sheet.save(path);
}

// Antialiasing for shapes, text and scaled images; every drawing function turns it on right after
// opening its painter.
void hints(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Sizes are in pixels, not points, so the images do not depend on the screen's resolution.
QFont font(int px, int weight = QFont::Bold, bool italic = false, const char *family = kSans)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(weight));
    f.setItalic(italic);
    return f;
}

// A soft halo: the path stroked several times with growing, fading pens.
void halo(QPainter &p, const QPainterPath &path, const QColor &c, int radius)
{
    p.save();
    // Strokes from the widest pen down; alpha grows from 0.10 toward 0.35 as the pen narrows, so
    // the layers stack darkest near the path. Radius 7 gives widths 14, 10, 6 and 2 with alpha
    // 0.10, 0.17, 0.24 and 0.31.
    for (int r = radius; r > 0; r -= 2) {
        QColor k = c;
        k.setAlphaF(0.10 + 0.25 * (1.0 - double(r) / radius));
        p.strokePath(path, QPen(k, r * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    p.restore();
}

void screw(QPainter &p, QPointF c)
{
    // The gradient centre sits up and left of the head, which puts the highlight there; the two
    // lines form a cross slot.
    QRadialGradient g(c + QPointF(-2, -2), 8);
    g.setColorAt(0, QColor(190, 192, 196));
    g.setColorAt(1, QColor(90, 92, 96));
    p.setPen(QPen(QColor(20, 20, 22), 1));
    p.setBrush(g);
    p.drawEllipse(c, 7, 7);
    p.setPen(QPen(QColor(40, 40, 44), 2));
    p.drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
    p.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
}

void printText(QPainter &p, const QRectF &r, const QString &text, int px,
               Qt::Alignment align = Qt::AlignCenter, const QColor &c = kPrint,
               int weight = QFont::Bold, double spacing = 0)
{
    QFont f = font(px, weight);
    if (spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, align, text);
}

// A soft shadow cast to the lower right: layers of thin black, each a step wider.
void castShadow(QPainter &p, const QRectF &shape, QPointF offset, int layers, int alpha,
                qreal radius)
{
    // Each layer is drawn in the same faint black, one pixel wider than the next, so a point
    // inside all layers gets every coat and the shadow darkens toward the shape. Callers draw the
    // shape afterwards so it covers the shadow's centre.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, alpha));
    for (int i = layers; i > 0; --i)
        p.drawRoundedRect(shape.translated(offset).adjusted(-i, -i, i, i), radius + i, radius + i);
}

// ---------------------------------------------------------------- the pedal board

void footSwitch(QPainter &p, int cx, int cy)
{
    // The housing is 100 by 84 pixels, centred on cx, cy.
    const QRectF housing(cx - 50, cy - 42, 100, 84);
    castShadow(p, housing, QPointF(3, 4), 6, 22, 10);
    QLinearGradient metal(housing.topLeft(), housing.bottomLeft());
    metal.setColorAt(0, QColor(120, 123, 128));
    metal.setColorAt(0.15, QColor(86, 89, 94));
    metal.setColorAt(1, QColor(52, 54, 58));
    p.setPen(QPen(QColor(14, 14, 16), 1.5));
    p.setBrush(metal);
    p.drawRoundedRect(housing, 9, 9);

    const QRectF top = housing.adjusted(7, 6, -7, -8);
    QLinearGradient rubber(top.topLeft(), top.bottomLeft());
    rubber.setColorAt(0, QColor(62, 63, 67));
    rubber.setColorAt(1, QColor(30, 31, 34));
    p.setPen(QPen(QColor(10, 10, 12), 1));
    p.setBrush(rubber);
    p.drawRoundedRect(top, 6, 6);
    // Grip ribs of the rubber top.
    for (double y = top.top() + 8; y < top.bottom() - 5; y += 6) {
        p.setPen(QPen(QColor(15, 15, 17), 1.6));
        p.drawLine(QPointF(top.left() + 7, y + 1), QPointF(top.right() - 7, y + 1));
        p.setPen(QPen(QColor(78, 80, 85), 1));
        p.drawLine(QPointF(top.left() + 7, y), QPointF(top.right() - 7, y));
    }
    // A faint white line along the top edge of the housing catches the light.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.drawLine(QPointF(housing.left() + 8, housing.top() + 1.5),
               QPointF(housing.right() - 8, housing.top() + 1.5));
}

void indicatorPlates(QPainter &p, int bx, int by)
{
    // Positions are relative to the switch's LED corner bx, by; the first plate spans the two
    // 31-pixel stomp marker spots at bx + 72 and bx + 102, and the second holds the 21-pixel
    // global marker at bx + 72, by + 132, as withDefaultOverlays places them.
    p.setPen(QPen(QColor(70, 72, 77), 1));
    p.setBrush(kPlate);
    p.drawRoundedRect(QRectF(bx + 69.5, by - 3.5, 67, 60), 3, 3);
    p.drawRoundedRect(QRectF(bx + 69.5, by + 129.5, 27, 27), 3, 3);
}

void expressionPedal(QPainter &p, int x, const QString &name)
{
    // The base is wider and taller than the treadle it frames, whose top starts at y 104.
    const QRectF base(x - 14, 94, 208, 402);
    castShadow(p, base, QPointF(4, 5), 8, 20, 14);
    QLinearGradient side(base.topLeft(), base.topRight());
    side.setColorAt(0, QColor(70, 72, 77));
    side.setColorAt(0.08, QColor(112, 115, 120));
    side.setColorAt(0.5, QColor(60, 62, 66));
    side.setColorAt(0.92, QColor(112, 115, 120));
    side.setColorAt(1, QColor(62, 64, 68));
    p.setPen(QPen(QColor(12, 12, 14), 1.5));
    p.setBrush(side);
    p.drawRoundedRect(base, 12, 12);

    // The treadle: toe at the top, hinge at the heel.
    const QRectF tread(x + 2, 104, 176, 364);
    QLinearGradient g(tread.topLeft(), tread.bottomLeft());
    g.setColorAt(0, QColor(58, 59, 63));
    g.setColorAt(0.55, QColor(38, 39, 42));
    g.setColorAt(1, QColor(26, 27, 29));
    p.setPen(QPen(QColor(8, 8, 9), 2));
    p.setBrush(g);
    p.drawRoundedRect(tread, 14, 14);
    const QRectF grip = tread.adjusted(14, 16, -14, -22);
    for (double y = grip.top(); y < grip.bottom(); y += 9) {
        p.setPen(QPen(QColor(14, 14, 15), 3));
        p.drawLine(QPointF(grip.left(), y + 2), QPointF(grip.right(), y + 2));
        p.setPen(QPen(QColor(84, 86, 91), 1.2));
        p.drawLine(QPointF(grip.left(), y), QPointF(grip.right(), y));
    }
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.5));
    p.drawLine(QPointF(tread.left() + 12, tread.top() + 2),
               QPointF(tread.right() - 12, tread.top() + 2));

    // The hinge sits at the heel, under the name printed at y 446.
    const QRectF hinge(x + 10, 472, 160, 14);
    QLinearGradient h(hinge.topLeft(), hinge.bottomLeft());
    h.setColorAt(0, QColor(170, 172, 176));
    h.setColorAt(0.5, QColor(220, 222, 225));
    h.setColorAt(1, QColor(90, 92, 96));
    p.setPen(QPen(QColor(20, 20, 22), 1));
    p.setBrush(h);
    p.drawRoundedRect(hinge, 7, 7);
    printText(p, QRectF(x, 446, 180, 20), name, 12, Qt::AlignCenter, QColor(150, 152, 156),
              QFont::Bold, 3);
}

QImage board()
{
    // The image is 519 pixels tall but the body only 506, which leaves the bottom rows
    // transparent.
    QImage img = canvas(1600, 519);
    QPainter p(&img);
    hints(p);

    // Chassis: flat plate with bevelled edges and a front lip. The bottom rows stay
    // transparent: the panels under the picture start just above its lower edge.
    const QRectF body(0.5, 0.5, 1599, 506);
    QPainterPath outline;
    outline.addRoundedRect(body, 16, 16);
    p.fillPath(outline, kPanel);
    p.setPen(QPen(QColor(120, 123, 128), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(body.adjusted(1, 1, -1, -1), 15, 15);
    p.setPen(QPen(QColor(10, 10, 12), 1.5));
    p.drawRoundedRect(body, 16, 16);
    // The lip is clipped to the outline so it follows the rounded corners.
    QLinearGradient lip(0, 499, 0, 507);
    lip.setColorAt(0, QColor(30, 31, 34));
    lip.setColorAt(0.3, QColor(88, 90, 95));
    lip.setColorAt(1, QColor(24, 25, 27));
    p.save();
    p.setClipPath(outline);
    p.fillRect(QRectF(0, 499, 1600, 8), lip);
    p.restore();

    // Groove under the top strip.
    p.setPen(QPen(QColor(16, 16, 18), 2));
    p.drawLine(14, 86, 1586, 86);
    p.setPen(QPen(QColor(92, 95, 100), 1));
    p.drawLine(14, 88, 1586, 88);

    for (QPointF s : {QPointF(20, 20), QPointF(1580, 20), QPointF(20, 482), QPointF(1580, 482)})
        screw(p, s);

    // Top strip: relays, info window, display, pedal LEDs.
    printText(p, QRectF(536, 20, 72, 14), QStringLiteral("RELAYS"), 10, Qt::AlignCenter, kPrint,
              QFont::Bold, 1.5);
    // Relay LED wells: the unlit relay LEDs that withDefaultOverlays draws at x 551 and 580, y 40
    // lie inside these.
    for (int x : {551, 580}) {
        p.setPen(QPen(QColor(90, 92, 96), 1));
        p.setBrush(QColor(8, 8, 8));
        p.drawRoundedRect(QRectF(x - 2.5, 37.5, 18, 10), 2, 2);
    }
    printText(p, QRectF(546, 50, 24, 14), QStringLiteral("1"), 11);
    printText(p, QRectF(575, 50, 24, 14), QStringLiteral("2"), 11);

    p.setPen(QPen(QColor(96, 98, 103), 1));
    p.setBrush(QColor(12, 13, 15));
    p.drawRoundedRect(QRectF(690.5, 40.5, 220, 20), 4, 4);

    QLinearGradient bezel(0, 12, 0, 70);
    bezel.setColorAt(0, QColor(10, 10, 11));
    bezel.setColorAt(1, QColor(30, 31, 33));
    p.setPen(QPen(QColor(110, 112, 117), 1.5));
    p.setBrush(bezel);
    // The glass runs from x 958 to 1052 and y 16 to 66, which holds the plus sign at x 965 and the
    // two digits at x 991 and 1018 that withDefaultOverlays draws in kGlass.
    p.drawRoundedRect(QRectF(952, 11, 106, 60), 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(kGlass);
    p.drawRect(QRectF(958, 16, 94, 50));
    printText(p, QRectF(952, 70, 106, 14), QStringLiteral("BANK"), 10, Qt::AlignCenter, kPrint,
              QFont::Bold, 3);

    // Expression LED wells; the expression LEDs drawn at x 1209 and 1449, y 23 lie inside these.
    for (int x : {1209, 1449}) {
        p.setPen(QPen(QColor(90, 92, 96), 1));
        p.setBrush(QColor(8, 8, 8));
        p.drawRoundedRect(QRectF(x - 2.5, 20.5, 21, 14), 3, 3);
    }
    printText(p, QRectF(1232, 20, 120, 16), QStringLiteral("EXP. A"), 11,
              Qt::AlignLeft | Qt::AlignVCenter);
    printText(p, QRectF(1472, 20, 100, 16), QStringLiteral("EXP. B"), 11,
              Qt::AlignLeft | Qt::AlignVCenter);
    printText(p, QRectF(1150, 46, 380, 22), QStringLiteral("FCB1010  MIDI FOOT CONTROLLER"), 13,
              Qt::AlignCenter, QColor(170, 172, 176), QFont::Bold, 3);

    // Foot switches with their LEDs, numbers, scribble strips and indicator plates.
    for (int i = 0; i < 10; ++i) {
        // Switches 1 to 5 form the lower row and 6 to 10 the upper one: bx is 80, 240, 402, 564,
        // 726 below and 158, 322, 486, 650, 814 above. withDefaultOverlays repeats this formula,
        // so both must change together.
        const int bx = i == 0 ? 80 : (i < 5 ? 162 * i + 78 : 164 * i - 662);
        const int by = i < 5 ? 342 : 125;
        // The strip starts no further left than x 45: switch 1 has bx 80, so its strip starts at
        // 45 instead of 30 and is 136 pixels wide.
        const int left = std::max(45, bx - 50);
        p.setPen(QPen(QColor(14, 14, 16), 1));
        p.setBrush(kStrip);
        p.drawRect(QRectF(left - 0.5, by - 30.5, bx + 100 - left + 1, 21));
        indicatorPlates(p, bx, by);
        printText(p, QRectF(bx + 22, by - 2, 40, 20), QString::number(i + 1), 16,
                  Qt::AlignLeft | Qt::AlignVCenter);
        // Switch centres step 164 pixels: 97 to 753 on the lower row at y 439, 179 to 835 on the
        // upper row at y 219.
        const int cx = i < 5 ? 97 + 164 * i : 179 + 164 * (i - 5);
        footSwitch(p, cx, i < 5 ? 439 : 219);
    }
    // UP and DOWN.
    for (int row = 0; row < 2; ++row) {
        const int cy = row == 0 ? 219 : 439;
        const bool up = row == 0;
        QPainterPath tri;
        // The label sits 62 pixels above the switch centre; the upper switch gets an upward
        // triangle and UP, the lower one a downward triangle and DOWN, both at x 999.
        const double ty = cy - 62;
        if (up) {
            tri.moveTo(999, ty - 7);
            tri.lineTo(991, ty + 5);
            tri.lineTo(1007, ty + 5);
        } else {
            tri.moveTo(999, ty + 5);
            tri.lineTo(991, ty - 7);
            tri.lineTo(1007, ty - 7);
        }
        tri.closeSubpath();
        p.fillPath(tri, kPrint);
        printText(p, QRectF(1012, ty - 10, 70, 18),
                  up ? QStringLiteral("UP") : QStringLiteral("DOWN"), 14,
                  Qt::AlignLeft | Qt::AlignVCenter, kPrint, QFont::Bold, 1.5);
        footSwitch(p, 999, cy);
    }

    // The pedal's x is the treadle's left edge less 2; the base reaches 14 pixels further left.
    expressionPedal(p, 1130, QStringLiteral("EXPRESSION A"));
    expressionPedal(p, 1374, QStringLiteral("EXPRESSION B"));
    return img;
}

// ---------------------------------------------------------------- overlays

QImage led(bool lit)
{
    // Opaque on kPanel, so a lit LED replaces an unlit one in place.
    QImage img = canvas(16, 16, kPanel);
    QPainter p(&img);
    hints(p);
    QRadialGradient ring(QPointF(6, 6), 9);
    ring.setColorAt(0, QColor(150, 152, 156));
    ring.setColorAt(1, QColor(40, 41, 44));
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QRadialGradient lens(QPointF(6.5, 6), 6.5);
    if (lit) {
        lens.setColorAt(0, QColor(255, 235, 220));
        lens.setColorAt(0.35, QColor(255, 60, 40));
        lens.setColorAt(1, QColor(170, 0, 0));
    } else {
        lens.setColorAt(0, QColor(120, 40, 36));
        lens.setColorAt(1, QColor(50, 8, 8));
    }
    p.setBrush(lens);
    p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    p.setBrush(QColor(255, 255, 255, lit ? 170 : 70));
    p.drawEllipse(QRectF(5, 4.5, 3, 2.5));
    return img;
}

QImage barLed(int w, int h, const QColor &on, bool lit)
{
    // The background matches the near-black wells of the board; the corner radius is a quarter of
    // the height.
    QImage img = canvas(w, h, QColor(8, 8, 8));
    QPainter p(&img);
    hints(p);
    QLinearGradient g(0, 0, 0, h);
    if (lit) {
        g.setColorAt(0, on.lighter(160));
        g.setColorAt(0.5, on);
        g.setColorAt(1, on.darker(140));
    } else {
        // Unlit, the colour is darkened strongly, so the LED still shows its hue dimly.
        g.setColorAt(0, on.darker(380));
        g.setColorAt(1, on.darker(600));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), h / 4.0, h / 4.0);
    return img;
}

// Seven-segment glyphs, slanted like a real LED display.
QPolygonF segment(QPointF a, QPointF b, double t)
{
    // Builds a hexagon from a to b of thickness t whose ends taper to points at a and b over t /
    // 2, so neighbouring segments meet at mitred tips.
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const double h = t / 2;
    return QPolygonF(
        {a, a + u * h + n * h, b - u * h + n * h, b, b - u * h - n * h, a + u * h - n * h});
}

void sevenSeg(QPainter &p, const QString &lit, const QRectF &box, double t)
{
    const double slant = 0.10;
    // Shears each point sideways by its height above the box centre times 0.10; in the digit's
    // 29-pixel box the top moves 1.45 pixels right and the bottom 1.45 pixels left.
    auto pt = [&](double x, double y) { return QPointF(x + (box.center().y() - y) * slant, y); };
    const double l = box.left(), r = box.right(), tp = box.top(), b = box.bottom();
    // The one-pixel gap g shortens each segment at both ends so neighbours don't touch.
    const double m = (tp + b) / 2, g = 1.0;
    struct Seg
    {
        char id;
        QPointF a, b;
    };
    // Segment letters follow the usual layout: a top, b upper right, c lower right, d bottom, e
    // lower left, f upper left, g middle.
    const Seg segs[] = {
        {'a', pt(l + g, tp), pt(r - g, tp)}, {'b', pt(r, tp + g), pt(r, m - g)},
        {'c', pt(r, m + g), pt(r, b - g)},   {'d', pt(l + g, b), pt(r - g, b)},
        {'e', pt(l, m + g), pt(l, b - g)},   {'f', pt(l, tp + g), pt(l, m - g)},
        {'g', pt(l + g, m), pt(r - g, m)},
    };
    for (const Seg &s : segs) {
        // Any segment whose letter is missing from lit is drawn in the dim colour, so an empty
        // string gives a digit with every segment dark.
        const bool on = lit.contains(QLatin1Char(s.id));
        const QPolygonF poly = segment(s.a, s.b, t);
        if (on) {
            QPainterPath path;
            path.addPolygon(poly);
            // The halo is drawn before the fill so the bright segment sits on top of its glow.
            halo(p, path, QColor(255, 30, 20, 90), 3);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 48, 36));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(66, 16, 14));
        }
        p.drawPolygon(poly);
    }
}

QImage digit(const QString &segments)
{
    // The digit is filled with kGlass so it blends into the display window it covers.
    QImage img = canvas(27, 39, kGlass);
    QPainter p(&img);
    hints(p);
    sevenSeg(p, segments, QRectF(6.5, 4.5, 14, 29), 3.6);
    return img;
}

QImage plusSign(bool lit)
{
    QImage img = canvas(19, 23, kGlass);
    QPainter p(&img);
    hints(p);
    const QColor on(255, 48, 36), off(66, 16, 14);
    // Both bars use the segment shape and the same colours as the digits, so the plus matches them
    // lit and unlit.
    const QPolygonF h = segment(QPointF(3, 11.5), QPointF(16, 11.5), 3.4);
    const QPolygonF v = segment(QPointF(9.5, 5), QPointF(9.5, 18), 3.4);
    if (lit) {
        QPainterPath path;
        path.addPolygon(h);
        path.addPolygon(v);
        halo(p, path, QColor(255, 30, 20, 90), 3);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? on : off);
    p.drawPolygon(h);
    p.drawPolygon(v);
    return img;
}

// Controller logos: name in chrome letters and a small model line.
QImage logo(const QString &name, const QString &sub, bool glow)
{
    // The logo's width and height are fixed; the name is turned into a path so the halo and the
    // chrome fill follow the same letter outlines.
    QImage img = canvas(320, 48, kPanel);
    QPainter p(&img);
    hints(p);
    QFont f = font(33, QFont::Black, true);
    QPainterPath text;
    text.addText(10, 38, f, name);
    if (glow)
        halo(p, text, QColor(120, 200, 255, 120), 7);
    QLinearGradient chrome(0, 8, 0, 40);
    chrome.setColorAt(0, QColor(250, 250, 252));
    chrome.setColorAt(0.48, QColor(176, 180, 186));
    chrome.setColorAt(0.52, QColor(120, 124, 130));
    chrome.setColorAt(1, QColor(214, 216, 220));
    p.setPen(QPen(QColor(10, 10, 12), 1.2));
    p.setBrush(chrome);
    p.drawPath(text);
    // The model line starts 12 pixels right of the name's bounds, so it moves with the name's
    // length.
    const double right = text.boundingRect().right() + 12;
    printText(p, QRectF(right, 22, 320 - right - 4, 18), sub, 10, Qt::AlignLeft | Qt::AlignBottom,
              glow ? QColor(200, 230, 255) : QColor(160, 162, 166), QFont::Bold, 1.5);
    return img;
}

// The connect button: a MIDI socket in a lit ring.
QImage connectButton(const QString &state, bool glow)
{
    QImage img = canvas(86, 72, kPanel);
    QPainter p(&img);
    hints(p);
    const QPointF c(43, 36);
    // The ring is green for "on", amber for "off" and grey for any other state.
    QColor ring = state == QLatin1String("on")    ? QColor(70, 230, 90)
                  : state == QLatin1String("off") ? kAmber
                                                  : QColor(96, 98, 102);
    // A disabled button never glows, even when glow is set.
    if (glow && state != QLatin1String("dis")) {
        QPainterPath circle;
        circle.addEllipse(c, 25, 25);
        halo(p, circle, QColor(ring.red(), ring.green(), ring.blue(), 110), 8);
    }
    QRadialGradient metal(c + QPointF(-8, -10), 34);
    metal.setColorAt(0, QColor(200, 202, 206));
    metal.setColorAt(1, QColor(70, 72, 76));
    p.setPen(QPen(QColor(10, 10, 12), 1.5));
    p.setBrush(metal);
    p.drawEllipse(c, 27, 27);
    p.setPen(QPen(state == QLatin1String("dis") ? ring : ring.lighter(glow ? 130 : 100), 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 22, 22);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    p.setBrush(QColor(18, 18, 20));
    p.drawEllipse(c, 18, 18);
    // Five pins on a half circle and the key notch.
    p.setBrush(state == QLatin1String("dis") ? QColor(120, 122, 126) : QColor(225, 205, 140));
    p.setPen(Qt::NoPen);
    // Pins at 180, 225, 270, 315 and 360 degrees on a radius of 11 form a half circle over the
    // top; the middle one is set directly at the top point rather than from cos and sin. A sixth
    // pin goes just below the centre.
    for (int k = 0; k < 5; ++k) {
        const double a = (180.0 + 45.0 * k) * M_PI / 180.0;
        const QPointF pin =
            k == 2 ? c + QPointF(0, -11) : c + QPointF(11 * std::cos(a), 11 * std::sin(a));
        p.drawEllipse(k == 2 ? c + QPointF(0, -11) : pin, 2.4, 2.4);
    }
    p.drawEllipse(c + QPointF(0, 1), 2.4, 2.4);
    p.setBrush(QColor(60, 62, 66));
    // The key notch at the bottom of the socket.
    p.drawRect(QRectF(c.x() - 3, c.y() + 14, 6, 5));
    return img;
}

QPainterPath arrow(QPointF c, bool down, double size)
{
    QPainterPath a;
    // d turns the arrow: down points toward larger y. The shaft is 0.44 of size wide, the head one
    // size wide, and the whole arrow one size tall; size 26 at y 27 pointing down reaches from y
    // 14 to y 40.
    const double s = size, d = down ? 1 : -1;
    a.moveTo(c.x() - s * 0.22, c.y() - d * s * 0.5);
    a.lineTo(c.x() + s * 0.22, c.y() - d * s * 0.5);
    a.lineTo(c.x() + s * 0.22, c.y());
    a.lineTo(c.x() + s * 0.5, c.y());
    a.lineTo(c.x(), c.y() + d * s * 0.5);
    a.lineTo(c.x() - s * 0.5, c.y());
    a.lineTo(c.x() - s * 0.22, c.y());
    a.closeSubpath();
    return a;
}

// A rounded key of the panel's buttons, lit from above, with a halo when it glows.
void keyCap(QPainter &p, const QRectF &key, qreal radius, bool glow, const QColor &haloColor,
            int haloWidth, const QColor &top, const QColor &bottom)
{
    if (glow) {
        QPainterPath k;
        k.addRoundedRect(key, radius, radius);
        halo(p, k, haloColor, haloWidth);
    }
    QLinearGradient g(key.topLeft(), key.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(QColor(10, 10, 12), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(key, radius, radius);
}

// Send (arrow down into the board) and receive (arrow up out of it).
QImage transferButton(bool send, const QString &state)
{
    QImage img = canvas(64, 64, kPanel);
    QPainter p(&img);
    hints(p);
    // States are "", "_dis" and "_glow"; anything else draws like "".
    const bool dis = state == QLatin1String("_dis"), glow = state == QLatin1String("_glow");
    keyCap(p, QRectF(8, 8, 48, 48), 9, glow, QColor(90, 190, 255, 110), 7, QColor(84, 87, 92),
           QColor(34, 35, 38));
    const QColor ink = dis ? QColor(100, 102, 106) : glow ? QColor(150, 225, 255) : kCyan;
    // Tray the arrow points into (send) or comes out of (receive).
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath tray;
    tray.moveTo(17, 38);
    tray.lineTo(17, 46);
    tray.lineTo(47, 46);
    tray.lineTo(47, 38);
    p.drawPath(tray);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // The send arrow points down into the tray, its tip at y 40 above the tray floor at 46; the
    // receive arrow sits 2 pixels higher and points up.
    p.drawPath(arrow(QPointF(32, send ? 27 : 25), send, 26));
    return img;
}

QImage gridButton(const QString &state)
{
    QImage img = canvas(52, 55, kPanel);
    QPainter p(&img);
    hints(p);
    // "_sel" swaps the gradient to dark at the top so the key looks pressed and draws the grid in
    // amber.
    const bool sel = state == QLatin1String("_sel"), glow = state == QLatin1String("_glow");
    keyCap(p, QRectF(5, 6, 42, 43), 7, glow, QColor(255, 190, 90, 110), 5,
           sel ? QColor(40, 41, 44) : QColor(84, 87, 92),
           sel ? QColor(70, 72, 76) : QColor(34, 35, 38));
    const QColor ink = sel ? kAmber : glow ? QColor(255, 220, 160) : QColor(200, 202, 206);
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::NoBrush);
    // A 3 by 3 grid in a 26 by 27 box: rows every 9 pixels, columns every 8.67.
    const QRectF cells(13, 14, 26, 27);
    p.drawRect(cells);
    for (int k = 1; k < 3; ++k) {
        p.drawLine(QPointF(cells.left(), cells.top() + k * 9),
                   QPointF(cells.right(), cells.top() + k * 9));
        p.drawLine(QPointF(cells.left() + k * 8.67, cells.top()),
                   QPointF(cells.left() + k * 8.67, cells.bottom()));
    }
    return img;
}

QImage modeButton()
{
    // Starts from the plain grid key and covers the grid's cells with a flat fill before drawing
    // the letter.
    QImage img = gridButton(QString());
    QPainter p(&img);
    hints(p);
    p.fillRect(QRectF(12, 13, 28, 29), QColor(56, 58, 62));
    printText(p, QRectF(5, 6, 42, 43), QStringLiteral("M"), 22, Qt::AlignCenter,
              QColor(200, 202, 206));
    return img;
}

// Text buttons of the two configuration screens: "" open, "_dis" closed, each with "_glow"
// under the pointer. The lamp tells whether the screen is open, glowing or not.
QImage configToggle(const QString &text, int w, int h, const QString &state)
{
    QImage img = canvas(w, h, kPanel);
    QPainter p(&img);
    hints(p);
    // "_dis_glow" counts as both closed and glowing; "" is open and not glowing.
    const bool dis = state.startsWith(QLatin1String("_dis")),
               glow = state.endsWith(QLatin1String("_glow"));
    // The 19-pixel-high button gets 10-pixel text and the 16-pixel one 9-pixel text.
    QFont f = font(h >= 19 ? 10 : 9, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    // A small lamp in front of the text, lit while the screen is open.
    const QPointF lamp(7, h / 2.0);
    p.setPen(QPen(QColor(8, 8, 8), 1));
    p.setBrush(dis ? QColor(70, 40, 10) : kAmber);
    p.drawEllipse(lamp, 3.5, 3.5);
    QPainterPath path;
    // The baseline sits 0.36 of the pixel size below the middle to centre the capitals: height 19
    // at 10 pixels gives 13.1.
    path.addText(16, h / 2.0 + f.pixelSize() * 0.36, f, text);
    if (glow)
        halo(p, path, QColor(255, 200, 120, 90), 3);
    p.setPen(Qt::NoPen);
    // Glowing text wins over the closed grey, so "_dis_glow" text is drawn bright.
    p.setBrush(glow ? QColor(255, 240, 220) : dis ? QColor(128, 130, 134) : QColor(236, 238, 240));
    p.drawPath(path);
    return img;
}

// Stompbox and momentary markers beside each switch.
QImage stompMarker(const QString &kind)
{
    // Filled with kPlate; "none" returns just the empty plate, which covers a marker drawn
    // earlier.
    QImage img = canvas(31, 53, kPlate);
    if (kind == QLatin1String("none"))
        return img;
    QPainter p(&img);
    hints(p);
    // Kinds starting with "momentary" draw in cyan with an arrow, the others in amber with two
    // knobs; a kind ending in "_dis" is drawn grey.
    const bool momentary = kind.startsWith(QLatin1String("momentary"));
    const bool active = !kind.endsWith(QLatin1String("_dis"));
    const QColor hue = momentary ? kCyan : kAmber;
    const QColor ink = active ? hue : QColor(84, 86, 90);
    // Little pedal: body with a foot switch knob.
    const QRectF box(5.5, 14.5, 20, 26);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(active ? hue.darker(300) : QColor(36, 37, 40));
    p.drawRoundedRect(box, 3, 3);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(15.5, 33), 4, 4);
    if (momentary) {
        p.setPen(QPen(ink, 1.6));
        p.drawLine(QPointF(15.5, 18), QPointF(15.5, 25));
        p.drawLine(QPointF(12.5, 22.5), QPointF(15.5, 25.5));
        p.drawLine(QPointF(18.5, 22.5), QPointF(15.5, 25.5));
    } else {
        p.drawEllipse(QPointF(11, 20), 2, 2);
        p.drawEllipse(QPointF(20, 20), 2, 2);
    }
    printText(p, QRectF(0, 1, 31, 12), momentary ? QStringLiteral("MOM") : QStringLiteral("STMP"),
              7, Qt::AlignCenter, ink);
    printText(p, QRectF(0, 42, 31, 10), active ? QStringLiteral("ON") : QStringLiteral("-"), 7,
              Qt::AlignCenter, ink);
    return img;
}

QImage globalMarker(const QString &kind)
{
    // Only "on" is drawn lit; any other kind but "none" draws the grey outline on a transparent
    // fill over the plate.
    QImage img = canvas(21, 21, kPlate);
    if (kind == QLatin1String("none"))
        return img;
    QPainter p(&img);
    hints(p);
    const bool active = kind == QLatin1String("on");
    const QColor ink = active ? QColor(90, 235, 110) : QColor(84, 86, 90);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(active ? QColor(20, 70, 28) : Qt::transparent);
    p.drawEllipse(QPointF(10.5, 10.5), 7.5, 7.5);
    p.drawEllipse(QRectF(7, 3, 7, 15));
    p.drawLine(QPointF(3, 10.5), QPointF(18, 10.5));
    return img;
}

// ---------------------------------------------------------------- cursors and small images

QPainterPath sole()
{
    // The outline of a shoe sole, toe at the top, inside the 32-pixel cursor.
    QPainterPath s;
    s.moveTo(16, 2);
    s.cubicTo(24, 2, 26, 9, 24, 15);
    s.cubicTo(22, 19, 21, 21, 21, 24);
    s.cubicTo(21, 29, 18, 31, 15.5, 31);
    s.cubicTo(12, 31, 10.5, 28, 11, 24);
    s.cubicTo(11.5, 20, 9, 17, 8.5, 12);
    s.cubicTo(8, 6, 11, 2, 16, 2);
    return s;
}

QImage footCursor(bool pressed)
{
    // Transparent around the sole, unlike the overlays.
    QImage img = canvas(32, 32);
    QPainter p(&img);
    hints(p);
    p.setPen(QPen(Qt::black, 1.6));
    p.setBrush(pressed ? kAmber : QColor(250, 250, 250));
    p.drawPath(sole());
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.drawLine(QPointF(10.5, 20), QPointF(21.5, 20));
    return img;
}

QImage refresh(bool clicked)
{
    QImage img = canvas(22, 22);
    QPainter p(&img);
    hints(p);
    const QColor ink = clicked ? QColor(30, 90, 160) : QColor(40, 40, 44);
    if (clicked) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawEllipse(QRectF(1, 1, 20, 20));
    }
    const QRectF arc(4, 4, 14, 14);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock; the two
    // 150-degree arcs leave gaps from 0 to 30 and from 180 to 210 degrees, where the arrowheads
    // sit.
    p.drawArc(arc, 30 * 16, 150 * 16);
    p.drawArc(arc, 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({QPointF(17.5, 1.5), QPointF(19.5, 8.5), QPointF(12.5, 7.5)}));
    p.drawPolygon(QPolygonF({QPointF(4.5, 20.5), QPointF(2.5, 13.5), QPointF(9.5, 14.5)}));
    return img;
}

QImage midiSocket(const QString &state, int size = 28)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    hints(p);
    // Drawn in a 28-unit space and scaled, so any size keeps the same proportions; main uses only
    // the default 28.
    p.scale(size / 28.0, size / 28.0);
    const QColor ring = state == QLatin1String("on")    ? QColor(60, 210, 80)
                        : state == QLatin1String("off") ? QColor(200, 60, 50)
                                                        : QColor(150, 150, 150);
    p.setPen(QPen(ring, 2.5));
    p.setBrush(state == QLatin1String("dis") ? QColor(200, 200, 200) : QColor(30, 31, 34));
    p.drawEllipse(QPointF(14, 14), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(state == QLatin1String("dis") ? QColor(150, 150, 150) : QColor(225, 205, 140));
    for (int k = 0; k < 5; ++k) {
        const double a = (180.0 + 45.0 * k) * M_PI / 180.0;
        p.drawEllipse(QPointF(14 + 7 * std::cos(a), 14 + 7 * std::sin(a)), 1.6, 1.6);
    }
    p.drawEllipse(QPointF(14, 15), 1.6, 1.6);
    return img;
}

// ---------------------------------------------------------------- icons

QPainterPath page(double x, double y, double w, double h, double fold)
{
    // A page outline whose top right corner is cut off by fold.
    QPainterPath s;
    s.moveTo(x, y);
    s.lineTo(x + w - fold, y);
    s.lineTo(x + w, y + fold);
    s.lineTo(x + w, y + h);
    s.lineTo(x, y + h);
    s.closeSubpath();
    return s;
}

void drawPage(QPainter &p, bool lines = true)
{
    p.setPen(QPen(QColor(70, 74, 80), 1.4));
    p.setBrush(QColor(250, 250, 248));
    // The page ends at x 25.5 and its fold begins at 19.5, which the dog-ear triangle below fills.
    p.drawPath(page(6.5, 3.5, 19, 25, 6));
    p.setBrush(QColor(210, 212, 215));
    p.drawPolygon(QPolygonF({QPointF(19.5, 3.5), QPointF(19.5, 9.5), QPointF(25.5, 9.5)}));
    if (lines) {
        p.setPen(QPen(QColor(150, 155, 162), 1.2));
        for (int k = 0; k < 4; ++k)
            p.drawLine(QPointF(10, 14 + 4 * k), QPointF(22, 14 + 4 * k));
    }
}

void badge(QPainter &p, const QString &text, const QColor &c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The badge sits over the lower left of the page.
    p.drawRoundedRect(QRectF(1, 17, 20, 12), 3, 3);
    printText(p, QRectF(1, 17, 20, 12), text, 8, Qt::AlignCenter, Qt::white);
}

void sideArrow(QPainter &p, bool in, const QColor &c)
{
    QPainterPath a;
    const double y = 10;
    // Both arrows run on y 10; the inward one has its tip at x 17 on the page, the outward one its
    // tip at x 32 past the page's right edge.
    if (in) { // arrow pointing left into the page
        a.moveTo(31, y - 2.5);
        a.lineTo(24, y - 2.5);
        a.lineTo(24, y - 6);
        a.lineTo(17, y);
        a.lineTo(24, y + 6);
        a.lineTo(24, y + 2.5);
        a.lineTo(31, y + 2.5);
    } else {
        a.moveTo(18, y - 2.5);
        a.lineTo(25, y - 2.5);
        a.lineTo(25, y - 6);
        a.lineTo(32, y);
        a.lineTo(25, y + 6);
        a.lineTo(25, y + 2.5);
        a.lineTo(18, y + 2.5);
    }
    a.closeSubpath();
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(c);
    p.drawPath(a);
}

QImage icon(const QString &name)
{
    // Names that match no branch leave the icon fully transparent.
    QImage img = canvas(32, 32);
    QPainter p(&img);
    hints(p);
    const QColor green(60, 170, 70), blue(50, 120, 210), red(210, 50, 40);
    if (name == QLatin1String("new")) {
        drawPage(p, false);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 190, 40));
        QPainterPath star;
        for (int k = 0; k < 10; ++k) {
            // Ten points alternating between radius 7 and 3, 36 degrees apart from straight up,
            // make a five-pointed star; the first point starts the path.
            const double r = k % 2 ? 3 : 7, a = -M_PI / 2 + k * M_PI / 5;
            const QPointF pt(16 + r * std::cos(a), 19 + r * std::sin(a));
            k ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    } else if (name == QLatin1String("open")) {
        p.setPen(QPen(QColor(150, 110, 30), 1.4));
        p.setBrush(QColor(240, 200, 90));
        p.drawRoundedRect(QRectF(3.5, 7.5, 25, 19), 2, 2);
        p.setBrush(QColor(255, 222, 120));
        p.drawPolygon(QPolygonF(
            {QPointF(7, 13.5), QPointF(30.5, 13.5), QPointF(26.5, 26.5), QPointF(3.5, 26.5)}));
    } else if (name == QLatin1String("save")) {
        p.setPen(QPen(QColor(20, 40, 80), 1.4));
        p.setBrush(QColor(50, 90, 170));
        p.drawRoundedRect(QRectF(4.5, 4.5, 23, 23), 2, 2);
        p.setBrush(QColor(235, 238, 242));
        p.drawRect(QRectF(9.5, 4.5, 13, 9));
        p.setBrush(QColor(30, 50, 100));
        p.drawRect(QRectF(18, 6, 3, 6));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(8.5, 17.5, 15, 10));
    } else if (name == QLatin1String("exit")) {
        p.setPen(QPen(QColor(60, 60, 64), 1.4));
        p.setBrush(QColor(150, 100, 60));
        p.drawRect(QRectF(5.5, 3.5, 14, 25));
        p.setBrush(QColor(230, 200, 60));
        p.drawEllipse(QPointF(16, 16), 1.4, 1.4);
        sideArrow(p, false, red);
    } else if (name == QLatin1String("help")) {
        p.setPen(QPen(QColor(20, 70, 150), 1.4));
        p.setBrush(blue);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        printText(p, QRectF(3, 3, 26, 26), QStringLiteral("?"), 20, Qt::AlignCenter, Qt::white);
    } else if (name == QLatin1String("send") || name == QLatin1String("receive")) {
        p.setPen(QPen(QColor(20, 20, 22), 1.2));
        p.setBrush(QColor(60, 62, 66));
        p.drawRoundedRect(QRectF(2.5, 20.5, 27, 9), 2, 2);
        p.setBrush(QColor(230, 60, 40));
        p.drawEllipse(QPointF(8, 25), 1.6, 1.6);
        p.drawEllipse(QPointF(16, 25), 1.6, 1.6);
        p.drawEllipse(QPointF(24, 25), 1.6, 1.6);
        p.setPen(Qt::NoPen);
        p.setBrush(name == QLatin1String("send") ? green : blue);
        p.drawPath(arrow(QPointF(16, 10), name == QLatin1String("send"), 18));
    } else if (name == QLatin1String("pref")) {
        p.setPen(QPen(QColor(70, 72, 78), 2));
        for (int k = 0; k < 3; ++k) {
            const double x = 8 + k * 8;
            p.drawLine(QPointF(x, 4), QPointF(x, 28));
        }
        p.setPen(QPen(QColor(30, 30, 34), 1.2));
        p.setBrush(QColor(240, 160, 40));
        // Each slider's knob sits at its own height.
        const double knobs[3] = {20, 10, 16};
        for (int k = 0; k < 3; ++k)
            p.drawRoundedRect(QRectF(4.5 + k * 8, knobs[k] - 3, 7, 6), 1.5, 1.5);
    } else if (name == QLatin1String("wizard")) {
        p.setPen(QPen(QColor(40, 30, 20), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 27), QPointF(21, 12));
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 14), QPointF(21, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 200, 40));
        for (QPointF s : {QPointF(25, 7), QPointF(14, 6), QPointF(27, 17)})
            p.drawEllipse(s, 2.2, 2.2);
    } else if (name == QLatin1String("printer")) {
        p.setPen(QPen(QColor(50, 52, 56), 1.3));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9.5, 3.5, 13, 10));
        p.setBrush(QColor(110, 114, 120));
        p.drawRoundedRect(QRectF(3.5, 12.5, 25, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8.5, 19.5, 15, 9));
        p.setPen(QPen(QColor(150, 155, 162), 1));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(19, 26));
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawEllipse(QPointF(25, 16), 1.3, 1.3);
    } else if (name == QLatin1String("error")) {
        p.setPen(QPen(QColor(120, 10, 10), 1.2));
        p.setBrush(red);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
    } else if (name.startsWith(QLatin1String("import_")) ||
               name.startsWith(QLatin1String("export_"))) {
        drawPage(p);
        // Names ending in "syx" get the purple SYX badge, the others TXT; import arrows point into
        // the page in blue, export arrows out of it in green.
        const bool syx = name.endsWith(QLatin1String("syx"));
        badge(p, syx ? QStringLiteral("SYX") : QStringLiteral("TXT"),
              syx ? QColor(150, 60, 170) : QColor(80, 90, 100));
        sideArrow(p, name.startsWith(QLatin1String("import_")),
                  name.startsWith(QLatin1String("import_")) ? blue : green);
    }
    return img;
}

// Program icon: the pedal board seen from above, in a rounded tile.
QImage appIcon(int size)
{
    QImage img = canvas(size, size);
    QPainter p(&img);
    hints(p);
    // Drawn in a 64-unit space and scaled, so the 16, 32, 48 and 256 pixel icons share one
    // drawing.
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(80, 84, 90));
    tile.setColorAt(1, QColor(30, 31, 34));
    p.setPen(QPen(QColor(10, 10, 12), 1));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 10, 60, 44), 7, 7);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 4; ++k) {
            // The upper row of switches is shifted 3 units right of the lower; only the second
            // switch of the lower row has a lit LED.
            const QRectF sw(7 + k * 10 + (row ? 0 : 3), 22 + row * 15, 8, 9);
            p.setBrush(QColor(20, 20, 22));
            p.setPen(QPen(QColor(140, 142, 146), 0.8));
            p.drawRoundedRect(sw, 1.5, 1.5);
            p.setPen(Qt::NoPen);
            p.setBrush(row == 1 && k == 1 ? QColor(255, 60, 40) : QColor(90, 20, 18));
            p.drawEllipse(QPointF(sw.left() + 1.5, sw.top() - 2.5), 1.3, 1.3);
        }
    p.setBrush(QColor(14, 14, 16));
    p.setPen(QPen(QColor(140, 142, 146), 0.8));
    p.drawRoundedRect(QRectF(48, 18, 10, 31), 2, 2);
    p.setPen(QPen(QColor(70, 72, 76), 1));
    for (int y = 21; y < 47; y += 3)
        p.drawLine(QPointF(50, y), QPointF(56, y));
    p.setPen(Qt::NoPen);
    p.setBrush(kGlass);
    p.drawRect(QRectF(30, 13, 12, 6));
    p.setBrush(QColor(255, 48, 36));
    p.drawRect(QRectF(32, 14.5, 3, 3));
    p.drawRect(QRectF(37, 14.5, 3, 3));
    return img;
}

// ---- list buttons and the pedal jack of the module editors ------------------------------

// The 16 x 16 tool-button icons of the editors' lists.
QImage listIcon(const QString &name)
{
    // Names that match no branch leave the icon transparent.
    QImage img = canvas(16, 16);
    QPainter p(&img);
    hints(p);
    const QColor ink(40, 70, 120), green(50, 150, 60), red(200, 50, 40);
    auto sheet = [&](const QRectF &r) {
        p.setPen(QPen(QColor(90, 100, 115), 1.0));
        p.setBrush(QColor(250, 250, 252));
        p.drawRect(r);
        p.setPen(QPen(QColor(150, 160, 175), 1.0));
        for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
            p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    };
    if (name == QLatin1String("copy")) {
        sheet(QRectF(1.5, 1.5, 8, 10));
        sheet(QRectF(6.5, 4.5, 8, 10));
    } else if (name == QLatin1String("paste")) {
        p.setPen(QPen(QColor(120, 80, 30), 1.0));
        p.setBrush(QColor(200, 150, 80));
        p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1.5, 1.5);
        p.setBrush(QColor(170, 170, 175));
        p.drawRect(QRectF(4.5, 1.5, 4, 3));
        sheet(QRectF(6.5, 6.5, 8, 8));
    } else if (name == QLatin1String("up") || name == QLatin1String("down")) {
        const bool up = name == QLatin1String("up");
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The up arrow has its tip at y 2, its head base at 9 and its stem below; the down arrow
        // mirrors it with its tip at 14 and its stem above.
        const qreal tip = up ? 2 : 14, base = up ? 9 : 7;
        p.drawPolygon(QPolygonF({QPointF(8, tip), QPointF(14, base), QPointF(2, base)}));
        p.drawRect(QRectF(5.5, up ? 8.5 : 2, 5, 5.5));
    } else if (name == QLatin1String("add")) {
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawRect(QRectF(6.5, 2, 3, 12));
        p.drawRect(QRectF(2, 6.5, 12, 3));
    } else if (name == QLatin1String("delete")) {
        p.setPen(QPen(red, 3.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    }
    return img;
}

// A 6.3 mm jack plug, the picture of the calibrate button.
QImage jackPlug()
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    hints(p);
    // The plug is drawn along the x axis around the centre and turned 45 degrees, so the tip
    // points to the upper right and the body to the lower left.
    p.translate(16, 16);
    p.rotate(-45);
    QLinearGradient metal(0, -3, 0, 3);
    metal.setColorAt(0, QColor(235, 235, 240));
    metal.setColorAt(0.5, QColor(160, 165, 175));
    metal.setColorAt(1, QColor(110, 115, 125));
    p.setPen(QPen(QColor(70, 70, 80), 0.8));
    p.setBrush(metal);
    p.drawRoundedRect(QRectF(-2, -2.6, 16, 5.2), 2.4, 2.4);
    p.setPen(QPen(QColor(40, 40, 45), 1.0));
    p.drawLine(QPointF(8.5, -2.6), QPointF(8.5, 2.6));
    p.drawLine(QPointF(4.5, -2.6), QPointF(4.5, 2.6));
    QLinearGradient body(0, -5, 0, 5);
    body.setColorAt(0, QColor(80, 80, 90));
    body.setColorAt(1, QColor(20, 20, 25));
    p.setPen(QPen(QColor(10, 10, 12), 0.8));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(-15, -5, 14, 10), 2, 2);
    return img;
}

QImage aboutPicture(const QImage &boardImage)
{
    QImage img = canvas(550, 333);
    QPainter p(&img);
    hints(p);
    QLinearGradient bg(0, 0, 0, 333);
    bg.setColorAt(0, QColor(22, 23, 26));
    bg.setColorAt(1, QColor(6, 6, 8));
    p.fillRect(img.rect(), bg);
    // At 500 pixels wide the board is about 162 high and ends near y 188; the fade from y 120 to
    // 190 runs its lower part into the background under the title.
    const QImage thumb = boardImage.scaledToWidth(500, Qt::SmoothTransformation);
    p.drawImage(QPointF(25, 26), thumb);
    QLinearGradient fade(0, 120, 0, 190);
    fade.setColorAt(0, QColor(6, 6, 8, 0));
    fade.setColorAt(1, QColor(6, 6, 8, 255));
    p.fillRect(QRectF(0, 120, 550, 213), fade);
    QFont f = font(34, QFont::Black, true);
    QPainterPath title;
    title.addText(24, 222, f, QStringLiteral("FCB/Zel Pedal Bench"));
    QLinearGradient chrome(0, 190, 0, 226);
    chrome.setColorAt(0, QColor(255, 255, 255));
    chrome.setColorAt(0.5, QColor(170, 174, 180));
    chrome.setColorAt(1, QColor(230, 232, 236));
    p.setPen(Qt::NoPen);
    p.setBrush(chrome);
    p.drawPath(title);
    printText(p, QRectF(26, 230, 500, 20),
              QStringLiteral("Editor and librarian for the FCB1010 MIDI foot controller"), 12,
              Qt::AlignLeft | Qt::AlignVCenter, QColor(170, 172, 176), QFont::Normal);
    printText(p, QRectF(26, 308, 260, 16),
              QStringLiteral("FCB1010  \u00b7  FCB-Zel  \u00b7  DH-FCB"), 11,
              Qt::AlignLeft | Qt::AlignVCenter, QColor(120, 122, 126), QFont::Bold, 1);
    return img;
}

// ---- setup assistant ---------------------------------------------------------------------

// The assistant's side picture: the board standing on end in a dark column, lit from
// above. As tall as the assistant window; the page frame covers its rightmost 20 pixels,
// so nothing of note lies there.
QImage assistantSide(const QImage &boardImage)
{
    // The board turned on end is 519 by 1600 pixels; scaled to 410 high it is about 133 wide, so x
    // comes to about 24, centred in the part that stays visible.
    const int w = 201, h = 542;
    QImage img = canvas(w, h);
    QPainter p(&img);
    hints(p);
    QLinearGradient bg(0, 0, w, h);
    bg.setColorAt(0, QColor(58, 61, 67));
    bg.setColorAt(1, QColor(14, 15, 17));
    p.fillRect(img.rect(), bg);
    QRadialGradient spot(QPointF(96, 60), 260);
    spot.setColorAt(0, QColor(255, 255, 255, 46));
    spot.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(img.rect(), spot);

    QTransform turn;
    turn.rotate(-90);
    const QImage standing = boardImage.transformed(turn, Qt::SmoothTransformation)
                                .scaledToHeight(410, Qt::SmoothTransformation);
    const double x = (w - 20 - standing.width()) / 2.0;
    castShadow(p, QRectF(x, 96, standing.width(), standing.height()), QPointF(6, 8), 6, 22, 10);
    p.drawImage(QPointF(x, 96), standing);

    printText(p, QRectF(0, 24, w - 20, 30), QStringLiteral("DH-FCB"), 26,
              Qt::AlignHCenter | Qt::AlignVCenter, kPrint, QFont::Black, 2);
    printText(p, QRectF(0, 56, w - 20, 18), QStringLiteral("SETUP ASSISTANT"), 11,
              Qt::AlignHCenter | Qt::AlignVCenter, kAmber, QFont::Bold, 2);
    p.setPen(QPen(QColor(255, 150, 30, 140), 1));
    p.drawLine(QPointF(40, 80.5), QPointF(w - 60, 80.5));
    return img;
}

// A Windows icon file of 32-bit images: Qt reads it, and one file carries every size.
QByteArray icoFile(const QList<QImage> &images)
{
    // Writes the icon directory: reserved 0, type 1 for icons and the image count, then one
    // 16-byte entry per image and the image bodies in the same order.
    QByteArray out;
    auto put16 = [&out](int v) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    };
    auto put32 = [&](quint32 v) {
        put16(int(v & 0xFFFF));
        put16(int(v >> 16));
    };
    put16(0);
    put16(1);
    put16(int(images.size()));
    QList<QByteArray> bodies;
    for (const QImage &image : images) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        const int w = argb.width(), h = argb.height();
        // Mask rows are padded to whole 32-bit words: 16 pixels wide gives 4 bytes per row, 48
        // pixels gives 8.
        const int maskStride = ((w + 31) / 32) * 4;
        QByteArray body;
        QByteArray header;
        // put16 and put32 always write into out, so out is swapped with the empty header to
        // collect this header and swapped back afterwards, keeping the directory bytes already
        // written.
        std::swap(out, header);
        // A 40-byte bitmap header: height doubled for the colour and mask rows, one plane, 32
        // bits, no compression, the byte count of colour and mask data and zero resolution and
        // palette fields.
        put32(40);
        put32(quint32(w));
        put32(quint32(2 * h)); // colour rows and mask rows
        put16(1);
        put16(32);
        put32(0);
        put32(quint32(w * h * 4 + maskStride * h));
        put32(0);
        put32(0);
        put32(0);
        put32(0);
        std::swap(out, header);
        body += header;
        // Rows bottom up, BGRA; the mask is clear (the alpha channel decides).
        for (int y = h - 1; y >= 0; --y) {
            // The image was converted to non-premultiplied ARGB, so the colour bytes written here
            // are not pre-scaled by alpha.
            const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                body.append(char(qBlue(line[x])));
                body.append(char(qGreen(line[x])));
                body.append(char(qRed(line[x])));
                body.append(char(qAlpha(line[x])));
            }
        }
        body.append(QByteArray(maskStride * h, '\0'));
        bodies.append(body);
    }
    // The first body follows the 6-byte directory header and the 16-byte entries: three images
    // give 54.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        const int w = images[i].width(), h = images[i].height();
        // A width or height of 256 or more is written as 0.
        out.append(char(w >= 256 ? 0 : w));
        out.append(char(h >= 256 ? 0 : h));
        out.append(char(0));
        out.append(char(0));
        put16(1);
        put16(32);
        put32(quint32(bodies[i].size()));
        put32(offset);
        offset += quint32(bodies[i].size());
    }
    for (const QByteArray &body : bodies)
        out += body;
    return out;
}

void saveIco(const QList<QImage> &images, const QString &rel)
{
    const QString path = gRoot + QLatin1Char('/') + rel;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed run
    // leaves no half-written icon; the icon is counted but not added to the review sheet.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(icoFile(images)) < 0 || !file.commit()) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        std::exit(1);
    }
    ++gWritten;
}

// The picture as it looks before the program paints its state: everything unlit, the
// buttons disabled, the factory logo.
QImage withDefaultOverlays(QImage img)
{
    // img is taken by value, so the bare board passed in stays unchanged; each overlay goes onto
    // the spot prepared for it in board().
    QPainter p(&img);
    auto at = [&](int x, int y, const QImage &o) { p.drawImage(QPoint(x, y), o); };
    at(475, 15, gridButton(QString()));
    at(123, 3, logo(QStringLiteral("FCB1010"), QStringLiteral("CLASSIC"), false));
    at(40, 4, connectButton(QStringLiteral("dis"), false));
    at(44, 92, transferButton(true, QStringLiteral("_dis")));
    at(44, 156, transferButton(false, QStringLiteral("_dis")));
    at(643, 16, configToggle(QStringLiteral("PRESET CONFIG"), 128, 19, QStringLiteral("_dis")));
    at(809, 19, configToggle(QStringLiteral("GLOBAL CONFIG"), 127, 16, QStringLiteral("_dis")));
    at(551, 40, barLed(13, 4, QColor(255, 50, 30), false));
    at(580, 40, barLed(13, 4, QColor(255, 50, 30), false));
    at(1209, 23, barLed(16, 8, QColor(40, 220, 60), false));
    at(1449, 23, barLed(16, 8, QColor(40, 220, 60), false));
    at(965, 30, plusSign(false));
    // Both digits use the segments of 0.png, so the display reads 00.
    at(991, 21, digit(QStringLiteral("abcdef")));
    at(1018, 21, digit(QStringLiteral("abcdef")));
    for (int i = 0; i < 10; ++i) {
        // The same formula as in board(), so LEDs and markers land on the plates drawn there.
        const int bx = i == 0 ? 80 : (i < 5 ? 162 * i + 78 : 164 * i - 662);
        const int by = i < 5 ? 342 : 125;
        at(bx, by, led(false));
        // "none" markers are plain plate colour, so the plates look empty.
        at(bx + 72, by, stompMarker(QStringLiteral("none")));
        at(bx + 102, by, stompMarker(QStringLiteral("none")));
        at(bx + 72, by + 132, globalMarker(QStringLiteral("none")));
    }
    return img;
}

// The preset grid's fold buttons: a small key with a chevron pointing where the window
// grows (expand: right, expand_down: down) or shrinks back (collapse: left, collapse_up: up).
QImage foldButton(int angle)
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    hints(p);
    QLinearGradient face(0, 0, 0, 16);
    face.setColorAt(0, QColor(250, 251, 252));
    face.setColorAt(1, QColor(214, 218, 224));
    p.setPen(QPen(QColor(130, 138, 150), 1));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    p.translate(8, 8);
    // The chevrons are drawn pointing right and turned about the centre: 0 right, 180 left, 90
    // down and -90 up, since positive angles turn clockwise on screen.
    p.rotate(angle);
    QPen chevron(QColor(40, 110, 190), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(chevron);
    p.setBrush(Qt::NoBrush);
    for (double dx : {-2.5, 1.5})
        p.drawPolyline(
            QPolygonF({QPointF(dx - 1.5, -4), QPointF(dx + 2, 0), QPointF(dx - 1.5, 4)}));
    return img;
}
// The controller dialog's pictures: the replacement firmware chip and the plug-in module.
void dipChip(QPainter &p, const QRectF &body, const QString &label, const QColor &labelColor)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(185, 188, 192));
    // One pin per 10 pixels of width, spread evenly from 5 pixels inside each end; a 152-pixel
    // body gets 15 pins about 10.1 pixels apart. The max keeps the spacing defined when only one
    // pin fits.
    const int pins = int(body.width() / 10);
    for (int i = 0; i < pins; ++i) {
        const qreal x = body.left() + 5 + i * (body.width() - 10) / std::max(1, pins - 1) - 2;
        p.drawRect(QRectF(x, body.top() - 6, 4, 6));
        p.drawRect(QRectF(x, body.bottom(), 4, 6));
    }
    QLinearGradient g(0, body.top(), 0, body.bottom());
    g.setColorAt(0, QColor(58, 60, 64));
    g.setColorAt(1, QColor(24, 25, 28));
    p.setBrush(g);
    p.drawRoundedRect(body, 2, 2);
    p.setBrush(QColor(12, 12, 14));
    p.drawEllipse(QRectF(body.left() + 4, body.center().y() - 4, 8, 8));
    // The sticker is drawn only for a non-empty label; its text takes 55 percent of the sticker's
    // height.
    if (!label.isEmpty()) {
        const QRectF sticker = body.adjusted(16, 4, -6, -4);
        p.setBrush(labelColor);
        p.drawRect(sticker);
        printText(p, sticker, label, int(sticker.height() * 0.55), Qt::AlignCenter,
                  QColor(20, 20, 24));
    }
}

QImage zelChipPicture()
{
    QImage img = canvas(180, 80);
    QPainter p(&img);
    hints(p);
    dipChip(p, QRectF(14, 18, 152, 44), QStringLiteral("ZEL 1.0"), QColor(236, 226, 160));
    return img;
}

QImage moduleBoardPicture()
{
    QImage img = canvas(180, 80);
    QPainter p(&img);
    hints(p);
    const QRectF pcb(6, 6, 168, 68);
    QLinearGradient g(0, pcb.top(), 0, pcb.bottom());
    g.setColorAt(0, QColor(30, 120, 60));
    g.setColorAt(1, QColor(16, 80, 38));
    p.setPen(QPen(QColor(10, 50, 24), 1.5));
    p.setBrush(g);
    p.drawRoundedRect(pcb, 4, 4);
    // Traces, then the header along the bottom edge.
    p.setPen(QPen(QColor(90, 170, 100, 160), 1.2));
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(20 + i * 8, 60), QPointF(20 + i * 8 + 12, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(210, 180, 70));
    for (int i = 0; i < 16; ++i)
        p.drawRect(QRectF(14 + i * 9.5, 64, 5, 8));
    dipChip(p, QRectF(78, 20, 82, 30), QStringLiteral("DH"), QColor(220, 224, 230));
    dipChip(p, QRectF(20, 18, 40, 16), QString(), QColor());
    p.setBrush(QColor(250, 80, 40));
    p.drawEllipse(QRectF(160, 12, 7, 7));
    return img;
}

// The communication tester's traffic light: a dark housing with three lamps, one of them
// lit (0 red, 1 orange, 2 green).
QImage trafficLight(int lit)
{
    QImage img = canvas(40, 100);
    QPainter p(&img);
    hints(p);
    QLinearGradient housing(0, 0, 40, 0);
    housing.setColorAt(0, QColor(70, 72, 76));
    housing.setColorAt(0.5, QColor(40, 41, 44));
    housing.setColorAt(1, QColor(22, 23, 25));
    p.setPen(QPen(QColor(12, 12, 14), 1));
    p.setBrush(housing);
    p.drawRoundedRect(QRectF(4.5, 0.5, 31, 99), 7, 7);
    const QColor colours[3][2] = {{QColor(255, 40, 30), QColor(90, 14, 12)},
                                  {QColor(255, 160, 20), QColor(95, 58, 10)},
                                  {QColor(40, 220, 60), QColor(12, 70, 20)}};
    for (int i = 0; i < 3; ++i) {
        const QRectF lamp(9, 5 + 31.5 * i, 22, 22);
        // Only the lamp whose index equals lit is bright; a value outside 0 to 2 leaves all three
        // dark.
        const bool on = i == lit;
        QRadialGradient lens(lamp.center() - QPointF(3, 3), 13);
        lens.setColorAt(0, on ? colours[i][0].lighter(170) : colours[i][1].lighter(130));
        lens.setColorAt(0.45, on ? colours[i][0] : colours[i][1]);
        lens.setColorAt(1, on ? colours[i][0].darker(170) : colours[i][1].darker(160));
        p.setPen(QPen(QColor(8, 8, 10), 1.5));
        p.setBrush(lens);
        p.drawEllipse(lamp);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, on ? 150 : 50));
        p.drawEllipse(QRectF(lamp.left() + 5, lamp.top() + 4, 6, 4));
    }
    return img;
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform must be set before QGuiApplication is built, so the run needs no
    // display; the application object is still needed for fonts and text drawing.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The count is checked after QGuiApplication has taken its own options out of argv.
    if (argc < 2) {
        QTextStream(stderr) << "usage: fcb-artgen <source root>\n";
        return 2;
    }
    gRoot = QString::fromLocal8Bit(argv[1]);

    // Built once with the default overlays; the about and assistant pictures reuse it, so they
    // show the unlit board.
    const QImage fcb = withDefaultOverlays(board());
    save(fcb, QStringLiteral("resources/fcb.png"));
    save(led(true), QStringLiteral("resources/led.png"));
    save(led(false), QStringLiteral("resources/led_off.png"));
    save(barLed(16, 8, QColor(40, 220, 60), true), QStringLiteral("resources/exprled.png"));
    save(barLed(16, 8, QColor(40, 220, 60), false), QStringLiteral("resources/exprled_off.png"));
    save(barLed(13, 4, QColor(255, 50, 30), true), QStringLiteral("resources/swled.png"));
    save(barLed(13, 4, QColor(255, 50, 30), false), QStringLiteral("resources/swled_off.png"));
    save(plusSign(true), QStringLiteral("resources/plus_on.png"));
    save(plusSign(false), QStringLiteral("resources/plus_off.png"));

    // Segment letters for the digits 0 to 9; the index is the file name.
    const char *segs[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                            "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    for (int d = 0; d < 10; ++d)
        save(digit(QString::fromLatin1(segs[d])), QStringLiteral("resources/%1.png").arg(d));
    save(digit(QStringLiteral("bcdeg")), QStringLiteral("resources/d.png"));
    save(digit(QStringLiteral("cdefg")), QStringLiteral("resources/b.png"));
    // An empty segment string gives the blank digit.
    save(digit(QString()), QStringLiteral("resources/null.png"));

    struct Logo
    {
        const char *file, *name, *sub;
    };
    // Each entry is a file base, the name and the model line; each gets a plain and a _glow file.
    for (const Logo &l : {Logo{"dhfcb", "DH-FCB", "MODULE"}, Logo{"fcbzel", "FCB-Zel", "FIRMWARE"},
                          Logo{"fcb1010", "FCB1010", "CLASSIC"}}) {
        save(logo(QLatin1String(l.name), QLatin1String(l.sub), false),
             QStringLiteral("resources/%1.png").arg(QLatin1String(l.file)));
        save(logo(QLatin1String(l.name), QLatin1String(l.sub), true),
             QStringLiteral("resources/%1_glow.png").arg(QLatin1String(l.file)));
    }
    for (const char *s : {"on", "off", "dis"}) {
        save(connectButton(QLatin1String(s), false),
             QStringLiteral("resources/logo_%1.png").arg(QLatin1String(s)));
        save(connectButton(QLatin1String(s), true),
             QStringLiteral("resources/logo_%1_glow.png").arg(QLatin1String(s)));
    }
    // The state suffix is appended to every file name; the send picture is saved as download and
    // the receive picture as upload.
    for (const char *s : {"", "_dis", "_glow"}) {
        const QString st = QLatin1String(s);
        save(transferButton(true, st), QStringLiteral("resources/download%1.png").arg(st));
        save(transferButton(false, st), QStringLiteral("resources/upload%1.png").arg(st));
        save(configToggle(QStringLiteral("PRESET CONFIG"), 128, 19, st),
             QStringLiteral("resources/presetconfig%1.png").arg(st));
        save(configToggle(QStringLiteral("GLOBAL CONFIG"), 127, 16, st),
             QStringLiteral("resources/globalconfig%1.png").arg(st));
    }
    // Only the two configuration buttons get the closed-and-glowing state.
    save(configToggle(QStringLiteral("PRESET CONFIG"), 128, 19, QStringLiteral("_dis_glow")),
         QStringLiteral("resources/presetconfig_dis_glow.png"));
    save(configToggle(QStringLiteral("GLOBAL CONFIG"), 127, 16, QStringLiteral("_dis_glow")),
         QStringLiteral("resources/globalconfig_dis_glow.png"));
    for (const char *s : {"", "_sel", "_glow"})
        save(gridButton(QLatin1String(s)),
             QStringLiteral("resources/grid%1.png").arg(QLatin1String(s)));
    save(modeButton(), QStringLiteral("resources/mode.png"));
    save(stompMarker(QStringLiteral("stomp")), QStringLiteral("resources/stomp.png"));
    save(stompMarker(QStringLiteral("stomp_dis")), QStringLiteral("resources/stomp_dis.png"));
    save(stompMarker(QStringLiteral("momentary")), QStringLiteral("resources/momentary.png"));
    save(stompMarker(QStringLiteral("momentary_dis")),
         QStringLiteral("resources/momentary_dis.png"));
    save(stompMarker(QStringLiteral("none")), QStringLiteral("resources/no_stomp.png"));
    save(globalMarker(QStringLiteral("on")), QStringLiteral("resources/global.png"));
    save(globalMarker(QStringLiteral("dis")), QStringLiteral("resources/global_dis.png"));
    save(globalMarker(QStringLiteral("none")), QStringLiteral("resources/no_global.png"));
    save(footCursor(false), QStringLiteral("resources/foot.png"));
    save(footCursor(true), QStringLiteral("resources/foot_sel.png"));
    save(refresh(false), QStringLiteral("resources/refresh.png"));
    save(refresh(true), QStringLiteral("resources/refresh_clicked.png"));
    for (const char *s : {"on", "off", "dis"})
        save(midiSocket(QLatin1String(s)),
             QStringLiteral("resources/midi_%1.png").arg(QLatin1String(s)));
    save(aboutPicture(fcb), QStringLiteral("resources/about.png"));

    for (const char *n :
         {"new", "open", "save", "exit", "help", "send", "receive", "pref", "wizard", "printer",
          "error", "import_text", "import_syx", "export_text", "export_syx"})
        save(icon(QLatin1String(n)), QStringLiteral("icons/%1.png").arg(QLatin1String(n)));
    save(appIcon(32), QStringLiteral("icons/dh_icon.png"));
    save(appIcon(256), QStringLiteral("icons/dh2_icon.PNG"));
    save(assistantSide(fcb), QStringLiteral("resources/fcb_side.png"));
    // One icon file carries the 16, 32 and 48 pixel sizes.
    saveIco({appIcon(16), appIcon(32), appIcon(48)}, QStringLiteral("icons/dh_icon.ico"));

    for (const char *n : {"copy", "paste", "up", "down", "add", "delete"})
        save(listIcon(QLatin1String(n)), QStringLiteral("icons/%1.png").arg(QLatin1String(n)));
    save(jackPlug(), QStringLiteral("icons/jack1.png"));

    save(foldButton(0), QStringLiteral("icons/expand.png"));
    save(foldButton(180), QStringLiteral("icons/collapse.png"));
    save(foldButton(90), QStringLiteral("icons/expand_down.png"));
    save(foldButton(-90), QStringLiteral("icons/collapse_up.png"));
    save(zelChipPicture(), QStringLiteral("resources/imgFCBZEL.png"));
    save(moduleBoardPicture(), QStringLiteral("resources/imgDHFCB.png"));
    save(trafficLight(0), QStringLiteral("resources/traffic_red.png"));
    save(trafficLight(1), QStringLiteral("resources/traffic_orange.png"));
    save(trafficLight(2), QStringLiteral("resources/traffic_green.png"));

    // The optional second argument is the review sheet's path, taken as given and not placed under
    // the source root; the sheet is not counted in gWritten.
    if (argc > 2)
        writeSheet(QString::fromLocal8Bit(argv[2]));
    QTextStream(stdout) << gWritten << " images written\n";
    return 0;
}
