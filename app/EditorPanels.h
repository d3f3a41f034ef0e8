#pragma once

#include "CommandClipboard.h"

#include <QList>

class FCBGlobalConfig;
class FCBPresetConfig;
class GlobalConfigCtrl;
class MainWindow;
class PresetConfigCtrl;
class QGridLayout;
class QString;
class QWidget;

// The four configuration panels under the picture: the module preset and global editors
// and the classic preset and global panels. Each is built the first time it is shown, in
// the screen the form gives it, and only for the controller kind in use: all four are
// hidden at start and most sessions open one or two of them, so building them there only
// delayed the first sight of the window.
//
// Until a panel exists, what it would be handed stays where it lives anyway (the window's
// setups, controller kind, preferences, connection and selection) or here (the device's
// firmware flag), and building binds the panel to that the way the window binds a panel
// it already has. From then on the window binds it as before; nothing builds a panel only
// to hand it a value, so those calls go to the built() panels and skip the missing ones.
class EditorPanels
{
public:
    struct Screen
    {
        QWidget *widget;
        QGridLayout *layout;
    };

    EditorPanels(MainWindow &window, const Screen &presetScreen, const Screen &globalScreen);

    // The classic panels built so far, else null.
    FCBPresetConfig *builtClassicPreset() const { return classicPresetPanel; }
    FCBGlobalConfig *builtClassicGlobal() const { return classicGlobalPanel; }

    // The panel, built and bound first when it does not exist yet.
    PresetConfigCtrl *presetConfig();
    GlobalConfigCtrl *globalConfig();
    FCBPresetConfig *classicPreset();
    FCBGlobalConfig *classicGlobal();

    // Shows the built panels of the window's controller kind and hides the others, then
    // builds what an open screen shows. Run after every change of the kind or of the
    // open screen.
    void showCurrentKind();

    // Whether the connected device runs classic firmware 1.0.3 or later; the classic
    // preset panel keeps PC4 of stompbox-mode presets editable then.
    void setClassicFirmware103(bool on);

    // Points the built panels at the window's current setups; the window runs it before a
    // replaced setup is released. A successor keeps the module editor's copy buffer
    // (ModuleEditors::rebind).
    void rebind(const CommandClipboard::Successor &successor = {});
    // Binds the built panels to the window's controller kind, setups and preferences, then
    // shows the panels of that kind (building what an open screen shows).
    void applyControllerType();
    // The PC offset or the toggling preference changed.
    void applyPreferences();

    // The preset panel of the controller kind shows the given preset (-1: none).
    void showPreset(int preset);
    // The same as the preset screen opens: a classic panel first takes the setup's options
    // and stomp labels again, as grid edits made while it was hidden did not reach it.
    void showPresetOnOpening(int preset);
    // The module preset panel takes its expression-setup or effect choices again.
    void refreshPresetChoices(bool exprSetups, bool effects);
    // A preset's switch changed kind; effectLinksChanged when its effect links changed too.
    void presetKindChanged(int preset, bool effectLinksChanged);
    // The presets took other contents (assigned or reset), and commands that referred to
    // them may have gone from any stream.
    void presetsReplaced(const QList<int> &presets);
    // The name on one of the classic preset panel's stompbox labels.
    void setClassicStompLabel(int stomp, const QString &name);
    // Whether the module global panel offers calibration (a device is connected).
    void setCalibrationEnabled(bool on);

private:
    template <class Panel> Panel *place(const Screen &screen, const char *name, int row);

    MainWindow &window;
    Screen presetScreen;
    Screen globalScreen;
    PresetConfigCtrl *presetConfigPanel = nullptr;
    GlobalConfigCtrl *globalConfigPanel = nullptr;
    FCBPresetConfig *classicPresetPanel = nullptr;
    FCBGlobalConfig *classicGlobalPanel = nullptr;
    bool firmware103 = false;
};
