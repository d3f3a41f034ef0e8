#include "CommandList.h"
#include "CustomMessage.h"
#include "EditorPanels.h"
#include "ExpressionPedalSetup.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "FcbSim.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "MidiCable.h"
#include "MidiMessage.h"
#include "PedalBoard.h"
#include "PictureDriver.h"
#include "Preset.h"
#include "PresetConfigCtrl.h"
#include "ReadBack.h"
#include "ScriptedPrompter.h"
#include "Setup.h"
#include "SwitchSimulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
MidiMessage *Pc(int program, int channel = 0)
{
    return new MidiMessage(quint8(0xC0 | channel), quint8(program), 0);
}

CustomMessage *Activate(Preset *effect, bool on)
{
    auto *command = new CustomMessage(CmdActivateEffect);
    command->SetItem(effect);
    command->SetParam3(on ? 1 : 0);
    return command;
}

// The lines the simulator shows for these programs on channel 1.
QString pcLines(const QList<int> &programs)
{
    QStringList lines;
    for (int p : programs)
        lines << MidiMessage(0xC0, quint8(p), 0).GetDisplayText(true);
    return lines.join(QLatin1Char('\n'));
}

QTimer *repeatTimer(MainWindow *w)
{
    return w->findChild<QTimer *>(QStringLiteral("repeatTimer"));
}

// The open preset screen's editor of the window's controller kind: the index of the preset
// it edits (-1: none) and its name and comment fields.
struct ShownEditor
{
    int index;
    QLineEdit *name;
    QLineEdit *comment;
};

NamedItem *presetAt(MainWindow *w, const SwitchSimulator *sim, int index)
{
    if (w->controllerType() == 5)
        return sim->modulePreset(index);
    return sim->classicPreset(index);
}

ShownEditor presetEditor(MainWindow *w, const SwitchSimulator *sim)
{
    const bool module = w->controllerType() == 5;
    QWidget *panel = module ? static_cast<QWidget *>(w->editorPanels()->presetConfig())
                            : w->editorPanels()->classicPreset();
    const NamedItem *shown =
        module ? static_cast<NamedItem *>(w->editorPanels()->presetConfig()->preset())
               : w->editorPanels()->classicPreset()->preset();
    int index = -1;
    for (int i = 0; shown && i < SwitchSimulator::PresetCount && index < 0; ++i)
        if (presetAt(w, sim, i) == shown)
            index = i;
    return {index, panel->findChild<QLineEdit *>("txtName"),
            panel->findChild<QLineEdit *>(module ? "txtComment" : "txtAnnotation")};
}

// The texts of a stream's commands, as the editor's rows show them.
QStringList commandTexts(const MessageStream &stream, bool pcOffset)
{
    QStringList texts;
    for (const Command *command : stream)
        texts << command->GetDisplayText(pcOffset);
    return texts;
}

QStringList rowTexts(const CommandList *list)
{
    QStringList texts;
    for (int row = 0; row < list->table()->rowCount(); ++row)
        texts << list->table()->item(row, 0)->text();
    return texts;
}

// The open module editor shows what the preset holds now, its lists on the preset's own
// streams, and what is changed there lands in the preset.
void verifyEditorShows(PresetConfigCtrl *panel, Preset *preset, const QString &typed, bool pcOffset)
{
    QCOMPARE(panel->preset(), preset);
    QCOMPARE(panel->findChild<QLineEdit *>("txtName")->text(), preset->GetName());
    auto *comment = panel->findChild<QLineEdit *>("txtComment");
    QCOMPARE(comment->text(), preset->GetComment());
    QCOMPARE(panel->firstList()->commandList(), &preset->GetFirstStream());
    QCOMPARE(panel->secondList()->commandList(), &preset->GetSecondStream());
    QVERIFY(panel->firstList()->matchesStream());
    QVERIFY(panel->secondList()->matchesStream());
    QCOMPARE(rowTexts(panel->firstList()), commandTexts(preset->GetFirstStream(), pcOffset));
    QCOMPARE(rowTexts(panel->secondList()), commandTexts(preset->GetSecondStream(), pcOffset));
    comment->selectAll();
    QTest::keyClicks(comment, typed);
    QCOMPARE(preset->GetComment(), typed);
    if (preset->GetFirstStream().isEmpty())
        return;
    // The first command is the one shown: a value typed there is its own.
    QCOMPARE(panel->currentCommand(), preset->GetFirstStream().first());
    auto *message = qobject_cast<MidiMessage *>(preset->GetFirstStream().first());
    QVERIFY(message);
    auto *value = panel->findChild<QSpinBox *>("numValue1");
    value->setValue(value->value() == 100 ? 101 : 100);
    QCOMPARE(int(message->data1) + (pcOffset ? 1 : 0), value->value());
    QCOMPARE(panel->firstList()->table()->item(0, 0)->text(), message->GetDisplayText(pcOffset));
}

QList<int> litPresets(const SwitchSimulator *sim)
{
    QList<int> lit;
    for (int i = 0; i < SwitchSimulator::PresetCount; ++i)
        if (sim->presetState(i))
            lit << i;
    return lit;
}
} // namespace

// The picture plays the controller: presses, banks, modes, pedals, screens and the
// indicators that change presets and switches.
class TestSwitchSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void moduleRegularPressAndRelease();
    void banksByMode_data();
    void banksByMode();
    void directSelectDigits();
    void toggledStreams_data();
    void toggledStreams();
    void stompboxesAndMomentary();
    void loopWarningStillShowsOutput();
    void classicRepeatFilter();
    void classicToggleInTheLastBank();
    void classicGlobalStompsAndPedals();
    void repeatTimerIntervals();
    void doubleClickOnStompboxSwitch();
    void doubleClickOnStompIndicatorActsOnce();
    void pedalLines();
    void screenStates();
    void toggleShowsTheScreen_data();
    void toggleShowsTheScreen();
    void stompIndicators_data();
    void stompIndicators();
    void kindChangeKeepsEditorOnSelection_data();
    void kindChangeKeepsEditorOnSelection();
    void indicatorDropsSelectionFromSimulator_data();
    void indicatorDropsSelectionFromSimulator();
    void globalSwitch_data();
    void globalSwitch();
    void editorFollowsThePlayedPreset_data();
    void editorFollowsThePlayedPreset();
    void editorAfterGlobalIndicator_data();
    void editorAfterGlobalIndicator();
    void presetScreenShowsTheSelectedBank_data();
    void presetScreenShowsTheSelectedBank();
    void closingAScreenKeepsBankAndSelection_data();
    void closingAScreenKeepsBankAndSelection();
    void globalSwitchDropsStompActivations_data();
    void globalSwitchDropsStompActivations();
    void globalSwitchMovesThePreset_data();
    void globalSwitchMovesThePreset();
    void globalSwitchSelectsWhatTheFileKeeps();
    void globalSwitchOutput_data();
    void globalSwitchOutput();

    void badBankCounts_data();
    void badBankCounts();
    void presetScreenWithoutSelection();
    void globalSwitchLampFollows();
    void modeThreeNamesKeptOnAdoption();
};

void TestSwitchSim::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("fcbtest"));
}

void TestSwitchSim::init()
{
    QSettings().clear();
}

void TestSwitchSim::moduleRegularPressAndRelease()
{
    Setup *setup = PictureDriver::moduleSetup();
    Preset *p = setup->FixedPreset(12);
    p->SetName(QStringLiteral("LEAD"));
    p->GetFirstStream() << Pc(5) << Pc(6);
    p->GetSecondStream() << Pc(9);
    PictureDriver d(5, setup, nullptr);
    d.pressSwitch(SwitchSimulator::SwitchUp);
    QCOMPARE(d.sim()->currentBank(), 1);
    d.press(d.switchPoint(2));
    QCOMPARE(d.presetTitle(), QStringLiteral("MIDI output for preset LEAD :"));
    QCOMPARE(d.presetOutput(), pcLines({5, 6}));
    QCOMPARE(d.sim()->selectedPreset(), 12);
    d.release(d.switchPoint(2));
    QCOMPARE(d.presetOutput(), pcLines({5, 6}) + "\n- - - | - - - - -  - - - -\n" + pcLines({9}));
    QCOMPARE(litPresets(d.sim()), QList<int>{12});
    // Another preset: the first goes out.
    d.pressSwitch(3);
    QCOMPARE(litPresets(d.sim()), QList<int>{13});
}

void TestSwitchSim::banksByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<QList<int>>("banks");
    const int up = SwitchSimulator::SwitchUp, down = SwitchSimulator::SwitchDown;
    QTest::newRow("regular up and down wrap")
        << 0 << QList<int>{down, up, up} << QList<int>{99, 0, 1};
    QTest::newRow("20 stomps: up toggles 10 and 11")
        << 3 << QList<int>{up, up} << QList<int>{11, 10};
    // Down, then the digits 0 and 7 choose bank 7; up goes to QuickAccess and back.
    QTest::newRow("bank select: 7, 100, 7")
        << 4 << QList<int>{down, 9, 6, up, up} << QList<int>{0, 0, 7, 100, 7};
    QTest::newRow("direct select: up and down are relays")
        << 2 << QList<int>{up, down} << QList<int>{0, 0};
}

void TestSwitchSim::banksByMode()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, presses);
    QFETCH(QList<int>, banks);
    PictureDriver d(5, PictureDriver::moduleSetup(mode), nullptr);
    for (int i = 0; i < presses.size(); ++i) {
        d.pressSwitch(presses[i]);
        QCOMPARE(d.sim()->currentBank(), banks[i]);
    }
    if (mode == DirectSelectMode) {
        QCOMPARE(d.sim()->relayState(0), 0);
        QCOMPARE(d.sim()->relayState(1), 0);
    }
}

