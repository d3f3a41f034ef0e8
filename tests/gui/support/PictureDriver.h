#pragma once

#include "GlobalData.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

class FCBSetup;
class MainWindow;
class PedalBoard;
class QLabel;
class Setup;
class SwitchSimulator;

// A main window showing a setup, and a mouse on its pedal-board picture: moves, presses,
// releases and double clicks reach the picture label as the window system delivers them.
class PictureDriver
{
public:
    // At the default size the picture is shown at scale 1.0.
    PictureDriver(int controllerType, Setup *setup, FCBSetup *fcbSetup,
                  QSize windowSize = QSize(1620, 800));
    // The mouse on the picture of a window the caller keeps, at its current size.
    explicit PictureDriver(MainWindow *window);
    ~PictureDriver();
    PictureDriver(const PictureDriver &) = delete;
    PictureDriver &operator=(const PictureDriver &) = delete;

    // A new module setup (controller type 5) in the given operation mode.
    static Setup *moduleSetup(int mode = RegularMode);
    // Makes preset 9 a stompbox that sends program 3 and activates itself, and lets
    // preset 0 activate it: pressing switch 0 finds a loop.
    static void addStompLoop(Setup *setup);

    MainWindow *window() const { return w.data(); }
    QLabel *label() const;
    PedalBoard *board() const;
    SwitchSimulator *sim() const;

    // Label point of a picture-space point at the shown scale.
    QPoint at(int px, int py) const;
    QPoint switchPoint(int sw) const;
    QPoint indicatorPoint(int sw, bool momentary) const;
    QPoint globalPoint(int sw) const;

    void move(QPoint p);
    void press(QPoint p);
    // A press where the pointer already rests: no move is reported first.
    void pressResting(QPoint p);
    void release(QPoint p);
    void click(QPoint p);
    // press, release, double click, release, as the window system reports a double click.
    void doubleClick(QPoint p);
    void pressSwitch(int sw) { click(switchPoint(sw)); }
    // A click on the logo, whose controller dialog is answered with the radio buttons
    // clicked in turn and OK.
    void chooseOnLogo(const QStringList &radioButtons);

    QString presetOutput() const;
    QString presetTitle() const;
    QString pedalOutput(bool pedalA) const;
    QImage picture() const;

private:
    void send(int type, QPoint p, int button, int buttons);
    QPointer<MainWindow> w;
    bool owned = true;
};
