/*
 * Encodes a QImage as a PNG byte stream by hand. encode converts the image to 8-bit RGBA and
 * prefixes each row with a zero filter byte. It deflates the rows with qCompress and frames the
 * result as IHDR, IDAT and IEND chunks, each closed by a CRC-32 over its type and content. write
 * puts the encoded bytes into a QSaveFile, so the target is replaced only when commit succeeds.
 */
#include "PngWriter.h"

#include <QSaveFile>
#include <QtEndian>

#include <array>

namespace {

quint32 crc32(const QByteArray &data)
{
    // Built once, on the first call; each entry is the CRC of one byte value under the reflected
    // CRC-32 polynomial that PNG chunks use.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char byte : data)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void appendChunk(QByteArray &out, const char *type, const QByteArray &content)
{
    appendBigEndian(out, quint32(content.size()));
    // The CRC covers the four type bytes and the content, but not the length in front of them.
    const QByteArray typed = QByteArray(type, 4) + content;
    out += typed;
    appendBigEndian(out, crc32(typed));
}

} // namespace

QByteArray PngWriter::encode(const QImage &image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    const int rowBytes = rgba.width() * 4;
    QByteArray raw;
    raw.reserve((rowBytes + 1) * rgba.height());
    for (int y = 0; y < rgba.height(); ++y) {
        raw.append('\0'); // filter type None
        raw.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), rowBytes);
    }

    QByteArray header;
    appendBigEndian(header, quint32(rgba.width()));
    appendBigEndian(header, quint32(rgba.height()));
    // 8 bits per sample, RGBA, deflate, the one filter method, no interlace.
    header.append("\x08\x06\x00\x00\x00", 5);

    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    appendChunk(png, "IHDR", header);
    // qCompress gives a zlib stream behind a four-byte length of its own.
    appendChunk(png, "IDAT", qCompress(raw, 9).mid(4));
    appendChunk(png, "IEND", QByteArray());
    return png;
}

bool PngWriter::write(const QImage &image, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encode(image));
    // commit also reports a failed write; until it succeeds, any existing file at the path stays
    // as it was.
    return file.commit();
}
