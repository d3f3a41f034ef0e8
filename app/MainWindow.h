#pragma once

#include <QFont>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QString>

#include "CommandClipboard.h"
#include "FlowHost.h"
#include "PanelHost.h"
#include "RecentFiles.h"
#include "WindowDialogs.h"
#include "WindowStatus.h"

#include <array>
#include <memory>
#include <vector>

class ActivityGate;
class BusyState;
class CalibrationDialog;
class DeviceFlows;
class EditorPanels;
class MidiTestDialog;
class ModeSelectionDialog;
class CommunicationDialog;
class ConfigScreens;
class ControllerSelectionDialog;
class ExpressionPedalSetup;
class FCBSetup;
class FileFlows;
class ItemSelectionDialog;
class KBEventHandler;
class MidiMessage;
class MidiProc;
class MidiTransport;
class SysexGenerator;
class SysexMessage;
class MidiSimulator;
class PedalBoard;
class PictureInteraction;
class SwitchSimulator;
class TransferStatus;
class PresetGrid;
class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QTableWidgetItem;
class QTimer;
class Setup;

namespace Ui {
class MainWindow;
}

// The program's only main window: holds the current setups and controller type, hosts
// the pedal-board picture, the editor panels and the MIDI simulator, owns the dialogs
// and the status bar, and keeps the user's preferences. It is the host of every panel and
// dialog it holds.
class MainWindow : public QMainWindow, public PanelHost, private FlowHost
{
    Q_OBJECT

public:
    static constexpr const char *ProgramVersion = "1.0.7";
    static constexpr int DefaultWidth = 842;
    static constexpr int DefaultHeight = 468;
    static constexpr int PictureWidth = 1600;
    static constexpr int PictureHeight = 520;
    static constexpr int PresetCount = 1020;
    // MIDI starts after the first paint of the shown window, or after this long.
    static constexpr int MidiStartFallbackMs = 500;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    QWidget *hostWidget() override { return this; }

    // Adopts the controller type and every setup object that is not null, then shows the
    // file (an empty name gives the untitled setup).
    void init(int controllerType, const QString &fileName, Setup *setup, FCBSetup *fcbSetup);
    // Reads a setup file of either kind; the controller type follows the file. A refused
    // file shows its error box and leaves the setups, the title and the mark as they were.
    bool loadFile(const QString &fileName);
    // The module setup took other contents in place (a rewrite made on a copy): the views are
    // bound to them again, the bank shown stays. Called while the old contents still live:
    // the preset editor's copy buffer follows each item to its successor, the item of the new
    // contents that stands for it (null: it went).
    void setupContentsReplaced(const CommandClipboard::Successor &successor);
    // Switches the whole window (logo, panels, firmware action, picture) to the current
    // controller type. The bank starts over (and an open screen edits the first switch's
    // preset) for a new setup, or when the kind of setup or its mode changed.
    void applyControllerType(bool newSetup = false);

    void writeSettings();
    void setModified() override;
    // Counts every edit of the setup on screen (each setModified), so that a result can
    // tell whether the setup changed since its request began.
    quint64 editCount() const { return edits; }
    void setExprSetupListModified() override;
    // True when the caller may replace the setup: no changes, saved, or the user said No.
    bool maybeSave();
    void setCurrentFile(const QString &fileName);
    static QString strippedName(const QString &path);
    // The File menu's recent files (RecentFiles).
    void removeRecentFile(const QString &path) { recentFiles->remove(path); }

    // The status bar (WindowStatus): a wait cursor, the busy bar and the text of a device
    // request until it ends; stopBusy leaves the device connected, hideBusy does not touch
    // the connected state.
    void startBusy(const QString &text) { status->startBusy(text); }
    void stopBusy();
    void hideBusy() { status->hideBusy(); }
    void clearStatus() { status->clear(); }
    // An error text in the status bar, behind the error icon; the status message goes.
    // Only a device error (midiError) keeps later device errors from showing.
    void showError(const QString &text) { status->showError(text); }