void TestSwitchSim::directSelectDigits()
{
    Setup *setup = PictureDriver::moduleSetup(DirectSelectMode);
    setup->FixedPreset(30)->GetFirstStream() << Pc(30);
    PictureDriver d(5, setup, nullptr);
    const QImage before = d.picture();
    d.pressSwitch(2); // digit 3
    QCOMPARE(d.sim()->digitEntryState(), 1);
    QCOMPARE(d.sim()->selectedPreset(), -1);
    d.pressSwitch(9); // digit 0
    QCOMPARE(d.sim()->selectedPreset(), 30);
    QCOMPARE(d.presetOutput(), pcLines({30}));
    // No switch LED lights for a number.
    for (int sw = 0; sw < 10; ++sw) {
        const QRect led = d.board()->switchLedRect(sw);
        QCOMPARE(d.picture().copy(led), before.copy(led));
    }
}

void TestSwitchSim::toggledStreams_data()
{
    QTest::addColumn<bool>("preference");
    QTest::newRow("preference on") << true;
    QTest::newRow("preference off") << false;
}

// A toggling patch alternates its streams, and its panel shows the box checked, whatever the
// preference: the module holds the flag and toggles.
void TestSwitchSim::toggledStreams()
{
    QFETCH(bool, preference);
    QSettings().setValue("presettoggle", preference);
    Setup *setup = PictureDriver::moduleSetup();
    Preset *p = setup->FixedPreset(0);
    p->SetToggle(true);
    p->GetFirstStream() << Pc(1);
    p->GetSecondStream() << Pc(2);
    setup->FixedPreset(1)->GetFirstStream() << Pc(50);
    PictureDriver d(5, setup, nullptr);
    QCOMPARE(d.window()->presetToggle(), preference);
    const QList<int> expected{1, 2, 1};
    for (int program : expected) {
        d.pressSwitch(0);
        // A toggled preset shows nothing on release.
        QCOMPARE(d.presetOutput(), pcLines({program}));
    }
    d.pressSwitch(1);
    d.pressSwitch(0);
    QCOMPARE(d.presetOutput(), pcLines({1}));

    // The preset screen in place of the simulator: the box of the selected patch, checked;
    // a patch that does not toggle has one only with the preference.
    d.click(d.at(700, 25));
    QVERIFY(d.window()->isPresetConfigOpen());
    PresetConfigCtrl *panel = d.window()->editorPanels()->presetConfig();
    QCOMPARE(panel->preset(), p);
    auto *box = panel->findChild<QCheckBox *>("cbToggling");
    QVERIFY(box->isVisibleTo(panel));
    QVERIFY(box->isChecked());
    d.pressSwitch(1);
    QCOMPARE(box->isVisibleTo(panel), preference);
}

void TestSwitchSim::stompboxesAndMomentary()
{
    Setup *setup = PictureDriver::moduleSetup();
    Preset *stomp = setup->FixedPreset(4);
    stomp->SetType(ItemStompbox);
    stomp->GetFirstStream() << Pc(40);
    stomp->GetSecondStream() << Pc(41);
    Preset *mom = setup->FixedPreset(5);
    mom->SetType(ItemMomEffect);
    mom->GetFirstStream() << Pc(50);
    mom->GetSecondStream() << Pc(51);
    // A patch switching both stompboxes of bank 0 on.
    Preset *patch = setup->FixedPreset(0);
    Preset *other = setup->FixedPreset(6);
    other->SetType(ItemStompbox);
    patch->GetFirstStream() << Pc(1) << Activate(stomp, true) << Activate(other, true);
    PictureDriver d(5, setup, nullptr);

    d.pressSwitch(4);
    QCOMPARE(d.sim()->presetState(4), 1);
    QCOMPARE(d.presetOutput(), pcLines({40}));
    d.pressSwitch(4);
    QCOMPARE(d.sim()->presetState(4), 0);
    QCOMPARE(d.presetOutput(), pcLines({41}));

    d.press(d.switchPoint(5));
    QCOMPARE(d.sim()->presetState(5), 1);
    d.release(d.switchPoint(5));
    QCOMPARE(d.sim()->presetState(5), 0);
    QCOMPARE(d.presetOutput(), pcLines({50}) + "\n- - - | - - - - -  - - - -\n" + pcLines({51}));

    d.pressSwitch(0);
    QCOMPARE(litPresets(d.sim()), (QList<int>{0, 4, 6}));
    const QRect led = d.board()->switchLedRect(6);
    const QImage lit = QImage(":/resources/led.png");
    // The activated stompbox's LED is lit on the picture.
    QVERIFY(d.picture().copy(led) != QPixmap::fromImage(QImage(":/resources/fcb.png"))
                                         .toImage()
                                         .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                         .copy(led));
    Q_UNUSED(lit);
}

void TestSwitchSim::loopWarningStillShowsOutput()
{
    ScriptedPrompter prompter;
    Setup *setup = PictureDriver::moduleSetup();
    Preset *stomp = setup->FixedPreset(9);
    stomp->SetType(ItemStompbox);
    stomp->GetFirstStream() << Pc(3) << Activate(stomp, true);
    setup->FixedPreset(0)->GetFirstStream() << Pc(1) << Activate(stomp, true);
    PictureDriver d(5, setup, nullptr);
    d.pressSwitch(0);
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].kind, QStringLiteral("critical"));
    QCOMPARE(prompter.asked[0].title, QStringLiteral("Attention!"));
    QCOMPARE(prompter.asked[0].text,
             QStringLiteral("A LOOP was detected.\nReview all stompbox activations!"));
    QCOMPARE(d.presetOutput(), pcLines({1, 3}));
}

void TestSwitchSim::classicRepeatFilter()
{
    auto *fcb = new FCBSetup;
    fcb->SetZelFirmware(true);
    fcb->SetGlobal(GlobalBlockPcRepeat, 1);
    for (int i : {0, 1}) {
        FCBPreset *p = fcb->PresetAt(i);
        p->pcEnabled[0] = true;
        p->pc[0] = quint8(10 + i);
    }
    PictureDriver d(6, nullptr, fcb);
    d.pressSwitch(0);
    QVERIFY(d.presetOutput().contains(pcLines({10}).trimmed()));
    d.pressSwitch(0);
    QVERIFY(!d.presetOutput().contains(pcLines({10}).trimmed()));
    d.pressSwitch(1);
    QVERIFY(d.presetOutput().contains(pcLines({11}).trimmed()));
    d.pressSwitch(0);
    QVERIFY(d.presetOutput().contains(pcLines({10}).trimmed()));

    // Without the byte every press shows it.
    fcb->SetGlobal(GlobalBlockPcRepeat, 0);
    d.pressSwitch(0);
    d.pressSwitch(0);
    QVERIFY(d.presetOutput().contains(pcLines({10}).trimmed()));
}

// Outside stompbox mode presets 96 to 100 are regular presets of bank 9: one that toggles
// alternates its values as any other.
void TestSwitchSim::classicToggleInTheLastBank()
{
    QSettings().setValue("presettoggle", true);
    auto *fcb = new FCBSetup;
    fcb->SetZelFirmware(true);
    FCBPreset *p = fcb->PresetAt(96);
    p->cc1Enabled = true;
    p->cc1Controller = 11;
    p->cc1Value = 100;
    p->toggle = true;
    p->cc1Alt = 20;
    PictureDriver d(6, nullptr, fcb);
    for (int bank = 0; bank < 9; ++bank)
        d.pressSwitch(SwitchSimulator::SwitchUp);
    QCOMPARE(d.sim()->currentBank(), 9);
    QCOMPARE(d.sim()->presetOfSwitch(9, 6), 96);
    QStringList sent;
    for (int press = 0; press < 2; ++press) {
        d.pressSwitch(6);
        sent << d.presetOutput();
    }
    const auto cc = [](int value) {
        return MidiMessage(0xB0, 11, quint8(value)).GetDisplayText(true);
    };
    QCOMPARE(sent, (QStringList{cc(100), cc(20)}));
}

void TestSwitchSim::classicGlobalStompsAndPedals()
{
    auto *fcb = new FCBSetup;
    fcb->SetZelFirmware(true);
    fcb->SetStompMode(true);
    fcb->SetGlobal(GlobalStompsLowerRow, 0);
    fcb->SetChannel(GlobalChannelExpA, 3);
    FCBPreset *p = fcb->PresetAt(0);
    p->stomp[1] = TriOn; // global stompbox 96
    p->expA = TriOn;
    p->expACC = 7;
    p->expAMin = 20;
    p->expAMax = 40;
    p->expB = TriOff;
    fcb->PresetAt(96)->toggle = false; // momentary
    fcb->PresetAt(96)->expA = TriUnchanged;
    fcb->PresetAt(96)->expB = TriUnchanged;
    PictureDriver d(6, nullptr, fcb);
    // Stomps on the upper row: switch 7 shows global stompbox 96.
    QCOMPARE(d.sim()->presetOfSwitch(0, 6), 96);
    d.press(d.switchPoint(0));
    QCOMPARE(d.sim()->presetState(96), 1);
    // A momentary global stompbox goes off with the release.
    d.release(d.switchPoint(0));
    QCOMPARE(d.sim()->presetState(96), 0);
    QCOMPARE(d.sim()->classicPedal(true)->GetPedalState(), 0);
    QCOMPARE(d.sim()->classicPedal(true)->GetChannel(), 3);
    QVERIFY(d.sim()->pedalLit(true));
    QVERIFY(!d.sim()->pedalLit(false));
    auto *slider = d.window()->findChild<QSlider *>("sliderExprA");
    slider->setValue(64);
    MidiMessage cc(CmdCtrlChange);
    cc.SetChannel(3);
    cc.data1 = 7;
    cc.data2 = 30;
    QCOMPARE(d.pedalOutput(true), "\n" + cc.GetDisplayText(false));
    // Pedal B is off: nothing.
    d.window()->findChild<QSlider *>("sliderExprB")->setValue(10);
    QCOMPARE(d.pedalOutput(false), QString());
}

