// Changes that rewrite a module setup's presets, on random setups: a change that is only
// looked at leaves the setup byte for byte as it was, and an applied change leaves a setup
// that holds exactly what its file then holds (saved, reopened and exported as text, it
// reads the same).
#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MidiMessage.h"
#include "ModuleEdits.h"
#include "Preset.h"
#include "Setup.h"
#include "SetupChange.h"
#include "SetupFixture.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestSetupChange : public QObject
{
    Q_OBJECT

private slots:
    void randomChanges_data();
    void randomChanges();
    void words_data();
    void words();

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

void TestSetupChange::words_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("dropped");
    // Switch 5 made global in bank 1 clears presets 15 to 95 of that switch, and what refers
    // to them: SWELL's heel (preset 55) or tip (preset 65), WAH's the other way round.
    QTest::newRow("a heel preset goes") << "global, SWELL heel"
                                        << "the heel preset of pedal setup SWELL is dropped";
    QTest::newRow("a tip preset goes") << "global, SWELL tip"
                                       << "the tip preset of pedal setup SWELL is dropped";
    QTest::newRow("both go") << "global, SWELL heel and tip"
                             << "the heel and tip presets of pedal setup SWELL are dropped";
    QTest::newRow("two heels go") << "global, SWELL heel, WAH heel"
                                  << "the heel presets of pedal setups SWELL and WAH "
                                     "are dropped";
    QTest::newRow("a heel and another's tip go")
        << "global, SWELL heel, WAH tip"
        << "the heel preset of pedal setup SWELL and the tip preset of pedal setup WAH are "
           "dropped";
    // The content holds the heel and tip presets: another setting is named on its own.
    QTest::newRow("a comment changes") << "SWELL comment"
                                       << "the comment of pedal setup SWELL is dropped";
    QTest::newRow("a setting changes") << "SWELL controller"
                                       << "the settings of pedal setup SWELL are dropped";
    QTest::newRow("a heel goes and a setting changes")
        << "global, SWELL heel, SWELL controller"
        << "the heel preset and settings of pedal setup SWELL are dropped";
    // The verb follows the noun: one toggling each, said once for all.
    QTest::newRow("toggling of three presets") << "toggles 3 7 97"
                                               << "the toggling of presets 3, 7 and 97 is dropped";
    QTest::newRow("two global switches")
        << "Direct Select, switches 3 and 5"
        << "the global settings of foot switches 3 and 5 are dropped";
    QTest::newRow("one global switch") << "Direct Select, switch 5"
                                       << "the global setting of foot switch 5 is dropped";
    // "3>6": preset 3 switches stompbox 6, among its other commands. Direct Select makes
    // every preset a patch: only the commands that switch a stompbox go, and only they are
    // named.
    QTest::newRow("one command that switches a stompbox")
        << "Direct Select, 3>6"
        << "the commands of preset 3 that switch preset 6 and the kind of preset 6 are dropped";
    QTest::newRow("two presets switch one stompbox")
        << "Direct Select, 3>6, 7>6"
        << "the commands of presets 3 and 7 that switch preset 6 and the kind of preset 6 are "
           "dropped";
    QTest::newRow("one preset switches two stompboxes")
        << "Direct Select, 3>5, 3>6"
        << "the commands of preset 3 that switch presets 5 and 6 and the kinds of presets 5 and "
           "6 are dropped";
    QTest::newRow("presets switch different stompboxes")
        << "Direct Select, 3>5, 7>6"
        << "the commands of preset 3 that switch preset 5, the kinds of presets 5 and 6 and the "
           "commands of preset 7 that switch preset 6 are dropped";
    // Preset 2 holds nothing but that command: it loses all it sends all the same.
    QTest::newRow("a preset's only command switches a stompbox")
        << "Direct Select, 2>6"
        << "the commands of preset 2 that switch preset 6 and the kind of preset 6 are dropped";
    // A preset the file leaves out loses all its commands, whatever they do.
    QTest::newRow("a preset left out switched a stompbox")
        << "Direct Select, 991>6"
        << "the kind of preset 6 and the commands of preset 991 are dropped";
    // Made global in bank 1, switch 5 clears preset 25: what switched it goes.
    QTest::newRow("a cleared stompbox") << "global, 3>25"
                                        << "the commands of preset 3 that switch preset 25 and "
                                           "the kind of preset 25 are dropped";
}

