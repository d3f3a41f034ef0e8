#include "MainWindow.h"

#include "AboutBox.h"
#include "ActivityGate.h"
#include "AppResources.h"
#include "CalibrationDialog.h"
#include "ClassicViews.h"
#include "CommunicationDialog.h"
#include "ConfigScreens.h"
#include "ControllerSelectionDialog.h"
#include "DeviceFlows.h"
#include "EditorPanels.h"
#include "ExpressionPedalSetup.h"
#include "FCBGlobalConfig.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "FileFlows.h"
#include "GlobalConfigCtrl.h"
#include "GlobalData.h"
#include "ImportThread.h"
#include "ItemSelectionDialog.h"
#include "KBEventHandler.h"
#include "MidiMessage.h"
#include "MidiProc.h"
#include "MidiSimulator.h"
#include "MidiTestDialog.h"
#include "ModeSelectionDialog.h"
#include "ModuleEditors.h"
#include "PedalBoard.h"
#include "PictureInteraction.h"
#include "PreferencesDialog.h"
#include "Preset.h"
#include "PresetConfigCtrl.h"
#include "PresetGrid.h"
#include "Prompter.h"
#include "RecentFiles.h"
#include "ResourceIconEngine.h"
#include "Setup.h"
#include "SetupWizard.h"
#include "SwitchSimulator.h"
#include "SysexGenerator.h"
#include "SysexMessage.h"
#include "TransferStatus.h"
#include "WizardInfo.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QSettings>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableWidgetItem>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

MidiTransport *nextTransport = nullptr;
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>())
{
    AppResources::init();
    setAttribute(Qt::WA_DeleteOnClose);

    QSettings settings;
    lastPathValue = settings.value(QStringLiteral("lastPath"), QDir::currentPath()).toString();
    const bool presetConfigOpen = settings.value(QStringLiteral("presetconfig"), false).toBool();
    const bool globalConfigOpen = settings.value(QStringLiteral("globalconfig"), false).toBool();
    pcOffsetFlag = settings.value(QStringLiteral("pcoffset"), true).toBool();
    smallSysexFlag = settings.value(QStringLiteral("smallsyx"), false).toBool();
    presetToggleAllowed = settings.value(QStringLiteral("presettoggle"), false).toBool();
    showComments = settings.value(QStringLiteral("showComments"), false).toBool();

    reportFontValue = QFont(QStringLiteral("Tahoma"), 10);

    delayedTimer = new QTimer(this);
    connect(delayedTimer, &QTimer::timeout, this, &MainWindow::delayedTick);
    repeatTimer = new QTimer(this);
    repeatTimer->setObjectName(QStringLiteral("repeatTimer"));
    connect(repeatTimer, &QTimer::timeout, this, &MainWindow::updownTick);

    flows = new DeviceFlows(this, *this);
    ui->setupUi(this);
    setActionIcons();
    // The flows see the window's FlowHost side too, a private base make_unique cannot reach.
    fileFlows = std::make_unique<FileFlows>(*this, static_cast<FlowHost &>(*this));
    gate = std::make_unique<ActivityGate>(*this, *flows, *fileFlows);

    keyFilter = std::make_unique<KBEventHandler>();
    installEventFilter(keyFilter.get());
    connect(keyFilter.get(), &KBEventHandler::CtrlS_Pressed, this, &MainWindow::onCtrlS_Pressed);

    // The dialogs copy the monospace font when they are built, so it comes first.
    monoFont = QFont(QStringLiteral("Consolas"));
    monoFont.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);

    // The about box, the preferences and the port dialog are built when first needed
    // (aboutBox(), preferencesDialog(), communicationDialog()): building them here would
    // delay the first sight of the window for dialogs most sessions never open.

    ui->actionText_3->setVisible(false);
    ui->actionSetupAssistent->setVisible(false);

    setWindowTitle(QStringLiteral("FCB/Zel Pedal Bench"));

    midiSimulator()->setTextFont(this);
    connect(midiSimulator(), &MidiSimulator::MonitorChanged, this, &MainWindow::OnMonitorChanged);

    status = new WindowStatus(*this);
    connect(transferStatus(), &TransferStatus::cancelRequested, flows, &DeviceFlows::cancel);
    ui->statusBar->setSizeGripEnabled(true);

    createRecentFileActions();

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    ui->centralWidget->setSizePolicy(policy);

    ui->sliderExprA->hide();
    ui->sliderExprB->hide();
    ui->pnlExprA->hide();
    ui->pnlExprB->hide();
    // The form stacks the pedal LCDs under the picture; they are shown over it.
    ui->pnlExprA->raise();
    ui->pnlExprB->raise();

    simulator = std::make_unique<SwitchSimulator>(*this, *repeatTimer);
    board = std::make_unique<PedalBoard>(*this, *simulator, ui->lblFCB);
    simulator->setBoard(board.get());
    interaction = std::make_unique<PictureInteraction>(
        *this, *board, *simulator,
        PictureInteraction::Widgets{ui->lblFCB, ui->sliderExprA, ui->pnlExprA, ui->sliderExprB,
                                    ui->pnlExprB},
        *repeatTimer);
    screens = std::make_unique<ConfigScreens>(
        *this, *simulator,
        ConfigScreens::Panels{ui->ctrlPresetConfig, ui->ctrlGlobalConfig, ui->ctrlMidiSimulator},
        presetConfigOpen, globalConfigOpen);
    panels = std::make_unique<EditorPanels>(
        *this, EditorPanels::Screen{ui->ctrlPresetConfig, ui->gridLayout},
        EditorPanels::Screen{ui->ctrlGlobalConfig, ui->gridLayout_2});
    ui->ctrlPresetConfig->setVisible(isPresetConfigOpen());
    ui->ctrlGlobalConfig->setVisible(isGlobalConfigOpen());
    ui->ctrlMidiSimulator->setVisible(!isConfigScreenOpen());
    ui->lblFCB->installEventFilter(this);
    ui->lblFCB->setMouseTracking(true);
    // The device label only tells: the picture under it takes the mouse.
    ui->lblFCBInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
}

