/*
 * Random classic setups and test-data access for the classic model tests. Randomize copies the
 * mode flags into the setup first, then fills the channels, the global bytes and every preset, and
 * narrows each range to what the mode can store. ReadData loads a file from the folder named by
 * FCB_TEST_DATA. UnpackDump turns a patchdump back into the raw memory image.
 */
#include "FcbTestSupport.h"

#include "FCBPreset.h"
#include "FCBSetup.h"
#include "FCBSysexGenerator.h"

#include <QFile>

namespace FcbTest {

namespace {
quint8 Byte7(QRandomGenerator &rng)
{
    return quint8(rng.bounded(128));
}

bool Coin(QRandomGenerator &rng)
{
    return rng.bounded(2) == 1;
}

QString RandomText(QRandomGenerator &rng, int maxLength)
{
    QString text;
    // The length is 0..maxLength inclusive.
    const int n = rng.bounded(maxLength + 1);
    for (int i = 0; i < n; ++i) {
        // Printable Latin-1 only: control characters do not survive a file by design.
        int c = rng.bounded(0x20, 0x100);
        // Codes 0x7F..0x9F, DEL and the C1 controls, become lowercase letters; for example, 0x80
        // (128 % 26 = 24) becomes 'y'.
        if (c >= 0x7F && c < 0xA0)
            c = 'a' + (c % 26);
        text += QChar(c);
    }
    return text;
}
} // namespace

void Randomize(FCBSetup &setup, QRandomGenerator &rng, const Mode &mode, bool names)
{
    // The random values below are chosen to fit these flags.
    setup.SetZelFirmware(mode.zel);
    setup.SetFirmware103(mode.firmware103);
    setup.SetTogglingAllowed(mode.toggling);
    setup.SetStompMode(mode.stomp);
    // Sets channels 0 through GlobalChannelNote inclusive, each to 0..15.
    for (int i = 0; i <= GlobalChannelNote; ++i)
        setup.SetChannel(i, quint8(rng.bounded(16)));
    setup.SetGlobal(GlobalVelocity, quint8(rng.bounded(256)));
    // Each of these global indices gets 0 or 1.
    for (int i : {16, 20, 21, 22, 23, 24, 25, 26, 27})
        setup.SetGlobal(i, Coin(rng));
    if (mode.zel) {
        setup.SetGlobal(GlobalDeviceFlag, Coin(rng));
        setup.SetGlobal(GlobalStompsLowerRow, Coin(rng));
    }
    if (mode.stomp)
        setup.SetGlobal(GlobalDirectSelect, 0);
    // A relay state is 0..2 with the zel flag and 0..1 without it.
    const int relayStates = mode.zel ? 3 : 2;
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        FCBPreset *p = setup.PresetAt(i);
        for (int k = 0; k < 5; ++k) {
            p->pcEnabled[k] = Coin(rng);
            p->pc[k] = Byte7(rng);
            p->stomp[k] = rng.bounded(3);
        }
        // Stomp-bit presets keep PC slot 3 disabled and zero.
        if (p->IsStompBitPreset()) {
            p->pcEnabled[3] = false;
            p->pc[3] = 0;
        }
        p->cc1Enabled = Coin(rng);
        p->cc2Enabled = Coin(rng);
        p->noteEnabled = Coin(rng);
        // Toggling is only drawn when the zel flag is set; otherwise it stays false.
        p->toggle = mode.zel && Coin(rng);
        p->cc1Controller = Byte7(rng);
        p->cc2Controller = Byte7(rng);
        p->cc1Value = Byte7(rng);
        p->cc2Value = Byte7(rng);
        // Without the zel flag the alternate values stay 0.
        p->cc1Alt = mode.zel ? Byte7(rng) : 0;
        p->cc2Alt = mode.zel ? Byte7(rng) : 0;
        p->note = Byte7(rng);
        p->expACC = Byte7(rng);
        p->expBCC = Byte7(rng);
        p->expAMin = Byte7(rng);
        p->expBMin = Byte7(rng);
        p->expAMax = Byte7(rng);
        p->expBMax = Byte7(rng);
        p->sw1 = rng.bounded(relayStates);
        p->sw2 = rng.bounded(relayStates);
        p->expA = rng.bounded(relayStates);
        p->expB = rng.bounded(relayStates);
        if (names) {
            p->SetName(RandomText(rng, 16));
            p->SetComment(RandomText(rng, 60));
        }
    }
}

QByteArray ReadData(const QString &relativePath)
{
    // The path is the variable's value, '/', then the relative path. If the file cannot be opened
    // the result is empty, so a test can detect missing data.
    QFile file(qEnvironmentVariable("FCB_TEST_DATA") + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray UnpackDump(const QByteArray &dump)
{
    QByteArray image;
    // Drops the first 7 bytes and the last byte, so the slice has size - 8 bytes. The dump must
    // therefore hold at least 8 bytes.
    FCBSysexGenerator::Unpack7in8(QByteArrayView(dump).sliced(7, dump.size() - 8), image,
                                  FCBSetup::ImageSize);
    return image;
}

} // namespace FcbTest
