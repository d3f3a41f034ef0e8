#include "CableRig.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "FCBSysexGenerator.h"

#include <QFile>
#include <QtTest>

namespace {
QByteArray Capture(const QString &name)
{
    QFile file(qEnvironmentVariable("FCB_TEST_DATA") + QStringLiteral("/fcb1010-factory/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray ImageOf(const QByteArray &dump)
{
    QByteArray image;
    FCBSysexGenerator::Unpack7in8(QByteArrayView(dump).sliced(7, dump.size() - 8), image, 2048);
    return image;
}
} // namespace

// A simulated factory-firmware FCB1010 holding a real capture: receive its setup, edit one
// preset, send it back with read-back, and check that the unit's own bytes survived.
class TestFcbFactoryUnit : public QObject
{
    Q_OBJECT

private slots:
    void receiveEditSendReadBack_data()
    {
        QTest::addColumn<QString>("capture");
        QTest::newRow("v-amp") << QStringLiteral("v-amp.syx");
        QTest::newRow("guitar amps") << QStringLiteral("b-guitar-amps.syx");
        QTest::newRow("bass v-amp") << QStringLiteral("bass-v-amp.syx");
    }

    void receiveEditSendReadBack()
    {
        QFETCH(QString, capture);
        const QByteArray dump = Capture(capture);
        QCOMPARE(dump.size(), 2352);
        const QByteArray unitImage = ImageOf(dump);

        CableRig rig(CableRig::Fcb);
        rig.fcb.SetSettings(FcbSim::FactorySettings());
        rig.fcb.SetImage(unitImage);
        QVERIFY(rig.Connect());

        rig.proc->RequestFcbPatchdump();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.dumps->size(), 1);
        FCBSetup setup; // controller type 7: no FCB-Zel
        QVERIFY2(setup.FromSysEx(rig.proc->receivedData()), qPrintable(setup.lastError));
        QCOMPARE(setup.Global(GlobalRunningStatus), quint8(1));
        QCOMPARE(setup.Global(GlobalMidiMerge), quint8(1));
        QCOMPARE(setup.Global(GlobalDirectSelect), quint8(0));

        FCBPreset *p = setup.PresetAt(42);
        p->SetValue(FieldPC3, 99);
        p->SetValue(FieldNote, 61);
        setup.BuildImage();
        rig.proc->SendPatchdump(setup.Patchdump(), false, true);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.errors->size(), 0);
        QCOMPARE(rig.dumps->size(), 2);

        // The unit holds the edit and nothing else changed, above all not its global area.
        const QByteArray after = rig.fcb.Image();
        QCOMPARE(after.mid(1600), unitImage.mid(1600));
        for (int i = 0; i < 1600; ++i) {
            if (i / 16 != 42)
                QVERIFY2(after[i] == unitImage[i], qPrintable(QString::number(i)));
        }
        QCOMPARE(quint8(after[16 * 42 + 2]), quint8(99));
        QCOMPARE(quint8(after[16 * 42 + 15]), quint8(61));

        // The read-back verifies against what was sent.
        FCBSetup back;
        QVERIFY(back.FromSysEx(rig.proc->receivedData()));
        QVERIFY(back.Equals(&setup));
    }
};

QTEST_GUILESS_MAIN(TestFcbFactoryUnit)
#include "tst_fcbfactoryunit.moc"
