#pragma once

#include <QByteArray>

// The devices' own packing code, written apart from the program's builders so that the
// simulated devices check the program rather than agree with it by construction.
class SimPacking
{
public:
    static QByteArray Pack7in9(const QByteArray &data);
    // False on a cut-off group, a byte of 0x80 or above, or a wrong check byte.
    static bool Unpack7in9(const QByteArray &packed, QByteArray &data);
    static QByteArray Pack7in8(const QByteArray &data);
    // False on a byte of 0x80 or above.
    static bool Unpack7in8(const QByteArray &packed, int expected, QByteArray &data);
};