    int lastMidiChannel() const override { return lastChannel; }
    void setLastMidiChannel(int channel) override;
    void applyFont(QWidget *widget) const override;
    void applyItemFont(QTableWidgetItem *item) const override;
    const QFont &reportFont() const { return reportFontValue; }

    // Display settings as last applied, read by the editors.
    int pcOffset() const override { return pcOffsetFlag ? 1 : 0; }
    bool presetToggle() const override { return presetToggleAllowed; }
    bool commentsShown() const override { return showComments; }
    void setCommentsShown(bool shown) override { showComments = shown; }
    bool smallSysex() const { return smallSysexFlag; }
    QString lastPath() const { return lastPathValue; }

    // MIDI ports: the port dialog reports its changes here.
    void portsChanged() override;
    void refreshPortsRequested() override;
    void refreshPorts();
    void setConnected(bool on);
    // The ports the next window reaches (not owned; tests use an in-process cable);
    // nullptr, the default, means the system's MIDI ports.
    static void setMidiTransport(MidiTransport *transport);
    MidiProc *midiProc() const { return midi; }
    // Builds the firmware upload messages; made by the window's first show.
    SysexGenerator *firmwareSysexGenerator() const { return firmwareSysex.get(); }
    bool isConnected() const { return connected; }
    bool portsReady() const { return portsChosen; }
    bool refreshingPorts() const override { return refreshingPortsFlag; }

    // Device flows (DeviceFlows does the work).
    void connectToDevice();
    void requestCalibration(int ccPedal1, int ccPedal2) override;
    void sendCalibration(const QByteArray &block) override;
    void runMidiTest() override;
    DeviceFlows *deviceFlows() const { return flows; }
    // Files, imports, exports and reports.
    FileFlows *files() const { return fileFlows.get(); }
    // The rule of what may start while something runs.
    ActivityGate *activityGate() const { return gate.get(); }

    // Picture geometry: lengths of the 1600 x 520 picture space at the shown scale.
    int scaled(int length) const;
    QRect scaledRect(int x, int y, int w, int h, int dx = 0, int dy = 0) const;
    int panelHeight() const { return controllerTypeValue == 5 ? 240 : 180; }
    int panelWidth() const { return 980; }
    double pictureScale() const;
    // Rescales the picture to the window, paints it whole and places the label and the
    // panels.
    void redrawPicture();
    // Places the pedal sliders and LCDs and the device label over the picture.
    void placePedalControls();
    // The connected device as the picture shows it ("[ no FCB1010 connected ]" for none).
    void setDeviceText(const QString &text);
    // Partial repaints of the picture.
    void redrawDynamicParts();
    void redrawButtons();
    void drawConnectButton();
    void drawTransferButtons();
    void drawGridButton(bool selected) override;
    void redrawStompIndicators();
    void redrawSwitch(int sw);
    // The switches' names and stompbox marks where the presets changed them.
    void redrawChangedSwitches();
    // The selected preset's name on the picture, after an editor renamed it.
    void refreshPresetName() override;
    // The preset panel and the picture after a grid edit (ClassicViews::showGridEdit).
    void refreshPresetViews() override;

    // The simulated controller.
    void pressSwitch(int sw);
    void releaseSwitch(int preset);
    void resetPicture();
    void resetPedalAssignments();
    // The configuration screens under the picture.
    void togglePresetConfig();
    void toggleGlobalConfig();
    void swapPanels(QWidget *hidden, QWidget *shown);
    // Where the open panel stands under the picture.
    QRect panelRect() const;
    // A slide of a panel in or out of that place, not started (ConfigScreens).
    QPropertyAnimation *createPanelSlide(QWidget *panel, bool show, bool downward);

    // Calls into the editor panels, the preset grid and the device flows.
    void togglePresetGrid();
    bool isPresetGridVisible() const;
    void choosePorts();
    void sendPatchdump();
    void receivePatchdump();
    bool sendActionEnabled() const;
    bool receiveActionEnabled() const;

