/*
 * Qt Test suite for the setup assistant dialog, driving it the way a user would. The wizard is
 * modal, so each case arms whenModal before exec() blocks: a zero-delay timer fires inside the
 * dialog's own event loop, finds the active modal SetupWizard and runs a script of clicks and
 * button presses. Values seen inside the script are copied into locals and compared after exec()
 * returns, together with the WizardInfo record and the Setup that record builds. The last two
 * cases open the wizard through MainWindow's action instead and check the window's setup, file
 * name and modified state afterwards.
 */
#include "AppStartup.h"
#include "ExpressionPedalSetup.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "Setup.h"
#include "SetupWizard.h"
#include "WindowDialogs.h"
#include "WizardInfo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// Runs the modal wizard; the script acts on it through its widgets once it is up, and must
// end it with one of the wizard's own buttons.
using Script = std::function<void(SetupWizard *)>;

// The timer can only fire once exec() spins its nested event loop, so this must be called before
// exec() or trigger(), both of which block until the dialog closes. If no SetupWizard is the
// active modal widget, it warns and returns without running the script.
void whenModal(const Script &script)
{
    QTimer::singleShot(0, [script] {
        // Only a widget opened with exec() or as application modal shows up here; qobject_cast
        // gives null for any other kind of modal dialog.
        auto *wizard = qobject_cast<SetupWizard *>(QApplication::activeModalWidget());
        if (!wizard) {
            qWarning("no assistant is up");
            return;
        }
        // A QVERIFY inside a helper returns only from that helper, so the script can go on after a
        // failed check; the failure is still recorded against the test.
        script(wizard);
        // A script that failed half-way still ends the run.
        if (wizard->isVisible())
            wizard->reject();
    });
}

// Restarting first sends the wizard back to page 0 with its defaults, so one wizard object can be
// run twice, as restartShowsDefaults does. The result is Accepted after Finish and Rejected after
// Cancel or the fallback reject().
int runWizard(SetupWizard &wizard, const Script &script)
{
    wizard.restartWizard();
    whenModal(script);
    return wizard.exec();
}

// findChild searches every descendant by object name, so widgets on pages not yet shown are found
// as well. Only click() checks for null; the other callers use the result directly.
template <class T> T *child(QWidget *w, const char *name)
{
    T *found = w->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no widget %s", name);
    return found;
}