void TestSwitchSim::repeatTimerIntervals()
{
    PictureDriver d(5, PictureDriver::moduleSetup(), nullptr);
    QTimer *timer = repeatTimer(d.window());
    QVERIFY(timer);
    d.press(d.switchPoint(SwitchSimulator::SwitchUp));
    QCOMPARE(d.sim()->currentBank(), 1);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 500);
    QMetaObject::invokeMethod(d.window(), "updownTick");
    QCOMPARE(timer->interval(), 100);
    QCOMPARE(d.sim()->currentBank(), 2);
    QMetaObject::invokeMethod(d.window(), "updownTick");
    QCOMPARE(d.sim()->currentBank(), 3);
    // Releasing anywhere on the picture stops it.
    d.release(d.at(700, 300));
    QVERIFY(!timer->isActive());

    d.press(d.switchPoint(SwitchSimulator::SwitchDown));
    QCOMPARE(timer->interval(), 1000);
    QCOMPARE(d.sim()->currentBank(), 2);
    QMetaObject::invokeMethod(d.window(), "updownTick");
    QCOMPARE(d.sim()->currentBank(), 1);
    d.release(d.switchPoint(SwitchSimulator::SwitchDown));
    QVERIFY(!timer->isActive());
}

void TestSwitchSim::doubleClickOnStompboxSwitch()
{
    Setup *setup = PictureDriver::moduleSetup();
    Preset *stomp = setup->FixedPreset(2);
    stomp->SetType(ItemStompbox);
    stomp->GetFirstStream() << Pc(20);
    stomp->GetSecondStream() << Pc(21);
    PictureDriver d(5, setup, nullptr);
    d.doubleClick(d.switchPoint(2));
    // Two presses: on, then off again, each with its own release.
    QCOMPARE(d.sim()->presetState(2), 0);
    QCOMPARE(d.presetOutput(), pcLines({21}));
    // On a momentary switch each press shows its release: the lamp is out after both, and
    // the output ends with the release's messages.
    Preset *mom = setup->FixedPreset(3);
    mom->SetType(ItemMomEffect);
    mom->GetFirstStream() << Pc(30);
    mom->GetSecondStream() << Pc(31);
    d.doubleClick(d.switchPoint(3));
    QCOMPARE(d.sim()->presetState(3), 0);
    QCOMPARE(d.presetOutput(), pcLines({30}) + "\n- - - | - - - - -  - - - -\n" + pcLines({31}));

    // A press that finds a switch still held (its release lost) releases it first.
    d.press(d.switchPoint(3));
    QCOMPARE(d.sim()->presetState(3), 1);
    d.press(d.switchPoint(2));
    QCOMPARE(d.sim()->presetState(3), 0);
    QCOMPARE(d.sim()->presetState(2), 1);
    d.release(d.switchPoint(2));
}

void TestSwitchSim::doubleClickOnStompIndicatorActsOnce()
{
    Setup *setup = PictureDriver::moduleSetup();
    Preset *stomp = setup->FixedPreset(1);
    stomp->SetType(ItemStompbox);
    setup->FixedPreset(0)->GetFirstStream() << Pc(1) << Activate(stomp, true);
    PictureDriver d(5, setup, nullptr);
    d.doubleClick(d.indicatorPoint(1, false));
    QCOMPARE(stomp->GetType(), int(ItemPatch));
    // The activation that named it went with the first click.
    QCOMPARE(setup->FixedPreset(0)->GetFirstStream().size(), 1);
    QVERIFY(d.window()->isModified());
    // A double click on a button opens nothing twice either.
    ScriptedPrompter prompter;
    d.doubleClick(d.at(500, 40));
    QCOMPARE(prompter.asked.size(), 1);
}

void TestSwitchSim::pedalLines()
{
    ExpressionPedalSetup *wah = nullptr;
    Setup *setup = PictureDriver::moduleSetup();
    auto owned = std::make_unique<ExpressionPedalSetup>();
    wah = owned.get();
    wah->SetChannel(0);
    wah->SetController(11);
    wah->SetRangeMin(20);
    wah->SetRangeMax(40);
    ExpressionPedalSetup volume;
    volume.SetController(7);
    setup->globalData->DefaultExprList(5)->append(wah);
    setup->globalData->DefaultExprList(5)->append(&volume);
    PictureDriver d(5, setup, nullptr);
    QVERIFY(d.sim()->pedalLit(true));
    QVERIFY(!d.sim()->pedalLit(false));
    auto *slider = d.window()->findChild<QSlider *>("sliderExprA");
    slider->setValue(64);
    MidiMessage cc(CmdCtrlChange);
    cc.data1 = 11;
    cc.data2 = 30;
    MidiMessage vol(CmdCtrlChange);
    vol.data1 = 7;
    vol.data2 = 64;
    // The pane starts with its empty first line.
    QCOMPARE(d.pedalOutput(true),
             "\n" + cc.GetDisplayText(false) + "\n" + vol.GetDisplayText(false));
    QCOMPARE(d.window()->findChild<QLCDNumber *>("numExprA")->intValue(), 64);

    // With the preset screen open only the LCD follows.
    d.click(d.at(700, 25));
    QVERIFY(d.window()->isPresetConfigOpen());
    slider->setValue(100);
    QCOMPARE(d.window()->findChild<QLCDNumber *>("numExprA")->intValue(), 100);
    QCOMPARE(d.pedalOutput(true).count('\n'), 2);
    setup->globalData->DefaultExprList(5)->clear();
}

void TestSwitchSim::screenStates()
{
    Setup *setup = PictureDriver::moduleSetup();
    setup->FixedPreset(5)->SetType(ItemStompbox);
    PictureDriver d(5, setup, nullptr);
    d.pressSwitch(5);
    d.pressSwitch(SwitchSimulator::SwitchUp);
    d.pressSwitch(SwitchSimulator::SwitchUp);
    d.pressSwitch(3);
    QCOMPARE(litPresets(d.sim()), (QList<int>{5, 23}));
    d.click(d.at(700, 25)); // preset screen
    QVERIFY(d.window()->isPresetConfigOpen());
    QCOMPARE(litPresets(d.sim()), QList<int>{23});
    auto *presetPanel = d.window()->findChild<QWidget *>("ctrlPresetConfig");
    auto *simulatorPanel = d.window()->findChild<QWidget *>("ctrlMidiSimulator");
    QVERIFY(presetPanel->isVisibleTo(d.window()));
    QVERIFY(!simulatorPanel->isVisibleTo(d.window()));
    QCOMPARE(presetPanel->height(), 240);
    // Switches now only choose: no output.
    const QString output = d.presetOutput();
    d.pressSwitch(7);
    QCOMPARE(d.sim()->selectedPreset(), 27);
    QCOMPARE(litPresets(d.sim()), QList<int>{27});
    QCOMPARE(d.presetOutput(), output);
    // Straight to the global screen: selection and bank stay.
    d.click(d.at(870, 25));
    QVERIFY(d.window()->isGlobalConfigOpen());
    QVERIFY(!d.window()->isPresetConfigOpen());
    QCOMPARE(d.sim()->selectedPreset(), 27);
    QCOMPARE(d.sim()->currentBank(), 2);
    // Closing it keeps both; the output of preset 23 went with its selection.
    d.click(d.at(870, 25));
    QVERIFY(!d.window()->isConfigScreenOpen());
    QCOMPARE(d.sim()->selectedPreset(), 27);
    QCOMPARE(d.sim()->currentBank(), 2);
    QVERIFY(simulatorPanel->isVisibleTo(d.window()));
    QCOMPARE(d.presetTitle(), QStringLiteral("MIDI output for preset :"));
}

void TestSwitchSim::toggleShowsTheScreen_data()
{
    QTest::addColumn<bool>("preset");
    QTest::addColumn<QSize>("window");
    // 980 x 468: the first size without a window manager.
    QTest::newRow("preset screen, first size") << true << QSize(980, 468);
    QTest::newRow("global screen, first size") << false << QSize(980, 468);
    QTest::newRow("preset screen, full size") << true << QSize(1620, 800);
}

// Started with a screen left open: after a switch click and a click on that screen's
// toggle the simulator is back, and the toggle's lamp says so, under the pointer as well.
void TestSwitchSim::toggleShowsTheScreen()
{
    QFETCH(bool, preset);
    QFETCH(QSize, window);
    const QPoint toggleAt(preset ? 700 : 870, 25);
    // The lamp in front of the toggle's text.
    const QRect lampAt = preset ? QRect(646, 22, 8, 8) : QRect(812, 23, 8, 8);
    const auto lamp = [&](PictureDriver &d) {
        return d.picture().copy(
            d.board()->scaledRect(lampAt.x(), lampAt.y(), lampAt.width(), lampAt.height()));
    };
    const auto differs = [](const QImage &a, const QImage &b) {
        if (a.size() != b.size())
            return true;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (qAbs(qRed(a.pixel(x, y)) - qRed(b.pixel(x, y))) > 2 ||
                    qAbs(qGreen(a.pixel(x, y)) - qGreen(b.pixel(x, y))) > 2)
                    return true;
        return false;
    };
    QImage closedLamp, openLamp;
    {
        PictureDriver reference(5, PictureDriver::moduleSetup(), nullptr, window);
        closedLamp = lamp(reference);
        reference.click(reference.at(toggleAt.x(), toggleAt.y()));
        reference.move(reference.at(700, 300));
        openLamp = lamp(reference);
    }
    QVERIFY(differs(closedLamp, openLamp));

    QSettings().setValue(preset ? "presetconfig" : "globalconfig", true);
    PictureDriver d(5, PictureDriver::moduleSetup(), nullptr, window);
    MainWindow *w = d.window();
    QVERIFY(preset ? w->isPresetConfigOpen() : w->isGlobalConfigOpen());
    QVERIFY(!differs(lamp(d), openLamp));
    d.pressSwitch(3);
    d.click(d.at(toggleAt.x(), toggleAt.y()));
    QVERIFY(!w->isConfigScreenOpen());
    QVERIFY(w->findChild<QWidget *>("ctrlMidiSimulator")->isVisibleTo(w));
    QVERIFY(
        !w->findChild<QWidget *>(preset ? "ctrlPresetConfig" : "ctrlGlobalConfig")->isVisibleTo(w));
    QVERIFY(preset ? d.board()->hover.presetConfig : d.board()->hover.globalConfig);
    QVERIFY(!differs(lamp(d), closedLamp));
    d.move(d.at(700, 300));
    QVERIFY(!differs(lamp(d), closedLamp));
}

