#include "ActivityGate.h"

#include "DeviceFlows.h"
#include "FileFlows.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "TypedEdits.h"

ActivityGate::ActivityGate(MainWindow &window, DeviceFlows &deviceFlows, FileFlows &fileFlows)
    : w(window), device(deviceFlows), files(fileFlows)
{}

QString ActivityGate::running() const
{
    // A device request (or its result waiting behind a box) comes first: it talks to the
    // pedal board, and its busy text is the one on show.
    if (device.requestPending())
        return device.runningTransfer();
    if (files.importRunning())
        return files.runningImport();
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
    device.runHeldSoon();
    files.runHeldSoon();
    return true;
}

bool ActivityGate::mayReplace(quint64 editsBefore, const QString &during, const QString &result)
{
    // A name still being typed counts as a change made meanwhile.
    TypedEdits::finish();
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
