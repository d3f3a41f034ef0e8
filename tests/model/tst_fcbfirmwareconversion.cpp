#include "FCBFirmwareConversion.h"
#include "FCBPreset.h"
#include "FCBSetup.h"

#include <QtTest>

#include <memory>

namespace {
using Target = FCBFirmwareConversion::Target;

Target target(bool zel, bool firmware103, bool toggling)
{
    Target t;
    t.zel = zel;
    t.firmware103 = firmware103;
    t.toggling = toggling;
    return t;
}

// FCB-Zel presets with their relays and pedals off: no "unchanged" state anywhere.
std::unique_ptr<FCBSetup> plainZel()
{
    auto setup = std::make_unique<FCBSetup>();
    setup->ResetFor(false);
    setup->SetZelFirmware(true);
    return setup;
}

std::unique_ptr<FCBSetup> makeSetup(const QString &kind)
{
    std::unique_ptr<FCBSetup> setup;
    if (kind == QLatin1String("toggles")) {
        setup = plainZel();
        setup->SetTogglingAllowed(true);
        FCBPreset *p = setup->PresetAt(0);
        p->cc1Enabled = true;
        p->cc1Controller = 1;
        p->toggle = true;
        p->cc1Alt = 99;
    } else if (kind == QLatin1String("stompbox")) {
        setup = std::make_unique<FCBSetup>();
        setup->ResetFor(true);
        setup->SetStompMode(true);
    } else if (kind == QLatin1String("pc4")) {
        setup = std::make_unique<FCBSetup>();
        setup->ResetFor(true);
        setup->SetStompMode(true);
        setup->SetFirmware103(true);
        FCBPreset *p = setup->PresetAt(1);
        p->pcEnabled[3] = true;
        p->pc[3] = 43;
        // A momentary stompbox with an alternate value.
        FCBPreset *s = setup->PresetAt(96);
        s->toggle = false;
        s->cc1Enabled = true;
        s->cc1Alt = 12;
    } else if (kind == QLatin1String("velocity")) {
        setup = plainZel();
        setup->SetGlobal(GlobalVelocity, 80);
    } else if (kind == QLatin1String("factory")) {
        setup = std::make_unique<FCBSetup>();
        setup->ResetFor(false);
        setup->PresetAt(4)->pcEnabled[1] = true;
        setup->PresetAt(4)->pc[1] = 17;
    } else if (kind == QLatin1String("factory unchanged bits")) {
        // Read from a file whose preset 1 carries the 'unchanged' bits of both relays and
        // both pedals, which the factory firmware ignores.
        FCBSetup written;
        written.ResetFor(false);
        written.BuildImage();
        QByteArray file = written.FileImage();
        for (int i : {10, 11, 13, 14})
            file[FCBSetup::FileHeaderSize + i] = char(file[FCBSetup::FileHeaderSize + i] | 0x80);
        setup = std::make_unique<FCBSetup>();
        if (!setup->LoadImage(file, true))
            return nullptr;
    } else if (kind == QLatin1String("stomp5")) {
        // Regular mode keeps the fifth stomp in the file.
        setup = plainZel();
        setup->PresetAt(11)->stomp[4] = TriOn;
        setup->PresetAt(39)->stomp[4] = TriOff;
    } else if (kind == QLatin1String("zel102")) {
        setup = plainZel();
        setup->SetFirmware103(false);
    } else if (kind.startsWith(QLatin1String("momentary 98")) ||
               kind == QLatin1String("latching 99")) {
        // Stompbox mode: the momentary stompbox 98 sends CC 11 100 when pressed and 12 when
        // released (0 before firmware 1.0.3); the latching stompbox 99 sends 100 when
        // switched on and 12 when switched off, and sets relay 1 the same way.
        setup = std::make_unique<FCBSetup>();
        setup->ResetFor(true);
        setup->SetStompMode(true);
        setup->SetFirmware103(!kind.endsWith(QLatin1String("1.0.2")));
        const bool latching = kind == QLatin1String("latching 99");
        FCBPreset *s = setup->PresetAt(latching ? 98 : 97);
        s->toggle = latching;
        s->cc1Enabled = true;
        s->cc1Controller = 11;
        s->cc1Value = 100;
        s->cc1Alt = 12;
        if (latching)
            s->sw1 = TriOn;
    } else if (kind == QLatin1String("regular 1.0.2")) {
        // Regular mode: presets 96 to 100 send CC 7 127 at every press and leave the relays
        // unchanged, preset 97 toggles between 127 and 20.
        setup = std::make_unique<FCBSetup>();
        setup->ResetFor(true);
        setup->SetFirmware103(false);
        setup->SetTogglingAllowed(true);
        for (int i = 95; i <= 99; ++i) {
            FCBPreset *p = setup->PresetAt(i);
            p->cc1Enabled = true;
            p->cc1Controller = 7;
            p->cc1Value = 127;
        }
        setup->PresetAt(96)->toggle = true;
        setup->PresetAt(96)->cc1Alt = 20;
    } else if (kind == QLatin1String("three toggles")) {
        setup = plainZel();
        setup->SetTogglingAllowed(true);
        for (int i : {2, 6, 96}) {
            FCBPreset *p = setup->PresetAt(i);
            p->cc1Enabled = true;
            p->cc1Controller = 1;
            p->toggle = true;
            p->cc1Alt = 99;
        }
    }
    if (setup)
        setup->PresetAt(2)->SetName(QStringLiteral("MINE"));
    return setup;
}
} // namespace

