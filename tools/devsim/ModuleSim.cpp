/*
 * Plays the module side of the SysEx exchange. Handle checks the F0 7E 7E frame and dispatches on
 * the command byte at index 3. It answers with version replies, the stored patchdump, the
 * calibration block or one-byte handshakes. Data messages are verified through CheckDataMessage or
 * Pack7in9 before anything is stored. Settings switch handshakes and refusals, while the
 * patchdump, calibration, firmware and unlock state persist between messages; the accessors take
 * the device mutex.
 */
#include "ModuleSim.h"

#include "GlobalData.h"
#include "Setup.h"
#include "SimPacking.h"

#include <QRandomGenerator>

namespace {
const QByteArray ModuleHead = QByteArray::fromHex("F07E7E");
const QByteArray CalibrationAddress = QByteArray::fromHex("036020602F");
enum : quint8 { Ack = 0x7F, Nak = 0x7E, Cancel = 0x7D, Wait = 0x7C };
} // namespace

ModuleSim::ModuleSim()
{
    // Starts with the dump of a new setup, which is empty if that setup fails to build; a dump
    // request then gets no reply.
    patchdump = NewSetupDump();
    calibration = QByteArray::fromHex("0A F0 05 E6 11 22 33 44 55 66 77 01 02 03 04 05");
}

void ModuleSim::SetSettings(const Settings &s)
{
    std::lock_guard lock(mutex);
    settings = s;
}

ModuleSim::Settings ModuleSim::GetSettings() const
{
    std::lock_guard lock(mutex);
    return settings;
}

void ModuleSim::SetPatchdump(const QByteArray &message)
{
    std::lock_guard lock(mutex);
    patchdump = message;
}

QByteArray ModuleSim::Patchdump() const
{
    std::lock_guard lock(mutex);
    return patchdump;
}

QByteArray ModuleSim::Calibration() const
{
    std::lock_guard lock(mutex);
    return calibration;
}

void ModuleSim::SetCalibration(const QByteArray &block)
{
    std::lock_guard lock(mutex);
    // Kept at 16 bytes, the block that the calibration reply packs.
    calibration = block.left(16).leftJustified(16, '\0');
}

QByteArray ModuleSim::Firmware() const
{
    std::lock_guard lock(mutex);
    return firmware;
}

bool ModuleSim::Unlocked() const
{
    std::lock_guard lock(mutex);
    return unlocked;
}

QByteArray ModuleSim::MakePatchdump(int payloadSize, quint32 seed)
{
    QRandomGenerator random(seed);
    // A negative size gives an empty payload.
    QByteArray payload(qMax(0, payloadSize), '\0');
    for (char &c : payload)
        c = char(random.bounded(256));
    QByteArray message = QByteArray::fromHex("F07E7E500000");
    message.append(SimPacking::Pack7in9(payload));
    message.append(char(0xF7));
    return message;
}

QByteArray ModuleSim::NewSetupDump()
{
    Setup setup;
    setup.globalData->SetNewSetupDefaults();
    // Framed as the program frames its Send: a module sends back the message it stored.
    return setup.BuildImage() ? setup.patchdump : QByteArray();
}

void ModuleSim::Handshake(quint8 code)
{
    QByteArray m = ModuleHead;
    m.append(char(code));
    m.append(char(0xF7));
    Send(m);
}

// F0 7E 7E cmd 00 00 <groups> F7 with every group intact.
bool ModuleSim::CheckDataMessage(const QByteArray &m, QByteArray &payload) const
{
    // Bytes 4 and 5 must be zero, and the groups lie between index 6 and the final F7, that is
    // size minus 7 bytes; the command byte is left to the caller.
    if (m.size() < 7 || quint8(m[4]) != 0 || quint8(m[5]) != 0 || quint8(m.back()) != 0xF7)
        return false;
    return SimPacking::Unpack7in9(m.mid(6, m.size() - 7), payload);
}

void ModuleSim::Handle(const QByteArray &m)
{
    // Five bytes are head, command and F7, the size of a bare request.
    if (m.size() < 5 || !m.startsWith(ModuleHead) || quint8(m.back()) != 0xF7)
        return;
    const quint8 command = quint8(m[3]);
    QByteArray payload;
    switch (command) {
    case 0x30: { // version request
        if (m.size() != 5)
            return;
        QByteArray reply = ModuleHead;
        reply.append(char(0x38));
        // The reply is versionLength bytes in all: 4 lead bytes, up to total-5 version bytes, zero
        // padding to total-1, then F7. With the default 7 version bytes, 12 gives 4+7+F7, 11 cuts
        // them to 6, and 48 adds 36 zeros.
        const int total = settings.versionLength;
        reply.append(settings.versionBytes.left(qMax(0, total - 5)));
        while (reply.size() < total - 1)
            reply.append(char(0));
        reply.append(char(0xF7));
        Send(reply);
        return;
    }
    case 0x52: // patchdump request
        if (m.size() == 5 && !patchdump.isEmpty())
            Send(patchdump);
        return;
    case 0x50: // patchdump
        if (settings.nakEverything || !CheckDataMessage(m, payload)) {
            Handshake(Nak);
            return;
        }
        // The whole framed message is kept, so a later dump request returns exactly what was sent.
        patchdump = m;
        // Default settings give WAIT then ACK; waitBeforeAck off gives ACK only; finalHandshake
        // off gives WAIT only.
        if (settings.waitBeforeAck || !settings.finalHandshake)
            Handshake(Wait);
        if (settings.finalHandshake)
            Handshake(Ack);
        return;
    case 0x39: // firmware unlock
        if (m.size() != 6)
            return;
        if (!settings.firmwareEnabled) {
            Handshake(Cancel);
            return;
        }
        unlocked = true;
        Handshake(Ack);
        return;
    case 0x55: // firmware
        // CANCEL is decided before the data check, so a disabled or locked module never answers
        // firmware with NAK.
        if (!settings.firmwareEnabled || (settings.requireUnlock && !unlocked)) {
            Handshake(Cancel);
            return;
        }
        if (settings.nakEverything || !CheckDataMessage(m, payload)) {
            Handshake(Nak);
            return;
        }
        // Each accepted upload uses up the unlock, so with requireUnlock set the next upload needs
        // a new unlock.
        unlocked = false;
        firmware = payload;
        Handshake(Wait);
        if (settings.finalHandshake)
            Handshake(Ack);
        return;
    case 0x44: { // calibration request
        // 10 bytes: head, command, the 5-byte address and F7.
        if (m.size() != 10 || m.mid(4, 5) != CalibrationAddress)
            return;
        QByteArray reply = ModuleHead;
        reply.append(char(0x45));
        reply.append(CalibrationAddress);
        reply.append(SimPacking::Pack7in9(calibration));
        reply.append(char(0xF7));
        Send(reply);
        return;
    }
    case 0x47: { // calibration data
        // 37 = 3 head bytes + command + 5 address bytes + 27 packed bytes + F7. With
        // ackCalibration off, a refused block goes unanswered.
        if (m.size() != 37 || m.mid(4, 5) != CalibrationAddress ||
            !SimPacking::Unpack7in9(m.mid(9, 27), payload) || settings.nakEverything) {
            if (settings.ackCalibration)
                Handshake(Nak);
            return;
        }
        // Only the first 16 unpacked bytes are kept.
        calibration = payload.left(16);
        if (settings.ackCalibration)
            Handshake(Ack);
        return;
    }
    default:
        return;
    }
}
