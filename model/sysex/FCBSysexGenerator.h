#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>

// Builds the SysEx messages sent to an FCB1010 (factory or Zel firmware) and owns the 7-in-8
// packing of its 2048-byte memory image. Keeps no state.
class FCBSysexGenerator : public QObject
{
    Q_OBJECT

public:
    // Byte 6 of an FCB1010 message, after the six header bytes.
    enum : quint8 {
        SysexEnd = 0xF7,
        CmdVersionRequest = 0x40,
        CmdDumpRequest = 0x4F,
        CmdPageRequest = 0x50, // + page
        CmdPatchdump = 0x0F,
        CmdPage = 0x10 // + page
    };

    static constexpr int HeaderSize = 6;
    static constexpr int GroupBytes = 8; // packed bytes per group
    static constexpr int GroupData = 7;  // data bytes per group
    static constexpr int PageCount = 16;
    static constexpr int PageSize = 128; // image bytes per page
    static constexpr int ImageSize = 2048;

    explicit FCBSysexGenerator(QObject *parent = nullptr);

    // F0 00 20 32 01 0C: start of every FCB1010 message.
    static QByteArray Header();

    // Appends header, command and F7 (8 bytes) to out: 0x40 for FcbVersion, 0x4F for
    // FcbDumpRequest, 0x50 + page for FcbPageRequest. Any other operation, or a page
    // outside 0 to 15, is refused: false, out untouched.
    [[nodiscard]] static bool BuildRequest(int operation, int page, QByteArray &out);

    // out becomes the 7-in-8 groups of data; a short last group is padded with zeros.
    static void Pack7in8(const QByteArray &data, QByteArray &out);
    // Undoes Pack7in8 over the whole groups of `packed` (a cut-off trailing group is not
    // read). Packed bytes are masked to 7 bits; at most `limit` data bytes are kept (all
    // when negative), so a reader drops the padding by asking for what it expects.
    static void Unpack7in8(QByteArrayView packed, QByteArray &out, qsizetype limit = -1);

    // message becomes the whole image as one patchdump (2352 bytes for 2048); pages is
    // emptied and then holds the 16 page messages (160 bytes each for a full image).
    static void BuildPatchdump(const QByteArray &image, QByteArray &message,
                               QList<QByteArray> &pages);
};
