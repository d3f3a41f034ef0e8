#include "ClassicViews.h"

#include "CustomTextEdit.h"

#include "ClassicConversion.h"
#include "EditorPanels.h"
#include "FCBGlobalConfig.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "MainWindow.h"
#include "PresetGrid.h"

void ClassicViews::bind(MainWindow &window)
{
    EditorPanels *panels = window.editorPanels();
    if (FCBPresetConfig *presetPanel = panels->builtClassicPreset())
        bindPresetPanel(window, presetPanel);
    if (FCBGlobalConfig *globalPanel = panels->builtClassicGlobal())
        bindGlobalPanel(window, globalPanel);

    FCBSetup *setup = window.currentFcbSetup();
    const int type = window.controllerType();
    const bool classic = type == 6 || type == 7;
    if (PresetGrid *grid = window.existingPresetGrid()) {
        if (grid->view()->shownSetup() != setup)
            grid->releaseSetup();
        if (grid->isVisible()) {
            if (classic && setup)
                grid->refresh(setup);
            else
                grid->hide();
        }
    }
}

void ClassicViews::preparePresetPanel(MainWindow &window, FCBPresetConfig *presetPanel)
{
    FCBSetup *setup = window.currentFcbSetup();
    const bool zel = window.controllerType() == 6;
    const bool stompMode = zel && setup && setup->StompMode();
    presetPanel->init(&window, zel, stompMode, zel && setup && setup->TogglingAllowed());
    if (stompMode) {
        for (int i = 0; i < 5; ++i)
            presetPanel->setStompLabel(i, setup->PresetAt(95 + i)->GetName());
    }
}

void ClassicViews::bindPresetPanel(MainWindow &window, FCBPresetConfig *presetPanel)
{
    preparePresetPanel(window, presetPanel);
    FCBSetup *setup = window.currentFcbSetup();
    const int type = window.controllerType();
    const bool classic = type == 6 || type == 7;
    // The selected preset, else the one the panel shows if it belongs to this setup.
    int selected = window.selectedPresetIndex();
    if (selected < 0 && presetPanel->preset() && presetPanel->preset()->Owner() == setup)
        selected = presetPanel->preset()->Index();
    FCBPreset *preset = classic && setup && selected >= 0 ? setup->PresetAt(selected) : nullptr;
    presetPanel->setPreset(preset);
}

void ClassicViews::bindGlobalPanel(MainWindow &window, FCBGlobalConfig *globalPanel)
{
    globalPanel->setSetup(&window, window.currentFcbSetup());
}

void ClassicViews::applyToggling(MainWindow &window)
{
    FCBSetup *setup = window.currentFcbSetup();
    // The classic setup kept behind a module setup is not shown: its toggles stay as they
    // are until it is.
    const int type = window.controllerType();
    if (!setup || type == 5)
        return;
    setup->SetTogglingAllowed(ClassicConversion::togglingAllowed(window, *setup, type));
}

void ClassicViews::followEdit(MainWindow &window)
{
    // A toggle made in the classic panel (it offers one in stompbox mode whatever the
    // preference) is saved and sent: from then on the grid, the simulator and the exports
    // show it too.
    FCBSetup *setup = window.currentFcbSetup();
    if (window.controllerType() != 6 || !setup || setup->TogglingAllowed() ||
        !setup->HasRegularToggles())
        return;
    applyToggling(window);
    PresetGrid *grid = window.existingPresetGrid();
    if (grid && grid->isVisible())
        grid->refresh(setup);
}

void ClassicViews::showGridEdit(MainWindow &window)
{
    // The panel stays on its slot, as the picture's selected switch does: a moved preset
    // leaves it, and the one that took its place is shown. A hidden panel is bound again
    // when its screen opens.
    FCBPresetConfig *presetPanel = window.editorPanels()->builtClassicPreset();
    if (presetPanel && window.isPresetConfigOpen())
        bindPresetPanel(window, presetPanel);
    window.redrawChangedSwitches();
}