MainWindow::~MainWindow()
{
    // The key filter goes before the window's children, so it never sees a half-destroyed
    // window.
    removeEventFilter(keyFilter.get());
    ui->lblFCB->removeEventFilter(this);
    // The window owns the setups it holds, whoever created them.
    delete setup;
    delete fcbSetup;
}

void MainWindow::setActionIcons()
{
    // The form's icons, read when a menu first draws them.
    static const struct
    {
        const char *object;
        const char *icon;
    } icons[] = {
        {"actionNew_setup", "new.png"},
        {"actionLoad_setup", "open.png"},
        {"actionSave_setup", "save.png"},
        {"actionSave_setup_as", "save.png"},
        {"actionExit", "exit.png"},
        {"actionAbout", "dh_icon.png"},
        {"actionHelp", "help.png"},
        {"actionComm", "dh_icon.png"},
        {"actionDownload", "send.png"},
        {"actionUpload", "receive.png"},
        {"actionFirmware", "send.png"},
        {"actionPreferences", "pref.png"},
        {"actionTest_MIDI_interface", "dh_icon.png"},
        {"actionSetupAssistent", "wizard.png"},
        {"actionText_3", "import_text.png"},
        {"actionSysEx", "import_syx.png"},
        {"actionText_4", "export_text.png"},
        {"actionSysEx_2", "export_syx.png"},
    };
    for (const auto &entry : icons) {
        if (auto *action = findChild<QAction *>(QLatin1String(entry.object)))
            action->setIcon(
                ResourceIconEngine::icon(QStringLiteral(":/icons/") + QLatin1String(entry.icon)));
    }
    ui->menuPrint->setIcon(ResourceIconEngine::icon(QStringLiteral(":/icons/printer.png")));
}

MidiSimulator *MainWindow::midiSimulator() const
{
    return ui->ctrlMidiSimulatorContent;
}

AboutBox *MainWindow::aboutBox()
{
    if (!aboutDialog) {
        aboutDialog = new AboutBox(this);
        aboutDialog->hide();
    }
    return aboutDialog;
}

PreferencesDialog *MainWindow::preferencesDialog()
{
    if (!prefDialog) {
        prefDialog = new PreferencesDialog(this);
        prefDialog->setSmallSysex(smallSysexFlag);
        prefDialog->setPresetToggle(presetToggleAllowed);
        prefDialog->setPcOffset(pcOffsetFlag);
        prefDialog->hide();
    }
    return prefDialog;
}

ControllerSelectionDialog *MainWindow::controllerSelectionDialog()
{
    if (!controllerDialog) {
        controllerDialog = new ControllerSelectionDialog(this);
        controllerDialog->hide();
    }
    return controllerDialog;
}

CalibrationDialog *MainWindow::calibrationDialog()
{
    if (!calibrDialog) {
        calibrDialog = new CalibrationDialog(this);
        calibrDialog->setModal(true);
        calibrDialog->hide();
    }
    return calibrDialog;
}

MidiTestDialog *MainWindow::midiTestDialog()
{
    if (!testDialog) {
        testDialog = new MidiTestDialog(this);
        testDialog->hide();
    }
    return testDialog;
}

ModeSelectionDialog *MainWindow::modeSelectionDialog()
{
    if (!modeDialog) {
        modeDialog = new ModeSelectionDialog(this);
        modeDialog->hide();
    }
    return modeDialog;
}

CommunicationDialog *MainWindow::communicationDialog()
{
    if (!commDialog) {
        commDialog = new CommunicationDialog(this);
        commDialog->hide();
    }
    return commDialog;
}

SetupWizard *MainWindow::setupWizard()
{
    if (!wizard) {
        wizard = new SetupWizard(this);
        wizard->hide();
    }
    return wizard;
}

// ------------------------------------------------------------------ module editors

PresetConfigCtrl *MainWindow::presetConfigPanel()
{
    return panels->presetConfig();
}

GlobalConfigCtrl *MainWindow::globalConfigPanel()
{
    return panels->globalConfig();
}

ItemSelectionDialog *MainWindow::itemPicker()
{
    // Built on first use, like the other dialogs; without a parent, so it can stay on top
    // of the window as a picker of its own.
    if (!picker) {
        picker = std::make_unique<ItemSelectionDialog>();
        picker->hide();
    }
    return picker.get();
}

// ------------------------------------------------------------------ setups

