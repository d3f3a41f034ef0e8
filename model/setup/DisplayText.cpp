/*
 * Converts text to display codes and back through one 96-character Latin-1 table. Encoding looks
 * each character up in a 256-entry reverse table built at compile time. Decoding indexes the
 * forward table with the code minus 32.
 */
#include "DisplayText.h"

namespace {
// Latin-1 bytes of the table. 0x85 at code 106 is kept as the control character U+0085:
// it must survive encoding and decoding like every other entry.
constexpr char kTable[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                          "a\xE4\xE0\xE5"
                          "bcde\xE8\xE9"
                          "fghi\xEC"
                          "jklmno\xF6\xF2"
                          "pqrstu\xFC\xF9"
                          "vwxyz0123456789_\x85"
                          "',.:?!()[]#%&*+-/<=>@";
static_assert(sizeof(kTable) - 1 == 96, "the display table holds 96 characters");

constexpr quint8 kNoCode = 79;

struct EncodeTable
{
    quint8 code[256];
    // Filled at compile time: every byte starts at kNoCode, then the byte of each table character
    // gets that character's index plus 32. If a byte occurred twice in kTable, the later index
    // would win.
    constexpr EncodeTable() : code()
    {
        for (int i = 0; i < 256; ++i)
            code[i] = kNoCode;
        for (int i = 0; i < 96; ++i)
            code[quint8(kTable[i])] = quint8(i + 32);
    }
};
constexpr EncodeTable kEncode;
} // namespace

const QString &DisplayCharacterTable()
{
    static const QString table = QString::fromLatin1(kTable, 96);
    return table;
}

QByteArray EncodeDisplayText(const QString &text)
{
    QByteArray codes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Characters above U+00FF are folded to '?' before the lookup, so the index into code[]
        // always stays within 0..255.
        const quint8 latin1 = c > 0xFF ? quint8('?') : quint8(c);
        codes[i] = char(kEncode.code[latin1]);
    }
    return codes;
}

QString DecodeDisplayText(const QByteArray &codes)
{
    const QString &table = DisplayCharacterTable();
    QString text(codes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const quint8 b = quint8(codes.at(i));
        // The range test keeps b - 32 within 0..95. A code of 31 or 128 therefore becomes '?'
        // rather than reading outside the table.
        text[i] = (b < 32 || b > 127) ? QLatin1Char('?') : table.at(b - 32);
    }
    return text;
}
