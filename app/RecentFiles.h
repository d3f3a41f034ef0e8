#pragma once

#include <QString>

#include <array>

class QAction;
class QMenu;
class QWidget;

// The File menu's most recent setup files, most recent first, as kept in the settings
// ("recentFileList"): one action each, and a separator after them while there are any.
class RecentFiles
{
public:
    static constexpr int Count = 5;

    // Puts the actions into `menu` before `before`; they belong to `window`.
    RecentFiles(QWidget &window, QMenu &menu, QAction *before);

    const std::array<QAction *, Count> &actions() const { return acts; }
    // Puts the file first; the list keeps Count files.
    void add(const QString &path);
    void remove(const QString &path);
    // Shows the list as the settings hold it now.
    void update();

private:
    std::array<QAction *, Count> acts{};
    QAction *separator = nullptr;
};
