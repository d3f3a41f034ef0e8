#include "MidiProc.h"

#include "FCBSysexGenerator.h"
#include "MidiInput.h"
#include "MidiMessage.h"
#include "MidiOutThread.h"
#include "MidiOutput.h"
#include "MidiTransportError.h"
#include "RtMidiTransport.h"
#include "Setup.h"
#include "SysexGenerator.h"
#include "SysexMessage.h"

#include <QMetaMethod>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const char *const OutClientName = "DHCC MIDI OUT";
const char *const InClientName = "DHCC MIDI IN";
const char *const OutPortName = "RtMidi Output";
const char *const InPortName = "RtMidi Input";

const QString TimeoutText = QStringLiteral("Connection timeout occurred!");
const QString PatchdumpFailedText = QStringLiteral("Patchdump failed");
const QString SetupRefusedText =
    QStringLiteral("The DH-FCB module refused the setup it got (it arrived incomplete or changed "
                   "on the way) and keeps the setup it had.");
const QString CancelText =
    QStringLiteral("Firmware download is disabled in the DH. Enable it and try again");
const QString InvalidResponseText = QStringLiteral("Invalid response during patchdump.");
const QString CalibrationFailedText = QStringLiteral("Receiving calibration data failed");
const QString VersionFailedText = QStringLiteral("Version request failed");
const QString OldUnitText =
    QStringLiteral("This NEW PedalBench is not compatible with OLDER units!");

template <class Client> bool Listed(Client &client, const std::string &name)
{
    const std::vector<std::string> names = client.PortNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

quint8 At(const QByteArray &m, qsizetype i)
{
    return i >= 0 && i < m.size() ? quint8(m[i]) : 0;
}

bool IsModuleMessage(const QByteArray &m)
{
    return m.size() >= 4 && At(m, 0) == 0xF0 && At(m, 1) == 0x7E && At(m, 2) == 0x7E;
}

bool IsFcbMessage(const QByteArray &m)
{
    return m.size() >= 7 && m.startsWith(FCBSysexGenerator::Header());
}

bool IsHandshakeCode(quint8 code)
{
    return code >= SysexGenerator::Wait && code <= SysexGenerator::Ack;
}

bool IsFcbAck(const QByteArray &m)
{
    return IsFcbMessage(m) && m.size() == 9 &&
           ((At(m, 6) == 0x12 && At(m, 7) == 0x28) || (At(m, 6) == 0x01 && At(m, 7) == 0x18));
}

} // namespace

// Header, command and two zero bytes, the image in groups of nine, F7.
static_assert(MidiProc::MaxModuleDumpBytes ==
              6 +
                  (Setup::MaxImageSize + SysexGenerator::GroupData - 1) /
                      SysexGenerator::GroupData * SysexGenerator::GroupBytes +
                  1);

MidiProc::MidiProc(QObject *parent) : QObject(parent)
{
    ownTransport = std::make_unique<RtMidiTransport>();
    transport = ownTransport.get();
    Init();
}

MidiProc::MidiProc(MidiTransport *t, QObject *parent) : QObject(parent), transport(t)
{
    Init();
}

void MidiProc::Init()
{
    replyTimer = new QTimer(this);
    replyTimer->setSingleShot(true);
    // The coarse default may end a time-out up to 5 % early.
    replyTimer->setTimerType(Qt::PreciseTimer);
    // A direct call: a stopped timer never fires late into the next request.
    connect(replyTimer, &QTimer::timeout, this, &MidiProc::timeout);
    settleTimer = new QTimer(this);
    settleTimer->setSingleShot(true);
    settleTimer->setTimerType(Qt::PreciseTimer);
    connect(settleTimer, &QTimer::timeout, this, &MidiProc::EndSettle);
    portWatch = new QTimer(this);
    portWatch->setInterval(PortWatchMs);
    // Within a second of the port going, whatever the system's timer slack.
    portWatch->setTimerType(Qt::PreciseTimer);
    connect(portWatch, &QTimer::timeout, this, &MidiProc::WatchPorts);
    pacer.SetLineRate(wireRate);
}

MidiProc::~MidiProc()
{
    // Nothing is reported any more.
    DropSendThread();
    ClosePorts();
}

// ---------------------------------------------------------------------------------- ports

bool MidiProc::InitMidi()
{
    lastErrorText.clear();
    if (outClient || inClient || monitorClient)
        ClosePorts();
    try {
        outClient = transport->CreateOutput(OutClientName);
        inClient = transport->CreateInput(InClientName);
        if (outClient->PortCount() == 0) {
            outClient.reset();
            return false;
        }
        if (inClient->PortCount() == 0) {
            inClient.reset();
            return false;
        }
        InstallInCallback();
        return true;
    } catch (const MidiTransportError &e) {
        lastErrorText = QStringLiteral("Error while initializing MIDI communication. ") +
                        QString::fromLocal8Bit(e.what());
        return false;
    }
}

bool MidiProc::ResetMidi()
{
    ClosePorts();
    return InitMidi();
}

QStringList MidiProc::ListOutPorts()
{
    // The OUT client belongs to the send thread while it runs: what still leaves is cut
    // first (the window stops it before it lists the ports, without waiting).
    if (sendThread && !sendThread->isFinished())
        StopSendThread();
    const QString wanted = QSettings().value(QStringLiteral("midi_out")).toString();
    QStringList names;
    // A saved port that is no longer listed is no choice any more.
    savedOut = -1;
    try {
        if (!outClient)
            outClient = transport->CreateOutput(OutClientName);
        const std::vector<std::string> listed = outClient->PortNames();
        const unsigned n = unsigned(listed.size());
        if (n == 0) {
            StopSendThread();
            outClient.reset();
            openOutIndex = -1;
            PortsChanged();
            return names;
        }
        for (unsigned i = 0; i < n; ++i) {
            const QString name = QString::fromLatin1(listed[i]);
            names.append(name);
            if (!wanted.isEmpty() && name == wanted)
                savedOut = int(i);
        }
    } catch (const MidiTransportError &) {
        lastErrorText = QStringLiteral("Error while detecting MIDI OUT ports.");
        emit onMidiError(lastErrorText);
    }
    return names;
}

QStringList MidiProc::ListInPorts()
{
    QSettings settings;
    const QString wanted = settings.value(QStringLiteral("midi_in")).toString();
    const QString monitorName = settings.value(QStringLiteral("midi_mon")).toString();
    QStringList names;
    savedIn = -1;
    try {
        if (!inClient) {
            inClient = transport->CreateInput(InClientName);
            InstallInCallback();
        }
        const std::vector<std::string> listed = inClient->PortNames();
        const unsigned n = unsigned(listed.size());
        if (n == 0) {
            // No input port: no client either, so opening one answers false quietly.
            LoseSightOfAnswer();
            CancelInCallback();
            inClient.reset();
            openInIndex = -1;
            ClearInput();
            PortsChanged();
            return names;
        }
        for (unsigned i = 0; i < n; ++i) {
            const QString name = QString::fromLatin1(listed[i]);
            names.append(name);
            if (!wanted.isEmpty() && name == wanted) {
                savedIn = int(i);
            } else if (!monitorName.isEmpty() && name == monitorName) {
                monitorPortChoice = int(i);
                savedMonitor = int(i);
            }
        }
    } catch (const MidiTransportError &) {
        lastErrorText = QStringLiteral("Error while detecting MIDI IN ports.");
        emit onMidiError(lastErrorText);
    }
    return names;
}

bool MidiProc::OpenOutPort(int index)
{
    if (!outClient)
        return false;
    const QString failure = QStringLiteral("Error opening MIDI OUT port.");
    try {
        StopSendThread();
        const int n = int(outClient->PortCount());
        if (openOutIndex >= 0) {
            const int was = openOutIndex;
            openOutIndex = -1;
            if (was < n)
                outClient->ClosePort();
        }
        if (index < 0 || index >= n) {
            PortsChanged();
            lastErrorText = failure;
            emit onMidiError(lastErrorText);
            return false;
        }
        outClient->OpenPort(unsigned(index), OutPortName);
        openOutIndex = index;
        openOutName = outClient->PortName(unsigned(index));
        ClearInput();
        PortsChanged();
        return true;
    } catch (const MidiTransportError &) {
        openOutIndex = -1;
        PortsChanged();
        lastErrorText = failure;
        emit onMidiError(lastErrorText);
        return false;
    }
}

