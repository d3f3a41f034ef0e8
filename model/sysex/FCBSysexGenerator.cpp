/*
 * Builds the SysEx messages for the controller. Requests are the header, one command byte and the
 * closing byte. A patch dump is framed both whole and page by page. Payload bytes travel in groups
 * of eight: seven data bytes with their top bits cleared and an eighth byte gathering those top
 * bits. Unpack7in8 reverses that packing.
 */
#include "FCBSysexGenerator.h"

#include "MidiOperation.h"
#include "SevenBitGroups.h"

namespace {
const char header[] = {char(0xF0), 0x00, 0x20, 0x32, 0x01, 0x0C};

// Bit k of the eighth byte holds the top bit of byte k. Example: 0x85 at k = 0 becomes 0x05 and
// sets bit 0.
inline void PackGroup(const quint8 *src, quint8 *dst)
{
    quint8 bits = 0;
    for (int k = 0; k < 7; ++k) {
        dst[k] = src[k] & 0x7F;
        bits |= quint8((src[k] >> 7) << k);
    }
    dst[7] = bits;
}

using Packing = SevenBitGroups<FCBSysexGenerator::GroupBytes>;
static_assert(FCBSysexGenerator::GroupData == 7);

qsizetype PackedSize(qsizetype n)
{
    return Packing::PackedSize(n);
}

void PackInto(const char *data, qsizetype n, char *out)
{
    Packing::PackInto(data, n, out, [](const quint8 *src, quint8 *dst) { PackGroup(src, dst); });
}

// Header, command, the packed bytes, F7.
QByteArray Frame(quint8 command, const char *data, qsizetype n)
{
    const qsizetype p = PackedSize(n);
    QByteArray msg(FCBSysexGenerator::HeaderSize + 1 + p + 1, Qt::Uninitialized);
    char *d = msg.data();
    std::copy(header, header + FCBSysexGenerator::HeaderSize, d);
    d[FCBSysexGenerator::HeaderSize] = char(command);
    PackInto(data, n, d + FCBSysexGenerator::HeaderSize + 1);
    d[msg.size() - 1] = char(FCBSysexGenerator::SysexEnd);
    return msg;
}
} // namespace

FCBSysexGenerator::FCBSysexGenerator(QObject *parent) : QObject(parent) {}

QByteArray FCBSysexGenerator::Header()
{
    return QByteArray(header, HeaderSize);
}

bool FCBSysexGenerator::BuildRequest(int operation, int page, QByteArray &out)
{
    quint8 command;
    switch (operation) {
    case FcbVersion:
        command = CmdVersionRequest;
        break;
    case FcbDumpRequest:
        command = CmdDumpRequest;
        break;
    case FcbPageRequest:
        // Page requests add the page number to the base command. A page outside 0 to PageCount -
        // 1, like an unknown operation, answers false with out unchanged.
        if (page < 0 || page >= PageCount)
            return false;
        command = quint8(CmdPageRequest + page);
        break;
    default:
        return false;
    }
    // Appends to out rather than replacing it.
    out.append(header, HeaderSize);
    out.append(char(command));
    out.append(char(SysexEnd));
    return true;
}

void FCBSysexGenerator::Pack7in8(const QByteArray &data, QByteArray &out)
{
    // Holding a reference keeps the input alive when out is the same array.
    const QByteArray in = data;
    QByteArray packed(PackedSize(in.size()), Qt::Uninitialized);
    PackInto(in.constData(), in.size(), packed.data());
    out = std::move(packed);
}

void FCBSysexGenerator::Unpack7in8(QByteArrayView packed, QByteArray &out, qsizetype limit)
{
    // A trailing partial group is ignored. Example: 20 packed bytes hold 2 groups and give 14
    // bytes, or 10 when limit is 10. A negative limit sets no cap.
    const qsizetype groups = packed.size() / GroupBytes;
    qsizetype produce = groups * GroupData;
    if (limit >= 0 && limit < produce)
        produce = limit;
    // Built aside: packed may view out's own bytes.
    QByteArray data(produce, Qt::Uninitialized);
    const auto *src = reinterpret_cast<const quint8 *>(packed.data());
    auto *dst = reinterpret_cast<quint8 *>(data.data());
    qsizetype written = 0;
    for (qsizetype g = 0; g < groups && written < produce; ++g, src += GroupBytes) {
        const quint8 bits = src[7];
        for (int k = 0; k < 7 && written < produce; ++k)
            dst[written++] = quint8((src[k] & 0x7F) | (((bits >> k) & 1) << 7));
    }
    out = std::move(data);
}

void FCBSysexGenerator::BuildPatchdump(const QByteArray &image, QByteArray &message,
                                       QList<QByteArray> &pages)
{
    // Copied first, since message may be the same array as image and is replaced below.
    const QByteArray in = image;
    QList<QByteArray> built;
    built.reserve(PageCount);
    for (int p = 0; p < PageCount; ++p) {
        // Start is clamped to the image size, so a page past the end has n = 0 and is framed from
        // no data.
        const qsizetype start = qMin<qsizetype>(qsizetype(p) * PageSize, in.size());
        const qsizetype n = qMin<qsizetype>(PageSize, in.size() - start);
        built.append(Frame(quint8(CmdPage + p), in.constData() + start, n));
    }
    // The whole image is also framed once under CmdPatchdump; pages is assigned last.
    message = Frame(CmdPatchdump, in.constData(), in.size());
    pages = std::move(built);
}