void MainWindow::init(int controllerType, const QString &fileName, Setup *newSetup,
                      FCBSetup *newFcbSetup)
{
    controllerTypeValue = controllerType;
    // The picture's many small repaints while the views are rebound share one copy of it.
    const PedalBoard::Batch batch(board.get());
    // The window owns the setups it holds. One replaced by another object is released only
    // after everything that points into it has been bound to the new one.
    bool connectPresets = false;
    bool loadedNow = false;
    if (newSetup) {
        if (setup != newSetup)
            retire(setup);
        setup = newSetup;
        connectPresets = true;
    }
    if (newFcbSetup) {
        if (fcbSetup != newFcbSetup)
            retire(fcbSetup);
        fcbSetup = newFcbSetup;
        fcbSetup->SetTogglingAllowed(presetToggleAllowed && controllerTypeValue == 6);
    }
    if (fileName.isEmpty()) {
        modified = false;
        setCurrentFile(QString());
    } else {
        initRunning = true;
        loadSucceeded = loadFile(fileName);
        initRunning = false;
        if (loadSucceeded)
            connectPresets = loadedNow = true;
        else if (currentFileName.isEmpty())
            setCurrentFile(QString()); // a start-up file that could not be read
    }
    if (setup && connectPresets) {
        for (int i = 0; i < Setup::FixedPresetCount; ++i)
            if (Preset *preset = setup->FixedPreset(i))
                connect(preset, &Preset::sbStateChanged, this, &MainWindow::onSbStateChanged,
                        Qt::UniqueConnection);
    }
    rebindViews();
    retiredSetups.clear();
    if (loadedNow)
        resetPicture();
    applyControllerType();
    // An open configuration screen shows the first switch's preset of the new setup.
    if (isConfigScreenOpen())
        pressSwitch(0);
}

void MainWindow::retire(QObject *replaced)
{
    if (replaced)
        retiredSetups.emplace_back(replaced);
}

void MainWindow::adoptLoaded(int controllerType, std::unique_ptr<Setup> newSetup,
                             std::unique_ptr<FCBSetup> newFcbSetup, const QString &fileName)
{
    controllerTypeValue = controllerType;
    if (newSetup) {
        retire(setup);
        setup = newSetup.release();
    }
    if (newFcbSetup) {
        retire(fcbSetup);
        fcbSetup = newFcbSetup.release();
        fcbSetup->SetTogglingAllowed(presetToggleAllowed && controllerTypeValue == 6);
    }
    modified = false;
    setCurrentFile(fileName);
}

void MainWindow::rebindViews()
{
    simulator->resetPedalAssignments();
    ModuleEditors::rebind(this, panels->builtPresetConfig(), panels->builtGlobalConfig(), setup,
                          controllerTypeValue == 5);
    ClassicViews::bind(*this);
}

void MainWindow::refreshPedalAssignments()
{
    simulator->resetPedalAssignments();
}

bool MainWindow::loadFile(const QString &fileName)
{
    // Every adoption binds the views in init; a call from outside goes through it.
    if (!initRunning) {
        init(controllerTypeValue, fileName, nullptr, nullptr);
        return loadSucceeded;
    }
    clearStatus();
    return fileFlows->load(fileName);
}

void MainWindow::applyControllerType()
{
    if (controllerTypeValue == 5) {
        operationModeValue = setup && setup->globalData ? setup->globalData->OPERATIONMODE : 0;
    } else if (fcbSetup) {
        operationModeValue = fcbSetup->Global(GlobalDirectSelect) ? 2
                             : fcbSetup->Global(GlobalStompMode)  ? 1
                                                                  : 0;
    } else {
        operationModeValue = 0;
    }

    midiSimulator()->setControllerType(controllerTypeValue);

    board->reloadLogo();
    simulator->applyOperationMode(false);
    // The pedal lists never outlive the setup they point into (the controller dialog may
    // have cleared it).
    simulator->resetPedalAssignments();

    const bool module = controllerTypeValue == 5;
    if (module) {
        ui->actionFirmware->setEnabled(connected);
    } else {
        if (fcbSetup)
            fcbSetup->SetTogglingAllowed(presetToggleAllowed && controllerTypeValue == 6);
        ui->actionFirmware->setEnabled(false);
    }
    if (module) {
        if (PresetConfigCtrl *presets = panels->builtPresetConfig())
            presets->init(this, presetToggleAllowed);
        if (GlobalConfigCtrl *globals = panels->builtGlobalConfig())
            globals->init(this, setup);
    }
    ClassicViews::bind(*this);
    // Panels of the kind that an open screen shows are built now, bound to all of the above.
    panels->showCurrentKind();

    refreshPicture();
}

// ------------------------------------------------------------------ settings and files

void MainWindow::writeSettings()
{
    QSettings settings;
    settings.setValue(QStringLiteral("pos"), pos());
    settings.setValue(QStringLiteral("size"), size());
    settings.setValue(QStringLiteral("fullScreen"), isMaximized());
    settings.setValue(QStringLiteral("presetconfig"), isPresetConfigOpen());
    settings.setValue(QStringLiteral("globalconfig"), isGlobalConfigOpen());
    settings.setValue(QStringLiteral("lastPath"), lastPathValue);
    settings.setValue(QStringLiteral("ctrlType"), controllerTypeValue);
    settings.setValue(QStringLiteral("pcoffset"), pcOffsetFlag);
    settings.setValue(QStringLiteral("presettoggle"), presetToggleAllowed);
    settings.setValue(QStringLiteral("smallsyx"), smallSysexFlag);
    settings.setValue(QStringLiteral("showComments"), showComments);
}