bool MidiProc::OpenInPort(int index)
{
    if (!inClient)
        return false;
    const QString failure = QStringLiteral("Error opening MIDI IN port.");
    LoseSightOfAnswer();
    try {
        CancelInCallback();
        const int n = int(inClient->PortCount());
        if (openInIndex >= 0) {
            const int was = openInIndex;
            openInIndex = -1;
            if (was < n)
                inClient->ClosePort();
        }
        ClearInput();
        if (index < 0 || index >= n) {
            PortsChanged();
            lastErrorText = failure;
            emit onMidiError(lastErrorText);
            return false;
        }
        inClient->OpenPort(unsigned(index), InPortName);
        openInIndex = index;
        openInName = inClient->PortName(unsigned(index));
        PortsChanged();
        InstallInCallback();
        return true;
    } catch (const MidiTransportError &) {
        openInIndex = -1;
        PortsChanged();
        lastErrorText = failure;
        emit onMidiError(lastErrorText);
        return false;
    }
}

void MidiProc::CloseRequestPorts()
{
    StopSendThread();
    LoseSightOfAnswer();
    try {
        if (outClient && openOutIndex >= 0)
            outClient->ClosePort();
    } catch (const MidiTransportError &) {
    }
    try {
        if (inClient && openInIndex >= 0) {
            CancelInCallback();
            inClient->ClosePort();
            InstallInCallback();
        }
    } catch (const MidiTransportError &) {
    }
    openOutIndex = -1;
    openInIndex = -1;
    openOutName.clear();
    openInName.clear();
    ClearInput();
    // What the device of these ports still owes is kept for it.
    PortsChanged();
}

QString MidiProc::MissingPort()
{
    try {
        // The OUT client is left alone while a send thread uses it.
        const bool outBusy = sendThread && sendThread->isRunning();
        if (outClient && openOutIndex >= 0 && !outBusy && !Listed(*outClient, openOutName))
            return QStringLiteral("The MIDI OUT port %1 no longer exists.")
                .arg(QString::fromLatin1(openOutName));
        if (inClient && openInIndex >= 0 && !Listed(*inClient, openInName))
            return QStringLiteral("The MIDI IN port %1 no longer exists.")
                .arg(QString::fromLatin1(openInName));
    } catch (const MidiTransportError &) {
    }
    return QString();
}

void MidiProc::ClosePorts()
{
    StopSendThread();
    LoseSightOfAnswer();
    if (outClient) {
        try {
            if (openOutIndex >= 0)
                outClient->ClosePort();
        } catch (const MidiTransportError &) {
        }
        outClient.reset();
    }
    if (inClient) {
        try {
            CancelInCallback();
            if (openInIndex >= 0)
                inClient->ClosePort();
        } catch (const MidiTransportError &) {
        }
        inClient.reset();
    }
    if (monitorClient) {
        try {
            if (monitorCallbackSet)
                monitorClient->CancelCallback();
            monitorCallbackSet = false;
            if (openMonitorIndex >= 0)
                monitorClient->ClosePort();
        } catch (const MidiTransportError &) {
        }
        monitorClient.reset();
    }
    inCallbackSet = false;
    monitorCallbackSet = false;
    openOutIndex = -1;
    openInIndex = -1;
    openMonitorIndex = -1;
    ClearInput();
    PortsChanged();
}

bool MidiProc::OpenMonitorPort()
{
    if (!monitorClient)
        return false;
    try {
        if (monitorCallbackSet) {
            monitorClient->CancelCallback();
            monitorCallbackSet = false;
        }
        if (openMonitorIndex >= 0) {
            openMonitorIndex = -1;
            monitorClient->ClosePort();
        }
        {
            std::lock_guard lock(monitorSide.mutex);
            monitorSide.joiner.Clear();
            ++monitorSide.generation;
        }
        const int c = monitorPortChoice;
        if (c < 0 || c >= int(monitorClient->PortCount())) {
            lastErrorText = QStringLiteral("Error opening MIDI MONITOR port.");
            emit onMidiError(lastErrorText);
            return false;
        }
        if (c == openInIndex) {
            lastErrorText =
                QStringLiteral("The MIDI MONITOR port cannot be the same as the MIDI IN port!");
            emit onMidiError(lastErrorText);
            return false;
        }
        monitorClient->OpenPort(unsigned(c), InPortName);
        monitorClient->SetCallback([this](const unsigned char *data, std::size_t size) {
            OnMidiInput(monitorSide, true, data, size);
        });
        monitorCallbackSet = true;
        openMonitorIndex = c;
        return true;
    } catch (const MidiTransportError &) {
        lastErrorText = QStringLiteral("Error opening MIDI IN port for monitoring.");
        emit onMidiError(lastErrorText);
        return false;
    }
}

void MidiProc::CloseMonitorPort()
{
    if (openMonitorIndex < 0 || !monitorClient)
        return;
    try {
        monitorClient->CancelCallback();
        monitorClient->ClosePort();
    } catch (const MidiTransportError &) {
    }
    monitorCallbackSet = false;
    openMonitorIndex = -1;
}

void MidiProc::InstallInCallback()
{
    if (!inClient)
        return;
    inClient->SetCallback([this](const unsigned char *data, std::size_t size) {
        OnMidiInput(inSide, false, data, size);
    });
    inCallbackSet = true;
}

void MidiProc::CancelInCallback()
{
    if (inClient && inCallbackSet)
        inClient->CancelCallback();
    inCallbackSet = false;
}

void MidiProc::ClearInput()
{
    // The beginning of an answer still owed is dropped here: only its end will show.
    LoseSightOfAnswer();
    const bool tail = OwedOnInput() && settleArmed && IsDataRequest(settleOperation);
    std::lock_guard lock(inSide.mutex);
    inSide.joiner.Clear();
    ++inSide.generation;
    inSide.raw.clear();
    // The echo of a cancelled loop-back test is taken whole too, to be dropped whole.
    inSide.rawCapture = (isBusy && currentOperation == LoopbackTest) ||
                        (settling && settleOperation == LoopbackTest);
    inSide.tailOwed = tail;
}

void MidiProc::UpdateTailWatch()
{
    const bool tail = OwedOnInput() && settleArmed && IsDataRequest(settleOperation);
    std::lock_guard lock(inSide.mutex);
    inSide.tailOwed = tail && !inSide.joiner.SysexPending();
}

std::size_t MidiProc::CaptureRaw(InputSide &side, const unsigned char *data, std::size_t size)
{
    std::size_t i = 0;
    for (; i < size && side.rawCapture; ++i) {
        const unsigned char b = data[i];
        if (b >= 0xF8 || (side.raw.isEmpty() && b != 0xF0))
            continue;
        side.raw.append(char(b));
        if (b == 0xF7 || side.raw.size() >= MidiInputJoiner::MaxSysexBytes) {
            side.rawCapture = false;
            PostMessage(side, false, side.generation, std::move(side.raw));
            side.raw = QByteArray();
        }
    }
    return i;
}

void MidiProc::PostMessage(InputSide &side, bool monitor, quint64 generation, QByteArray &&message)
{
    QMetaObject::invokeMethod(
        this,
        [this, &side, monitor, generation, m = std::move(message)]() {
            if (!StillCurrent(side, generation))
                return;
            if (monitor)
                HandleMonitorMessage(m);
            else
                HandleMessage(m);
        },
        Qt::QueuedConnection);
}

