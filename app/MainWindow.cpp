#include "MainWindow.h"

#include "AboutBox.h"
#include "ActivityGate.h"
#include "AppResources.h"
#include "ClassicConversion.h"
#include "ClassicViews.h"
#include "CommunicationDialog.h"
#include "ConfigScreens.h"
#include "DeviceFlows.h"
#include "EditorPanels.h"
#include "ExpressionPedalSetup.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "FileFlows.h"
#include "GlobalData.h"
#include "ImportThread.h"
#include "ItemSelectionDialog.h"
#include "KBEventHandler.h"
#include "MidiMessage.h"
#include "MidiProc.h"
#include "MidiSimulator.h"
#include "PedalBoard.h"
#include "PictureInteraction.h"
#include "PreferencesDialog.h"
#include "Preset.h"
#include "PresetGrid.h"
#include "Prompter.h"
#include "RecentFiles.h"
#include "Setup.h"
#include "SetupWizard.h"
#include "SwitchSimulator.h"
#include "SysexGenerator.h"
#include "SysexMessage.h"
#include "TransferStatus.h"
#include "TypedEdits.h"
#include "WizardInfo.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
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
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()),
      // The dialogs are built when first needed, most never in a session.
      windowDialogs(std::make_unique<WindowDialogs>(*this))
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
    AppResources::setActionIcons(*this);
    // The flows see the window's FlowHost side too, a private base make_unique cannot reach.
    fileFlows = std::make_unique<FileFlows>(*this, static_cast<FlowHost &>(*this));
    gate = std::make_unique<ActivityGate>(*this, *flows, *fileFlows);

    keyFilter = std::make_unique<KBEventHandler>();
    installEventFilter(keyFilter.get());
    connect(keyFilter.get(), &KBEventHandler::CtrlS_Pressed, this, &MainWindow::onCtrlS_Pressed);

    // The dialogs copy the monospace font when they are built, so it comes first.
    monoFont = QFont(QStringLiteral("Consolas"));
    monoFont.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);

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
    // A cell still being edited would otherwise write into the setup when its editor loses
    // the focus as the children go, after the setup is gone.
    TypedEdits::finish();
    // The window owns the setups it holds, whoever created them.
    delete setup;
    delete fcbSetup;
}

MidiSimulator *MainWindow::midiSimulator() const
{
    return ui->ctrlMidiSimulatorContent;
}

// ------------------------------------------------------------------ module editors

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
    const bool typeChanged = controllerType != controllerTypeValue;
    controllerTypeValue = controllerType;
    // The picture's many small repaints while the views are rebound share one copy of it.
    const PedalBoard::Batch batch(board.get());
    // The window owns the setups it holds. One replaced by another object is released only
    // after everything that points into it has been bound to the new one.
    bool presetsNew = false;
    bool loadedNow = false;
    if (newSetup) {
        if (setup != newSetup)
            retire(setup);
        setup = newSetup;
        presetsNew = true;
    }
    if (newFcbSetup) {
        if (fcbSetup != newFcbSetup)
            retire(fcbSetup);
        fcbSetup = newFcbSetup;
        ClassicViews::applyToggling(*this);
    }
    if (fileName.isEmpty()) {
        modified = false;
        setCurrentFile(QString());
    } else {
        initRunning = true;
        loadSucceeded = loadFile(fileName);
        initRunning = false;
        if (loadSucceeded)
            presetsNew = loadedNow = true;
        else if (currentFileName.isEmpty())
            setCurrentFile(QString()); // a start-up file that could not be read
    }
    // Whether a setup was handed over, made new or read. A refused file (Open, a recent
    // file) changed nothing: the setup on screen stays, and with it the bank, the selection
    // and the editors on it, their copy buffer too.
    const bool adopted = newSetup || newFcbSetup || fileName.isEmpty() || loadedNow;
    if (!adopted && !typeChanged)
        return;
    if (presetsNew)
        connectPresets();
    rebindViews();
    retiredSetups.clear();
    if (loadedNow)
        resetPicture();
    // Only a refused file asked for with another controller type gets here without a setup
    // of its own; the new type's layout starts the bank over all the same.
    applyControllerType(adopted);
}

void MainWindow::connectPresets()
{
    if (!setup)
        return;
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        connect(setup->FixedPreset(i), &Preset::sbStateChanged, this, &MainWindow::onSbStateChanged,
                Qt::UniqueConnection);
}

