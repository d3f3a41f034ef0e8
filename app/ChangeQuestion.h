#pragma once

#include <QString>

#include <functional>

class DroppedWords;
class MainWindow;
class QWidget;

// The question before a change that drops something of the setup on screen (a conversion,
// a mode): it names what goes and offers to save the setup as it is first.
class ChangeQuestion
{
public:
    // Nothing is asked when nothing goes. `cause` starts the question ("Connecting to an
    // FCB1010 with the factory firmware"), `what` names the setup. "Save first" saves the
    // setup as it is before; false when the user cancelled or that save did not happen.
    // Without `offerSave` (a setup in no file yet) the choice is Convert or Cancel.
    static bool mayChange(MainWindow &w, QWidget *parent, const DroppedWords &dropped,
                          const QString &cause, const QString &what, bool offerSave = true);
    // "this FCB-Zel setup", or "the FCB-Zel setup live.dhp" for one with a file; `kind` is
    // "FCB-Zel", "FCB1010" or "DH-FCB".
    static QString setupWords(const MainWindow &w, const QString &kind);
    // Works a change out on the setup as the screen shows it and asks about it:
    // `workOutAndAsk` copies the setup, edits the copy and asks, answering whether to go on.
    // Cell edits still open are finished first (TypedEdits). When the setup changed all the
    // same while the question was open (or the window took another setup), the change is
    // worked out and asked about again, so that the copy put in place never lacks an edit
    // the screen showed. A no given while the window took another setup or controller type
    // is about a setup no longer shown: the one shown is worked out and asked about anew.
    // Each round reads the window and its setup anew, as they then are.
    static bool onShownSetup(MainWindow &w, const std::function<bool()> &workOutAndAsk);
    // After a change took place: a setup that lost something, or whose file is of another
    // firmware (`untitled`), leaves its file name, so that a save cannot overwrite the file
    // that still holds what went; one whose bytes changed is marked modified.
    static void markChanged(MainWindow &w, bool untitled, bool changesBytes);
};
