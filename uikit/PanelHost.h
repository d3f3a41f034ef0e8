#pragma once

class ItemSelectionDialog;
class QByteArray;
class QString;
class QTableWidgetItem;
class QWidget;

// The window as the panels and dialogs of the editors, the classic setup and the assistant
// see it: what they report, what they read and what they ask of it. The main window is the
// host in the program; a test hands a panel a small host of its own. A panel never outlives
// its host: it stands in the host's window.
class PanelHost
{
public:
    virtual ~PanelHost();

    // The widget the panels' dialogs and message boxes stand on.
    virtual QWidget *hostWidget() = 0;
    // The same for a host that may be null (a panel not bound yet).
    static QWidget *widgetOf(PanelHost *host) { return host ? host->hostWidget() : nullptr; }

    // The setup was edited: the modified mark goes on.
    virtual void setModified() = 0;
    // The list of expression-pedal setups changed: besides the mark, the preset screen
    // offers them afresh when it opens next.
    virtual void setExprSetupListModified() = 0;

    // The monospace font of lists, text panes and table entries.
    virtual void applyFont(QWidget *widget) const = 0;
    virtual void applyItemFont(QTableWidgetItem *item) const = 0;

    // The preferences the panels read, and the two they change.
    // 1 when Program Change numbers show 1 to 128, else 0.
    virtual int pcOffset() const = 0;
    // Whether presets may toggle their values.
    virtual bool presetToggle() const = 0;
    // The preset grid's comments column.
    virtual bool commentsShown() const = 0;
    virtual void setCommentsShown(bool shown) = 0;
    // The channel (0 to 15) of the next new MIDI message.
    virtual int lastMidiChannel() const = 0;
    virtual void setLastMidiChannel(int channel) = 0;

    // The item picker the module editors' lists share (an editors class the host creates
    // and owns).
    virtual ItemSelectionDialog *itemPicker() = 0;

    // The window's status bar: what it says now, and a notice of the panel's own there (an
    // empty text takes the message away).
    virtual QString statusMessage() const = 0;
    virtual void showStatusMessage(const QString &text) = 0;

    // Refreshes the panels ask for after an edit.
    // The selected preset's name on the picture.
    virtual void refreshPresetName() = 0;
    // The preset grid wrote into presets: the preset panel and the picture show what they
    // now hold. The panel's own edits never ask for this, so a field keeps its cursor.
    virtual void refreshPresetViews() = 0;
    // The internal pedals' assignments taken again from the setup.
    virtual void refreshPedalAssignments() = 0;
    // The grid button on the picture (the preset grid opened or closed).
    virtual void drawGridButton(bool selected) = 0;

    // The device services the global panel and the service dialogs call.
    virtual void requestCalibration(int ccPedal1, int ccPedal2) = 0;
    virtual void sendCalibration(const QByteArray &block) = 0;
    virtual void runMidiTest() = 0;
    // The port choice of a port dialog changed, or its refresh icon was pressed.
    virtual void portsChanged() = 0;
    virtual void refreshPortsRequested() = 0;
    // True while the port lists are being filled again (their changes are no choice).
    virtual bool refreshingPorts() const = 0;
};
