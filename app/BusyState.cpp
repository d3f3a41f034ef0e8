/*
 * Tracks two owners, each with a running flag and a text. The bar and the wait cursor appear on
 * the first start and go only when neither owner runs, so exactly one override cursor is pushed
 * per busy spell. latest picks whose text text() returns, falling back to the other owner if it
 * runs.
 */
#include "BusyState.h"

#include <QApplication>
#include <QProgressBar>
#include <QStatusBar>

#include <utility>

BusyState::BusyState(QProgressBar &busyBar, QStatusBar &statusBar) : bar(busyBar), status(statusBar)
{}

void BusyState::start(Owner owner, const QString &text)
{
    if (bar.isHidden()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bar.show();
    }
    running[owner] = true;
    texts[owner] = text;
    latest = owner;
    status.showMessage(text);
}

void BusyState::stop(Owner owner)
{
    // What this one was doing is over; the other one's text comes back.
    const QString was = std::exchange(texts[owner], QString());
    running[owner] = false;
    const QString other = text();
    if (!running[Device] && !running[Import]) {
        if (!bar.isHidden()) {
            bar.hide();
            QApplication::restoreOverrideCursor();
        }
        // Clears only its own message, so a text shown since by something else stays.
        if (!was.isEmpty() && status.currentMessage() == was)
            status.clearMessage();
        return;
    }
    if (!was.isEmpty() && status.currentMessage() == was)
        status.showMessage(other);
}

void BusyState::setText(Owner owner, const QString &text)
{
    // An idle owner keeps no text, so text() can never return a stale one.
    if (!busy(owner))
        return;
    texts[owner] = text;
    latest = owner;
}

QString BusyState::text() const
{
    if (running[latest])
        return texts[latest];
    const Owner other = latest == Device ? Import : Device;
    return running[other] ? texts[other] : QString();
}
