/*
 * Stands in for the program's prompter in tests: each prompt is appended to asked as a Prompt,
 * then answered from the matching queue (buttons, choices, fileNames, fonts), or with a default or
 * a cancel once that queue is empty. The constructor installs this object and remembers the
 * prompter it replaces, and the destructor reinstalls that one, so nested prompters are restored
 * correctly only when they go in reverse order of construction. record can also hold a real modal
 * box open while whileNextOpen runs, or while the box takes the focus.
 */
#include "ScriptedPrompter.h"

#include <QMessageBox>
#include <QTest>

#include <utility>

// The previous prompter is read before install replaces it, so the destructor can put it back.
ScriptedPrompter::ScriptedPrompter() : previous(&Prompter::instance())
{
    Prompter::install(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    Prompter::install(previous);
}

QMessageBox::StandardButton ScriptedPrompter::question(QWidget *parent, const QString &title,
                                                       const QString &text,
                                                       QMessageBox::StandardButtons,
                                                       QMessageBox::StandardButton defaultButton)
{
    record(parent, QStringLiteral("question"), title, text);
    // The offered buttons are not checked: a scripted button is returned even if the prompt did
    // not offer it.
    return buttons.isEmpty() ? defaultButton : buttons.takeFirst();
}

int ScriptedPrompter::choose(QWidget *parent, const QString &title, const QString &text,
                             const QStringList &options, int defaultIndex, int escapeIndex)
{
    record(parent, QStringLiteral("choice"), title, text);
    // record has just appended this prompt, so last() is its entry.
    asked.last().options = options;
    if (choices.isEmpty())
        return defaultIndex;
    // Answers match by button text: with options {"Save first", "Convert", "Cancel"}, "Convert"
    // gives 1, while an unknown word gives -1 and so escapeIndex. The entry is used up either way.
    const qsizetype chosen = options.indexOf(choices.takeFirst());
    return chosen < 0 ? escapeIndex : int(chosen);
}

void ScriptedPrompter::information(QWidget *parent, const QString &title, const QString &text)
{
    record(parent, QStringLiteral("information"), title, text);
}

void ScriptedPrompter::warning(QWidget *parent, const QString &title, const QString &text)
{
    record(parent, QStringLiteral("warning"), title, text);
}

void ScriptedPrompter::critical(QWidget *parent, const QString &title, const QString &text)
{
    record(parent, QStringLiteral("critical"), title, text);
}

QString ScriptedPrompter::openFileName(QWidget *parent, const QString &caption, const QString &,
                                       const QString &filter)
{
    // The filter is recorded as the text and the start folder is ignored; an empty queue returns
    // an empty string.
    record(parent, QStringLiteral("open"), caption, filter);
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

QString ScriptedPrompter::saveFileName(QWidget *parent, const QString &caption, const QString &,
                                       const QString &filter)
{
    record(parent, QStringLiteral("save"), caption, filter);
    return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

bool ScriptedPrompter::chooseFont(QWidget *parent, const QString &title, QFont &font)
{
    // The font's description is recorded as the text. On an empty queue the font is left unchanged
    // and false is returned.
    record(parent, QStringLiteral("font"), title, font.toString());
    if (fonts.isEmpty())
        return false;
    font = fonts.takeFirst();
    return true;
}

bool ScriptedPrompter::openUrl(const QUrl &url)
{
    // Not routed through record, so opening a URL shows no box and leaves whileNextOpen for the
    // next prompt.
    asked.append({QStringLiteral("url"), QString(), url.toString(), {}});
    return openUrlWorks;
}

QString ScriptedPrompter::askedText() const
{
    QStringList lines;
    // One "kind: title: text" line per prompt; with nothing asked the result is an empty string.
    for (const Prompt &p : asked)
        lines << p.kind + QStringLiteral(": ") + p.title + QStringLiteral(": ") + p.text;
    return lines.join(QLatin1Char('\n'));
}

void ScriptedPrompter::record(QWidget *parent, const QString &kind, const QString &title,
                              const QString &text)
{
    asked.append({kind, title, text, {}});
    // Without a hook or focus-taking, a prompt is only recorded.
    if (!whileNextOpen && !boxesTakeFocus)
        return;
    // The hook is cleared before it runs, so it runs once, and a prompt raised from inside it does
    // not run it again.
    const std::function<void()> meanwhile = std::exchange(whileNextOpen, nullptr);
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    if (boxesTakeFocus) {
        box.activateWindow();
        // A box that fails to show or to take the focus only logs a warning; the test goes on.
        if (!QTest::qWaitForWindowExposed(&box) || !QTest::qWaitForWindowActive(&box))
            qWarning("the box did not take the focus");
    }
    if (meanwhile)
        meanwhile();
    // The box is hidden before the caller gets its answer, so the prompt no longer stands once it
    // has been answered.
    box.hide();
}
