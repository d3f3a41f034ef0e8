/*
 * Qt Test cases for the port dialog, the preferences dialog and the about box. Each case drives a
 * dialog through its public setters, then reads back the named child widgets it owns. Port cases
 * fill one list and check four things: the item texts, the position stored as item data, the entry
 * left current, and that the other list stays empty. Window-level cases build a MainWindow on the
 * heap, reach its port dialog through communicationDialog() and delete the window at the end. They
 * check that filling or changing a list leaves the window's error label and connection state as
 * they were.
 */
#include "AboutBox.h"
#include "AppStartup.h"
#include "CommunicationDialog.h"
#include "ImageMatch.h"
#include "MainWindow.h"
#include "PreferencesDialog.h"
#include "VersionInfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppStartup::setIdentity(); }

    void fillPorts_data();
    void fillPorts();
    void selectedPortKinds();
    void fillingDoesNotReachWindow();
    void userChoiceWaitsForOk();
    void refreshIcon();
    void portDialogForm();

    void preferencesDefaults();
    void preferencesSetters_data();
    void preferencesSetters();
    void aboutBox();
};

// Each row gives the names, the saved index passed to fillPorts and the index the combo must end
// on. An index inside the list is kept, so 2 of three stays 2. Any other index falls to the first
// entry: -1, 3 and 99 all give 0. An empty list has no current entry, so it gives -1.
void TestDialogs::fillPorts_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("current");
    const QStringList three{"Midi Through", "USB MIDI 1", "USB MIDI 2"};
    QTest::newRow("saved port") << three << 2 << 2;
    QTest::newRow("none saved") << three << -1 << 0;
    QTest::newRow("saved port gone") << three << 3 << 0;
    QTest::newRow("far out of range") << three << 99 << 0;
    QTest::newRow("empty list") << QStringList{} << 0 << -1;
    QTest::newRow("empty list, none saved") << QStringList{} << -1 << -1;
    QTest::newRow("one port") << QStringList{"USB MIDI 1"} << 0 << 0;
}