void MainWindow::setupContentsReplaced(const CommandClipboard::Successor &successor)
{
    const PedalBoard::Batch batch(board.get());
    connectPresets();
    rebindViews(successor);
    applyControllerType();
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
        ClassicViews::applyToggling(*this);
    }
    modified = false;
    setCurrentFile(fileName);
}

void MainWindow::rebindViews(const CommandClipboard::Successor &successor)
{
    simulator->resetPedalAssignments();
    panels->rebind(successor);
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

void MainWindow::applyControllerType(bool newSetup)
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

    // The bank starts over with a new setup, another kind of setup or another mode; a setup
    // that keeps its layout (a connect that converted nothing, or only the firmware) keeps
    // the bank and the preset chosen for an open screen.
    const bool module = controllerTypeValue == 5;
    const int layout = (module ? 10 : 0) + operationModeValue;
    const bool startOver = newSetup || layout != appliedLayout;
    // The simulator's output is of a preset of the setup it showed: another setup, or the
    // other kind of setup, has none of it. A change within the setup clears it itself where
    // it drops or rewrites that preset (ModuleRewrite, ClassicConversion).
    if (newSetup || appliedLayout < 0 || (appliedLayout >= 10) != module)
        simulator->clearOutput();
    appliedLayout = layout;

    board->reloadLogo();
    if (startOver)
        simulator->applyOperationMode();
    // The pedal lists never outlive the setup they point into (the controller dialog may
    // have cleared it).
    simulator->resetPedalAssignments();

    if (module) {
        ui->actionFirmware->setEnabled(connected);
    } else {
        ClassicViews::applyToggling(*this);
        ui->actionFirmware->setEnabled(false);
    }
    panels->applyControllerType();

    refreshPicture();
    // An open configuration screen then edits its first switch's preset, as after a bank
    // change.
    if (startOver && isConfigScreenOpen())
        pressSwitch(0);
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
    ClassicViews::followEdit(*this);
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
    connect(midi, &MidiProc::onLateAnswer, flows, &DeviceFlows::lateAnswer);
    connect(midi, &MidiProc::onAnswerLost, flows, &DeviceFlows::answerLost);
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
    flows->refreshPorts();
}

void MainWindow::setConnected(bool on)
{
    connected = on;
    midiSimulator()->setMidiInAvailable(on);
    ui->actionFirmware->setEnabled(on && controllerTypeValue == 5);
    panels->setCalibrationEnabled(on);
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
    return QRect((width() - panelWidth()) / 2, board->panelTop(), panelWidth(), panelHeight());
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

void MainWindow::placeDeviceLabel()
{
    board->placeDeviceLabel(ui->lblFCBInfo, panelRect().top(), width(), ui->centralWidget->font());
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
    board->drawGridButton(selected);
}

void MainWindow::redrawStompIndicators()
{
    board->redrawStompIndicators();
}

void MainWindow::redrawChangedSwitches()
{
    board->redrawChangedSwitches();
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
            panels->setClassicStompLabel(selected - 95, preset->GetName());
}

void MainWindow::refreshPresetViews()
{
    ClassicViews::showGridEdit(*this);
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
    if (screens->slideFinished())
        refreshPicture();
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
// The preset grid and the device flows are wired here.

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
    if (screens->slideRunning())
        screens->resizedWhileSliding();
    else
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
    PreferencesDialog *prefs = windowDialogs->preferences();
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
    // Cancel on what switching toggling off drops keeps it on.
    if (wasToggling && !presetToggleAllowed && !ClassicConversion::mayStopToggling(*this, this))
        presetToggleAllowed = true;
    ClassicViews::applyToggling(*this);
    pcOffsetFlag = prefs->pcOffset();
    panels->applyPreferences();
}

void MainWindow::on_actionComm_triggered()
{
    flows->choosePorts(false);
}

void MainWindow::on_actionAbout_triggered()
{
    AboutBox *about = windowDialogs->about();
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
    SetupWizard *assistant = windowDialogs->setupWizard();
    assistant->restartWizard();
    centreDialog(assistant);
    if (assistant->exec() != QDialog::Accepted)
        return;
    init(5, QString(), assistant->info()->createSetup(), nullptr);
    setModified();
}
