#pragma once

#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

// Holds calls that replace the window's setups while a modal box, dialog or popup menu is
// open. Such a box runs an event loop of its own, so a finished import or a received
// patchdump would otherwise be adopted inside it, and the code that opened the box would
// go on with the setup it had before, already released. Held calls run in their order
// once no box is open any more.
class ModalHold : public QObject
{
    Q_OBJECT

public:
    // How often a held call looks whether the boxes have closed.
    static constexpr int RetryMs = 50;

    explicit ModalHold(QObject *parent = nullptr);

    // True while a modal box or dialog, or a popup menu, of the program is open.
    static bool boxOpen();
    // Runs the call now, after those held before it, when no box is open; otherwise
    // keeps it.
    void run(std::function<void()> call);
    bool holding() const { return !calls.empty(); }
    // Looks again at once, from the event loop, whether held calls can run.
    void runSoon();

private:
    void flush();

    QTimer retry;
    std::deque<std::function<void()>> calls;
};