class TestFcbFirmwareConversion : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void applyHoldsWhatItSaves();
    void copyKeepsWhatNoImageCarries();
};

void TestFcbFirmwareConversion::table_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("zel");
    QTest::addColumn<bool>("firmware103");
    QTest::addColumn<bool>("toggling");
    QTest::addColumn<bool>("bytes");
    QTest::addColumn<bool>("otherKind");
    // The operation mode chosen with the firmware, as the logo dialog does (-1: none).
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("dropped");

    QTest::newRow("toggles to factory") << "toggles" << false << true << false << true << true << -1
                                        << "the CC value toggling of preset 1 is dropped";
    QTest::newRow("toggling off") << "toggles" << true << true << false << true << false << -1
                                  << "the CC value toggling of preset 1 is dropped";
    QTest::newRow("toggles stay") << "toggles" << true << true << true << false << false << -1
                                  << "";
    QTest::newRow("stompbox to factory")
        << "stompbox" << false << true << false << true << true << -1
        << "stompbox mode and the 'unchanged' switch states of presets 96 to 100 are dropped";
    QTest::newRow("1.0.3 to 1.0.2") << "pc4" << true << false << false << true << false << -1
                                    << "the PC 4 values of preset 2 and the release values of "
                                       "preset 97 are dropped";
    QTest::newRow("fifth stomps to factory")
        << "stomp5" << false << true << false << true << true << -1
        << "the stomp states of presets 12 and 40 are dropped";
    QTest::newRow("velocity to factory") << "velocity" << false << true << false << true << true
                                         << -1 << "the note velocity is dropped";
    QTest::newRow("factory to zel")
        << "factory" << true << true << false << true << true << -1 << "";
    QTest::newRow("factory with 'unchanged' bits to zel")
        << "factory unchanged bits" << true << true << false << true << true << -1 << "";
    QTest::newRow("factory to zel 1.0.2")
        << "factory" << true << false << false << true << true << -1 << "";
    QTest::newRow("1.0.2 to 1.0.3")
        << "zel102" << true << true << false << true << false << -1 << "";
    QTest::newRow("factory stays")
        << "factory" << false << true << false << false << false << -1 << "";

    // What a stompbox sends with its second values goes when it is no stompbox any more.
    const QString release = QStringLiteral("the release values of preset 98 are dropped");
    QTest::newRow("momentary stompbox to Regular mode")
        << "momentary 98" << true << true << false << true << false << 0 << release;
    QTest::newRow("momentary stompbox to Direct Select mode")
        << "momentary 98" << true << true << false << true << false << 2 << release;
    QTest::newRow("1.0.2 momentary stompbox to Regular mode")
        << "momentary 98 1.0.2" << true << false << false << true << false << 0 << release;
    QTest::newRow("momentary stompbox to 1.0.2")
        << "momentary 98" << true << false << false << true << false << -1 << release;
    QTest::newRow("momentary stompbox to factory")
        << "momentary 98" << false << true << false << true << true << -1
        << "stompbox mode, the 'unchanged' switch states of presets 96 to 100 and the release "
           "values of preset 98 are dropped";
    // Made a toggling preset it still sends its "off" values, but sets relay 1 at every press.
    QTest::newRow("latching stompbox to Regular mode")
        << "latching 99" << true << true << false << true << false << 0
        << "the 'off' switch states of preset 99 are dropped";
    QTest::newRow("latching stompbox to factory")
        << "latching 99" << false << true << false << true << true << -1
        << "stompbox mode, the 'unchanged' switch states of presets 96 to 100 and the 'off' "
           "values and 'off' switch states of preset 99 are dropped";
    // Regular presets that become latching stompboxes send their CC values at every other
    // press only; the toggling preset 97 keeps what it sends.
    QTest::newRow("1.0.2 Regular mode to stompbox mode")
        << "regular 1.0.2" << true << false << true << true << false << 1
        << "the steady CC values of presets 96 and 98 to 100 are dropped";
    QTest::newRow("toggling off, three presets")
        << "three toggles" << true << true << false << true << false << -1
        << "the CC value toggling of presets 3, 7 and 97 is dropped";
}

