/*
 * Hands each prompt to the matching Qt dialog or QDesktopServices call, with no changes. A
 * file-local plain prompter is the fallback. The pointer current chooses which object instance()
 * returns, and install() swaps that object. Tests that install a subclass receive every call the
 * program makes through instance().
 */
#include "Prompter.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QPushButton>

namespace {
Prompter plainPrompter;
// install() never stores nullptr here, so instance() can dereference this pointer without a check.
Prompter *current = &plainPrompter;
} // namespace

Prompter::~Prompter() = default;

QMessageBox::StandardButton Prompter::question(QWidget *parent, const QString &title,
                                               const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

int Prompter::choose(QWidget *parent, const QString &title, const QString &text,
                     const QStringList &buttons, int defaultIndex, int escapeIndex)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> added;
    // Each label becomes a button in the same order, so a button's position in added equals its
    // label's index. The button at escapeIndex takes RejectRole and the others take AcceptRole.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        added << box.addButton(buttons[i], i == escapeIndex ? QMessageBox::RejectRole
                                                            : QMessageBox::AcceptRole);
    // QList::value answers nullptr for an index out of range, so a defaultIndex of -1 sets no
    // default button.
    if (auto *button = qobject_cast<QPushButton *>(added.value(defaultIndex)))
        box.setDefaultButton(button);
    if (QAbstractButton *button = added.value(escapeIndex))
        box.setEscapeButton(button);
    box.exec();
    // For example, with buttons {"Save", "Discard", "Cancel"} and escapeIndex 2, pressing Esc
    // clicks Cancel, which gives 2. A clicked button that is not in added gives -1, which also
    // falls back to escapeIndex.
    const qsizetype chosen = added.indexOf(box.clickedButton());
    return chosen < 0 ? escapeIndex : int(chosen);
}

void Prompter::information(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::information(parent, title, text);
}

void Prompter::warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text);
}

void Prompter::critical(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::critical(parent, title, text);
}

QString Prompter::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                               const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString Prompter::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                               const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

bool Prompter::chooseFont(QWidget *parent, const QString &title, QFont &font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent, title);
    // The caller's font is written only when the user accepts, so cancelling leaves it as it was.
    if (ok)
        font = chosen;
    return ok;
}

bool Prompter::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

Prompter &Prompter::instance()
{
    return *current;
}

void Prompter::install(Prompter *prompter)
{
    current = prompter ? prompter : &plainPrompter;
}