void TestDialogs::fillPorts()
{
    QFETCH(QStringList, names);
    QFETCH(int, index);
    QFETCH(int, current);
    // Both list kinds run every row. The first fill, with two stale names, shows that a second
    // fill replaces the list rather than appending to it: three names must give a count of 3, not
    // 5.
    for (int kind : {1, 2}) {
        CommunicationDialog dialog(nullptr);
        dialog.fillPorts(kind, {"stale 1", "stale 2"}, 1);
        dialog.fillPorts(kind, names, index);
        // Kind 2 is read from the MIDI OUT combo and kind 1 from the MIDI IN combo, the same lists
        // selectedPort answers from.
        auto *list =
            dialog.findChild<QComboBox *>(kind == 2 ? "cmbMidiOutPorts" : "cmbMidiInPorts");
        QCOMPARE(list->count(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(list->itemText(i), names[i]);
            // The data of each item is its own position in the list: 0, 1, 2 for three names.
            QCOMPARE(list->itemData(i).toInt(), i);
        }
        QCOMPARE(list->currentIndex(), current);
        // selectedPort agrees with the combo's current index, including -1 for an empty list.
        QCOMPARE(dialog.selectedPort(kind), current);
        // The other list is untouched.
        auto *other =
            dialog.findChild<QComboBox *>(kind == 2 ? "cmbMidiInPorts" : "cmbMidiOutPorts");
        QCOMPARE(other->count(), 0);
        QCOMPARE(dialog.selectedPort(kind == 2 ? 1 : 2), -1);
    }
}

void TestDialogs::selectedPortKinds()
{
    // IN is set to index 1 of two and OUT to index 2 of three, so the answers for kinds 1 and 2
    // differ and show which list each kind reads.
    CommunicationDialog dialog(nullptr);
    dialog.fillPorts(1, {"in 0", "in 1"}, 1);
    dialog.fillPorts(2, {"out 0", "out 1", "out 2"}, 2);
    QCOMPARE(dialog.selectedPort(1), 1);
    QCOMPARE(dialog.selectedPort(2), 2);
    // The monitor port (and any other kind) answers from the MIDI IN list.
    QCOMPARE(dialog.selectedPort(3), 1);
    QCOMPARE(dialog.selectedPort(0), 1);
}

void TestDialogs::fillingDoesNotReachWindow()
{
    MainWindow *w = new MainWindow;
    // An error is shown before the lists are filled, so a label still visible afterwards shows
    // that filling sent nothing on to the window.
    w->showError(QStringLiteral("old error"));
    CommunicationDialog *dialog = w->communicationDialog();
    dialog->fillPorts(1, {"in"}, 0);
    dialog->fillPorts(2, {"out"}, 0);
    // portsChanged would have cleared the status.
    QVERIFY(w->windowStatus()->label()->isVisibleTo(w));
    QVERIFY(!w->portsReady());
    delete w;
}

void TestDialogs::userChoiceWaitsForOk()
{
    MainWindow *w = new MainWindow;
    CommunicationDialog *dialog = w->communicationDialog();
    dialog->fillPorts(1, {"in 0", "in 1"}, 0);
    dialog->fillPorts(2, {"out 0", "out 1"}, 0);
    // Connection and error are set before the list changes, so both can be checked unchanged
    // afterwards.
    w->setConnected(true);
    w->showError(QStringLiteral("old error"));
    // A list changed while the dialog is open is no choice yet: the window is untouched.
    dialog->findChild<QComboBox *>("cmbMidiOutPorts")->setCurrentIndex(1);
    QVERIFY(w->windowStatus()->label()->isVisibleTo(w));
    QVERIFY(w->isConnected());
    // Set back by name, as Cancel does.
    dialog->selectName(2, QStringLiteral("out 0"));
    QCOMPARE(dialog->selectedPort(2), 0);
    dialog->selectName(2, QStringLiteral("gone"));
    QCOMPARE(dialog->selectedPort(2), 0);
    delete w;
}

void TestDialogs::refreshIcon()
{
    MainWindow *w = new MainWindow;
    CommunicationDialog *dialog = w->communicationDialog();
    auto *icon = dialog->findChild<QLabel *>("btnRefresh");
    const QImage normal(":/resources/refresh.png");
    const QImage pressed(":/resources/refresh_clicked.png");
    // The two resource images must differ, otherwise the comparisons below could not tell the
    // pressed icon from the normal one.
    QVERIFY(!imageMismatch(normal, pressed).isEmpty());
    auto shown = [&] { return icon->pixmap().toImage(); };
    QVERIFY2(imageMismatch(shown(), normal).isEmpty(), qPrintable(imageMismatch(shown(), normal)));
    // One stale entry goes in first, so a count of 0 after the press shows that the press listed
    // the ports again.
    dialog->fillPorts(1, {"stale"}, 0);
    QTest::mousePress(icon, Qt::LeftButton);
    QVERIFY2(imageMismatch(shown(), pressed).isEmpty(),
             qPrintable(imageMismatch(shown(), pressed)));
    // Refreshing listed the ports anew (none in this build).
    QCOMPARE(dialog->findChild<QComboBox *>("cmbMidiInPorts")->count(), 0);
    QTest::mouseRelease(icon, Qt::LeftButton);
    QVERIFY2(imageMismatch(shown(), normal).isEmpty(), qPrintable(imageMismatch(shown(), normal)));
    delete w;
}

void TestDialogs::portDialogForm()
{
    MainWindow *w = new MainWindow;
    CommunicationDialog *dialog = w->communicationDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Communication setup"));
    // Equal minimum and maximum sizes leave the dialog no room to resize.
    QCOMPARE(dialog->minimumSize(), QSize(285, 180));
    QCOMPARE(dialog->maximumSize(), QSize(285, 180));
    QCOMPARE(dialog->findChild<QComboBox *>("cmbMidiInPorts")->font().family(),
             QStringLiteral("Consolas"));
    QCOMPARE(dialog->findChild<QLabel *>("btnRefresh")->cursor().shape(), Qt::PointingHandCursor);
    delete w;
}

void TestDialogs::preferencesDefaults()
{
    PreferencesDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Preferences"));
    // A new dialog starts with pcOffset on and both small SysEx and preset toggle off.
    QCOMPARE(dialog.pcOffset(), true);
    QCOMPARE(dialog.smallSysex(), false);
    QCOMPARE(dialog.presetToggle(), false);
    QCOMPARE(dialog.minimumSize(), QSize(292, 330));
}

void TestDialogs::preferencesSetters_data()
{
    QTest::addColumn<bool>("value");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void TestDialogs::preferencesSetters()
{
    QFETCH(bool, value);
    PreferencesDialog dialog;
    // Each value is set from both starting states, which shows each setter reaches the value
    // whatever was checked before.
    for (bool before : {true, false}) {
        dialog.setPcOffset(before);
        dialog.setSmallSysex(before);
        dialog.setPresetToggle(before);
        dialog.setPcOffset(value);
        dialog.setSmallSysex(value);
        dialog.setPresetToggle(value);
        QCOMPARE(dialog.pcOffset(), value);
        QCOMPARE(dialog.smallSysex(), value);
        QCOMPARE(dialog.presetToggle(), value);
        // Each radio pair stays exclusive.
        QCOMPARE(dialog.findChild<QRadioButton *>("rb000")->isChecked(), !value);
        QCOMPARE(dialog.findChild<QRadioButton *>("rb001")->isChecked(), value);
        QCOMPARE(dialog.findChild<QRadioButton *>("rbLargeSysEx")->isChecked(), !value);
        QCOMPARE(dialog.findChild<QRadioButton *>("rbSmallSysEx")->isChecked(), value);
        QCOMPARE(dialog.findChild<QCheckBox *>("cbToggle")->isChecked(), value);
    }
    QCOMPARE(dialog.findChild<QRadioButton *>("rbLargeSysEx")->text(),
             QStringLiteral("Use large SysEx patchdump message"));
}

void TestDialogs::aboutBox()
{
    AboutBox box;
    auto label = [&](const char *name) { return box.findChild<QLabel *>(name)->text(); };
    QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Before any setter runs, the four text labels are empty and only the picture label holds a
    // pixmap.
    QVERIFY(label("lblVersion").isEmpty());
    QVERIFY(label("lblTitle").isEmpty());
    QVERIFY(label("lblInfo1").isEmpty());
    QVERIFY(label("lblInfo2").isEmpty());
    QVERIFY(!box.findChild<QLabel *>("lblPic")->pixmap().isNull());
    // setVersion puts "version " before the text it is given and leaves the module lines alone.
    box.setVersion(QStringLiteral("1.0.7"));
    QCOMPARE(label("lblVersion"), QStringLiteral("version 1.0.7"));
    QVERIFY(label("lblInfo1").isEmpty());

    // With valid set, showModuleInfo writes auxNumber as the serial and aux1.aux2 as the hardware
    // version: 1234, 1, 0 gives "S/N 1234  -  HW version 1.0", and it hides the title.
    VersionInfo info;
    info.valid = true;
    info.auxNumber = 1234;
    info.aux1 = 1;
    info.aux2 = 0;
    box.showModuleInfo(info);
    QCOMPARE(label("lblInfo1"), QStringLiteral("Connected DH-FCB module :"));
    QCOMPARE(label("lblInfo2"), QStringLiteral("S/N 1234  -  HW version 1.0"));
    QVERIFY(box.findChild<QLabel *>("lblTitle")->isHidden());
    info.auxNumber = 7;
    info.aux1 = 2;
    // aux2 is printed as it is, with no padding: 2 and 13 give "2.13".
    info.aux2 = 13;
    box.showModuleInfo(info);
    QCOMPARE(label("lblInfo2"), QStringLiteral("S/N 7  -  HW version 2.13"));
    // An invalid info replaces the first line with the no-module text and empties the second.
    info.valid = false;
    box.showModuleInfo(info);
    QCOMPARE(label("lblInfo1"), QStringLiteral("No DH-FCB module connected."));
    QVERIFY(label("lblInfo2").isEmpty());
}

// QTEST_MAIN creates the application object and runs the private slots in declaration order. The
// moc include supplies the meta-object for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
