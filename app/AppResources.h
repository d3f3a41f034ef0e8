#pragma once

#include <QImage>
#include <QString>

class QWidget;

// Compiled-in images and the font fallbacks of the program. The widgets live in a static
// library, so its resources must be registered explicitly before the first use.
class AppResources
{
public:
    // Registers the image resources and maps the fonts the forms name (Consolas, Tahoma,
    // MS Shell Dlg 2, Impact) to installed free fonts of the same kind. Safe to call
    // more than once.
    static void init();
    // Starts decoding the images the main window needs at start-up on a worker thread,
    // so that it overlaps with building the window (decoding the pedal-board picture is
    // the largest single cost of start-up).
    static void prefetchImages();
    // The image at a resource path, decoded once and kept: the prefetched one when a
    // prefetch holds it (waiting for it if need be), else decoded now.
    static QImage image(const QString &path);
    // The icons of the main window's actions and of its print menu, read when a menu first
    // draws them.
    static void setActionIcons(QWidget &window);
};
