#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "MidiProc.h"

class QMainWindow;
class QProgressBar;
class QPushButton;
class QTimer;
class WindowStatus;

// A request to the pedal board while it runs: the busy bar shows how much of its message
// has left and the status how long the rest takes; an answer nobody knows the size of (a
// received setup arrives only when whole) shows the time waited. A Cancel button beside the
// bar, and Esc that no widget of the window takes for itself and that was not typed in an
// editor's field, end the request.
class TransferStatus : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickMs = 250;

    // The Cancel button joins the window's status bar, beside the busy bar of `status`.
    TransferStatus(QMainWindow &window, WindowStatus &status);

    // The request just issued; `text` is what the status says it does.
    void begin(MidiProc *midi, const QString &text);
    // The request ended: button and key go, the bar waits for the next request.
    void end();
    bool running() const { return midi != nullptr; }
    QPushButton *cancelButton() const { return button; }
    // "m:ss", whole seconds rounded up or down.
    static QString duration(qint64 ms, bool roundUp);

signals:
    void cancelRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tick();

    QMainWindow &w;
    WindowStatus &status;
    QProgressBar *bar;
    QPushButton *button;
    QTimer *timer;
    QPointer<MidiProc> midi;
    QString text;
    QString lastShown;
    // The status still shows this request's own text (the device may report another).
    bool ownText = false;
};
