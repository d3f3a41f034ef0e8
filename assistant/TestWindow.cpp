/*
 * Runs a stepwise download test against an FCB1010: connect, back up its patchdump, send two
 * sample setups whose read-back must match, then restore the backup. A MidiProc created on the
 * first show carries the requests, and its signals return to versionInfoReceived,
 * patchdumpReceived, midiError and midiProcessed. stepValue (0 to 5) selects the status text,
 * traffic light and enabled transfer buttons. Each reply handler first calls applyStep to
 * re-enable buttons a transfer had disabled. sending records what went out, so a received
 * patchdump is decoded as a new backup or compared as a read-back.
 */
#include "TestWindow.h"

#include "FCBPreset.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "MidiProc.h"
#include "Prompter.h"
#include "ui_TestWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QShowEvent>

namespace {
// Shown in the connection label whenever MIDI fails to start, the unit reports no valid or known
// type, or a MIDI error other than a handshake failure arrives.
const QString NoDevice = QStringLiteral("[ no FCB1010 connected ]");
const QString NotConnected =
    QStringLiteral("The MIDI ports are not open: connect to the FCB1010 first.");

struct StepLook
{
    const char *text;
    const char *light;
};

// Indexed by stepValue. Each entry's light names a picture under :/resources/ with a .png suffix.
const StepLook Steps[] = {
    {"Make a connection with the FCB1010 first.", "traffic_red"},
    {"Step 1 : backup your current setup before doing the download test.", "traffic_orange"},
    {"Step 2 : download sample setup 1.", "traffic_orange"},
    {"Step 3 : download sample setup 2.", "traffic_orange"},
    {"Step 4 : download tests succeeded, time to restore your original setup.", "traffic_green"},
    {"Great result: FCB/Zel PedalBench will work for you !", "traffic_green"},
};
} // namespace

TestWindow::TestWindow(MidiTransport *ports, QWidget *parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TestWindow>()), transport(ports)
{
    ui->setupUi(this);
    // The refresh picture acts as a button through eventFilter, which swaps its image on press and
    // release.
    ui->btnRefresh->installEventFilter(this);
    ui->btnRefresh->setMouseTracking(true);
}

TestWindow::~TestWindow() = default;

void TestWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only a non-spontaneous show with no MidiProc starts MIDI, so it is created once and not
    // again when the window is restored.
    if (!event->spontaneous() && !midi)
        startMidi();
}

void TestWindow::closeEvent(QCloseEvent *event)
{
    // Only the ports are closed here, and the MidiProc stays.
    if (midi)
        midi->ClosePorts();
    event->accept();
}

bool TestWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->btnRefresh) {
        // A left press swaps in the pressed image, clears the status bar and rereads the port
        // lists. The release then restores the image only if that press was seen.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            ui->btnRefresh->setPixmap(QPixmap(QStringLiteral(":/resources/refresh_clicked.png")));
            statusBar()->clearMessage();
            refreshPorts();
            refreshPressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease && refreshPressed) {
            ui->btnRefresh->setPixmap(QPixmap(QStringLiteral(":/resources/refresh.png")));
            refreshPressed = false;
        }
    }
    // The event always passes on, so the widget still handles its own mouse events.
    return QMainWindow::eventFilter(watched, event);
}

void TestWindow::startMidi()
{
    // Uses the given transport when there is one, and otherwise lets MidiProc choose its own.
    midi = transport ? new MidiProc(transport, this) : new MidiProc(this);
    connect(midi, &MidiProc::onMidiError, this, &TestWindow::midiError);
    connect(midi, &MidiProc::onMidiProcessed, this, &TestWindow::midiProcessed);
    connect(midi, &MidiProc::onVersionInfoReceived, this, &TestWindow::versionInfoReceived);
    connect(midi, &MidiProc::onPatchdumpReceived, this, &TestWindow::patchdumpReceived);
    // A failed start leaves the port lists empty and shows step 0 with no device.
    if (midi->InitMidi()) {
        refreshPorts();
    } else {
        ui->lblConnectionStatus->setText(NoDevice);
        setStep(0);
    }
}

