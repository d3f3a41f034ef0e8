#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

class FCBSetup;

// Shared helpers of the classic model tests.
namespace FcbTest {

// Mode of a random classic setup.
struct Mode
{
    bool zel = false;
    bool stomp = false;
    bool firmware103 = true;
    bool toggling = false;
};

// Fills the setup with random global bytes and presets that the memory image of the mode
// can hold (7-bit values, states the firmware knows, no toggling on the factory firmware).
void Randomize(FCBSetup &setup, QRandomGenerator &rng, const Mode &mode, bool names = false);

// A file below the tests' data folder; empty when missing.
QByteArray ReadData(const QString &relativePath);

// The memory image a patchdump carries, unpacked without the setup.
QByteArray UnpackDump(const QByteArray &dump);

} // namespace FcbTest
