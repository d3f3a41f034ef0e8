#pragma once

#include "Prompter.h"

#include <QList>
#include <QStringList>

#include <functional>

// Answers every prompt of the program from a script and records what was asked.
// Installed on construction; on destruction the prompter installed before it is back, so one
// of a test's own can stand in scope above another that catches whatever no test scripted.
class ScriptedPrompter : public Prompter
{
public:
    struct Prompt
    {
        QString kind; // "question", "choice", "information", "warning", "critical", "open", "save",
                      // "font", "url"
        QString title;
        QString text;
        // The buttons of a choice.
        QStringList options;
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;

    QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    int choose(QWidget *parent, const QString &title, const QString &text,
               const QStringList &buttons, int defaultIndex, int escapeIndex) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void critical(QWidget *parent, const QString &title, const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    bool chooseFont(QWidget *parent, const QString &title, QFont &font) override;
    bool openUrl(const QUrl &url) override;

    // Answers used in order; when they run out, questions get their default button and
    // file dialogs are cancelled.
    QList<QMessageBox::StandardButton> buttons;
    // Answers of the choices in order, by the words of their buttons; when they run out, a
    // choice gets its default button. Words no button carries close the box (its escape).
    QStringList choices;
    QStringList fileNames;
    // Answers of the font dialog in order; when they run out it is cancelled.
    QList<QFont> fonts;
    // What opening a URL answers (never opened).
    bool openUrlWorks = true;
    QList<Prompt> asked;
    // What was asked, a prompt a line ("kind: title: text"), for a failure's message.
    QString askedText() const;
    // Runs once, while the next prompt is open and before it is answered. A modal box
    // stands in for the prompt meanwhile, as the program's own prompts are modal: a test
    // lets another flow end while the user reads the box.
    std::function<void()> whileNextOpen;
    // Every prompt stands as a modal box that takes the focus while it is asked, as a real
    // box does: a cell edit open in the window ends when it opens, not before.
    bool boxesTakeFocus = false;

private:
    void record(QWidget *parent, const QString &kind, const QString &title, const QString &text);

    Prompter *previous;
};
