/*
 * Draws the controller picture into a QLabel and answers where the mouse is on it. The base image
 * is scaled to fit the window, then buttons and dynamic parts are painted over a copy of it. The
 * dynamic parts are the display digits, stomp and global indicators, preset names and LEDs, and
 * their state is read from the MainWindow and SwitchSimulator. All geometry is written in unscaled
 * picture coordinates and multiplied by scale, which redrawPicture sets; repaint and switchAt do
 * nothing while scale is not positive. A partial repaint copies the label's pixmap, paints, and
 * sets it back, while a Batch gathers several repaints into one copy set when the outermost Batch
 * ends. drawnMarks records what each switch shows, so redrawChangedSwitches can repaint only the
 * switches that differ.
 */
#include "PedalBoard.h"

#include "AppResources.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "NamedItem.h"
#include "Preset.h"
#include "Setup.h"
#include "SwitchSimulator.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {
QImage resource(const QString &name)
{
    // Every picture part is a resource under :/resources/, loaded through AppResources.
    return AppResources::image(QStringLiteral(":/resources/") + name);
}

// Fixed elements of the picture space: where an image is drawn and where the mouse
// reaches it.
constexpr QRect ConnectDrawn(40, 4, 86, 72), ConnectArea(52, 16, 48, 48);
// All these areas are in unscaled picture coordinates; over() scales them before testing a point.
constexpr QRect LogoArea(123, 3, 320, 48);
constexpr QRect GridArea(475, 15, 52, 55);
constexpr QRect SendDrawn(44, 92, 64, 64), SendArea(54, 100, 48, 48);
constexpr QRect ReceiveDrawn(44, 156, 64, 64), ReceiveArea(54, 156, 48, 48);
constexpr QRect PresetToggleDrawn(643, 16, 128, 19), PresetToggleArea(642, 18, 130, 16);
constexpr QRect GlobalToggleDrawn(809, 19, 127, 16), GlobalToggleArea(808, 18, 130, 16);
// Inside the frame of the dark window in the top strip that shows the connected device,
// and the bare plate under the controller logo, where nothing is drawn or clicked.
constexpr QRect InfoWindowArea(692, 42, 217, 18), PlateUnderLogo(130, 54, 320, 30);
} // namespace

// Only references to the window and simulator are kept, so both must outlive the board.
PedalBoard::PedalBoard(MainWindow &mainWindow, const SwitchSimulator &simulator, QLabel *picture)
    : window(mainWindow), sim(simulator), label(picture)
{
    imgFcb = resource(QStringLiteral("fcb.png"));
    imgLed = resource(QStringLiteral("led.png"));
    imgLedOff = resource(QStringLiteral("led_off.png"));
    imgExprLed = resource(QStringLiteral("exprled.png"));
    imgExprLedOff = resource(QStringLiteral("exprled_off.png"));
    imgSwLed = resource(QStringLiteral("swled.png"));
    imgSwLedOff = resource(QStringLiteral("swled_off.png"));
    imgPlusOn = resource(QStringLiteral("plus_on.png"));
    imgPlusOff = resource(QStringLiteral("plus_off.png"));
    // The logo depends on the controller type and hover state, so paintButtons loads it again on
    // each repaint.
    reloadLogo();
}

// ------------------------------------------------------------------ geometry

int PedalBoard::scaled(int length) const
{
    // With scale 0.5, a length of 164 becomes 82.
    return qRound(length * scale);
}

QRect PedalBoard::scaledRect(int x, int y, int w, int h, int dx, int dy) const
{
    // The offset dx, dy is added after scaling: it is already in widget coordinates.
    return QRect(dx + scaled(x), dy + scaled(y), scaled(w), scaled(h));
}

QPoint PedalBoard::ledPosition(int sw)
{
    // LED base point of each switch. Switch 0 sits at x 80 and switches 1..4 at 162 * sw + 78 (240
    // .. 726) in the lower row; 5..9 sit at 164 * sw - 662 (158 .. 814) in the upper row. Any
    // other switch is placed far outside the picture, so its rects contain no point.
    if (sw == 0)
        return QPoint(80, 342);
    if (sw >= 1 && sw <= 4)
        return QPoint(162 * sw + 78, 342);
    if (sw >= 5 && sw <= 9)
        return QPoint(164 * sw - 662, 125);
    return QPoint(-1000, -1000);
}

