#pragma once

#include <QFont>
#include <QList>
#include <QMainWindow>
#include <QRect>
#include <QString>

#include <array>
#include <memory>

class AboutBox;
class CommunicationDialog;
class ConfigScreens;
class ControllerSelectionDialog;
class ExpressionPedalSetup;
class FCBSetup;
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
class PreferencesDialog;
class QLabel;
class QProgressBar;
class QTableWidgetItem;
class QTimer;
class Setup;

namespace Ui {
class MainWindow;
}

// The program's only main window: holds the current setups and controller type, hosts
// the pedal-board picture, the editor panels and the MIDI simulator, owns the dialogs
// and the status bar, and keeps the user's preferences.
class MainWindow : public QMainWindow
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

    // Adopts the controller type and every setup object that is not null, then shows the
    // file (an empty name gives the untitled setup).
    void init(int controllerType, const QString &fileName, Setup *setup, FCBSetup *fcbSetup);
    bool loadFile(const QString &fileName);
    // Switches the whole window (logo, panels, firmware action, picture) to the current
    // controller type.
    void applyControllerType();

    void writeSettings();
    void setModified();
    void setExprSetupListModified();
    bool maybeSave();
    void setCurrentFile(const QString &fileName);
    static QString strippedName(const QString &path);
    void updateRecentFileActions();
    void removeRecentFile(const QString &path);

    void startBusy(const QString &text);
    void stopBusy();
    void clearStatus();
    // An error text in the status bar, behind the error icon.
    void showError(const QString &text);

    int lastMidiChannel() const { return lastChannel; }
    void setLastMidiChannel(int channel);
    void applyFont(QWidget *widget) const;
    void applyItemFont(QTableWidgetItem *item) const;
    const QFont &monospaceFont() const { return monoFont; }
    const QFont &reportFont() const { return reportFontValue; }

    // Display settings as last applied, read by the editors.
    int pcOffset() const { return pcOffsetFlag ? 1 : 0; }
    bool presetToggle() const { return presetToggleAllowed; }
    bool commentsShown() const { return showComments; }
    void setCommentsShown(bool shown) { showComments = shown; }
    bool smallSysex() const { return smallSysexFlag; }
    QString lastPath() const { return lastPathValue; }

    // MIDI ports: the port dialog reports its changes here.
    void portsChanged();
    void refreshPortsRequested();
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
    bool midiStarted() const { return midiStarts > 0; }
    int midiStartCount() const { return midiStarts; }
    bool refreshingPorts() const { return refreshingPortsFlag; }

    // Picture geometry: lengths of the 1600 x 520 picture space at the shown scale.
    int scaled(int length) const;
    QRect scaledRect(int x, int y, int w, int h, int dx = 0, int dy = 0) const;
    int panelHeight() const { return controllerTypeValue == 5 ? 240 : 180; }
    int panelWidth() const { return 980; }
    double pictureScale() const;
    // Rescales the picture to the window, paints it whole and places the label and the
    // panels.
    void redrawPicture();
    void placePedalControls();
    // Partial repaints of the picture.
    void redrawDynamicParts();
    void redrawButtons();
    void drawConnectButton();
    void drawTransferButtons();
    void drawGridButton(bool selected);
    void redrawStompIndicators();
    void redrawSwitch(int sw);
    // The selected preset's name on the picture, after an editor renamed it.
    void refreshPresetName();

    // The simulated controller.
    void pressSwitch(int sw);
    void releaseSwitch(int preset);
    void resetPicture();
    void resetPedalAssignments();
    // The configuration screens under the picture.
    void togglePresetConfig();
    void toggleGlobalConfig();
    void swapPanels(QWidget *hidden, QWidget *shown);

    // Calls into the editor panels, the preset grid and the device flows.
    void showPresetInEditor(int preset);
    void refreshPresetEditorChoices(bool exprSetups, bool effects);
    void presetKindChanged(int preset, bool effectLinksChanged);
    void setClassicStompLabel(int stomp, const QString &name);
    void togglePresetGrid();
    bool isPresetGridVisible() const;
    void connectToDevice();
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
    PictureInteraction *pictureInteraction() const { return interaction.get(); }

    MidiSimulator *midiSimulator() const;
    // The dialogs, each built on first use with the window as parent.
    CommunicationDialog *communicationDialog();
    PreferencesDialog *preferencesDialog();
    AboutBox *aboutBox();
    ControllerSelectionDialog *controllerSelectionDialog();
    QLabel *statusLabel() const { return statusLabelWidget; }
    QProgressBar *busyBar() const { return busyBarWidget; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void on_actionPreferences_triggered();
    void onCtrlS_Pressed();
    void on_actionComm_triggered();
    void on_actionAbout_triggered();
    void on_actionExit_triggered();
    void actionRecentFile_triggered();
    void updownTick();
    void delayedTick();
    void on_sliderExprA_valueChanged(int value);
    void on_sliderExprB_valueChanged(int value);
    void on_actionDownload_triggered();
    void on_actionUpload_triggered();
    void OnMonitorChanged(bool on);
    void onSbStateChanged(int index, bool on);
    void midiError(const QString &text);
    void updateMidiStatus(const QString &text);
    void sysexMsgReceived(SysexMessage *message);
    void midiMsgReceived(MidiMessage *message);

private:
    // Points the panels, the picture's pedal lists, the selection and the grid at the
    // current setups; init runs it before a replaced setup is released.
    void rebindViews();
    void startMidi();
    // Redraws and lays out the picture when the window is visible.
    void refreshPicture();
    void createRecentFileActions();
    void setActionIcons();
    void centreDialog(QWidget *dialog) const;
    bool saveCurrentSetup();

    std::unique_ptr<Ui::MainWindow> ui;
    AboutBox *aboutDialog = nullptr;
    PreferencesDialog *prefDialog = nullptr;
    CommunicationDialog *commDialog = nullptr;
    ControllerSelectionDialog *controllerDialog = nullptr;
    MidiProc *midi = nullptr;
    std::unique_ptr<SysexGenerator> firmwareSysex;
    QLabel *statusLabelWidget = nullptr;
    QProgressBar *busyBarWidget = nullptr;
    // Installed on the window itself and freed with it.
    std::unique_ptr<KBEventHandler> keyFilter;
    QFont monoFont;
    int lastChannel = 0;

    Setup *setup = nullptr;
    FCBSetup *fcbSetup = nullptr;
    int controllerTypeValue = 5;
    int operationModeValue = 0;

    QString lastPathValue;
    bool pcOffsetFlag = true;
    bool smallSysexFlag = false;
    bool modified = false;
    bool errorShown = false;
    QString currentFileName;
    std::array<QAction *, 5> recentFileActs{};
    QAction *recentFileSeparator = nullptr;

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
    // The picture and the simulation behind it.
    std::unique_ptr<SwitchSimulator> simulator;
    std::unique_ptr<PedalBoard> board;
    std::unique_ptr<PictureInteraction> interaction;
    std::unique_ptr<ConfigScreens> screens;
};