// The visibility check fails when the widget sits on a page other than the current one, which
// proves the script has reached the right page. The press lands 8 pixels from the left edge,
// half-way down, rather than in the centre of the button.
void click(QWidget *w, const char *name)
{
    QAbstractButton *button = child<QAbstractButton>(w, name);
    QVERIFY(button);
    QVERIFY2(button->isVisible(), name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// A real mouse click goes through the same path as a user's, so page changes and Finish or Cancel
// handling run as in the application. Pressing a hidden or disabled button, such as Finish before
// the last page, fails the check.
void press(QWizard *wizard, QWizard::WizardButton which)
{
    QAbstractButton *button = wizard->button(which);
    QVERIFY(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Next until the last page, remembering the pages shown; then Finish.
QList<int> walkToEnd(QWizard *wizard)
{
    // The list starts with the page the wizard is on. The cap of five stops the loop if Next never
    // hides; the wizard has three pages. For Direct Select the walk is 0, then Next to 2, where
    // Next is hidden, then Finish, giving {0, 2}.
    QList<int> shown{wizard->currentId()};
    while (wizard->button(QWizard::NextButton)->isVisible() && shown.size() < 5) {
        press(wizard, QWizard::NextButton);
        shown << wizard->currentId();
    }
    press(wizard, QWizard::FinishButton);
    return shown;
}

} // namespace

// Qt Test runs these private slots in declaration order, with initTestCase before the rest.
class TestSetupWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AppStartup::setIdentity(); }
    void form();
    void pagesPerMode_data();
    void pagesPerMode();
    void bankBoxOnlyInRegularMode();
    void answersReachRecord();
    void restartShowsDefaults();
    void pedalKeepsItsNumber();
    void pagePictures();
    void cancelInWindowChangesNothing();
    void finishInWindowReplacesModuleSetup();
};

// Checks a fresh wizard without ever showing it. The background picture must be as tall as the
// fixed 542-pixel dialog.
void TestSetupWizard::form()
{
    SetupWizard wizard;
    QCOMPARE(wizard.windowTitle(), QStringLiteral("FCB-DH setup assistant"));
    QCOMPARE(wizard.windowModality(), Qt::ApplicationModal);
    QCOMPARE(wizard.size(), QSize(693, 542));
    QCOMPARE(wizard.wizardStyle(), QWizard::MacStyle);
    QVERIFY(!wizard.windowIcon().isNull());
    QVERIFY(!wizard.pixmap(QWizard::BackgroundPixmap).isNull());
    QCOMPARE(wizard.pixmap(QWizard::BackgroundPixmap).height(), 542);
    QCOMPARE(wizard.buttonText(QWizard::BackButton), QStringLiteral("Go Back"));
    QCOMPARE(wizard.buttonText(QWizard::NextButton), QStringLiteral("Continue"));
    QVERIFY(!wizard.info()->parent());

    QCOMPARE(wizard.pageIds(), (QList<int>{0, 1, 2}));
    const QStringList titles{"DH-FCB operation mode", "Switch layout", "MIDI messages"};
    const QStringList starts{"Select the operation mode", "Although you can fully customize",
                             "You can add as many different MIDI messages"};
    const char *classes[] = {"SelectModeWizardPage", "DefineLayoutWizardPage",
                             "MidiRangeWizardPage"};
    // Subtitles are matched by their opening words only; on failure, the full text is printed.
    for (int id = 0; id < 3; ++id) {
        QWizardPage *page = wizard.page(id);
        QCOMPARE(page->metaObject()->className(), classes[id]);
        QCOMPARE(page->title(), titles[id]);
        QVERIFY2(page->subTitle().startsWith(starts[id]), qPrintable(page->subTitle()));
    }
    for (int n = 1; n <= 10; ++n) {
        auto *combo = wizard.findChild<QComboBox *>(QStringLiteral("cmbPresetType%1").arg(n));
        QVERIFY(combo);
        // The order of the four items is the role number stored in the record: answersReachRecord
        // picks index 2 and expects 2 in switchType.
        QCOMPARE(combo->count(), 4);
        const QStringList expected{"preset", "global stompbox", "bank specific stompbox",
                                   "global momentary effect"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(combo->itemText(i), expected[i]);
    }
    auto *numBanks = wizard.findChild<QSpinBox *>("numBanks");
    QCOMPARE(numBanks->minimum(), 1);
    QCOMPARE(numBanks->maximum(), 100);
    auto *channel = wizard.findChild<QSpinBox *>("numMidiChannel");
    QCOMPARE(channel->minimum(), 1);
    QCOMPARE(channel->maximum(), 16);
}

// Each row gives the radio button's object name, the mode number the record should hold, the page
// ids visited, the mode label text and the start of the description. Both Direct Select modes skip
// page 1, the layout page.
void TestSetupWizard::pagesPerMode_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("infoStart");
    QTest::newRow("Regular") << "rbRegular" << 0 << QList<int>{0, 1, 2} << "Regular mode"
                             << "In regular mode, you can browse through up to 100 banks";
    QTest::newRow("Direct Select") << "rbDirSel" << 2 << QList<int>{0, 2} << "Direct Select mode"
                                   << "In Direct Select mode, you select any out of 100 presets";
    QTest::newRow("Direct Select 20 stomps")
        << "rbDirSelStomps" << 3 << QList<int>{0, 2} << "Direct Select mode with 20 stompboxes"
        << "In Direct Select mode with 20 stomps,";
    QTest::newRow("Direct Bank Select")
        << "rbDirSelBanks" << 4 << QList<int>{0, 1, 2} << "Direct Bank Select mode"
        << "In Direct Bank Select mode, you select any out of 100 banks";
}

void TestSetupWizard::pagesPerMode()
{
    QFETCH(QString, radio);
    QFETCH(int, mode);
    QFETCH(QList<int>, pages);
    QFETCH(QString, title);
    QFETCH(QString, infoStart);

    SetupWizard wizard;
    QList<int> shown;
    QString modeText, infoText;
    int infoNeeds = 0, infoHas = 0;
    const int result = runWizard(wizard, [&](SetupWizard *w) {
        // Start from another mode so the click is a change.
        click(w, radio == QLatin1String("rbDirSel") ? "rbDirSelBanks" : "rbDirSel");
        // The temporary from qPrintable lives until the end of the full expression, which covers
        // the call.
        click(w, qPrintable(radio));
        // Label sizes are measured only after pending layout work has run.
        QApplication::processEvents(); // the layout follows the new text
        modeText = child<QLabel>(w, "lblMode")->text();
        QLabel *info = child<QLabel>(w, "lblInfo");
        infoText = info->text();
        // heightForWidth at the label's present width is the height the wrapped text needs; if it
        // exceeds the real height, the text is clipped.
        infoNeeds = info->heightForWidth(info->width());
        infoHas = info->height();
        shown = walkToEnd(w);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(shown, pages);
    // The record is read after exec() returns; the wizard object still exists, so info() remains
    // usable.
    QCOMPARE(wizard.info()->mode, mode);
    QCOMPARE(modeText, title);
    QVERIFY2(infoText.startsWith(infoStart), qPrintable(infoText));
    // Padded with blanks to one width, and not cut off.
    QCOMPARE(infoText.size(), 254);
    QVERIFY2(infoNeeds <= infoHas,
             qPrintable(QStringLiteral("%1 > %2").arg(infoNeeds).arg(infoHas)));
}

// The bank count box is enabled only in regular mode and keeps its value while it is disabled.
void TestSetupWizard::bankBoxOnlyInRegularMode()
{
    SetupWizard wizard;
    bool enabledAtStart = false, enabledElsewhere = true, enabledAgain = false;
    int valueElsewhere = 0;
    int banksInRecord = 0;
    runWizard(wizard, [&](SetupWizard *w) {
        auto *banks = child<QSpinBox>(w, "numBanks");
        enabledAtStart = banks->isEnabled();
        banks->setValue(37);
        click(w, "rbDirSelBanks");
        enabledElsewhere = banks->isEnabled();
        // Keys do nothing to a disabled box.
        QTest::keyClick(banks, Qt::Key_Up);
        valueElsewhere = banks->value();
        click(w, "rbRegular");
        enabledAgain = banks->isEnabled();
        // Read before Cancel, so the 37 must reach the record while the wizard is still open.
        banksInRecord = w->info()->numBanks;
        press(w, QWizard::CancelButton);
    });
    QVERIFY(enabledAtStart);
    QVERIFY(!enabledElsewhere);
    QCOMPARE(valueElsewhere, 37);
    QVERIFY(enabledAgain);
    QCOMPARE(banksInRecord, 37);
}

// Every answer given on the three pages should show up in the record and in the Setup built from
// it.
void TestSetupWizard::answersReachRecord()
{
    SetupWizard wizard;
    QList<int> shown;
    const int result = runWizard(wizard, [&](SetupWizard *w) {
        child<QSpinBox>(w, "numBanks")->setValue(3);
        press(w, QWizard::NextButton);
        child<QComboBox>(w, "cmbPresetType1")->setCurrentIndex(2);
        child<QComboBox>(w, "cmbPresetType2")->setCurrentIndex(1);
        child<QComboBox>(w, "cmbPresetType10")->setCurrentIndex(3);
        // Back and forth keeps what was chosen.
        press(w, QWizard::BackButton);
        press(w, QWizard::NextButton);
        press(w, QWizard::NextButton);
        child<QSpinBox>(w, "numMidiChannel")->setValue(16);
        // Both pedals start checked, so clicking B unchecks it; its CC keeps the default of 11.
        child<QSpinBox>(w, "numExprA")->setValue(1);
        click(w, "cbExprB");
        press(w, QWizard::FinishButton);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    const WizardInfo *info = wizard.info();
    QCOMPARE(info->mode, 0);
    QCOMPARE(int(info->numBanks), 3);
    // Each box's index is copied as it is: box 1 at 2, box 2 at 1, box 10 at 3, and untouched
    // boxes at 0.
    QCOMPARE(info->switchType, (std::array<int, 10>{2, 1, 0, 0, 0, 0, 0, 0, 0, 3}));
    // The box shows channels 1 to 16 and the record stores them from 0, so 16 becomes 15.
    QCOMPARE(int(info->midiChannel), 15);
    QCOMPARE(int(info->exprACC), 1);
    QVERIFY(info->exprAEnabled);
    QVERIFY(!info->exprBEnabled);
    QCOMPARE(int(info->exprBCC), 11);

    // The test owns the Setup that createSetup() returns, and unique_ptr deletes it.
    const std::unique_ptr<Setup> setup(info->createSetup());
    QCOMPARE(setup->FixedPreset(0)->GetName(), QStringLiteral("STOMPBOX 1"));
    QCOMPARE(setup->FixedPreset(1)->GetType(), int(ItemStompbox));
    QCOMPARE(setup->FixedPreset(9)->GetType(), int(ItemMomEffect));
    QCOMPARE(setup->FixedPreset(20)->GetName(), QStringLiteral("STOMPBOX 5"));
    // With only pedal A enabled, the Setup holds one expression pedal entry.
    QCOMPARE(setup->ListForType(ItemExprPedal)->size(), 1);
    // Matches the bank count of 3 chosen above; finishInWindowReplacesModuleSetup sees 2 after
    // choosing 2 banks.
    QCOMPARE(int(setup->globalData->TIPHEEL_DELAY), 3);
}

// The first run changes every answer and finishes in mode 4. The second run, after restartWizard,
// must see the defaults on every page, and after Cancel the record must hold them too.
void TestSetupWizard::restartShowsDefaults()
{
    SetupWizard wizard;
    runWizard(wizard, [&](SetupWizard *w) {
        click(w, "rbDirSelBanks");
        press(w, QWizard::NextButton);
        // n % 4 gives roles 1, 2, 3, 0, 1, … across the ten boxes, so every box is moved away from
        // preset except box 4.
        for (int n = 1; n <= 10; ++n)
            child<QComboBox>(w, qPrintable(QStringLiteral("cmbPresetType%1").arg(n)))
                ->setCurrentIndex(n % 4);
        press(w, QWizard::NextButton);
        child<QSpinBox>(w, "numMidiChannel")->setValue(5);
        click(w, "cbExprA");
        child<QSpinBox>(w, "numExprB")->setValue(20);
        press(w, QWizard::FinishButton);
    });
    QCOMPARE(wizard.info()->mode, 4);

    QStringList seen;
    runWizard(wizard, [&](SetupWizard *w) {
        auto banks = child<QSpinBox>(w, "numBanks");
        // The bools are printed as 1 or 0.
        seen << QStringLiteral("page %1").arg(w->currentId())
             << QStringLiteral("regular %1").arg(child<QRadioButton>(w, "rbRegular")->isChecked())
             << QStringLiteral("banks %1 %2").arg(banks->value()).arg(banks->isEnabled())
             << child<QLabel>(w, "lblMode")->text();
        press(w, QWizard::NextButton);
        QStringList roles;
        for (int n = 1; n <= 10; ++n)
            roles << child<QComboBox>(w, qPrintable(QStringLiteral("cmbPresetType%1").arg(n)))
                         ->currentText();
        seen << roles.join(QLatin1Char(','));
        press(w, QWizard::NextButton);
        auto a = child<QSpinBox>(w, "numExprA");
        auto b = child<QSpinBox>(w, "numExprB");
        seen << QStringLiteral("channel %1").arg(child<QSpinBox>(w, "numMidiChannel")->value())
             << QStringLiteral("A %1 %2 %3")
                    .arg(child<QCheckBox>(w, "cbExprA")->isChecked())
                    .arg(a->value())
                    .arg(a->isEnabled())
             << QStringLiteral("B %1 %2 %3")
                    .arg(child<QCheckBox>(w, "cbExprB")->isChecked())
                    .arg(b->value())
                    .arg(b->isEnabled());
        press(w, QWizard::CancelButton);
    });
    // Expected defaults: page 0, regular mode checked, 10 banks with the box enabled, all ten
    // switches on preset, channel 1, and both pedals checked and enabled with CCs 7 and 11.
    const QString presets = QStringList(10, QStringLiteral("preset")).join(QLatin1Char(','));
    QCOMPARE(seen, (QStringList{"page 0", "regular 1", "banks 10 1", "Regular mode", presets,
                                "channel 1", "A 1 7 1", "B 1 11 1"}));
    // Cancel leaves the record as restartWizard set it, so the restart resets the record and not
    // only the widgets; channel 1 is stored as 0.
    const WizardInfo *info = wizard.info();
    QCOMPARE(info->mode, 0);
    QCOMPARE(int(info->numBanks), 10);
    QCOMPARE(int(info->midiChannel), 0);
    QCOMPARE(int(info->exprBCC), 11);
    QVERIFY(info->exprAEnabled);
}

// Unchecking pedal A disables its CC box and clears exprAEnabled at once; checking it again
// restores both, and the 33 typed before survives into the record and the pedal's controller.
void TestSetupWizard::pedalKeepsItsNumber()
{
    SetupWizard wizard;
    QList<bool> states;
    runWizard(wizard, [&](SetupWizard *w) {
        click(w, "rbDirSel");
        press(w, QWizard::NextButton);
        auto *a = child<QSpinBox>(w, "numExprA");
        a->setValue(33);
        click(w, "cbExprA");
        states << a->isEnabled() << w->info()->exprAEnabled;
        click(w, "cbExprA");
        states << a->isEnabled() << w->info()->exprAEnabled;
        press(w, QWizard::FinishButton);
    });
    QCOMPARE(states, (QList<bool>{false, false, true, true}));
    QCOMPARE(int(wizard.info()->exprACC), 33);
    const std::unique_ptr<Setup> setup(wizard.info()->createSetup());
    // The list holds base-class pointers; the static_cast relies on expression pedal entries being
    // ExpressionPedalSetup objects.
    auto *pedal = static_cast<ExpressionPedalSetup *>(setup->ListForType(ItemExprPedal)->first());
    QCOMPARE(pedal->GetName(), QStringLiteral("Expression A"));
    QCOMPARE(int(pedal->GetController()), 33);
}

// Grabs the three pages (into FCB_WIZARD_SHOTS when set, for a person to look at) and
// checks that the side picture shows beside each page.
void TestSetupWizard::pagePictures()
{
    // When the variable is unset, the string is empty and no files are written.
    const QString dir = qEnvironmentVariable("FCB_WIZARD_SHOTS");
    SetupWizard wizard;
    QList<QImage> shots;
    runWizard(wizard, [&](SetupWizard *w) {
        // The longest mode description, which still has all three pages.
        click(w, "rbDirSelBanks");
        for (int id = 0; id < 3; ++id) {
            QApplication::processEvents();
            // grab() renders the whole dialog, side picture included, even though the test never
            // compares the page contents.
            shots << w->grab().toImage();
            if (id < 2)
                press(w, QWizard::NextButton);
        }
        press(w, QWizard::CancelButton);
    });
    QCOMPARE(shots.size(), 3);
    // Both images are brought to RGB32 so that pixel() values compare channel by channel.
    const QImage side =
        QImage(QStringLiteral(":/resources/fcb_side.png")).convertToFormat(QImage::Format_RGB32);
    for (int id = 0; id < 3; ++id) {
        const QImage shot = shots[id].convertToFormat(QImage::Format_RGB32);
        if (!dir.isEmpty())
            shot.save(QStringLiteral("%1/assistant_page%2.png").arg(dir).arg(id + 1));
        QCOMPARE(shot.size(), QSize(693, 542));
        // The title of the picture stands in its top left corner, unscaled.
        int same = 0;
        // The compared block is 150 by 40 pixels, 6000 in all, at the same coordinates in both
        // images, so the picture must be drawn from the dialog's origin without scaling. A pixel
        // counts when each channel is within 2, and the test needs more than 5400 matches, that is
        // 90 per cent.
        for (int y = 20; y < 60; ++y)
            for (int x = 20; x < 170; ++x) {
                const QRgb a = shot.pixel(x, y), b = side.pixel(x, y);
                same += qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 &&
                        qAbs(qBlue(a) - qBlue(b)) <= 2;
            }
        QVERIFY2(same > 40 * 150 * 9 / 10, qPrintable(QString::number(same)));
    }
}

void TestSetupWizard::cancelInWindowChangesNothing()
{
    // The window has no parent and is deleted by hand at the end of the test.
    QPointer<MainWindow> w(new MainWindow);
    Setup *before = new Setup;
    // The first argument is what controllerType() later reports; in the next test, 6 becomes 5
    // after Finish.
    w->init(5, QString(), before, new FCBSetup);
    QAction *action = w->findChild<QAction *>("actionSetupAssistent");
    QVERIFY(action);
    // The action is not shown, yet trigger() still opens the wizard.
    QVERIFY(!action->isVisible());
    bool ran = false;
    // Armed before trigger(), which blocks in the wizard's exec().
    whenModal([&](SetupWizard *wizard) {
        ran = true;
        click(wizard, "rbDirSel");
        press(wizard, QWizard::NextButton);
        press(wizard, QWizard::CancelButton);
    });
    action->trigger();
    QVERIFY(ran);
    // Pointer equality: after Cancel, the window keeps the very same Setup object.
    QCOMPARE(w->currentSetup(), before);
    QVERIFY(!w->isModified());
    QVERIFY(!w->isWindowModified());
    // The window's dialogs keep a single wizard parented to the window.
    QCOMPARE(w->dialogs()->setupWizard()->parent(), w.data());
    delete w.data();
}

void TestSetupWizard::finishInWindowReplacesModuleSetup()
{
    QPointer<MainWindow> w(new MainWindow);
    FCBSetup *classic = new FCBSetup;
    // The FCB setup given here must survive Finish unchanged.
    w->init(6, QString(), new Setup, classic);
    QCOMPARE(w->controllerType(), 6);
    QAction *action = w->findChild<QAction *>("actionSetupAssistent");
    bool ran = false;
    whenModal([&](SetupWizard *wizard) {
        ran = true;
        child<QSpinBox>(wizard, "numBanks")->setValue(2);
        press(wizard, QWizard::NextButton);
        child<QComboBox>(wizard, "cmbPresetType1")->setCurrentIndex(1);
        press(wizard, QWizard::NextButton);
        child<QSpinBox>(wizard, "numMidiChannel")->setValue(4);
        click(wizard, "cbExprB");
        press(wizard, QWizard::FinishButton);
    });
    action->trigger();
    QVERIFY(ran);

    // Finish switches the controller type to 5, keeps the FCB setup, and marks the window modified
    // under the name untitled.dhp.
    QCOMPARE(w->controllerType(), 5);
    QCOMPARE(w->currentFcbSetup(), classic);
    QVERIFY(w->isModified());
    QVERIFY(w->isWindowModified());
    QCOMPARE(w->currentFile(), QStringLiteral("untitled.dhp"));
    QVERIFY(w->windowTitle().contains(QLatin1String("untitled.dhp")));
    Setup *setup = w->currentSetup();
    QVERIFY(setup);
    QCOMPARE(setup->globalData->CONTROLLER_TYPE, 5);
    QCOMPARE(int(setup->globalData->TIPHEEL_DELAY), 2);
    // Switch 1 was set to index 1, global stompbox, so switch 0 counts as global.
    QVERIFY(setup->globalData->IsGlobalSwitch(0));
    const Preset *stomp = setup->FixedPreset(0);
    QCOMPARE(stomp->GetName(), QStringLiteral("STOMPBOX 1"));
    QCOMPARE(stomp->GetType(), int(ItemStompbox));
    // Its first message carries 17, one less than the number in the name, and channel 3 stored
    // from the 4 chosen.
    const Preset *preset = setup->FixedPreset(19);
    QCOMPARE(preset->GetName(), QStringLiteral("PRESET 18"));
    auto *pc = qobject_cast<const MidiMessage *>(preset->GetFirstStream().first());
    QVERIFY(pc);
    QCOMPARE(int(pc->data1), 17);
    QCOMPARE(pc->GetChannel(), 3);
    // The window's pedal lists point into the new setup.
    QCOMPARE(w->pedalAssignments(true).size(), 1);
    // With B unchecked, the true list holds only Expression A and the false list is empty.
    QCOMPARE(w->pedalAssignments(true).first()->GetName(), QStringLiteral("Expression A"));
    QVERIFY(w->pedalAssignments(false).isEmpty());
    delete w.data();
}

// QTEST_MAIN builds the QApplication that widgets and modal exec() need, then runs the slots.
QTEST_MAIN(TestSetupWizard)
#include "tst_setupwizard.moc"