void MainWindow::setModified()
{
    ++edits;
    modified = true;
    setWindowModified(true);
}

void MainWindow::setExprSetupListModified()
{
    simulator->exprSetupListChanged = true;
    setModified();
}

bool MainWindow::maybeSave()
{
    return fileFlows->maybeSave();
}

bool MainWindow::saveCurrentSetup()
{
    return fileFlows->save();
}

void MainWindow::setCurrentFile(const QString &fileName)
{
    currentFileName = fileName.isEmpty() ? QStringLiteral("untitled.dhp") : fileName;
    setWindowTitle(
        QStringLiteral("FCB/Zel Pedal Bench - %1[*]").arg(strippedName(currentFileName)));
    setWindowModified(false);
    if (currentFileName != QLatin1String("untitled.dhp"))
        recentFiles->add(currentFileName);
}

QString MainWindow::strippedName(const QString &path)
{
    return QFileInfo(path).fileName();
}

void MainWindow::createRecentFileActions()
{
    recentFiles = std::make_unique<RecentFiles>(*this, *ui->menuFile, ui->actionExit);
    for (QAction *action : recentFiles->actions())
        connect(action, &QAction::triggered, this, &MainWindow::actionRecentFile_triggered);
}

void MainWindow::actionRecentFile_triggered()
{
    fileFlows->openRecent(qobject_cast<QAction *>(sender()));
}

// ------------------------------------------------------------------ file commands

void MainWindow::on_actionNew_setup_triggered()
{
    fileFlows->newSetup();
}

void MainWindow::on_actionLoad_setup_triggered()
{
    fileFlows->open();
}

void MainWindow::on_actionSave_setup_triggered()
{
    fileFlows->save();
}

void MainWindow::on_actionSave_setup_as_triggered()
{
    fileFlows->saveAs();
}

void MainWindow::onCtrlS_Pressed()
{
    fileFlows->save();
}

void MainWindow::on_actionText_4_triggered()
{
    fileFlows->exportText();
}

void MainWindow::on_actionSysEx_2_triggered()
{
    fileFlows->exportSysex();
}

void MainWindow::on_actionSysEx_triggered()
{
    fileFlows->startImport(false);
}

void MainWindow::on_actionText_3_triggered()
{
    fileFlows->startImport(true);
}

bool MainWindow::importRunning() const
{
    return fileFlows->importRunning();
}

void MainWindow::setupImported(Setup *imported)
{
    fileFlows->setupImported(imported);
}

void MainWindow::fcbSetupImported(FCBSetup *imported)
{
    fileFlows->fcbSetupImported(imported);
}

void MainWindow::importFailed(const QString &message)
{
    fileFlows->importFailed(message);
}

bool MainWindow::resultsHeld() const
{
    return fileFlows->resultHeld() || flows->resultHeld();
}

void MainWindow::createReport(bool details)
{
    fileFlows->createReport(details);
}

void MainWindow::on_actionSetup_overview_triggered()
{
    createReport(false);
}

void MainWindow::on_actionSetup_details_triggered()
{
    createReport(true);
}

// ------------------------------------------------------------------ status and fonts

void MainWindow::stopBusy()
{
    hideBusy();
    // Every end of a request leaves the device connected; the flows decide otherwise
    // after this.
    setConnected(true);
}

void MainWindow::setLastMidiChannel(int channel)
{
    if (channel >= 0 && channel <= 15)
        lastChannel = channel;
}

void MainWindow::applyFont(QWidget *widget) const
{
    widget->setFont(monoFont);
}

void MainWindow::applyItemFont(QTableWidgetItem *item) const
{
    item->setData(Qt::FontRole, monoFont);
}

// ------------------------------------------------------------------ MIDI ports

void MainWindow::setMidiTransport(MidiTransport *transport)
{
    nextTransport = transport;
}

MidiTransport *MainWindow::midiTransport()
{
    return nextTransport;
}

void MainWindow::startMidi()
{
    if (midiStarts > 0)
        return;
    ++midiStarts;
    midi = nextTransport ? new MidiProc(nextTransport, this) : new MidiProc(this);
    connect(midi, &MidiProc::onMidiError, this, &MainWindow::midiError);
    connect(midi, &MidiProc::onMidiProcessed, this, &MainWindow::midiProcessed);
    connect(midi, &MidiProc::onStatus, this, &MainWindow::updateMidiStatus);
    connect(midi, &MidiProc::onVersionInfoReceived, this, &MainWindow::versionInfoReceived);
    connect(midi, &MidiProc::onPatchdumpReceived, this, &MainWindow::patchdumpReceived);
    connect(midi, &MidiProc::onCalibrReceived, this, &MainWindow::calibrReceived);
    connect(midi, &MidiProc::onMidiMsgReceived, this, &MainWindow::midiMsgReceived);
    connect(midi, &MidiProc::onSysexMsgReceived, this, &MainWindow::sysexMsgReceived);
    connect(midi, &MidiProc::onTestFinished, this, &MainWindow::testFinished);
    connect(midi, &MidiProc::onCancelled, flows, &DeviceFlows::cancelled);
    status->forgetDeviceError();
    if (midi->InitMidi()) {
        refreshPorts();
    } else {
        flows->forgetDevice();
    }
}

