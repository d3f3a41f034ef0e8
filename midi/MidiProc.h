#pragma once

#include "LinePacer.h"
#include "MidiInputJoiner.h"
#include "MidiOperation.h"
#include "VersionInfo.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class MidiInput;
class MidiMessage;
class MidiOutput;
class MidiOutThread;
class MidiTransport;
class QTimer;
class SysexMessage;

// The program's single MIDI endpoint: ports, the send thread, and the requests to the
// DH-FCB module and the FCB1010 with their replies, handshakes and time-outs. Requests
// return at once; the outcome arrives as a signal, emitted on the GUI thread after
// MidiProc has finished its own state changes, so a slot may start the next request.
class MidiProc : public QObject
{
    Q_OBJECT

public:
    // Reply time-outs in ms.
    static constexpr int VersionTimeout = 5000;
    static constexpr int DumpTimeout = 30000;
    static constexpr int SendTimeout = 2000;
    static constexpr int TestTimeout = 5000;
    // After the module's WAIT: it is writing its EEPROM.
    static constexpr int StoreTimeout = 60000;
    static constexpr int FirmwareStoreTimeout = 120000;
    // 31250 baud, ten bits a byte.
    static constexpr double WireBytesPerSecond = 3125.0;
    // A MIDI line may run up to 1 % off its nominal rate: the earliest a device can have a
    // whole message is reckoned at twice that above it.
    static constexpr double FastestLineFraction = 1.02;
    // After a cancelled interface test the interface still returns its bytes, and after a
    // send whose answer had come, but whose message still left when the next request cut
    // it, the device may still answer the cut end: answers of that request's kind are
    // dropped until this long after the line carried its end. A send cut before its answer,
    // or a classic send cancelled once it had left whole, is answered as late as that send
    // awaits its first answer (its own reply time-out): that long after the line carried
    // its end the answer belongs to it.
    static constexpr int SettleTimeout = 1000;

    // What a cancelled request left with the device.
    enum class CancelResult {
        NothingLeft, // none of its message had left: the device got nothing of it
        Cut,         // part of it had left; the SysEx was closed with F7
        AllLeft,     // the whole message had left: only its answer is no longer awaited
    };
    Q_ENUM(CancelResult)

    // How far the message of the pending request has got.
    struct SendProgress
    {
        qint64 sent = 0;
        qint64 total = 0;
        qint64 msLeft = 0; // until the line has carried the last byte
    };
    // The largest patchdump the module sends: a setup image of the largest size, packed
    // seven bytes into nine and framed.
    static constexpr int MaxModuleDumpBytes = 337030;
    // How often the ports of a waiting request are looked for.
    static constexpr int PortWatchMs = 1000;

    // A device still busy with a request that was cancelled, or whose answer did not come
    // in time: it sends the data it was asked for (the request is a receive), or the module
    // answers a whole message it got (storing once it answered WAIT). Until it is done, a new
    // request would wait for it, or take its answer for the new one's.
    // How the request whose answer the device still owes ended.
    enum class Ended {
        Cancel,
        TimeOut,
        // The next request cut its message short (a firmware that the module refused at its
        // first bytes still left, say).
        NextRequest,
    };
    struct DeviceBusy
    {
        int operation = NoOperation; // the cancelled request; NoOperation when free
        bool storing = false;
        // The module got the whole message of the send (it may store it); a send that is
        // not whole only gets its answer (a refusal of a message cut short, say).
        bool whole = false;
        Ended ended = Ended::Cancel;
        // Its ports were left while the answer was owed: nothing was seen of the device
        // since, so it may have finished already. msLeft is then only the latest end.
        bool sightLost = false;
        qint64 msLeft = 0; // at most
    };

    // Uses the system's MIDI ports.
    explicit MidiProc(QObject *parent = nullptr);
    // Uses the given transport, which must outlive this object.
    explicit MidiProc(MidiTransport *transport, QObject *parent = nullptr);
    ~MidiProc() override;