// Input thread: joins the deliveries and hands each complete message to the GUI thread,
// tagged so that messages from before a clear are dropped there.
void MidiProc::OnMidiInput(InputSide &side, bool monitor, const unsigned char *data,
                           std::size_t size)
{
    std::lock_guard lock(side.mutex);
    const quint64 generation = side.generation;
    const std::size_t taken = side.rawCapture ? CaptureRaw(side, data, size) : 0;
    if (taken >= size)
        return;
    // The rest of an owed answer whose beginning was not seen: the joiner drops its bytes,
    // but while they come the device is busy, and their F7 tells that it has finished.
    if (!monitor && side.tailOwed) {
        bool coming = false;
        bool ended = false;
        for (std::size_t i = taken; side.tailOwed && i < size; ++i) {
            if (data[i] < 0x80) {
                coming = true;
            } else if (data[i] < 0xF8) {
                side.tailOwed = false;
                ended = data[i] == 0xF7;
            }
        }
        if (ended || (coming && side.tailOwed && !side.progressQueued.exchange(true))) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, ended] {
                    if (!ended)
                        inSide.progressQueued = false;
                    if (StillCurrent(inSide, generation))
                        OnOwedTail(ended);
                },
                Qt::QueuedConnection);
        }
    }
    side.joiner.Feed(data + taken, size - taken, [&](QByteArray &&message) {
        PostMessage(side, monitor, generation, std::move(message));
    });
    MidiInputJoiner::Broken broken;
    if (side.joiner.TakeBroken(broken) && !monitor) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, broken] {
                if (StillCurrent(inSide, generation))
                    OnBrokenSysex(broken);
            },
            Qt::QueuedConnection);
    }
    // A long reply is still arriving: its time-out counts from the latest piece. One
    // notice at a time is queued; the GUI thread takes it back when it re-arms. Its first
    // bytes tell whose reply it is.
    if (!monitor && side.joiner.SysexPending() && !side.progressQueued.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, head = side.joiner.PendingHead()] {
                inSide.progressQueued = false;
                if (StillCurrent(inSide, generation))
                    OnReplyProgress(head);
            },
            Qt::QueuedConnection);
    }
}

bool MidiProc::StillCurrent(InputSide &side, quint64 generation)
{
    // Whatever the input thread queued for a port since closed or reopened is dropped.
    std::lock_guard check(side.mutex);
    return side.generation == generation;
}

void MidiProc::OnReplyProgress(const QByteArray &head)
{
    // Only a reply timer that already runs (the request has left) is re-armed; a silent
    // device still times out after the full time-out. Where the pieces of a reply show, the
    // wait follows them: a reply that stops halfway ends one time-out after its last piece,
    // whatever time its whole length would have had on the line.
    // Another message (the late answer of a cancelled request, say) keeps no request
    // waiting.
    if (isBusy && replyTimer->isActive() && Answers(head)) {
        replyTimer->start(pieceTimeout);
        return;
    }
    // The answer of a cancelled request keeps coming: the device stays busy as long.
    if (settling && settleArmed && IsDataRequest(settleOperation) && OwedOnInput() &&
        Answers(settleOperation, head) && settleDeadline.remainingTime() < drainPieceMs)
        StartSettleTimer(drainPieceMs);
}

void MidiProc::OnBrokenSysex(const MidiInputJoiner::Broken &broken)
{
    // The answer of a cancelled request broke off: nothing more of it comes.
    if (settling && IsDataRequest(settleOperation) && OwedOnInput() &&
        Answers(settleOperation, broken.head)) {
        EndSettle();
        return;
    }
    // Only the start of an answer to the request in progress ends it: the rest of that
    // reply will not come, and waiting out the time-out would only hide what went wrong.
    if (!isBusy || currentOperation == LoopbackTest || currentOperation == EchoTest ||
        !Answers(broken.head))
        return;
    if (broken.by == 0)
        Fail(QStringLiteral("Invalid reply: the SysEx message grew past %1 bytes.")
                 .arg(MidiInputJoiner::MaxSysexBytes));
    else
        Fail(
            QStringLiteral("Invalid reply: the SysEx message broke off at byte %1, where the "
                           "status byte %2 came.")
                .arg(broken.length)
                .arg(QStringLiteral("0x") +
                     QString::number(broken.by, 16).toUpper().rightJustified(2, QLatin1Char('0'))));
}

void MidiProc::HandleMonitorMessage(const QByteArray &message)
{
    if (monitoring)
        EmitMonitorMessage(message);
}

// --------------------------------------------------------------------------- transmission

int MidiProc::Scaled(int ms) const
{
    return qMax(1, int(ms * timeoutFactor));
}

qint64 MidiProc::LineTimeMs(qint64 bytes) const
{
    return wireRate > 0 ? qint64(std::ceil(bytes * 1000.0 / wireRate)) : 0;
}

void MidiProc::ArmTimer(int timeoutMs)
{
    pieceTimeout = timeoutMs;
    if (sendInFlight) {
        timerAfterSend = timeoutMs;
        replyTimer->stop();
    } else {
        timerAfterSend = -1;
        replyTimer->start(timeoutMs);
    }
}

void MidiProc::StopTimer()
{
    replyTimer->stop();
    timerAfterSend = -1;
}

void MidiProc::SetWireRate(double bytesPerSecond)
{
    wireRate = bytesPerSecond > 0 ? bytesPerSecond : 0;
    pacer.SetLineRate(wireRate);
}

bool MidiProc::messageLeaving() const
{
    return queuedSend || (sendThread && !sendThread->isFinished());
}

void MidiProc::StopSendThread()
{
    // The port changes or closes: what is still leaving is cut (closed with F7), and what
    // waits to leave would no longer go where it was meant to. Only the piece in hand is
    // waited for.
    queuedSend = false;
    queuedMessages.clear();
    if (sendThread) {
        sendThread->RequestStop();
        sendThread->wait();
        ThreadDone(sendSerial);
    }
    if (sendInFlight) {
        // The pending request's message was dropped: its answer can only time out.
        sendInFlight = false;
        if (isBusy && timerAfterSend >= 0)
            replyTimer->start(std::exchange(timerAfterSend, -1));
    }
    // An answer the device still owes stays owed: PortsChanged keeps it for that device.
}

void MidiProc::DropSendThread()
{
    if (sendThread) {
        sendThread->RequestStop();
        sendThread->wait();
        delete sendThread;
        sendThread = nullptr;
    }
    queuedSend = false;
    queuedMessages.clear();
    sendInFlight = false;
    timerAfterSend = -1;
}

void MidiProc::Transmit(const QByteArray &message, int timeoutMs, int lineMs)
{
    TransmitList({message}, timeoutMs, lineMs);
}

void MidiProc::TransmitList(const QList<QByteArray> &messages, int timeoutMs, int lineMs)
{
    // The request this one replaces still waited for the first answer to its message, which
    // may still be leaving.
    const bool replacingOnThread = isBusy && !queuedSend && sendSerial == transmitSerial;
    StopTimer();
    isBusy = true;
    messageWhole = false;
    handshakeWait = false;
    requestClock.start();
    ++transmitSerial;
    const QString missing = MissingPort();
    if (!missing.isEmpty()) {
        // Nothing reaches a port that has gone: the request ends at once, reported from the
        // event loop as a reply would be.
        ClearInput();
        queuedSend = false;
        queuedMessages.clear();
        sendInFlight = false;
        timerAfterSend = -1;
        QMetaObject::invokeMethod(
            this,
            [this, serial = transmitSerial, missing] {
                if (serial == transmitSerial && isBusy)
                    Fail(missing);
            },
            Qt::QueuedConnection);
        return;
    }
    sendInFlight = true;
    pieceTimeout = Scaled(timeoutMs);
    timerAfterSend =
        int(qMin<qint64>(qint64(pieceTimeout) + qMax(0, lineMs), std::numeric_limits<int>::max()));
    // The new request replaces the pending one: how its send ends no longer matters.
    queuedMessages = messages;
    queuedSend = true;
    queuedOperation = currentOperation;
    queuedReplyMs = pieceTimeout;
    portWatch->start();
    if (sendThread && !sendThread->isFinished()) {
        // The message of an ended request still leaves (a refused firmware, say): its rest
        // would keep the port for minutes. It stops at its next piece, closed with F7, and
        // this request's message follows; the device's answer to the cut message is dropped
        // (Settle). The GUI thread does not wait for it.
        if (!threadReported && !(cancelPending && cancelSerial == sendSerial)) {
            cutSerial = sendSerial;
            // A request that had its answer may only answer the cut end; one that awaited
            // it answers as late as it would have. An FCB1010 ignores a cut message.
            if (!settling && IsSendOperation(sendOperation) && AnswersSend(sendOperation, false)) {
                BeginSettle(sendOperation,
                            replacingOnThread ? sendReplyMs : Scaled(SettleTimeout));
                settleEnded = Ended::NextRequest;
            }
        }
        sendThread->RequestStop();
        return;
    }
    // After a cancelled request the device may still answer it: this message waits for that.
    if (!SettleHere())
        StartSendThread();
}

