#include "ScriptedPrompter.h"

ScriptedPrompter::ScriptedPrompter()
{
    Prompter::install(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    Prompter::install(nullptr);
}

QMessageBox::StandardButton ScriptedPrompter::question(QWidget *, const QString &title,
                                                       const QString &text,
                                                       QMessageBox::StandardButtons,
                                                       QMessageBox::StandardButton defaultButton)
{
    asked.append({QStringLiteral("question"), title, text});
    return buttons.isEmpty() ? defaultButton : buttons.takeFirst();
}

void ScriptedPrompter::information(QWidget *, const QString &title, const QString &text)
{
    asked.append({QStringLiteral("information"), title, text});
}

void ScriptedPrompter::warning(QWidget *, const QString &title, const QString &text)
{
    asked.append({QStringLiteral("warning"), title, text});
}

void ScriptedPrompter::critical(QWidget *, const QString &title, const QString &text)
{
    asked.append({QStringLiteral("critical"), title, text});
}

QString ScriptedPrompter::openFileName(QWidget *, const QString &caption, const QString &,
                                       const QString &filter)
{
    asked.append({QStringLiteral("open"), caption, filter});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedPrompter::saveFileName(QWidget *, const QString &caption, const QString &,
                                       const QString &filter)
{
    asked.append({QStringLiteral("save"), caption, filter});
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

bool ScriptedPrompter::chooseFont(QWidget *, const QString &title, QFont &font)
{
    asked.append({QStringLiteral("font"), title, font.toString()});
    if (fonts.isEmpty())
        return false;
    font = fonts.takeFirst();
    return true;
}

bool ScriptedPrompter::openUrl(const QUrl &url)
{
    asked.append({QStringLiteral("url"), QString(), url.toString()});
    return openUrlWorks;
}
