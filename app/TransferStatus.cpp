#include "TransferStatus.h"

#include "BusyState.h"
#include "MidiOperation.h"
#include "MidiProc.h"
#include "WindowStatus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {
// Requests whose answer is the bulk of the transfer: only the time waited can be shown.
bool awaitsData(int op)
{
    switch (op) {
    case ModuleVersion:
    case FcbVersion:
    case ModuleDumpRequest:
    case FcbDumpRequest:
    case FcbPageRequest:
    case CalibrationRequest:
        return true;
    default:
        return false;
    }
}
} // namespace

TransferStatus::TransferStatus(QMainWindow &window, WindowStatus &s)
    : QObject(&s), w(window), status(s), bar(s.busyBar())
{
    button = new QPushButton(tr("Cancel"), &window);
    button->setObjectName(QStringLiteral("cancelTransfer"));
    button->setToolTip(tr("End the transfer to or from the pedal board (Esc)"));
    button->setCursor(Qt::ArrowCursor);
    button->hide();
    window.statusBar()->addPermanentWidget(button);
    connect(button, &QPushButton::clicked, this, &TransferStatus::cancelRequested);
    // Esc that no widget of the window took for itself (an editor closing its popup, say)
    // reaches the window: while a transfer runs, it cancels.
    window.installEventFilter(this);
    timer = new QTimer(this);
    timer->setInterval(TickMs);
    connect(timer, &QTimer::timeout, this, &TransferStatus::tick);
}

QString TransferStatus::duration(qint64 ms, bool roundUp)
{
    const qint64 s = (qMax<qint64>(0, ms) + (roundUp ? 999 : 0)) / 1000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

void TransferStatus::begin(MidiProc *m, const QString &t)
{
    midi = m;
    text = t;
    lastShown = t;
    ownText = true;
    bar->setRange(0, 0);
    // The window stays usable while the line carries the message.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::BusyCursor);
    button->show();
    timer->start();
    tick();
}

void TransferStatus::end()
{
    timer->stop();
    midi = nullptr;
    button->hide();
    bar->setRange(0, 0);
}

bool TransferStatus::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &w && running() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            emit cancelRequested();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TransferStatus::tick()
{
    if (!midi || !midi->busy())
        return;
    // Another text came from the device (the module storing what it got): it stays.
    if (ownText && status.busyState()->textOf(BusyState::Device) != lastShown)
        ownText = false;
    const MidiProc::SendProgress p = midi->sendProgress();
    QString shown;
    if (p.total > 0 && p.sent < p.total && !awaitsData(midi->operation())) {
        const int permille = int(p.sent * 1000 / p.total);
        bar->setRange(0, 1000);
        bar->setValue(permille);
        // The bar's own percent repaints only every ten steps of the range; it shows the
        // figure the status text gives.
        bar->setFormat(tr("%1%").arg(permille / 10));
        shown = tr("%1 %2 % sent, about %3 left")
                    .arg(text)
                    .arg(permille / 10)
                    .arg(duration(p.msLeft, true));
    } else {
        bar->setRange(0, 0);
        // The time waited shows from the first whole second on.
        const qint64 waited = midi->waitedMs();
        if (awaitsData(midi->operation()) && waited >= 1000)
            shown = tr("%1 waiting %2").arg(text, duration(waited, false));
        else
            shown = text;
    }
    if (ownText && shown != lastShown) {
        lastShown = shown;
        status.showDeviceText(shown);
    }
}
