#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

class MainWindow;
class QFont;
class QLabel;
class QPainter;
class SwitchSimulator;

// The pedal-board picture: where every switch, indicator and button lies at the shown
// scale, which of them a label point hits, and the drawing of the picture and of its
// overlays. Only redrawPicture rescales; every other repaint draws on a copy of the
// label's pixmap.
class PedalBoard
{
public:
    static constexpr int PictureWidth = 1600;
    // The smallest text of the device label inside the picture that still reads well, and
    // its distance from the window's edge when it stands beside the picture.
    static constexpr int MinReadablePixels = 9;
    static constexpr int SideGap = 6;

    // What the mouse is over; the buttons glow while it is.
    struct Hover
    {
        bool logo = false;
        bool presetConfig = false;
        bool globalConfig = false;
        bool connect = false;
        bool receive = false;
        bool send = false;
        bool grid = false;
        bool operator==(const Hover &) const = default;
    };

    PedalBoard(MainWindow &window, const SwitchSimulator &simulator, QLabel *label);

    // Gathers the partial repaints of one press or release on one copy of the picture,
    // handed to the label when the outermost batch ends.
    class Batch
    {
    public:
        explicit Batch(PedalBoard *board);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        PedalBoard *board;
    };

    // ---- geometry
    double pictureScale() const { return scale; }
    int scaled(int length) const;
    QRect scaledRect(int x, int y, int w, int h, int dx = 0, int dy = 0) const;
    static QPoint ledPosition(int sw);
    QRect switchLedRect(int sw) const;
    QRect stompIndicatorRect(int sw, bool momentary) const;
    QRect globalIndicatorRect(int sw) const;
    QRect presetNameRect(int sw, bool pictureOnly) const;
    QRect relayLedRect(int relay) const;
    QRect pedalLedRect(bool pedalA) const;
    // The dark window of the top strip where the connected device is named, and the bare
    // plate under the controller logo beside the connect button.
    QRect infoWindowRect() const;
    QRect plateUnderLogoRect() const;

    // ---- hit tests, in label coordinates
    int switchAt(int x, int y) const;
    int stompIndicatorAt(int x, int y, bool momentary) const;
    int globalIndicatorAt(int x, int y) const;
    int pedalAt(int x, int y) const;
    bool isOverConnectButton(int x, int y) const;
    bool isOverControllerLogo(int x, int y) const;
    bool isOverGridButton(int x, int y) const;
    bool isOverSendButton(int x, int y) const;
    bool isOverReceiveButton(int x, int y) const;
    bool isOverPresetConfigToggle(int x, int y) const;
    bool isOverGlobalConfigToggle(int x, int y) const;
    // Whether the global-switch indicators take part in the current state.
    bool globalSwitchesShown() const;

    // ---- drawing
    // Rescales the picture to fit room, paints everything and places the label for a
    // window of the given size with panels of height panelHeight; answers the label's
    // geometry.
    QRect redrawPicture(QSize window, int panelHeight);
    // Where the panels under the picture begin, in the label's parent: over the picture's
    // shadow below its body, never over the body itself.
    int panelTop() const { return panelTopY; }
    // How often redrawPicture ran: each is a full repaint, and a rescale when the size
    // changed.
    int pictureDraws() const { return drawCount; }
    void paintDynamicParts(QPainter &painter);
    void redrawDynamicParts();
    void redrawDisplay();
    void drawSwitchLed(int sw, bool lit);
    void drawRelayLed(int relay, bool lit);
    void drawPedalLed(bool pedalA, bool lit);
    void redrawStompIndicators();
    void redrawSwitch(int sw);
    // The presets changed (a grid edit): repaints the names and stompbox marks of only the
    // switches where they now differ from what the picture shows.
    void redrawChangedSwitches();
    void refreshPresetName();
    void drawTransferButtons();
    void drawConnectButton();
    void drawGridButton(bool selected);
    // Whether the grid button was last drawn selected.
    bool gridButtonSelected() const { return gridSelected; }
    void redrawButtons();
    // The controller type changed: its logo is taken again.
    void reloadLogo();
    // Places info, the label naming the connected device, for the picture as it now lies:
    // panelTop is where the panels under the picture begin, windowWidth the window's width
    // and base the font of the window's text.
    void placeDeviceLabel(QLabel *info, int panelTop, int windowWidth, const QFont &base) const;

    Hover hover;

    // Display codes beyond the digits.
    static constexpr int DigitD = 10;
    static constexpr int DigitB = 11;
    static constexpr int DigitBlank = 12;
    static QString digitImagePath(int code);
    // The two display codes and the sign for the current state.
    void displayCodes(int &left, int &right, bool &sign) const;

private:
    template <typename Paint> void repaint(Paint paint);
    void drawImage(QPainter &painter, const QRect &target, const QImage &image) const;
    void paintDisplay(QPainter &painter);
    // What the two paints below draw at a switch: the name (null where none is drawn) and
    // the two stompbox marks.
    struct SwitchMarks
    {
        QString name;
        QString stomp;
        QString momentary;
        bool operator==(const SwitchMarks &) const = default;
    };
    QString nameShown(int sw) const;
    void stompMarks(int sw, QString &stomp, QString &momentary) const;
    void paintStompIndicators(QPainter &painter, int sw);
    void paintGlobalIndicator(QPainter &painter, int sw);
    void paintPresetName(QPainter &painter, int sw);
    void paintSwitchLed(QPainter &painter, int sw);
    void paintPedalLeds(QPainter &painter);
    void paintRelayLeds(QPainter &painter);
    void paintButtons(QPainter &painter);
    void paintConnectButton(QPainter &painter);
    void paintTransferButtons(QPainter &painter);
    QImage connectImage() const;
    bool sendAvailable() const;
    bool receiveAvailable() const;

    int batchDepth = 0;
    QPixmap batchPixmap;
    // As last painted, for redrawChangedSwitches; unset until painted.
    std::array<std::optional<SwitchMarks>, 10> drawnMarks;

    MainWindow &window;
    const SwitchSimulator &sim;
    QLabel *label;
    double scale = 0.0;

    QImage imgFcb, imgLed, imgLedOff, imgExprLed, imgExprLedOff, imgSwLed, imgSwLedOff;
    QImage imgPlusOn, imgPlusOff, imgLogo;
    QPixmap scaledFcb; // the picture at the current scale, without overlays
    bool scaledFcbSmooth = false;
    int bodyHeight = 0; // rows of scaledFcb down to the last one drawn more than faintly
    int panelTopY = 0;
    int drawCount = 0;
    bool gridSelected = false;
};
