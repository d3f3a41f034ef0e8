#include "WindowStatus.h"

#include "TransferStatus.h"

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>

namespace {
// A text of the status bar, shown whole: a line too long for the window wraps, and the
// status bar grows for it. It takes the room the permanent widgets leave, and widens the
// window for nothing.
QLabel *newTextLabel(QWidget &window)
{
    auto *label = new QLabel(&window);
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    label->setWordWrap(true);
    // Where the status bar's own message would begin.
    label->setContentsMargins(4, 0, 0, 0);
    label->hide();
    return label;
}

QLabel *newErrorLabel(QWidget &window)
{
    QLabel *label = newTextLabel(window);
    QFont bold = label->font();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    return label;
}

QLabel *newMessageLabel(QWidget &window)
{
    QLabel *label = newTextLabel(window);
    label->setObjectName(QStringLiteral("statusMessage"));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QProgressBar *newBusyBar(QWidget &window)
{
    auto *bar = new QProgressBar(&window);
    bar->setFixedWidth(150);
    bar->setMinimum(0);
    bar->setMaximum(0);
    bar->hide();
    return bar;
}
} // namespace

WindowStatus::WindowStatus(QMainWindow &window)
    : QObject(&window), status(*window.statusBar()), messageLabel(newMessageLabel(window)),
      errorLabel(newErrorLabel(window)), bar(newBusyBar(window)), busy(*bar, status)
{
    // The status bar's own message is painted on one line, cut where the permanent widgets
    // begin: the label shows it instead, and while it shows the bar has no room to paint it.
    status.addPermanentWidget(messageLabel, 1);
    status.addPermanentWidget(errorLabel, 1);
    status.addPermanentWidget(bar);
    transfer = new TransferStatus(window, *this);
    connect(&status, &QStatusBar::messageChanged, this, &WindowStatus::messageChanged);
    window.installEventFilter(this);
}

WindowStatus::~WindowStatus() = default;

void WindowStatus::startBusy(const QString &text)
{
    busy.start(BusyState::Device, text);
}

void WindowStatus::hideBusy()
{
    transfer->end();
    busy.stop(BusyState::Device);
}

void WindowStatus::showDeviceText(const QString &text)
{
    busy.setText(BusyState::Device, text);
    status.showMessage(text);
}

void WindowStatus::messageChanged(const QString &message)
{
    messageLabel->setText(message);
    messageLabel->setVisible(!message.isEmpty());
    if (!showingTip)
        said = message;
    // A cleared message while something runs: what runs keeps saying what it does.
    if (message.isEmpty() && !busy.text().isEmpty())
        status.showMessage(busy.text());
}

bool WindowStatus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::StatusTip)
        return QObject::eventFilter(watched, event);
    // Shown as the window would show it; when the pointer leaves the item, the text the
    // program said last (a result, or what runs) comes back, unless the program took its
    // message away meanwhile.
    const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
    if (!tip.isEmpty()) {
        showingTip = true;
        status.showMessage(tip);
        showingTip = false;
    } else if (!said.isEmpty()) {
        status.showMessage(said);
    } else {
        status.clearMessage();
    }
    return true;
}

void WindowStatus::clear()
{
    errorShown = false;
    status.clearMessage();
    errorText.clear();
    errorLabel->clear();
    errorLabel->hide();
}

void WindowStatus::showError(const QString &text)
{
    // An error ends what the status bar said was going on.
    status.clearMessage();
    setErrorText(text);
    errorLabel->show();
}

void WindowStatus::setErrorText(const QString &text)
{
    errorText = text;
    errorLabel->setText(
        QStringLiteral("<img src=\":/icons/error.png\" width=\"16\" height=\"16\">&nbsp;%1")
            .arg(text.toHtmlEscaped()));
}

void WindowStatus::showDeviceError(const QString &text)
{
    errorShown = true;
    showError(text);
}

QString WindowStatus::message() const
{
    return status.currentMessage();
}

void WindowStatus::showMessage(const QString &text)
{
    if (text.isEmpty())
        status.clearMessage();
    else
        status.showMessage(text);
}

bool WindowStatus::replaceShown(const QString &was, const QString &now)
{
    if (!errorLabel->isHidden() && errorText == was) {
        setErrorText(now);
        return true;
    }
    if (said != was)
        return false;
    if (status.currentMessage() == was)
        status.showMessage(now);
    else
        said = now; // a status tip covers it
    return true;
}