    // Ports.
    bool InitMidi();
    bool ResetMidi();
    QStringList ListOutPorts();
    QStringList ListInPorts();
    bool OpenOutPort(int index);
    bool OpenInPort(int index);
    void ClosePorts();
    // Closes the IN and OUT ports of the requests (not the clients): after another choice
    // of ports nothing more goes to the device of the old ones.
    void CloseRequestPorts();
    // The text that a port opened for requests no longer exists (a device unplugged or its
    // program ended); empty while both are there, or when the system cannot be asked.
    QString MissingPort();
    void SetMonitorPort(int index) { monitorPortChoice = index; }
    bool OpenMonitorPort();
    void CloseMonitorPort();
    // Starts one transmission; the reply timer runs once the message has left. A reply
    // that needs time on the line gets lineMs more for its first byte to its last.
    void Transmit(const QByteArray &message, int timeoutMs, int lineMs = 0);

    // Requests: each does nothing unless both ports are open.
    void RequestModuleVersion();
    void RequestFcbVersion();
    void RequestModulePatchdump();
    void RequestFcbPatchdump();
    void RequestFcbPage(int page);
    void RequestFirmwareUnlock();
    void SendPatchdump(const QByteArray &message, bool module, bool readBack);
    void SendPatchdumpPages(const QList<QByteArray> &pages);
    void SendFirmware(const QByteArray &message);
    void RequestCalibration();
    void SendCalibration(const QByteArray &block);
    void StartLoopbackTest(int count, bool corrupt);
    void StartEchoTest(int count);

    void SetMonitoring(bool on) { monitoring = on; }

    // Ends the pending request at once: its message stops before the next piece (a cut
    // SysEx is closed with F7), its reply is no longer awaited and a late one is ignored.
    // onCancelled tells what the device got, once the message has stopped. Does nothing
    // without a pending request.
    void Cancel();
    // Stops a message still leaving after its request ended, then calls `then` on the GUI
    // thread; at once (queued) when none is leaving. Never waits.
    void StopSending(std::function<void()> then);
    SendProgress sendProgress() const;
    // What the device still does for a cancelled request; a request started meanwhile is
    // held until it is done.
    DeviceBusy deviceBusy() const;
    // The same for the device on these ports, open or not: an answer owed by a device whose
    // ports were left is kept for it until it has come at the latest, so that a request to
    // it after a return to its ports is held as well.
    DeviceBusy deviceBusyOn(const QString &inPort, const QString &outPort) const;
    // Time since the pending request was issued.
    qint64 waitedMs() const;

    // Handling of one complete incoming message (normally reached from the input thread).
    void HandleMessage(const QByteArray &message);

    VersionInfo versionInfo() const { return version; }
    QByteArray receivedData() const { return received; }
    int savedInPort() const { return savedIn; }
    int savedOutPort() const { return savedOut; }
    int savedMonitorPort() const { return savedMonitor; }
    int monitorPort() const { return monitorPortChoice; }
    QString lastError() const { return lastErrorText; }
    bool busy() const { return isBusy; }
    // A message of the last request is still leaving (or waits for the one before it).
    bool sending() const { return sendInFlight; }
    // A send thread still hands pieces over, for this request or an ended one.
    bool messageLeaving() const;
    int operation() const { return currentOperation; }
    bool readBack() const { return readBackFlag; }
    // The last request's message left whole (valid also after it ended).
    bool messageLeftWhole() const { return messageWhole; }
    // The module answered the pending send WAIT: it has the whole message and stores it.
    bool moduleStoring() const { return isBusy && handshakeWait; }
    int openInPort() const { return openInIndex; }
    int openOutPort() const { return openOutIndex; }
    QByteArray testMessage() const { return testMsg; }