QRect PedalBoard::switchLedRect(int sw) const
{
    const QPoint b = ledPosition(sw);
    return scaledRect(b.x(), b.y(), 16, 16);
}

QRect PedalBoard::stompIndicatorRect(int sw, bool momentary) const
{
    const QPoint b = ledPosition(sw);
    // The momentary indicator lies 30 px right of the stomp indicator, with the same size.
    return scaledRect(b.x() + (momentary ? 102 : 72), b.y(), 31, 53);
}

QRect PedalBoard::globalIndicatorRect(int sw) const
{
    const QPoint b = ledPosition(sw);
    return scaledRect(b.x() + 72, b.y() + 132, 21, 21);
}

QRect PedalBoard::presetNameRect(int sw, bool pictureOnly) const
{
    const QPoint b = ledPosition(sw);
    // The name field starts 50 px left of the LED but not left of x 45, and ends 100 px right of
    // it. For switch 0 that gives x 45 and width 80 + 100 - 45 = 135. Without pictureOnly the
    // label's position is added, for window coordinates.
    const int x = std::max(45, b.x() - 50);
    const QPoint offset = pictureOnly ? QPoint() : label->pos();
    return scaledRect(x, b.y() - 30, b.x() + 100 - x, 20, offset.x(), offset.y());
}

QRect PedalBoard::relayLedRect(int relay) const
{
    // Any relay other than 0 gets the second lamp's place.
    return scaledRect(relay == 0 ? 551 : 580, 40, 13, 4);
}

QRect PedalBoard::pedalLedRect(bool pedalA) const
{
    return scaledRect(pedalA ? 1209 : 1449, 23, 16, 8);
}

QRect PedalBoard::infoWindowRect() const
{
    return scaledRect(InfoWindowArea.x(), InfoWindowArea.y(), InfoWindowArea.width(),
                      InfoWindowArea.height());
}

QRect PedalBoard::plateUnderLogoRect() const
{
    return scaledRect(PlateUnderLogo.x(), PlateUnderLogo.y(), PlateUnderLogo.width(),
                      PlateUnderLogo.height());
}

// ------------------------------------------------------------------ hit tests

int PedalBoard::switchAt(int x, int y) const
{
    // No picture has been scaled yet; this also keeps the divisions below from dividing by zero.
    if (scale <= 0)
        return -1;
    // The point is taken back to picture coordinates. For example, scale 0.5 and click (130, 220)
    // give (260, 440): the lower row (401..477), and 232 < 260 <= 289 is column 1, so switch 1.
    const int px = qRound(x / scale);
    const int py = qRound(y / scale);
    const bool lower = py >= 401 && py <= 477;
    const bool upper = py >= 181 && py <= 257;
    if (!lower && !upper)
        return -1;
    const int left = lower ? 68 : 150;
    for (int i = 0; i < 5; ++i)
        if (px > left + 164 * i && px <= left + 57 + 164 * i)
            return lower ? i : i + 5;
    // The column at 970..1027 holds the down switch in the lower row and the up switch in the
    // upper one.
    if (px > 970 && px <= 1027)
        return lower ? SwitchSimulator::SwitchDown : SwitchSimulator::SwitchUp;
    return -1;
}

int PedalBoard::stompIndicatorAt(int x, int y, bool momentary) const
{
    for (int i = 0; i < 10; ++i)
        if (stompIndicatorRect(i, momentary).contains(x, y))
            return sim.isStompSwitch(i) ? i : -1;
    return -1;
}

bool PedalBoard::globalSwitchesShown() const
{
    const int mode = window.operationMode();
    // Global indicators appear only for type 5, in Regular mode, or in Direct Bank Select mode
    // while the bank is not 100.
    return window.controllerType() == 5 &&
           (mode == RegularMode || (mode == DirectBankSelectMode && sim.currentBank() != 100));
}

int PedalBoard::globalIndicatorAt(int x, int y) const
{
    if (!globalSwitchesShown())
        return -1;
    for (int i = 0; i < 10; ++i)
        if (globalIndicatorRect(i).contains(x, y))
            return i;
    return -1;
}