void TestWindow::refreshPorts()
{
    if (!midi)
        return;
    // The saved port indexes preselect the ports last used.
    fillPorts(MidiIn, midi->ListInPorts(), midi->savedInPort());
    fillPorts(MidiOut, midi->ListOutPorts(), midi->savedOutPort());
    setStep(0);
}

void TestWindow::fillPorts(int kind, const QStringList &names, int index)
{
    QComboBox *combo = kind == MidiOut ? ui->cmbMidiOutPorts : ui->cmbMidiInPorts;
    filling = true;
    combo->clear();
    // Each item carries its position in names, which selectedPort returns.
    for (int i = 0; i < names.size(); ++i)
        combo->addItem(names[i], i);
    // An out-of-range saved index falls back to the first port. An empty list leaves no selection.
    if (index >= 0 && index < names.size())
        combo->setCurrentIndex(index);
    else if (!names.isEmpty())
        combo->setCurrentIndex(0);
    // filling stays set through clear and setCurrentIndex, so the change slots do not reset the
    // step for these programmatic changes.
    filling = false;
}

int TestWindow::selectedPort(int kind) const
{
    const QComboBox *combo = kind == MidiOut ? ui->cmbMidiOutPorts : ui->cmbMidiInPorts;
    // Returns -1 when the box is empty. Otherwise it returns the item's index in the port list.
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

void TestWindow::on_cmbMidiInPorts_currentIndexChanged(int)
{
    // Choosing another port drops back to step 0, so the test must connect again.
    if (!filling)
        setStep(0);
}

void TestWindow::on_cmbMidiOutPorts_currentIndexChanged(int)
{
    if (!filling)
        setStep(0);
}

void TestWindow::on_cbSmallChunks_clicked()
{
    // Toggling small chunks also restarts the test from step 0.
    setStep(0);
}

void TestWindow::setStep(int step)
{
    // Out-of-range steps are clamped, so setStep(7) shows step 5 and setStep(-1) shows step 0.
    stepValue = qBound(0, step, 5);
    applyStep();
}

void TestWindow::applyStep()
{
    // Safe to index because stepValue only changes through setStep's clamp.
    const StepLook &look = Steps[stepValue];
    ui->lblTestStatus->setText(QString::fromLatin1(look.text));
    ui->imgStatus->setPixmap(
        QPixmap(QStringLiteral(":/resources/%1.png").arg(QLatin1String(look.light))));
    // At step 2 Backup and Download 1 are enabled and Download 2 is not. Restore is enabled only
    // if a backup has been received.
    ui->pbBackup->setEnabled(stepValue >= 1);
    ui->pbDownload1->setEnabled(stepValue >= 2);
    ui->pbDownload2->setEnabled(stepValue >= 3);
    // A backup once received can always be sent back.
    ui->pbRestore->setEnabled(stepValue >= 4 || (stepValue >= 1 && backupReceived));
}

void TestWindow::message(const QString &text)
{
    statusBar()->showMessage(text);
}

bool TestWindow::portsOpen()
{
    // Both ports must be open. Otherwise the status bar says why and the caller stops.
    if (midi && midi->openInPort() >= 0 && midi->openOutPort() >= 0)
        return true;
    message(midi ? NotConnected : QStringLiteral("MIDI is not available."));
    return false;
}

void TestWindow::growForSmallChunks()
{
    // Fixes the window at 460 pixels high.
    setMinimumHeight(460);
    setFixedHeight(460);
}

// ------------------------------------------------------------------ connection

void TestWindow::on_pbConnect_clicked()
{
    connectDevice();
}

void TestWindow::connectDevice()
{
    statusBar()->clearMessage();
    setStep(0);
    if (!midi) {
        message(QStringLiteral("MIDI is not available."));
        return;
    }
    // Short-circuit order: if the in port fails, the out port is not opened.
    if (!midi->OpenInPort(selectedPort(MidiIn)) || !midi->OpenOutPort(selectedPort(MidiOut)))
        return;
    // The reply arrives in versionInfoReceived, which moves the test to step 1.
    midi->RequestFcbVersion();
    message(QStringLiteral("Connecting..."));
}

void TestWindow::versionInfoReceived()
{
    // Restores the button states for the current step before the reply is judged.
    applyStep();
    const VersionInfo v = midi->versionInfo();
    // Only types 6 and 7 count as a unit. Any other reply resets to step 0.
    if (!v.valid || (v.deviceType != 6 && v.deviceType != 7)) {
        ui->lblConnectionStatus->setText(NoDevice);
        setStep(0);
        return;
    }
    const QString name = GlobalData::ControllerTypeName(v.deviceType);
    QString text;
    // A blank or zero revision letter is left out, and so is a zero revision. For example, major
    // 2, minor 1, revision 0 gives "v.2.1".
    if (v.revisionLetter == ' ' || v.revisionLetter == 0)
        text = v.revision != 0 ? QStringLiteral("FCB1010 connected :\nfirmware %1 v.%2.%3.%4")
                                     .arg(name)
                                     .arg(v.major)
                                     .arg(v.minor)
                                     .arg(v.revision)
                               : QStringLiteral("FCB1010 connected :\nfirmware %1 v.%2.%3")
                                     .arg(name)
                                     .arg(v.major)
                                     .arg(v.minor);
    else
        text = QStringLiteral("FCB1010 connected :\nfirmware %1 v.%2.%3.%4.%5")
                   .arg(name)
                   .arg(v.major)
                   .arg(v.minor)
                   .arg(v.revision)
                   .arg(QLatin1Char(v.revisionLetter));
    ui->lblConnectionStatus->setText(text);
    statusBar()->clearMessage();
    // The same kind of unit again (a reconnect mid-test): the backup it sent is kept, so
    // the original can still be restored.
    const bool sameKind = backupReceived && deviceType == v.deviceType;
    deviceType = v.deviceType;
    zel = deviceType == 6;
    // Type 6 sets zel. Only a type 6 unit with a revision above 2 counts as firmware103.
    firmware103 = zel && v.revision > 2;
    // The firmware flags are set before the backup is ever decoded, because patchdumpReceived
    // decodes into a fresh setup that takes the same flags.
    if (!sameKind) {
        backup = std::make_unique<FCBSetup>();
        backupReceived = false;
        backup->SetFirmware103(firmware103);
        backup->SetZelFirmware(zel);
    }
    // The samples are rebuilt on every connect, so they match the current unit's flags.
    createSampleSetups(zel, sample1, sample2);
    sample1->SetFirmware103(firmware103);
    sample2->SetFirmware103(firmware103);
    // Small chunks can only be used with firmware103, and the box is unchecked otherwise.
    ui->cbSmallChunks->setEnabled(firmware103);
    if (!firmware103)
        ui->cbSmallChunks->setChecked(false);
    setStep(1);
}

// ------------------------------------------------------------------ samples

void TestWindow::createSampleSetups(bool z, std::unique_ptr<FCBSetup> &one,
                                    std::unique_ptr<FCBSetup> &two)
{
    // Replaces whatever the two pointers held before.
    one = std::make_unique<FCBSetup>();
    two = std::make_unique<FCBSetup>();
    // The two samples get opposite or mirrored values everywhere, so sending the second over the
    // first changes every byte that is checked.
    for (int n = 0; n < 2; ++n) {
        FCBSetup *s = n == 0 ? one.get() : two.get();
        const bool first = n == 0;
        s->SetZelFirmware(z);
        s->SetStompMode(z);
        s->SetDirectSelect(first);
        // Covers every global whose id lies between GlobalStompsLowerRow and GlobalBlockPcRepeat,
        // inclusive.
        for (int g = GlobalStompsLowerRow; g <= GlobalBlockPcRepeat; ++g)
            s->SetGlobal(g, first ? 1 : 0);
        s->SetGlobal(GlobalVelocity, first ? 0x55 : 0xAA);
        // The first sample maps channel slot 0 to 15 and slot 9 to 6. The second sample stores
        // each slot's own number.
        for (int c = 0; c < 10; ++c)
            s->SetChannel(c, quint8(first ? 15 - c : c));
        // The factory firmware knows on and off only; FCB-Zel also "unchanged".
        auto state = [z](int v) { return z ? v % 3 : v % 2; };
        // Fills presets 0 to 98 (99 presets).
        for (int i = 0; i <= 98; ++i) {
            FCBPreset *p = s->PresetAt(i);
            // The first sample counts down from 127 (preset 98 gets 29). The second uses the
            // preset number.
            const quint8 v = quint8(first ? 127 - i : i);
            for (int k : {0, 1, 2, 4})
                p->pcEnabled[k] = first;
            for (int k : {0, 1, 2, 4})
                p->pc[k] = v;
            p->cc1Enabled = p->cc2Enabled = p->noteEnabled = first;
            p->cc1Controller = p->cc2Controller = p->note = v;
            // On the factory firmware, every preset gets the fourth Program Change. On FCB-Zel,
            // only presets 95 to 98 do.
            if (!z || i >= 95) {
                p->pcEnabled[3] = first;
                p->pc[3] = v;
            }
            p->cc1Value = p->cc2Value = first ? 0 : 127;
            p->cc1Alt = p->cc2Alt = first ? 127 : 0;
            // The first sample shifts the state by one, so in each preset the two samples differ.
            // Preset 0 gets 1 in the first and 0 in the second.
            const int st = state(first ? i + 1 : i);
            p->sw1 = p->sw2 = p->expA = p->expB = st;
            p->expACC = p->expAMin = p->expBCC = p->expBMin = v;
            p->expAMax = p->expBMax = quint8(first ? i : 127 - i);
            // The five stomp values are set only on FCB-Zel for presets 0 to 94. For preset 0,
            // stomp 1 is 1 in the first sample and 0 in the second.
            if (z && i <= 94)
                for (int k = 1; k <= 5; ++k)
                    p->stomp[k - 1] = first ? (i + k) % 3 : (i + k - 1) % 3;
        }
    }
}

// ------------------------------------------------------------------ transfers

void TestWindow::on_pbBackup_clicked()
{
    // Asks only when a backup is already held. Any answer but Yes keeps it.
    if (backupReceived &&
        Prompter::instance().question(
            this, QStringLiteral("Backup"),
            QStringLiteral("A backup of your setup is held already. Replace it with what the "
                           "FCB1010 holds now?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    receiveBackup();
}

void TestWindow::receiveBackup()
{
    statusBar()->clearMessage();
    if (!portsOpen())
        return;
    // NoSend tells patchdumpReceived to decode the next patchdump as the backup.
    sending = NoSend;
    // The buttons stay disabled until a reply handler calls applyStep.
    for (QPushButton *b : {ui->pbBackup, ui->pbDownload1, ui->pbDownload2, ui->pbRestore})
        b->setEnabled(false);
    message(QStringLiteral("Receiving patchdump..."));
    // In small-chunk mode the request starts at page 0.
    if (ui->cbSmallChunks->isChecked())
        midi->RequestFcbPage(0);
    else
        midi->RequestFcbPatchdump();
}

void TestWindow::on_pbDownload1_clicked()
{
    sendSetup(SentSample1);
}

void TestWindow::on_pbDownload2_clicked()
{
    sendSetup(SentSample2);
}

void TestWindow::on_pbRestore_clicked()
{
    sendSetup(SentBackup);
}

void TestWindow::sendSetup(Sent which)
{
    statusBar()->clearMessage();
    if (!portsOpen())
        return;
    const VersionInfo v = midi->versionInfo();
    // Restore sends the backup, which is null until the first accepted version reply.
    FCBSetup *setup = which == SentSample1   ? sample1.get()
                      : which == SentSample2 ? sample2.get()
                                             : backup.get();
    // Here the buttons stay as they were and nothing is sent.
    if (!v.valid || !setup)
        return;
    // The samples carry the unit's own bytes (its pedal calibration) from the backup.
    if (which != SentBackup && backup)
        setup->TakeFactoryBytes(*backup);
    // Set before sending so the read-back can be compared with the right setup.
    sending = which;
    setup->BuildImage();
    for (QPushButton *b : {ui->pbBackup, ui->pbDownload1, ui->pbDownload2, ui->pbRestore})
        b->setEnabled(false);
    message(QStringLiteral("Sending data to FCB1010..."));
    // Asks for a read-back from type 7, and from type 6 without firmware103.
    const bool readBack = deviceType == 7 || (deviceType == 6 && !firmware103);
    // Small chunks send the setup's pages. Otherwise the whole patchdump goes in one message.
    if (ui->cbSmallChunks->isChecked())
        midi->SendPatchdumpPages(setup->Pages());
    else
        midi->SendPatchdump(setup->Patchdump(), false, readBack);
}

void TestWindow::patchdumpReceived()
{
    applyStep();
    const QByteArray data = midi->receivedData();
    // A patchdump that fails to decode keeps the previous backup and step, and shows the decoder's
    // error.
    if (sending == NoSend) {
        auto received = std::make_unique<FCBSetup>();
        received->SetZelFirmware(zel);
        received->SetFirmware103(firmware103);
        if (received->FromSysEx(data)) {
            backup = std::move(received);
            backupReceived = true;
            message(QStringLiteral("Patchdump successfully received."));
            setStep(2);
        } else {
            message(received->LastError());
        }
        return;
    }
    // sending is cleared before the comparison, so each transfer is judged only once.
    const Sent sent = sending;
    sending = NoSend;
    FCBSetup *setup = sent == SentSample1   ? sample1.get()
                      : sent == SentSample2 ? sample2.get()
                                            : backup.get();
    // A fresh setup receives the read-back, so the sent setup is never overwritten.
    FCBSetup readBack;
    // The layout of the image follows the FCB-Zel flag: it is set before decoding.
    readBack.SetZelFirmware(zel);
    if (!readBack.FromSysEx(data)) {
        message(readBack.LastError());
        return;
    }
    // Each match moves the test on: sample 1 goes to step 3, sample 2 to step 4 and the backup to
    // step 5.
    if (readBack.Equals(setup)) {
        message(QStringLiteral("Patchdump successfully sent."));
        setStep(sent == SentSample1 ? 3 : sent == SentSample2 ? 4 : 5);
        return;
    }
    QString text = QStringLiteral("Download failed!");
    // The SysexReceive hint is added only when sample 1's GlobalFirmware103 global is 0.
    if (sent == SentSample1 && setup->Global(GlobalFirmware103) == 0)
        text += QStringLiteral(" Did you enable SysexReceive on your FCB1010?");
    message(text);
    // After a failed download, a firmware103 unit's window is fixed at 460 pixels.
    if (firmware103)
        growForSmallChunks();
}

void TestWindow::midiError(const QString &text)
{
    applyStep();
    sending = NoSend;
    message(text);
    // A handshake failure keeps the connection label and step. Any other error returns to step 0.
    if (!MidiProc::IsHandshakeFailure(text)) {
        ui->lblConnectionStatus->setText(NoDevice);
        setStep(0);
    }
    // The test is an exact text match, so only this timeout message changes the height.
    if (firmware103 && text == QLatin1String("Connection timeout occurred!"))
        growForSmallChunks();
}

void TestWindow::midiProcessed(const QString &text)
{
    // Re-enables the buttons for the current step and shows the progress text.
    applyStep();
    message(text);
}
