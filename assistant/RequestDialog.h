#pragma once

#include <QDialog>

class QAbstractButton;
class QKeyEvent;

// A modal dialog that waits while a request it started runs on the device. The status bar's
// Cancel cannot be reached under it, so while the request runs the dialog offers its own
// Cancel button, and Esc and closing the dialog cancel the request too.
class RequestDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    // Closing while the request runs cancels it first.
    void done(int result) override;

signals:
    void cancelRequested();

protected:
    // The two buttons of the dialog: `start` (which starts a request) is disabled and
    // `cancel` shown while a request runs. Clicking `cancel` cancels.
    void setRequestButtons(QAbstractButton *start, QAbstractButton *cancel);
    void setRequestRunning(bool running);
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAbstractButton *startButton = nullptr;
    QAbstractButton *cancelButton = nullptr;
    bool running = false;
};
