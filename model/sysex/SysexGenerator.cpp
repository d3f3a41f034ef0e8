/*
 * Builds each DH-FCB module message by hand into a QByteArray and packs data payloads 7-in-9
 * through SevenBitGroups. PackGroup writes one group, PackInto runs it over a payload, and
 * Unpack7in9 undoes it while checking every group. BuildMessage is the single framer behind the
 * patchdump, firmware and calibration data builders. The request and test builders write short
 * fixed frames directly.
 */
#include "SysexGenerator.h"

#include "MidiOperation.h"
#include "SevenBitGroups.h"

#include <QRandomGenerator>
#include <QTime>

namespace {
// Follows the command byte in calibration request and data messages; brace-initialised with no
// terminator, so sizeof counts exactly its five bytes.
const char calibrationAddress[] = {0x03, 0x60, 0x20, 0x60, 0x2F};
constexpr int calibrationAddressSize = int(sizeof calibrationAddress);

// One group: 7 cleared bytes, their bit 7s, the XOR of those 8 bytes.
inline void PackGroup(const quint8 *src, quint8 *dst)
{
    quint8 bits = 0;
    quint8 check = 0;
    for (int k = 0; k < 7; ++k) {
        const quint8 low = src[k] & 0x7F;
        dst[k] = low;
        check ^= low;
        // Collects bit 7 of source byte k into bit k of the bits byte; e.g. src[0] = 0x80 with the
        // rest zero gives bits = 0x01.
        bits |= quint8((src[k] >> 7) << k);
    }
    dst[7] = bits;
    // The check covers the bits byte too, which is why Unpack7in9 starts its XOR from src[7]; the
    // example above packs to 00 00 00 00 00 00 00 01 01.
    dst[8] = check ^ bits;
}

using Packing = SevenBitGroups<SysexGenerator::GroupBytes>;
// PackGroup and SevenBitGroups both hard-code seven data bytes per group.
static_assert(SysexGenerator::GroupData == 7);

qsizetype PackedSize(qsizetype n)
{
    // Whole groups of nine, rounded up: 16 bytes make 3 groups, so 27 bytes.
    return Packing::PackedSize(n);
}

void PackInto(const char *data, qsizetype n, char *out)
{
    Packing::PackInto(data, n, out, [](const quint8 *src, quint8 *dst) { PackGroup(src, dst); });
}
} // namespace

SysexGenerator::SysexGenerator(QObject *parent) : QObject(parent) {}

QByteArray SysexGenerator::CalibrationAddress()
{
    return QByteArray(calibrationAddress, calibrationAddressSize);
}

int SysexGenerator::CommandForKind(int kind)
{
    switch (kind) {
    case Patchdump:
        return CmdPatchdump;
    case KindQ:
        return CmdKindQ;
    case KindS:
        return CmdKindS;
    case Firmware:
        return CmdFirmware;
    case CalibrationData:
        return CmdCalibrationData;
    default:
        return -1;
    }
}

void SysexGenerator::Pack7in9(const QByteArray &data, QByteArray &out)
{
    // Holding a reference keeps the input alive when out is the same array.
    const QByteArray in = data;
    QByteArray packed(PackedSize(in.size()), Qt::Uninitialized);
    PackInto(in.constData(), in.size(), packed.data());
    out = std::move(packed);
}

bool SysexGenerator::Unpack7in9(QByteArrayView packed, QByteArray &out, qsizetype limit,
                                qsizetype *badGroup)
{
    // A trailing remainder shorter than nine bytes is ignored.
    const qsizetype groups = packed.size() / GroupBytes;
    qsizetype produce = groups * GroupData;
    if (limit >= 0 && limit < produce)
        produce = limit;
    // Built aside: packed may view out's own bytes.
    QByteArray data(produce, Qt::Uninitialized);
    const auto *src = reinterpret_cast<const quint8 *>(packed.data());
    auto *dst = reinterpret_cast<quint8 *>(data.data());
    qsizetype written = 0;
    // Every whole group is checked, even after `produce` bytes are already written, so a bad group
    // past the limit still fails the call.
    for (qsizetype g = 0; g < groups; ++g, src += GroupBytes) {
        const quint8 bits = src[7];
        quint8 check = bits;
        quint8 group[7];
        for (int k = 0; k < 7; ++k) {
            // XORs the raw received byte, not the masked one, so a stray bit 7 in a data byte
            // breaks the check.
            check ^= src[k];
            group[k] = quint8((src[k] & 0x7F) | (((bits >> k) & 1) << 7));
        }
        if (check != src[8]) {
            if (badGroup)
                *badGroup = g;
            out.clear();
            return false;
        }
        for (int k = 0; k < 7 && written < produce; ++k)
            dst[written++] = group[k];
    }
    out = std::move(data);
    return true;
}