    // Requests whose answer is data of some length: a device keeps sending it after a cancel.
    static bool IsDataRequest(int operation);
    // Sends whose whole message the module stores, answering WAIT meanwhile: it answers
    // them also after a cancel or a time-out.
    static bool StoresWhatItGets(int operation);
    // An error text of onMidiError that is the module's own answer to what it got (a refusal,
    // or a handshake that is none): the device is there.
    static bool IsHandshakeFailure(const QString &errorText);
    // An error text of onMidiError that says a port of the request has gone.
    static bool IsPortGone(const QString &errorText);

    // Every reply time-out is multiplied by this (tests shorten them).
    void SetTimeoutFactor(double factor) { timeoutFactor = factor; }
    // Pace of the line behind the library: a sent message's remaining time on it is added
    // to its reply timer, and so is the time the largest module patchdump needs to come
    // in. 0: the library's own pace is the line's.
    // Sends are paced to this line (LinePacer); 0 hands them over as fast as the library
    // takes them.
    void SetWireRate(double bytesPerSecond);
    double WireRate() const { return wireRate; }
    // Time in ms that this many bytes take on the line (0 without a line pace).
    qint64 LineTimeMs(qint64 bytes) const;

signals:
    void onMidiError(const QString &text);
    void onMidiProcessed(const QString &text);
    void onVersionInfoReceived();
    void onPatchdumpReceived();
    void onCalibrReceived();
    void onStatus(const QString &text);
    // Monitor: the receiver owns the object.
    void onSysexMsgReceived(SysexMessage *message);
    void onMidiMsgReceived(MidiMessage *message);
    void onTestFinished(bool ok, const QString &text);
    void onFwUnlocked();
    // A request ended by Cancel: what of its message the device got.
    void onCancelled(int operation, MidiProc::CancelResult result);
    // The module's final handshake to a send no longer awaited (cancelled, cut by a newer
    // request, or timed out): whether it took what it got.
    void onLateAnswer(int operation, bool accepted);
    // A port of the device went while it was still busy with a request that had ended
    // (deviceBusy): its answer will not come. `portText` says which port went.
    void onAnswerLost(int operation, const QString &portText);

private slots:
    void timeout();

private:
    struct InputSide
    {
        std::mutex mutex;
        MidiInputJoiner joiner;
        quint64 generation = 0;
        // A progress notice of a pending SysEx is on its way to the GUI thread.
        std::atomic<bool> progressQueued{false};
        // While a loop-back test waits for its echo, the IN port's bytes from F0 to F7
        // are taken as they come: the joiner would split a corrupted test message at its
        // inner F0.
        bool rawCapture = false;
        QByteArray raw;
        // The IN port came (back) to a device still sending a cancelled request's answer,
        // whose beginning was not seen: the F7 that ends its rest says the device is free.
        bool tailOwed = false;
    };

    // An answer owed by a device whose ports are no longer open.
    struct OwedAnswer
    {
        MidiOperation operation = NoOperation;
        bool storing = false;
        QDeadlineTimer deadline;
        int pieceMs = 0;
        std::string inName;
        std::string outName;
        bool whole = false;
        Ended ended = Ended::Cancel;
    };

    void Init();
    bool PortsOpen() const { return openInIndex >= 0 && openOutIndex >= 0; }
    void StartOperation(MidiOperation op);
    void TransmitList(const QList<QByteArray> &messages, int timeoutMs, int lineMs = 0);
    void StartSendThread();
    void OnSendFinished(quint64 serial);
    void ThreadDone(quint64 serial);
    void DropSendThread();
    void ArmTimer(int timeoutMs);
    void StopTimer();
    int Scaled(int ms) const;
    // While a request waits: a port that has gone ends it at once.
    void WatchPorts();
    void ClearInput();
    void InstallInCallback();
    void CancelInCallback();
    void OnMidiInput(InputSide &side, bool monitor, const unsigned char *data, std::size_t size);
    // Takes bytes into the loop-back capture; answers how many it consumed.
    std::size_t CaptureRaw(InputSide &side, const unsigned char *data, std::size_t size);
    void PostMessage(InputSide &side, bool monitor, quint64 generation, QByteArray &&message);
    // The port a notice of the input thread was queued for is still the open one.
    bool StillCurrent(InputSide &side, quint64 generation);
    void HandleMonitorMessage(const QByteArray &message);
    // A piece of a long SysEx arrived; `head` is its start.
    void OnReplyProgress(const QByteArray &head);
    // A SysEx that broke off unfinished on the IN port.
    void OnBrokenSysex(const MidiInputJoiner::Broken &broken);

