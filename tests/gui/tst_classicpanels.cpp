/*
 * Qt Test suite that drives the preset and global panels of a main window built from a named
 * fixture, then checks what each widget action writes into the setup. The data-driven rows pin one
 * action to the exact bits of the built memory image. Other tests check that preferences, loading
 * and rebinding change only what is shown and never mark the setup modified, and they probe range
 * clamping, tri-state cycles, stompbox-mode layout, text limits and the calibration label. The act
 * helper stands in for the user, and preference changes go through the real modal dialog, which a
 * zero-delay timer drives once it is open.
 */
#include "ClassicFixtures.h"
#include "CustomTextEdit.h"
#include "FCBGlobalConfig.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "MainWindow.h"
#include "PreferencesDialog.h"
#include "PresetGrid.h"
#include "ScriptedPrompter.h"
#include "SwitchSimulator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// A value of the current data row, inside an expression.
#define FETCHED(Type, name) (*static_cast<Type *>(QTest::qData(#name, ::qMetaTypeId<Type>())))

using namespace ClassicFixture;

namespace {
// What one byte of the memory image must hold under a mask.
struct ByteCheck
{
    // Besides the three kinds listed, imageOffset also takes "flags1", which ignores offset; any
    // unrecognised kind falls through to an absolute offset.
    QString where; // "slot", "ext" (of the preset), "abs" (absolute offset)
    int offset;
    int mask;
    int value;
};
using ByteChecks = QList<ByteCheck>;

// Turns a check into an absolute index in the memory image. For example {"slot", 6, ...} on preset
// 3 resolves to slotOffset(setup, 3) + 6, and {"ext", 3, ...} to the preset's extension record
// plus 3.
int imageOffset(const FCBSetup &setup, int preset, const ByteCheck &c)
{
    if (c.where == QLatin1String("slot"))
        return slotOffset(setup, preset) + c.offset;
    if (c.where == QLatin1String("ext"))
        return extensionOffset(setup, preset) + c.offset;
    if (c.where == QLatin1String("flags1"))
        return flags1Offset(setup);
    return c.offset;
}

// A missing widget aborts the whole run through qFatal, not just the current test, so a renamed
// objectName stops every later test.
template <typename T> T *child(QWidget *panel, const QString &name)
{
    T *w = panel->findChild<T *>(name);
    if (!w)
        qFatal("no widget %s", qPrintable(name));
    return w;
}

// A click, or the digits typed into a spin box over its whole text.
void act(QWidget *panel, const QString &control, const QString &action)
{
    // The click lands 6 pixels from the left at half height rather than at the centre, so it stays
    // on the indicator end of a wide check box or radio button.
    if (action == QLatin1String("click")) {
        auto *button = child<QAbstractButton>(panel, control);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        return;
    }
    // Any action other than "click" is taken as digits, so naming a button here with typed text
    // aborts in child.
    auto *box = child<QSpinBox>(panel, control);
    box->setFocus();
    // Focus and select-all first, so the typed digits replace the whole old value; "65" yields 65,
    // not the old digits with 65 appended.
    box->selectAll();
    QTest::keyClicks(box, action);
}
} // namespace

// Needed so that addColumn<ByteChecks> and QFETCH can carry the check list through QVariant data
// rows.
Q_DECLARE_METATYPE(ByteChecks)

class TestClassicPanels : public QObject
{
    Q_OBJECT

private slots:
    // Each slot paired with a _data slot runs once per row that its _data function adds; the rest
    // run once.
    void panelsPinnedToImage_data();
    void panelsPinnedToImage();

    void pcOffsetAndClamping();
    void preferencesOnlyChangeTheView_data();
    void preferencesOnlyChangeTheView();
    void stompboxModePresets_data();
    void stompboxModePresets();
    void stompboxOffValuesAsSaved_data();
    void stompboxOffValuesAsSaved();
    void factoryTypeIsTwoState();
    void pedalTriStateCycles();
    void noPresetDisablesAndWritesNothing();
    void nameAndCommentLimits();
    void longCommentKeptUntilEdited();
    void loadingNeverWrites();
    void pc4FollowsPresetNotVersionReply();

    void globalChannelsAndVelocity();
    void globalFactorySetupShowsStoredBytes();
    void calibrationLabel_data();
    void calibrationLabel();
    void panelsRebindOnReplacedSetup();
};

