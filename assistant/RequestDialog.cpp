#include "RequestDialog.h"

#include <QAbstractButton>
#include <QKeyEvent>

void RequestDialog::setRequestButtons(QAbstractButton *start, QAbstractButton *cancel)
{
    startButton = start;
    cancelButton = cancel;
    cancelButton->hide();
    connect(cancelButton, &QAbstractButton::clicked, this, &RequestDialog::cancelRequested);
}

void RequestDialog::setRequestRunning(bool on)
{
    running = on;
    if (startButton)
        startButton->setEnabled(!on);
    if (cancelButton)
        cancelButton->setVisible(on);
}

void RequestDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc ends the request first; the dialog stays, showing how far it got.
    if (running && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit cancelRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

void RequestDialog::done(int result)
{
    // Nothing is left running behind a closed dialog.
    if (running)
        emit cancelRequested();
    QDialog::done(result);
}
