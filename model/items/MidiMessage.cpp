/*
 * Models one MIDI message as a status byte plus two data bytes, with the type derived from the
 * status. It renders the message as a text line, a display line or a description, and reads it
 * back from a text line. SetStatus derives the type, and SetType rebuilds the status, keeping the
 * channel of a channel status. GetLength decides how many bytes the stream codec reads and writes.
 */
#include "MidiMessage.h"

#include "GlobalData.h"

#include <QRegularExpression>

#include <optional>

namespace {
struct MnemonicInfo
{
    CommandType type;
    const char *text;
};

// Text-line mnemonics; the stored forms are padded, the reader compares them trimmed.
constexpr MnemonicInfo kMnemonics[] = {
    {CmdProgChange, "PC   "},
    {CmdCtrlChange, "CC   "},
    {CmdNoteOn, "NOTE+"},
    {CmdNoteOff, "NOTE-"},
    {CmdPitchBend, "PITCH"},
    {CmdAfterTouch, "AT   "},
    {CmdChanPressure, "CP   "},
    {CmdMidiStart, "MIDI_START   "},
    {CmdMidiContinue, "MIDI_CONTINUE"},
    {CmdMidiStop, "MIDI_STOP    "},
    {CmdMidiClock, "MIDI_CLOCK   "},
    {CmdMidiTick, "MIDI_TICK    "},
    {CmdMtcQFrame, "MTCQF"},
    {CmdSongSelect, "SNGSL"},
    {CmdSongPosPtr, "SPPTR"},
    {CmdTuneRequest, "TUNE_REQUEST "},
    {CmdActiveSense, "ACTIVE_SENSE "},
    {CmdReset, "SYSTEM_RESET "},
};

QString Digits(int value, int width)
{
    // Produces zero-padded decimal: Digits(7, 3) gives 007.
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Status bytes of unknown messages that read back as the same unknown message when written
// in front of their two data bytes. FD would end the enclosing stream, F0 and F5 start other
// commands, and bytes below 0x80 are skipped.
bool UnknownStatusSurvives(quint8 status)
{
    return status == 0xF4 || status == SysexEndByte;
}
} // namespace

MidiMessage::MidiMessage(CommandType t)
{
    SetType(t);
}

// Uses SetStatus rather than a plain assignment, so the type follows the status byte.
MidiMessage::MidiMessage(quint8 statusByte, quint8 d1, quint8 d2) : data1(d1), data2(d2)
{
    SetStatus(statusByte);
}

void MidiMessage::SetStatus(quint8 newStatus)
{
    status = newStatus;
    type = TypeForCode(newStatus);
}

int MidiMessage::GetLength() const
{
    // An unknown message is three bytes when it survives a round trip and 0 otherwise; Serialize
    // and GetByteSize skip a length of 0.
    if (type == CmdUnknown)
        return UnknownStatusSurvives(status) ? 3 : 0;
    return MidiLengthForType(int(type));
}

Command *MidiMessage::Clone() const
{
    auto *copy = new MidiMessage(status, data1, data2);
    CopyDelayTo(copy);
    return copy;
}

void MidiMessage::SetType(CommandType newType)
{
    Command::SetType(newType);
    // An unsupported type changes the type but leaves the status byte as it was.
    if (!IsTypeSupported(newType))
        return;
    const int code = CodeForType(newType);
    // A channel type keeps the channel of a channel status, so from 0x93 the 3 is kept; after a
    // status of 0xF0 or above the channel becomes 0.
    if (IsChannelType(int(newType)))
        status = quint8(code | (status < 0xF0 ? (status & 0x0F) : 0));
    else
        status = quint8(code);
}

int MidiMessage::CodeForType(CommandType t) const
{
    return t < CmdSysEx ? MidiStatusForType(int(t)) : -1;
}

CommandType MidiMessage::TypeForCode(quint8 code) const
{
    return TypeForMidiStatus(code);
}

int MidiMessage::GetChannel() const
{
    return status < 0xF0 ? (status & 0x0F) : 0;
}

void MidiMessage::SetChannel(int channel)
{
    // Out-of-range channels and messages without a channel are ignored, which leaves the status
    // unchanged.
    if (channel < 0 || channel > 15 || !IsChannelType(int(type)))
        return;
    status = quint8((status & 0xF0) | channel);
}

QString MidiMessage::GetMnemonic() const
{
    for (const MnemonicInfo &m : kMnemonics) {
        // Types without an entry, CmdUnknown among them, fall through to UNKNOWN.
        if (m.type == type)
            return QString::fromLatin1(m.text);
    }
    return QStringLiteral("UNKNOWN");
}

CommandType MidiMessage::TypeForMnemonic(const QString &word)
{
    for (const MnemonicInfo &m : kMnemonics) {
        // The stored form is trimmed so that the padded entries match words split from a line.
        if (word == QString::fromLatin1(m.text).trimmed())
            return m.type;
    }
    return CmdUnknown;
}

QString MidiMessage::GetData1Label(bool longForm) const
{
    switch (type) {
    case CmdProgChange:
        return longForm ? QStringLiteral("Program number") : QStringLiteral("Number  ");
    case CmdCtrlChange:
        return longForm ? QStringLiteral("Control number") : QStringLiteral("Number  ");
    case CmdSongSelect:
        return longForm ? QStringLiteral("Song number   ") : QStringLiteral("Number  ");
    case CmdNoteOn:
    case CmdNoteOff:
    case CmdAfterTouch:
        return longForm ? QStringLiteral("Note number   ") : QStringLiteral("Note    ");
    case CmdPitchBend:
        return longForm ? QStringLiteral("Fine pitch    ") : QStringLiteral("Fine    ");
    case CmdChanPressure:
        return longForm ? QStringLiteral("Pressure value") : QStringLiteral("Pressure");
    case CmdMtcQFrame:
        return longForm ? QStringLiteral("TimeCode value") : QStringLiteral("TimeCode");
    case CmdSongPosPtr:
        return longForm ? QStringLiteral("SPP fine value") : QStringLiteral("SPP Fine");
    default:
        return {};
    }
}

QString MidiMessage::GetData2Label(bool longForm) const
{
    switch (type) {
    case CmdCtrlChange:
        return longForm ? QStringLiteral("Control value ") : QStringLiteral("Value   ");
    case CmdNoteOn:
    case CmdNoteOff:
        return longForm ? QStringLiteral("Velocity value") : QStringLiteral("Velocity");
    case CmdPitchBend:
        return longForm ? QStringLiteral("Coarse pitch  ") : QStringLiteral("Coarse  ");
    case CmdSongPosPtr:
        return longForm ? QStringLiteral("SPP coarse val") : QStringLiteral("Coarse  ");
    case CmdAfterTouch:
        return longForm ? QStringLiteral("Pressure value") : QStringLiteral("Pressure");
    default:
        return {};
    }
}

QString MidiMessage::GetTextLine(bool pcOffset) const
{
    QString line =
        (IsSystem() || status >= 0xF0) ? QStringLiteral("--") : Digits(GetChannel() + 1, 2);
    line += QLatin1Char(' ') + GetMnemonic();
    const int length = GetLength();
    // Only the data bytes the length includes are written, so a length-2 message gets data1 alone.
    if (length > 1) {
        // Variables (0x80 and above) have no program numbering to shift.
        const bool shift = pcOffset && type == CmdProgChange && data1 <= 127;
        line += QLatin1Char(' ') + Digits(data1 + (shift ? 1 : 0), 3);
    }
    if (length > 2)
        line += QLatin1Char(' ') + Digits(data2, 3);
    // The line is padded to 16 but not cut. For example, channel 1, CC 7, value 100 gives "01 CC
    // 007 100", exactly 16 characters.
    return line.leftJustified(16);
}

QString MidiMessage::GetDisplayText(bool pcOffset) const
{
    QString text = (IsSystem() || status >= 0xF0)
                       ? QStringLiteral("   --")
                       : QStringLiteral("Ch.%1").arg(Digits(GetChannel() + 1, 2));
    text += QStringLiteral(" | ") + MnemonicForType(int(type)) + QLatin1Char(' ');
    const int length = GetLength();
    if (length > 1)
        text += Digits(data1 + ((pcOffset && type == CmdProgChange) ? 1 : 0), 3);
    if (length > 2)
        text += QLatin1Char(' ') + Digits(data2, 3);
    return text.leftJustified(26);
}

QString MidiMessage::GetDescription(GlobalData *globals) const
{
    std::optional<GlobalData> fresh;
    if (!globals)
        globals = &fresh.emplace();
    GlobalData &n = *globals;
    QString text = (IsSystem() || status >= 0xF0)
                       ? QString(12, QLatin1Char(' '))
                       : n.ChannelName(GetChannel()).leftJustified(12, QLatin1Char(' '), true);
    text += QLatin1Char(' ') + KeywordForType(int(type)).leftJustified(13, QLatin1Char(' '), true);
    const int length = GetLength();
    if (length > 1)
        text += n.DataByteText(data1, type == CmdProgChange);
    if (length > 2)
        text += QLatin1Char(' ') + n.DataByteText(data2, false);
    return text.leftJustified(37);
}

MidiMessage *MidiMessage::FromText(const QString &line, bool pcOffset)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Columns are found by splitting on any run of blanks, so the padding that GetTextLine adds
    // disappears.
    const QStringList words = line.split(blanks);
    // A line needs at least a channel and a mnemonic; anything shorter yields null, and otherwise
    // the caller owns the new message.
    if (words.size() < 2)
        return nullptr;
    const QString channel = words[0].trimmed();
    // An unknown mnemonic still yields a message, of type CmdUnknown.
    auto *message = new MidiMessage(TypeForMnemonic(words[1].trimmed()));
    if (channel != QLatin1String("--"))
        message->SetChannel(quint8(channel.toInt() - 1));
    if (words.size() > 2) {
        quint8 value = quint8(words[2].toInt());
        // With pcOffset, values 1 to 128 read back as 0 to 127; other values, such as 0, are kept
        // as written.
        if (pcOffset && message->type == CmdProgChange && value >= 1 && value <= 128)
            --value;
        message->data1 = value;
    }
    if (words.size() > 3)
        message->data2 = quint8(words[3].toInt());
    return message;
}
