#pragma once

#include <memory>

class FCBSetup;
class QFont;
class QString;
class QWidget;
class Setup;

// What the window's file and device flows change in the window beyond what anyone may ask
// of it. The window hands itself to its flows as this host, and to nobody else.
class FlowHost
{
public:
    // Takes the setups a file was read into (either may be null) and the file's name; what
    // they replace is released once the views are bound to the new ones.
    virtual void adoptLoaded(int controllerType, std::unique_ptr<Setup> setup,
                             std::unique_ptr<FCBSetup> fcbSetup, const QString &fileName) = 0;
    // The setup on screen is on disk as it stands: the modified mark goes.
    virtual void markSaved() = 0;
    // The folder the next file dialog starts in.
    virtual void setLastPath(const QString &folder) = 0;
    virtual void setReportFont(const QFont &font) = 0;
    // Whether an input and an output port are chosen (the connect button asks for them).
    virtual void setPortsChosen(bool chosen) = 0;
    // Moves a dialog to the middle of the window.
    virtual void centreDialog(QWidget *dialog) const = 0;

protected:
    ~FlowHost() = default;
};
