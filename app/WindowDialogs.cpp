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

WindowDialogs::WindowDialogs(MainWindow &mainWindow) : window(mainWindow) {}

AboutBox *WindowDialogs::about()
{
    if (!aboutBox) {
        aboutBox = new AboutBox(&window);
        aboutBox->hide();
    }
    return aboutBox;
}

PreferencesDialog *WindowDialogs::preferences()
{
    if (!preferencesDialog) {
        preferencesDialog = new PreferencesDialog(&window);
        preferencesDialog->setSmallSysex(window.smallSysex());
        preferencesDialog->setPresetToggle(window.presetToggle());
        preferencesDialog->setPcOffset(window.pcOffset() != 0);
        preferencesDialog->hide();
    }
    return preferencesDialog;
}

ControllerSelectionDialog *WindowDialogs::controllerSelection()
{
    if (!controllerDialog) {
        controllerDialog = new ControllerSelectionDialog(&window);
        controllerDialog->hide();
    }
    return controllerDialog;
}

CalibrationDialog *WindowDialogs::calibration()
{
    if (!calibrationDialog) {
        calibrationDialog = new CalibrationDialog(&window);
        calibrationDialog->setModal(true);
        calibrationDialog->hide();
    }
    return calibrationDialog;
}

MidiTestDialog *WindowDialogs::midiTest()
{
    if (!midiTestDialog) {
        midiTestDialog = new MidiTestDialog(&window);
        midiTestDialog->hide();
    }
    return midiTestDialog;
}

ModeSelectionDialog *WindowDialogs::modeSelection()
{
    if (!modeDialog) {
        modeDialog = new ModeSelectionDialog(&window);
        modeDialog->hide();
    }
    return modeDialog;
}

CommunicationDialog *WindowDialogs::communication()
{
    if (!communicationDialog) {
        communicationDialog = new CommunicationDialog(&window);
        communicationDialog->hide();
    }
    return communicationDialog;
}

SetupWizard *WindowDialogs::setupWizard()
{
    if (!wizard) {
        wizard = new SetupWizard(&window);
        wizard->hide();
    }
    return wizard;
}