void TestSwitchSim::stompIndicators_data()
{
    QTest::addColumn<int>("index"); // preset of switch 2 in the bank reached
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("momentary");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("referencesRemoved");
    QTest::newRow("stomp on stompbox") << 1 << int(ItemStompbox) << false << int(ItemPatch) << true;
    QTest::newRow("stomp on patch") << 1 << int(ItemPatch) << false << int(ItemStompbox) << false;
    QTest::newRow("stomp on momentary")
        << 1 << int(ItemMomEffect) << false << int(ItemStompbox) << false;
    QTest::newRow("momentary on momentary")
        << 1 << int(ItemMomEffect) << true << int(ItemPatch) << false;
    QTest::newRow("momentary on stompbox cleans up")
        << 1 << int(ItemStompbox) << true << int(ItemMomEffect) << true;
    QTest::newRow("quick access stomp on stompbox")
        << 1001 << int(ItemStompbox) << false << int(ItemMomEffect) << true;
    QTest::newRow("quick access momentary on momentary")
        << 1001 << int(ItemMomEffect) << true << int(ItemStompbox) << false;
}

void TestSwitchSim::stompIndicators()
{
    QFETCH(int, index);
    QFETCH(int, before);
    QFETCH(bool, momentary);
    QFETCH(int, after);
    QFETCH(bool, referencesRemoved);
    Setup *setup = PictureDriver::moduleSetup(index >= 1000 ? DirectBankSelectMode : RegularMode);
    Preset *target = setup->FixedPreset(index);
    target->SetType(before);
    Preset *user = setup->FixedPreset(7);
    user->GetFirstStream() << Pc(1) << Activate(target, true);
    PictureDriver d(5, setup, nullptr);
    if (index >= 1000)
        d.pressSwitch(SwitchSimulator::SwitchUp);
    if (before != ItemPatch) {
        d.pressSwitch(1); // switched on or held
    }
    d.click(d.indicatorPoint(1, momentary));
    QCOMPARE(target->GetType(), after);
    QCOMPARE(user->GetFirstStream().size(), referencesRemoved ? 1 : 2);
    QCOMPARE(d.sim()->presetState(index), 0);
    QVERIFY(d.window()->isModified());
}

// With the preset screen open an indicator changes the kind of its switch's preset; the
// editor stays on the selected preset and shows again what the change took from it.
void TestSwitchSim::kindChangeKeepsEditorOnSelection_data()
{
    QTest::addColumn<int>("sw");
    QTest::addColumn<bool>("momentary");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("rows"); // the selected preset's commands afterwards
    QTest::newRow("stomp on another switch's stompbox") << 3 << false << int(ItemPatch) << 1;
    QTest::newRow("momentary on another switch's stompbox") << 3 << true << int(ItemMomEffect) << 1;
    QTest::newRow("stomp on another switch's patch") << 6 << false << int(ItemStompbox) << 2;
    QTest::newRow("momentary on another switch's patch") << 6 << true << int(ItemMomEffect) << 2;
    QTest::newRow("stomp on the selected switch") << 5 << false << int(ItemStompbox) << 2;
}

void TestSwitchSim::kindChangeKeepsEditorOnSelection()
{
    QFETCH(int, sw);
    QFETCH(bool, momentary);
    QFETCH(int, after);
    QFETCH(int, rows);
    QSettings().setValue("presettoggle", true);
    Setup *setup = PictureDriver::moduleSetup();
    Preset *fx = setup->FixedPreset(3);
    fx->SetType(ItemStompbox);
    fx->SetName(QStringLiteral("FX"));
    setup->FixedPreset(6)->SetName(QStringLiteral("CLEAN"));
    Preset *lead = setup->FixedPreset(5);
    lead->SetName(QStringLiteral("LEAD"));
    lead->GetFirstStream() << Pc(1) << Activate(fx, true);
    const QString otherName = setup->FixedPreset(sw)->GetName();
    PictureDriver d(5, setup, nullptr);
    d.click(d.at(700, 25));
    QVERIFY(d.window()->isPresetConfigOpen());
    d.pressSwitch(5);
    PresetConfigCtrl *panel = d.window()->editorPanels()->presetConfig();
    QCOMPARE(panel->preset(), lead);

    d.click(d.indicatorPoint(sw, momentary));
    QCOMPARE(setup->FixedPreset(sw)->GetType(), after);
    QCOMPARE(d.sim()->selectedPreset(), 5);
    QCOMPARE(litPresets(d.sim()), QList<int>{5});
    QCOMPARE(panel->preset(), lead);
    QCOMPARE(lead->GetFirstStream().size(), rows);
    QCOMPARE(panel->firstList()->table()->rowCount(), rows);
    QVERIFY(panel->firstList()->matchesStream());
    // Only a patch toggles.
    QCOMPARE(panel->findChild<QCheckBox *>("cbToggling")->isVisibleTo(panel),
             lead->GetType() == ItemPatch);
    // A name typed now is the selected preset's.
    auto *name = panel->findChild<QLineEdit *>("txtName");
    QCOMPARE(name->text(), QStringLiteral("LEAD"));
    name->selectAll();
    QTest::keyClicks(name, "SOLO");
    QCOMPARE(lead->GetName(), QStringLiteral("SOLO"));
    if (sw != 5)
        QCOMPARE(setup->FixedPreset(sw)->GetName(), otherName);
    QVERIFY(d.window()->isModified());
}

void TestSwitchSim::indicatorDropsSelectionFromSimulator_data()
{
    QTest::addColumn<int>("indicator"); // the switch whose indicator is clicked
    QTest::addColumn<bool>("momentary");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("stomp indicator of the selected switch") << 1 << false << true;
    QTest::newRow("momentary indicator of the selected switch") << 1 << true << true;
    QTest::newRow("stomp indicator of another switch") << 2 << false << false;
    QTest::newRow("momentary indicator of another switch") << 2 << true << false;
}

// With the configuration screens closed, an indicator that turns the selected preset into an
// effect drops the selection, and the simulator no longer shows that preset's output.
void TestSwitchSim::indicatorDropsSelectionFromSimulator()
{
    QFETCH(int, indicator);
    QFETCH(bool, momentary);
    QFETCH(bool, dropped);
    Setup *setup = PictureDriver::moduleSetup();
    Preset *lead = setup->FixedPreset(11);
    lead->SetName(QStringLiteral("LEAD"));
    lead->GetFirstStream() << Pc(5);
    PictureDriver d(5, setup, nullptr);
    d.pressSwitch(SwitchSimulator::SwitchUp);
    d.pressSwitch(1);
    QCOMPARE(d.sim()->selectedPreset(), 11);
    QCOMPARE(d.presetTitle(), QStringLiteral("MIDI output for preset LEAD :"));
    QCOMPARE(d.presetOutput(), pcLines({5}));
    d.click(d.indicatorPoint(indicator, momentary));
    QVERIFY(d.window()->isModified());
    if (dropped) {
        QCOMPARE(d.sim()->selectedPreset(), -1);
        QCOMPARE(d.sim()->presetState(11), 0);
        QCOMPARE(d.presetTitle(), QStringLiteral("MIDI output for preset :"));
        QCOMPARE(d.presetOutput(), QString());
    } else {
        QCOMPARE(d.sim()->selectedPreset(), 11);
        QCOMPARE(d.sim()->presetState(11), 1);
        QCOMPARE(d.presetTitle(), QStringLiteral("MIDI output for preset LEAD :"));
        QCOMPARE(d.presetOutput(), pcLines({5}));
    }
}

void TestSwitchSim::globalSwitch_data()
{
    QTest::addColumn<int>("numBanks");
    QTest::addColumn<int>("bank");
    // What bank 05's preset of the switch holds of the user's, besides its default name, or
    // "referred" (preset 001 tests it).
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("answer");
    // What the question names (empty: none comes).
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<bool>("global");
    const int yes = int(QMessageBox::Yes);
    const int no = int(QMessageBox::No);
    const auto of55 = [](const char *what) {
        return QStringLiteral("The %1 of preset 55 %2 dropped.")
            .arg(QLatin1String(what), QLatin1String(what[qstrlen(what) - 1] == 's' ? "are" : "is"));
    };
    QTest::newRow("bank 0, nothing of the user's") << 100 << 0 << "" << 0 << "" << true;
    QTest::newRow("bank 0, commands, yes")
        << 100 << 0 << "commands" << yes << of55("commands") << true;
    QTest::newRow("bank 0, commands, no")
        << 100 << 0 << "commands" << no << of55("commands") << false;
    QTest::newRow("bank 0, a name only, no") << 100 << 0 << "name" << no << of55("name") << false;
    QTest::newRow("bank 0, a name only, yes") << 100 << 0 << "name" << yes << of55("name") << true;
    QTest::newRow("bank 0, a comment only, no")
        << 100 << 0 << "comment" << no << of55("comment") << false;
    QTest::newRow("bank 0, a comment only, yes")
        << 100 << 0 << "comment" << yes << of55("comment") << true;
    QTest::newRow("bank 0, a stompbox only, no")
        << 100 << 0 << "stompbox" << no << of55("kind") << false;
    QTest::newRow("bank 0, a toggle only, yes")
        << 100 << 0 << "toggle" << yes << of55("toggling") << true;
    const QString referred = QStringLiteral("The commands of preset 1 are dropped.");
    QTest::newRow("bank 0, referred to, no") << 100 << 0 << "referred" << no << referred << false;
    QTest::newRow("bank 0, referred to, yes") << 100 << 0 << "referred" << yes << referred << true;
    // Bank 03's preset becomes the global one; the global slot's own preset goes.
    QTest::newRow("bank 3, yes") << 100 << 3 << "commands" << yes
                                 << "Preset 5 and the commands of preset 55 are dropped." << true;
    // Up to the QuickAccess bank when the bank count reaches it.
    QTest::newRow("101 banks, the QuickAccess preset is cleared")
        << 101 << 0 << "" << yes << "The name of preset 1005 is dropped." << true;
}

