#include "DeviceFlows.h"

#include "ActivityGate.h"

#include "CalibrationDialog.h"
#include "ClassicConversion.h"
#include "CommunicationDialog.h"
#include "EditorPanels.h"
#include "FCBSetup.h"
#include "FlowHost.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "MidiMessage.h"
#include "MidiProc.h"
#include "MidiTestDialog.h"
#include "Prompter.h"
#include "Setup.h"
#include "SysexGenerator.h"
#include "TransferStatus.h"
#include "TypedEdits.h"

#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include <memory>
#include <utility>

namespace {
const QString NoDevice = QStringLiteral("[ no FCB1010 connected ]");
const QString NotConnected =
    QStringLiteral("The MIDI ports are not open: connect to the device first.");
const QString NoMidi = QStringLiteral("MIDI is not available.");
const QString TimeoutText = QStringLiteral("Connection timeout occurred!");
const QString SendingText = QStringLiteral("Sending data to FCB1010...");

QString deviceText(const VersionInfo &v)
{
    const QString name = GlobalData::ControllerTypeName(v.deviceType);
    if (v.revisionLetter != ' ' && v.revisionLetter != 0)
        return QStringLiteral("%1 (v.%2.%3.%4.%5)")
            .arg(name)
            .arg(v.major)
            .arg(v.minor)
            .arg(v.revision)
            .arg(QLatin1Char(v.revisionLetter));
    if (v.revision != 0)
        return QStringLiteral("%1 (v.%2.%3.%4)")
            .arg(name)
            .arg(v.major)
            .arg(v.minor)
            .arg(v.revision);
    return QStringLiteral("%1 (v.%2.%3)").arg(name).arg(v.major).arg(v.minor);
}

// A unit with FCB-Zel 1.0.3 or later takes every dump; older firmware only with SysEx
// receive switched on.
bool mayRefuseDumps(const VersionInfo &v)
{
    return !(v.valid && v.deviceType == 6 && v.revision > 2);
}
} // namespace

DeviceFlows::DeviceFlows(MainWindow *window, FlowHost &flowHost)
    : QObject(window), w(window), host(flowHost)
{
    // No system tells a program that a device went away: a connected one is looked for.
    portWatch.setInterval(PortWatchMs);
    connect(&portWatch, &QTimer::timeout, this, &DeviceFlows::watchPorts);
    portWatch.start();
    noteClock.setSingleShot(true);
    noteClock.setTimerType(Qt::PreciseTimer);
    connect(&noteClock, &QTimer::timeout, this, [this] { refreshNote(busyNote()); });
}

DeviceFlows::~DeviceFlows() = default;

MidiProc *DeviceFlows::midi() const
{
    return w->midiProc();
}

bool DeviceFlows::portsReady()
{
    MidiProc *m = midi();
    if (!m || m->openInPort() < 0 || m->openOutPort() < 0) {
        w->showError(m ? NotConnected : NoMidi);
        return false;
    }
    // A request to a port that has gone would only wait for its time-out.
    const QString gone = m->MissingPort();
    if (!gone.isEmpty()) {
        portGone(gone);
        return false;
    }
    return true;
}

void DeviceFlows::portGone(const QString &text, bool answerLost)
{
    w->clearStatus();
    // The module had a whole send whose answer was still awaited (after a cancel or a
    // time-out): what it holds now is not known, and no answer will come to say it.
    QString shown = text;
    if ((answerLost || answerStillOwed()) && !cancelResultDue)
        shown += QLatin1Char(' ') + portGoneText(answerAwaited);
    answerAwaited = NoOperation;
    answerTimedOut = false;
    w->windowStatus()->showDeviceError(shown);
    // The next click on the connect button opens the port dialog, which lists what is
    // there now.
    host.setPortsChosen(false);
    forgetDevice();
}

bool DeviceFlows::answerStillOwed() const
{
    const MidiProc *m = midi();
    return answerAwaited != NoOperation && m && m->deviceBusy().operation == answerAwaited;
}

void DeviceFlows::answerLost(int operation, const QString &portText)
{
    // MidiProc saw the port go before the window's own watch did.
    if (operation == answerAwaited && !cancelResultDue)
        portGone(portText, true);
}

void DeviceFlows::watchPorts()
{
    MidiProc *m = midi();
    // After a time-out the device counts as unconnected, but its answer may still come.
    if (!m || !(w->isConnected() || answerStillOwed()) || requestPending())
        return;
    const QString gone = m->MissingPort();
    if (!gone.isEmpty())
        portGone(gone);
}

void DeviceFlows::relistPorts()
{
    MidiProc *m = midi();
    if (!m)
        return;
    CommunicationDialog *ports = w->communicationDialog();
    const QString inBefore = ports->selectedName(CommunicationDialog::MidiIn);
    const QString outBefore = ports->selectedName(CommunicationDialog::MidiOut);
    const QStringList ins = m->ListInPorts();
    const QStringList outs = m->ListOutPorts();
    // The chosen port where it still is, else the one of the last connection.
    const auto choice = [](const QStringList &names, const QString &chosen, int saved) {
        const int at = names.indexOf(chosen);
        return at >= 0 ? at : saved;
    };
    ports->fillPorts(CommunicationDialog::MidiIn, ins, choice(ins, inBefore, m->savedInPort()));
    ports->fillPorts(CommunicationDialog::MidiOut, outs,
                     choice(outs, outBefore, m->savedOutPort()));
    if (ports->selectedName(CommunicationDialog::MidiIn) != inBefore ||
        ports->selectedName(CommunicationDialog::MidiOut) != outBefore)
        w->portsChanged();
}

void DeviceFlows::choosePorts(bool thenConnect)
{
    if (refuseWhilePending())
        return;
    // The ports are listed only once no message of an ended request is inside the OUT
    // client any more.
    if (stopLeavingMessage(QStringLiteral("Listing the MIDI ports..."),
                           [this, thenConnect] { choosePorts(thenConnect); }))
        return;
    CommunicationDialog *ports = w->communicationDialog();
    relistPorts();
    const QString inBefore = ports->selectedName(CommunicationDialog::MidiIn);
    const QString outBefore = ports->selectedName(CommunicationDialog::MidiOut);
    host.centreDialog(ports);
    ports->setModal(true);
    if (ports->exec() != QDialog::Accepted) {
        // Nothing was chosen: the lists show the ports in use again, and the device on them
        // stays connected.
        ports->selectName(CommunicationDialog::MidiIn, inBefore);
        ports->selectName(CommunicationDialog::MidiOut, outBefore);
        return;
    }
    // Another port takes effect now: the old ones are closed, and the device of the old
    // ones is no longer taken to be there.
    if (ports->selectedName(CommunicationDialog::MidiIn) != inBefore ||
        ports->selectedName(CommunicationDialog::MidiOut) != outBefore)
        w->portsChanged();
    MidiProc *m = midi();
    if (m)
        m->SetMonitorPort(ports->selectedPort(CommunicationDialog::MidiMonitor));
    // The ports on show are the choice, changed or not: after an error that took the
    // choice back, OK with the same ports gives it again.
    host.setPortsChosen(ports->selectedPort(CommunicationDialog::MidiIn) >= 0 &&
                        ports->selectedPort(CommunicationDialog::MidiOut) >= 0);
    w->drawConnectButton();
    if (thenConnect && w->portsReady())
        connectToDevice();
}