void MidiProc::StartSendThread()
{
    if (sendThread) {
        sendThread->wait(); // finished already
        ThreadDone(sendSerial);
        delete sendThread;
    }
    // Whatever arrived before this message leaves cannot answer it.
    ClearInput();
    queuedSend = false;
    const quint64 serial = transmitSerial;
    sendSerial = serial;
    sendOperation = queuedOperation;
    sendReplyMs = queuedReplyMs;
    if (sendOperation == EchoTest) {
        echoesSent = -1;
        echoesSeen = 0;
    }
    threadReported = false;
    sendThread = new MidiOutThread(outClient.get(), std::exchange(queuedMessages, {}), &pacer);
    connect(
        sendThread, &QThread::finished, this, [this, serial] { OnSendFinished(serial); },
        Qt::QueuedConnection);
    sendThread->start(QThread::InheritPriority);
}

void MidiProc::OnSendFinished(quint64 serial)
{
    if (sendThread && sendThread->isFinished())
        ThreadDone(serial);
    // The thread that held up a newer transmission is done: that one goes out now.
    if (queuedSend && !SettleHere() && (!sendThread || sendThread->isFinished()))
        StartSendThread();
    RunAfterStop();
}

void MidiProc::RunAfterStop()
{
    if (messageLeaving())
        return;
    for (const auto &then : std::exchange(afterStop, {}))
        then();
}

void MidiProc::ThreadDone(quint64 serial)
{
    if (!sendThread || serial != sendSerial || threadReported)
        return;
    threadReported = true;
    const MidiOutThread::Outcome outcome = sendThread->Result();
    // One piece for each echo message: as many echoes may come back.
    if (sendOperation == EchoTest)
        echoesSent = sendThread->SentBytes() / 2;
    // What the line still carries of the message.
    const qint64 lineLeft =
        qMax(pacer.BacklogMs(),
             qMax<qint64>(0, LineTimeMs(sendThread->ByteCount()) - sendThread->ElapsedMs()));
    // Below, EndSettle may start the next thread: nothing after it touches sendThread.
    if (serial == cutSerial) {
        cutSerial = 0;
        // The device answers what it got of the cut message once the line has carried it.
        // A message that had left whole, or not at all, was not cut: its request has had
        // its answer, or gets none.
        if (settling && !settleArmed && settleOperation == sendOperation) {
            if (outcome == MidiOutThread::Outcome::Cut)
                ArmSettleAfterLine();
            else
                EndSettle();
        }
        return;
    }
    if (cancelPending && serial == cancelSerial) {
        cancelPending = false;
        CancelResult result = CancelResult::AllLeft;
        switch (outcome) {
        case MidiOutThread::Outcome::Complete:
            result = CancelResult::AllLeft;
            break;
        case MidiOutThread::Outcome::NothingLeft:
            result = CancelResult::NothingLeft;
            break;
        case MidiOutThread::Outcome::Cut:
        case MidiOutThread::Outcome::Failed:
            result = sendThread->SentBytes() > 0 ? CancelResult::Cut : CancelResult::NothingLeft;
            break;
        }
        const MidiOperation op = cancelledOperation;
        if (IsDataRequest(op)) {
            // The whole request reached the device, which answers it all the same.
            if (result == CancelResult::AllLeft)
                StartDrain(op, cancelReplyMs + lineLeft);
        } else if (settling && !settleArmed) {
            const bool test = op == LoopbackTest || op == EchoTest;
            if (result == CancelResult::NothingLeft ||
                (op == EchoTest && echoesSeen >= echoesSent) ||
                (!test && !AnswersSend(op, result == CancelResult::AllLeft)))
                EndSettle();
            else if (result == CancelResult::AllLeft && StoresWhatItGets(op))
                ArmWholeSettle(cancelReplyMs + lineLeft, cancelStoring);
            else if (result == CancelResult::AllLeft && !test)
                ArmSettle(cancelReplyMs + lineLeft); // the rest of the send's own wait
            else
                ArmSettleAfterLine();
        }
        QMetaObject::invokeMethod(
            this, [this, op, result] { emit onCancelled(op, result); }, Qt::QueuedConnection);
    }
    if (serial != transmitSerial || !sendInFlight)
        return;
    sendInFlight = false;
    messageWhole = outcome == MidiOutThread::Outcome::Complete;
    // A library may take the rest of a message whose device has gone (its port vanished
    // meanwhile): the module's answer to it is then not owed.
    if (messageWhole && StoresWhatItGets(currentOperation) && !MissingPort().isEmpty())
        messageWhole = false;
    const QString error = sendThread->ErrorText();
    if (!error.isEmpty()) {
        if (!isBusy)
            return;
        isBusy = false;
        readBackFlag = false;
        StopTimer();
        const QString text = QStringLiteral("Error sending MIDI message. ") + error;
        if (currentOperation == LoopbackTest || currentOperation == EchoTest) {
            emit onTestFinished(false, text);
        } else {
            lastErrorText = text;
            emit onMidiError(text);
        }
        return;
    }
    if (!isBusy || timerAfterSend < 0)
        return;
    // The reply can only come once the line has carried the message.
    const int ms = int(qMin<qint64>(timerAfterSend + lineLeft, std::numeric_limits<int>::max()));
    timerAfterSend = -1;
    replyTimer->start(ms);
}

// ------------------------------------------------------------------------------- cancel

bool MidiProc::IsSendOperation(MidiOperation op)
{
    switch (op) {
    case ModuleDumpSend:
    case FcbDumpSend:
    case FcbPageSend:
    case FirmwareSend:
    case FirmwareUnlock:
    case CalibrationSend:
        return true;
    default:
        return false;
    }
}

bool MidiProc::AnswersSend(MidiOperation op, bool whole) const
{
    if (op != FcbDumpSend && op != FcbPageSend)
        return true;
    return whole && !(version.valid && version.deviceType == 7);
}

bool MidiProc::StoresWhatItGets(int operation)
{
    return operation == ModuleDumpSend || operation == FirmwareSend ||
           operation == CalibrationSend;
}

bool MidiProc::IsDataRequest(int operation)
{
    switch (operation) {
    case ModuleDumpRequest:
    case FcbDumpRequest:
    case FcbPageRequest:
    case CalibrationRequest:
        return true;
    default:
        return false;
    }
}

void MidiProc::Cancel()
{
    if (!isBusy)
        return;
    const MidiOperation op = currentOperation;
    // What the answer could still have taken: a device asked for data sends it all the same.
    const qint64 replyLeft = replyTimer->isActive() ? replyTimer->remainingTime() : -1;
    // A reply wait stopped by a stray message would have gone on: the whole wait then.
    const qint64 answerLeft = replyLeft > 0 ? replyLeft : pieceTimeout;
    cancelReplyMs = qMax(0, timerAfterSend);
    // A WAIT taken before the thread's end was seen: the reply wait is the store wait now.
    cancelStoring = handshakeWait;
    drainPieceMs = pieceTimeout;
    isBusy = false;
    readBackFlag = false;
    StopTimer();
    pageData.clear();
    cancelledOperation = op;
    if (queuedSend) {
        // Its message never started: the device got nothing of it.
        ClearInput();
        queuedSend = false;
        queuedMessages.clear();
        sendInFlight = false;
        QMetaObject::invokeMethod(
            this, [this, op] { emit onCancelled(op, CancelResult::NothingLeft); },
            Qt::QueuedConnection);
        return;
    }
    const bool threadOfThis = sendThread && sendSerial == transmitSerial && !threadReported;
    // Whatever the device still does for it, the device on these ports does it.
    if (!settling) {
        settleInName = openInIndex >= 0 ? openInName : std::string();
        settleOutName = openOutIndex >= 0 ? openOutName : std::string();
    }
    const bool test = op == LoopbackTest || op == EchoTest;
    if (IsDataRequest(op)) {
        // Its answer is joined as it comes and dropped when whole (Settle): the device is
        // busy sending it until then, and no part of it may answer a later request.
        if (!threadOfThis) {
            if (replyLeft > 0)
                StartDrain(op, replyLeft);
            QMetaObject::invokeMethod(
                this, [this, op] { emit onCancelled(op, CancelResult::AllLeft); },
                Qt::QueuedConnection);
            return;
        }
    } else if (!test) {
        // A late reply finds no request; the part of it already joined is gone.
        ClearInput();
    }
    // The device may still answer what it got (a refusal of the cut message, or the
    // handshake of a whole one), and an interface still returns the test's bytes on their
    // way: none of that may answer the next request. A unit that answers no part of it (the
    // factory firmware) is free at once.
    const bool answers = test || (IsSendOperation(op) && AnswersSend(op, true));
    if (answers)
        BeginSettle(op, test ? Scaled(SettleTimeout) : cancelReplyMs);
    if (threadOfThis) {
        cancelPending = true;
        cancelSerial = transmitSerial;
        sendThread->RequestStop();
        if (sendThread->isFinished())
            ThreadDone(sendSerial);
        return;
    }
    // The message had left; only the answer was awaited, and still is as long.
    if (answers && settling && !settleArmed) {
        if (StoresWhatItGets(op) && messageWhole)
            ArmWholeSettle(replyLeft, handshakeWait);
        else if (test)
            ArmSettleAfterLine();
        else if (!AnswersSend(op, messageWhole))
            EndSettle();
        else
            ArmSettle(answerLeft);
    }
    QMetaObject::invokeMethod(
        this, [this, op] { emit onCancelled(op, CancelResult::AllLeft); }, Qt::QueuedConnection);
}

