/*
 * Mirrors a path list stored in QSettings onto Count menu actions created once and only shown or
 * hidden afterwards. add and remove edit the stored list and then call update, which rebuilds
 * every action from the settings. The settings are therefore the only record, and the actions are
 * just a view of them.
 */
#include "RecentFiles.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include <algorithm>

namespace {
const QString Key = QStringLiteral("recentFileList");
} // namespace

RecentFiles::RecentFiles(QWidget &window, QMenu &menu, QAction *before)
{
    // The reference writes each new action into its array slot, which update later reads back by
    // index.
    for (QAction *&action : acts) {
        action = new QAction(&window);
        action->setVisible(false);
        menu.insertAction(before, action);
    }
    // Inserted before `before` after the actions, so it sits below them.
    separator = menu.insertSeparator(before);
    update();
}

void RecentFiles::add(const QString &path)
{
    QSettings settings;
    const QStringList stored = settings.value(Key).toStringList();
    QStringList files = stored;
    // Removing the path first makes a repeat move to the top rather than appear twice: [a, b, c]
    // plus b gives [b, a, c].
    files.removeAll(path);
    files.prepend(path);
    // When a sixth path is added to five, the oldest one drops off the end.
    while (files.size() > Count)
        files.removeLast();
    // Writing the settings file costs more than reading a setup on a busy disk: only a
    // changed list is written.
    if (files != stored)
        settings.setValue(Key, files);
    update();
}

void RecentFiles::remove(const QString &path)
{
    QSettings settings;
    QStringList files = settings.value(Key).toStringList();
    files.removeAll(path);
    // Unlike add, this writes even when the path was not in the list.
    settings.setValue(Key, files);
    update();
}

void RecentFiles::update()
{
    const QStringList files = QSettings().value(Key).toStringList();
    // n is at most Count even when the stored list is longer, so only the first five are shown.
    const int n = std::min(int(files.size()), Count);
    for (int i = 0; i < Count; ++i) {
        QAction *action = acts[size_t(i)];
        if (i < n) {
            // A '&' of the name would make the next letter a shortcut.
            QString name = QFileInfo(files[i]).fileName();
            name.replace(QLatin1Char('&'), QStringLiteral("&&"));
            // The number becomes the mnemonic, so the first entry can be picked with Alt+1 as "&1
            // setup.syx".
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
            // The full path rides in the action's data for whoever handles a triggered action from
            // actions().
            action->setData(files[i]);
            action->setStatusTip(QStringLiteral("Load %1").arg(files[i]));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
    separator->setVisible(n > 0);
}
