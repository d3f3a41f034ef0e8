/*
 * Exercises the MIDI simulator widget through its public calls and its named child widgets. It
 * covers the static pedal-value mapping, the two pedal panes that roll at twelve lines, and the
 * preset pane whose group-box title carries the preset name. It also covers the monitor button,
 * whose image, cursor and pane state follow the controller type and MIDI-in availability. Children
 * are found by object name, so the names used here must match the widget's own. Monitor tests
 * install a ScriptedPrompter to record message boxes instead of showing them, and a QSignalSpy on
 * MonitorChanged to count toggles.
 */
#include "AppStartup.h"
#include "ExpressionPedalSetup.h"
#include "ImageMatch.h"
#include "MainWindow.h"
#include "MidiSimulator.h"
#include "ScriptedPrompter.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Returns the plain text of the QPlainTextEdit child with the given object name; the pane must
// exist, as the result of findChild is used without a check.
QString text(const MidiSimulator &sim, const char *pane)
{
    return sim.findChild<QPlainTextEdit *>(pane)->toPlainText();
}

bool showsImage(const QLabel *label, const QString &resource)
{
    // Compares the label's current pixmap with the resource image; an empty mismatch report counts
    // as a match.
    return imageMismatch(label->pixmap().toImage(), QImage(resource)).isEmpty();
}

void click(QWidget *w)
{
    // Sends a press and then a release, so the label sees a complete left click whichever of the
    // two events it reacts to.
    QTest::mousePress(w, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton);
}
} // namespace

class TestSimulator : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test slot, so every widget built below sees the application identity.
    void initTestCase() { AppStartup::setIdentity(); }

    void pedalValue_data();
    void pedalValue();
    void pedalOutputFromSetup_data();
    void pedalOutputFromSetup();
    void pedalPaneKeepsTwelveLines();
    void pedalPanesRollIndependently();
    void presetOutput();
    void monitorNeedsMidiIn();
    void monitorModuleShowsNotice();
    void monitorToggles();
    void availabilityKeepsMonitoring();
    void textFontFromWindow();
};

void TestSimulator::pedalValue_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("value");
    // On the full 0..127 range the value equals the position, checked at both ends and on each
    // side of the middle.
    for (int p : {0, 1, 63, 64, 126, 127})
        QTest::addRow("full range %d", p) << 0 << 127 << p << p;
    QTest::newRow("20..100 heel") << 20 << 100 << 0 << 20;
    QTest::newRow("20..100 toe") << 20 << 100 << 127 << 100;
    // Worked: 64 * (100 - 20) / 127 = 40.31, plus 20 gives 60.31, which rounds to 60.
    QTest::newRow("20..100 middle 40.31 rounds down") << 20 << 100 << 64 << 60;
    // Worked: 65 * 80 / 127 = 40.94, plus 20 gives 60.94, which rounds to 61, so the mapping
    // rounds to nearest rather than truncating.
    QTest::newRow("20..100 at 65: 40.94 rounds up") << 20 << 100 << 65 << 61;
    QTest::newRow("reversed heel") << 100 << 20 << 0 << 100;
    QTest::newRow("reversed toe") << 100 << 20 << 127 << 20;
    // With minimum above maximum the value falls as the pedal rises: 100 - 40.31 = 59.69, which
    // rounds to 60.
    QTest::newRow("reversed middle") << 100 << 20 << 64 << 60;
    // With minimum equal to maximum every position gives that one value.
    QTest::newRow("empty range") << 64 << 64 << 90 << 64;
    // 0..1: position 63 is 0.496, 64 is 0.504.
    QTest::newRow("two values below half") << 0 << 1 << 63 << 0;
    QTest::newRow("two values above half") << 0 << 1 << 64 << 1;
}

void TestSimulator::pedalValue()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, position);
    QFETCH(int, value);
    // pedalValue is static and needs no simulator instance.
    QCOMPARE(MidiSimulator::pedalValue(minimum, maximum, position), value);
}

void TestSimulator::pedalOutputFromSetup_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("controller");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("line");
    // Expected text: the channel is shown one-based in two digits (0 gives Ch.01, 15 gives Ch.16),
    // and the controller and value are shown in three zero-padded digits.
    QTest::newRow("volume heel") << 0 << 7 << 0 << 127 << 0 << "Ch.01 | CtrlChange 007 000";
    QTest::newRow("wah toe on channel 16")
        << 15 << 11 << 0 << 127 << 127 << "Ch.16 | CtrlChange 011 127";
    // Same mapping as the pedalValue rows: 20..100 at position 64 gives 60.
    QTest::newRow("range 20..100 at 64")
        << 2 << 1 << 20 << 100 << 64 << "Ch.03 | CtrlChange 001 060";
    // A reversed range at the heel sends the minimum setting, 100.
    QTest::newRow("reversed range at heel")
        << 0 << 4 << 100 << 20 << 0 << "Ch.01 | CtrlChange 004 100";
}