void TestSwitchSim::globalSwitch()
{
    QFETCH(int, numBanks);
    QFETCH(int, bank);
    QFETCH(QString, held);
    QFETCH(int, answer);
    QFETCH(QString, dropped);
    QFETCH(bool, global);
    ScriptedPrompter prompter;
    if (answer)
        prompter.buttons << QMessageBox::StandardButton(answer);
    Setup *setup = PictureDriver::moduleSetup();
    setup->globalData->NUM_BANKS = quint8(numBanks);
    const int s = 4;
    setup->FixedPreset(s)->SetName(QStringLiteral("OWN"));
    if (bank > 0)
        setup->FixedPreset(bank * 10 + s)->SetName(QStringLiteral("BANKED"));
    Preset *held5 = setup->FixedPreset(50 + s);
    if (held == QLatin1String("commands"))
        held5->GetFirstStream() << Pc(9);
    else if (held == QLatin1String("name"))
        held5->SetName(QStringLiteral("MINE"));
    else if (held == QLatin1String("comment"))
        held5->SetComment(QStringLiteral("keep this"));
    else if (held == QLatin1String("stompbox"))
        held5->SetType(ItemStompbox);
    else if (held == QLatin1String("toggle"))
        held5->SetToggle(true);
    auto *test = new CustomMessage(CmdIf);
    test->SetItem(held5);
    if (held == QLatin1String("referred"))
        setup->FixedPreset(0)->GetFirstStream() << test;
    else
        delete test;
    QString before;
    held5->Export(before, false, true, 50 + s);
    setup->FixedPreset(1000 + s)->SetName(QStringLiteral("QUICK"));
    PictureDriver d(5, setup, nullptr);
    for (int i = 0; i < bank; ++i)
        d.pressSwitch(SwitchSimulator::SwitchUp);
    d.click(d.globalPoint(s));
    QCOMPARE(prompter.asked.size(), dropped.isEmpty() ? 0 : 1);
    if (!dropped.isEmpty()) {
        QCOMPARE(prompter.asked[0].title, QStringLiteral("Attention"));
        QCOMPARE(prompter.asked[0].text,
                 QStringLiteral("Presets currently linked to this switch will be cleared.\n%1\n"
                                "Proceed anyway?")
                     .arg(dropped));
    }
    QCOMPARE(setup->globalData->IsGlobalSwitch(s), global);
    // The setup takes a copy of itself: its presets are looked up again.
    held5 = setup->FixedPreset(50 + s);
    QString after;
    held5->Export(after, false, true, 50 + s);
    // The setup leaves out a preset that a global switch plays instead: nothing refers to it.
    QCOMPARE(setup->FixedPreset(0)->GetFirstStream().size(),
             held == QLatin1String("referred") && !global ? 1 : 0);
    if (!global) {
        QCOMPARE(after, before);
        QCOMPARE(setup->FixedPreset(s)->GetName(), QStringLiteral("OWN"));
        QVERIFY(!d.window()->isModified());
        return;
    }
    QCOMPARE(setup->FixedPreset(s)->GetName(),
             bank ? QStringLiteral("BANKED") : QStringLiteral("OWN"));
    QCOMPARE(held5->GetName(), QStringLiteral("PRESET 055"));
    QCOMPARE(held5->GetComment(), QString());
    QCOMPARE(held5->GetType(), int(ItemPatch));
    QVERIFY(!held5->GetToggle());
    QCOMPARE(held5->GetFirstStream().size(), 0);
    QCOMPARE(setup->FixedPreset(990 + s)->GetName(), QStringLiteral("PRESET 995"));
    QCOMPARE(setup->FixedPreset(1000 + s)->GetName(),
             numBanks > 100 ? QStringLiteral("PRESET 1005") : QStringLiteral("QUICK"));
    QVERIFY(d.window()->isModified());
    // Back to a normal switch in bank 2: the bank's preset takes the global content.
    setup->FixedPreset(s)->SetName(QStringLiteral("GLOBAL"));
    while (d.sim()->currentBank() != 2)
        d.pressSwitch(SwitchSimulator::SwitchUp);
    d.click(d.globalPoint(s));
    QVERIFY(!setup->globalData->IsGlobalSwitch(s));
    QCOMPARE(setup->FixedPreset(20 + s)->GetName(), QStringLiteral("GLOBAL"));
}

void TestSwitchSim::editorFollowsThePlayedPreset_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("commands"); // PRESET 014 sends something: the global indicator asks
    // "global" (foot switch 4's global indicator, Yes to a question about the comments of
    // the presets it clears), "No" and "Yes" (the same, the question about a command
    // answered), "reopen" (saved as a new file, that opened, bank 01 and foot
    // switch 4 pressed again), "connect" (to an FCB-Zel unit).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<int>>("played"); // the preset selected after each step
    QTest::newRow("made global") << 5 << false << QStringList{"global"} << QList<int>{3};
    QTest::newRow("made global, typed, then local again")
        << 5 << false << QStringList{"global", "global"} << QList<int>{3, 13};
    QTest::newRow("asked: No, then Yes")
        << 5 << true << QStringList{"No", "Yes"} << QList<int>{13, 3};
    QTest::newRow("saved and reopened, global and local")
        << 5 << false << QStringList{"global", "reopen", "global", "reopen"}
        << QList<int>{3, 3, 13, 13};
    QTest::newRow("factory setup converted on connecting to FCB-Zel")
        << 7 << false << QStringList{"connect"} << QList<int>{13};
}

// With the preset screen open on foot switch 4 of bank 01 (PRESET 014, index 13), the editor
// edits the preset the simulator plays after whatever moved it: what is typed there lands in
// it and the picture's name label shows it. That preset holds the comment typed last; a
// connection that converts the firmware but keeps the mode keeps the bank and the preset.
void TestSwitchSim::editorFollowsThePlayedPreset()
{
    QFETCH(int, type);
    QFETCH(bool, commands);
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, played);
    const int sw = 3;
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    FcbSim unit;
    MidiCable cable{QStringList{QStringLiteral("Cable 1")}};
    unit.SetSettings(FcbSim::ZelSettings());
    unit.AttachTo(cable);
    MainWindow::setMidiTransport(&cable);
    const auto noCableLater = qScopeGuard([] { MainWindow::setMidiTransport(nullptr); });
    std::unique_ptr<MainWindow> w(new MainWindow);
    Setup *setup = PictureDriver::moduleSetup();
    auto *classic = new FCBSetup;
    for (int p : {0, 3, 13}) {
        setup->FixedPreset(p)->SetComment(QStringLiteral("C%1").arg(p));
        classic->PresetAt(p)->SetComment(QStringLiteral("C%1").arg(p));
    }
    if (commands)
        setup->FixedPreset(13)->GetFirstStream() << Pc(9);
    w->init(type, QString(), setup, classic);
    w->resize(1620, 800);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(QTest::qWaitFor([&] { return w->midiProc() != nullptr; }));
    PictureDriver d(w.get());
    d.click(d.at(700, 25));
    QVERIFY(w->isPresetConfigOpen());
    const auto toSwitch4 = [&] {
        d.pressSwitch(SwitchSimulator::SwitchUp);
        d.pressSwitch(sw);
    };
    toSwitch4();
    QCOMPARE(d.sim()->selectedPreset(), 13);
    QString typed = QStringLiteral("C13");
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString &step = steps[i];
        const QString file = dir.filePath(QStringLiteral("step%1.dhp").arg(i));
        if (step == QLatin1String("global")) {
            if (!setup->globalData->IsGlobalSwitch(sw))
                prompter.buttons << QMessageBox::Yes;
            d.click(d.globalPoint(sw));
            QVERIFY(prompter.buttons.isEmpty());
        } else if (step == QLatin1String("No") || step == QLatin1String("Yes")) {
            prompter.buttons << (step == QLatin1String("No") ? QMessageBox::No : QMessageBox::Yes);
            d.click(d.globalPoint(sw));
            QVERIFY(prompter.buttons.isEmpty());
            QCOMPARE(setup->globalData->IsGlobalSwitch(sw), step == QLatin1String("Yes"));
        } else if (step == QLatin1String("reopen")) {
            prompter.fileNames << file << file;
            w->findChild<QAction *>("actionSave_setup_as")->trigger();
            w->findChild<QAction *>("actionLoad_setup")->trigger();
            QCOMPARE(w->currentFile(), file);
            setup = w->currentSetup();
            toSwitch4();
        } else if (step == QLatin1String("connect")) {
            d.click(d.at(76, 40));
            QTRY_VERIFY(w->isConnected());
            QCOMPARE(w->controllerType(), 6);
        }
        SwitchSimulator *sim = d.sim();
        const int p = sim->selectedPreset();
        QCOMPARE(p, played[i]);
        const int lit = sim->switchOfPreset(p);
        QVERIFY(lit >= 0);
        QCOMPARE(sim->presetOfSwitch(sim->currentBank(), lit), p);
        QCOMPARE(sim->presetState(p), 1);
        NamedItem *preset = presetAt(w.get(), sim, p);
        const ShownEditor editor = presetEditor(w.get(), sim);
        QCOMPARE(editor.index, p);
        QCOMPARE(editor.comment->text(), preset->GetComment());
        if (w->controllerType() == 5)
            QVERIFY(w->editorPanels()->presetConfig()->firstList()->matchesStream());
        QCOMPARE(preset->GetComment(), typed);
        typed = QStringLiteral("T%1").arg(i);
        editor.comment->selectAll();
        QTest::keyClicks(editor.comment, typed);
        QCOMPARE(preset->GetComment(), typed);
        // A name typed shows on the picture as a redraw of it would show it.
        const QRect label = d.board()->presetNameRect(lit, true);
        const QImage before = d.picture().copy(label);
        editor.name->selectAll();
        QTest::keyClicks(editor.name, QStringLiteral("NAME%1").arg(i));
        QCOMPARE(preset->GetName(), QStringLiteral("NAME%1").arg(i));
        const QImage shown = d.picture().copy(label);
        QVERIFY(shown != before);
        w->redrawPicture();
        QCOMPARE(d.picture().copy(label), shown);
    }
}