// Each row names a fixture, a preset index, the panel to act on, a widget objectName, an action
// for act(), and the byte checks the built image must pass afterwards.
void TestClassicPanels::panelsPinnedToImage_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("action");
    QTest::addColumn<ByteChecks>("checks");

    // SW1 on: the flag of byte 6; its "unchanged" flag (byte 11) clear.
    QTest::newRow("SW1 on") << "zel" << 3 << "preset"
                            << "cbSW1"
                            << "click"
                            << ByteChecks{{"slot", 6, 0x80, 0x80},
                                          {"slot", 11, 0x80, 0x00},
                                          {"slot", 8, 0x80, 0x00}};
    // SW2 unchanged: byte 14, bit 7; byte 8 (SW2 on) clear.
    QTest::newRow("SW2 unchanged")
        << "zel" << 4 << "preset"
        << "cbSW2"
        << "click" << ByteChecks{{"slot", 14, 0x80, 0x80}, {"slot", 8, 0x80, 0x00}};
    // Stomp1 on beside Stomp3 unchanged and Stomp4 on: PC4's byte holds 0x49.
    QTest::newRow("stomps 0x49") << "zel-stomp" << 12 << "preset"
                                 << "cbStomp1"
                                 << "click" << ByteChecks{{"slot", 3, 0xFF, 0x49}};
    // prepare leaves stomp 5 off, and one click on a tri-state box moves unchecked to partially
    // checked (unchanged). The check reads the top two bits of extension byte 0 and expects 0x80.
    QTest::newRow("stomp5 unchanged") << "zel-stomp" << 12 << "preset"
                                      << "cbStomp5"
                                      << "click" << ByteChecks{{"ext", 0, 0xC0, 0x80}};
    // With firmware 1.0.3 PC4 has a byte of its own in the extension record.
    QTest::newRow("PC4 firmware 1.0.3")
        << "zel-stomp103" << 12 << "preset"
        << "cbPC4"
        << "click" << ByteChecks{{"ext", 3, 0xFF, 0x21}, {"slot", 3, 0xFF, 0x58}};
    // The box shows stored values plus one, so typing 65 stores 64.
    QTest::newRow("PC1 value, offset") << "zel" << 20 << "preset"
                                       << "numPC1"
                                       << "65" << ByteChecks{{"slot", 0, 0xFF, 64}};
    // The fixture row and prepare's toggle = true make CC2's alternative value take input. 99 is
    // stored unshifted in extension byte 2, and bit 7 of extension byte 1 must stay clear.
    QTest::newRow("CC2 alternative, toggling")
        << "zel-toggle" << 7 << "preset"
        << "numCC2_Val2"
        << "99" << ByteChecks{{"ext", 2, 0xFF, 99}, {"ext", 1, 0x80, 0x00}};
    // Note values carry no display offset, so 61 typed is 61 stored; the mask keeps only the low
    // seven bits.
    QTest::newRow("factory note value") << "factory" << 0 << "preset"
                                        << "numNote"
                                        << "61" << ByteChecks{{"slot", 15, 0x7F, 61}};
    // prepare zeroes GlobalRelay1Momentary first, so this row starts from a known relay state
    // before the click.
    QTest::newRow("relay 1 pulsed") << "zel" << 0 << "global"
                                    << "rbMomentary1"
                                    << "click" << ByteChecks{{"flags1", 0, 0x80, 0x00}};
    QTest::newRow("relay 2 N.C.") << "zel" << 0 << "global"
                                  << "rbNC2"
                                  << "click" << ByteChecks{{"flags1", 0, 0x08, 0x08}};
    // Channels are shown 1 to 16 and stored 0 to 15, so 16 typed is 15 in the byte.
    QTest::newRow("ExpB channel") << "factory" << 0 << "global"
                                  << "numExpB"
                                  << "16" << ByteChecks{{"abs", ChannelOffset + 8, 0xFF, 15}};
    // Velocity is stored as typed, with no offset.
    QTest::newRow("velocity") << "zel" << 0 << "global"
                              << "numVelocity"
                              << "100" << ByteChecks{{"abs", ZelVelocityOffset, 0xFF, 100}};
}

// Fixture presets set up so one action reaches a known byte.
static void prepare(FCBSetup *setup, int index)
{
    // Puts every field that a row's action touches into a known state, so each row's click or
    // typing starts from the same point. For example, sw1 is unchanged, so one click turns it on.
    FCBPreset *p = setup->PresetAt(index);
    p->sw1 = TriUnchanged;
    p->sw2 = TriOff;
    p->pc[0] = 7;
    p->pcEnabled[0] = true;
    p->pc[3] = 0x21;
    p->pcEnabled[3] = false;
    const int stomps[5] = {TriUnchanged, TriOff, TriUnchanged, TriOn, TriOff};
    std::copy(std::begin(stomps), std::end(stomps), p->stomp);
    p->cc2Enabled = true;
    p->toggle = true;
    p->noteEnabled = true;
    // Sets the relay 1 global that the "relay 1 pulsed" row acts on; the row's check then reads
    // its byte in flags1.
    setup->SetGlobal(GlobalRelay1Momentary, 0);
}

