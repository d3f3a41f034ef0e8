#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>

// Builds the SysEx messages sent to the DH-FCB module and owns the 7-in-9 packing its data
// messages use. Keeps no state: every call makes a complete message from its arguments.
//
// "replace" builders make `out` exactly the message; "append" builders add it to `out`.
// A builder asked for a message the protocol does not have refuses (returns false) rather
// than framing a bogus one: a replace builder then leaves `out` empty, an append builder
// leaves it as it was.
class SysexGenerator : public QObject
{
    Q_OBJECT

public:
    // Which data message BuildMessage frames.
    enum ModuleSysexKind : int {
        Patchdump = 0,
        KindQ = 1,
        KindS = 2,
        Firmware = 3,
        CalibrationData = 4
    };

    // Frame bytes, command bytes and handshake codes of the module protocol.
    enum : quint8 {
        SysexStart = 0xF0,
        SysexEnd = 0xF7,
        ModuleId = 0x7E, // bytes 1 and 2 of every module message
        TestId = 0x7D,   // byte 2 of the loop-back test message
        CmdVersionRequest = 0x30,
        CmdVersionReply = 0x38,
        CmdUnlockRequest = 0x39,
        CmdCalibrationRequest = 0x44,
        CmdCalibrationReply = 0x45,
        CmdCalibrationData = 0x47,
        CmdPatchdump = 0x50,
        CmdKindQ = 0x51,
        CmdDumpRequest = 0x52,
        CmdKindS = 0x53,
        CmdFirmware = 0x55,
        Ack = 0x7F,
        Nak = 0x7E,
        Cancel = 0x7D,
        Wait = 0x7C
    };

    static constexpr int GroupBytes = 9; // packed bytes per group
    static constexpr int GroupData = 7;  // data bytes per group
    static constexpr int CalibrationBlockSize = 16;

    explicit SysexGenerator(QObject *parent = nullptr);

    // The five bytes after the command byte of the calibration request, reply and data.
    static QByteArray CalibrationAddress();
    // Command byte of a data message kind; -1 for a kind the module does not know.
    static int CommandForKind(int kind);

    // Packs data into 7-in-9 groups (replace); a short last group is padded with zeros.
    static void Pack7in9(const QByteArray &data, QByteArray &out);
    // Undoes Pack7in9 over the whole groups of `packed` (a cut-off trailing group is
    // neither read nor checked). Every whole group's check byte is verified against the
    // bytes as received; the data bytes are masked to 7 bits before their bit 7 is set
    // from the bits byte. At most `limit` data bytes are kept (all when negative), so a
    // reader drops the padding by asking for exactly what it expects. On a bad check byte
    // `out` is emptied, `badGroup` (when given) gets the group's index, and false returns.
    [[nodiscard]] static bool Unpack7in9(QByteArrayView packed, QByteArray &out,
                                         qsizetype limit = -1, qsizetype *badGroup = nullptr);

    // F0 7E 7E cmd 00 00 <packed payload> F7, or for CalibrationData
    // F0 7E 7E 47 <calibration address> <packed payload> F7 (replace).
    [[nodiscard]] static bool BuildMessage(const QByteArray &payload, int kind, QByteArray &out);
    // The module patchdump of a patchdump payload (replace).
    void BuildPatchdump(const QByteArray &payload, QByteArray &out) const;
    // A data message of the given kind, the whole firmware file with Firmware (replace).
    [[nodiscard]] bool BuildFirmwareMessage(const QByteArray &payload, int kind,
                                            QByteArray &out) const;
    // The calibration data message; 37 bytes for a 16-byte block (replace).
    static void BuildCalibrationData(const QByteArray &block, QByteArray &out);
    // F0 7E 7E cmd F7 for ModuleVersion (0x30) and ModuleDumpRequest (0x52) (append).
    [[nodiscard]] static bool BuildModuleRequest(int operation, QByteArray &out);
    // F0 7E 7E 39 value F7 for FirmwareUnlock; value must be a data byte (append).
    [[nodiscard]] static bool BuildUnlockRequest(int operation, int value, QByteArray &out);
    // F0 7E 7E 44 03 60 20 60 2F F7 (replace).
    static void BuildCalibrationRequest(QByteArray &out);
    // F0 7E 7D, count random bytes 0..127, F7 (replace). With `corrupt` data byte 7 is F0,
    // so the receiving side sees a broken message. The first form seeds from the clock.
    static void BuildTestMessage(int count, bool corrupt, QByteArray &out);
    static void BuildTestMessage(int count, bool corrupt, quint32 seed, QByteArray &out);
};