void TestSwitchSim::editorAfterGlobalIndicator_data()
{
    QTest::addColumn<int>("chosenBank"); // foot switch 4 pressed there, the screens closed
    QTest::addColumn<int>("ups");        // then UP, before the preset screen opens
    // The preset the editor edits once the screen is open, then after each click on foot
    // switch 4's global indicator (made global, answered Yes, then normal again).
    QTest::addColumn<QList<int>>("edited");
    QTest::newRow("PRESET 004 chosen, bank 01 shown") << 0 << 1 << QList<int>{3, 3, 3};
    QTest::newRow("PRESET 024 chosen, bank 03 shown") << 2 << 1 << QList<int>{23, 3, 23};
}

// With the screens closed UP leaves the selection where it is; the preset screen opened then
// edits the selected preset, and the picture shows which: its bank, its lamp. After each
// click on a global indicator, either way, the editor shows what the preset it edits holds,
// its lists on that preset's own streams, and what is changed there lands in that preset.
void TestSwitchSim::editorAfterGlobalIndicator()
{
    QFETCH(int, chosenBank);
    QFETCH(int, ups);
    QFETCH(QList<int>, edited);
    const int sw = 3;
    ScriptedPrompter prompter;
    Setup *setup = PictureDriver::moduleSetup();
    for (int bank = 0; bank < 4; ++bank) {
        Preset *preset = setup->FixedPreset(bank * 10 + sw);
        preset->SetName(QStringLiteral("B%1").arg(bank));
        preset->SetComment(QStringLiteral("C%1").arg(bank));
        preset->GetFirstStream() << Pc(bank * 10) << Pc(bank * 10 + 1);
        preset->GetSecondStream() << Pc(bank * 10 + 2);
    }
    PictureDriver d(5, setup, nullptr);
    const bool pcOffset = d.window()->pcOffset() != 0;
    for (int i = 0; i < chosenBank; ++i)
        d.pressSwitch(SwitchSimulator::SwitchUp);
    d.pressSwitch(sw);
    for (int i = 0; i < ups; ++i)
        d.pressSwitch(SwitchSimulator::SwitchUp);
    QCOMPARE(d.sim()->currentBank(), chosenBank + ups);
    d.click(d.at(700, 25));
    QVERIFY(d.window()->isPresetConfigOpen());
    PresetConfigCtrl *panel = d.window()->editorPanels()->presetConfig();
    for (qsizetype step = 0; step < edited.size(); ++step) {
        if (step > 0) {
            const bool makeGlobal = !setup->globalData->IsGlobalSwitch(sw);
            if (makeGlobal)
                prompter.buttons << QMessageBox::Yes;
            d.click(d.globalPoint(sw));
            QVERIFY2(prompter.buttons.isEmpty(), qPrintable(prompter.askedText()));
            QCOMPARE(setup->globalData->IsGlobalSwitch(sw), makeGlobal);
        }
        SwitchSimulator *sim = d.sim();
        const int p = edited[step];
        QCOMPARE(sim->selectedPreset(), p);
        const int lit = sim->switchOfPreset(p);
        QCOMPARE(lit, sw);
        QCOMPARE(sim->presetOfSwitch(sim->currentBank(), lit), p);
        QCOMPARE(litPresets(sim), QList<int>{p});
        verifyEditorShows(panel, setup->FixedPreset(p), QStringLiteral("T%1").arg(step), pcOffset);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestSwitchSim::presetScreenShowsTheSelectedBank_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("stompMode");
    QTest::addColumn<int>("sw");       // pressed in bank 00 with the screens closed
    QTest::addColumn<int>("selected"); // the preset it plays
    QTest::addColumn<int>("ups");      // then UP, before the preset screen opens
    QTest::newRow("FCB1010") << 7 << false << 3 << 3 << 2;
    QTest::newRow("FCB-Zel in stompbox mode") << 6 << true << 2 << 2 << 3;
}

// The classic preset screen opened on a preset selected in another bank with the screens
// closed shows that preset's bank, the preset lit, in the picture and in the editor (the
// module's is tested with the global indicator).
void TestSwitchSim::presetScreenShowsTheSelectedBank()
{
    QFETCH(int, type);
    QFETCH(bool, stompMode);
    QFETCH(int, sw);
    QFETCH(int, selected);
    QFETCH(int, ups);
    auto *fcb = new FCBSetup;
    fcb->SetZelFirmware(type == 6);
    fcb->SetStompMode(stompMode);
    fcb->SetGlobal(GlobalStompsLowerRow, 0);
    PictureDriver d(type, nullptr, fcb);
    d.pressSwitch(sw);
    for (int i = 0; i < ups; ++i)
        d.pressSwitch(SwitchSimulator::SwitchUp);
    d.click(d.at(700, 25));
    QVERIFY(d.window()->isPresetConfigOpen());
    SwitchSimulator *sim = d.sim();
    QCOMPARE(sim->selectedPreset(), selected);
    QCOMPARE(sim->currentBank(), 0);
    QCOMPARE(sim->switchOfPreset(selected), sw);
    QCOMPARE(sim->presetOfSwitch(sim->currentBank(), sw), selected);
    QCOMPARE(litPresets(sim), QList<int>{selected});
    QCOMPARE(presetEditor(d.window(), sim).index, selected);
}

void TestSwitchSim::closingAScreenKeepsBankAndSelection_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");  // the module's; for the classic kinds 1 stompbox, 2 direct
    QTest::addColumn<int>("steps"); // UP (positive) or DOWN presses with the screen open
    QTest::addColumn<int>("sw");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("lamp"); // the switch's lamp with the screens closed
    QTest::addColumn<bool>("presetScreen");
    struct Case
    {
        const char *name;
        int type, mode, steps, sw, selected;
        bool lamp;
    };
    // Each reaches bank 05 from the bank the mode starts in.
    const Case cases[] = {
        {"DH-FCB regular", 5, RegularMode, 5, 3, 53, true},
        {"DH-FCB stompbox", 5, StompboxMode, 5, 3, 53, true},
        // A number lights no switch there: the display shows it.
        {"DH-FCB direct select", 5, DirectSelectMode, 5, 3, 53, false},
        {"DH-FCB direct select, 20 stomps", 5, DirectSelect20StompsMode, -5, 3, 53, true},
        {"DH-FCB direct bank select", 5, DirectBankSelectMode, 5, 3, 53, true},
        {"FCB1010", 7, RegularMode, 5, 3, 53, true},
        {"FCB1010 direct select", 7, DirectSelectMode, 5, 3, 53, true},
        {"FCB-Zel", 6, RegularMode, 5, 3, 53, true},
        // Stomps on the upper row: switch 2 of bank 05 plays preset 5 x 5 + 2.
        {"FCB-Zel stompbox", 6, StompboxMode, 5, 2, 27, true},
    };
    for (const Case &c : cases)
        for (bool preset : {true, false})
            QTest::addRow("%s, %s screen", c.name, preset ? "preset" : "global")
                << c.type << c.mode << c.steps << c.sw << c.selected << c.lamp << preset;
}

// A preset chosen on a screen in another bank stays chosen when the screen closes: the
// picture stays on its bank with its lamp lit, the display shows it, and the preset screen
// opens on it again.
void TestSwitchSim::closingAScreenKeepsBankAndSelection()
{
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(int, steps);
    QFETCH(int, sw);
    QFETCH(int, selected);
    QFETCH(bool, lamp);
    QFETCH(bool, presetScreen);
    Setup *setup = nullptr;
    FCBSetup *fcb = nullptr;
    if (type == 5) {
        setup = PictureDriver::moduleSetup(mode);
    } else {
        fcb = new FCBSetup;
        fcb->SetZelFirmware(type == 6);
        fcb->SetStompMode(mode == StompboxMode);
        fcb->SetDirectSelect(mode == DirectSelectMode);
        fcb->SetGlobal(GlobalStompsLowerRow, 0);
    }
    PictureDriver d(type, setup, fcb);
    QCOMPARE(d.window()->operationMode(), mode);
    const QRect led = d.board()->switchLedRect(sw);
    const QImage unlit = d.picture().copy(led);
    const QPoint toggle = d.at(presetScreen ? 700 : 870, 25);
    d.click(toggle);
    for (int i = 0; i < qAbs(steps); ++i)
        d.pressSwitch(steps > 0 ? SwitchSimulator::SwitchUp : SwitchSimulator::SwitchDown);
    d.pressSwitch(sw);
    SwitchSimulator *sim = d.sim();
    QCOMPARE(sim->currentBank(), 5);
    QCOMPARE(sim->selectedPreset(), selected);

    d.click(toggle);
    QVERIFY(!d.window()->isConfigScreenOpen());
    QCOMPARE(sim->currentBank(), 5);
    QCOMPARE(sim->selectedPreset(), selected);
    QCOMPARE(litPresets(sim), QList<int>{selected});
    QCOMPARE(d.picture().copy(led) != unlit, lamp);
    int left = -1, right = -1;
    bool sign = true;
    d.board()->displayCodes(left, right, sign);
    const int shown = mode == DirectSelectMode || mode == DirectSelect20StompsMode ? selected : 5;
    QCOMPARE(left * 10 + right, shown);
    QVERIFY(!sign);

    d.click(d.at(700, 25));
    QVERIFY(d.window()->isPresetConfigOpen());
    QCOMPARE(sim->currentBank(), 5);
    QCOMPARE(presetEditor(d.window(), sim).index, selected);
}

