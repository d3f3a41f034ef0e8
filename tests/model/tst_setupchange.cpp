// Changes that rewrite a module setup's presets, on random setups: a change that is only
// looked at leaves the setup byte for byte as it was, and an applied change leaves a setup
// that holds exactly what its file then holds (saved, reopened and exported as text, it
// reads the same).
#include "GlobalData.h"
#include "ModuleEdits.h"
#include "Setup.h"
#include "SetupChange.h"
#include "SetupFixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

class TestSetupChange : public QObject
{
    Q_OBJECT

private slots:
    void randomChanges_data();
    void randomChanges();

private:
    QTemporaryDir dir;
    static QByteArray Saved(Setup &setup)
    {
        if (!setup.BuildImage())
            return {};
        return setup.FileData();
    }
    QByteArray Text(Setup &setup)
    {
        const QString path = dir.filePath(QStringLiteral("setup.txt"));
        QString error;
        if (!setup.ExportTextFull(path, &error))
            return error.toLatin1();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

void TestSetupChange::randomChanges_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<quint32>("seed");
    for (const char *edit : {"global switches", "Direct Select", "Direct Select 20 stomps",
                             "Direct Bank Select", "Direct Select and back"})
        for (quint32 seed : {11u, 12u, 13u, 14u})
            QTest::addRow("%s seed %u", edit, seed) << QString::fromLatin1(edit) << seed;
}

void TestSetupChange::randomChanges()
{
    QFETCH(QString, edit);
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    Setup setup;
    FillRandomSetup(setup, rng, ControllerDHFCB, 4);
    // Some switches global and a bank count below the most, as users leave them.
    setup.globalData->GLOBAL_SWITCHES_L = quint8(rng.bounded(256)) & 0x9A;
    setup.globalData->NUM_BANKS = quint8(5 + rng.bounded(96));
    // What the file leaves out is gone once the setup is read back from it: that is the
    // setup a user has open.
    {
        const QByteArray file = Saved(setup);
        QVERIFY(!file.isEmpty());
        QVERIFY2(setup.FromImage(file, true), qPrintable(setup.lastError));
    }
    const QByteArray before = Saved(setup);
    const QByteArray textBefore = Text(setup);

    const int bank = int(rng.bounded(setup.globalData->FixedPresetBanks()));
    const int sw = int(rng.bounded(10));
    const SetupChange::Edit run = [&](Setup &copy, SetupChange &change) {
        if (edit == QLatin1String("global switches")) {
            ModuleEdits::ToggleGlobalSwitch(copy, bank, sw, change);
        } else if (edit == QLatin1String("Direct Select")) {
            ModuleEdits::ChooseOperationMode(copy, DirectSelectMode, 100);
        } else if (edit == QLatin1String("Direct Select 20 stomps")) {
            ModuleEdits::ChooseOperationMode(copy, DirectSelect20StompsMode, 100);
        } else if (edit == QLatin1String("Direct Bank Select")) {
            ModuleEdits::ChooseOperationMode(copy, DirectBankSelectMode, 100);
        } else {
            ModuleEdits::ChooseOperationMode(copy, DirectSelectMode, 100);
            ModuleEdits::ChooseOperationMode(copy, RegularMode, 100);
        }
    };

    {
        SetupChange looked(setup, run);
        QVERIFY2(!looked.Failed(), qPrintable(looked.Error()));
    }
    QCOMPARE(Saved(setup), before);
    QCOMPARE(Text(setup), textBefore);

    SetupChange change(setup, run);
    QVERIFY2(!change.Failed(), qPrintable(change.Error()));
    const bool drops = change.Drops();
    change.Apply(setup);
    const QByteArray after = Saved(setup);
    const QByteArray text = Text(setup);
    Setup reopened;
    QVERIFY2(reopened.FromImage(after, true), qPrintable(reopened.lastError));
    QCOMPARE(Saved(reopened), after);
    QCOMPARE(Text(reopened), text);
    if (edit == QLatin1String("Direct Bank Select"))
        QVERIFY2(!drops, "Direct Bank Select keeps every preset");
}

QTEST_GUILESS_MAIN(TestSetupChange)
#include "tst_setupchange.moc"
