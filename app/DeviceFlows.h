#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "FCBFirmwareConversion.h"
#include "MidiProc.h"
#include "ModalHold.h"

class FCBSetup;
class FlowHost;
class MainWindow;
class MidiMessage;

// The window's conversations with the pedal board: connect and version reply, receive,
// send with read-back, firmware, pedal calibration and the MIDI interface test. The
// window's named slots call in here; what the user sees goes through the window.
class DeviceFlows : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MaxFirmwareBytes = 1 << 20;
    // How often the ports of a connected device are looked for while nothing runs.
    static constexpr int PortWatchMs = 1000;

    DeviceFlows(MainWindow *window, FlowHost &host);
    ~DeviceFlows() override;

    // A request is on its way, waits for its answer, or its result waits behind a box.
    bool requestPending() const;
    // A received dump waits for a box to close.
    bool resultHeld() const { return hold.holding(); }
    // Looks at once whether the held dump can be taken in.
    void runHeldSoon() { hold.runSoon(); }
    // What that request is doing, as one sentence for the user.
    QString runningTransfer() const;
    // While anything runs (ActivityGate), says so in a notice box and answers true.
    bool refuseWhilePending();
    // The same, and while the device is still busy with a cancelled request (it sends what
    // it was asked for, or stores what it got): a request to the device would wait for it.
    bool refuseDeviceRequest();
    // What the device still does for a cancelled request and how long it may last, as a
    // sentence; empty when it is free.
    QString deviceBusyText() const { return busyNote().text; }
    // Asks before quitting while a request is pending; true when the window may close.
    bool mayQuit();
    // The device is no longer taken to be the one named in the label: the next request
    // asks it what it is first.
    void forgetDevice();
    // The port dialog, over ports listed anew; after OK the ports on show are the chosen
    // ones, and thenConnect connects to them.
    void choosePorts(bool thenConnect);
    // Another choice of ports ends the connection to the device of the old ones.
    void portsTaken();
    // The port dialog's refresh: the lists show the ports there are now.
    void refreshPorts();

    void connectToDevice();
    void versionInfoReceived();
    void receive();
    void send();
    void sendFirmware();
    void requestCalibration(int ccPedal1, int ccPedal2);
    void calibrReceived();
    void sendCalibration(const QByteArray &block);
    void midiError(const QString &text);
    void midiProcessed(const QString &text);
    // A dump arrived; it is taken in once no box is open (ModalHold).
    void patchdumpArrived();
    void patchdumpReceived();
    void testFinished(bool ok, const QString &text);
    void runMidiTest();
    void showMidiTest();
    // Cancel button and Esc: ends the pending request at once.
    void cancel();
    // The cancelled request's message has stopped: says what the device now holds.
    void cancelled(int operation, MidiProc::CancelResult result);
    // The module answered a cancelled or timed-out send after all: said in place of Cancel's
    // result or the time-out.
    void lateAnswer(int operation, bool accepted);
    // A port of the device went while MidiProc still awaited its answer to such a send.
    void answerLost(int operation, const QString &portText);
    // During a calibration a monitored Control Change feeds the dialog; true when the
    // message was meant for it (it is then not shown in the monitor).
    bool takeMonitoredMessage(const MidiMessage &message);

    // What the MIDI interface test concludes when its pass `step` failed with `failure`.
    static QString midiTestVerdict(int step, const QString &failure);