void TestSwitchSim::globalSwitchDropsStompActivations_data()
{
    QTest::addColumn<bool>("screen"); // the preset screen open on the preset that switches it
    QTest::newRow("screens closed") << false;
    QTest::newRow("editor on the preset that switches it") << true;
}

// Bank 01's foot switch 5 is a stompbox, and presets switch it. Made global from bank 02,
// switch 5 resets it to a patch: no command is left switching it, in the setup or in the
// editor, and the setup reads back from its file as it stands.
void TestSwitchSim::globalSwitchDropsStompActivations()
{
    QFETCH(bool, screen);
    const int sw = 4;
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    Setup *setup = PictureDriver::moduleSetup();
    Preset *fx3 = setup->FixedPreset(2);
    fx3->SetType(ItemStompbox);
    fx3->SetName(QStringLiteral("FX3"));
    Preset *fx15 = setup->FixedPreset(14);
    fx15->SetType(ItemStompbox);
    fx15->SetName(QStringLiteral("FX15"));
    Preset *user = setup->FixedPreset(21);
    user->SetName(QStringLiteral("USER1"));
    const QList<Command *> staying{Activate(fx3, true), Pc(7)};
    user->GetFirstStream() << staying[0] << Activate(fx15, false) << staying[1];
    user->GetSecondStream() << Activate(fx15, true);
    setup->FixedPreset(0)->GetSecondStream() << Activate(fx15, true);
    PictureDriver d(5, setup, nullptr);
    MainWindow *w = d.window();
    const bool pcOffset = w->pcOffset() != 0;
    d.pressSwitch(SwitchSimulator::SwitchUp);
    d.pressSwitch(SwitchSimulator::SwitchUp);
    PresetConfigCtrl *panel = nullptr;
    const auto effectChoices = [&] {
        QStringList names;
        auto *box = panel->findChild<QComboBox *>("cmbMsgTypeMIDI");
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        return names;
    };
    const auto openOnUser = [&] {
        d.click(d.at(700, 25));
        QVERIFY(w->isPresetConfigOpen());
        d.pressSwitch(1);
        panel = w->editorPanels()->presetConfig();
        QCOMPARE(panel->preset(), user);
    };
    if (screen) {
        openOnUser();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(effectChoices(), (QStringList{"FX3", "FX15"}));
    }
    QStringList stayingTexts;
    for (const Command *command : staying)
        stayingTexts << command->GetDisplayText(pcOffset);
    prompter.buttons << QMessageBox::Yes;
    d.click(d.globalPoint(sw));
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].text,
             QStringLiteral("Presets currently linked to this switch will be cleared.\nThe "
                            "commands of presets 1 and 22 that switch preset 15 and the name and "
                            "kind of preset 15 are dropped.\nProceed anyway?"));
    QVERIFY(setup->globalData->IsGlobalSwitch(sw));
    // The setup took a copy of itself: its presets are looked up again.
    fx15 = setup->FixedPreset(14);
    user = setup->FixedPreset(21);
    QCOMPARE(fx15->GetType(), int(ItemPatch));
    QCOMPARE(fx15->GetName(), QStringLiteral("PRESET 015"));
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        for (bool first : {true, false})
            for (const Command *command : setup->FixedPreset(i)->GetStream(first)) {
                const auto *custom = qobject_cast<const CustomMessage *>(command);
                QVERIFY2(!custom || custom->GetItem() != fx15,
                         qPrintable(QStringLiteral("preset %1 still holds \"%2\"")
                                        .arg(i + 1)
                                        .arg(command->GetDisplayText(pcOffset))));
            }
    QCOMPARE(commandTexts(user->GetFirstStream(), pcOffset), stayingTexts);
    QVERIFY(user->GetSecondStream().isEmpty());
    QVERIFY(setup->FixedPreset(0)->GetSecondStream().isEmpty());
    const QStringList kept = commandTexts(user->GetFirstStream(), pcOffset);
    if (!screen)
        openOnUser();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(rowTexts(panel->firstList()), kept);
    QCOMPARE(rowTexts(panel->secondList()), QStringList());
    QVERIFY(panel->firstList()->matchesStream());
    QVERIFY(panel->secondList()->matchesStream());
    QCOMPARE(effectChoices(), QStringList{"FX3"});

    // Saved and opened again, the setup holds what was shown; saved again, the same bytes.
    const QString first = dir.filePath(QStringLiteral("first.dhp"));
    const QString second = dir.filePath(QStringLiteral("second.dhp"));
    prompter.fileNames << first << first << second;
    w->findChild<QAction *>("actionSave_setup_as")->trigger();
    w->findChild<QAction *>("actionLoad_setup")->trigger();
    QCOMPARE(w->currentFile(), first);
    Setup *read = w->currentSetup();
    QCOMPARE(commandTexts(read->FixedPreset(21)->GetFirstStream(), pcOffset), kept);
    QVERIFY(read->FixedPreset(21)->GetSecondStream().isEmpty());
    QVERIFY(read->FixedPreset(0)->GetSecondStream().isEmpty());
    w->findChild<QAction *>("actionSave_setup_as")->trigger();
    QCOMPARE(w->currentFile(), second);
    QFile a(first), b(second);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(b.readAll(), a.readAll());
}

void TestSwitchSim::globalSwitchMovesThePreset_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("bank"); // shown when the indicator is clicked
    QTest::addColumn<int>("sw");
    QTest::addColumn<QString>("dropped"); // what the question names; empty: none comes
    QTest::newRow("a stompbox moves with what switches it") << "stompbox" << 1 << 4 << "";
    QTest::newRow("a name alone moves") << "name" << 1 << 5 << "";
    QTest::newRow("a default name follows its slot") << "default name" << 4 << 3 << "";
    QTest::newRow("a pedal setup's heel and tip presets go")
        << "pedal" << 0 << 4 << "The heel and tip presets of pedal setup WAH are dropped.";
    QTest::newRow("a pedal setup's heel preset goes")
        << "pedal heel" << 0 << 4 << "The heel preset of pedal setup WAH is dropped.";
    QTest::newRow("a pedal setup's tip preset goes")
        << "pedal tip" << 0 << 4 << "The tip preset of pedal setup WAH is dropped.";
}

// A switch made global takes the shown bank's preset into the global slot: the preset moves
// with its name, comment, kind and commands, and what refers to it refers to it there. What
// goes (the switch's presets of the other banks and what refers to them, a pedal setup's
// heel and tip presets too) is named, and only then asked about. The setup on screen is
// then what its file holds.
void TestSwitchSim::globalSwitchMovesThePreset()
{
    QFETCH(QString, kind);
    QFETCH(int, bank);
    QFETCH(int, sw);
    QFETCH(QString, dropped);
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    Setup *setup = PictureDriver::moduleSetup();
    const int banked = bank * 10 + sw;
    QString name = QStringLiteral("PRESET %1").arg(sw + 1, 3, 10, QLatin1Char('0'));
    if (kind == QLatin1String("stompbox")) {
        Preset *fx15 = setup->FixedPreset(banked);
        fx15->SetType(ItemStompbox);
        fx15->SetName(name = QStringLiteral("FX15"));
        fx15->SetComment(QStringLiteral("the wah"));
        fx15->GetFirstStream() << Pc(15);
        Preset *user = setup->FixedPreset(21);
        user->SetName(QStringLiteral("USER1"));
        user->GetFirstStream() << Activate(fx15, false);
    } else if (kind == QLatin1String("name")) {
        setup->FixedPreset(banked)->SetName(name = QStringLiteral("ONLY16"));
    } else if (kind == QLatin1String("default name")) {
        setup->FixedPreset(banked)->GetFirstStream() << Pc(44);
    } else {
        auto *wah = static_cast<ExpressionPedalSetup *>(
            setup->InsertNewItem(0, ItemExprPedal, QStringLiteral("WAH")));
        if (kind != QLatin1String("pedal tip"))
            wah->SetHeelPreset(setup->FixedPreset(50 + sw));
        if (kind != QLatin1String("pedal heel"))
            wah->SetTipPreset(setup->FixedPreset(60 + sw));
        setup->FixedPreset(sw)->SetName(name = QStringLiteral("OWN"));
    }
    PictureDriver d(5, setup, nullptr);
    MainWindow *w = d.window();
    const bool pcOffset = w->pcOffset() != 0;
    for (int i = 0; i < bank; ++i)
        d.pressSwitch(SwitchSimulator::SwitchUp);
    if (!dropped.isEmpty())
        prompter.buttons << QMessageBox::Yes;
    d.click(d.globalPoint(sw));
    QCOMPARE(prompter.asked.size(), dropped.isEmpty() ? 0 : 1);
    if (!dropped.isEmpty())
        QCOMPARE(prompter.asked[0].text,
                 QStringLiteral("Presets currently linked to this switch will be cleared.\n%1\n"
                                "Proceed anyway?")
                     .arg(dropped));
    QVERIFY(setup->globalData->IsGlobalSwitch(sw));
    QVERIFY(w->isModified());
    const Preset *global = setup->FixedPreset(sw);
    QCOMPARE(global->GetName(), name);
    // Every bank shows the global preset's name on the switch.
    QCOMPARE(d.sim()->namedItemOfSwitch(bank == 0 ? 7 : 0, sw)->GetName(), name);
    if (kind == QLatin1String("stompbox")) {
        QCOMPARE(global->GetType(), int(ItemStompbox));
        QCOMPARE(global->GetComment(), QStringLiteral("the wah"));
        const auto *command =
            qobject_cast<const CustomMessage *>(setup->FixedPreset(21)->GetFirstStream().value(0));
        QVERIFY(command);
        QCOMPARE(command->GetItem(), global);
    } else if (kind == QLatin1String("default name")) {
        QCOMPARE(commandTexts(global->GetFirstStream(), pcOffset),
                 QStringList{MidiMessage(0xC0, 44, 0).GetDisplayText(pcOffset)});
    } else if (kind.startsWith(QLatin1String("pedal"))) {
        const auto *wah =
            static_cast<const ExpressionPedalSetup *>(setup->ListForType(ItemExprPedal)->first());
        QVERIFY(!wah->GetHeelPreset());
        QVERIFY(!wah->GetTipPreset());
    }
    // Saved and opened again, the setup holds what was shown.
    const QString differs = ReadBack::difference(w, prompter, dir.path());
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

// With the screens closed, PRESET 024 played in bank 02, then UP to bank 03: switch 4 made
// global there leaves the selection on the preset the switch now plays in every bank, and
// the preset screen edits that one, which the file keeps.
void TestSwitchSim::globalSwitchSelectsWhatTheFileKeeps()
{
    const int sw = 3;
    ScriptedPrompter prompter;
    QTemporaryDir dir;
    Setup *setup = PictureDriver::moduleSetup();
    setup->FixedPreset(20 + sw)->SetName(QStringLiteral("SONG2"));
    setup->FixedPreset(30 + sw)->SetName(QStringLiteral("SONG3"));
    PictureDriver d(5, setup, nullptr);
    MainWindow *w = d.window();
    d.pressSwitch(SwitchSimulator::SwitchUp);
    d.pressSwitch(SwitchSimulator::SwitchUp);
    d.pressSwitch(sw);
    QCOMPARE(d.sim()->selectedPreset(), 20 + sw);
    d.pressSwitch(SwitchSimulator::SwitchUp);
    prompter.buttons << QMessageBox::Yes;
    d.click(d.globalPoint(sw));
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].text,
             QStringLiteral("Presets currently linked to this switch will be cleared.\nThe name "
                            "of preset 24 is dropped.\nProceed anyway?"));
    QCOMPARE(d.sim()->selectedPreset(), sw);
    QCOMPARE(litPresets(d.sim()), QList<int>{sw});
    d.click(d.at(700, 25));
    QVERIFY(w->isPresetConfigOpen());
    PresetConfigCtrl *panel = w->editorPanels()->presetConfig();
    QCOMPARE(panel->preset(), setup->FixedPreset(sw));
    QCOMPARE(panel->findChild<QLineEdit *>("txtName")->text(), QStringLiteral("SONG3"));
    auto *comment = panel->findChild<QLineEdit *>("txtComment");
    comment->selectAll();
    QTest::keyClicks(comment, QStringLiteral("KEPT"));
    const QString file = dir.filePath(QStringLiteral("kept.dhp"));
    prompter.fileNames << file << file;
    w->findChild<QAction *>("actionSave_setup_as")->trigger();
    w->findChild<QAction *>("actionLoad_setup")->trigger();
    QCOMPARE(w->currentSetup()->FixedPreset(sw)->GetComment(), QStringLiteral("KEPT"));
    QCOMPARE(w->currentSetup()->FixedPreset(sw)->GetName(), QStringLiteral("SONG3"));
}

