#pragma once

class MainWindow;

// Gives a window a fresh, empty module setup and classic setup (FCB-Zel for type 6) and
// makes `type` its controller type, as a start with no file does.
namespace EmptySetups {
void adopt(MainWindow *window, int type);
}
