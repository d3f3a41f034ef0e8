#pragma once

class MainWindow;
class QWidget;
class Setup;
class SetupChange;

// The window's way to rewrite its module setup (a global switch, an operation mode): the
// change is worked out on a copy (SetupChange), asked about where it drops anything, and
// then the setup takes the copy, every view bound to it again; the bank shown stays.
class ModuleRewrite
{
public:
    // The controller dialog's choice of an operation mode (and Regular mode's bank count)
    // for the module setup. What it drops is asked about as a conversion is (Save first,
    // Convert, Cancel), and a setup that lost something belongs to no file any more. False
    // when the user cancelled or the setup could not be copied: it stays as it was.
    static bool runChoice(MainWindow &w, QWidget *parent, int mode, int regularBanks);
    // The global indicator of a foot switch, clicked with `bank` shown: the switch becomes
    // global or normal, asked first (Yes or No) where presets go, and the selection moves to
    // the preset the switch plays. False when nothing changed, also when the switch became
    // what the click asked for while its question was open.
    static bool toggleGlobalSwitch(MainWindow &w, int bank, int sw);

private:
    // The module setup the window shows, with its global data; none while it shows a
    // classic setup. Read anew in each round of a question.
    static Setup *shownSetup(const MainWindow &w);
    // The window's setup takes the change and shows it.
    static void adopt(MainWindow &w, SetupChange &change);
    // Says why a change could not be made; nothing changed.
    static void refuse(MainWindow &w, QWidget *parent, const SetupChange &change);
};