void TestClassicPanels::panelsPinnedToImage()
{
    QFETCH(QString, fixture);
    QFETCH(int, preset);
    QFETCH(QString, panel);
    QFETCH(QString, control);
    QFETCH(QString, action);
    QFETCH(ByteChecks, checks);

    Window w(fixture);
    prepare(w.setup(), preset);
    // Both panels are bound again after prepare, so their widgets show the prepared values. The
    // next check proves that binding alone leaves the setup unmodified.
    w.globalPanel()->setSetup(w.w.data(), w.setup());
    w.presetPanel()->setPreset(w.setup()->PresetAt(preset));
    QVERIFY(!w->isModified());
    act(panel == QLatin1String("preset") ? static_cast<QWidget *>(w.presetPanel())
                                         : static_cast<QWidget *>(w.globalPanel()),
        control, action);
    // Each row must change something; an action that writes nothing fails here before any byte is
    // read.
    QVERIFY(w->isModified());
    // The image is rebuilt from the presets before it is read, so it reflects the edit and not an
    // older build.
    w.setup()->BuildImage();
    const QByteArray image = w.setup()->MemoryImage();
    for (const ByteCheck &c : checks) {
        const int at = imageOffset(*w.setup(), preset, c);
        // The cast to quint8 keeps bytes of 0x80 and up from turning negative before masking; for
        // example 0xC9 & 0x80 gives 0x80, as a row expects.
        QCOMPARE(quint8(image[at]) & c.mask, c.value);
    }
}

// With the PC offset on, stored 0 and 127 show as 1 and 128. Typing 128 into PC1 therefore stores
// the top value, 127.
void TestClassicPanels::pcOffsetAndClamping()
{
    Window w(QStringLiteral("zel"));
    FCBPreset *p = w.setup()->PresetAt(5);
    p->pcEnabled[0] = true;
    p->pc[0] = 0;
    p->pc[1] = 127;
    p->pcEnabled[1] = true;
    // Chosen as a user does: switch 6 of bank 0 with the preset screen open.
    w->pressSwitch(5);
    QCOMPARE(w.presetPanel()->preset(), p);
    auto *pc1 = child<QSpinBox>(w.presetPanel(), QStringLiteral("numPC1"));
    auto *pc2 = child<QSpinBox>(w.presetPanel(), QStringLiteral("numPC2"));
    QCOMPARE(pc1->minimum(), 1);
    QCOMPARE(pc1->value(), 1);
    QCOMPARE(pc2->value(), 128);
    act(w.presetPanel(), QStringLiteral("numPC1"), QStringLiteral("128"));
    QCOMPARE(int(p->pc[0]), 127);

    // The preference goes off through the dialog: ranges 0 to 127, stored values shown,
    // the clamped box storing what it stored before.
    p->pc[0] = 0;
    w->pressSwitch(5);
    // The zero-delay timer fires only after trigger() has opened the modal dialog and started its
    // event loop. The lambda then finds the dialog, turns the offset off and accepts. A failing
    // QVERIFY inside it only leaves the lambda.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->setPcOffset(false);
        dialog->accept();
    });
    w->findChild<QAction *>(QStringLiteral("actionPreferences"))->trigger();
    QCOMPARE(w->pcOffset(), 0);
    QCOMPARE(pc1->minimum(), 0);
    QCOMPARE(pc1->maximum(), 127);
    QCOMPARE(pc1->value(), 0);
    QCOMPARE(pc2->value(), 127);
    // The preference change rewrote neither PC value; only the range and the shown numbers moved.
    QCOMPARE(int(p->pc[0]), 0);
    QCOMPARE(int(p->pc[1]), 127);
}

void TestClassicPanels::preferencesOnlyChangeTheView_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("preset");
    QTest::addColumn<QString>("setting"); // a preference, or "comments" (the grid's button)
    QTest::addColumn<bool>("on");         // the value it gets; it had the other before

    // The stomp-bit preset keeps a PC4 for firmware 1.0.3 that its box shows as 0.
    QTest::newRow("PC offset on, stomp-bit PC4") << "zel-stomp" << 2 << "pcoffset" << true;
    QTest::newRow("PC offset off, stomp-bit PC4") << "zel-stomp" << 2 << "pcoffset" << false;
    QTest::newRow("PC offset on") << "zel" << 5 << "pcoffset" << true;
    QTest::newRow("PC offset off") << "zel" << 5 << "pcoffset" << false;
    QTest::newRow("PC offset on, factory") << "factory" << 5 << "pcoffset" << true;
    QTest::newRow("PC offset on, global stompbox") << "zel-stomp" << 97 << "pcoffset" << true;
    QTest::newRow("toggling on") << "zel" << 5 << "presettoggle" << true;
    QTest::newRow("toggling on, stompbox mode") << "zel-stomp" << 2 << "presettoggle" << true;
    QTest::newRow("small SysEx on") << "zel-stomp103" << 2 << "smallsyx" << true;
    QTest::newRow("comments shown") << "zel-stomp" << 2 << "comments" << true;
}