bool SysexGenerator::BuildMessage(const QByteArray &payload, int kind, QByteArray &out)
{
    const int command = CommandForKind(kind);
    if (command < 0) {
        out.clear();
        return false;
    }
    // Holds the payload's bytes before `out` is replaced, so `payload` may be the same array as
    // `out`.
    const QByteArray in = payload;
    const bool calibration = kind == CalibrationData;
    // Calibration data puts the five address bytes where other kinds have two zero bytes. A
    // 16-byte block gives 9 + 27 + 1 = 37 bytes, and an empty patchdump gives F0 7E 7E 50 00 00
    // F7.
    const qsizetype head = calibration ? 4 + calibrationAddressSize : 6;
    const qsizetype p = PackedSize(in.size());
    QByteArray msg(head + p + 1, Qt::Uninitialized);
    char *d = msg.data();
    d[0] = char(SysexStart);
    d[1] = char(ModuleId);
    d[2] = char(ModuleId);
    d[3] = char(command);
    if (calibration) {
        std::copy(calibrationAddress, calibrationAddress + calibrationAddressSize, d + 4);
    } else {
        d[4] = 0;
        d[5] = 0;
    }
    PackInto(in.constData(), in.size(), d + head);
    d[head + p] = char(SysexEnd);
    out = std::move(msg);
    return true;
}

void SysexGenerator::BuildPatchdump(const QByteArray &payload, QByteArray &out) const
{
    [[maybe_unused]] const bool built = BuildMessage(payload, Patchdump, out);
    // Patchdump always has a command, so BuildMessage cannot refuse here.
    Q_ASSERT(built);
}

bool SysexGenerator::BuildFirmwareMessage(const QByteArray &payload, int kind,
                                          QByteArray &out) const
{
    return BuildMessage(payload, kind, out);
}

void SysexGenerator::BuildCalibrationData(const QByteArray &block, QByteArray &out)
{
    [[maybe_unused]] const bool built = BuildMessage(block, CalibrationData, out);
    Q_ASSERT(built);
}

bool SysexGenerator::BuildModuleRequest(int operation, QByteArray &out)
{
    quint8 command;
    switch (operation) {
    case ModuleVersion:
        command = CmdVersionRequest;
        break;
    case ModuleDumpRequest:
        command = CmdDumpRequest;
        break;
    default:
        // Refuses before `command` is read, leaving `out` unchanged.
        return false;
    }
    const char msg[] = {char(SysexStart), char(ModuleId), char(ModuleId), char(command),
                        char(SysexEnd)};
    out.append(msg, qsizetype(sizeof msg));
    return true;
}

bool SysexGenerator::BuildUnlockRequest(int operation, int value, QByteArray &out)
{
    // The value is sent as a bare byte inside the SysEx, so only 0 to 0x7F is allowed.
    if (operation != FirmwareUnlock || value < 0 || value > 0x7F)
        return false;
    const char msg[] = {char(SysexStart),       char(ModuleId), char(ModuleId),
                        char(CmdUnlockRequest), char(value),    char(SysexEnd)};
    out.append(msg, qsizetype(sizeof msg));
    return true;
}

void SysexGenerator::BuildCalibrationRequest(QByteArray &out)
{
    QByteArray msg;
    msg.reserve(4 + calibrationAddressSize + 1);
    msg.append(char(SysexStart)).append(char(ModuleId)).append(char(ModuleId));
    msg.append(char(CmdCalibrationRequest));
    msg.append(calibrationAddress, calibrationAddressSize);
    msg.append(char(SysexEnd));
    out = std::move(msg);
}

void SysexGenerator::BuildTestMessage(int count, bool corrupt, QByteArray &out)
{
    // msec() gives only 0 to 999, so the clock-seeded form has at most a thousand distinct
    // sequences.
    BuildTestMessage(count, corrupt, quint32(QTime::currentTime().msec()), out);
}

void SysexGenerator::BuildTestMessage(int count, bool corrupt, quint32 seed, QByteArray &out)
{
    // A negative count sends no data bytes: F0 7E 7D F7.
    const int n = qMax(count, 0);
    QRandomGenerator random(seed);
    QByteArray msg;
    msg.reserve(qsizetype(n) + 4);
    msg.append(char(SysexStart)).append(char(ModuleId)).append(char(TestId));
    for (int i = 0; i < n; ++i) {
        // Only data index 7 is replaced, so with a count of 7 or less `corrupt` changes nothing.
        if (corrupt && i == 7)
            msg.append(char(SysexStart));
        else
            msg.append(char(random.bounded(128)));
    }
    msg.append(char(SysexEnd));
    out = std::move(msg);
}