// Which conversions change the file, change its firmware, and what they drop; the setup
// itself is not touched by the question.
void TestFcbFirmwareConversion::table()
{
    QFETCH(QString, kind);
    QFETCH(bool, zel);
    QFETCH(bool, firmware103);
    QFETCH(bool, toggling);
    QFETCH(bool, bytes);
    QFETCH(bool, otherKind);
    QFETCH(int, mode);
    QFETCH(QString, dropped);
    std::unique_ptr<FCBSetup> setup = makeSetup(kind);
    QVERIFY(setup);
    setup->BuildImage();
    const QByteArray file = setup->FileImage();
    const int pc4 = setup->PresetAt(1)->pc[3];
    const Target before = FCBFirmwareConversion::TargetOf(*setup);

    // A mode is chosen as the logo dialog chooses it: with another firmware, the setup is
    // converted for it first, and the mode left is no loss of its own.
    const Target to = target(zel, firmware103, toggling);
    std::unique_ptr<FCBFirmwareConversion> conversion;
    std::unique_ptr<FCBSetupChange> modeChange;
    if (mode < 0) {
        conversion = std::make_unique<FCBFirmwareConversion>(*setup, to);
        QCOMPARE(conversion->ChangesKind(), otherKind);
    } else {
        const bool otherFirmware = setup->IsZel() != zel;
        QCOMPARE(otherFirmware, otherKind);
        modeChange = std::make_unique<FCBSetupChange>(
            *setup,
            [&](FCBSetup &copy) {
                if (otherFirmware)
                    FCBFirmwareConversion::Convert(copy, to);
                copy.SetOperationMode(mode, false);
            },
            !otherFirmware);
    }
    const FCBSetupChange &change = conversion ? conversion->Change() : *modeChange;
    QCOMPARE(change.ChangesBytes(), bytes);
    QCOMPARE(change.Drops(), !dropped.isEmpty());
    QCOMPARE(change.Dropped().Text(), dropped);
    setup->BuildImage();
    QCOMPARE(setup->FileImage(), file);
    QCOMPARE(int(setup->PresetAt(1)->pc[3]), pc4);
    const Target after = FCBFirmwareConversion::TargetOf(*setup);
    QCOMPARE(after.zel, before.zel);
    QCOMPARE(after.firmware103, before.firmware103);
    QCOMPARE(after.toggling, before.toggling);

    // Applied, the setup holds what the conversion said, for the firmware it was made for.
    change.Apply(*setup);
    QCOMPARE(setup->FileImage(), change.Changed().FileImage());
    QCOMPARE(setup->IsZel(), zel);
    QCOMPARE(setup->Global(GlobalFirmware103) != 0, firmware103);
    QCOMPARE(setup->TogglingAllowed(), toggling);
    if (mode >= 0) {
        QCOMPARE(setup->StompMode(), mode == 1);
        QCOMPARE(setup->Global(GlobalDirectSelect) != 0, mode == 2);
    }
    QCOMPARE(setup->PresetAt(2)->GetName(), QStringLiteral("MINE"));
    QCOMPARE(setup->FileImage() != file, bytes);
}

