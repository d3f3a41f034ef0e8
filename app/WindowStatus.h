#pragma once

#include "BusyState.h"

#include <QObject>
#include <QString>

class QLabel;
class QMainWindow;
class QProgressBar;
class QStatusBar;
class TransferStatus;

// The window's status bar: the busy bar and wait cursor while a device request or an import
// runs (BusyState), the text of what runs or has just happened, an error behind its icon,
// and the progress and Cancel of a device request (TransferStatus).
class WindowStatus : public QObject
{
    Q_OBJECT

public:
    // Adds the error label, the busy bar and the Cancel button to the window's status bar.
    explicit WindowStatus(QMainWindow &window);
    ~WindowStatus() override;

    // A device request: the wait cursor, the busy bar and its text until it ends.
    void startBusy(const QString &text);
    // Ends the device request's busy bar, cursor and progress.
    void hideBusy();
    // The running device request goes on with another text.
    void showDeviceText(const QString &text);

    // No message and no error; device errors show again.
    void clear();
    // An error text behind the error icon; the status message goes.
    void showError(const QString &text);
    // A device error: the first one shows, later ones wait until the status is cleared.
    bool deviceErrorShown() const { return errorShown; }
    void showDeviceError(const QString &text);
    // Device errors show again, the status as it stands.
    void forgetDeviceError() { errorShown = false; }

    // The status bar's message; an empty text takes it away.
    QString message() const;
    void showMessage(const QString &text);
    // The program's message or error still says `was`: it says `now` instead (under a status
    // tip, once the tip goes). False when it says something else.
    bool replaceShown(const QString &was, const QString &now);

    QLabel *label() const { return errorLabel; }
    // Shows the status bar's message (a status tip too), wrapped where it is too long.
    QLabel *messageView() const { return messageLabel; }
    QProgressBar *busyBar() const { return bar; }
    BusyState *busyState() { return &busy; }
    TransferStatus *transferStatus() const { return transfer; }

protected:
    // A status tip (a menu item under the pointer) only covers the message for a while.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void messageChanged(const QString &message);
    void setErrorText(const QString &text);

    QStatusBar &status;
    QLabel *messageLabel;
    QLabel *errorLabel;
    QProgressBar *bar;
    BusyState busy;
    TransferStatus *transfer;
    bool errorShown = false;
    // The error on show, as the program gave it.
    QString errorText;
    // What the program said last, which a status tip hides only while it shows.
    QString said;
    bool showingTip = false;
};