void DeviceFlows::refreshPorts()
{
    if (refuseWhilePending())
        return;
    if (stopLeavingMessage(QStringLiteral("Listing the MIDI ports..."), [this] { refreshPorts(); }))
        return;
    w->clearStatus();
    w->refreshPorts();
}

void DeviceFlows::portsTaken()
{
    // Nothing more goes to the device of the old ports; the next request needs a connect.
    if (MidiProc *m = midi())
        m->CloseRequestPorts();
    forgetDevice();
}

// ------------------------------------------------------------------ one request at a time

bool DeviceFlows::requestPending() const
{
    // Busy from the request until its answer, error or time-out, so also while its message
    // is still leaving. Once answered, its send thread may still be winding down: a new
    // request then follows it without waiting (MidiProc). An answer held behind a box is
    // not taken in yet: the request still counts.
    const MidiProc *m = midi();
    return (m && m->busy()) || hold.holding();
}

QString DeviceFlows::storingText(int op, bool storing)
{
    switch (op) {
    case ModuleDumpSend:
        return storing ? QStringLiteral("The DH-FCB module has the whole setup and is storing "
                                        "it; its answer is awaited.")
                       : QStringLiteral("The whole setup has been sent to the DH-FCB module; its "
                                        "answer is awaited (it may be storing the setup).");
    case FirmwareSend:
        return storing ? QStringLiteral("The DH-FCB module has the whole firmware and is "
                                        "installing it; its answer is awaited.")
                       : QStringLiteral("The whole firmware has been sent to the DH-FCB module; "
                                        "its answer is awaited (it may be installing the "
                                        "firmware).");
    default:
        return storing ? QStringLiteral("The DH-FCB module has the calibration settings and is "
                                        "storing them; its answer is awaited.")
                       : QStringLiteral("The calibration settings have been sent to the DH-FCB "
                                        "module; its answer is awaited.");
    }
}

QString DeviceFlows::runningTransfer() const
{
    const MidiProc *m = midi();
    if (!m)
        return QString();
    const int op = m->operation();
    const bool module = op == ModuleVersion || op == ModuleDumpRequest || op == ModuleDumpSend ||
                        op == FirmwareUnlock || op == FirmwareSend || op == CalibrationRequest ||
                        op == CalibrationSend;
    const QString device = module ? QStringLiteral("DH-FCB module") : QStringLiteral("FCB1010");
    // A classic send first fetches the unit's own bytes, and reads the setup back after it.
    if (fetchingUnitBytes)
        return QStringLiteral("The FCB1010's own setup is still being read before the setup is "
                              "sent to it.");
    if (readingBack())
        return QStringLiteral("The sent setup is still being read back from the FCB1010 to "
                              "check it.");
    // The module has what was sent once it has left whole: it stores it, or says whether it
    // will.
    const MidiProc::SendProgress p = m->sendProgress();
    if (MidiProc::StoresWhatItGets(op) && p.total > 0 && p.sent >= p.total)
        return storingText(op, m->moduleStoring());
    if (verifyAfterSend || op == ModuleDumpSend || op == FcbDumpSend || op == FcbPageSend)
        return QStringLiteral("The setup is still being sent to the %1.").arg(device);
    switch (op) {
    case ModuleVersion:
    case FcbVersion:
        return QStringLiteral("The program is still connecting to the %1.").arg(device);
    case ModuleDumpRequest:
    case FcbDumpRequest:
    case FcbPageRequest:
        return QStringLiteral("The setup is still being received from the %1.").arg(device);
    case FirmwareUnlock:
    case FirmwareSend:
        return QStringLiteral("The firmware upgrade of the DH-FCB module is still running.");
    case CalibrationRequest:
        return QStringLiteral("The calibration data are still being read from the DH-FCB "
                              "module.");
    case CalibrationSend:
        return QStringLiteral("The calibration settings are still being sent to the DH-FCB "
                              "module.");
    case LoopbackTest:
    case EchoTest:
        return QStringLiteral("The MIDI interface test is still running.");
    default:
        return QStringLiteral("A transfer to the device is still running.");
    }
}

void DeviceFlows::startRequest(const QString &text, bool toDevice)
{
    // What a cancelled request left is no longer news once another one runs.
    if (toDevice) {
        cancelResultDue = false;
        answerAwaited = NoOperation;
    }
    w->startBusy(text);
    if (MidiProc *m = midi())
        w->transferStatus()->begin(m, text);
}

bool DeviceFlows::stopLeavingMessage(const QString &busyText, std::function<void()> then)
{
    MidiProc *m = midi();
    if (!m || !m->messageLeaving())
        return false;
    // Its request has ended (a refused firmware, say): the rest of it would keep the port
    // for minutes. It stops at the next piece; the window goes on meanwhile.
    stoppingMessage = true;
    w->startBusy(busyText);
    m->StopSending([this, then = std::move(then)] {
        stoppingMessage = false;
        w->hideBusy();
        then();
    });
    return true;
}

bool DeviceFlows::refuseWhilePending()
{
    // A message of an ended request that is still being stopped keeps the port.
    if (stoppingMessage)
        return true;
    return w->activityGate()->refuse();
}

DeviceFlows::BusyNote DeviceFlows::busyNote() const
{
    const MidiProc *m = midi();
    // The device of the chosen ports: those open, or those the next request opens, after
    // other ports were used meanwhile.
    const CommunicationDialog *ports = w->communicationDialog();
    const MidiProc::DeviceBusy b =
        m ? m->deviceBusyOn(ports->selectedName(CommunicationDialog::MidiIn),
                            ports->selectedName(CommunicationDialog::MidiOut))
          : MidiProc::DeviceBusy();
    if (b.operation == NoOperation)
        return {};
    using Ended = MidiProc::Ended;
    // How the send it answers ended.
    const QString ended = b.ended == Ended::TimeOut ? QStringLiteral(" before the time-out")
                          : b.ended == Ended::NextRequest
                              ? QStringLiteral(" of the send that the next transfer cut short")
                              : QStringLiteral(" before the transfer was cancelled");
    // A module send it got whole: it may be storing it without having said so yet.
    const bool stores = b.storing || b.ended == Ended::TimeOut || b.whole;
    // What the device does, with %1 for how sure that is.
    QString does;
    if (stores)
        does = QStringLiteral("The DH-FCB module %1 storing what it got") + ended;
    // Of an FCB1010 only the FCB-Zel firmware answers a setup, and only a whole one.
    else if (b.operation == FcbDumpSend)
        does = QStringLiteral("The FCB-Zel unit %1 acknowledging the setup it got") + ended;
    else if (b.operation == FcbPageSend)
        does = QStringLiteral("The FCB-Zel unit %1 acknowledging the last page it got") + ended;
    // A send cut short: its answer may still come, a refusal above all.
    else if (!MidiProc::IsDataRequest(b.operation))
        does = QStringLiteral("The DH-FCB module %1 answering what it got") + ended;
    else if (b.operation == CalibrationRequest)
        does = QStringLiteral("The DH-FCB module %1 sending the calibration data it was asked for "
                              "before the cancel");
    else if (b.operation == ModuleDumpRequest)
        does = QStringLiteral("The DH-FCB module %1 sending the setup it was asked for before the "
                              "cancel");
    // A classic send asks the unit for its setup too, which the user may not know.
    else if (cancelledPurpose == DumpPurpose::UnitBytes)
        does = QStringLiteral("The FCB1010 %1 sending its own setup, which was asked for before "
                              "the send so that its pedal calibration is kept in what is sent");
    else if (cancelledPurpose == DumpPurpose::ReadBack)
        does = QStringLiteral("The FCB1010 %1 sending its setup, which was asked for to check the "
                              "send");
    else
        does = QStringLiteral("The FCB1010 %1 sending the setup it was asked for before the "
                              "cancel");
    const QString left = TransferStatus::duration(b.msLeft, true);
    // Only data the device is known to send is sure to come.
    const QString sure = b.sightLost || (!b.storing && !MidiProc::IsDataRequest(b.operation))
                             ? QStringLiteral("may still be")
                             : QStringLiteral("is still");
    // Its ports were left meanwhile: it may have finished unseen.
    const QString unseen =
        b.sightLost ? QStringLiteral(" (the program could not see it while other ports were open)")
                    : QString();
    return {QStringLiteral("%1%2; it is free again in %3 at the latest.")
                .arg(does.arg(sure), unseen, left),
            b.msLeft};
}