void TestSimulator::pedalOutputFromSetup()
{
    QFETCH(int, channel);
    QFETCH(int, controller);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, position);
    QFETCH(QString, line);
    ExpressionPedalSetup setup;
    setup.SetChannel(channel);
    setup.SetController(quint8(controller));
    setup.SetRangeMin(quint8(minimum));
    setup.SetRangeMax(quint8(maximum));
    MidiSimulator sim;
    // The first argument false routes the line to pedal B's pane; pedal A's pane must stay
    // untouched.
    sim.showPedalOutput(false, &setup, position);
    // The pane gets a leading line break, and the line is padded with spaces to 26 characters.
    QCOMPARE(text(sim, "txtPedalBOutput"), QStringLiteral("\n") + line.leftJustified(26));
    QVERIFY(text(sim, "txtPedalAOutput").isEmpty());
}

void TestSimulator::pedalPaneKeepsTwelveLines()
{
    MidiSimulator sim;
    sim.clearPedalOutput();
    // The first eleven lines sit under an empty first line.
    for (int i = 1; i <= 11; ++i)
        sim.appendPedalLine(true, QStringLiteral("line %1").arg(i));
    QStringList lines = text(sim, "txtPedalAOutput").split('\n');
    // Eleven appended lines plus the empty first line reach the twelve-line cap exactly.
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines.first(), QString());
    QCOMPARE(lines.last(), QStringLiteral("line 11"));
    // The twelfth pushes the empty line out, the thirteenth line 1.
    sim.appendPedalLine(true, QStringLiteral("line 12"));
    sim.appendPedalLine(true, QStringLiteral("line 13"));
    lines = text(sim, "txtPedalAOutput").split('\n');
    QStringList expected;
    for (int i = 2; i <= 13; ++i)
        expected << QStringLiteral("line %1").arg(i);
    QCOMPARE(lines, expected);
    // A long run keeps rolling.
    for (int i = 14; i <= 200; ++i)
        sim.appendPedalLine(true, QStringLiteral("line %1").arg(i));
    lines = text(sim, "txtPedalAOutput").split('\n');
    QCOMPARE(lines.size(), 12);
    QCOMPARE(lines.first(), QStringLiteral("line 189"));
    QCOMPARE(lines.last(), QStringLiteral("line 200"));
}

void TestSimulator::pedalPanesRollIndependently()
{
    MidiSimulator sim;
    for (int i = 0; i < 20; ++i)
        sim.appendPedalLine(true, QStringLiteral("A%1").arg(i));
    // Twenty lines go to A and one to B; B holds only its own line while A stays capped, so each
    // pane keeps its own count.
    sim.appendPedalLine(false, QStringLiteral("B0"));
    QCOMPARE(text(sim, "txtPedalBOutput"), QStringLiteral("\nB0"));
    QCOMPARE(text(sim, "txtPedalAOutput").split('\n').size(), 12);
    // clearPedalOutput empties both panes at once.
    sim.clearPedalOutput();
    QVERIFY(text(sim, "txtPedalAOutput").isEmpty());
    QVERIFY(text(sim, "txtPedalBOutput").isEmpty());
}

void TestSimulator::presetOutput()
{
    MidiSimulator sim;
    auto *box = sim.findChild<QGroupBox *>("grpPreset");
    // With no preset name the title keeps the space before the colon.
    QCOMPARE(box->title(), QStringLiteral("MIDI output for preset :"));
    sim.showPresetOutput(QStringLiteral("CLEAN"), QStringLiteral("PC 1\nCC 7 100"));
    QCOMPARE(box->title(), QStringLiteral("MIDI output for preset CLEAN :"));
    QCOMPARE(text(sim, "txtPresetOutput"), QStringLiteral("PC 1\nCC 7 100"));
    // appendPresetOutput puts a dashed separator line between the shown output and the new text.
    sim.appendPresetOutput(QStringLiteral("CC 7 0"));
    QCOMPARE(text(sim, "txtPresetOutput"),
             QStringLiteral("PC 1\nCC 7 100\n- - - | - - - - -  - - - -\nCC 7 0"));
    // showPresetOutput replaces the pane's text, dropping anything appended before.
    sim.showPresetOutput(QStringLiteral("LEAD"), QStringLiteral("PC 2"));
    QCOMPARE(text(sim, "txtPresetOutput"), QStringLiteral("PC 2"));
    sim.clearPresetOutput();
    // Clearing restores the title without a name as well as emptying the pane.
    QCOMPARE(box->title(), QStringLiteral("MIDI output for preset :"));
    QVERIFY(text(sim, "txtPresetOutput").isEmpty());
}