// What a change drops of pedal setups, of presets several at a time and of the global
// switches is named as it is: the heel or the tip that goes, a comment as a comment, and a
// verb that agrees with what it names.
void TestSetupChange::words()
{
    QFETCH(QString, edit);
    QFETCH(QString, dropped);
    Setup setup;
    setup.globalData->SetControllerType(Setup::ControllerTypeDhFcb);
    setup.globalData->SetOperationMode(RegularMode);
    const auto pedal = [&](const QString &name, int heel, int tip) {
        auto *p = static_cast<ExpressionPedalSetup *>(setup.InsertNewItem(
            int(setup.ListForType(ItemExprPedal)->size()), ItemExprPedal, name));
        p->SetController(11);
        p->SetHeelPreset(heel >= 0 ? setup.FixedPreset(heel) : nullptr);
        p->SetTipPreset(tip >= 0 ? setup.FixedPreset(tip) : nullptr);
    };
    // Presets 3, 7 and 55 keep what the edits leave alone: a heel or tip that stays.
    const bool swellHeel = edit.contains(QLatin1String("SWELL heel"));
    const bool swellTip =
        edit.contains(QLatin1String("SWELL tip")) || edit.contains(QLatin1String("heel and tip"));
    pedal(QStringLiteral("SWELL"), swellHeel ? 54 : 2, swellTip ? 64 : 6);
    pedal(QStringLiteral("WAH"), edit.contains(QLatin1String("WAH heel")) ? 54 : 2,
          edit.contains(QLatin1String("WAH tip")) ? 64 : 6);
    for (int i : {2, 6, 96}) {
        setup.FixedPreset(i)->SetToggle(true);
        setup.FixedPreset(i)->GetFirstStream() << new MidiMessage(0xB0, 7, quint8(i));
    }
    // "3>6": preset 3 switches preset 6, made a stompbox.
    static const QRegularExpression switches(QStringLiteral("(\\d+)>(\\d+)"));
    for (auto it = switches.globalMatch(edit); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        Preset *effect = setup.FixedPreset(match.captured(2).toInt() - 1);
        effect->SetType(ItemStompbox);
        auto *activate = new CustomMessage(CmdActivateEffect);
        activate->SetItem(effect);
        activate->SetParam3(1);
        setup.FixedPreset(match.captured(1).toInt() - 1)->GetFirstStream() << activate;
    }
    if (edit.contains(QLatin1String("switches 3 and 5")))
        setup.globalData->SetGlobalSwitch(2, true);
    if (edit.contains(QLatin1String("switch")))
        setup.globalData->SetGlobalSwitch(4, true);
    // The setup a user has open: read from its file.
    {
        const QByteArray file = Saved(setup);
        QVERIFY(!file.isEmpty());
        QVERIFY2(setup.FromImage(file, true), qPrintable(setup.lastError));
    }
    const QByteArray before = Saved(setup);

    const SetupChange change(setup, [&](Setup &copy, SetupChange &c) {
        const auto swell = [&copy] {
            return static_cast<ExpressionPedalSetup *>(copy.ListForType(ItemExprPedal)->first());
        };
        if (edit.startsWith(QLatin1String("global")))
            ModuleEdits::ToggleGlobalSwitch(copy, 1, 4, c);
        if (edit.startsWith(QLatin1String("Direct Select")))
            ModuleEdits::ChooseOperationMode(copy, DirectSelectMode, 100);
        if (edit.contains(QLatin1String("SWELL comment")))
            swell()->SetComment(QStringLiteral("for the wah"));
        if (edit.contains(QLatin1String("SWELL controller")))
            swell()->SetController(12);
        if (edit.startsWith(QLatin1String("toggles")))
            for (int i : {2, 6, 96})
                copy.FixedPreset(i)->SetToggle(false);
    });
    QVERIFY2(!change.Failed(), qPrintable(change.Error()));
    QCOMPARE(change.Dropped().Text(), dropped);
    QCOMPARE(Saved(setup), before);
}

QTEST_GUILESS_MAIN(TestSetupChange)
#include "tst_setupchange.moc"
