/*
 * Default names for command descriptions when no setup supplies its own: variables and channels
 * counted from 1 and zero-padded, data bytes split into plain values, variables and two random
 * markers, and masks shown in hex or as switch lists. Or shares one default instance for a null
 * lookup.
 */
#include "CommandNames.h"

#include <QStringList>

CommandNames::~CommandNames() = default;

QString CommandNames::VariableName(int index)
{
    if (index < 0 || index > 99)
        return {};
    return QStringLiteral("Var %1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

QString CommandNames::ChannelName(int index)
{
    if (index < 0 || index > 15)
        return {};
    return QStringLiteral("Channel %1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

QString CommandNames::DataByteText(quint8 byte, bool programNumbering)
{
    // Example: 0x05 gives "005", 0x82 gives "Var 03" padded to eight, 0xE4 gives "random"; 0xE6
    // and above give an empty string.
    if (byte < 0x80) {
        const int shown = byte + ((programNumbering && ProgramOffset()) ? 1 : 0);
        return QStringLiteral("%1").arg(shown, 3, 10, QLatin1Char('0'));
    }
    if (byte <= 0xE3)
        return VariableName(byte - 0x80).leftJustified(8, QLatin1Char(' '), true);
    if (byte == 0xE4)
        return QStringLiteral("random");
    if (byte == 0xE5)
        return QStringLiteral("prev.random");
    return {};
}

bool CommandNames::ProgramOffset()
{
    return false;
}

QString CommandNames::DisplayModeName(int mode)
{
    return QString::number(mode);
}

QString CommandNames::DisplayMaskText(int mask)
{
    return QStringLiteral("0x%1").arg(mask & 0xFF, 2, 16, QLatin1Char('0'));
}

QString CommandNames::SwitchMaskText(int mask)
{
    QStringList switches;
    // Example: mask 0x0005 gives "1,3", switches counted from 1.
    for (int bit = 0; bit < 16; ++bit) {
        if (mask & (1 << bit))
            switches << QString::number(bit + 1);
    }
    return switches.join(QLatin1Char(','));
}

CommandNames &CommandNames::Or(CommandNames *names)
{
    // Stateless defaults: one shared instance serves every caller and thread.
    static CommandNames defaults;
    return names ? *names : defaults;
}
