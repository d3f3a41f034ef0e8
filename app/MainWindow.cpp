#include "MainWindow.h"

#include "AboutBox.h"
#include "AppResources.h"
#include "CommunicationDialog.h"
#include "ConfigScreens.h"
#include "ControllerSelectionDialog.h"
#include "ExpressionPedalSetup.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "KBEventHandler.h"
#include "MidiMessage.h"
#include "MidiProc.h"
#include "MidiSimulator.h"
#include "PedalBoard.h"
#include "PictureInteraction.h"
#include "PreferencesDialog.h"
#include "Preset.h"
#include "Prompter.h"
#include "ResourceIconEngine.h"
#include "Setup.h"
#include "SysexGenerator.h"
#include "SwitchSimulator.h"
#include "SysexMessage.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProgressBar>
#include <QSettings>
#include <QShowEvent>
#include <QTableWidgetItem>
#include <QTimer>

namespace {
const QString NoDevice = QStringLiteral("[ no FCB1010 connected ]");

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

    ui->setupUi(this);
    setActionIcons();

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

    statusLabelWidget = new QLabel(this);
    QFont bold = statusLabelWidget->font();
    bold.setWeight(QFont::Bold);
    statusLabelWidget->setFont(bold);
    statusLabelWidget->hide();
    busyBarWidget = new QProgressBar(this);
    busyBarWidget->setFixedWidth(150);
    busyBarWidget->setMinimum(0);
    busyBarWidget->setMaximum(0);
    busyBarWidget->hide();
    ui->statusBar->addPermanentWidget(statusLabelWidget);
    ui->statusBar->addPermanentWidget(busyBarWidget);
    ui->statusBar->setSizeGripEnabled(true);

    createRecentFileActions();

    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    ui->centralWidget->setSizePolicy(policy);

