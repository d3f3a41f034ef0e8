#include "EditorPanels.h"

#include "ClassicViews.h"
#include "FCBGlobalConfig.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "GlobalConfigCtrl.h"
#include "MainWindow.h"
#include "ModuleEditors.h"
#include "PresetConfigCtrl.h"
#include "Setup.h"

#include <QApplication>
#include <QGridLayout>
#include <QPointer>

EditorPanels::EditorPanels(MainWindow &mainWindow, const Screen &presets, const Screen &globals)
    : window(mainWindow), presetScreen(presets), globalScreen(globals)
{}

template <class Panel> Panel *EditorPanels::place(const Screen &screen, const char *name, int row)
{
    // Built at start, a panel could only name the field that takes the keyboard when its
    // screen first shows; built in a window in use it would move the focus there at once.
    // The focus stays where the user left it.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const bool active = window.isActiveWindow();
    auto *panel = new Panel(screen.widget);
    panel->setObjectName(QLatin1String(name));
    // The classic panel in the first row, the module panel under it, as the form had them.
    screen.layout->addWidget(panel, row, 0);
    if (active && QApplication::focusWidget() != focused) {
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
        else if (QWidget *now = QApplication::focusWidget())
            now->clearFocus();
    }
    return panel;
}

PresetConfigCtrl *EditorPanels::presetConfig()
{
    if (!presetConfigPanel) {
        presetConfigPanel = place<PresetConfigCtrl>(presetScreen, "ctrlPresetConfigContent2", 1);
        // As the window's rebinding and its switch to the controller kind leave it.
        const bool module = window.controllerType() == 5;
        presetConfigPanel->releaseSetup(module ? window.currentSetup() : nullptr);
        presetConfigPanel->init(&window, window.presetToggle());
        presetConfigPanel->setVisible(module);
    }
    return presetConfigPanel;
}

GlobalConfigCtrl *EditorPanels::globalConfig()
{
    if (!globalConfigPanel) {
        globalConfigPanel = place<GlobalConfigCtrl>(globalScreen, "ctrlGlobalConfigContent2", 1);
        const bool module = window.controllerType() == 5;
        globalConfigPanel->init(&window, module ? window.currentSetup() : nullptr);
        globalConfigPanel->setCalibrationEnabled(window.isConnected());
        globalConfigPanel->setVisible(module);
    }
    return globalConfigPanel;
}

FCBPresetConfig *EditorPanels::classicPreset()
{
    if (!classicPresetPanel) {
        classicPresetPanel = place<FCBPresetConfig>(presetScreen, "ctrlPresetConfigContent", 0);
        ClassicViews::bindPresetPanel(window, classicPresetPanel);
        classicPresetPanel->setFirmware103(firmware103);
        classicPresetPanel->setVisible(window.controllerType() != 5);
    }
    return classicPresetPanel;
}

FCBGlobalConfig *EditorPanels::classicGlobal()
{
    if (!classicGlobalPanel) {
        classicGlobalPanel = place<FCBGlobalConfig>(globalScreen, "ctrlGlobalConfigContent", 0);
        ClassicViews::bindGlobalPanel(window, classicGlobalPanel);
        classicGlobalPanel->setVisible(window.controllerType() != 5);
    }
    return classicGlobalPanel;
}

void EditorPanels::showCurrentKind()
{
    const bool module = window.controllerType() == 5;
    if (presetConfigPanel)
        presetConfigPanel->setVisible(module);
    if (globalConfigPanel)
        globalConfigPanel->setVisible(module);
    if (classicPresetPanel)
        classicPresetPanel->setVisible(!module);
    if (classicGlobalPanel)
        classicGlobalPanel->setVisible(!module);
    if (window.isPresetConfigOpen()) {
        if (module)
            presetConfig();
        else
            classicPreset();
    }
    if (window.isGlobalConfigOpen()) {
        if (module)
            globalConfig();
        else
            classicGlobal();
    }
}

void EditorPanels::setClassicFirmware103(bool on)
{
    firmware103 = on;
    if (classicPresetPanel)
        classicPresetPanel->setFirmware103(on);
}