// A preference changes what the panel and the grid show; it never writes a preset nor marks
// the setup modified.
void TestClassicPanels::preferencesOnlyChangeTheView()
{
    QFETCH(QString, fixture);
    QFETCH(int, preset);
    QFETCH(QString, setting);
    QFETCH(bool, on);
    // The setting is written before the window is built. For the smallsyx row it starts at the
    // opposite of the row's value; for every other row it starts off.
    QSettings().setValue(QStringLiteral("smallsyx"), setting == QLatin1String("smallsyx") && !on);
    // The PC offset starts at the opposite of the row's value on pcoffset rows and on for all
    // other rows, so the dialog always makes a real change.
    Window w(fixture, setting == QLatin1String("pcoffset") ? !on : true);
    FCBPreset *p = w.setup()->PresetAt(preset);
    // The values include both ends of the stored range, 0 and 127, where an offset change would
    // show any clamping or rewrite.
    const quint8 values[5] = {0, 127, 5, 42, 9};
    for (int i = 0; i < 5; ++i) {
        p->pcEnabled[i] = true;
        p->pc[i] = values[i];
    }
    p->cc1Enabled = true;
    p->cc1Value = 127;
    p->cc1Alt = 0;
    w.setup()->BuildImage();
    // The file image taken before the change is the baseline that the rebuilt image must match
    // byte for byte.
    const QByteArray image = w.setup()->FileImage();
    w.openGrid();
    // Chosen as a user does, with the preset screen open.
    for (int sw = 0; sw < 10; ++sw)
        if (w->findChild<SwitchSimulator *>()->presetOfSwitch(0, sw) == preset)
            w->pressSwitch(sw);
    QCOMPARE(w.presetPanel()->preset(), p);

    if (setting == QLatin1String("comments")) {
        auto *button = w.grid()->findChild<QLabel *>(QStringLiteral("btnComments"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(w->commentsShown(), on);
    } else {
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<PreferencesDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (setting == QLatin1String("pcoffset"))
                dialog->setPcOffset(on);
            else if (setting == QLatin1String("presettoggle"))
                dialog->setPresetToggle(on);
            else
                dialog->setSmallSysex(on);
            dialog->accept();
        });
        w->findChild<QAction *>(QStringLiteral("actionPreferences"))->trigger();
        // Each preference other than the one changed must keep its starting value: offset 1,
        // toggling off, small SysEx off.
        QCOMPARE(w->pcOffset(), setting == QLatin1String("pcoffset") ? int(on) : 1);
        QCOMPARE(w->presetToggle(), setting == QLatin1String("presettoggle") && on);
        QCOMPARE(w->smallSysex(), setting == QLatin1String("smallsyx") && on);
    }
    for (int i = 0; i < 5; ++i)
        QCOMPARE(int(p->pc[i]), int(values[i]));
    QCOMPARE(int(p->cc1Value), 127);
    QCOMPARE(int(p->cc1Alt), 0);
    w.setup()->BuildImage();
    QCOMPARE(w.setup()->FileImage(), image);
    QVERIFY(!w->isModified());
    // The panel still shows the preset, now in the new way.
    QCOMPARE(w.presetPanel()->preset(), p);
    const int offset = w->pcOffset();
    // PC2 holds 127, so it shows 128 with the offset and 127 without.
    QCOMPARE(child<QSpinBox>(w.presetPanel(), QStringLiteral("numPC2"))->value(), 127 + offset);
    // The grid must be redrawn in the new way, with the current comments flag and with the offset
    // shown only when it is nonzero.
    QCOMPARE(w.grid()->view()->toPlainText(), w.setup()->GridText(w->commentsShown(), offset != 0));
}

void TestClassicPanels::stompboxModePresets_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<bool>("pc4Enabled");
    QTest::addColumn<bool>("stompsShown");
    QTest::addColumn<bool>("toggleShown");
    QTest::addColumn<QString>("valueHeading");
    QTest::addColumn<QString>("altHeading");
    QTest::addColumn<bool>("altShown");
    // Preset 12 is an ordinary preset in stompbox mode, and 97 is a global stompbox. The rows
    // differ in PC4, the stomps frame, toggling, the column headings and the alternative box.
    QTest::newRow("preset 12") << 12 << false << true << true << "value"
                               << " " << false;
    QTest::newRow("global stompbox 97") << 97 << true << false << false << "on"
                                        << "off" << true;
}