void MainWindow::refreshPorts()
{
    refreshingPortsFlag = true;
    status->forgetDeviceError();
    CommunicationDialog *ports = communicationDialog();
    const QStringList inPorts = midi ? midi->ListInPorts() : QStringList();
    ports->fillPorts(CommunicationDialog::MidiIn, inPorts, midi ? midi->savedInPort() : -1);
    const QStringList outPorts = midi ? midi->ListOutPorts() : QStringList();
    ports->fillPorts(CommunicationDialog::MidiOut, outPorts, midi ? midi->savedOutPort() : -1);
    portsChosen = ports->selectedPort(CommunicationDialog::MidiIn) >= 0 &&
                  ports->selectedPort(CommunicationDialog::MidiOut) >= 0;
    refreshingPortsFlag = false;
    // Without both ports nothing can reach a device: firmware and Calibrate go too.
    if (!portsChosen)
        setConnected(false);
    else
        drawConnectButton();
}

void MainWindow::portsChanged()
{
    clearStatus();
    CommunicationDialog *ports = communicationDialog();
    portsChosen = ports->selectedPort(CommunicationDialog::MidiIn) >= 0 &&
                  ports->selectedPort(CommunicationDialog::MidiOut) >= 0;
    flows->portsTaken();
}

void MainWindow::refreshPortsRequested()
{
    if (gate->refuse())
        return;
    clearStatus();
    refreshPorts();
}

void MainWindow::setConnected(bool on)
{
    connected = on;
    midiSimulator()->setMidiInAvailable(on);
    ui->actionFirmware->setEnabled(on && controllerTypeValue == 5);
    if (GlobalConfigCtrl *globals = panels->builtGlobalConfig())
        globals->setCalibrationEnabled(on);
    drawConnectButton();
    drawTransferButtons();
}

void MainWindow::OnMonitorChanged(bool on)
{
    if (midi)
        midi->SetMonitoring(on);
}

void MainWindow::connectToDevice()
{
    flows->connectToDevice();
}

void MainWindow::on_actionDownload_triggered()
{
    flows->send();
}

void MainWindow::on_actionUpload_triggered()
{
    flows->receive();
}

void MainWindow::on_actionFirmware_triggered()
{
    flows->sendFirmware();
}

void MainWindow::requestCalibration(int ccPedal1, int ccPedal2)
{
    flows->requestCalibration(ccPedal1, ccPedal2);
}

int MainWindow::calibrationController(int pedal) const
{
    return pedal == 0 || pedal == 1 ? flows->calibrationCc(pedal) : -1;
}

void MainWindow::sendCalibration(const QByteArray &block)
{
    flows->sendCalibration(block);
}

void MainWindow::runMidiTest()
{
    flows->runMidiTest();
}

void MainWindow::on_actionTest_MIDI_interface_triggered()
{
    flows->showMidiTest();
}

void MainWindow::midiError(const QString &text)
{
    flows->midiError(text);
}

void MainWindow::midiProcessed(const QString &text)
{
    flows->midiProcessed(text);
}

void MainWindow::versionInfoReceived()
{
    flows->versionInfoReceived();
}

void MainWindow::patchdumpReceived()
{
    flows->patchdumpArrived();
}

void MainWindow::calibrReceived()
{
    flows->calibrReceived();
}

void MainWindow::testFinished(bool ok, const QString &text)
{
    flows->testFinished(ok, text);
}

void MainWindow::sysexMsgReceived(SysexMessage *message)
{
    std::unique_ptr<SysexMessage> owned(message);
    if (!isConfigScreenOpen())
        midiSimulator()->appendMonitorText(owned->GetDisplayText(false));
}

void MainWindow::midiMsgReceived(MidiMessage *message)
{
    std::unique_ptr<MidiMessage> owned(message);
    if (flows->takeMonitoredMessage(*owned))
        return;
    if (!isConfigScreenOpen())
        midiSimulator()->appendMonitorText(owned->GetDisplayText(pcOffsetFlag));
}

// ------------------------------------------------------------------ picture

double MainWindow::pictureScale() const
{
    return board->pictureScale();
}

int MainWindow::scaled(int length) const
{
    return board->scaled(length);
}

QRect MainWindow::scaledRect(int x, int y, int w, int h, int dx, int dy) const
{
    return board->scaledRect(x, y, w, h, dx, dy);
}

FCBPresetConfig *MainWindow::classicPresetPanel()
{
    return panels->classicPreset();
}

FCBGlobalConfig *MainWindow::classicGlobalPanel()
{
    return panels->classicGlobal();
}

PresetGrid *MainWindow::presetGridWindow()
{
    if (!presetGrid) {
        presetGrid = new PresetGrid(this);
        presetGrid->hide();
    }
    return presetGrid;
}

void MainWindow::togglePresetGrid()
{
    PresetGrid *grid = presetGridWindow();
    if (grid->isHidden()) {
        grid->refresh(fcbSetup);
        grid->show();
    } else {
        grid->hide();
    }
    drawGridButton(grid->isVisible());
}

