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
    QTest::addColumn<QString>("dropped");

    QTest::newRow("toggles to factory") << "toggles" << false << true << false << true << true
                                        << "the CC value toggling of preset 1 is dropped";
    QTest::newRow("toggling off") << "toggles" << true << true << false << true << false
                                  << "the CC value toggling of preset 1 is dropped";
    QTest::newRow("toggles stay") << "toggles" << true << true << true << false << false << "";
    QTest::newRow("stompbox to factory")
        << "stompbox" << false << true << false << true << true
        << "stompbox mode and the 'unchanged' switch states of presets 96 to 100 are dropped";
    QTest::newRow("1.0.3 to 1.0.2") << "pc4" << true << false << false << true << false
                                    << "the PC 4 values of preset 2 and the alternate CC values "
                                       "of preset 97 are dropped";
    QTest::newRow("fifth stomps to factory") << "stomp5" << false << true << false << true << true
                                             << "the stomp states of presets 12 and 40 are dropped";
    QTest::newRow("velocity to factory")
        << "velocity" << false << true << false << true << true << "the note velocity is dropped";
    QTest::newRow("factory to zel") << "factory" << true << true << false << true << true << "";
    QTest::newRow("factory with 'unchanged' bits to zel")
        << "factory unchanged bits" << true << true << false << true << true << "";
    QTest::newRow("factory to zel 1.0.2")
        << "factory" << true << false << false << true << true << "";
    QTest::newRow("1.0.2 to 1.0.3") << "zel102" << true << true << false << true << false << "";
    QTest::newRow("factory stays") << "factory" << false << true << false << false << false << "";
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
    QFETCH(QString, dropped);
    std::unique_ptr<FCBSetup> setup = makeSetup(kind);
    QVERIFY(setup);
    setup->BuildImage();
    const QByteArray file = setup->FileImage();
    const int pc4 = setup->PresetAt(1)->pc[3];
    const Target before = FCBFirmwareConversion::TargetOf(*setup);

    const FCBFirmwareConversion conversion(*setup, target(zel, firmware103, toggling));
    QCOMPARE(conversion.ChangesBytes(), bytes);
    QCOMPARE(conversion.ChangesKind(), otherKind);
    QCOMPARE(conversion.Drops(), !dropped.isEmpty());
    QCOMPARE(conversion.DroppedText(), dropped);
    setup->BuildImage();
    QCOMPARE(setup->FileImage(), file);
    QCOMPARE(int(setup->PresetAt(1)->pc[3]), pc4);
    const Target after = FCBFirmwareConversion::TargetOf(*setup);
    QCOMPARE(after.zel, before.zel);
    QCOMPARE(after.firmware103, before.firmware103);
    QCOMPARE(after.toggling, before.toggling);

    // Applied, the setup holds what the conversion said, for the firmware it was made for.
    conversion.Apply(*setup);
    QCOMPARE(setup->FileImage(), conversion.Converted().FileImage());
    QCOMPARE(setup->IsZel(), zel);
    QCOMPARE(setup->Global(GlobalFirmware103) != 0, firmware103);
    QCOMPARE(setup->TogglingAllowed(), toggling);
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
