#pragma once

// Compiled-in images and the font fallbacks of the program. The widgets live in a static
// library, so its resources must be registered explicitly before the first use.
class AppResources
{
public:
    // Registers the image resources and maps the fonts the forms name (Consolas, Tahoma,
    // MS Shell Dlg 2, Impact) to installed free fonts of the same kind. Safe to call
    // more than once.
    static void init();
};