void MidiProc::StartSettleTimer(qint64 ms)
{
    const int clamped = int(qBound<qint64>(1, ms, qint64(std::numeric_limits<int>::max())));
    settleTimer->start(clamped);
    settleDeadline.setRemainingTime(clamped);
}

void MidiProc::BeginSettle(MidiOperation op, qint64 answerMs)
{
    settling = true;
    settleArmed = false;
    ForgetSettleKind();
    settleOperation = op;
    settleAnswerMs = answerMs;
    settleTimer->stop();
    settleInName = openInIndex >= 0 ? openInName : std::string();
    settleOutName = openOutIndex >= 0 ? openOutName : std::string();
}

bool MidiProc::PortsOf(const std::string &inName, const std::string &outName) const
{
    return (openInIndex >= 0 && !inName.empty() && openInName == inName) ||
           (openOutIndex >= 0 && !outName.empty() && openOutName == outName);
}

bool MidiProc::SettleHere() const
{
    return settling && PortsOf(settleInName, settleOutName);
}

bool MidiProc::OwedOnInput() const
{
    return settling && openInIndex >= 0 && !settleInName.empty() && openInName == settleInName;
}

qint64 MidiProc::MaxAnswerBytes(MidiOperation op)
{
    switch (op) {
    case ModuleDumpRequest:
        return MaxModuleDumpBytes;
    case FcbDumpRequest:
        return 2359; // header, command and 2,352 bytes of data
    case FcbPageRequest:
        return 160;
    case CalibrationRequest:
        return 37;
    default:
        return 0;
    }
}

void MidiProc::LoseSightOfAnswer()
{
    if (!settling || !settleArmed || !IsDataRequest(settleOperation))
        return;
    // From here on no piece of it shows: it may have only begun, and the device sends it
    // at the line's pace.
    const qint64 whole = qint64(Scaled(DumpTimeout)) + LineTimeMs(MaxAnswerBytes(settleOperation));
    if (settleDeadline.remainingTime() < whole)
        StartSettleTimer(whole);
}

void MidiProc::PortsChanged()
{
    if (settling && !SettleHere()) {
        // Nothing of it comes in on the ports open now, and nothing waits for it here; it
        // is kept for the device that owes it, for as long as it may take.
        if (!settleArmed)
            ArmSettleAfterLine();
        LoseSightOfAnswer();
        owedElsewhere.append({settleOperation, settleStoring, settleDeadline, drainPieceMs,
                              settleInName, settleOutName, settleWhole, settleEnded});
        settling = false;
        settleArmed = false;
        ForgetSettleKind();
        settleTimer->stop();
    }
    owedElsewhere.removeIf([](const OwedAnswer &a) { return a.deadline.hasExpired(); });
    for (qsizetype i = 0; !settling && i < owedElsewhere.size(); ++i) {
        if (!PortsOf(owedElsewhere[i].inName, owedElsewhere[i].outName))
            continue;
        // Its device is back: the answer may still be coming.
        const OwedAnswer a = owedElsewhere.takeAt(i);
        settleInName = a.inName;
        settleOutName = a.outName;
        settling = true;
        settleArmed = true;
        settleStoring = a.storing;
        settleWhole = a.whole;
        settleEnded = a.ended;
        // What it did while other ports were open was not seen.
        settleSightLost = true;
        settleOperation = a.operation;
        drainPieceMs = a.pieceMs;
        // The echoes that came meanwhile went elsewhere.
        if (settleOperation == EchoTest)
            echoesSent = -1;
        StartSettleTimer(a.deadline.remainingTime());
        portWatch->start();
    }
    UpdateTailWatch();
}

void MidiProc::OnOwedTail(bool ended)
{
    if (!OwedOnInput() || !settleArmed || !IsDataRequest(settleOperation))
        return;
    // A piece of the rest shows that the device is still sending.
    settleSightLost = false;
    if (ended)
        EndSettle();
    else if (settleDeadline.remainingTime() < drainPieceMs)
        StartSettleTimer(drainPieceMs);
}

void MidiProc::ArmSettle(qint64 ms)
{
    settleArmed = true;
    StartSettleTimer(ms);
}

void MidiProc::ArmSettleAfterLine()
{
    // The device answers once the line has carried the message's end.
    ArmSettle(settleAnswerMs + pacer.BacklogMs());
}

qint64 MidiProc::OwedAnswerMs(MidiOperation op, qint64 replyLeftMs, bool storing) const
{
    // The send waits out its reply time; without a WAIT by then it times out, and the module
    // is given the time it may store for. After a WAIT the reply time is that already.
    return qMax<qint64>(0, replyLeftMs) + (storing ? 0 : StoreWaitMs(op));
}

void MidiProc::ArmWholeSettle(qint64 replyLeftMs, bool storing)
{
    // Its answer tells what the module now holds (onLateAnswer): it is worth the wait, and a
    // request meanwhile would only take it for its own.
    settleArmed = true;
    settleWhole = true;
    settleStoring = storing;
    StartSettleTimer(OwedAnswerMs(settleOperation, replyLeftMs, storing));
    // A port that goes meanwhile ends the wait.
    portWatch->start();
}

int MidiProc::StoreWaitMs(MidiOperation op) const
{
    return Scaled(op == FirmwareSend ? FirmwareStoreTimeout : StoreTimeout);
}

void MidiProc::ForgetSettleKind()
{
    settleStoring = false;
    settleWhole = false;
    settleEnded = Ended::Cancel;
    settleSightLost = false;
}

void MidiProc::StartDrain(MidiOperation op, qint64 ms)
{
    settling = true;
    settleArmed = true;
    ForgetSettleKind();
    settleOperation = op;
    StartSettleTimer(ms);
    // A port that goes meanwhile ends the wait.
    portWatch->start();
    // The ports may have changed while the request's message still left.
    PortsChanged();
}

bool MidiProc::Settle(const QByteArray &message)
{
    if (!OwedOnInput() || !Answers(settleOperation, message))
        return false;
    // One echo for each echo message that left.
    if (settleOperation == EchoTest) {
        ++echoesSeen;
        if (settleArmed && echoesSent >= 0 && echoesSeen >= echoesSent)
            EndSettle();
        else if (settleArmed && settleDeadline.remainingTime() < Scaled(SettleTimeout))
            StartSettleTimer(Scaled(SettleTimeout)); // the interface still returns them
        return true;
    }
    // The module's WAIT: it is storing what it got; its final answer follows.
    const bool moduleHandshake = IsSendOperation(settleOperation) &&
                                 settleOperation != FcbDumpSend && settleOperation != FcbPageSend;
    if (moduleHandshake && At(message, 3) == SysexGenerator::Wait) {
        settleArmed = true;
        settleStoring = true;
        settleSightLost = false;
        StartSettleTimer(StoreWaitMs(settleOperation));
        return true;
    }
    const MidiOperation op = settleOperation;
    EndSettle();
    // Dropped as an answer, but it tells what the module now holds.
    if (moduleHandshake)
        emit onLateAnswer(op, message.size() == 5 && At(message, 3) == SysexGenerator::Ack &&
                                  At(message, 4) == 0xF7);
    return true;
}

void MidiProc::EndSettle()
{
    if (!settling)
        return;
    settling = false;
    settleArmed = false;
    ForgetSettleKind();
    settleTimer->stop();
    // What waited behind the cancelled request goes out now.
    if (queuedSend && (!sendThread || sendThread->isFinished()))
        StartSendThread();
}

