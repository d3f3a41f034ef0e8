#include "MainWindow.h"

#include "AboutBox.h"
#include "AppResources.h"
#include "CommunicationDialog.h"
#include "ExpressionPedalSetup.h"
#include "FCBSetup.h"
#include "GlobalConfigCtrl.h"
#include "GlobalData.h"
#include "ItemSelectionDialog.h"
#include "FileFlows.h"
#include "GlobalData.h"
#include "ImportThread.h"
#include "KBEventHandler.h"
#include "MidiMessage.h"
#include "MidiProc.h"
#include "MidiSimulator.h"
#include "ModuleEditors.h"
#include "PreferencesDialog.h"
#include "PresetConfigCtrl.h"
#include "Preset.h"
#include "Prompter.h"
#include "ResourceIconEngine.h"
#include "Setup.h"
#include "SetupWizard.h"
#include "SysexGenerator.h"
#include "SysexMessage.h"
#include "WizardInfo.h"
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

QImage resourceImage(const QString &name)
{
    return AppResources::image(QStringLiteral(":/resources/") + name);
}
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>())
{
    AppResources::init();
    setAttribute(Qt::WA_DeleteOnClose);

    QSettings settings;
    lastPathValue = settings.value(QStringLiteral("lastPath"), QDir::currentPath()).toString();
    presetConfigOpen = settings.value(QStringLiteral("presetconfig"), false).toBool();
    globalConfigOpen = settings.value(QStringLiteral("globalconfig"), false).toBool();
    pcOffsetFlag = settings.value(QStringLiteral("pcoffset"), true).toBool();
    smallSysexFlag = settings.value(QStringLiteral("smallsyx"), false).toBool();
    presetToggleAllowed = settings.value(QStringLiteral("presettoggle"), false).toBool();
    showComments = settings.value(QStringLiteral("showComments"), false).toBool();
    configScreenOpen = presetConfigOpen || globalConfigOpen;

    reportFontValue = QFont(QStringLiteral("Tahoma"), 10);

    delayedTimer = new QTimer(this);
    connect(delayedTimer, &QTimer::timeout, this, &MainWindow::delayedTick);
    repeatTimer = new QTimer(this);
    connect(repeatTimer, &QTimer::timeout, this, &MainWindow::updownTick);

    ui->setupUi(this);
    setActionIcons();
    fileFlows = std::make_unique<FileFlows>(*this);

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

    footCursor = QCursor(QPixmap::fromImage(resourceImage(QStringLiteral("foot.png"))));
    footPressedCursor = QCursor(QPixmap::fromImage(resourceImage(QStringLiteral("foot_sel.png"))));

    ui->sliderExprA->hide();
    ui->sliderExprB->hide();
    ui->pnlExprA->hide();
    ui->pnlExprB->hide();

    imgFcb = resourceImage(QStringLiteral("fcb.png"));
    imgLed = resourceImage(QStringLiteral("led.png"));
    imgLedOff = resourceImage(QStringLiteral("led_off.png"));
    imgExprLed = resourceImage(QStringLiteral("exprled.png"));
    imgExprLedOff = resourceImage(QStringLiteral("exprled_off.png"));
    imgSwLed = resourceImage(QStringLiteral("swled.png"));
    imgSwLedOff = resourceImage(QStringLiteral("swled_off.png"));
    imgPlusOn = resourceImage(QStringLiteral("plus_on.png"));
    imgPlusOff = resourceImage(QStringLiteral("plus_off.png"));
    imgLogo = resourceImage(QStringLiteral("dhfcb.png"));
    imgGrid = resourceImage(QStringLiteral("grid.png"));
    imgMode = resourceImage(QStringLiteral("mode.png"));
    imgLogoDis = resourceImage(QStringLiteral("logo_dis.png"));
    imgDownloadDis = resourceImage(QStringLiteral("download_dis.png"));
    imgUploadDis = resourceImage(QStringLiteral("upload_dis.png"));
    imgGlobalConfigDis = resourceImage(QStringLiteral("globalconfig_dis.png"));
    imgPresetConfigDis = resourceImage(QStringLiteral("presetconfig_dis.png"));
    // The 1600 x 520 canvas is allocated by the first repaint that draws on it.
    ui->lblFCB->installEventFilter(this);
    ui->lblFCB->setMouseTracking(true);

    presetStates.fill(0);

    classicPedalA = std::make_unique<ExpressionPedalSetup>();
    classicPedalB = std::make_unique<ExpressionPedalSetup>();
}

