/*
 * Checks that a window's setup survives saving and reloading by triggering its Save As and Open
 * actions, with the file names queued on a scripted prompter, and compares text exports written
 * before and after.
 */
#include "ReadBack.h"

#include "FCBSetup.h"
#include "MainWindow.h"
#include "ScriptedPrompter.h"
#include "Setup.h"

#include <QAction>
#include <QDir>
#include <QFile>

namespace {
QString exportText(MainWindow *window, const QString &folder)
{
    // The text names its file: both exports are written under the same name.
    QDir(folder).mkpath(QStringLiteral("."));
    const QString path = QDir(folder).filePath(QStringLiteral("setup.txt"));
    // Controller type 5 exports the module setup's full text; any other type exports the classic
    // setup's text with the window's pc offset setting.
    const bool written = window->controllerType() == 5
                             ? window->currentSetup()->ExportTextFull(path)
                             : window->currentFcbSetup()->ExportText(path, window->pcOffset());
    QFile file(path);
    if (!written || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no text written to %1)").arg(path);
    return QString::fromLatin1(file.readAll());
}
} // namespace

QString ReadBack::difference(MainWindow *window, ScriptedPrompter &prompter, const QString &folder)
{
    const QString shown = exportText(window, folder + QStringLiteral("/shown"));
    const QString file = QDir(folder).filePath(QStringLiteral("readback.dhp"));
    // Two names: the first answers Save As, the second answers Open.
    prompter.fileNames << file << file;
    window->findChild<QAction *>(QStringLiteral("actionSave_setup_as"))->trigger();
    window->findChild<QAction *>(QStringLiteral("actionLoad_setup"))->trigger();
    // A current file other than the saved path means the save and load did not both go through
    // that file.
    if (window->currentFile() != file)
        return QStringLiteral("the setup was not saved and read back as %1").arg(file);
    const QString read = exportText(window, folder + QStringLiteral("/read"));
    if (read == shown)
        return QString();
    const QStringList a = shown.split(QLatin1Char('\n'));
    const QStringList b = read.split(QLatin1Char('\n'));
    // Compared line by line up to the longer list; value() gives an empty string past the end, so
    // an extra line shows against an empty one.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return QStringLiteral("line %1: shown \"%2\", file \"%3\"")
                .arg(i + 1)
                .arg(a.value(i), b.value(i));
    return QString();
}

bool ReadBack::savedAs(MainWindow *window, ScriptedPrompter &prompter, const QString &path,
                       Setup &reread)
{
    prompter.fileNames = {path};
    window->findChild<QAction *>(QStringLiteral("actionSave_setup_as"))->trigger();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A refusal is logged with the setup's own reason before false is returned.
    if (reread.FromImage(file.readAll(), true))
        return true;
    qWarning("%s", qPrintable(reread.lastError));
    return false;
}
