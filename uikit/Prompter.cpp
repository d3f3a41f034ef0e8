#include "Prompter.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>

namespace {
Prompter plainPrompter;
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