    bool Answers(const QByteArray &message) const { return Answers(currentOperation, message); }
    bool Answers(MidiOperation op, const QByteArray &message) const;
    static bool IsSendOperation(MidiOperation op);
    // The device answers what it got of send `op`, `whole` or cut short: the module always
    // (it refuses a message cut short); an FCB1010 ignores a patchdump or page cut short and
    // acknowledges a whole one only with the FCB-Zel firmware, as the factory firmware
    // never acknowledges a setup.
    bool AnswersSend(MidiOperation op, bool whole) const;
    // Answers of a cancelled or cut request: true when the message was one and was dropped.
    bool Settle(const QByteArray &message);
    // The device on the open ports owes an answer to a cancelled or cut request `op`, which
    // comes within `answerMs` once the line has carried what it got.
    void BeginSettle(MidiOperation op, qint64 answerMs);
    // One of the open ports is one of these.
    bool PortsOf(const std::string &inName, const std::string &outName) const;
    // The device that owes the answer is on one of the open ports.
    bool SettleHere() const;
    // Its answer would come in on the open IN port.
    bool OwedOnInput() const;
    // After a port was opened or closed: an owed answer whose device has gone from the open
    // ports is kept aside for it, one whose device is back is awaited again.
    void PortsChanged();
    // The answer still owed to a data request is no longer seen as it comes (its IN port
    // closes, or its beginning is dropped): it may take as long as the whole largest one.
    void LoseSightOfAnswer();
    void UpdateTailWatch();
    // Bytes of that rest came, or its end.
    void OnOwedTail(bool ended);
    // The largest answer the device may send to a data request.
    static qint64 MaxAnswerBytes(MidiOperation op);
    // The device answers a cut or cancelled send once the line has carried its end, within
    // `ms` from now.
    void ArmSettle(qint64 ms);
    // The same from the line's end on, as BeginSettle was told.
    void ArmSettleAfterLine();
    // The module got the whole message of the send, whose reply wait had `replyLeftMs` to
    // go: its answer is awaited as long as the send would have awaited it in all, and the
    // module counts as busy meanwhile. `storing`: it answered WAIT.
    void ArmWholeSettle(qint64 replyLeftMs, bool storing);
    // That time: the one measure of the Cancel, the time-out and the end of the send thread.
    qint64 OwedAnswerMs(MidiOperation op, qint64 replyLeftMs, bool storing) const;
    // How long the module may store what it got after its WAIT.
    int StoreWaitMs(MidiOperation op) const;
    // What the awaited answer was known to be for: none of it.
    void ForgetSettleKind();
    // The device goes on sending the answer to a cancelled data request for at most `ms`.
    void StartDrain(MidiOperation op, qint64 ms);
    void StartSettleTimer(qint64 ms);
    void EndSettle();
    // Calls what waited for the message leaving to stop, once none is.
    void RunAfterStop();
    void StopSendThread();
    void DispatchReply(const QByteArray &message);
    void OnModuleVersionReply(const QByteArray &message);
    void OnFcbVersionReply(const QByteArray &message);
    void OnDumpReply(const QByteArray &message);
    void OnModuleHandshake(const QByteArray &message);
    // The line can have carried the whole message of the last send to its device: a WAIT or
    // ACK before that is an earlier send's, which an answer to this one must not be taken for.
    bool LineCarriedSend() const;
    void OnFcbAck(const QByteArray &message);
    void OnCalibrationReply(const QByteArray &message);
    void OnTestEcho(const QByteArray &message);
    void SendNextPage();
    void SavePortNames();
    void Fail(const QString &text);
    void FailWithoutText(const QString &text);
    void EmitMonitorMessage(const QByteArray &message);