void DeviceFlows::showWithNote(const QString &head, const BusyNote &note, bool asError)
{
    noteHead = head;
    noteShown = note.text.isEmpty() ? head : head + QLatin1Char(' ') + note.text;
    if (asError)
        w->windowStatus()->showDeviceError(noteShown);
    else
        w->statusBar()->showMessage(noteShown);
    refreshNote(note);
}

void DeviceFlows::refreshNote(const BusyNote &note)
{
    const QString now = note.text.isEmpty() ? noteHead : noteHead + QLatin1Char(' ') + note.text;
    // Something else took its place: it is not said again.
    if (!w->windowStatus()->replaceShown(noteShown, now) || note.text.isEmpty()) {
        noteClock.stop();
        return;
    }
    noteShown = now;
    // Said anew when the figure, rounded up to whole seconds, drops; at its end, once the
    // device is free.
    noteClock.start(note.msLeft > 1 ? int((note.msLeft - 1) % 1000 + 1) : 50);
}

bool DeviceFlows::refuseDeviceRequest()
{
    if (refuseWhilePending())
        return true;
    // A request now would wait behind what the device still does for a cancelled one, or
    // take its answer for its own: the user is told how long that lasts instead, and the
    // status says the same.
    const BusyNote note = busyNote();
    if (noteClock.isActive())
        refreshNote(note);
    if (note.text.isEmpty())
        return false;
    Prompter::instance().information(w, QStringLiteral("Attention!"),
                                     note.text +
                                         QStringLiteral("\nPlease wait until it has finished."));
    return true;
}

