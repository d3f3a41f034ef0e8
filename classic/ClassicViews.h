#pragma once

class MainWindow;

// Points the classic panels and the preset grid at the main window's current classic setup
// and controller type. Run whenever the setup object, the type or the display settings
// change, so no view keeps presets of a released setup or masks of another layout.
class ClassicViews
{
public:
    static void bind(MainWindow &window);
};