bool MidiProc::IsHandshakeFailure(const QString &errorText)
{
    return errorText == PatchdumpFailedText || errorText == SetupRefusedText;
}

bool MidiProc::IsPortGone(const QString &errorText)
{
    return errorText.startsWith(QLatin1String("The MIDI ")) &&
           errorText.endsWith(QLatin1String(" no longer exists."));
}

MidiProc::DeviceBusy MidiProc::deviceBusyOn(const QString &inPort, const QString &outPort) const
{
    const std::string in = inPort.toLatin1().toStdString();
    const std::string out = outPort.toLatin1().toStdString();
    const auto of = [&in, &out](const std::string &owedIn, const std::string &owedOut) {
        return (!owedIn.empty() && owedIn == in) || (!owedOut.empty() && owedOut == out);
    };
    if (settling && of(settleInName, settleOutName))
        return deviceBusy();
    DeviceBusy b;
    for (const OwedAnswer &a : owedElsewhere) {
        if (of(a.inName, a.outName) && !a.deadline.hasExpired() &&
            (IsSendOperation(a.operation) || IsDataRequest(a.operation))) {
            b.operation = a.operation;
            b.storing = a.storing;
            b.whole = a.whole;
            b.ended = a.ended;
            b.sightLost = true;
            b.msLeft = qMax<qint64>(1, a.deadline.remainingTime());
            break;
        }
    }
    return b;
}

MidiProc::DeviceBusy MidiProc::deviceBusy() const
{
    DeviceBusy b;
    // What a device still sends or answers for a request; not the bytes an interface still
    // returns of a test.
    if (settling && settleArmed &&
        (IsSendOperation(settleOperation) || IsDataRequest(settleOperation))) {
        b.operation = settleOperation;
        b.storing = settleStoring;
        b.whole = settleWhole;
        b.ended = settleEnded;
        b.sightLost = settleSightLost;
        b.msLeft = qMax<qint64>(1, settleDeadline.remainingTime());
    }
    return b;
}

void MidiProc::WatchPorts()
{
    if (!isBusy && !settling) {
        portWatch->stop();
        return;
    }
    const QString missing = MissingPort();
    if (missing.isEmpty())
        return;
    // Nothing more comes from a device whose port has gone, and what still leaves goes
    // nowhere: it stops at its next piece.
    queuedSend = false;
    queuedMessages.clear();
    if (sendThread && !sendThread->isFinished())
        sendThread->RequestStop();
    else
        sendInFlight = false;
    const int owed = deviceBusy().operation;
    EndSettle();
    if (!isBusy) {
        if (owed != NoOperation)
            emit onAnswerLost(owed, missing);
        return;
    }
    if (currentOperation == LoopbackTest || currentOperation == EchoTest) {
        isBusy = false;
        StopTimer();
        emit onTestFinished(false, missing);
    } else {
        Fail(missing);
    }
}

void MidiProc::StopSending(std::function<void()> then)
{
    if (then)
        afterStop.append(std::move(then));
    if (!messageLeaving()) {
        QMetaObject::invokeMethod(this, &MidiProc::RunAfterStop, Qt::QueuedConnection);
        return;
    }
    // Only a message whose request has ended is stopped; the caller refuses while one is
    // pending.
    if (!isBusy && sendThread)
        sendThread->RequestStop();
}

MidiProc::SendProgress MidiProc::sendProgress() const
{
    SendProgress p;
    if (!isBusy)
        return p;
    if (queuedSend) {
        // Only this request's message counts; before it, what the line still carries and a
        // device's answer to a cut message.
        for (const QByteArray &m : queuedMessages)
            p.total += m.size();
        p.msLeft = pacer.BacklogMs() + pacer.PaceMs(p.total);
        if (settling && settleArmed)
            p.msLeft += settleDeadline.remainingTime();
        return p;
    }
    if (sendThread && sendSerial == transmitSerial) {
        p.total = sendThread->ByteCount();
        p.sent = sendThread->SentBytes();
        p.msLeft = pacer.BacklogMs() + pacer.PaceMs(p.total - p.sent);
    }
    return p;
}

qint64 MidiProc::waitedMs() const
{
    return isBusy && requestClock.isValid() ? requestClock.elapsed() : 0;
}

void MidiProc::timeout()
{
    if (!isBusy)
        return;
    isBusy = false;
    ClearInput();
    if (readBackFlag) {
        readBackFlag = false;
        RequestFcbPatchdump();
    } else if (currentOperation == LoopbackTest || currentOperation == EchoTest) {
        emit onTestFinished(false, TimeoutText);
    } else {
        // A module that got the whole message and has not answered it yet may still be
        // checking or storing it: its answer is awaited as after a cancel. Storing takes at
        // most what its WAIT is given, and began by now at the latest; a WAIT that does come
        // gives it that long again from then (Settle). One that answered WAIT and then
        // nothing for that long is given it once more, as one that did not.
        if (StoresWhatItGets(currentOperation) && messageWhole && PortsOpen() && !settling) {
            BeginSettle(currentOperation, 0);
            settleEnded = Ended::TimeOut;
            ArmWholeSettle(0, false);
        }
        lastErrorText = TimeoutText;
        emit onMidiError(lastErrorText);
    }
}

// ------------------------------------------------------------------------------- requests

void MidiProc::StartOperation(MidiOperation op)
{
    currentOperation = op;
    readBackFlag = false;
}

void MidiProc::RequestModuleVersion()
{
    if (!PortsOpen())
        return;
    StartOperation(ModuleVersion);
    QByteArray m;
    (void)SysexGenerator::BuildModuleRequest(ModuleVersion, m);
    Transmit(m, VersionTimeout);
}

void MidiProc::RequestFcbVersion()
{
    if (!PortsOpen())
        return;
    StartOperation(FcbVersion);
    QByteArray m;
    (void)FCBSysexGenerator::BuildRequest(FcbVersion, 0, m);
    Transmit(m, VersionTimeout);
}

void MidiProc::RequestModulePatchdump()
{
    if (!PortsOpen())
        return;
    StartOperation(ModuleDumpRequest);
    QByteArray m;
    (void)SysexGenerator::BuildModuleRequest(ModuleDumpRequest, m);
    // The system's MIDI libraries hand a SysEx over only once it is complete: the wait
    // allows for the largest dump the module can send at the line's pace.
    Transmit(
        m, DumpTimeout,
        int(qMin<qint64>(LineTimeMs(MaxModuleDumpBytes), std::numeric_limits<int>::max() / 2)));
}

void MidiProc::RequestFcbPatchdump()
{
    if (!PortsOpen())
        return;
    StartOperation(FcbDumpRequest);
    QByteArray m;
    (void)FCBSysexGenerator::BuildRequest(FcbDumpRequest, 0, m);
    Transmit(m, DumpTimeout);
}

void MidiProc::RequestFcbPage(int page)
{
    if (!PortsOpen() || page < 0 || page >= FCBSysexGenerator::PageCount)
        return;
    StartOperation(FcbPageRequest);
    pageIndex = page;
    if (page == 0)
        pageData.clear();
    QByteArray m;
    (void)FCBSysexGenerator::BuildRequest(FcbPageRequest, page, m);
    Transmit(m, DumpTimeout);
}

void MidiProc::RequestFirmwareUnlock()
{
    if (!PortsOpen())
        return;
    StartOperation(FirmwareUnlock);
    QByteArray m;
    (void)SysexGenerator::BuildUnlockRequest(FirmwareUnlock, 0x01, m);
    Transmit(m, VersionTimeout);
}

void MidiProc::SendPatchdump(const QByteArray &message, bool module, bool readBack)
{
    if (!PortsOpen())
        return;
    StartOperation(module ? ModuleDumpSend : FcbDumpSend);
    readBackFlag = readBack;
    Transmit(message, SendTimeout);
}

void MidiProc::SendPatchdumpPages(const QList<QByteArray> &list)
{
    pages = list;
    pageIndex = -1;
    SendNextPage();
}

void MidiProc::SendNextPage()
{
    if (!PortsOpen())
        return;
    if (pageIndex + 1 >= pages.size()) {
        // Nothing (more) to send: a short list is refused like a malformed acknowledge.
        isBusy = false;
        StopTimer();
        emit onMidiError(InvalidResponseText);
        return;
    }
    ++pageIndex;
    StartOperation(FcbPageSend);
    Transmit(pages[pageIndex], SendTimeout);
}

