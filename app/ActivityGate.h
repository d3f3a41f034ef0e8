#pragma once

#include <QString>
#include <QtGlobal>

class DeviceFlows;
class FileFlows;
class MainWindow;

// What runs in the window now: a device request, a result held behind an open box, or an
// import. While any of these runs, every action that would replace the setup, change the
// ports, switch the controller or start another transfer is refused with one notice that
// names what runs, whether it comes from a menu, a shortcut, the picture, an editor or the
// setup assistant. Editing the setup on screen stays possible: a result that would replace
// a setup edited since its request began asks first.
class ActivityGate
{
public:
    ActivityGate(MainWindow &window, DeviceFlows &device, FileFlows &files);

    // What runs now, as one sentence for the user; empty when nothing runs.
    QString running() const;
    // While something runs, says so in a notice box and answers true. A result held behind
    // a box runs as soon as no box is open any more, before anything else can start.
    bool refuse();
    // Asks before a result replaces a setup that was edited since `editsBefore` (the
    // window's edit count when the request began); true when it may replace it. `during`
    // tells what was going on ("the setup was being received from ..."), `result` names
    // what would replace it ("the received setup").
    bool mayReplace(quint64 editsBefore, const QString &during, const QString &result);

private:
    MainWindow &w;
    DeviceFlows &device;
    FileFlows &files;
};