void TestClassicPanels::stompboxModePresets()
{
    QFETCH(int, preset);
    Window w(QStringLiteral("zel-stomp"));
    FCBPreset *p = w.setup()->PresetAt(preset);
    // cc1Alt is set to 44 and two stomps to on and off, so the visible boxes can be checked
    // against known stored values.
    p->cc1Enabled = true;
    p->cc1Alt = 44;
    p->stomp[0] = TriOn;
    p->stomp[1] = TriOff;
    w.presetPanel()->setPreset(p);
    QWidget *panel = w.presetPanel();
    auto *cbPC4 = child<QCheckBox>(panel, QStringLiteral("cbPC4"));
    QCOMPARE(cbPC4->isEnabled(), FETCHED(bool, pc4Enabled));
    // When PC4 is disabled, its box and number must also show unchecked and 1, whatever the preset
    // stores.
    if (!cbPC4->isEnabled()) {
        QVERIFY(!cbPC4->isChecked());
        QVERIFY(!child<QSpinBox>(panel, QStringLiteral("numPC4"))->isEnabled());
        QCOMPARE(child<QSpinBox>(panel, QStringLiteral("numPC4"))->value(), 1);
    }
    QCOMPARE(child<QWidget>(panel, QStringLiteral("frmStomps"))->isVisibleTo(panel),
             FETCHED(bool, stompsShown));
    if (child<QWidget>(panel, QStringLiteral("frmStomps"))->isVisibleTo(panel)) {
        QCOMPARE(child<QCheckBox>(panel, QStringLiteral("cbStomp1"))->checkState(), Qt::Checked);
        QCOMPARE(child<QCheckBox>(panel, QStringLiteral("cbStomp2"))->checkState(), Qt::Unchecked);
        QCOMPARE(child<QCheckBox>(panel, QStringLiteral("cbStomp3"))->checkState(),
                 Qt::PartiallyChecked);
    }
    // Stompbox mode allows toggling on presets 0 to 94 too.
    QCOMPARE(child<QCheckBox>(panel, QStringLiteral("cbToggle"))->isVisibleTo(panel),
             FETCHED(bool, toggleShown));
    QCOMPARE(child<QLabel>(panel, QStringLiteral("lblCC1_val1"))->text(),
             FETCHED(QString, valueHeading));
    QCOMPARE(child<QLabel>(panel, QStringLiteral("lblCC2_val2"))->text(),
             FETCHED(QString, altHeading));
    auto *alt = child<QSpinBox>(panel, QStringLiteral("numCC1_Val2"));
    // The alternative CC1 box appears only where the row says so. When it does, it must take input
    // and show the stored 44.
    QCOMPARE(alt->isVisibleTo(panel), FETCHED(bool, altShown));
    if (alt->isVisibleTo(panel)) {
        QVERIFY(alt->isEnabled());
        QCOMPARE(alt->value(), 44);
    }
    // The stomp labels carry the names of the global stompboxes.
    QCOMPARE(child<QCheckBox>(panel, QStringLiteral("cbStomp2"))->text(),
             w.setup()->PresetAt(96)->GetName());
}

void TestClassicPanels::stompboxOffValuesAsSaved_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("latching");
    QTest::addColumn<bool>("offered"); // the "off" boxes take a value
    QTest::newRow("1.0.2, momentary") << "zel-stomp" << false << false;
    QTest::newRow("1.0.2, latching") << "zel-stomp" << true << true;
    QTest::newRow("1.0.3, momentary") << "zel-stomp103" << false << true;
}

// A global stompbox's "off" values as the panel shows them are what Save writes: firmware
// 1.0.2 keeps none for a momentary stompbox, and its boxes then show 0 and take nothing.
void TestClassicPanels::stompboxOffValuesAsSaved()
{
    QFETCH(bool, offered);
    Window w(FETCHED(QString, fixture));
    FCBPreset *p = w.setup()->PresetAt(97);
    // toggle carries the latching choice from the row.
    p->toggle = FETCHED(bool, latching);
    p->cc1Enabled = p->cc2Enabled = true;
    p->cc1Controller = 20;
    p->cc2Controller = 21;
    // Chosen as a user does, with the preset screen open.
    for (int sw = 0; sw < 10; ++sw)
        if (w->findChild<SwitchSimulator *>()->presetOfSwitch(0, sw) == 97)
            w->pressSwitch(sw);
    QWidget *panel = w.presetPanel();
    QCOMPARE(w.presetPanel()->preset(), p);
    QCOMPARE(child<QLabel>(panel, QStringLiteral("lblCC1_val2"))->text(), QStringLiteral("off"));
    // The typing happens before enablement is checked. In the 1.0.2 momentary row the boxes are
    // disabled, and the checks below show the digits were not taken: the box still shows 0.
    act(panel, QStringLiteral("numCC1_Val2"), QStringLiteral("33"));
    act(panel, QStringLiteral("numCC2_Val2"), QStringLiteral("44"));
    auto *off1 = child<QSpinBox>(panel, QStringLiteral("numCC1_Val2"));
    auto *off2 = child<QSpinBox>(panel, QStringLiteral("numCC2_Val2"));
    QVERIFY(off1->isVisibleTo(panel));
    QCOMPARE(off1->isEnabled(), offered);
    QCOMPARE(off2->isEnabled(), offered);
    QCOMPARE(off1->value(), offered ? 33 : 0);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stomps.dhp"));
    // The prompter answers the save dialog with the temporary path, so "Save setup as" writes
    // there without user input.
    ScriptedPrompter prompter;
    prompter.fileNames = {path};
    w->findChild<QAction *>(QStringLiteral("actionSave_setup_as"))->trigger();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    FCBSetup saved;
    // The saved file is read into a fresh setup, so the comparison is against what Save wrote and
    // not against the live presets.
    QVERIFY(saved.LoadImage(file.readAll(), true));
    QCOMPARE(off1->value(), int(saved.PresetAt(97)->cc1Alt));
    QCOMPARE(off2->value(), int(saved.PresetAt(97)->cc2Alt));
    // Shown again, the preset holds what the boxes showed.
    w->pressSwitch(0);
    for (int sw = 0; sw < 10; ++sw)
        if (w->findChild<SwitchSimulator *>()->presetOfSwitch(0, sw) == 97)
            w->pressSwitch(sw);
    QCOMPARE(off1->value(), int(saved.PresetAt(97)->cc1Alt));
    QCOMPARE(off2->value(), int(saved.PresetAt(97)->cc2Alt));
}

