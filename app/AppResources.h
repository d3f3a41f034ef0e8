#pragma once

#include <QImage>

// Compiled-in images and the font fallbacks of the program. The widgets live in a static
// library, so its resources must be registered explicitly before the first use.
class AppResources
{
public:
    // Registers the image resources and maps the fonts the forms name (Consolas, Tahoma,
    // MS Shell Dlg 2, Impact) to installed free fonts of the same kind. Safe to call
    // more than once.
    static void init();
    // Starts decoding the pedal-board picture on a worker thread, so that it overlaps
    // with building the window (the decode is the largest single cost of start-up).
    static void prefetchPicture();
    // The pedal-board picture ":/resources/fcb.png": the prefetched one when a prefetch
    // was started (waiting for it), else decoded now.
    static QImage picture();
};