void MidiProc::SendFirmware(const QByteArray &message)
{
    if (!PortsOpen())
        return;
    StartOperation(FirmwareSend);
    Transmit(message, DumpTimeout);
}

void MidiProc::RequestCalibration()
{
    if (!PortsOpen())
        return;
    StartOperation(CalibrationRequest);
    QByteArray m;
    SysexGenerator::BuildCalibrationRequest(m);
    Transmit(m, DumpTimeout);
}

void MidiProc::SendCalibration(const QByteArray &block)
{
    if (!PortsOpen())
        return;
    StartOperation(CalibrationSend);
    QByteArray m;
    SysexGenerator::BuildCalibrationData(block, m);
    Transmit(m, DumpTimeout);
}

void MidiProc::StartLoopbackTest(int count, bool corrupt)
{
    if (!PortsOpen())
        return;
    StartOperation(LoopbackTest);
    SysexGenerator::BuildTestMessage(qMax(0, count), corrupt, testMsg);
    Transmit(testMsg, TestTimeout);
}

void MidiProc::StartEchoTest(int count)
{
    if (!PortsOpen())
        return;
    StartOperation(EchoTest);
    SysexGenerator::BuildTestMessage(qMax(0, count), false, testMsg);
    echoPos = 3;
    QList<QByteArray> echoes;
    echoes.reserve(testMsg.size());
    for (qsizetype i = 3; i + 1 < testMsg.size(); ++i) {
        QByteArray m(2, 0);
        m[0] = char(0xCF);
        m[1] = testMsg[i];
        echoes.append(m);
    }
    TransmitList(echoes, TestTimeout);
}

// -------------------------------------------------------------------------------- replies

void MidiProc::HandleMessage(const QByteArray &message)
{
    if (message.isEmpty())
        return;
    const quint8 first = At(message, 0);
    if ((first == 0xF0 || first == 0xCF) && Settle(message))
        return;
    // Nothing answers a request whose message has not left yet.
    if (isBusy && queuedSend)
        return;
    if (isBusy) {
        if ((first == 0xF0 || first == 0xCF) &&
            (currentOperation == LoopbackTest || currentOperation == EchoTest)) {
            OnTestEcho(message);
        } else if (first == 0xF0 && message.size() != 7 && message.size() != 8) {
            DispatchReply(message);
        }
        // Anything else answers nothing; the reply timer keeps running.
        return;
    }
    if (monitoring)
        EmitMonitorMessage(message);
}

// Whether a SysEx message answers the request in progress; late replies to earlier
// requests and messages of other devices do not.
bool MidiProc::Answers(MidiOperation op, const QByteArray &m) const
{
    switch (op) {
    case ModuleVersion:
        return IsModuleMessage(m) && At(m, 3) == SysexGenerator::CmdVersionReply;
    case FcbVersion:
        return IsFcbMessage(m) && m.size() < 160 && !IsFcbAck(m);
    case ModuleDumpRequest:
        return IsModuleMessage(m) && At(m, 3) == SysexGenerator::CmdPatchdump;
    case FcbDumpRequest:
        return IsFcbMessage(m) && (At(m, 6) == FCBSysexGenerator::CmdPatchdump || m.size() == 2359);
    case FcbPageRequest:
        return IsFcbMessage(m) && At(m, 6) == FCBSysexGenerator::CmdPage + pageIndex;
    case FirmwareUnlock:
    case ModuleDumpSend:
    case FirmwareSend:
    case CalibrationSend:
        return IsModuleMessage(m) && IsHandshakeCode(At(m, 3));
    case FcbDumpSend:
    case FcbPageSend:
        return IsFcbMessage(m) && m.size() == 9;
    case CalibrationRequest:
        return IsModuleMessage(m) && At(m, 3) == SysexGenerator::CmdCalibrationReply;
    case LoopbackTest:
        return At(m, 0) == 0xF0 && At(m, 1) == SysexGenerator::ModuleId &&
               At(m, 2) == SysexGenerator::TestId;
    case EchoTest:
        return m.size() == 2 && At(m, 0) == 0xCF;
    default:
        return false;
    }
}

void MidiProc::DispatchReply(const QByteArray &message)
{
    if (!Answers(message))
        return;
    // A WAIT or ACK before the line can have carried this send's whole message is an
    // earlier send's, whose wait for it had ended: the module has not got this one yet. Its
    // CANCEL or NAK still ends this one (a refused firmware is refused at its first bytes).
    if (StoresWhatItGets(currentOperation) && !LineCarriedSend() &&
        (At(message, 3) == SysexGenerator::Wait || At(message, 3) == SysexGenerator::Ack))
        return;
    StopTimer();
    switch (currentOperation) {
    case ModuleVersion:
        OnModuleVersionReply(message);
        break;
    case FcbVersion:
        OnFcbVersionReply(message);
        break;
    case ModuleDumpRequest:
    case FcbDumpRequest:
    case FcbPageRequest:
        OnDumpReply(message);
        break;
    case FirmwareUnlock:
    case ModuleDumpSend:
    case FirmwareSend:
    case CalibrationSend:
        OnModuleHandshake(message);
        break;
    case FcbDumpSend:
    case FcbPageSend:
        if (readBackFlag) {
            readBackFlag = false;
            isBusy = false;
            RequestFcbPatchdump();
        } else {
            OnFcbAck(message);
        }
        break;
    case CalibrationRequest:
        OnCalibrationReply(message);
        break;
    default:
        break;
    }
}

void MidiProc::Fail(const QString &text)
{
    lastErrorText = text;
    FailWithoutText(text);
}

void MidiProc::FailWithoutText(const QString &text)
{
    isBusy = false;
    readBackFlag = false;
    StopTimer();
    emit onMidiError(text);
}

bool MidiProc::LineCarriedSend() const
{
    if (!sendThread || sendSerial != transmitSerial)
        return !sendInFlight;
    return sendThread->CanHaveArrived(wireRate * FastestLineFraction);
}

void MidiProc::OnModuleHandshake(const QByteArray &m)
{
    if (m.size() != 5 || !IsModuleMessage(m) || At(m, 4) != 0xF7) {
        Fail(PatchdumpFailedText);
        return;
    }
    switch (At(m, 3)) {
    case SysexGenerator::Nak:
        // The module checks every group of a setup it gets: it refuses one that lost or
        // changed a byte on the way.
        Fail(currentOperation == ModuleDumpSend ? SetupRefusedText : PatchdumpFailedText);
        return;
    case SysexGenerator::Cancel:
        Fail(CancelText);
        return;
    case SysexGenerator::Wait:
        // The module is writing its EEPROM; its final handshake follows, within limits.
        handshakeWait = true;
        ArmTimer(StoreWaitMs(currentOperation));
        if (currentOperation == ModuleDumpSend)
            emit onStatus(QStringLiteral("DH is storing data in EEPROM now..."));
        else if (currentOperation == FirmwareSend)
            emit onStatus(QStringLiteral("DH is storing the new firmware in EEPROM now..."));
        return;
    case SysexGenerator::Ack:
        isBusy = false;
        if (currentOperation == ModuleDumpSend)
            emit onMidiProcessed(QStringLiteral("Data transfer completed successfully."));
        else if (currentOperation == FirmwareSend)
            emit onMidiProcessed(QStringLiteral("Firmware upgrade completed successfully."));
        else if (currentOperation == CalibrationSend)
            emit onMidiProcessed(QStringLiteral("Calibration settings successfully sent."));
        else if (currentOperation == FirmwareUnlock)
            emit onFwUnlocked();
        return;
    default:
        return;
    }
}

void MidiProc::OnFcbAck(const QByteArray &m)
{
    const bool dump = currentOperation == FcbDumpSend;
    const bool accepted =
        IsFcbMessage(m) && m.size() == 9 && At(m, 8) == 0xF7 &&
        (dump ? (At(m, 6) == 0x12 && At(m, 7) == 0x28) : (At(m, 6) == 0x01 && At(m, 7) == 0x18));
    if (!accepted) {
        FailWithoutText(InvalidResponseText);
        return;
    }
    isBusy = false;
    if (dump)
        RequestFcbPatchdump();
    else if (pageIndex >= FCBSysexGenerator::PageCount - 1)
        RequestFcbPage(0);
    else
        SendNextPage();
}