int PedalBoard::pedalAt(int x, int y) const
{
    // Pedal A spans x 1130 and pedal B x 1374, each 180 wide and 300 tall from y 170. 5 px are
    // trimmed on each side, and the strict comparisons leave the edges out; 0 is A and 1 is B.
    const int top = scaled(170), width = scaled(180), height = scaled(300);
    if (!(top < y && y < top + height))
        return -1;
    const int a = scaled(1130), b = scaled(1374);
    if (a + 5 < x && x < a + width - 5)
        return 0;
    if (b + 5 < x && x < b + width - 5)
        return 1;
    return -1;
}

namespace {
bool over(const PedalBoard &board, const QRect &area, int x, int y)
{
    // No offset is added, so x and y must be in the label's own coordinates.
    return board.scaledRect(area.x(), area.y(), area.width(), area.height()).contains(x, y);
}
} // namespace

bool PedalBoard::isOverConnectButton(int x, int y) const
{
    return over(*this, ConnectArea, x, y);
}

bool PedalBoard::isOverControllerLogo(int x, int y) const
{
    return over(*this, LogoArea, x, y);
}

bool PedalBoard::isOverGridButton(int x, int y) const
{
    return over(*this, GridArea, x, y);
}

bool PedalBoard::isOverSendButton(int x, int y) const
{
    return over(*this, SendArea, x, y);
}

bool PedalBoard::isOverReceiveButton(int x, int y) const
{
    return over(*this, ReceiveArea, x, y);
}

bool PedalBoard::isOverPresetConfigToggle(int x, int y) const
{
    return over(*this, PresetToggleArea, x, y);
}

bool PedalBoard::isOverGlobalConfigToggle(int x, int y) const
{
    return over(*this, GlobalToggleArea, x, y);
}

// ------------------------------------------------------------------ full repaint

void PedalBoard::reloadLogo()
{
    const int type = window.controllerType();
    // Types 6 and 7 have logos of their own; every other type gets the dhfcb one, and a hovered
    // logo uses its _glow file.
    const QString name = type == 6   ? QStringLiteral("fcbzel")
                         : type == 7 ? QStringLiteral("fcb1010")
                                     : QStringLiteral("dhfcb");
    imgLogo = resource(name + (hover.logo ? QStringLiteral("_glow.png") : QStringLiteral(".png")));
}

namespace {
// Rows from the top down to the last one holding a pixel drawn more than faintly (an
// eighth of full opacity); below them only a light shadow.
int drawnRows(const QImage &picture)
{
    // Without alpha every row counts as drawn; a picture with no pixel above the threshold gives
    // 0.
    if (!picture.hasAlphaChannel())
        return picture.height();
    for (int y = picture.height() - 1; y >= 0; --y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) > 32)
                return y + 1;
    return 0;
}
} // namespace

