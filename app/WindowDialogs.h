#pragma once

class AboutBox;
class CalibrationDialog;
class CommunicationDialog;
class ControllerSelectionDialog;
class MainWindow;
class MidiTestDialog;
class ModeSelectionDialog;
class PreferencesDialog;
class SetupWizard;

// The main window's dialogs. Each is built the first time it is needed, with the window as
// its parent, and hidden: building them with the window would delay its first sight for
// dialogs most sessions never open. The window frees them with its other children.
class WindowDialogs
{
public:
    explicit WindowDialogs(MainWindow &window);

    AboutBox *about();
    // Built showing the window's preferences as they stand.
    PreferencesDialog *preferences();
    ControllerSelectionDialog *controllerSelection();
    // Modal.
    CalibrationDialog *calibration();
    MidiTestDialog *midiTest();
    ModeSelectionDialog *modeSelection();
    CommunicationDialog *communication();
    SetupWizard *setupWizard();

private:
    MainWindow &window;
    AboutBox *aboutBox = nullptr;
    PreferencesDialog *preferencesDialog = nullptr;
    ControllerSelectionDialog *controllerDialog = nullptr;
    CalibrationDialog *calibrationDialog = nullptr;
    MidiTestDialog *midiTestDialog = nullptr;
    ModeSelectionDialog *modeDialog = nullptr;
    CommunicationDialog *communicationDialog = nullptr;
    SetupWizard *wizard = nullptr;
};