void TestClassicPanels::factoryTypeIsTwoState()
{
    Window w(QStringLiteral("factory"));
    w.presetPanel()->setPreset(w.setup()->PresetAt(3));
    QWidget *panel = w.presetPanel();
    // On the factory type these boxes take only on and off; none of them may offer the partial
    // state.
    for (const char *name : {"cbSW1", "cbSW2", "cbExpA", "cbExpB"})
        QVERIFY2(!child<QCheckBox>(panel, QLatin1String(name))->isTristate(), name);
    QVERIFY(!child<QCheckBox>(panel, QStringLiteral("cbToggle"))->isVisibleTo(panel));
    QVERIFY(!child<QSpinBox>(panel, QStringLiteral("numCC1_Val2"))->isVisibleTo(panel));
    // The factory type shows a plain "value" heading and a blank alternative heading, with no
    // toggle box and no alternative box.
    QCOMPARE(child<QLabel>(panel, QStringLiteral("lblCC1_val1"))->text(), QStringLiteral("value"));
    QCOMPARE(child<QLabel>(panel, QStringLiteral("lblCC1_val2"))->text(), QStringLiteral(" "));
    QVERIFY(!child<QWidget>(panel, QStringLiteral("frmStomps"))->isVisibleTo(panel));
}

void TestClassicPanels::pedalTriStateCycles()
{
    Window w(QStringLiteral("zel"));
    FCBPreset *p = w.setup()->PresetAt(8);
    p->expA = TriUnchanged;
    w.presetPanel()->setPreset(p);
    auto *box = child<QCheckBox>(w.presetPanel(), QStringLiteral("cbExpA"));
    auto *cc = child<QSpinBox>(w.presetPanel(), QStringLiteral("numExpA"));
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    QVERIFY(!cc->isEnabled());
    // Qt's tri-state order from partially checked is checked, then unchecked, then partially
    // again; the CC boxes are enabled only while the pedal is on.
    const struct
    {
        Qt::CheckState shown;
        int state;
        bool enabled;
    } steps[] = {{Qt::Checked, TriOn, true},
                 {Qt::Unchecked, TriOff, false},
                 {Qt::PartiallyChecked, TriUnchanged, false}};
    for (const auto &step : steps) {
        act(w.presetPanel(), QStringLiteral("cbExpA"), QStringLiteral("click"));
        QCOMPARE(box->checkState(), step.shown);
        QCOMPARE(p->expA, step.state);
        QCOMPARE(cc->isEnabled(), step.enabled);
        QCOMPARE(child<QSpinBox>(w.presetPanel(), QStringLiteral("numExpA_Val2"))->isEnabled(),
                 step.enabled);
    }
    // States out of range map to unchecked and off: a state of 7 shows as unchecked, and a check
    // state of 9 becomes TriOff.
    QCOMPARE(FCBPresetConfig::toCheckState(7), Qt::Unchecked);
    QCOMPARE(FCBPresetConfig::toTriState(Qt::CheckState(9)), int(TriOff));
}

void TestClassicPanels::noPresetDisablesAndWritesNothing()
{
    Window w(QStringLiteral("zel"));
    FCBPreset *p = w.setup()->PresetAt(1);
    w.presetPanel()->setPreset(p);
    // Clearing the panel after showing preset 1 must not write the emptied widgets back into that
    // preset.
    w.presetPanel()->setPreset(nullptr);
    QWidget *panel = w.presetPanel();
    for (const char *name : {"grpName", "grpComment", "grpPC", "grpCC", "grpNote", "grpExpr",
                             "grpSwitches", "grpStomps"})
        QVERIFY2(!child<QGroupBox>(panel, QLatin1String(name))->isEnabled(), name);
    QCOMPARE(child<QLineEdit>(panel, QStringLiteral("txtName"))->text(), QString());
    // With no preset, the comment box shows this prompt instead of a comment.
    QCOMPARE(child<QLineEdit>(panel, QStringLiteral("txtAnnotation"))->text(),
             QStringLiteral("[select a preset first!]"));
    // Preset index 1 keeps the name "PRESET 002" and an empty comment, showing that the cleared
    // widgets wrote nothing back.
    QCOMPARE(p->GetName(), QStringLiteral("PRESET 002"));
    QCOMPARE(p->GetComment(), QString());
    QVERIFY(!w->isModified());
}

void TestClassicPanels::nameAndCommentLimits()
{
    Window w(QStringLiteral("zel"));
    FCBPreset *p = w.setup()->PresetAt(2);
    w.presetPanel()->setPreset(p);
    auto *name = child<QLineEdit>(w.presetPanel(), QStringLiteral("txtName"));
    auto *comment = child<QLineEdit>(w.presetPanel(), QStringLiteral("txtAnnotation"));
    name->selectAll();
    // 20 characters are typed and only 16 are kept; the comment below keeps 50 of 60.
    QTest::keyClicks(name, QString(20, QLatin1Char('n')));
    QCOMPARE(p->GetName(), QString(16, QLatin1Char('n')));
    comment->selectAll();
    QTest::keyClicks(comment, QString(60, QLatin1Char('c')));
    QCOMPARE(p->GetComment(), QString(50, QLatin1Char('c')));
    QVERIFY(w->isModified());
}