void TestSwitchSim::globalSwitchOutput_data()
{
    QTest::addColumn<int>("playedBank"); // where a switch is pressed, the screens closed
    QTest::addColumn<int>("played");     // the switch pressed there
    QTest::addColumn<bool>("stompbox");  // bank 01's preset of switch 5 is a stompbox
    QTest::addColumn<bool>("global");    // switch 5 is global before its indicator is clicked
    QTest::addColumn<int>("bank");       // shown when switch 5's indicator is clicked
    QTest::addColumn<int>("selected");   // the preset lit then
    QTest::addColumn<bool>("kept");      // the output of the preset played stays
    QTest::newRow("PRESET 015 played in bank 01, switch 5 made global in bank 03")
        << 1 << 4 << false << false << 3 << 4 << false;
    QTest::newRow("PRESET 035 moves to the global slot")
        << 3 << 4 << false << false << 3 << 4 << false;
    QTest::newRow("PRESET 005 made global in bank 00")
        << 0 << 4 << false << false << 0 << 4 << true;
    QTest::newRow("stompbox PRESET 015 played, PRESET 013 selected")
        << 1 << 4 << true << false << 3 << 12 << false;
    QTest::newRow("PRESET 013 of another switch played")
        << 1 << 2 << false << false << 3 << 12 << true;
    QTest::newRow("global PRESET 005 played, switch 5 made normal in bank 03")
        << 3 << 4 << false << true << 3 << 34 << false;
}

// The MIDI simulator shows what the preset played last sent. After a click on switch 5's
// global indicator (answered Yes where presets go) it still does when that preset stayed
// where it was and stays selected; the output of a preset that went or moved, or that is no
// longer the selected one, goes, as elsewhere in the simulator.
void TestSwitchSim::globalSwitchOutput()
{
    QFETCH(int, playedBank);
    QFETCH(int, played);
    QFETCH(bool, stompbox);
    QFETCH(bool, global);
    QFETCH(int, bank);
    QFETCH(int, selected);
    QFETCH(bool, kept);
    const int sw = 4;
    ScriptedPrompter prompter;
    Setup *setup = PictureDriver::moduleSetup();
    for (int p = 0; p < 40; ++p)
        setup->FixedPreset(p)->GetFirstStream() << Pc(p);
    if (stompbox)
        setup->FixedPreset(10 + sw)->SetType(ItemStompbox);
    setup->globalData->SetGlobalSwitch(sw, global);
    PictureDriver d(5, setup, nullptr);
    SwitchSimulator *sim = d.sim();
    const auto up = [&](int banks) {
        for (int i = 0; i < banks; ++i)
            d.pressSwitch(SwitchSimulator::SwitchUp);
    };
    up(playedBank);
    if (stompbox)
        d.pressSwitch(2);
    d.pressSwitch(played);
    const int p = sim->presetOfSwitch(playedBank, played);
    const QString title =
        QStringLiteral("MIDI output for preset %1 :").arg(setup->FixedPreset(p)->GetName());
    QCOMPARE(d.presetTitle(), title);
    QCOMPARE(d.presetOutput(), pcLines({p}));
    up(bank - playedBank);
    QCOMPARE(sim->currentBank(), bank);
    if (!global)
        prompter.buttons << QMessageBox::Yes;
    d.click(d.globalPoint(sw));
    QVERIFY2(prompter.buttons.isEmpty(), qPrintable(prompter.askedText()));
    QCOMPARE(setup->globalData->IsGlobalSwitch(sw), !global);

    QCOMPARE(sim->selectedPreset(), selected);
    QCOMPARE(sim->presetState(selected), 1);
    if (kept) {
        QCOMPARE(d.presetTitle(), title);
        QCOMPARE(d.presetOutput(), pcLines({p}));
    } else {
        QCOMPARE(d.presetTitle(), QStringLiteral("MIDI output for preset :"));
        QCOMPARE(d.presetOutput(), QString());
    }
}

void TestSwitchSim::badBankCounts_data()
{
    QTest::addColumn<int>("numBanks");
    QTest::addColumn<int>("count");
    QTest::newRow("zero banks") << 0 << 1;
    QTest::newRow("one bank") << 1 << 1;
    QTest::newRow("past the fixed presets") << 250 << 101;
}

void TestSwitchSim::badBankCounts()
{
    QFETCH(int, numBanks);
    QFETCH(int, count);
    Setup *setup = PictureDriver::moduleSetup();
    setup->globalData->NUM_BANKS = quint8(numBanks);
    PictureDriver d(5, setup, nullptr);
    QCOMPARE(d.sim()->bankCount(), count);
    for (int i = 0; i < count + 1; ++i) {
        d.pressSwitch(SwitchSimulator::SwitchDown);
        QVERIFY(d.sim()->currentBank() >= 0 && d.sim()->currentBank() < count);
        d.pressSwitch(9);
        QVERIFY(d.sim()->selectedPreset() < Setup::FixedPresetCount);
    }
    QVERIFY(d.sim()->presetState(-1) == 0);
}

void TestSwitchSim::presetScreenWithoutSelection()
{
    PictureDriver d(5, PictureDriver::moduleSetup(), nullptr);
    d.click(d.at(700, 25));
    QVERIFY(d.window()->isPresetConfigOpen());
    QCOMPARE(litPresets(d.sim()), QList<int>{});
    QCOMPARE(d.sim()->selectedPreset(), -1);
}

void TestSwitchSim::globalSwitchLampFollows()
{
    Setup *setup = PictureDriver::moduleSetup();
    setup->globalData->SetGlobalSwitch(2, true);
    PictureDriver d(5, setup, nullptr);
    for (int i = 0; i < 3; ++i)
        d.pressSwitch(SwitchSimulator::SwitchUp);
    QCOMPARE(d.sim()->presetOfSwitch(3, 2), 2);
    QCOMPARE(d.sim()->switchOfPreset(2), 2);
    d.pressSwitch(2);
    QCOMPARE(d.sim()->selectedPreset(), 2);
    const QRect led = d.board()->switchLedRect(2);
    const QImage litImage = d.picture().copy(led);
    d.pressSwitch(5);
    QCOMPARE(d.sim()->selectedPreset(), 35);
    QVERIFY(d.picture().copy(led) != litImage);
}

void TestSwitchSim::modeThreeNamesKeptOnAdoption()
{
    Setup *setup = PictureDriver::moduleSetup(DirectSelect20StompsMode);
    setup->FixedPreset(100)->SetName(QStringLiteral("CHORUS"));
    PictureDriver d(5, setup, nullptr);
    d.window()->init(5, QString(), setup, nullptr);
    QCOMPARE(setup->FixedPreset(100)->GetName(), QStringLiteral("CHORUS"));
    QVERIFY(!d.window()->isModified());
    QCOMPARE(d.sim()->currentBank(), 10);
}

QTEST_MAIN(TestSwitchSim)
#include "tst_switchsim.moc"
