#pragma once

#include <QString>

class MainWindow;
class ScriptedPrompter;
class Setup;

// Whether the window's setup is what its file holds: Save As writes it into `folder`, Open
// reads it back, and the full text export of the setup on screen before must equal the one
// of the setup read. Answers an empty text when they are equal, else what differs first.
namespace ReadBack {
QString difference(MainWindow *window, ScriptedPrompter &prompter, const QString &folder);
// The window's module setup saved as `path` through Save As, and read back from there.
bool savedAs(MainWindow *window, ScriptedPrompter &prompter, const QString &path, Setup &reread);
}
