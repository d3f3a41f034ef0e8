/*
 * A prompter that stands in for every dialog during a benchmark. The constructor records the
 * prompter active at that moment and installs itself; the destructor puts the recorded one back,
 * so nested instances must end in the reverse order they began. Every prompt writes one tagged
 * line to stderr through report, except a question already settled by `answer`. File and font
 * prompts report only their caption, and the URL prompt only its address.
 */
#include "BenchPrompter.h"

#include <cstdio>

namespace {
// Each line reads "[kind] title: text"; prompts with no text leave the part after the colon empty.
void report(const char *kind, const QString &title, const QString &text)
{
    std::fprintf(stderr, "[%s] %s: %s\n", kind, qPrintable(title), qPrintable(text));
}
} // namespace

// previous is read before install runs, so it holds whichever prompter was active, possibly
// another BenchPrompter.
BenchPrompter::BenchPrompter() : previous(&Prompter::instance())
{
    Prompter::install(this);
}

BenchPrompter::~BenchPrompter()
{
    Prompter::install(previous);
}

QMessageBox::StandardButton BenchPrompter::question(QWidget *, const QString &title,
                                                    const QString &text,
                                                    QMessageBox::StandardButtons,
                                                    QMessageBox::StandardButton defaultButton)
{
    // A set answer is returned without reporting, and the offered buttons are not checked against
    // it.
    if (answer != QMessageBox::NoButton)
        return answer;
    report("question", title, text);
    return defaultButton;
}

void BenchPrompter::information(QWidget *, const QString &title, const QString &text)
{
    report("information", title, text);
}

void BenchPrompter::warning(QWidget *, const QString &title, const QString &text)
{
    report("warning", title, text);
}

void BenchPrompter::critical(QWidget *, const QString &title, const QString &text)
{
    report("critical", title, text);
}

QString BenchPrompter::openFileName(QWidget *, const QString &caption, const QString &,
                                    const QString &)
{
    report("open", caption, QString());
    // An empty name is what a cancelled file dialog returns.
    return QString();
}

QString BenchPrompter::saveFileName(QWidget *, const QString &caption, const QString &,
                                    const QString &)
{
    report("save", caption, QString());
    return QString();
}

bool BenchPrompter::chooseFont(QWidget *, const QString &title, QFont &)
{
    report("font", title, QString());
    // Returning false leaves the font argument as it was.
    return false;
}

bool BenchPrompter::openUrl(const QUrl &url)
{
    report("url", QString(), url.toString());
    return false;
}
