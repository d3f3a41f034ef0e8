#include "ActivityGate.h"

#include "DeviceFlows.h"
#include "FileFlows.h"
#include "MainWindow.h"
#include "Prompter.h"

ActivityGate::ActivityGate(MainWindow &window) : w(window) {}

QString ActivityGate::running() const
{
    // A device request (or its result waiting behind a box) comes first: it talks to the
    // pedal board, and its busy text is the one on show.
    if (DeviceFlows *flows = w.deviceFlows(); flows && flows->requestPending())
        return flows->runningTransfer();
    if (w.fileFlows && w.fileFlows->importRunning())
        return w.fileFlows->runningImport();
    return QString();
}

bool ActivityGate::refuse()
{
    const QString what = running();
    if (what.isEmpty())
        return false;
    // What runs goes on; its status text stays where it is.
    Prompter::instance().information(&w, QStringLiteral("Attention!"),
                                     what + QStringLiteral("\nPlease wait until it has finished."));
    // A result that waited for the box the action came from is taken in now, not later
    // than whatever the user does next.
    if (DeviceFlows *flows = w.deviceFlows())
        flows->runHeldSoon();
    if (w.fileFlows)
        w.fileFlows->runHeldSoon();
    return true;
}

bool ActivityGate::mayReplace(quint64 editsBefore, const QString &during, const QString &result)
{
    if (w.editCount() == editsBefore)
        return true;
    const auto answer = Prompter::instance().question(
        &w, QStringLiteral("Attention!"),
        QStringLiteral("The setup on screen was changed while %1.\nReplace it with %2? The "
                       "changes will be lost.")
            .arg(during, result),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}