void MidiProc::OnDumpReply(const QByteArray &m)
{
    const qsizetype n = m.size();
    if (currentOperation == ModuleDumpRequest) {
        received = m;
    } else if (currentOperation == FcbDumpRequest) {
        received = n == 2359 ? m.mid(7) : m;
    } else {
        // A page: 160 bytes, the header, this page's command, 7-bit data and F7.
        bool ok = n == 160 && IsFcbMessage(m) &&
                  At(m, 6) == FCBSysexGenerator::CmdPage + pageIndex && At(m, n - 1) == 0xF7;
        for (qsizetype i = 1; ok && i < n - 1; ++i)
            ok = At(m, i) < 0x80;
        // Pages join only in a chain that began with page 0.
        if (ok && pageIndex > 0)
            ok = pageData.size() == 159 + 152 * (pageIndex - 1);
        if (!ok) {
            pageData.clear();
            FailWithoutText(InvalidResponseText);
            return;
        }
        if (pageIndex == 0)
            pageData = m.left(n - 1);
        else if (pageIndex < FCBSysexGenerator::PageCount - 1)
            pageData.append(m.mid(7, n - 8));
        else
            pageData.append(m.mid(7));
        if (pageIndex < FCBSysexGenerator::PageCount - 1) {
            RequestFcbPage(pageIndex + 1);
            return;
        }
        received = pageData;
        pageData.clear();
    }
    isBusy = false;
    emit onPatchdumpReceived();
}

void MidiProc::OnCalibrationReply(const QByteArray &m)
{
    lastErrorText.clear();
    static const QByteArray head = QByteArray::fromHex("F07E7E45036020602F");
    if (m.size() != 37 || !m.startsWith(head) || At(m, 36) != 0xF7) {
        Fail(CalibrationFailedText);
        return;
    }
    QByteArray block;
    if (!SysexGenerator::Unpack7in9(QByteArrayView(m.constData() + 9, 27), block,
                                    SysexGenerator::CalibrationBlockSize) ||
        block.size() != SysexGenerator::CalibrationBlockSize) {
        Fail(CalibrationFailedText);
        return;
    }
    received = block;
    isBusy = false;
    emit onCalibrReceived();
}

void MidiProc::OnModuleVersionReply(const QByteArray &m)
{
    lastErrorText.clear();
    const qsizetype n = m.size();
    const bool framed = (n == 11 || n == 12 || n == 48) && IsModuleMessage(m) &&
                        At(m, 3) == SysexGenerator::CmdVersionReply && At(m, n - 1) == 0xF7;
    if (framed && n == 11) {
        version.valid = false;
        lastErrorText = OldUnitText;
    } else if (framed) {
        version.valid = true;
        version.major = At(m, 4) >> 4;
        version.minor = At(m, 4) & 0x0F;
        version.revision = At(m, 5);
        version.revisionLetter = ' ';
        version.auxNumber = (At(m, 6) & 0x7F) * 100 + (At(m, 7) & 0x7F);
        version.deviceType = At(m, 8);
        version.aux1 = At(m, 9);
        version.aux2 = At(m, 10);
        SavePortNames();
    } else {
        version.valid = false;
        lastErrorText = VersionFailedText;
    }
    isBusy = false;
    emit onVersionInfoReceived();
}

void MidiProc::OnFcbVersionReply(const QByteArray &m)
{
    const quint8 b6 = At(m, 6);
    const quint8 b7 = At(m, 7);
    const bool ok = m.size() == 9 && IsFcbMessage(m) && At(m, 8) == 0xF7 &&
                    (b7 == 0x0D || b7 == 0x0E || b7 == 0x0F || b7 == 0x1E || b7 == 0x1F);
    if (!ok) {
        version.valid = false;
        lastErrorText = VersionFailedText;
    } else {
        version.valid = true;
        version.revisionLetter = ' ';
        auto set = [this](int major, int minor, int revision, char letter = ' ') {
            version.major = major;
            version.minor = minor;
            version.revision = revision;
            version.revisionLetter = letter;
        };
        if (b7 == 0x0D) {
            version.deviceType = 7;
            switch (b6) {
            case 5:
                set(1, 0, 0);
                break;
            case 13:
                set(2, 1, 0);
                break;
            case 14:
                set(2, 2, 0);
                break;
            case 18:
                set(2, 3, 12);
                break;
            case 27:
                set(2, 4, 1, 'b');
                break;
            case 28:
                set(2, 4, 1, 'c');
                break;
            case 29:
                set(2, 4, 1, 'd');
                break;
            case 30:
                set(2, 5, 0);
                break;
            default:
                set(0, 0, 0);
                break;
            }
        } else {
            version.deviceType = 6;
            int code = 0;
            if (b7 == 0x0E)
                code = b6;
            else if (b7 == 0x1E)
                code = b6 + 5;
            else
                code = b6 == 3 ? 8 : 7;
            if (code == 0)
                set(1, 0, 0);
            else if (code == 1)
                set(1, 0, 1);
            else if (code >= 2 && code <= 7)
                set(1, 0, 2, char('a' + code - 2));
            else if (code == 8)
                set(1, 0, 3);
            else if (code == 9)
                set(1, 0, 4);
            else
                set(1, 0, 2);
        }
        SavePortNames();
    }
    isBusy = false;
    emit onVersionInfoReceived();
}

void MidiProc::SavePortNames()
{
    // The names the ports were opened by: no client is asked (a send thread may still be
    // inside the OUT client).
    QSettings settings;
    if (inClient && openInIndex >= 0)
        settings.setValue(QStringLiteral("midi_in"), QString::fromLatin1(openInName));
    if (outClient && openOutIndex >= 0)
        settings.setValue(QStringLiteral("midi_out"), QString::fromLatin1(openOutName));
}

// ---------------------------------------------------------------------------------- tests

void MidiProc::OnTestEcho(const QByteArray &m)
{
    StopTimer();
    if (currentOperation == EchoTest)
        ++echoesSeen;
    if (currentOperation == LoopbackTest) {
        bool ok = true;
        QString text;
        if (m.size() != testMsg.size()) {
            ok = false;
            text = QStringLiteral("Number of bytes sent : %1\nNumber of bytes received : %2")
                       .arg(testMsg.size())
                       .arg(m.size());
        } else {
            for (qsizetype i = 0; i < m.size(); ++i) {
                if (m[i] != testMsg[i]) {
                    ok = false;
                    text = QStringLiteral("Error at position %1 :\nByte sent: %2, byte received %3")
                               .arg(i)
                               .arg(uint(quint8(testMsg[i])))
                               .arg(uint(quint8(m[i])));
                    break;
                }
            }
        }
        isBusy = false;
        emit onTestFinished(ok, text);
        return;
    }
    // Echo test: one two-byte echo per data byte, in order.
    if (m.size() != 2) {
        isBusy = false;
        emit onTestFinished(false, QStringLiteral("Invalid echo received"));
        return;
    }
    if (At(m, 1) != At(testMsg, echoPos)) {
        isBusy = false;
        emit onTestFinished(false,
                            QStringLiteral("Invalid echo received at index %1").arg(echoPos));
        return;
    }
    if (echoPos < testMsg.size() - 2) {
        ++echoPos;
        ArmTimer(Scaled(TestTimeout));
        return;
    }
    isBusy = false;
    emit onTestFinished(true, QString());
}

// ------------------------------------------------------------------------------- monitor

void MidiProc::EmitMonitorMessage(const QByteArray &m)
{
    if (m.isEmpty())
        return;
    // The objects belong to the receiver; with none connected, none is made.
    if (At(m, 0) != 0xF0) {
        if (!isSignalConnected(QMetaMethod::fromSignal(&MidiProc::onMidiMsgReceived)))
            return;
        auto message = std::make_unique<MidiMessage>(At(m, 0), 0, 0);
        const int length = message->GetLength();
        if (length < 1 || m.size() < length)
            return;
        if (length >= 2)
            message->data1 = At(m, 1);
        if (length >= 3)
            message->data2 = At(m, 2);
        emit onMidiMsgReceived(message.release());
        return;
    }
    if (!isSignalConnected(QMetaMethod::fromSignal(&MidiProc::onSysexMsgReceived)))
        return;
    auto message = std::make_unique<SysexMessage>();
    const qsizetype end = At(m, m.size() - 1) == 0xF7 ? m.size() - 1 : m.size();
    message->SetData(m.mid(1, end - 1));
    emit onSysexMsgReceived(message.release());
}
