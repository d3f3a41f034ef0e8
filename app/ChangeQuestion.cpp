#include "ChangeQuestion.h"

#include "DroppedWords.h"
#include "FileFlows.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "TypedEdits.h"

bool ChangeQuestion::mayChange(MainWindow &w, QWidget *parent, const DroppedWords &dropped,
                               const QString &cause, const QString &what, bool offerSave)
{
    if (dropped.IsEmpty())
        return true;
    const QString text = QStringLiteral("%1 converts %2: %3.").arg(cause, what, dropped.Text());
    QStringList buttons;
    if (offerSave)
        buttons << QStringLiteral("Save first");
    buttons << QStringLiteral("Convert") << QStringLiteral("Cancel");
    const int cancel = int(buttons.size()) - 1;
    // Asked whether or not the setup was edited: a saved file is what must not be lost.
    const int answer = Prompter::instance().choose(parent, QStringLiteral("FCB/Zel Pedal Bench"),
                                                   text, buttons, cancel, cancel);
    if (answer == cancel)
        return false;
    // The setup as it is goes to its file (or a new one) first; no save, no conversion.
    if (offerSave && answer == 0)
        return w.files()->save();
    return true;
}

bool ChangeQuestion::onShownSetup(MainWindow &w, const std::function<bool()> &workOutAndAsk)
{
    // Edits come from the user, so a few rounds settle it; a setup that keeps changing on
    // its own is left as it is rather than replaced by a copy older than it.
    for (int round = 0; round < 8; ++round) {
        TypedEdits::finish();
        // A device's answer may also switch the window to another kind of setup meanwhile
        // (a connect that finds another controller), which counts as no edit.
        const quint64 edits = w.editCount();
        const int type = w.controllerType();
        const Setup *module = w.currentSetup();
        const FCBSetup *classic = w.currentFcbSetup();
        const bool go = workOutAndAsk();
        const bool sameSetup = w.controllerType() == type && w.currentSetup() == module &&
                               w.currentFcbSetup() == classic;
        // A no to a setup the window no longer shows says nothing about the one it shows now,
        // and its words would name the old one: the shown setup is worked out and asked
        // about in turn. A no after mere edits stays a no.
        if (!go && sameSetup)
            return false;
        if (go && sameSetup && w.editCount() == edits)
            return true;
    }
    return false;
}

void ChangeQuestion::markChanged(MainWindow &w, bool untitled, bool changesBytes)
{
    if (untitled)
        w.setCurrentFile(QString());
    if (changesBytes)
        w.setModified();
}

QString ChangeQuestion::setupWords(const MainWindow &w, const QString &kind)
{
    const QString file = w.currentFile();
    if (file.isEmpty() || file == QLatin1String("untitled.dhp"))
        return QStringLiteral("this %1 setup").arg(kind);
    return QStringLiteral("the %1 setup %2").arg(kind, MainWindow::strippedName(file));
}