    int controllerType() const { return controllerTypeValue; }
    void setControllerType(int type) { controllerTypeValue = type; }
    int operationMode() const { return operationModeValue; }
    int presetState(int index) const;
    const QList<ExpressionPedalSetup *> &pedalAssignments(bool pedalA) const;
    bool isModified() const { return modified; }
    QString currentFile() const { return currentFileName; }
    bool isConfigScreenOpen() const;
    bool isPresetConfigOpen() const;
    bool isGlobalConfigOpen() const;
    Setup *currentSetup() const { return setup; }
    FCBSetup *currentFcbSetup() const { return fcbSetup; }
    ExpressionPedalSetup *classicPedal(bool pedalA) const;
    PedalBoard *pedalBoard() const { return board.get(); }
    SwitchSimulator *switchSimulator() const { return simulator.get(); }

    MidiSimulator *midiSimulator() const;
    // The dialogs, each built on first use with the window as parent.
    WindowDialogs *dialogs() const { return windowDialogs.get(); }
    CommunicationDialog *communicationDialog() { return windowDialogs->communication(); }
    ControllerSelectionDialog *controllerSelectionDialog()
    {
        return windowDialogs->controllerSelection();
    }
    CalibrationDialog *calibrationDialog() { return windowDialogs->calibration(); }
    MidiTestDialog *midiTestDialog() { return windowDialogs->midiTest(); }
    ModeSelectionDialog *modeSelectionDialog() { return windowDialogs->modeSelection(); }

    // The four configuration panels under the picture, each built the first time its
    // screen shows it.
    EditorPanels *editorPanels() const { return panels.get(); }

    // Module editors: the item picker their lists share (no parent, freed with the
    // window), and what they call back.
    ItemSelectionDialog *itemPicker() override;
    QString statusMessage() const override { return status->message(); }
    void showStatusMessage(const QString &text) override { status->showMessage(text); }
    // The internal pedals' assignments are taken again from the setup's lists 5 and 6.
    void refreshPedalAssignments() override;
    // The busy states of the device requests and of the imports.
    BusyState *busyState() const { return status->busyState(); }
    // Progress and Cancel of the device request that runs.
    TransferStatus *transferStatus() const { return status->transferStatus(); }
    WindowStatus *windowStatus() const { return status; }

    // Prints the setup overview or details into a PDF file and opens it.
    void createReport(bool details);

