#pragma once

#include <QString>

#include <array>

class QProgressBar;
class QStatusBar;

// The busy bar, the wait cursor and the status text of what runs. A device request and an
// import each have a state of their own: the bar and the cursor stay while either runs, the
// status bar says what the latest of them does, and the end of one leaves the other's text
// and bar in place.
class BusyState
{
public:
    enum Owner { Device, Import };

    BusyState(QProgressBar &bar, QStatusBar &status);

    void start(Owner owner, const QString &text);
    void stop(Owner owner);
    bool busy(Owner owner) const { return running[owner]; }
    // A running request goes on with another text.
    void setText(Owner owner, const QString &text);
    // What the status bar says while something runs; empty when nothing does.
    QString text() const;
    // What the owner's request says it does; empty while it is idle.
    QString textOf(Owner owner) const { return running[owner] ? texts[owner] : QString(); }

private:
    QProgressBar &bar;
    QStatusBar &status;
    std::array<bool, 2> running{};
    std::array<QString, 2> texts;
    Owner latest = Device;
};
