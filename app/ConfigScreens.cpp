/*
 * Switches the area under the picture between the simulator and the two configuration screens,
 * with at most one screen open; the constructor drops the global flag when both are given. Opening
 * a screen from the simulator records the selected preset. On the way back, the simulator's output
 * is cleared if another preset was chosen meanwhile. Going from one screen straight to the other
 * keeps that record. It also builds the panel slides and tracks the panels sliding in and out
 * until slideFinished ends the slide.
 */
#include "ConfigScreens.h"

#include "EditorPanels.h"
#include "MainWindow.h"
#include "MidiProc.h"
#include "MidiSimulator.h"
#include "SwitchSimulator.h"

#include <QPropertyAnimation>
#include <QWidget>

#include <utility>

ConfigScreens::ConfigScreens(MainWindow &mainWindow, SwitchSimulator &simulator,
                             const Panels &widgets, bool presetScreen, bool globalScreen)
    : window(mainWindow), sim(simulator), panels(widgets), presetOpen(presetScreen),
      globalOpen(globalScreen && !presetScreen)
{}

void ConfigScreens::swapPanels(QWidget *hidden, QWidget *shown)
{
    hidden->hide();
    shown->show();
}

void ConfigScreens::togglePresetConfig()
{
    MidiProc *midi = window.midiProc();
    if (presetOpen) {
        presetOpen = false;
        swapPanels(panels.presetConfig, panels.midiSimulator);
        backToSimulator();
        // Back on the simulator, monitoring follows its monitor switch again.
        if (midi)
            midi->SetMonitoring(window.midiSimulator()->monitoring());
    } else {
        // Only a screen opened from the simulator records the selection; coming from the global
        // screen keeps the one recorded then.
        if (!globalOpen)
            selectionOnOpening = sim.selectedPreset();
        presetOpen = true;
        if (midi)
            midi->SetMonitoring(window.midiSimulator()->monitoring());
        const bool fromGlobal = globalOpen;
        globalOpen = false;
        // For the module (type 5), leaving the global screen resets the simulator's pedal
        // assignments, as closing that screen does.
        if (fromGlobal && window.controllerType() == 5)
            sim.resetPedalAssignments();
        // The panel is built, on its first opening, before its screen shows.
        window.editorPanels()->showCurrentKind();
        swapPanels(fromGlobal ? panels.globalConfig : panels.midiSimulator, panels.presetConfig);
        // The screen edits the preset selected, maybe in another bank with the screens
        // closed: the picture goes to its bank, where its lamp shows which preset it is.
        sim.showBankOf(sim.selectedPreset());
        sim.keepOnlySelectedLit();
        window.editorPanels()->showPresetOnOpening(sim.selectedPreset());
        // Only for the module: the preset screen refreshes its choices when the expression setup
        // list or the stomp links changed while it was closed. The flags are cleared once taken.
        if (window.controllerType() == 5) {
            window.editorPanels()->refreshPresetChoices(sim.exprSetupListChanged,
                                                        sim.stompLinksChanged);
            sim.exprSetupListChanged = sim.stompLinksChanged = false;
        }
    }
    window.redrawPicture();
}

void ConfigScreens::toggleGlobalConfig()
{
    if (globalOpen) {
        globalOpen = false;
        swapPanels(panels.globalConfig, panels.midiSimulator);
        if (window.controllerType() == 5)
            sim.resetPedalAssignments();
        backToSimulator();
    } else {
        if (!presetOpen)
            selectionOnOpening = sim.selectedPreset();
        globalOpen = true;
        const bool fromPreset = presetOpen;
        presetOpen = false;
        window.editorPanels()->showCurrentKind();
        swapPanels(fromPreset ? panels.presetConfig : panels.midiSimulator, panels.globalConfig);
    }
    window.redrawPicture();
}

void ConfigScreens::backToSimulator()
{
    if (sim.selectedPreset() != selectionOnOpening)
        sim.clearOutput();
    sim.keepScreenChoice();
}

QPropertyAnimation *ConfigScreens::createPanelSlide(QWidget *panel, bool show, bool downward)
{
    const QRect inPlace = window.panelRect();
    const int p = inPlace.height();
    // The off position lies one panel height away. Show with downward false, or hide with downward
    // true, puts it below (a height of 200 gives +200); the other two cases put it above.
    const QRect away = inPlace.translated(0, show != downward ? p : -p);
    auto *slide = new QPropertyAnimation(panel, "geometry", panel);
    slide->setDuration(500);
    slide->setStartValue(show ? away : inPlace);
    slide->setEndValue(show ? inPlace : away);
    (show ? slidingIn : slidingOut) = panel;
    QObject::connect(slide, &QAbstractAnimation::stateChanged, slide,
                     [this](QAbstractAnimation::State state) {
                         // sliding turns true only once the animation actually runs, so a slide
                         // that was built but never started does not count.
                         if (state == QAbstractAnimation::Running)
                             sliding = true;
                     });
    QObject::connect(slide, &QAbstractAnimation::finished, &window, &MainWindow::animationFinished);
    return slide;
}

bool ConfigScreens::slideFinished()
{
    sliding = false;
    if (slidingOut)
        slidingOut->hide();
    slidingIn = slidingOut = nullptr;
    // Returns the owed-layout flag and clears it in one step.
    return std::exchange(layoutOwed, false);
}
