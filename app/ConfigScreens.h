#pragma once

class MainWindow;
class QPropertyAnimation;
class QWidget;
class SwitchSimulator;

// The three panels under the picture: the MIDI simulator, or the preset or the global
// configuration screen in its place. While a screen is open the switches choose the
// preset to edit.
class ConfigScreens
{
public:
    struct Panels
    {
        QWidget *presetConfig;
        QWidget *globalConfig;
        QWidget *midiSimulator;
    };

    ConfigScreens(MainWindow &window, SwitchSimulator &simulator, const Panels &panels,
                  bool presetOpen, bool globalOpen);

    void togglePresetConfig();
    void toggleGlobalConfig();
    static void swapPanels(QWidget *hidden, QWidget *shown);

    // A 500 ms slide of a panel into its place under the picture (show) or out of it,
    // built but not started; the caller starts it. Its end reaches the window's
    // animationFinished.
    QPropertyAnimation *createPanelSlide(QWidget *panel, bool show, bool downward);
    // Ends a slide: the panel that slid out is hidden. True when the window was resized
    // during the slide, so that its panels are laid out again now.
    bool slideFinished();
    bool slideRunning() const { return sliding; }
    // A resize during a slide leaves the panel to the slide and is made up at its end.
    void resizedWhileSliding() { layoutOwed = true; }

    bool configScreenOpen() const { return presetOpen || globalOpen; }
    bool presetConfigOpen() const { return presetOpen; }
    bool globalConfigOpen() const { return globalOpen; }

private:
    // Back on the simulator: the bank and the preset chosen on the screen stay; the output
    // shown goes when it belongs to a preset no longer selected.
    void backToSimulator();

    MainWindow &window;
    SwitchSimulator &sim;
    Panels panels;
    bool presetOpen = false;
    bool globalOpen = false;
    // The preset selected when the simulator gave way to a screen: its output is the one
    // the simulator shows.
    int selectionOnOpening = -1;
    // The panels of the slide in progress (either may be null).
    QWidget *slidingIn = nullptr;
    QWidget *slidingOut = nullptr;
    bool sliding = false;
    bool layoutOwed = false;
};