void TestSimulator::monitorNeedsMidiIn()
{
    ScriptedPrompter prompter;
    MidiSimulator sim;
    // Type 6 without MIDI in made available: the button shows the disabled image, and a click
    // neither toggles nor prompts.
    sim.setControllerType(6);
    QSignalSpy spy(&sim, &MidiSimulator::MonitorChanged);
    auto *btn = sim.findChild<QLabel *>("btnMidi");
    QVERIFY(showsImage(btn, ":/resources/midi_dis.png"));
    QCOMPARE(btn->toolTip(), QStringLiteral("Activate monitor"));
    click(btn);
    QCOMPARE(spy.size(), 0);
    QVERIFY(!sim.monitoring());
    QVERIFY(prompter.asked.isEmpty());
    // The monitor pane stays disabled while monitoring is off.
    QVERIFY(!sim.findChild<QPlainTextEdit *>("txtMIDI")->isEnabled());
}

void TestSimulator::monitorModuleShowsNotice()
{
    ScriptedPrompter prompter;
    MidiSimulator sim;
    // A fresh simulator starts at controller type 5.
    QCOMPARE(sim.controllerType(), 5);
    sim.setMidiInAvailable(true);
    QSignalSpy spy(&sim, &MidiSimulator::MonitorChanged);
    // Under type 5 with MIDI in available, a click shows an information notice instead of starting
    // the monitor.
    click(sim.findChild<QLabel *>("btnMidi"));
    QCOMPARE(spy.size(), 0);
    QVERIFY(!sim.monitoring());
    QCOMPARE(prompter.asked.size(), 1);
    QCOMPARE(prompter.asked[0].kind, QStringLiteral("information"));
    QCOMPARE(prompter.asked[0].title, QStringLiteral("Attention!"));
    QVERIFY(prompter.asked[0].text.startsWith(
        QStringLiteral("The DH-FCB module uses a separate MIDI port for monitoring.")));
}

void TestSimulator::monitorToggles()
{
    MidiSimulator sim;
    // Type 7 with MIDI in: the button is clickable (pointing-hand cursor) and shows the off image.
    sim.setControllerType(7);
    sim.setMidiInAvailable(true);
    auto *btn = sim.findChild<QLabel *>("btnMidi");
    auto *pane = sim.findChild<QPlainTextEdit *>("txtMIDI");
    QVERIFY(showsImage(btn, ":/resources/midi_off.png"));
    QCOMPARE(btn->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!pane->isEnabled());
    QSignalSpy spy(&sim, &MidiSimulator::MonitorChanged);

    click(btn);
    QCOMPARE(spy.size(), 1);
    // The signal's only argument is the new monitoring state.
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QVERIFY(sim.monitoring());
    QVERIFY(pane->isEnabled());
    QVERIFY(showsImage(btn, ":/resources/midi_on.png"));
    sim.appendMonitorText(QStringLiteral("Ch.1 NoteOn 60 100"));
    sim.appendMonitorText(QStringLiteral("Ch.1 NoteOff 60 0"));
    QCOMPARE(pane->toPlainText(), QStringLiteral("Ch.1 NoteOn 60 100\nCh.1 NoteOff 60 0"));

    click(btn);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    QVERIFY(!pane->isEnabled());
    // Switching the monitor off also clears its pane.
    QVERIFY(pane->toPlainText().isEmpty());
    QVERIFY(showsImage(btn, ":/resources/midi_off.png"));
    // A right click does nothing.
    QTest::mousePress(btn, Qt::RightButton);
    QCOMPARE(spy.size(), 2);
}

void TestSimulator::availabilityKeepsMonitoring()
{
    MidiSimulator sim;
    sim.setControllerType(6);
    sim.setMidiInAvailable(true);
    auto *btn = sim.findChild<QLabel *>("btnMidi");
    auto *pane = sim.findChild<QPlainTextEdit *>("txtMIDI");
    click(btn);
    QVERIFY(sim.monitoring());
    QSignalSpy spy(&sim, &MidiSimulator::MonitorChanged);
    // Losing MIDI in disables the button and pane but keeps the monitoring flag set. Regaining it
    // shows the on image again, and neither change emits MonitorChanged.
    sim.setMidiInAvailable(false);
    QVERIFY(showsImage(btn, ":/resources/midi_dis.png"));
    QCOMPARE(btn->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!pane->isEnabled());
    QVERIFY(sim.monitoring());
    sim.setMidiInAvailable(true);
    QVERIFY(showsImage(btn, ":/resources/midi_on.png"));
    QVERIFY(pane->isEnabled());
    QCOMPARE(spy.size(), 0);
}

void TestSimulator::textFontFromWindow()
{
    // The pane fonts are set by the main window, so a whole MainWindow is built to reach its
    // simulator.
    MainWindow *w = new MainWindow;
    for (const char *pane : {"txtPresetOutput", "txtPedalAOutput", "txtPedalBOutput", "txtMIDI"})
        QCOMPARE(w->midiSimulator()->findChild<QPlainTextEdit *>(pane)->font().family(),
                 QStringLiteral("Consolas"));
    // The monitor pane only displays text and must not take typing.
    QVERIFY(w->midiSimulator()->findChild<QPlainTextEdit *>("txtMIDI")->isReadOnly());
    delete w;
}

QTEST_MAIN(TestSimulator)
#include "tst_simulator.moc"
