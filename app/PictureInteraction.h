#pragma once

#include <QCursor>
#include <QPoint>

class MainWindow;
class PedalBoard;
class QEvent;
class QLabel;
class QMouseEvent;
class QTimer;
class QWidget;
class SwitchSimulator;

// The mouse on the pedal-board picture: hover state, cursors, tooltips and glow while it
// moves; on a press the switch, indicator or button under it acts; the release ends a
// held switch and the Up/Down repetition.
class PictureInteraction
{
public:
    struct Widgets
    {
        QLabel *picture;
        QWidget *sliderA;
        QWidget *panelA;
        QWidget *sliderB;
        QWidget *panelB;
    };

    PictureInteraction(MainWindow &window, PedalBoard &board, SwitchSimulator &simulator,
                       const Widgets &widgets, QTimer &repeatTimer);

    // Events of the picture label; true when consumed.
    bool pictureEvent(QEvent *event);
    // A button released anywhere.
    void buttonReleased();

    // The indicators change the preset or the switch under them.
    void clickStompIndicator(int sw, bool momentary);
    void clickGlobalIndicator(int sw);
    // The controller logo: the controller dialog, run modally.
    void chooseControllerType();

    int hoveredSwitch() const { return hoverSwitch; }
    int pressedPreset() const { return pressed; }

private:
    bool mouseMoved(QMouseEvent *event);
    bool mousePressed(QMouseEvent *event, bool doubleClick);
    // Finds what lies under a label point: hover state, cursor, tooltip and glow.
    void hoverAt(QPoint pos);
    void pointerLeft();
    void showPedalControls(int pedal);
    QCursor restingCursor() const;

    MainWindow &window;
    PedalBoard &board;
    SwitchSimulator &sim;
    Widgets widgets;
    QTimer &repeatTimer;
    QCursor footCursor;
    QCursor footPressedCursor;

    int hoverSwitch = -1;
    int hoverStomp = -1;
    int hoverMomentary = -1;
    int hoverGlobal = -1;
    int pressed = -1;
};