void MainWindow::redrawPicture()
{
    board->redrawPicture(size(), panelHeight());
    const QRect panel = panelRect();
    const QRect collapsed(panel.left(), panel.top(), panel.width(), 0);
    ui->ctrlPresetConfig->setGeometry(isPresetConfigOpen() ? panel : collapsed);
    ui->ctrlGlobalConfig->setGeometry(isGlobalConfigOpen() ? panel : collapsed);
    ui->ctrlMidiSimulator->setGeometry(isConfigScreenOpen() ? collapsed : panel);
}

QRect MainWindow::panelRect() const
{
    // Ten pixels above the picture's bottom row, so the panel hides the picture's edge.
    return QRect((width() - panelWidth()) / 2, ui->lblFCB->geometry().bottom() - 10, panelWidth(),
                 panelHeight());
}

void MainWindow::refreshPicture()
{
    // A hidden window is drawn when it is shown (showEvent).
    if (!isVisible())
        return;
    pictureOnExpose = false;
    redrawPicture();
    placePedalControls();
}

void MainWindow::placePedalControls()
{
    const QPoint l = ui->lblFCB->pos();
    ui->pnlExprA->setGeometry(l.x() + scaled(1130), l.y() + scaled(170), scaled(180), scaled(40));
    ui->pnlExprB->setGeometry(l.x() + scaled(1374), l.y() + scaled(170), scaled(180), scaled(40));
    ui->numExprA->setGeometry(0, 0, scaled(180), scaled(40));
    ui->numExprB->setGeometry(0, 0, scaled(180), scaled(40));
    ui->sliderExprA->setGeometry(l.x() + scaled(1130), l.y() + scaled(210), scaled(180),
                                 scaled(300));
    ui->sliderExprB->setGeometry(l.x() + scaled(1374), l.y() + scaled(210), scaled(180),
                                 scaled(300));
    placeDeviceLabel();
}

void MainWindow::setDeviceText(const QString &text)
{
    ui->lblFCBInfo->setText(text);
    placeDeviceLabel();
}

// The device's name belongs in the picture's info window. Where the picture is too small
// to read it there, it goes to the bare plate under the logo, beside the connect button; on
// a smaller picture still beside the picture, else above it, and only when none of these
// has room, small in the info window: never over anything of the picture that is clicked
// or read.
void MainWindow::placeDeviceLabel()
{
    QLabel *info = ui->lblFCBInfo;
    const QRect picture = ui->lblFCB->geometry();
    const QRect window = board->infoWindowRect().translated(picture.topLeft());
    const QRect plate = board->plateUnderLogoRect().translated(picture.topLeft());
    const QString text = info->text();
    const QFont base = ui->centralWidget->font();
    const int normalPixels = QFontInfo(base).pixelSize();
    const auto sized = [&](int pixels) {
        QFont font = base;
        font.setPixelSize(pixels);
        return font;
    };
    const auto place = [&](const QRect &where, int pixels, Qt::Alignment align, bool inside) {
        info->setFont(sized(pixels));
        info->setAlignment(align);
        info->setWordWrap(!inside);
        info->setStyleSheet(inside ? QStringLiteral("color: rgb(255, 255, 255);")
                                   : QStringLiteral("color: rgb(32, 32, 32);"));
        info->setGeometry(where);
    };
    const auto fits = [&](const QRect &room, int pixels) {
        const QSize need = QFontMetrics(sized(pixels)).boundingRect(room, 0, text).size();
        return need.width() <= room.width() && need.height() <= room.height();
    };
    // The largest size from normalPixels down to MinReadablePixels at which the text fits,
    // else 0. Each size measured loads a font of its own, a good part of the start-up: as a
    // text never shrinks when its font grows, halving the range finds it in a few measures.
    const auto largestFitting = [&](const QRect &room) {
        if (normalPixels < MinReadablePixels)
            return 0;
        if (fits(room, normalPixels))
            return normalPixels;
        int low = MinReadablePixels - 1, high = normalPixels - 1; // low: fits, or none does
        while (low < high) {
            const int middle = (low + high + 1) / 2;
            if (fits(room, middle))
                low = middle;
            else
                high = middle - 1;
        }
        return low >= MinReadablePixels ? low : 0;
    };
    if (const int pixels = largestFitting(window)) {
        place(window, pixels, Qt::AlignCenter, true);
        return;
    }
    if (const int pixels = largestFitting(plate)) {
        place(plate, pixels, Qt::AlignLeft | Qt::AlignVCenter, true);
        return;
    }
    const QFontMetrics m(sized(normalPixels));
    // Beside the picture, level with the connect button, as far as the panels below.
    const int margin = picture.left() - 2 * SideGap;
    const int bottom = panelRect().top() - SideGap;
    if (margin > 0) {
        const QRect need = m.boundingRect(QRect(0, 0, margin, bottom), Qt::TextWordWrap, text);
        const int top = std::max(0, picture.top() + scaled(40) - need.height() / 2);
        if (need.width() <= margin && top + need.height() <= bottom) {
            place(QRect(SideGap, top, margin, need.height()), normalPixels,
                  Qt::AlignRight | Qt::AlignVCenter, false);
            return;
        }
    }
    // Above the picture, over the info window.
    if (picture.top() >= m.height() && m.horizontalAdvance(text) <= width()) {
        const int w = m.horizontalAdvance(text) + 2 * SideGap;
        const int x = std::clamp(window.center().x() - w / 2, 0, std::max(0, width() - w));
        place(QRect(x, picture.top() - m.height(), w, m.height()), normalPixels, Qt::AlignCenter,
              false);
        return;
    }
    int pixels = MinReadablePixels - 1;
    while (pixels > 1 && !fits(window, pixels))
        --pixels;
    place(window, pixels, Qt::AlignCenter, true);
}