void EditorPanels::rebind(const CommandClipboard::Successor &successor)
{
    ModuleEditors::rebind(&window, presetConfigPanel, globalConfigPanel, window.currentSetup(),
                          window.controllerType() == 5, successor);
    ClassicViews::bind(window);
}

void EditorPanels::applyControllerType()
{
    if (window.controllerType() == 5) {
        if (presetConfigPanel)
            presetConfigPanel->init(&window, window.presetToggle());
        if (globalConfigPanel)
            globalConfigPanel->init(&window, window.currentSetup());
    }
    ClassicViews::bind(window);
    // Panels of the kind that an open screen shows are built now, bound to all of the above.
    showCurrentKind();
}

void EditorPanels::applyPreferences()
{
    // A panel built later reads both from the window.
    if (presetConfigPanel) {
        presetConfigPanel->setPcOffset(window.pcOffset() != 0);
        presetConfigPanel->setTogglingEnabled(window.presetToggle());
    }
    // Toggling and the PC offset change the classic panel and the grid's layout.
    ClassicViews::bind(window);
    if (window.isPresetConfigOpen() && window.selectedPresetIndex() >= 0)
        showPreset(window.selectedPresetIndex());
}

void EditorPanels::showPreset(int preset)
{
    // Only an open screen shows a preset, and its panel is built when it opens.
    if (window.controllerType() == 5) {
        Setup *setup = window.currentSetup();
        Preset *shown = setup && preset >= 0 ? setup->FixedPreset(preset) : nullptr;
        if (presetConfigPanel)
            presetConfigPanel->setPreset(shown, setup);
    } else {
        FCBSetup *setup = window.currentFcbSetup();
        FCBPreset *shown = setup && preset >= 0 && preset < 100 ? setup->PresetAt(preset) : nullptr;
        if (classicPresetPanel)
            classicPresetPanel->setPreset(shown);
    }
}

void EditorPanels::showPresetOnOpening(int preset)
{
    if (window.controllerType() != 5 && classicPresetPanel)
        ClassicViews::preparePresetPanel(window, classicPresetPanel);
    showPreset(preset);
}

void EditorPanels::refreshPresetChoices(bool exprSetups, bool effects)
{
    // A panel built later fills its choices from the setup as it is then.
    if (!presetConfigPanel)
        return;
    if (exprSetups)
        presetConfigPanel->refreshExprSetupChoices();
    if (effects)
        presetConfigPanel->refreshEffectChoices();
}

void EditorPanels::presetKindChanged(int preset, bool effectLinksChanged)
{
    // The editor stays on the selected preset, whichever switch changed kind: it shows again
    // only what the new kind touches there. A panel built later shows the kinds as they are
    // then.
    if (!presetConfigPanel)
        return;
    if (preset == window.selectedPresetIndex())
        presetConfigPanel->setTogglingEnabled(window.presetToggle());
    if (effectLinksChanged) {
        presetConfigPanel->refreshEffectChoices();
        presetConfigPanel->refreshCommandLists();
    }
}

void EditorPanels::presetsReplaced(const QList<int> &presets)
{
    // The editor's lists hold the commands they show: when its preset took other contents
    // it shows that preset anew, else what the streams lost. A hidden panel lets go of its
    // preset, and one built later shows the setup as it is then: the screen shows the
    // selection when it opens.
    if (!presetConfigPanel)
        return;
    if (!window.isPresetConfigOpen()) {
        presetConfigPanel->setPreset(nullptr, window.currentSetup());
        return;
    }
    presetConfigPanel->refreshEffectChoices();
    const int selected = window.selectedPresetIndex();
    if (selected >= 0 && presets.contains(selected))
        showPreset(selected);
    else
        presetConfigPanel->refreshCommandLists();
}

void EditorPanels::setClassicStompLabel(int stomp, const QString &name)
{
    // A panel built later takes the labels from the presets' names.
    if (classicPresetPanel)
        classicPresetPanel->setStompLabel(stomp, name);
}

void EditorPanels::setCalibrationEnabled(bool on)
{
    // A panel built later reads the connection from the window.
    if (globalConfigPanel)
        globalConfigPanel->setCalibrationEnabled(on);
}