QRect PedalBoard::redrawPicture(QSize windowSize, int panelHeight)
{
    ++drawCount;
    const int w = windowSize.width();
    const int h = windowSize.height();
    // The picture gets the window less 20 px of width and panelHeight + 36 of height, at least 1 x
    // 1.
    const QSize room(std::max(1, w - 20), std::max(1, h - panelHeight - 36));
    // Rescaling is the expensive part: repaints at the same size reuse it, and a hidden
    // window gets a quick rough scale that the first show replaces.
    const QSize target = imgFcb.size().scaled(room, Qt::KeepAspectRatio);
    const bool smooth = window.isVisible();
    // The scaled copy is redone when its size changes, or when the window is visible and the copy
    // was only fast-scaled.
    if (scaledFcb.size() != target || (smooth && !scaledFcbSmooth)) {
        const QImage scaled = imgFcb.scaled(
            room, Qt::KeepAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
        bodyHeight = drawnRows(scaled);
        scaledFcb = QPixmap::fromImage(scaled);
        scaledFcbSmooth = smooth;
    }
    // Painting goes into a copy, so scaledFcb stays bare for drawImage to restore areas from.
    QPixmap pixmap = scaledFcb.copy();
    // Every scaled rect and hit test below uses this factor.
    scale = pixmap.width() / double(PictureWidth);
    {
        // The painter must end before the pixmap is handed to the label; the inner scope makes
        // sure of that.
        QPainter painter(&pixmap);
        paintButtons(painter);
        paintDynamicParts(painter);
    }
    label->setPixmap(pixmap);
    // A batch running across a full repaint goes on from the new picture.
    if (batchDepth > 0)
        batchPixmap = pixmap;
    // The panels come up to ten pixels above the picture's bottom row, over its transparent
    // shadow. A smaller picture has a thinner shadow: the picture moves up instead, so that
    // its body covers no title of the panels and the panels keep their place.
    const int ph = pixmap.height();
    // For example, h 800, panelHeight 300, ph 400 and bodyHeight 380 give panelAt (100 / 2) - 10 +
    // 389 = 429 and top 429 - 389 = 40. A bodyHeight of 395 lifts top to 34, and panelTopY stays
    // 429 in both cases.
    const int panelAt = (h - panelHeight - ph) / 2 - 10 + ph - 11;
    const int top = std::max(0, panelAt - std::max(ph - 11, bodyHeight));
    const QRect geometry((w - pixmap.width()) / 2, top, pixmap.width(), ph);
    label->setGeometry(geometry);
    panelTopY = std::max(panelAt, top + bodyHeight);
    return geometry;
}

// The device's name belongs in the picture's info window. Where the picture is too small
// to read it there, it goes to the bare plate under the logo, beside the connect button; on
// a smaller picture still beside the picture, else above it, and only when none of these
// has room, small in the info window: never over anything of the picture that is clicked
// or read.
void PedalBoard::placeDeviceLabel(QLabel *info, int panelTop, int windowWidth,
                                  const QFont &base) const
{
    // The label's geometry is in window coordinates; the info window and plate are moved into
    // them.
    const QRect picture = label->geometry();
    const QRect infoWindow = infoWindowRect().translated(picture.topLeft());
    const QRect plate = plateUnderLogoRect().translated(picture.topLeft());
    const QString text = info->text();
    const int normalPixels = QFontInfo(base).pixelSize();
    const auto sized = [&](int pixels) {
        QFont font = base;
        font.setPixelSize(pixels);
        return font;
    };
    const auto place = [&](const QRect &where, int pixels, Qt::Alignment align, bool inside) {
        info->setFont(sized(pixels));
        info->setAlignment(align);
        // Text outside the picture wraps and is dark; text inside stays on one line and is white.
        info->setWordWrap(!inside);
        info->setStyleSheet(inside ? QStringLiteral("color: rgb(255, 255, 255);")
                                   : QStringLiteral("color: rgb(32, 32, 32);"));
        info->setGeometry(where);
    };
    const auto fits = [&](const QRect &room, int pixels) {
        // Flags 0 measure the text unwrapped, so it fits only when one line fits the room.
        const QSize need = QFontMetrics(sized(pixels)).boundingRect(room, 0, text).size();
        return need.width() <= room.width() && need.height() <= room.height();
    };
    // The largest size from normalPixels down to MinReadablePixels at which the text fits,
    // else 0. Each size measured loads a font of its own, a good part of the start-up: as a
    // text never shrinks when its font grows, halving the range finds it in a few measures.
    const auto largestFitting = [&](const QRect &room) {
        if (normalPixels < MinReadablePixels)
            return 0;
        if (fits(room, normalPixels))
            return normalPixels;
        // low is always a size that fits, or MinReadablePixels - 1 when none is known to fit yet.
        // Because middle rounds up, low = middle always moves on. For example, normal 14 and
        // minimum 8 go 10 fits, 12 fails, 11 fits, which ends at 11.
        int low = MinReadablePixels - 1, high = normalPixels - 1; // low: fits, or none does
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (fits(room, middle))
                low = middle;
            else
                high = middle - 1;
        }
        return low >= MinReadablePixels ? low : 0;
    };
    if (const int pixels = largestFitting(infoWindow)) {
        place(infoWindow, pixels, Qt::AlignCenter, true);
        return;
    }
    if (const int pixels = largestFitting(plate)) {
        place(plate, pixels, Qt::AlignLeft | Qt::AlignVCenter, true);
        return;
    }
    const QFontMetrics m(sized(normalPixels));
    // Beside the picture, level with the connect button, as far as the panels below.
    const int margin = picture.left() - 2 * SideGap;
    const int bottom = panelTop - SideGap;
    if (margin > 0) {
        const QRect need = m.boundingRect(QRect(0, 0, margin, bottom), Qt::TextWordWrap, text);
        // The text is centred on the connect button's height, 40 picture pixels below the top, but
        // never above the window.
        const int top = std::max(0, picture.top() + scaled(40) - need.height() / 2);
        if (need.width() <= margin && top + need.height() <= bottom) {
            place(QRect(SideGap, top, margin, need.height()), normalPixels,
                  Qt::AlignRight | Qt::AlignVCenter, false);
            return;
        }
    }
    // Above the picture, over the info window.
    if (picture.top() >= m.height() && m.horizontalAdvance(text) <= windowWidth) {
        const int w = m.horizontalAdvance(text) + 2 * SideGap;
        // The label is centred over the info window and clamped so that it stays within the
        // window's width.
        const int x = std::clamp(infoWindow.center().x() - w / 2, 0, std::max(0, windowWidth - w));
        place(QRect(x, picture.top() - m.height(), w, m.height()), normalPixels, Qt::AlignCenter,
              false);
        return;
    }
    // As a last resort, sizes below the readable minimum shrink until the text fits; at 1 pixel
    // the size is used even if it does not fit.
    int pixels = MinReadablePixels - 1;
    while (pixels > 1 && !fits(infoWindow, pixels))
        --pixels;
    place(infoWindow, pixels, Qt::AlignCenter, true);
}