// After a conversion the presets hold no value their file lost: the PC 4 of a stompbox-mode
// preset that firmware 1.0.2 has no place for is gone from the preset too.
void TestFcbFirmwareConversion::applyHoldsWhatItSaves()
{
    std::unique_ptr<FCBSetup> setup = makeSetup(QStringLiteral("pc4"));
    const FCBFirmwareConversion conversion(*setup, target(true, false, false));
    conversion.Apply(*setup);
    const FCBPreset *p = setup->PresetAt(1);
    QVERIFY(!p->pcEnabled[3]);
    QCOMPARE(int(p->pc[3]), 0);
    QCOMPARE(int(setup->PresetAt(96)->cc1Alt), 0);
    FCBSetup reread;
    QVERIFY(reread.LoadImage(setup->FileImage(), true));
    QVERIFY(reread.Equals(setup.get()));
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        QCOMPARE(int(reread.PresetAt(i)->pc[3]), int(setup->PresetAt(i)->pc[3]));
        QCOMPARE(reread.PresetAt(i)->pcEnabled[3], setup->PresetAt(i)->pcEnabled[3]);
    }
}

// A copy in file form keeps what the image does not carry.
void TestFcbFirmwareConversion::copyKeepsWhatNoImageCarries()
{
    FCBSetup unit;
    QByteArray image(FCBSetup::ImageSize, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i % 0x7F);
    image[2031] = char(0xFF); // a factory image
    QVERIFY(unit.LoadImage(image, false));
    QVERIFY(unit.HasFactoryBytesFromUnit());

    FCBSetup setup;
    setup.SetZelFirmware(true);
    setup.TakeFactoryBytes(unit);
    setup.SetTogglingAllowed(true);
    setup.SetFirmware103(false);
    setup.SetGlobal(GlobalCalAMin, 9);
    setup.SetGlobal(GlobalCalValid, 1);
    setup.PresetAt(7)->toggle = true;
    FCBSetup copy;
    copy.CopyFileForm(setup);
    QCOMPARE(copy.FileImage(), setup.FileImage());
    QCOMPARE(copy.FactoryBytes(), setup.FactoryBytes());
    QVERIFY(copy.HasFactoryBytesFromUnit());
    QVERIFY(copy.TogglingAllowed());
    QCOMPARE(int(copy.Global(GlobalFirmware103)), 0);
    QVERIFY(!copy.PresetAt(3)->firmware103);
    QCOMPARE(int(copy.Global(GlobalCalAMin)), 9);
    QCOMPARE(int(copy.Global(GlobalCalValid)), 1);
    QVERIFY(copy.PresetAt(7)->toggle);
    // Reloaded in place, the setup keeps the same.
    setup.ReloadFileForm();
    QCOMPARE(setup.FileImage(), copy.FileImage());
    QVERIFY(setup.TogglingAllowed());
    QCOMPARE(int(setup.Global(GlobalCalAMin)), 9);
}

QTEST_GUILESS_MAIN(TestFcbFirmwareConversion)
#include "tst_fcbfirmwareconversion.moc"
