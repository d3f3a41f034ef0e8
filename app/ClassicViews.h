#pragma once

class FCBGlobalConfig;
class FCBPresetConfig;
class MainWindow;

// Points the classic panels and the preset grid at the main window's current classic setup
// and controller type. Run whenever the setup object, the type or the display settings
// change, so no view keeps presets of a released setup or masks of another layout. Panels
// not built yet are skipped: they are bound the same way when they are built. It also keeps
// the setup's toggling byte, which decides how all of them show toggles.
class ClassicViews
{
public:
    static void bind(MainWindow &window);
    static void bindPresetPanel(MainWindow &window, FCBPresetConfig *panel);
    // The first half of that: the panel's options and stomp labels, the preset left alone.
    static void preparePresetPanel(MainWindow &window, FCBPresetConfig *panel);
    static void bindGlobalPanel(MainWindow &window, FCBGlobalConfig *panel);

    // Sets the toggling byte of the window's classic setup, which every view of its toggles
    // reads, as ClassicConversion::togglingAllowed rules.
    static void applyToggling(MainWindow &window);
    // Each edit of the setup on screen: a toggle made where the preference does not allow
    // one turns the byte on, and the grid shows it.
    static void followEdit(MainWindow &window);
    // An edit of the preset grid: an open preset panel shows what its slot (the preset
    // selected on the picture) now holds, and the picture draws again the switches' names
    // and marks that changed.
    static void showGridEdit(MainWindow &window);
};
