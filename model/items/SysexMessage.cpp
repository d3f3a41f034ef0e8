/*
 * Holds the data bytes of a SysEx command. It turns them into the F0 ... F7 byte stream and into
 * hex or decimal text, and reads them back from such text. FromText splits on whitespace and reads
 * each word with WordValue. It builds a message only when the first and last words are the start
 * and end bytes and every word between gives a byte other than F7.
 */
#include "SysexMessage.h"

#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {
// A word of the text as a number in the base; a word that is no number reads as 0, one
// that is a number too large for any byte gives -1.
int WordValue(const QString &word, int base)
{
    bool ok = false;
    // A number too large for an int fails toInt; the digit patterns then tell it apart from a word
    // that is no number at all.
    const int value = word.toInt(&ok, base);
    if (ok)
        return value;
    static const QRegularExpression hexDigits(QStringLiteral("^[+-]?[0-9A-Fa-f]+$"));
    static const QRegularExpression decDigits(QStringLiteral("^[+-]?[0-9]+$"));
    return (base == 16 ? hexDigits : decDigits).match(word.trimmed()).hasMatch() ? -1 : 0;
}
} // namespace

SysexMessage::SysexMessage(QObject *parent) : Command(parent)
{
    SetType(CmdSysEx);
}

Command *SysexMessage::Clone() const
{
    auto *copy = new SysexMessage;
    copy->data = data;
    CopyDelayTo(copy);
    return copy;
}

quint8 SysexMessage::ByteAt(int i) const
{
    return (i >= 0 && i < data.size()) ? quint8(data[i]) : 0;
}

QByteArray SysexMessage::ToBytes() const
{
    QByteArray bytes;
    bytes.reserve(data.size() + 2);
    bytes.append(char(SysexStartByte));
    bytes.append(data);
    bytes.append(char(SysexEndByte));
    return bytes;
}

void SysexMessage::ToText(QString &text, bool hex) const
{
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        const int value = quint8(data[i]);
        if (hex)
            text += QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
        else
            text += QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
    }
}

QString SysexMessage::ToHexText() const
{
    QString text;
    ToText(text, true);
    return text;
}

QString SysexMessage::ToDecimalText() const
{
    QString text;
    ToText(text, false);
    return text;
}

QString SysexMessage::GetTextLine(bool) const
{
    return QStringLiteral("-- SysEx F0 ") + ToHexText() + QStringLiteral(" F7");
}

QString SysexMessage::GetDisplayText(bool pcOffset) const
{
    const QString line = GetTextLine(pcOffset);
    // A line of 40 characters or more is cut to 36 and given three dots, so a displayed line has
    // at most 39 characters.
    return line.size() >= 40 ? line.left(36) + QStringLiteral("...") : line;
}

QString SysexMessage::GetDescription(GlobalData *) const
{
    return GetDisplayText(false);
}

bool SysexMessage::HoldsStatusByte() const
{
    // Casting to quint8 compares the bytes as unsigned whatever the signedness of char.
    return std::any_of(data.cbegin(), data.cend(), [](char c) { return quint8(c) >= 0x80; });
}

SysexMessage *SysexMessage::FromText(const QString &text, bool hex)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = text.split(blanks);
    if (words.size() < 2)
        return nullptr;
    const int base = hex ? 16 : 10;
    if (WordValue(words.first(), base) != SysexStartByte ||
        WordValue(words.last(), base) != SysexEndByte)
        return nullptr;
    // The unique_ptr frees the partly built message on every early return.
    auto message = std::make_unique<SysexMessage>();
    for (qsizetype i = 1; i + 1 < words.size(); ++i) {
        const int value = WordValue(words[i], base);
        // Negative words such as -1 are refused here, together with numbers above 255.
        if (value < 0 || value > 255 || value == SysexEndByte)
            return nullptr;
        message->AppendByte(quint8(value));
    }
    return message.release();
}
