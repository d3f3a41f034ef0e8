#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "MidiProc.h"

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

    explicit DeviceFlows(MainWindow *window);

    // A request is on its way or waits for its answer: nothing may start another one.
    bool requestPending() const;
    // What that request is doing, as one sentence for the user.
    QString runningTransfer() const;
    // While a request is pending, says so in a notice box and answers true.
    bool refuseWhilePending();
    // Asks before quitting while a request is pending; true when the window may close.
    bool mayQuit();
    // The device is no longer taken to be the one named in the label: the next request
    // asks it what it is first.
    void forgetDevice();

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
    void patchdumpReceived();
    void testFinished(bool ok, const QString &text);
    void runMidiTest();
    void showMidiTest();
    // Cancel button and Esc: ends the pending request at once.
    void cancel();
    // The cancelled request's message has stopped: says what the device now holds.
    void cancelled(int operation, MidiProc::CancelResult result);
    static QString cancelledText(int operation, MidiProc::CancelResult result, bool readingBack);
    // During a calibration a monitored Control Change feeds the dialog; true when the
    // message was meant for it (it is then not shown in the monitor).
    bool takeMonitoredMessage(const MidiMessage &message);

    bool isConnecting() const { return connecting; }
    bool verifyingSend() const { return verifyAfterSend; }
    bool calibrating() const { return calibrationRunning; }
    int midiTestStep() const { return testStep; }
    void setMidiTestStep(int step) { testStep = step; }
    int calibrationCc(int pedal) const { return pedal == 0 ? ccPedal1 : ccPedal2; }

private:
    MidiProc *midi() const;
    // Both ports open; otherwise the error is shown and nothing starts.
    bool portsReady();
    void sendClassic();
    void adoptUnitBytesAndSend(const QByteArray &dump);
    void startPass(int count, bool corrupt);
    // The busy state of a request to the device, with its progress and Cancel.
    void startRequest(const QString &text);
    // A message of an ended request still leaves: stops it, then runs `then`, without
    // waiting on the GUI thread. True when it had to.
    bool stopLeavingMessage(const QString &busyText, void (DeviceFlows::*then)());
    void failTest(const QString &text);

    MainWindow *w;
    bool connecting = false;
    bool verifyAfterSend = false;
    // The first send of a factory setup reads the unit's own bytes before it sends.
    bool fetchingUnitBytes = false;
    bool calibrationRunning = false;
    int ccPedal1 = -1;
    int ccPedal2 = -1;
    int testStep = 0;
    // What the status said when Cancel was pressed, for the text that follows.
    bool cancelledReadBack = false;
    bool stoppingMessage = false;
};