    ui->sliderExprA->hide();
    ui->sliderExprB->hide();
    ui->pnlExprA->hide();
    ui->pnlExprB->hide();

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
    ui->ctrlPresetConfig->setVisible(isPresetConfigOpen());
    ui->ctrlGlobalConfig->setVisible(isGlobalConfigOpen());
    ui->ctrlMidiSimulator->setVisible(!isConfigScreenOpen());
    ui->lblFCB->installEventFilter(this);
    ui->lblFCB->setMouseTracking(true);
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

CommunicationDialog *MainWindow::communicationDialog()
{
    if (!commDialog) {
        commDialog = new CommunicationDialog(this);
        commDialog->hide();
    }
    return commDialog;
}

// ------------------------------------------------------------------ setups

void MainWindow::init(int controllerType, const QString &fileName, Setup *newSetup,
                      FCBSetup *newFcbSetup)
{
    controllerTypeValue = controllerType;
    // The window owns the setups it holds. One replaced by another object is released only
    // after everything that points into it has been bound to the new one.
    std::unique_ptr<Setup> replacedSetup;
    std::unique_ptr<FCBSetup> replacedFcbSetup;
    bool connectPresets = !fileName.isEmpty();
    if (newSetup) {
        if (setup && setup != newSetup)
            replacedSetup.reset(setup);
        setup = newSetup;
        connectPresets = true;
    }
    if (newFcbSetup) {
        if (fcbSetup && fcbSetup != newFcbSetup)
            replacedFcbSetup.reset(fcbSetup);
        fcbSetup = newFcbSetup;
        fcbSetup->SetTogglingAllowed(presetToggleAllowed && controllerTypeValue == 6);
    }
    if (fileName.isEmpty() || !loadFile(fileName))
        setCurrentFile(QString());
    if (setup && connectPresets) {
        for (int i = 0; i < Setup::FixedPresetCount; ++i)
            if (Preset *preset = setup->FixedPreset(i))
                connect(preset, &Preset::sbStateChanged, this, &MainWindow::onSbStateChanged,
                        Qt::UniqueConnection);
    }
    rebindViews();
    applyControllerType();
}

void MainWindow::rebindViews()
{
    simulator->resetPedalAssignments();
}

bool MainWindow::loadFile(const QString &fileName)
{
    clearStatus();
    QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    // No setup reader is linked into this build yet.
    Prompter::instance().critical(
        this, QStringLiteral("Error!"),
        QStringLiteral("Error reading setup %1:\r\n%2")
            .arg(strippedName(fileName),
                 QStringLiteral("This build cannot read setup files yet.")));
    return false;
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
    ui->ctrlPresetConfigContent2->setVisible(module);
    ui->ctrlGlobalConfigContent2->setVisible(module);
    ui->ctrlPresetConfigContent->setVisible(!module);
    ui->ctrlGlobalConfigContent->setVisible(!module);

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
    if (!modified)
        return true;
    const auto answer = Prompter::instance().question(
        this, QStringLiteral("FCB1010 Pedal Bench"),
        QStringLiteral("Save changes in %1?").arg(currentFileName),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        saveCurrentSetup();
        return true;
    }
    if (answer == QMessageBox::No) {
        modified = false;
        setWindowModified(false);
        return true;
    }
    return false;
}

bool MainWindow::saveCurrentSetup()
{
    // No setup writer is linked into this build yet; say so rather than pretend.
    showError(QStringLiteral("This build cannot save setups yet."));
    return false;
}

void MainWindow::setCurrentFile(const QString &fileName)
{
    currentFileName = fileName.isEmpty() ? QStringLiteral("untitled.dhp") : fileName;
    setWindowTitle(
        QStringLiteral("FCB/Zel Pedal Bench - %1[*]").arg(strippedName(currentFileName)));
    setWindowModified(false);
    if (currentFileName == QLatin1String("untitled.dhp"))
        return;
    QSettings settings;
    QStringList files = settings.value(QStringLiteral("recentFileList")).toStringList();
    files.removeAll(currentFileName);
    files.prepend(currentFileName);
    while (files.size() > int(recentFileActs.size()))
        files.removeLast();
    settings.setValue(QStringLiteral("recentFileList"), files);
    updateRecentFileActions();
}

QString MainWindow::strippedName(const QString &path)
{
    return QFileInfo(path).fileName();
}

void MainWindow::createRecentFileActions()
{
    for (QAction *&action : recentFileActs) {
        action = new QAction(this);
        action->setVisible(false);
        connect(action, &QAction::triggered, this, &MainWindow::actionRecentFile_triggered);
        ui->menuFile->insertAction(ui->actionExit, action);
    }
    recentFileSeparator = ui->menuFile->insertSeparator(ui->actionExit);
    updateRecentFileActions();
}

void MainWindow::updateRecentFileActions()
{
    const QStringList files = QSettings().value(QStringLiteral("recentFileList")).toStringList();
    const int n = std::min(int(files.size()), int(recentFileActs.size()));
    for (int i = 0; i < int(recentFileActs.size()); ++i) {
        QAction *action = recentFileActs[size_t(i)];
        if (i < n) {
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(strippedName(files[i])));
            action->setData(files[i]);
            action->setStatusTip(QStringLiteral("Load %1").arg(files[i]));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
    recentFileSeparator->setVisible(n > 0);
}

void MainWindow::removeRecentFile(const QString &path)
{
    QSettings settings;
    QStringList files = settings.value(QStringLiteral("recentFileList")).toStringList();
    files.removeAll(path);
    settings.setValue(QStringLiteral("recentFileList"), files);
    updateRecentFileActions();
}

void MainWindow::actionRecentFile_triggered()
{
    clearStatus();
    auto *action = qobject_cast<QAction *>(sender());
    if (!action || !maybeSave())
        return;
    const QString path = action->data().toString();
    if (!QFileInfo::exists(path)) {
        const auto answer = Prompter::instance().question(
            this, QStringLiteral("Error"),
            QStringLiteral("The file %1 no longer exists.\r\nRemove it from the recent files list?")
                .arg(strippedName(path)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            removeRecentFile(path);
        return;
    }
    init(controllerTypeValue, path, nullptr, nullptr);
}

// ------------------------------------------------------------------ status and fonts

void MainWindow::startBusy(const QString &text)
{
    if (busyBarWidget->isHidden()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busyBarWidget->show();
    }
    ui->statusBar->showMessage(text);
}

void MainWindow::stopBusy()
{
    if (!busyBarWidget->isHidden()) {
        busyBarWidget->hide();
        QApplication::restoreOverrideCursor();
    }
    setConnected(connected);
}

void MainWindow::clearStatus()
{
    errorShown = false;
    ui->statusBar->clearMessage();
    statusLabelWidget->clear();
    statusLabelWidget->hide();
}

void MainWindow::showError(const QString &text)
{
    errorShown = true;
    statusLabelWidget->setText(
        QStringLiteral("<img src=\":/icons/error.png\" width=\"16\" height=\"16\">&nbsp;%1")
            .arg(text.toHtmlEscaped()));
    statusLabelWidget->show();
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
    connect(midi, &MidiProc::onStatus, this, &MainWindow::updateMidiStatus);
    connect(midi, &MidiProc::onMidiMsgReceived, this, &MainWindow::midiMsgReceived);
    connect(midi, &MidiProc::onSysexMsgReceived, this, &MainWindow::sysexMsgReceived);
    errorShown = false;
    if (midi->InitMidi()) {
        refreshPorts();
    } else {
        ui->lblFCBInfo->setText(NoDevice);
        setConnected(false);
    }
}

void MainWindow::refreshPorts()
{
    refreshingPortsFlag = true;
    errorShown = false;
    CommunicationDialog *ports = communicationDialog();
    const QStringList inPorts = midi ? midi->ListInPorts() : QStringList();
    ports->fillPorts(CommunicationDialog::MidiIn, inPorts, midi ? midi->savedInPort() : -1);
    const QStringList outPorts = midi ? midi->ListOutPorts() : QStringList();
    ports->fillPorts(CommunicationDialog::MidiOut, outPorts, midi ? midi->savedOutPort() : -1);
    portsChosen = ports->selectedPort(CommunicationDialog::MidiIn) >= 0 &&
                  ports->selectedPort(CommunicationDialog::MidiOut) >= 0;
    if (!portsChosen)
        connected = false;
    refreshingPortsFlag = false;
    drawConnectButton();
}

void MainWindow::portsChanged()
{
    clearStatus();
    CommunicationDialog *ports = communicationDialog();
    portsChosen = ports->selectedPort(CommunicationDialog::MidiIn) >= 0 &&
                  ports->selectedPort(CommunicationDialog::MidiOut) >= 0;
    setConnected(false);
}

void MainWindow::refreshPortsRequested()
{
    clearStatus();
    refreshPorts();
}

void MainWindow::setConnected(bool on)
{
    connected = on;
    midiSimulator()->setMidiInAvailable(on);
    ui->actionFirmware->setEnabled(on && controllerTypeValue == 5);
    drawConnectButton();
    drawTransferButtons();
}

void MainWindow::OnMonitorChanged(bool on)
{
    if (midi)
        midi->SetMonitoring(on);
}

void MainWindow::midiError(const QString &text)
{
    showError(text);
    stopBusy();
}

void MainWindow::updateMidiStatus(const QString &text)
{
    ui->statusBar->showMessage(text);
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

void MainWindow::redrawPicture()
{
    const QRect picture = board->redrawPicture(size(), panelHeight());
    const int p = panelHeight();
    const QRect panel((width() - panelWidth()) / 2, picture.top() + picture.height() - 11,
                      panelWidth(), p);
    const QRect collapsed(panel.left(), panel.top(), panel.width(), 0);
    ui->ctrlPresetConfig->setGeometry(isPresetConfigOpen() ? panel : collapsed);
    ui->ctrlGlobalConfig->setGeometry(isGlobalConfigOpen() ? panel : collapsed);
    ui->ctrlMidiSimulator->setGeometry(isConfigScreenOpen() ? collapsed : panel);
}

void MainWindow::refreshPicture()
{
    // A hidden window is drawn when it is shown (showEvent).
    if (!isVisible())
        return;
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
    ui->lblFCBInfo->setGeometry(l.x() + scaled(800) - 100, l.y() + scaled(50) - 8, 200, 16);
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

void MainWindow::showPresetInEditor(int) {}

void MainWindow::refreshPresetEditorChoices(bool, bool) {}

void MainWindow::presetKindChanged(int, bool) {}

void MainWindow::setClassicStompLabel(int, const QString &) {}

void MainWindow::togglePresetGrid() {}

bool MainWindow::isPresetGridVisible() const
{
    return false;
}

void MainWindow::connectToDevice() {}

void MainWindow::choosePorts()
{
    on_actionComm_triggered();
}

void MainWindow::sendPatchdump()
{
    on_actionDownload_triggered();
}

void MainWindow::receivePatchdump()
{
    on_actionUpload_triggered();
}

void MainWindow::on_actionDownload_triggered() {}

void MainWindow::on_actionUpload_triggered() {}

// ------------------------------------------------------------------ events

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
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
    refreshPicture();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (maybeSave()) {
        writeSettings();
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    refreshPicture();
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
}

void MainWindow::onCtrlS_Pressed() {}

void MainWindow::on_actionComm_triggered()
{
    CommunicationDialog *ports = communicationDialog();
    centreDialog(ports);
    ports->setModal(true);
    if (ports->exec() == QDialog::Accepted && midi)
        midi->SetMonitorPort(ports->selectedPort(CommunicationDialog::MidiMonitor));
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