    // Classic setups: the preset grid (built on first use).
    PresetGrid *existingPresetGrid() const { return presetGrid; }
    int selectedPresetIndex() const;

public slots:
    void setupImported(Setup *setup);
    void fcbSetupImported(FCBSetup *setup);
    void importFailed(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

public slots:
    void on_actionDownload_triggered();
    void on_actionUpload_triggered();
    void on_actionFirmware_triggered();
    void on_actionTest_MIDI_interface_triggered();
    void midiError(const QString &text);
    void midiProcessed(const QString &text);
    void versionInfoReceived();
    void patchdumpReceived();
    void calibrReceived();
    void testFinished(bool ok, const QString &text);
    void animationFinished();

private slots:
    void on_actionPreferences_triggered();
    void onCtrlS_Pressed();
    void on_actionNew_setup_triggered();
    void on_actionLoad_setup_triggered();
    void on_actionSave_setup_triggered();
    void on_actionSave_setup_as_triggered();
    void on_actionSysEx_triggered();
    void on_actionText_3_triggered();
    void on_actionText_4_triggered();
    void on_actionSysEx_2_triggered();
    void on_actionSetup_overview_triggered();
    void on_actionSetup_details_triggered();
    void on_actionComm_triggered();
    void on_actionAbout_triggered();
    void on_actionExit_triggered();
    void on_actionSetupAssistent_triggered();
    void actionRecentFile_triggered();
    void updownTick();
    void delayedTick();
    void on_sliderExprA_valueChanged(int value);
    void on_sliderExprB_valueChanged(int value);
    void OnMonitorChanged(bool on);
    void onSbStateChanged(int index, bool on);
    // The request goes on: this is now what it does.
    void updateMidiStatus(const QString &text) { status->showDeviceText(text); }
    void sysexMsgReceived(SysexMessage *message);
    void midiMsgReceived(MidiMessage *message);

private:
    // What the flows change here (FlowHost); init releases the setups a loaded file
    // replaces once the views are bound again.
    void adoptLoaded(int controllerType, std::unique_ptr<Setup> newSetup,
                     std::unique_ptr<FCBSetup> newFcbSetup, const QString &fileName) override;
    void markSaved() override
    {
        modified = false;
        setWindowModified(false);
    }
    void setLastPath(const QString &folder) override { lastPathValue = folder; }
    void setReportFont(const QFont &font) override { reportFontValue = font; }
    void setPortsChosen(bool chosen) override { portsChosen = chosen; }
    void centreDialog(QWidget *dialog) const override;
    void retire(QObject *replaced);

    // Points the panels, the picture's pedal lists, the selection and the grid at the
    // current setups; init runs it before a replaced setup is released. With a successor
    // the module setup took new contents in place (setupContentsReplaced).
    void rebindViews(const CommandClipboard::Successor &successor = {});
    // Every fixed preset of the module setup reports the effects it switches to the picture.
    void connectPresets();
    // The classic preset grid, built on first use.
    PresetGrid *presetGridWindow();
    void startMidi();
    void placeDeviceLabel();
    // Redraws and lays out the picture when the window is visible.
    void refreshPicture();
    void createRecentFileActions();

    std::unique_ptr<Ui::MainWindow> ui;
    std::unique_ptr<FileFlows> fileFlows;
    std::unique_ptr<ActivityGate> gate;
    // Setups replaced during init, kept until the views no longer point into them.
    std::vector<std::unique_ptr<QObject>> retiredSetups;
    bool initRunning = false;
    bool loadSucceeded = false;
    std::unique_ptr<WindowDialogs> windowDialogs;
    PresetGrid *presetGrid = nullptr;
    DeviceFlows *flows = nullptr;
    MidiProc *midi = nullptr;
    std::unique_ptr<SysexGenerator> firmwareSysex;
    std::unique_ptr<ItemSelectionDialog> picker;
    WindowStatus *status = nullptr;
    // Installed on the window itself and freed with it.
    std::unique_ptr<KBEventHandler> keyFilter;
    QFont monoFont;
    int lastChannel = 0;

    Setup *setup = nullptr;
    FCBSetup *fcbSetup = nullptr;
    int controllerTypeValue = 5;
    int operationModeValue = 0;
    // The kind and mode applyControllerType last laid the bank out for.
    int appliedLayout = -1;

    QString lastPathValue;
    bool pcOffsetFlag = true;
    bool smallSysexFlag = false;
    bool modified = false;
    quint64 edits = 0;
    QString currentFileName;
    std::unique_ptr<RecentFiles> recentFiles;

    QTimer *repeatTimer = nullptr;
    QTimer *delayedTimer = nullptr;
    QFont reportFontValue;

    bool presetToggleAllowed = false;
    bool portsChosen = false;
    bool connected = false;
    bool showComments = false;
    bool connecting = false;
    bool refreshingPortsFlag = false;
    int midiStarts = 0;
    bool midiStartQueued = false;
    // Shown maximized, the picture waits for the window's size (see showEvent).
    bool pictureOnExpose = false;
    // The picture and the simulation behind it.
    std::unique_ptr<SwitchSimulator> simulator;
    std::unique_ptr<PedalBoard> board;
    std::unique_ptr<PictureInteraction> interaction;
    std::unique_ptr<ConfigScreens> screens;
    std::unique_ptr<EditorPanels> panels;
};
