#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class MainWindow;

// What main does before the event loop: identity, file argument, saved geometry and
// controller type, the first setups and the main window.
class AppStartup
{
public:
    struct Settings
    {
        QPoint pos;
        QSize size;
        bool fullScreen = true;
        int controllerType = 6;
    };

    // Organisation and application under which every setting is stored.
    static void setIdentity();
    // Keeps freed picture-sized buffers in the heap instead of handing them back to the
    // system: every window resize allocates a new scaled picture, and fresh pages cost
    // more than the drawing itself. Called by start.
    static void tuneAllocator();
    // The setup file named by the first argument after the program name, when it ends in
    // ".dhp" (any case) or names a folder (which the window then refuses); else empty.
    static QString fileFromArguments(const QStringList &arguments);
    // Centred 842 x 468 on a screen of the given size (its origin does not enter).
    static QPoint defaultPosition(const QSize &screen);
    // The start-up keys, with the defaults; a rectangle not wholly on the screen falls
    // back to the default, and an unknown controller type to 6.
    static Settings readSettings(const QRect &screen);
    // Only the three controller types the program serves; anything else gives 6.
    static int validControllerType(int type);
    // Creates the first setups and the main window, places and shows it. 'arguments' is
    // the command line; 'fileOpenEventFile' the file of a file-open event (may be empty).
    // The window deletes itself when closed.
    static MainWindow *start(const QStringList &arguments, const QString &fileOpenEventFile);
};
