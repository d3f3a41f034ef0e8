#include "TransferStatus.h"

#include "BusyState.h"
#include "MidiOperation.h"
#include "MidiProc.h"
#include "WindowStatus.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

namespace {
// Requests whose answer is the bulk of the transfer: only the time waited can be shown.
bool awaitsData(int op)
{
    return op == ModuleVersion || op == FcbVersion || MidiProc::IsDataRequest(op);
}

// In an item view only an open editor takes Esc (it closes the editor); a list or table
// without one lets it pass.
bool inOpenEditor(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (const auto *view = qobject_cast<const QAbstractItemView *>(w))
            return w != widget || view->indexWidget(view->currentIndex()) != nullptr;
    return false;
}

// A field the user types into or picks from: Esc there belongs to it (ending an edit,
// closing a popup), even where the field lets the key pass on to the window.
bool editsWithKeys(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    return qobject_cast<const QComboBox *>(widget) || inOpenEditor(widget);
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
    // Esc that no widget of the window took for itself reaches the window: while a
    // transfer runs, it cancels, unless it was typed in an editor's field.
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
        // The key goes to the window's focus widget first and reaches the window only if
        // no widget on its way took it.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            !editsWithKeys(w.focusWidget())) {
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