void MainWindow::redrawDynamicParts()
{
    board->redrawDynamicParts();
}

void MainWindow::redrawButtons()
{
    board->redrawButtons();
}

void MainWindow::drawConnectButton()
{
    board->drawConnectButton();
}

void MainWindow::drawTransferButtons()
{
    board->drawTransferButtons();
}

void MainWindow::drawGridButton(bool selected)
{
    gridButtonSelected = selected;
    board->drawGridButton(selected);
}

void MainWindow::redrawStompIndicators()
{
    board->redrawStompIndicators();
}

void MainWindow::redrawSwitch(int sw)
{
    board->redrawSwitch(sw);
}

void MainWindow::refreshPresetName()
{
    board->refreshPresetName();
    const int selected = simulator->selectedPreset();
    if (controllerTypeValue != 5 && selected > 94)
        if (const FCBPreset *preset = simulator->classicPreset(selected))
            setClassicStompLabel(selected - 95, preset->GetName());
}

void MainWindow::pressSwitch(int sw)
{
    simulator->pressSwitch(sw);
}

void MainWindow::releaseSwitch(int preset)
{
    simulator->releaseSwitch(preset);
}

void MainWindow::resetPicture()
{
    simulator->resetPicture();
}

void MainWindow::resetPedalAssignments()
{
    simulator->resetPedalAssignments();
}

void MainWindow::togglePresetConfig()
{
    screens->togglePresetConfig();
}

void MainWindow::toggleGlobalConfig()
{
    screens->toggleGlobalConfig();
}

void MainWindow::swapPanels(QWidget *hidden, QWidget *shown)
{
    ConfigScreens::swapPanels(hidden, shown);
}

QPropertyAnimation *MainWindow::createPanelSlide(QWidget *panel, bool show, bool downward)
{
    return screens->createPanelSlide(panel, show, downward);
}

void MainWindow::animationFinished()
{
    screens->slideFinished();
}

bool MainWindow::isConfigScreenOpen() const
{
    return screens->configScreenOpen();
}

bool MainWindow::isPresetConfigOpen() const
{
    return screens->presetConfigOpen();
}

bool MainWindow::isGlobalConfigOpen() const
{
    return screens->globalConfigOpen();
}

int MainWindow::presetState(int index) const
{
    return simulator->presetState(index);
}

const QList<ExpressionPedalSetup *> &MainWindow::pedalAssignments(bool pedalA) const
{
    return simulator->pedalAssignments(pedalA).Entries();
}

ExpressionPedalSetup *MainWindow::classicPedal(bool pedalA) const
{
    return simulator->classicPedal(pedalA);
}

bool MainWindow::sendActionEnabled() const
{
    return ui->actionDownload->isEnabled();
}

bool MainWindow::receiveActionEnabled() const
{
    return ui->actionUpload->isEnabled();
}

void MainWindow::onSbStateChanged(int index, bool on)
{
    simulator->onSbStateChanged(index, on);
}

void MainWindow::updownTick()
{
    simulator->updownTick();
}

// Tied to the second timer; the controller has nothing to do on it.
void MainWindow::delayedTick() {}

void MainWindow::on_sliderExprA_valueChanged(int value)
{
    ui->numExprA->display(value);
    simulator->pedalMoved(true, value);
}

void MainWindow::on_sliderExprB_valueChanged(int value)
{
    ui->numExprB->display(value);
    simulator->pedalMoved(false, value);
}

// ------------------------------------------------------------------ calls into other panels
// The editor panels, the preset grid and the device flows are wired here.

void MainWindow::showPresetInEditor(int preset)
{
    // Only an open screen shows a preset, and its panel is built when it opens.
    if (controllerTypeValue == 5) {
        Preset *shown = setup && preset >= 0 ? setup->FixedPreset(preset) : nullptr;
        if (PresetConfigCtrl *presets = panels->builtPresetConfig())
            presets->setPreset(shown, setup);
    } else {
        FCBPreset *shown =
            fcbSetup && preset >= 0 && preset < 100 ? fcbSetup->PresetAt(preset) : nullptr;
        if (FCBPresetConfig *presets = panels->builtClassicPreset())
            presets->setPreset(shown);
    }
}

void MainWindow::refreshPresetEditorChoices(bool exprSetups, bool effects)
{
    // A panel built later fills its choices from the setup as it is then.
    PresetConfigCtrl *presets = panels->builtPresetConfig();
    if (!presets)
        return;
    if (exprSetups)
        presets->refreshExprSetupChoices();
    if (effects)
        presets->refreshEffectChoices();
}

void MainWindow::presetKindChanged(int preset, bool effectLinksChanged)
{
    // The editor stays on the selected preset, whichever switch changed kind: it shows again
    // only what the new kind touches there. A panel built later shows the kinds as they are
    // then.
    PresetConfigCtrl *panel = panels->builtPresetConfig();
    if (!panel)
        return;
    if (preset == selectedPresetIndex())
        panel->setTogglingEnabled(presetToggleAllowed);
    if (effectLinksChanged) {
        panel->refreshEffectChoices();
        panel->refreshCommandLists();
    }
}

