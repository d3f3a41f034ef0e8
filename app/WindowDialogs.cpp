/*
 * Every accessor goes through builtOnce, which takes a member pointer slot by reference: the first
 * call constructs the dialog into that slot, runs the optional setup step and hides it, and every
 * later call returns the same pointer untouched. The accessors differ only in the slot they pass
 * and what their setup step does.
 */
#include "WindowDialogs.h"

#include "AboutBox.h"
#include "CalibrationDialog.h"
#include "CommunicationDialog.h"
#include "ControllerSelectionDialog.h"
#include "MainWindow.h"
#include "MidiTestDialog.h"
#include "ModeSelectionDialog.h"
#include "PreferencesDialog.h"
#include "SetupWizard.h"

namespace {

// The dialog, built on first use with the window as parent, set up by prepare and hidden.
template <class Dialog, class Prepare>
Dialog *builtOnce(Dialog *&dialog, MainWindow &window, Prepare prepare)
{
    // The slot is filled here, so prepare runs once only; a later call hands back the dialog as it
    // was left, not set up again.
    if (!dialog) {
        dialog = new Dialog(&window);
        prepare(dialog);
        dialog->hide();
    }
    return dialog;
}

template <class Dialog> Dialog *builtOnce(Dialog *&dialog, MainWindow &window)
{
    return builtOnce(dialog, window, [](Dialog *) {});
}

} // namespace

WindowDialogs::WindowDialogs(MainWindow &mainWindow) : window(mainWindow) {}

AboutBox *WindowDialogs::about()
{
    return builtOnce(aboutBox, window);
}

PreferencesDialog *WindowDialogs::preferences()
{
    return builtOnce(preferencesDialog, window, [this](PreferencesDialog *dialog) {
        dialog->setSmallSysex(window.smallSysex());
        dialog->setPresetToggle(window.presetToggle());
        // The dialog takes a yes or no: any nonzero offset, 1 say, shows as on.
        dialog->setPcOffset(window.pcOffset() != 0);
    });
}

ControllerSelectionDialog *WindowDialogs::controllerSelection()
{
    return builtOnce(controllerDialog, window);
}

CalibrationDialog *WindowDialogs::calibration()
{
    return builtOnce(calibrationDialog, window,
                     [](CalibrationDialog *dialog) { dialog->setModal(true); });
}

MidiTestDialog *WindowDialogs::midiTest()
{
    return builtOnce(midiTestDialog, window);
}

ModeSelectionDialog *WindowDialogs::modeSelection()
{
    return builtOnce(modeDialog, window);
}

CommunicationDialog *WindowDialogs::communication()
{
    return builtOnce(communicationDialog, window);
}

SetupWizard *WindowDialogs::setupWizard()
{
    return builtOnce(wizard, window);
}
