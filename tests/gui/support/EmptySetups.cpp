/*
 * Hands a window a new module setup, always set to controller type 5 whatever type the window
 * gets, and a new classic setup.
 */
#include "EmptySetups.h"

#include "FCBSetup.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "Setup.h"

#include <QString>

void EmptySetups::adopt(MainWindow *window, int type)
{
    auto *setup = new Setup;
    setup->globalData->SetControllerType(5);
    auto *classic = new FCBSetup;
    classic->SetZelFirmware(type == 6);
    window->init(type, QString(), setup, classic);
}