void MainWindow::setClassicStompLabel(int stomp, const QString &name)
{
    // A panel built later takes the labels from the presets' names.
    if (FCBPresetConfig *presets = panels->builtClassicPreset())
        presets->setStompLabel(stomp, name);
}

bool MainWindow::isPresetGridVisible() const
{
    return presetGrid && presetGrid->isVisible();
}

int MainWindow::selectedPresetIndex() const
{
    return simulator->selectedPreset();
}

void MainWindow::choosePorts()
{
    flows->choosePorts(true);
}

void MainWindow::sendPatchdump()
{
    on_actionDownload_triggered();
}

void MainWindow::receivePatchdump()
{
    on_actionUpload_triggered();
}

// ------------------------------------------------------------------ events

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Expose && pictureOnExpose && watched == windowHandle())
        refreshPicture();
    if (watched == ui->lblFCB) {
        if (event->type() == QEvent::Paint && midiStartQueued && midiStarts == 0)
            QTimer::singleShot(0, this, &MainWindow::startMidi);
        if (interaction && interaction->pictureEvent(event))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A running slide owns the panel's geometry until it ends.
    if (!screens->slideRunning())
        refreshPicture();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Quitting waits only until the message has left (MidiProc's end), not for the answer.
    if (flows->mayQuit() && maybeSave()) {
        fileFlows->finishImport();
        writeSettings();
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Shown maximized or full screen, the window is given its size by the platform after
    // this: the picture is drawn for that size (resizeEvent), or before the window is first
    // exposed if no new size comes, rather than first for the size it is about to leave.
    QWindow *handle = windowHandle();
    if (handle && (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        pictureOnExpose = true;
        handle->installEventFilter(this);
    } else {
        refreshPicture();
    }
    // Only the program's own show starts MIDI, and only once: a window that is hidden and
    // shown again keeps its connection. Trying ALSA and then JACK takes long enough to be
    // seen, so the ports are probed once the picture has been painted (eventFilter); the
    // timer covers a window that is shown but not painted, such as a minimised one.
    if (!event->spontaneous() && !midiStartQueued) {
        midiStartQueued = true;
        // The builder of firmware messages lives from the first show to the window's end.
        firmwareSysex = std::make_unique<SysexGenerator>();
        QTimer::singleShot(MidiStartFallbackMs, this, &MainWindow::startMidi);
    }
}

// ------------------------------------------------------------------ dialogs

void MainWindow::centreDialog(QWidget *dialog) const
{
    const QRect main = geometry();
    const QRect box = dialog->geometry();
    dialog->move((main.left() + main.right()) / 2 - (box.right() - box.left()) / 2,
                 (main.top() + main.bottom()) / 2 - (box.bottom() - box.top()) / 2);
}

void MainWindow::on_actionPreferences_triggered()
{
    PreferencesDialog *prefs = preferencesDialog();
    centreDialog(prefs);
    prefs->setModal(true);
    prefs->setPcOffset(pcOffsetFlag);
    prefs->setSmallSysex(smallSysexFlag);
    prefs->setPresetToggle(presetToggleAllowed);
    if (prefs->exec() != QDialog::Accepted)
        return;
    smallSysexFlag = prefs->smallSysex();
    const bool wasToggling = presetToggleAllowed;
    presetToggleAllowed = prefs->presetToggle();
    if (fcbSetup) {
        fcbSetup->SetTogglingAllowed(presetToggleAllowed && controllerTypeValue == 6);
        // Switching toggling off may have taken the toggle flags of classic presets away.
        if (wasToggling && !presetToggleAllowed)
            setModified();
    }
    pcOffsetFlag = prefs->pcOffset();
    // A panel built later reads both from the window.
    if (PresetConfigCtrl *presets = panels->builtPresetConfig()) {
        presets->setPcOffset(pcOffsetFlag);
        presets->setTogglingEnabled(presetToggleAllowed);
    }
    // Toggling and the PC offset change the classic panel and the grid's layout.
    ClassicViews::bind(*this);
    if (isPresetConfigOpen() && selectedPresetIndex() >= 0)
        showPresetInEditor(selectedPresetIndex());
}

void MainWindow::on_actionComm_triggered()
{
    flows->choosePorts(false);
}

void MainWindow::on_actionAbout_triggered()
{
    AboutBox *about = aboutBox();
    centreDialog(about);
    about->setModal(true);
    about->setVersion(QString::fromLatin1(ProgramVersion));
    about->show();
}

void MainWindow::on_actionExit_triggered()
{
    close();
}

void MainWindow::on_actionSetupAssistent_triggered()
{
    // Like a received setup, the assistant's setup replaces the module setup without a
    // save question; it comes untitled and modified, so it is asked about in its turn.
    if (gate->refuse())
        return;
    SetupWizard *assistant = setupWizard();
    assistant->restartWizard();
    centreDialog(assistant);
    if (assistant->exec() != QDialog::Accepted)
        return;
    init(5, QString(), assistant->info()->createSetup(), nullptr);
    setModified();
}