MainWindow::~MainWindow()
{
    // The key filter goes before the window's children, so it never sees a half-destroyed
    // window.
    removeEventFilter(keyFilter.get());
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

CommunicationDialog *MainWindow::communicationDialog()
{
    if (!commDialog) {
        commDialog = new CommunicationDialog(this);
        commDialog->hide();
    }
    return commDialog;
}

// ------------------------------------------------------------------ module editors

PresetConfigCtrl *MainWindow::presetConfigPanel() const
{
    return ui->ctrlPresetConfigContent2;
}

GlobalConfigCtrl *MainWindow::globalConfigPanel() const
{
    return ui->ctrlGlobalConfigContent2;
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

void MainWindow::refreshPresetName()
{
    refreshPicture();
}

void MainWindow::requestCalibration(int controller1, int controller2)
{
    calibrationControllers = {controller1, controller2};
    if (midi)
        midi->RequestCalibration();
}

SetupWizard *MainWindow::setupWizard()
{
    if (!wizard) {
        wizard = new SetupWizard(this);
        wizard->hide();
    }
    return wizard;
}

// ------------------------------------------------------------------ setups

void MainWindow::init(int controllerType, const QString &fileName, Setup *newSetup,
                      FCBSetup *newFcbSetup)
{
    controllerTypeValue = controllerType;
    // The window owns the setups it holds. One replaced by another object is released only
    // after everything that points into it has been bound to the new one.
    bool connectPresets = false;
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
            connectPresets = true;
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
        fcbSetup->SetTogglingAllowed(presetToggleAllowed && controllerTypeValue == 6);
    }
    modified = false;
    setCurrentFile(fileName);
}

void MainWindow::rebindViews()
{
    refreshPedalAssignments();
    ModuleEditors::rebind(this, presetConfigPanel(), globalConfigPanel(), setup,
                          controllerTypeValue == 5);
}

void MainWindow::refreshPedalAssignments()
{
    pedalAssignmentsA.clear();
    pedalAssignmentsB.clear();
    if (controllerTypeValue == 5 && setup && setup->globalData) {
        // Internal pedals A and B.
        if (const auto *list = setup->globalData->DefaultExprList(5))
            pedalAssignmentsA = *list;
        if (const auto *list = setup->globalData->DefaultExprList(6))
            pedalAssignmentsB = *list;
    }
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

    const QString logo = controllerTypeValue == 6   ? QStringLiteral("fcbzel")
                         : controllerTypeValue == 7 ? QStringLiteral("fcb1010")
                                                    : QStringLiteral("dhfcb");
    imgLogo = resourceImage(logo + QStringLiteral(".png"));

    const bool module = controllerTypeValue == 5;
    if (module) {
        ui->actionFirmware->setEnabled(connected);
    } else {
        if (fcbSetup)
            fcbSetup->SetTogglingAllowed(presetToggleAllowed && controllerTypeValue == 6);
        ui->actionFirmware->setEnabled(false);
    }
    if (module) {
        presetConfigPanel()->init(this, presetToggleAllowed);
        globalConfigPanel()->init(this, setup);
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
    settings.setValue(QStringLiteral("presetconfig"), presetConfigOpen);
    settings.setValue(QStringLiteral("globalconfig"), globalConfigOpen);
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
    exprSetupListChanged = true;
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
            // A '&' of the name would make the next letter a shortcut.
            QString name = strippedName(files[i]);
            name.replace(QLatin1Char('&'), QStringLiteral("&&"));
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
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
    refreshPicture();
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
    globalConfigPanel()->setCalibrationEnabled(on);
    refreshPicture();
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
    if (!configScreenOpen)
        midiSimulator()->appendMonitorText(owned->GetDisplayText(false));
}

void MainWindow::midiMsgReceived(MidiMessage *message)
{
    std::unique_ptr<MidiMessage> owned(message);
    if (!configScreenOpen)
        midiSimulator()->appendMonitorText(owned->GetDisplayText(pcOffsetFlag));
}

// ------------------------------------------------------------------ picture

int MainWindow::scaled(int length) const
{
    return qRound(length * pictureScaleValue);
}

QRect MainWindow::scaledRect(int x, int y, int w, int h, int dx, int dy) const
{
    return QRect(dx + scaled(x), dy + scaled(y), scaled(w), scaled(h));
}

void MainWindow::drawImage(QPainter &painter, const QRect &target, const QImage &image) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

void MainWindow::paintButtons(QPainter &painter)
{
    drawImage(painter, scaledRect(475, 15, 52, 55), imgGrid);
    drawImage(painter, scaledRect(123, 3, 320, 48), imgLogo);
    const QString connect = connected     ? QStringLiteral("logo_on.png")
                            : portsChosen ? QStringLiteral("logo_off.png")
                                          : QStringLiteral("logo_dis.png");
    drawImage(painter, scaledRect(40, 4, 86, 72), resourceImage(connect));
    drawImage(painter, scaledRect(44, 92, 64, 64),
              connected && ui->actionDownload->isEnabled()
                  ? resourceImage(QStringLiteral("download.png"))
                  : imgDownloadDis);
    drawImage(painter, scaledRect(44, 156, 64, 64),
              connected && ui->actionUpload->isEnabled()
                  ? resourceImage(QStringLiteral("upload.png"))
                  : imgUploadDis);
    drawImage(painter, scaledRect(643, 16, 128, 19),
              resourceImage(presetConfigOpen ? QStringLiteral("presetconfig.png")
                                             : QStringLiteral("presetconfig_dis.png")));
    drawImage(painter, scaledRect(809, 19, 127, 16),
              resourceImage(globalConfigOpen ? QStringLiteral("globalconfig.png")
                                             : QStringLiteral("globalconfig_dis.png")));
}

void MainWindow::redrawPicture()
{
    const int w = width();
    const int h = height();
    const int p = panelHeight();
    const QSize room(std::max(1, w - 20), std::max(1, h - p - 36));
    // Rescaling the picture is the expensive part: repaints at the same size reuse it, and
    // a hidden window gets a quick rough scale that the first show replaces.
    const QSize target = imgFcb.size().scaled(room, Qt::KeepAspectRatio);
    const bool smooth = isVisible();
    if (scaledFcb.size() != target || (smooth && !scaledFcbSmooth)) {
        scaledFcb = QPixmap::fromImage(imgFcb.scaled(
            room, Qt::KeepAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation));
        scaledFcbSmooth = smooth;
    }
    QPixmap pixmap = scaledFcb.copy();
    pictureScaleValue = pixmap.width() / double(PictureWidth);
    {
        QPainter painter(&pixmap);
        paintButtons(painter);
    }
    ui->lblFCB->setPixmap(pixmap);
    const int left = (w - pixmap.width()) / 2;
    const int top = (h - p - pixmap.height()) / 2 - 10;
    ui->lblFCB->setGeometry(left, top, pixmap.width(), pixmap.height());

    const QRect panel((w - panelWidth()) / 2, top + pixmap.height() - 11, panelWidth(), p);
    const QRect collapsed(panel.left(), panel.top(), panel.width(), 0);
    ui->ctrlPresetConfig->setGeometry(presetConfigOpen ? panel : collapsed);
    ui->ctrlGlobalConfig->setGeometry(globalConfigOpen ? panel : collapsed);
    ui->ctrlMidiSimulator->setGeometry(configScreenOpen ? collapsed : panel);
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

void MainWindow::onSbStateChanged(int index, bool on)
{
    if (index >= 0 && index < PresetCount)
        presetStates[size_t(index)] = on ? 1 : 0;
}

void MainWindow::updownTick() {}

void MainWindow::delayedTick() {}

// ------------------------------------------------------------------ events

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->lblFCB && event->type() == QEvent::Paint && midiStartQueued &&
        midiStarts == 0)
        QTimer::singleShot(0, this, &MainWindow::startMidi);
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
    presetConfigPanel()->setPcOffset(pcOffsetFlag);
}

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

void MainWindow::on_actionSetupAssistent_triggered()
{
    // Like a received setup, the assistant's setup replaces the module setup without a
    // save question; it comes untitled and modified, so it is asked about in its turn.
    SetupWizard *assistant = setupWizard();
    assistant->restartWizard();
    centreDialog(assistant);
    if (assistant->exec() != QDialog::Accepted)
        return;
    init(5, QString(), assistant->info()->createSetup(), nullptr);
    setModified();
}
