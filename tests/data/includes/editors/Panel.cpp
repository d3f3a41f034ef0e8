// The include checker's own test: it must name each include marked "refused", no other.
#include "Panel.h"
#include "../app/MainWindow.h" // refused
#include <QWidget>
  #  include <../../uikit/PanelHost.h> // refused
#include "/usr/include/stdio.h" // refused
#include "ui_Panel.h"
#include "../app/MainWindow.h" // refused again