    std::unique_ptr<MidiTransport> ownTransport;
    MidiTransport *transport = nullptr;
    std::unique_ptr<MidiOutput> outClient;
    std::unique_ptr<MidiInput> inClient;
    std::unique_ptr<MidiInput> monitorClient;
    QString lastErrorText;
    QByteArray testMsg;
    QList<QByteArray> pages;
    QByteArray pageData; // page replies joined so far
    int echoPos = 0;
    int pageIndex = -1;
    int openOutIndex = -1;
    int openInIndex = -1;
    // The names of the open ports, which a vanished device takes with it.
    std::string openOutName;
    std::string openInName;
    int openMonitorIndex = -1;
    int monitorPortChoice = -1;
    int savedOut = -1;
    int savedIn = -1;
    int savedMonitor = -1;
    bool inCallbackSet = false;
    bool monitorCallbackSet = false;
    bool isBusy = false;
    bool readBackFlag = false;
    bool monitoring = false;
    MidiOperation currentOperation = NoOperation;
    VersionInfo version;
    QTimer *replyTimer = nullptr;
    QTimer *portWatch = nullptr;
    QByteArray received;
    MidiOutThread *sendThread = nullptr;

    InputSide inSide;
    InputSide monitorSide;
    quint64 transmitSerial = 0;
    bool sendInFlight = false;
    // Messages of the latest request, held while an earlier send thread still runs.
    QList<QByteArray> queuedMessages;
    bool queuedSend = false;
    MidiOperation queuedOperation = NoOperation;
    // The queued request's wait for its first answer, and that of the request whose message
    // the send thread carries.
    int queuedReplyMs = 0;
    int sendReplyMs = 0;
    int timerAfterSend = -1; // reply time-out to start once the message has left
    // The pending request's message left whole; the module answered it WAIT.
    bool messageWhole = false;
    bool handshakeWait = false;
    // While a reply comes in piece by piece, the time-out counts from the latest piece.
    int pieceTimeout = 0;
    double timeoutFactor = 1.0;
    double wireRate = WireBytesPerSecond;
    LinePacer pacer;

    QElapsedTimer requestClock;
    quint64 sendSerial = 0; // the request whose message the send thread carries
    MidiOperation sendOperation = NoOperation;
    bool threadReported = false;
    // The message of an ended request that a newer request cut.
    quint64 cutSerial = 0;
    // A cancelled request waits for the end of its message to report what the device got.
    quint64 cancelSerial = 0;
    bool cancelPending = false;
    MidiOperation cancelledOperation = NoOperation;
    // What a cancelled data request still had to wait for its answer, once its message left.
    qint64 cancelReplyMs = 0;
    bool cancelStoring = false; // the module had answered WAIT when it was cancelled
    // After a cancelled or cut send, or a cancelled data request: the device's answer to it
    // is dropped, and the next message waits for it.
    bool settling = false;
    bool settleArmed = false;
    bool settleStoring = false;
    // The module got the whole message and owes its handshake; the request timed out.
    bool settleWhole = false;
    Ended settleEnded = Ended::Cancel;
    // The owed answer was kept across a port change, and nothing of it has shown since.
    bool settleSightLost = false;
    MidiOperation settleOperation = NoOperation;
    // How long after the line carried the message the device may take to answer it.
    qint64 settleAnswerMs = 0;
    QTimer *settleTimer = nullptr;
    QDeadlineTimer settleDeadline;
    // An answer being drained: each piece that shows gives it this long again.
    int drainPieceMs = 0;
    // The ports of the device that owes the answer.
    std::string settleInName;
    std::string settleOutName;
    QList<OwedAnswer> owedElsewhere;
    // Echo messages of the echo test that left (-1 while unknown), and echoes taken.
    qint64 echoesSent = -1;
    qint64 echoesSeen = 0;
    QList<std::function<void()>> afterStop;
};
