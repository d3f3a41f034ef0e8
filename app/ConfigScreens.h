#pragma once

class MainWindow;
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

    bool configScreenOpen() const { return presetOpen || globalOpen; }
    bool presetConfigOpen() const { return presetOpen; }
    bool globalConfigOpen() const { return globalOpen; }

private:
    MainWindow &window;
    SwitchSimulator &sim;
    Panels panels;
    bool presetOpen = false;
    bool globalOpen = false;
};