bool DeviceFlows::mayQuit()
{
    if (!requestPending())
        return true;
    const auto answer =
        Prompter::instance().question(w, QStringLiteral("FCB/Zel Pedal Bench"),
                                      runningTransfer() + QLatin1Char('\n') + quitConsequence() +
                                          QStringLiteral("\nQuit anyway?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

bool DeviceFlows::readingBack() const
{
    const MidiProc *m = midi();
    return m && verifyAfterSend &&
           (m->operation() == FcbDumpRequest || m->operation() == FcbPageRequest);
}

QString DeviceFlows::readBackFailedText(bool timeout) const
{
    if (sendAcknowledged)
        return timeout ? QStringLiteral("The FCB1010 stored the setup, but did not answer the "
                                        "read-back: it was not checked.")
                       : QStringLiteral("The FCB1010 stored the setup, but it could not be "
                                        "read back: it was not checked.");
    return timeout ? QStringLiteral("The setup was sent, but the FCB1010 did not answer the "
                                    "read-back: whether it stored the setup is not known.")
                   : QStringLiteral("The setup was sent, but it could not be read back: whether "
                                    "the FCB1010 stored it is not known.");
}

QString DeviceFlows::quitConsequence() const
{
    // Quitting stops the send thread after the piece in hand and closes a cut SysEx with F7
    // (MidiProc's end): the device gets what had left by then, and no answer is awaited.
    const MidiProc *m = midi();
    if (!m)
        return QString();
    const int op = m->operation();
    const MidiProc::SendProgress p = m->sendProgress();
    const bool leaving = p.total > 0 && p.sent < p.total;
    if (fetchingUnitBytes)
        return QStringLiteral("Nothing has been sent yet: if you quit now, the FCB1010 keeps "
                              "its setup.");
    if (readingBack()) {
        if (sendAcknowledged)
            return QStringLiteral("The FCB1010 has stored the setup: if you quit now, it is not "
                                  "checked.");
        return QStringLiteral("Whether the FCB1010 stored the setup is not known until it is "
                              "read back: if you quit now, it is not read back.");
    }
    switch (op) {
    case ModuleDumpSend:
        if (leaving)
            return QStringLiteral("If you quit now, the send is cut off: the DH-FCB module "
                                  "refuses the incomplete setup and keeps the setup it had.");
        return QStringLiteral("If you quit now, you will not learn whether it succeeded.");
    case FirmwareUnlock:
        return QStringLiteral("No firmware has left yet: if you quit now, the DH-FCB module "
                              "keeps its firmware.");
    case FirmwareSend:
        if (leaving)
            return QStringLiteral("If you quit now, the upgrade is cut off: the DH-FCB module "
                                  "refuses the incomplete firmware and keeps the firmware it "
                                  "had.");
        return QStringLiteral("Do not switch it off. If you quit now, you will not learn whether "
                              "it succeeded.");
    case FcbDumpSend:
        if (leaving)
            return QStringLiteral("If you quit now, the send is cut off: the FCB1010 ignores the "
                                  "incomplete patchdump and keeps its setup.");
        return QStringLiteral("The whole setup has left: the FCB1010 may have stored it. If you "
                              "quit now, it is not read back.");
    case FcbPageSend:
        return QStringLiteral("If you quit now, the FCB1010 may hold part of the new setup. Send "
                              "it again, or receive its setup to see what it holds.");
    case CalibrationSend:
        return QStringLiteral("If you quit now, you will not learn whether the DH-FCB module "
                              "stored the calibration settings.");
    case ModuleDumpRequest:
    case FcbDumpRequest:
    case FcbPageRequest:
        return QStringLiteral("If you quit now, the setup is not received; the device keeps "
                              "it as it is.");
    default:
        return QStringLiteral("If you quit now, it ends; the device keeps what it holds.");
    }
}

void DeviceFlows::forgetDevice()
{
    confirmedType = 0;
    connectedUnit.reset();
    w->setDeviceText(NoDevice);
    w->setConnected(false);
}

// ------------------------------------------------------------------ connect

void DeviceFlows::connectToDevice()
{
    if (refuseDeviceRequest())
        return;
    followUp = FollowUp::None;
    connectNow();
}

void DeviceFlows::connectNow()
{
    w->clearStatus();
    w->setConnected(false);
    MidiProc *m = midi();
    if (!m) {
        w->showError(NoMidi);
        return;
    }
    if (stopLeavingMessage(QStringLiteral("Connecting..."), [this] { connectNow(); }))
        return;
    CommunicationDialog *ports = w->communicationDialog();
    // A failed open reports itself through the error signal.
    if (!m->OpenInPort(ports->selectedPort(CommunicationDialog::MidiIn)) ||
        !m->OpenOutPort(ports->selectedPort(CommunicationDialog::MidiOut))) {
        followUp = FollowUp::None;
        return;
    }
    connecting = true;
    if (w->controllerType() == 5)
        m->RequestModuleVersion();
    else
        m->RequestFcbVersion();
    startRequest(QStringLiteral("Connecting..."));
}

void DeviceFlows::versionInfoReceived()
{
    connecting = false;
    const FollowUp next = std::exchange(followUp, FollowUp::None);
    const VersionInfo v = midi() ? midi()->versionInfo() : VersionInfo();
    w->stopBusy();
    if (!v.valid || v.deviceType < 5 || v.deviceType > 7) {
        forgetDevice();
        w->showError(w->controllerType() == 5 ? QStringLiteral("No DH-FCB module connected.")
                                              : QStringLiteral("No FCB1010 connected."));
        return;
    }
    // A new answer: what was read of the unit before may be another unit's.
    connectedUnit.reset();
    confirmedType = v.deviceType;
    w->setDeviceText(deviceText(v));
    w->setConnected(true);
    w->clearStatus();
    // The classic panel keeps PC4 of stompbox-mode presets editable on firmware 1.0.3 or later.
    w->editorPanels()->setClassicFirmware103(v.revision > 2);
    const int type = w->controllerType();
    if (next != FollowUp::None) {
        // A request follows: a receive replaces the setup and a send gives the unit a copy
        // made for it, so the setup on screen is not converted here.
        if (v.deviceType == type) {
            if (next == FollowUp::Receive)
                startReceive();
            else
                startSend();
            return;
        }
        // The user chose the controller type the request was made for: it goes to no device
        // of another kind, and the window does not switch back on its own.
        Prompter::instance().information(
            w, QStringLiteral("Attention!"),
            QStringLiteral("The current setup is for a different MIDI controller than the one "
                           "connected!(FCB1010/FCB_Zel/FCB-DH)"));
        return;
    }
    FCBSetup *classic = w->currentFcbSetup();
    // The unit's firmware, for the setup as it is when that is worked out.
    const int unitFirmware103 = v.deviceType == 6 ? int(v.revision > 2) : -1;
    const auto targetForUnit = [this, &v, unitFirmware103](const FCBSetup &setup) {
        return ClassicConversion::target(*w, v.deviceType, unitFirmware103, &setup);
    };
    // Between a module and a classic setup the window's setup changes kind: the user may keep
    // unsaved work, and the file name no longer fits what is shown.
    if ((type == 5) != (v.deviceType == 5)) {
        if (!w->maybeSave())
            return;
        // The classic setup was not on screen: it is taken for the unit as it is after the
        // question, and then shows what it saves.
        FCBSetup *hidden = w->currentFcbSetup();
        if (hidden && v.deviceType != 5)
            FCBFirmwareConversion(*hidden, targetForUnit(*hidden)).Apply(*hidden);
        // Adopted as any other setup on screen: the views, the copy buffer and an open
        // dialog let go of the setup that is no longer shown, and the file name goes.
        w->init(v.deviceType, QString(), nullptr, nullptr);
        return;
    }
    if (type == 5 || !classic)
        return;
    // A classic setup is converted for the unit's firmware; what that drops is asked about.
    const QString unit = ClassicConversion::unitWords(v);
    if (!ClassicConversion::run(*w, w, targetForUnit,
                                QStringLiteral("Connecting to %1").arg(unit))) {
        // Connected all the same, and said so: the setup on screen is not the unit's kind.
        w->statusBar()->showMessage(
            QStringLiteral("Connected to %1, but the setup on screen was not converted: it is "
                           "not for this unit.")
                .arg(unit));
        return;
    }
    w->setControllerType(v.deviceType);
    w->applyControllerType();
}

// ------------------------------------------------------------------ receive and send

void DeviceFlows::receive()
{
    if (refuseDeviceRequest())
        return;
    w->clearStatus();
    if (!portsReady())
        return;
    // What arrives replaces the setup on screen: unsaved changes are asked about first.
    if (!w->maybeSave())
        return;
    // Edits made from here on are asked about again before the dump replaces them.
    editsAtReceive = w->editCount();
    if (!askDeviceFirst(FollowUp::Receive))
        startReceive();
}

bool DeviceFlows::askDeviceFirst(FollowUp next)
{
    // After a controller switch or a lost answer the device is asked what it is first, in
    // the words of the controller type the request is for.
    if (confirmedType == w->controllerType())
        return false;
    followUp = next;
    connectNow();
    return true;
}

void DeviceFlows::startReceive()
{
    w->setConnected(false);
    // Whatever arrives now is a setup to adopt, not a read-back.
    verifyAfterSend = false;
    fetchingUnitBytes = false;
    MidiProc *m = midi();
    const int type = w->controllerType();
    // Pages are what the unit's firmware handles, whatever the setup on screen was made for.
    if (w->smallSysex() && type == 6 && m->versionInfo().revision > 2)
        m->RequestFcbPage(0);
    else if (type == 5)
        m->RequestModulePatchdump();
    else
        m->RequestFcbPatchdump();
    startRequest(QStringLiteral("Receiving patchdump..."));
}

void DeviceFlows::send()
{
    if (refuseDeviceRequest())
        return;
    w->clearStatus();
    if (!portsReady())
        return;
    if (!askDeviceFirst(FollowUp::Send))
        startSend();
}

void DeviceFlows::startSend()
{
    // The device gets what the screen shows, a name still being typed included.
    TypedEdits::finish();
    MidiProc *m = midi();
    const int type = w->controllerType();
    if (type == 5) {
        Setup *s = w->currentSetup();
        if (!s)
            return;
        if (!s->BuildImage()) {
            // Nothing went out: the device is as connected as before.
            w->showError(s->lastError);
            return;
        }
        w->setConnected(false);
        startRequest(SendingText);
        verifyAfterSend = false;
        sendingSetup = true;
        editsAtSend = w->editCount();
        m->SendPatchdump(s->patchdump, true, false);
        return;
    }
    FCBSetup *classic = w->currentFcbSetup();
    if (!classic)
        return;
    // The unit gets the setup as it is now, in a copy made for its firmware: what is edited
    // from here on (while this question is open, or the unit's own bytes are read first)
    // stays on screen, and is said to differ from what the device holds.
    auto copy = std::make_unique<FCBFirmwareConversion>(*classic, unitTarget());
    editsAtSend = w->editCount();
    // What that copy loses against the screen is asked about before anything leaves.
    if (type == 6 &&
        !ClassicConversion::maySend(w, *copy, ClassicConversion::unitWords(m->versionInfo()))) {
        w->statusBar()->showMessage(
            QStringLiteral("Nothing was sent: the FCB-Zel unit keeps its setup."));
        return;
    }
    forUnit = std::move(copy);
    w->setConnected(false);
    startRequest(SendingText);
    // The bytes the program does not edit (above all the pedal calibration) are the
    // unit's own: a setup from a file or from another unit carries those of that one. They
    // are read from the connected unit before its first send.
    if (type == 7) {
        if (!connectedUnit) {
            fetchingUnitBytes = true;
            verifyAfterSend = false;
            m->RequestFcbPatchdump();
            return;
        }
        takeUnitBytes();
    }
    sendClassic();
}

void DeviceFlows::takeUnitBytes()
{
    FCBSetup &copy = forUnit->Converted();
    copy.TakeFactoryBytes(*connectedUnit);
    copy.BuildImage();
    // The setup on screen takes them too, so that it saves them; the device holds them as
    // well, so that alone is no edit it lacks.
    FCBSetup *classic = w->currentFcbSetup();
    if (!classic)
        return;
    const QByteArray before = classic->FactoryBytes();
    const bool fromUnit = classic->HasFactoryBytesFromUnit();
    classic->TakeFactoryBytes(*connectedUnit);
    if (classic->FactoryBytes() != before || !fromUnit) {
        const bool asSent = w->editCount() == editsAtSend;
        w->setModified();
        if (asSent)
            editsAtSend = w->editCount();
    }
}

FCBFirmwareConversion::Target DeviceFlows::unitTarget() const
{
    // A send goes only to a unit of the window's own controller type: for FCB-Zel its
    // firmware version may differ, and the toggling allowed stays the window's.
    FCBFirmwareConversion::Target target = FCBFirmwareConversion::TargetOf(*w->currentFcbSetup());
    if (w->controllerType() == 6)
        target.firmware103 = midi()->versionInfo().revision > 2;
    return target;
}

void DeviceFlows::sendClassic()
{
    MidiProc *m = midi();
    const int type = w->controllerType();
    // The unit gets the copy made for its firmware at Send (firmware 1.0.2 has no PC 4 in
    // stompbox mode); the setup on screen and its file stay as they are.
    const std::unique_ptr<FCBFirmwareConversion> sending = std::move(forUnit);
    FCBSetup &copy = sending->Converted();
    sendingSetup = true;
    // The read-back is compared with what went out, decoded as the read-back will be:
    // edits made on screen since Send do not count against the unit.
    sentSetup = std::make_unique<FCBSetup>();
    sentSetup->SetZelFirmware(type == 6);
    if (!sentSetup->FromSysEx(copy.Patchdump()))
        sentSetup.reset();
    const bool fw103 = copy.Global(GlobalFirmware103) != 0;
    verifyAfterSend = true;
    const bool readBack = type == 7 || (type == 6 && !fw103);
    // Without the read-back flag the read-back follows only the unit's acknowledgement.
    sendAcknowledged = !readBack;
    if (w->smallSysex() && type == 6 && fw103)
        m->SendPatchdumpPages(copy.Pages());
    else
        m->SendPatchdump(copy.Patchdump(), false, readBack);
}

void DeviceFlows::adoptUnitBytesAndSend(const QByteArray &dump)
{
    fetchingUnitBytes = false;
    auto unit = std::make_unique<FCBSetup>();
    unit->SetZelFirmware(false);
    if (!unit->FromSysEx(dump) || !unit->HasFactoryBytesFromUnit()) {
        forUnit.reset();
        w->clearStatus();
        w->stopBusy();
        w->showError(unit->LastError().isEmpty() ? QStringLiteral("Invalid SysEx received.")
                                                 : unit->LastError());
        return;
    }
    connectedUnit = std::move(unit);
    takeUnitBytes();
    sendClassic();
}

void DeviceFlows::patchdumpArrived()
{
    // A received setup replaces the current one: it waits for open boxes like an import.
    // The dump stays in MidiProc meanwhile, and the request counts as pending until it
    // is taken in, so nothing else starts before it.
    hold.run([this] { patchdumpReceived(); });
}

void DeviceFlows::patchdumpReceived()
{
    MidiProc *m = midi();
    if (!m)
        return;
    const QByteArray data = m->receivedData();
    if (fetchingUnitBytes && forUnit) {
        adoptUnitBytesAndSend(data);
        return;
    }
    w->clearStatus();
    w->stopBusy();
    const int type = w->controllerType();
    bool ok = false;
    QString text;
    // What the user changed while the setup was on its way is not replaced unasked.
    if (!verifyAfterSend &&
        !w->activityGate()->mayReplace(
            editsAtReceive,
            QStringLiteral("the setup was being received from the %1")
                .arg(type == 5 ? QStringLiteral("DH-FCB module") : QStringLiteral("FCB1010")),
            QStringLiteral("the received setup"))) {
        w->statusBar()->showMessage(
            QStringLiteral("The received setup was not taken: the setup on screen stays."));
        return;
    }
    Setup *module = w->currentSetup();
    FCBSetup *classic = w->currentFcbSetup();
    if (type == 5) {
        if (!module)
            return;
        ok = module->FromSysEx(data);
        text = module->lastError;
    } else if (!classic) {
        return;
    } else if (!verifyAfterSend) {
        ok = classic->FromSysEx(data);
        text = classic->LastError();
        // The unit's own bytes are known for this connection now.
        if (ok && type == 7) {
            connectedUnit = std::make_unique<FCBSetup>();
            connectedUnit->SetZelFirmware(false);
            if (!connectedUnit->FromSysEx(data))
                connectedUnit.reset();
        }
    } else {
        verifyAfterSend = false;
        // The FCB-Zel flag decides how the image is laid out, so it is set before decoding.
        FCBSetup readBack;
        readBack.SetZelFirmware(type == 6);
        ok = readBack.FromSysEx(data);
        text = readBack.LastError();
        const std::unique_ptr<FCBSetup> sent = std::move(sentSetup);
        if (ok) {
            if (!readBack.Equals(sent ? sent.get() : classic)) {
                ok = false;
                text = QStringLiteral("Download failed!");
                if (mayRefuseDumps(m->versionInfo()))
                    text += QStringLiteral(" Did you enable SysexReceive on your FCB1010?");
            }
        }
        if (ok)
            w->statusBar()->showMessage(sendResult(QStringLiteral("Patchdump successfully sent.")));
        else
            w->showError(text);
        sendingSetup = false;
        return;
    }
    // A refused dump leaves the setup as it was.
    if (!ok) {
        w->showError(text);
        return;
    }
    w->init(type, QString(), module, classic);
    // The unit's setup is in no file yet.
    w->setModified();
    w->statusBar()->showMessage(QStringLiteral("Patchdump successfully received."));
}

// ------------------------------------------------------------------ firmware

void DeviceFlows::sendFirmware()
{
    if (refuseDeviceRequest())
        return;
    Prompter &prompter = Prompter::instance();
    const QString path =
        prompter.openFileName(w, QStringLiteral("Load DH-FCB firmware"), w->lastPath(),
                              QStringLiteral("DH-FCB firmware files (*.dhf)"));
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    host.setLastPath(info.absolutePath());
    const QString name = info.fileName();
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        prompter.critical(w, QStringLiteral("Error!"),
                          QStringLiteral("Cannot read the firmware file %1.").arg(name));
        return;
    }
    if (file.size() > MaxFirmwareBytes) {
        prompter.critical(w, QStringLiteral("Error!"),
                          QStringLiteral("The file %1 is larger than 1 MiB: it is no DH-FCB "
                                         "firmware.")
                              .arg(name));
        return;
    }
    const QByteArray data = file.read(MaxFirmwareBytes + 1);
    if (data.isEmpty()) {
        prompter.critical(w, QStringLiteral("Error!"),
                          QStringLiteral("The firmware file %1 is empty.").arg(name));
        return;
    }
    const auto answer = prompter.question(
        w, QStringLiteral("Firmware upgrade"),
        QStringLiteral("Send the firmware file %1 (%2 bytes) to the DH-FCB module?")
            .arg(name)
            .arg(data.size()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    w->clearStatus();
    if (!portsReady())
        return;
    QByteArray message;
    SysexGenerator *builder = w->firmwareSysexGenerator();
    if (!builder || !builder->BuildFirmwareMessage(data, SysexGenerator::Firmware, message)) {
        w->showError(QStringLiteral("The firmware file %1 cannot be sent.").arg(name));
        return;
    }
    startRequest(QStringLiteral("Sending firmware to DH-FCB module..."));
    w->setConnected(false);
    midi()->SendFirmware(message);
}

// ------------------------------------------------------------------ calibration

void DeviceFlows::requestCalibration(int cc1, int cc2)
{
    if (refuseDeviceRequest())
        return;
    // Cleared first, so that a failure of this request is shown.
    w->clearStatus();
    ccPedal1 = cc1;
    ccPedal2 = cc2;
    if (!portsReady())
        return;
    // Waiting for the block is a transfer like any other: the window shows it, and the
    // reply or its time-out ends it.
    w->setConnected(false);
    midi()->RequestCalibration();
    startRequest(QStringLiteral("Receiving calibration data..."));
}

void DeviceFlows::calibrReceived()
{
    w->clearStatus();
    w->stopBusy();
    CalibrationDialog *dialog = w->calibrationDialog();
    if (!dialog->setCalibrationData(midi()->receivedData())) {
        w->showError(QStringLiteral("Receiving calibration data failed"));
        return;
    }
    calibrationRunning = true;
    midi()->SetMonitoring(true);
    if (dialog->isVisible())
        return;
    host.centreDialog(dialog);
    dialog->setModal(true);
    // Run without a nested event loop: the reply's signal returns at once, and closing
    // the dialog ends the live values.
    connect(
        dialog, &QDialog::finished, this,
        [this] {
            if (MidiProc *m = midi())
                m->SetMonitoring(false);
            calibrationRunning = false;
        },
        Qt::SingleShotConnection);
    dialog->open();
}

void DeviceFlows::sendCalibration(const QByteArray &block)
{
    if (refuseDeviceRequest())
        return;
    w->clearStatus();
    if (!portsReady())
        return;
    // The dialog is modal, so the status bar's Cancel cannot be reached: it offers its own.
    CalibrationDialog *dialog = w->calibrationDialog();
    connect(dialog, &CalibrationDialog::cancelRequested, this, &DeviceFlows::cancel,
            Qt::UniqueConnection);
    w->setConnected(false);
    midi()->SendCalibration(block);
    startRequest(QStringLiteral("Sending calibration settings..."));
    sendingCalibration = true;
    dialog->setSending(true);
}

bool DeviceFlows::takeMonitoredMessage(const MidiMessage &message)
{
    if (!calibrationRunning)
        return false;
    if (message.GetType() == CmdCtrlChange) {
        if (message.data1 == ccPedal1)
            w->calibrationDialog()->showMonitoredValue(0, message.data2);
        else if (message.data1 == ccPedal2)
            w->calibrationDialog()->showMonitoredValue(1, message.data2);
    }
    return true;
}

// ------------------------------------------------------------------ results and errors

void DeviceFlows::midiProcessed(const QString &text)
{
    w->clearStatus();
    w->stopBusy();
    dialogRequestEnded();
    w->statusBar()->showMessage(sendResult(text));
}

QString DeviceFlows::sendResult(const QString &text)
{
    if (!std::exchange(sendingSetup, false) || w->editCount() == editsAtSend)
        return text;
    return text + QStringLiteral(" The setup on screen changed after it was sent; the device "
                                 "holds the setup as it was at Send.");
}

void DeviceFlows::dialogRequestEnded()
{
    if (std::exchange(sendingCalibration, false))
        w->calibrationDialog()->setSending(false);
    if (std::exchange(testRunning, false))
        w->midiTestDialog()->setTestRunning(false);
}

void DeviceFlows::midiError(const QString &text)
{
    // A read-back that ended without a dump leaves open what the unit holds.
    QString shown = text;
    if (readingBack())
        shown += QLatin1Char(' ') +
                 readBackFailedText(text.startsWith(QLatin1String("Connection timeout")));
    // A module send that left whole and timed out: the module's answer may still come, and
    // is said when it does; until then the device is busy with it.
    const MidiProc *proc = midi();
    const MidiProc::DeviceBusy owed = proc ? proc->deviceBusy() : MidiProc::DeviceBusy();
    const int op = proc ? proc->operation() : NoOperation;
    BusyNote note;
    // The unit's own bytes are read before anything of the send leaves.
    if (text == TimeoutText && fetchingUnitBytes && op == FcbDumpRequest)
        shown += QStringLiteral(" Nothing was sent: the FCB1010 keeps its setup.");
    if (text == TimeoutText && owed.ended == MidiProc::Ended::TimeOut && owed.operation == op) {
        shown += QLatin1Char(' ') + unansweredText(op);
        note = busyNote();
        answerAwaited = op;
        answerTimedOut = true;
        earlyAnswer = -1;
    } else if (MidiProc::IsPortGone(text) && MidiProc::StoresWhatItGets(op) &&
               proc->messageLeftWhole()) {
        // The module had it all before its port went: it may have stored it.
        shown += QLatin1Char(' ') + portGoneText(op);
    }
    // The request ended: no read-back, no unit bytes and no request after it will follow.
    verifyAfterSend = false;
    fetchingUnitBytes = false;
    sendingSetup = false;
    followUp = FollowUp::None;
    forUnit.reset();
    sentSetup.reset();
    dialogRequestEnded();
    if (!w->windowStatus()->deviceErrorShown()) {
        showWithNote(shown, note, true);
        w->stopBusy();
        // A garbled reply came from the device: it is there.
        if (MidiProc::IsHandshakeFailure(text) ||
            text.startsWith(QLatin1String("Firmware download is disabled")) ||
            text == QLatin1String("Receiving calibration data failed") ||
            text.startsWith(QLatin1String("Invalid reply:"))) {
            w->setConnected(true);
        } else {
            // Only a time-out leaves the chosen ports worth trying again.
            if (!text.startsWith(QLatin1String("Connection timeout")))
                host.setPortsChosen(false);
            forgetDevice();
        }
        if (connecting) {
            connecting = false;
            if (text.startsWith(QLatin1String("Connection timeout")) && w->controllerType() == 5)
                Prompter::instance().critical(
                    w, QStringLiteral("Error!"),
                    QStringLiteral("Unable to connect to the DH-FCB module.") +
                        QStringLiteral("\r\nIf you intended to connect to an FCB1010 without "
                                       "DH-FCB module instead,\r\nplease change the selected "
                                       "controller type by clicking the big DH-FCB logo!"));
        }
    } else {
        // The first error is on show; this one still ends the wait.
        connecting = false;
        w->hideBusy();
    }
    if (calibrationRunning) {
        calibrationRunning = false;
        if (MidiProc *m = midi())
            m->SetMonitoring(false);
    }
}

// ------------------------------------------------------------------ cancel

void DeviceFlows::cancel()
{
    MidiProc *m = midi();
    if (!m || !m->busy()) {
        dialogRequestEnded();
        return;
    }
    cancelledPurpose = readingBack() ? DumpPurpose::ReadBack
                       : fetchingUnitBytes && m->operation() == FcbDumpRequest
                           ? DumpPurpose::UnitBytes
                           : DumpPurpose::Receive;
    cancelledAcknowledged = sendAcknowledged;
    const bool wasConnecting = connecting;
    connecting = false;
    verifyAfterSend = false;
    fetchingUnitBytes = false;
    sendingSetup = false;
    // Nothing follows a cancelled question to the device, and nothing is read back.
    followUp = FollowUp::None;
    forUnit.reset();
    sentSetup.reset();
    const int op = m->operation();
    // The module may still answer a send it got whole.
    answerAwaited = MidiProc::StoresWhatItGets(op) ? op : NoOperation;
    answerTimedOut = false;
    earlyAnswer = -1;
    m->Cancel();
    w->clearStatus();
    w->hideBusy();
    dialogRequestEnded();
    // A classic send that fetched the unit's bytes first has sent nothing yet; what the unit
    // still sends is said once known.
    if (cancelledPurpose == DumpPurpose::UnitBytes)
        w->statusBar()->showMessage(cancelledText(op, MidiProc::CancelResult::NothingLeft));
    else
        w->statusBar()->showMessage(QStringLiteral("Cancelling..."));
    cancelResultDue = true;
    // A known device stays connected; an attempt to connect ends unconnected.
    w->setConnected(!wasConnecting && m->versionInfo().valid);
    if (op == LoopbackTest || op == EchoTest) {
        testCancelled = true;
        MidiTestDialog *dialog = w->midiTestDialog();
        dialog->appendStatusLine(QStringLiteral("Test cancelled"));
        dialog->setResult(cancelledText(op, MidiProc::CancelResult::NothingLeft));
    }
}

void DeviceFlows::cancelled(int operation, MidiProc::CancelResult result)
{
    // Said whatever passed through the status bar meanwhile (a status tip, a notice),
    // unless a newer request has started since.
    if (!std::exchange(cancelResultDue, false))
        return;
    // Only a whole message gets an answer worth saying: a cut one is refused.
    if (operation != answerAwaited || result != MidiProc::CancelResult::AllLeft)
        answerAwaited = NoOperation;
    if (answerAwaited != NoOperation && earlyAnswer >= 0) {
        answerAwaited = NoOperation;
        w->statusBar()->showMessage(answeredText(operation, earlyAnswer == 1, false));
        return;
    }
    // The device goes on with what it was asked for: the next transfer has to wait for it.
    showWithNote(cancelledText(operation, result), busyNote(), false);
}

void DeviceFlows::lateAnswer(int operation, bool accepted)
{
    if (operation != answerAwaited)
        return;
    if (cancelResultDue) {
        earlyAnswer = accepted ? 1 : 0;
        return;
    }
    answerAwaited = NoOperation;
    const bool timedOut = std::exchange(answerTimedOut, false);
    // It takes the place of the time-out's error, which said that nothing was known.
    if (timedOut && w->windowStatus()->deviceErrorShown())
        w->clearStatus();
    w->statusBar()->showMessage(answeredText(operation, accepted, timedOut));
}

QString DeviceFlows::unansweredText(int op)
{
    switch (op) {
    case ModuleDumpSend:
        return QStringLiteral("The whole setup was sent, but the DH-FCB module did not answer in "
                              "time: whether it stored it is not known.");
    case FirmwareSend:
        return QStringLiteral("The whole firmware was sent, but the DH-FCB module did not answer "
                              "in time: whether it installs it is not known. Do not switch it "
                              "off.");
    default:
        return QStringLiteral("The calibration settings were sent, but the DH-FCB module did "
                              "not answer in time: whether it stored them is not known.");
    }
}

QString DeviceFlows::portGoneText(int op)
{
    switch (op) {
    case ModuleDumpSend:
        return QStringLiteral("The whole setup had been sent: whether the DH-FCB module stored "
                              "it is not known.");
    case FirmwareSend:
        return QStringLiteral("The whole firmware had been sent: whether the DH-FCB module "
                              "installs it is not known. Do not switch it off.");
    default:
        return QStringLiteral("The calibration settings had been sent: whether the DH-FCB "
                              "module stored them is not known.");
    }
}

QString DeviceFlows::answeredText(int op, bool accepted, bool timedOut)
{
    // What was sent, what the module did when it took it, and what it keeps when it did not.
    QString sent = QStringLiteral("Sending %1 after the whole setup had left");
    QString took = QStringLiteral("has stored it");
    QString kept = QStringLiteral("the setup it had");
    if (op == FirmwareSend) {
        sent = QStringLiteral("Firmware upgrade %1 after the whole firmware had left");
        took = QStringLiteral("has installed it");
        kept = QStringLiteral("the firmware it had");
    } else if (op != ModuleDumpSend) {
        sent = QStringLiteral("Sending the calibration %1 after it had left");
        kept = QStringLiteral("its calibration");
    }
    const QString outcome = accepted ? took : QStringLiteral("refused it and keeps ") + kept;
    if (timedOut)
        return sent.arg(QStringLiteral("timed out")) +
               QStringLiteral(", but the DH-FCB module answered later: it ") + outcome +
               QLatin1Char('.');
    return sent.arg(QStringLiteral("cancelled")) + QStringLiteral(": the DH-FCB module ") +
           outcome + QLatin1Char('.');
}

QString DeviceFlows::cancelledText(int op, MidiProc::CancelResult result) const
{
    using R = MidiProc::CancelResult;
    switch (op) {
    case ModuleDumpSend:
        if (result == R::NothingLeft)
            return QStringLiteral("Sending cancelled before any data left: the DH-FCB module "
                                  "keeps its setup.");
        if (result == R::Cut)
            return QStringLiteral("Sending cancelled: the DH-FCB module got an incomplete setup, "
                                  "refuses it and keeps the setup it had.");
        return QStringLiteral("Sending cancelled after the whole setup had left: the DH-FCB "
                              "module may have stored it.");
    case FirmwareUnlock:
    case FirmwareSend:
        if (result == R::NothingLeft || op == FirmwareUnlock)
            return QStringLiteral("Firmware upgrade cancelled before any firmware left: the "
                                  "DH-FCB module keeps its firmware.");
        if (result == R::Cut)
            return QStringLiteral("Firmware upgrade cancelled: the DH-FCB module got incomplete "
                                  "firmware, refuses it and keeps the firmware it had.");
        return QStringLiteral("Firmware upgrade cancelled after the whole firmware had left: "
                              "the DH-FCB module may be installing it. Do not switch it off.");
    case FcbDumpSend:
        if (result == R::NothingLeft)
            return QStringLiteral("Sending cancelled before any data left: the FCB1010 keeps "
                                  "its setup.");
        if (result == R::Cut)
            return QStringLiteral("Sending cancelled: the FCB1010 ignores the incomplete "
                                  "patchdump and keeps its setup.");
        return QStringLiteral("Sending cancelled after the whole setup had left: the FCB1010 "
                              "may have stored it; it was not read back.");
    case FcbPageSend:
        return QStringLiteral("Sending cancelled: the FCB1010 may now hold part of the new "
                              "setup. Send it again, or receive its setup to see what it holds.");
    case CalibrationSend:
        if (result == R::AllLeft)
            return QStringLiteral("Sending the calibration cancelled after it had left: the "
                                  "DH-FCB module may have stored it.");
        return QStringLiteral("Sending the calibration cancelled: the DH-FCB module keeps its "
                              "calibration.");
    case ModuleVersion:
    case FcbVersion:
        return QStringLiteral("Connecting cancelled.");
    case ModuleDumpRequest:
    case FcbDumpRequest:
    case FcbPageRequest:
        if (cancelledPurpose == DumpPurpose::UnitBytes)
            return cancelledText(FcbDumpSend, R::NothingLeft);
        if (cancelledPurpose == DumpPurpose::ReadBack && cancelledAcknowledged)
            return QStringLiteral("Sending cancelled while the setup was read back: the FCB1010 "
                                  "has stored it, but it was not checked.");
        if (cancelledPurpose == DumpPurpose::ReadBack)
            return QStringLiteral("Sending cancelled while the setup was read back: whether the "
                                  "FCB1010 stored it is not known. Receive its setup to see what "
                                  "it holds.");
        return QStringLiteral("Receiving cancelled: the setup in the window is unchanged.");
    case CalibrationRequest:
        return QStringLiteral("Reading the calibration cancelled.");
    case LoopbackTest:
    case EchoTest:
        return QStringLiteral("MIDI interface test cancelled.");
    default:
        return QStringLiteral("Cancelled.");
    }
}

// ------------------------------------------------------------------ MIDI interface test

void DeviceFlows::showMidiTest()
{
    MidiTestDialog *dialog = w->midiTestDialog();
    host.centreDialog(dialog);
    dialog->setModal(true);
    dialog->clearLabels();
    dialog->show();
}

void DeviceFlows::failTest(const QString &text)
{
    Prompter::instance().critical(w, QStringLiteral("Error!"), text);
    w->midiTestDialog()->setResult(text);
}

void DeviceFlows::runMidiTest()
{
    if (refuseDeviceRequest())
        return;
    MidiProc *m = midi();
    if (!m) {
        failTest(NoMidi);
        return;
    }
    CommunicationDialog *ports = w->communicationDialog();
    const int in = ports->selectedPort(CommunicationDialog::MidiIn);
    const int out = ports->selectedPort(CommunicationDialog::MidiOut);
    if (in < 0) {
        failTest(QStringLiteral("No MIDI IN port detected"));
        return;
    }
    if (out < 0) {
        failTest(QStringLiteral("No MIDI OUT port detected"));
        return;
    }
    if (stopLeavingMessage(QStringLiteral("Testing the MIDI interface..."),
                           [this] { runMidiTest(); }))
        return;
    if (!m->OpenInPort(in) || !m->OpenOutPort(out)) {
        failTest(QStringLiteral("Unable to open MIDI IN and MIDI OUT port"));
        return;
    }
    MidiTestDialog *dialog = w->midiTestDialog();
    if (dialog->isVisible()) {
        dialog->clearLabels();
        dialog->appendStatus(QStringLiteral("Testing short SysEx message transmission...1..."));
    }
    testStep = 13;
    testCancelled = false;
    m->StartEchoTest(2352);
    // The dialog is modal, so the status bar's Cancel cannot be reached: it offers its own.
    connect(dialog, &MidiTestDialog::cancelRequested, this, &DeviceFlows::cancel,
            Qt::UniqueConnection);
    // The interface is tested, not the device: a cancelled transfer's result still shows.
    startRequest(QStringLiteral("Testing the MIDI interface..."), false);
    testRunning = true;
    dialog->setTestRunning(true);
}

void DeviceFlows::startPass(int count, bool corrupt)
{
    MidiProc *m = midi();
    if (!m || m->openInPort() < 0 || m->openOutPort() < 0) {
        w->hideBusy();
        dialogRequestEnded();
        w->midiTestDialog()->appendStatusLine(QStringLiteral("Test failed! ") + NotConnected);
        w->midiTestDialog()->setResult(NotConnected);
        return;
    }
    m->StartLoopbackTest(count, corrupt);
}

QString DeviceFlows::midiTestVerdict(int step, const QString &failure)
{
    // The start runs the echo test of short messages: nothing corrupted went out.
    if (step == 13 || step <= 6)
        return failure == TimeoutText
                   ? QStringLiteral("Connection timeout : check if your MIDI-USB interface "
                                    "is correctly connected. Then relauch PedalBench and "
                                    "try again.")
                   : QStringLiteral("Transmission of even small SysEx messages fails. You "
                                    "will need to try a different MIDI-USB interface, or "
                                    "upgrade the drivers of the current one.");
    if (step > 9)
        return QStringLiteral("Your MIDI interface can't cope with the corruption of some "
                              "of the FCB1010 messages. An upgrade to Zel 1.0.3 might "
                              "solve this problem.");
    return QStringLiteral("Your MIDI interface can't cope with the FCB1010 SysEx size. "
                          "An upgrade to Zel 1.0.3 might solve this problem.");
}

void DeviceFlows::testFinished(bool ok, const QString &text)
{
    // A cancelled test starts no further pass, whatever still reports.
    if (testCancelled)
        return;
    MidiTestDialog *dialog = w->midiTestDialog();
    if (!ok || testStep >= 12) {
        w->hideBusy();
        dialogRequestEnded();
    }
    if (ok && testStep >= 12) {
        dialog->appendStatusLine(QStringLiteral("Test succeeded"));
        dialog->setResult(QStringLiteral("Your MIDI interface is OK for use with the FCB1010"));
        return;
    }
    if (!ok) {
        dialog->appendStatusLine(QStringLiteral("Test failed! ") + text);
        dialog->setResult(midiTestVerdict(testStep, text));
        return;
    }
    ++testStep;
    const QString next = QStringLiteral("Testing transmission of a %1...1...");
    switch (testStep) {
    case 2:
    case 3:
        dialog->appendStatus(QStringLiteral("%1...").arg(testStep));
        startPass(5, false);
        return;
    case 4:
        dialog->appendStatusLine(QStringLiteral("Test succeeded"));
        dialog->appendStatusLine(next.arg(QStringLiteral("160-byte SysEx message")));
        startPass(160, false);
        return;
    case 5:
    case 6:
        dialog->appendStatus(QStringLiteral("%1...").arg(testStep - 3));
        startPass(160, false);
        return;
    case 7:
        dialog->appendStatusLine(QStringLiteral("Test succeeded"));
        dialog->appendStatusLine(next.arg(QStringLiteral("2352-byte SysEx message")));
        startPass(2352, false);
        return;
    case 8:
    case 9:
        dialog->appendStatus(QStringLiteral("%1...").arg(testStep - 6));
        startPass(2352, false);
        return;
    case 10:
        dialog->appendStatusLine(QStringLiteral("Test succeeded"));
        dialog->appendStatusLine(next.arg(QStringLiteral("corrupted 2352-byte SysEx message")));
        startPass(2352, true);
        return;
    case 11:
    case 12:
        dialog->appendStatus(QStringLiteral("%1...").arg(testStep - 9));
        startPass(2352, true);
        return;
    default:
        startPass(0, false);
        return;
    }
}