void TestClassicPanels::longCommentKeptUntilEdited()
{
    Window w(QStringLiteral("zel"));
    FCBPreset *p = w.setup()->PresetAt(2);
    // The comment is 80 characters, longer than the 50 that typing allows.
    const QString longComment = QString(80, QLatin1Char('x'));
    p->SetComment(longComment);
    w.presetPanel()->setPreset(p);
    auto *comment = child<QLineEdit>(w.presetPanel(), QStringLiteral("txtAnnotation"));
    // Showing the preset must not cut the comment to the typing limit.
    QCOMPARE(comment->text(), longComment);
    // Showing another preset and coming back keeps it too.
    w.presetPanel()->setPreset(w.setup()->PresetAt(3));
    w.presetPanel()->setPreset(p);
    QCOMPARE(p->GetComment(), longComment);
    QVERIFY(!w->isModified());
    // end(false) moves the cursor to the end with no selection, so the backspace removes only the
    // last character.
    comment->setFocus();
    comment->end(false);
    QTest::keyClick(comment, Qt::Key_Backspace);
    // The first edit writes the whole text less one character, 79 x's, and does not cut it to 50.
    QCOMPARE(p->GetComment(), QString(79, QLatin1Char('x')));
}

void TestClassicPanels::loadingNeverWrites()
{
    Window w(QStringLiteral("zel-stomp103"));
    w.setup()->BuildImage();
    const QByteArray before = w.setup()->FileImage();
    // Showing several presets in turn, including 0 and 99, must leave the image unchanged.
    for (int i : {0, 12, 94, 95, 99})
        w.presetPanel()->setPreset(w.setup()->PresetAt(i));
    w.globalPanel()->setSetup(w.w.data(), w.setup());
    // Turning the offset off and back on refreshes every shown PC value; the refresh must not
    // store anything.
    w.presetPanel()->setPcOffset(false);
    w.presetPanel()->setPcOffset(true);
    w.setup()->BuildImage();
    QCOMPARE(w.setup()->FileImage(), before);
    QVERIFY(!w->isModified());
}

// PC4 of a stomp-bit preset never reaches the image, whatever the last version reply said.
void TestClassicPanels::pc4FollowsPresetNotVersionReply()
{
    Window w(QStringLiteral("zel-stomp"));
    // Only the panel's flag is set, not the setup's, so PC4 stays disabled for preset 12.
    w.presetPanel()->setFirmware103(true);
    w.presetPanel()->setPreset(w.setup()->PresetAt(12));
    QVERIFY(!child<QCheckBox>(w.presetPanel(), QStringLiteral("cbPC4"))->isEnabled());
    // Now the setup says 1.0.3 and the panel's flag says otherwise; PC4 is enabled, so the setup's
    // flag decides.
    w.setup()->SetFirmware103(true);
    w.presetPanel()->setFirmware103(false);
    w.presetPanel()->setPreset(w.setup()->PresetAt(12));
    QVERIFY(child<QCheckBox>(w.presetPanel(), QStringLiteral("cbPC4"))->isEnabled());
}

void TestClassicPanels::globalChannelsAndVelocity()
{
    Window w(QStringLiteral("zel"));
    // Stored channels 0 and 4 must show as 1 and 5; binding alone must not mark the setup
    // modified.
    w.setup()->SetChannel(GlobalChannelPC1, 0);
    w.setup()->SetChannel(GlobalChannelNote, 4);
    w.globalPanel()->setSetup(w.w.data(), w.setup());
    QCOMPARE(child<QSpinBox>(w.globalPanel(), QStringLiteral("numPC1"))->value(), 1);
    QCOMPARE(child<QSpinBox>(w.globalPanel(), QStringLiteral("numNote"))->value(), 5);
    QVERIFY(!w->isModified());
    const struct
    {
        const char *box;
        int channel;
    } boxes[] = {{"numExpA", 7}, {"numExpB", 8}, {"numNote", 9}, {"numPC1", 0}};
    for (const auto &b : boxes) {
        act(w.globalPanel(), QLatin1String(b.box), QStringLiteral("16"));
        QCOMPARE(int(w.setup()->Channel(b.channel)), 15);
    }
    QVERIFY(w->isModified());
}

