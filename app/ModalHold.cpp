#include "ModalHold.h"

#include <QApplication>

ModalHold::ModalHold(QObject *parent) : QObject(parent)
{
    retry.setInterval(RetryMs);
    connect(&retry, &QTimer::timeout, this, &ModalHold::flush);
}

bool ModalHold::boxOpen()
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

void ModalHold::run(std::function<void()> call)
{
    calls.push_back(std::move(call));
    flush();
}

void ModalHold::flush()
{
    // A call may open a box of its own; what is still held then waits for that one.
    while (!calls.empty() && !boxOpen()) {
        std::function<void()> call = std::move(calls.front());
        calls.pop_front();
        call();
    }
    if (calls.empty())
        retry.stop();
    else if (!retry.isActive() || retry.interval() != RetryMs)
        retry.start(RetryMs);
}

void ModalHold::runSoon()
{
    if (!calls.empty())
        retry.start(0);
}