private:
    // deviceBusyText, and the time it gives.
    struct BusyNote
    {
        QString text;
        qint64 msLeft = 0;
    };

    // What a request waits for before it starts: the device's answer to who it is.
    enum class FollowUp { None, Receive, Send };
    // What a setup asked of the FCB1010 was for: to be received, the unit's own bytes before
    // a send, or the read-back that checks a send.
    enum class DumpPurpose { Receive, UnitBytes, ReadBack };

    MidiProc *midi() const;
    // Both ports open and still there; otherwise the error is shown and nothing starts.
    bool portsReady();
    // The ports of the connected device have gone: said, and the device forgotten.
    // `answerLost`: the module's answer to a whole send was still awaited until then.
    void portGone(const QString &text, bool answerLost = false);
    // The module may still answer a whole send that was cancelled or timed out: MidiProc
    // still awaits its answer (a late WAIT gives it its store wait again).
    bool answerStillOwed() const;
    void watchPorts();
    // Lists the ports anew, keeping the chosen ones that still exist.
    void relistPorts();
    // Opens the chosen ports and asks the device what it is.
    void connectNow();
    // While the device is not known to be of the window's controller type: asks it first,
    // and `next` follows its answer; true then.
    bool askDeviceFirst(FollowUp next);
    void startReceive();
    void startSend();
    void sendClassic();
    // The firmware of the connected unit, which a classic send converts a copy for.
    FCBFirmwareConversion::Target unitTarget() const;
    void adoptUnitBytesAndSend(const QByteArray &dump);
    // The connected factory unit's own bytes go into the copy that is sent, and into the
    // setup on screen.
    void takeUnitBytes();
    void startPass(int count, bool corrupt);
    // The busy state of a request to the device, with its progress and Cancel.
    // A request to the device takes the place of a cancelled one's result; the interface
    // test (toDevice false) does not.
    void startRequest(const QString &text, bool toDevice = true);
    // A message of an ended request still leaves: stops it, then runs `then`, without
    // waiting on the GUI thread. True when it had to.
    bool stopLeavingMessage(const QString &busyText, std::function<void()> then);
    void failTest(const QString &text);
    BusyNote busyNote() const;
    // `head` as a status message or error, followed by `note`, whose time left is then kept
    // true while the text shows; once the device is free, `head` shows alone.
    void showWithNote(const QString &head, const BusyNote &note, bool asError);
    // The note on show says `note` now, or goes when it is empty.
    void refreshNote(const BusyNote &note);
    // The calibration send or the interface test, run from a modal dialog, has ended: the
    // dialog no longer offers its Cancel.
    void dialogRequestEnded();
    // The success text of a setup send, with what it means when the setup on screen was
    // edited after it had been built for sending.
    QString sendResult(const QString &text);
    // What quitting now does to the pending request, as a sentence for the quit question.
    QString quitConsequence() const;
    // The read-back of a classic send runs: the unit has the whole setup.
    bool readingBack() const;
    // What is known of a sent setup whose read-back ended without a dump.
    QString readBackFailedText(bool timeout) const;
    // Cancel's result: what the device got of the cancelled request.
    QString cancelledText(int operation, MidiProc::CancelResult result) const;
    // The module's answer to a send that left whole, after its Cancel or its time-out.
    static QString answeredText(int operation, bool accepted, bool timedOut);
    // What is known of a module send that left whole but was not answered in time.
    static QString unansweredText(int operation);
    // The same when a port of the module went before it answered.
    static QString portGoneText(int operation);
    // What the module does with a send it has got whole, before it answers.
    static QString storingText(int operation, bool storing);

    MainWindow *w;
    FlowHost &host;
    bool connecting = false;
    bool verifyAfterSend = false;
    // The first send of a factory setup over a connection reads the unit's own bytes first.
    bool fetchingUnitBytes = false;
    // A received dump waits here for a box to close.
    ModalHold hold;
    FollowUp followUp = FollowUp::None;
    // The device type the connected device gave, 0 while no device is taken to be there.
    int confirmedType = 0;
    // What the connected factory unit held when it was last read over this connection.
    std::unique_ptr<FCBSetup> connectedUnit;
    // The classic setup as it was at Send, made for the unit's firmware: what goes out,
    // once the unit's own bytes are in it.
    std::unique_ptr<FCBFirmwareConversion> forUnit;
    // The classic setup as sent, which its read-back is compared with.
    std::unique_ptr<FCBSetup> sentSetup;
    // The window's edit count when the running receive began.
    quint64 editsAtReceive = 0;
    QTimer portWatch;
    bool calibrationRunning = false;
    int ccPedal1 = -1;
    int ccPedal2 = -1;
    int testStep = 0;
    // The unit acknowledged the sent setup: its read-back only checks it. The factory
    // firmware (and FCB-Zel before 1.0.3) is read back without: then only the read-back
    // tells whether it stored the setup.
    bool sendAcknowledged = false;
    // What the cancelled request to the FCB1010 was for, for the texts that follow.
    DumpPurpose cancelledPurpose = DumpPurpose::Receive;
    bool cancelledAcknowledged = false;
    // A module send whose whole message had left, cancelled or timed out: the module's answer
    // to it is still said, until a newer request starts. It may come before Cancel's result.
    int answerAwaited = NoOperation;
    int earlyAnswer = -1; // 1 accepted, 0 refused, -1 none yet
    // That send was not cancelled: its answer did not come in time.
    bool answerTimedOut = false;
    // Cancel's result is still to be said once the device has got what it gets; a newer
    // request takes that place.
    bool cancelResultDue = false;
    bool stoppingMessage = false;
    // The status text that ends with the device's time left: the text before it, the whole
    // text as on show, and the clock that says it anew when the figure changes.
    QString noteHead;
    QString noteShown;
    QTimer noteClock;
    // A setup send runs; the window's edit count when its setup was taken for sending, at
    // Send.
    bool sendingSetup = false;
    quint64 editsAtSend = 0;
    // The requests of the modal dialogs, which offer the Cancel while they run.
    bool sendingCalibration = false;
    bool testRunning = false;
    // A cancelled interface test starts no further pass.
    bool testCancelled = false;
};