void TestClassicPanels::globalFactorySetupShowsStoredBytes()
{
    // The panel first shows an FCB-Zel setup with other choices, then a factory one.
    Window w(QStringLiteral("zel"));
    // The window's own setup is given relay, merge and velocity choices that differ from the
    // factory setup's, so stale widget states would show.
    w.setup()->SetGlobal(GlobalRelay1NormallyClosed, 0);
    w.setup()->SetGlobal(GlobalRelay2NormallyClosed, 1);
    w.setup()->SetGlobal(GlobalMidiMerge, 1);
    w.globalPanel()->setSetup(w.w.data(), w.setup());
    FCBSetup factory;
    factory.SetGlobal(GlobalRelay1NormallyClosed, 1);
    factory.SetGlobal(GlobalRelay2NormallyClosed, 0);
    factory.SetGlobal(GlobalRelay2Momentary, 1);
    factory.SetGlobal(GlobalVelocity, 100);
    // Switching to the factory setup must reload every widget from the factory bytes and not keep
    // the previous setup's choices.
    w.globalPanel()->setSetup(w.w.data(), &factory);
    QWidget *panel = w.globalPanel();
    QVERIFY(child<QRadioButton>(panel, QStringLiteral("rbNC1"))->isChecked());
    QVERIFY(child<QRadioButton>(panel, QStringLiteral("rbNO2"))->isChecked());
    QVERIFY(child<QRadioButton>(panel, QStringLiteral("rbMomentary2"))->isChecked());
    QVERIFY(!child<QCheckBox>(panel, QStringLiteral("cbMidiMerge"))->isChecked());
    // The box shows 64 while the factory setup stores 100; the next line confirms that showing it
    // did not write.
    QCOMPARE(child<QSpinBox>(panel, QStringLiteral("numVelocity"))->value(), 64);
    QCOMPARE(int(factory.Global(GlobalVelocity)), 100);
    // These groups are disabled for a factory setup, while the PC3 channel box stays editable.
    for (const char *name : {"grpMisc", "grpRelay1", "grpRelay2"})
        QVERIFY2(!child<QWidget>(panel, QLatin1String(name))->isEnabled(), name);
    QVERIFY(child<QSpinBox>(panel, QStringLiteral("numPC3"))->isEnabled());
    QVERIFY(!w->isModified());
    // The window's own setup is bound again, so the panel does not keep pointing at the local
    // factory setup, which is destroyed when the function returns.
    w.globalPanel()->setSetup(w.w.data(), w.setup());
}

void TestClassicPanels::calibrationLabel_data()
{
    QTest::addColumn<bool>("firmware103");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text");
    // The label is enabled only when the firmware is 1.0.3 and the calibration data is valid. It
    // then shows the stored limits, here 10 to 240 and 12 to 236.
    QTest::newRow("calibrated") << true << true << true << "Pedal A: 10-240      Pedal B: 12-236";
    QTest::newRow("not uploaded") << true << false << false
                                  << "[ Upload a setup to retrieve calibr.info ]";
    QTest::newRow("old firmware") << false << true << false
                                  << "[ only available with v.1.0.3 firmware ]";
}

void TestClassicPanels::calibrationLabel()
{
    Window w(QStringLiteral("zel"));
    FCBSetup *s = w.setup();
    // Both flags come from the row, and the limits are fixed, so only the flags decide the label's
    // state and text.
    s->SetGlobal(GlobalFirmware103, FETCHED(bool, firmware103));
    s->SetGlobal(GlobalCalValid, FETCHED(bool, valid));
    s->SetGlobal(GlobalCalAMin, 10);
    s->SetGlobal(GlobalCalAMax, 240);
    s->SetGlobal(GlobalCalBMin, 12);
    s->SetGlobal(GlobalCalBMax, 236);
    w.globalPanel()->setSetup(w.w.data(), s);
    auto *label = child<QLabel>(w.globalPanel(), QStringLiteral("lblCalValues"));
    QCOMPARE(label->isEnabled(), FETCHED(bool, enabled));
    QCOMPARE(label->text(), FETCHED(QString, text));
}

// A setup replaced through the window's init: the panels show the new one, and an edit
// lands there, not in the freed presets of the old one (ASan watches).
void TestClassicPanels::panelsRebindOnReplacedSetup()
{
    Window w(QStringLiteral("zel"));
    w.presetPanel()->setPreset(w.setup()->PresetAt(4));
    // The replacement setup comes from a different fixture, so it cannot be mistaken for the old
    // setup.
    auto *replacement = makeSetup(QStringLiteral("zel-stomp"));
    // Channel 9 is stored, so the rebound global panel must show 10.
    replacement->SetChannel(GlobalChannelCC1, 9);
    w->init(6, QString(), nullptr, replacement);
    QCOMPARE(w.setup(), replacement);
    QCOMPARE(w.globalPanel()->setup(), replacement);
    QCOMPARE(child<QSpinBox>(w.globalPanel(), QStringLiteral("numCC1"))->value(), 10);
    // After init the preset panel may be empty. If it still shows a preset, that preset must
    // belong to the replacement.
    QVERIFY(w.presetPanel()->preset() == nullptr ||
            w.presetPanel()->preset()->Owner() == replacement);
    // Both edits must land in the replacement setup; typing 3 into the CC2 channel box stores 2
    // there.
    act(w.presetPanel(), QStringLiteral("numNote"), QStringLiteral("5"));
    act(w.globalPanel(), QStringLiteral("numCC2"), QStringLiteral("3"));
    QCOMPARE(int(replacement->Channel(GlobalChannelCC2)), 2);
}

// Builds the application object and runs every private slot of the class; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestClassicPanels)
#include "tst_classicpanels.moc"
