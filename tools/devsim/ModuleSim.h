#pragma once

#include "SimDevice.h"

// The DH-FCB module as its protocol shows it: version replies, patchdumps both ways with
// every check byte verified, firmware unlock and upload with WAIT, ACK, NAK and CANCEL,
// and the pedal calibration block.
class ModuleSim : public SimDevice
{
public:
    struct Settings
    {
        int versionLength = 12; // 11 (old unit), 12 or 48
        QByteArray versionBytes = QByteArray::fromHex("2105010205"
                                                      "0000"); // bytes 4 to 10
        bool waitBeforeAck = true;   // WAIT before the final handshake of a stored dump
        bool firmwareEnabled = true; // else firmware unlock and upload get CANCEL
        bool nakEverything = false;  // refuse every data message
        bool ackCalibration = true;  // answer calibration data with a handshake
        bool finalHandshake = true;  // else a stored dump or firmware gets WAIT only
        // Firmware sent without an unlock first gets CANCEL (the program sends none).
        bool requireUnlock = false;
    };

    ModuleSim();

    void SetSettings(const Settings &settings);
    Settings GetSettings() const;

    // The stored patchdump message (F0 7E 7E 50 00 00 ... F7) that a dump request returns.
    void SetPatchdump(const QByteArray &message);
    QByteArray Patchdump() const;
    QByteArray Calibration() const;
    void SetCalibration(const QByteArray &block);
    // Payload of the last firmware accepted.
    QByteArray Firmware() const;
    bool Unlocked() const;

    // A patchdump message carrying a payload of `payloadSize` pseudo-random bytes (the
    // same for the same seed). 262127 bytes give the largest dump, 337030 bytes. No setup:
    // for the line and its transfers only.
    static QByteArray MakePatchdump(int payloadSize, quint32 seed);
    // The patchdump of a new setup, as File > New makes it: what a new module holds, and so
    // what this one holds until it is sent another.
    static QByteArray NewSetupDump();

protected:
    void Handle(const QByteArray &message) override;

private:
    void Handshake(quint8 code);
    bool CheckDataMessage(const QByteArray &message, QByteArray &payload) const;

    Settings settings;
    QByteArray patchdump;
    QByteArray calibration;
    QByteArray firmware;
    bool unlocked = false;
};