void PedalBoard::drawImage(QPainter &painter, const QRect &target, const QImage &image) const
{
    // The bare picture goes under the overlay first, so that overlays with soft edges look
    // the same however often they are drawn.
    painter.drawPixmap(target, scaledFcb, target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

PedalBoard::Batch::Batch(PedalBoard *pedalBoard) : board(pedalBoard)
{
    // A null board makes the Batch do nothing; nested Batches only count up.
    if (board)
        ++board->batchDepth;
}

PedalBoard::Batch::~Batch()
{
    // Only the outermost Batch puts the picture up; if nothing was painted during the batch,
    // batchPixmap is null and the label is left as it is.
    if (!board || --board->batchDepth > 0)
        return;
    if (!board->batchPixmap.isNull())
        board->label->setPixmap(board->batchPixmap);
    board->batchPixmap = QPixmap();
}

template <typename Paint> void PedalBoard::repaint(Paint paint)
{
    // No picture has been drawn at the current scale yet.
    if (scale <= 0)
        return;
    if (batchDepth > 0) {
        // One copy of the picture for the whole batch.
        if (batchPixmap.isNull())
            batchPixmap = label->pixmap();
        if (batchPixmap.isNull())
            return;
        QPainter painter(&batchPixmap);
        paint(painter);
        return;
    }
    QPixmap pixmap = label->pixmap();
    if (pixmap.isNull())
        return;
    {
        QPainter painter(&pixmap);
        paint(painter);
    }
    label->setPixmap(pixmap);
}

// ------------------------------------------------------------------ buttons

bool PedalBoard::sendAvailable() const
{
    return window.isConnected() && window.sendActionEnabled();
}

bool PedalBoard::receiveAvailable() const
{
    return window.isConnected() && window.receiveActionEnabled();
}

QImage PedalBoard::connectImage() const
{
    // The button shows on when connected, off when the ports are ready, and dis otherwise;
    // hovering adds _glow, as in logo_off_glow.png.
    const QString state = window.isConnected()  ? QStringLiteral("on")
                          : window.portsReady() ? QStringLiteral("off")
                                                : QStringLiteral("dis");
    return resource(QStringLiteral("logo_%1%2.png")
                        .arg(state, hover.connect ? QStringLiteral("_glow") : QString()));
}

void PedalBoard::paintConnectButton(QPainter &painter)
{
    drawImage(painter, scaledRect(40, 4, 86, 72), connectImage());
}

void PedalBoard::paintTransferButtons(QPainter &painter)
{
    const auto suffix = [](bool available, bool hovered) {
        // A button that is not available shows disabled even under the pointer.
        return !available ? QStringLiteral("_dis") : hovered ? QStringLiteral("_glow") : QString();
    };
    drawImage(painter, scaledRect(44, 92, 64, 64),
              resource(QStringLiteral("download%1.png").arg(suffix(sendAvailable(), hover.send))));
    drawImage(
        painter, scaledRect(44, 156, 64, 64),
        resource(QStringLiteral("upload%1.png").arg(suffix(receiveAvailable(), hover.receive))));
}

void PedalBoard::paintButtons(QPainter &painter)
{
    // The lamp tells whether the screen is open, under the pointer as well.
    const auto toggle = [](bool open, bool hovered) {
        // The two suffixes add up: a closed screen under the pointer gives _dis_glow.
        return (open ? QString() : QStringLiteral("_dis")) +
               (hovered ? QStringLiteral("_glow") : QString());
    };
    // A selected grid shows _sel whether or not it is hovered.
    const QString gridState = window.isPresetGridVisible() ? QStringLiteral("_sel")
                              : hover.grid                 ? QStringLiteral("_glow")
                                                           : QString();
    const auto grid = [&] {
        drawImage(painter, scaledRect(475, 15, 52, 55),
                  resource(QStringLiteral("grid%1.png").arg(gridState)));
    };
    // Loading the logo here lets the current hover state and controller type take effect.
    reloadLogo();
    // One order for the full and the hover repaint: the connect button overlaps the logo,
    // and a glow must not change which of them is on top.
    grid();
    drawImage(painter, scaledRect(123, 3, 320, 48), imgLogo);
    paintConnectButton(painter);
    paintTransferButtons(painter);
    drawImage(painter, scaledRect(643, 16, 128, 19),
              resource(QStringLiteral("presetconfig%1.png")
                           .arg(toggle(window.isPresetConfigOpen(), hover.presetConfig))));
    drawImage(painter, scaledRect(809, 19, 127, 16),
              resource(QStringLiteral("globalconfig%1.png")
                           .arg(toggle(window.isGlobalConfigOpen(), hover.globalConfig))));
}

void PedalBoard::redrawButtons()
{
    repaint([this](QPainter &painter) { paintButtons(painter); });
}

void PedalBoard::drawConnectButton()
{
    repaint([this](QPainter &painter) { paintConnectButton(painter); });
}

void PedalBoard::drawTransferButtons()
{
    repaint([this](QPainter &painter) { paintTransferButtons(painter); });
}

void PedalBoard::drawGridButton(bool selected)
{
    gridSelected = selected;
    repaint([&](QPainter &painter) {
        const QRect target = scaledRect(475, 15, 52, 55);
        // The bare picture is restored under the grid image before it is drawn again.
        painter.drawPixmap(target, scaledFcb, target);
        painter.drawImage(target, resource(selected ? QStringLiteral("grid_sel.png")
                                                    : QStringLiteral("grid.png")));
    });
}

// ------------------------------------------------------------------ dynamic parts

void PedalBoard::paintDynamicParts(QPainter &painter)
{
    paintDisplay(painter);
    for (int i = 0; i < 10; ++i)
        paintStompIndicators(painter, i);
    for (int i = 0; i < 10; ++i)
        paintGlobalIndicator(painter, i);
    for (int i = 0; i < 10; ++i) {
        paintPresetName(painter, i);
        paintSwitchLed(painter, i);
    }
    paintPedalLeds(painter);
    paintRelayLeds(painter);
}

void PedalBoard::redrawDynamicParts()
{
    repaint([this](QPainter &painter) { paintDynamicParts(painter); });
}

QString PedalBoard::digitImagePath(int code)
{
    // Codes 0..9 are digit images and DigitD and DigitB are letters; any other code, DigitBlank
    // among them, uses null.png.
    if (code >= 0 && code <= 9)
        return QStringLiteral(":/resources/%1.png").arg(code);
    if (code == DigitD)
        return QStringLiteral(":/resources/d.png");
    if (code == DigitB)
        return QStringLiteral(":/resources/b.png");
    return QStringLiteral(":/resources/null.png");
}

void PedalBoard::displayCodes(int &left, int &right, bool &sign) const
{
    const bool screen = window.isConfigScreenOpen();
    const int mode = window.operationMode();
    const int bank = sim.currentBank();
    const bool digits = mode == DirectSelectMode || mode == DirectSelect20StompsMode ||
                        mode == DirectBankSelectMode;
    const int state = sim.digitEntryState();
    const int value = sim.digitEntryValue();
    // The sign lamp lights only in the 20-stompbox mode on bank 11, while no config screen is
    // open.
    sign = !screen && mode == DirectSelect20StompsMode && bank == 11;
    if (!screen && digits) {
        // State 1 shows the one typed digit on the left. In state 2, value 37 shows 3 and 7, and
        // value 100 shows the D and B images instead of 0 and 0.
        if (state == 1) {
            left = value % 10;
            right = DigitBlank;
        } else if (state == 2 && value == 100) {
            left = DigitD;
            right = DigitB;
        } else if (state == 2) {
            left = (value / 10) % 10;
            right = value % 10;
        } else {
            left = right = DigitBlank;
        }
    } else if (screen && mode == DirectSelect20StompsMode && (bank == 10 || bank == 11)) {
        left = DigitD;
        right = bank == 10 ? 1 : 2;
    } else if (bank == 100) {
        left = DigitD;
        right = DigitB;
    } else {
        // Bank 7 shows 0 and 7; bank 12 shows 1 and 2.
        left = (bank / 10) % 10;
        right = bank % 10;
    }
}

void PedalBoard::paintDisplay(QPainter &painter)
{
    int left = DigitBlank, right = DigitBlank;
    bool sign = false;
    displayCodes(left, right, sign);
    drawImage(painter, scaledRect(965, 30, 19, 23), sign ? imgPlusOn : imgPlusOff);
    drawImage(painter, scaledRect(991, 21, 27, 39), AppResources::image(digitImagePath(left)));
    drawImage(painter, scaledRect(1018, 21, 27, 39), AppResources::image(digitImagePath(right)));
}

void PedalBoard::redrawDisplay()
{
    repaint([this](QPainter &painter) { paintDisplay(painter); });
}

void PedalBoard::stompMarks(int sw, QString &stomp, QString &momentary) const
{
    // A switch that is no stomp switch shows no_stomp in both indicators.
    stomp = momentary = QStringLiteral("no_stomp");
    const int preset = sim.presetOfSwitch(sim.currentBank(), sw);
    if (!sim.isStompSwitch(sw)) {
    } else if (window.operationMode() == DirectSelect20StompsMode) {
        stomp = QStringLiteral("stomp");
    } else if (window.controllerType() == 5) {
        const Preset *p = sim.modulePreset(preset);
        // A missing preset counts as a patch, which disables both indicators.
        const int type = p ? p->GetType() : ItemPatch;
        stomp = type == ItemStompbox ? QStringLiteral("stomp") : QStringLiteral("stomp_dis");
        momentary =
            type == ItemMomEffect ? QStringLiteral("momentary") : QStringLiteral("momentary_dis");
    } else {
        const FCBPreset *p = sim.classicPreset(preset);
        // A classic toggle preset lights the stomp mark and any other lights the momentary one; a
        // missing preset counts as not toggling.
        const bool toggle = p && p->toggle;
        stomp = toggle ? QStringLiteral("stomp") : QStringLiteral("stomp_dis");
        momentary = toggle ? QStringLiteral("momentary_dis") : QStringLiteral("momentary");
    }
}

void PedalBoard::paintStompIndicators(QPainter &painter, int sw)
{
    QString stomp, momentary;
    stompMarks(sw, stomp, momentary);
    drawImage(painter, stompIndicatorRect(sw, false), resource(stomp + QStringLiteral(".png")));
    drawImage(painter, stompIndicatorRect(sw, true), resource(momentary + QStringLiteral(".png")));
    if (sw >= 0 && sw < 10) {
        // An empty entry means the switch was never painted, so redrawChangedSwitches finds it
        // changed.
        if (!drawnMarks[sw])
            drawnMarks[sw].emplace();
        drawnMarks[sw]->stomp = stomp;
        drawnMarks[sw]->momentary = momentary;
    }
}

void PedalBoard::paintGlobalIndicator(QPainter &painter, int sw)
{
    QString name = QStringLiteral("no_global.png");
    const Setup *setup = window.currentSetup();
    if (globalSwitchesShown() && setup && setup->globalData)
        name = setup->globalData->IsGlobalSwitch(sw) ? QStringLiteral("global.png")
                                                     : QStringLiteral("global_dis.png");
    drawImage(painter, globalIndicatorRect(sw), resource(name));
}

QString PedalBoard::nameShown(int sw) const
{
    // In Direct Select mode the name is a null string, so no field is drawn. Elsewhere a switch
    // without an item gets an empty, non-null name and its field is cleared.
    if (window.operationMode() == DirectSelectMode)
        return QString();
    const NamedItem *item = sim.namedItemOfSwitch(sim.currentBank(), sw);
    return item ? item->GetName() : QLatin1String("");
}

void PedalBoard::paintPresetName(QPainter &painter, int sw)
{
    if (sw < 0 || sw > 9)
        return;
    const QString name = nameShown(sw);
    if (!drawnMarks[sw])
        drawnMarks[sw].emplace();
    drawnMarks[sw]->name = name;
    // A null name paints nothing, not even the field's background.
    if (name.isNull())
        return;
    const QRect field = presetNameRect(sw, true);
    // The field is filled first, so no earlier name shows through.
    painter.fillRect(field, QColor(216, 218, 215));
    const NamedItem *item = sim.namedItemOfSwitch(sim.currentBank(), sw);
    if (!item)
        return;
    QFont font = painter.font();
    font.setWeight(QFont::Bold);
    // 16 picture pixels, scaled, but never below 1.
    font.setPixelSize(std::max(1, scaled(16)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(field, Qt::AlignHCenter | Qt::AlignTop, item->GetName());
}

void PedalBoard::paintSwitchLed(QPainter &painter, int sw)
{
    // The lamp rule of the presses: in direct select a number lights no switch.
    const int preset = sim.presetOfSwitch(sim.currentBank(), sw);
    // A lamp is lit only when the preset's state is 1 and that preset's own switch is this one.
    const bool lit = sim.presetState(preset) == 1 && sim.switchOfPreset(preset) == sw;
    drawImage(painter, switchLedRect(sw), lit ? imgLed : imgLedOff);
}

void PedalBoard::paintPedalLeds(QPainter &painter)
{
    drawImage(painter, pedalLedRect(true), sim.pedalLit(true) ? imgExprLed : imgExprLedOff);
    drawImage(painter, pedalLedRect(false), sim.pedalLit(false) ? imgExprLed : imgExprLedOff);
}

void PedalBoard::paintRelayLeds(QPainter &painter)
{
    // Relay state 0 shows the lit lamp; any other state shows it off.
    for (int relay = 0; relay < 2; ++relay)
        drawImage(painter, relayLedRect(relay),
                  sim.relayState(relay) == 0 ? imgSwLed : imgSwLedOff);
}

void PedalBoard::drawSwitchLed(int sw, bool lit)
{
    // A switch outside 0..9 is ignored; drawRelayLed and drawPedalLed do not check their
    // arguments.
    if (sw < 0 || sw > 9)
        return;
    repaint([&](QPainter &painter) {
        drawImage(painter, switchLedRect(sw), lit ? imgLed : imgLedOff);
    });
}

void PedalBoard::drawRelayLed(int relay, bool lit)
{
    repaint([&](QPainter &painter) {
        drawImage(painter, relayLedRect(relay), lit ? imgSwLed : imgSwLedOff);
    });
}

void PedalBoard::drawPedalLed(bool pedalA, bool lit)
{
    repaint([&](QPainter &painter) {
        drawImage(painter, pedalLedRect(pedalA), lit ? imgExprLed : imgExprLedOff);
    });
}

void PedalBoard::redrawStompIndicators()
{
    repaint([this](QPainter &painter) {
        for (int i = 0; i < 10; ++i)
            paintStompIndicators(painter, i);
    });
}

void PedalBoard::redrawSwitch(int sw)
{
    if (sw < 0 || sw > 9)
        return;
    repaint([&](QPainter &painter) {
        paintGlobalIndicator(painter, sw);
        paintStompIndicators(painter, sw);
        paintPresetName(painter, sw);
        paintSwitchLed(painter, sw);
    });
}

void PedalBoard::redrawChangedSwitches()
{
    std::array<bool, 10> changed{};
    bool any = false;
    for (int sw = 0; sw < 10; ++sw) {
        SwitchMarks now;
        now.name = nameShown(sw);
        stompMarks(sw, now.stomp, now.momentary);
        // An empty optional never equals a value, so a switch never drawn always counts as
        // changed.
        changed[sw] = drawnMarks[sw] != now;
        any = any || changed[sw];
    }
    if (!any)
        return;
    repaint([&](QPainter &painter) {
        for (int sw = 0; sw < 10; ++sw)
            if (changed[sw]) {
                // Only the parts compared above are repainted: the stomp indicators and the name.
                paintStompIndicators(painter, sw);
                paintPresetName(painter, sw);
            }
    });
}

void PedalBoard::refreshPresetName()
{
    const int sw = sim.switchOfPreset(sim.selectedPreset());
    // Nothing is drawn when no preset is selected, or when the selected preset lies on no switch.
    if (sim.selectedPreset() < 0 || sw < 0)
        return;
    repaint([&](QPainter &painter) { paintPresetName(painter, sw); });
}
