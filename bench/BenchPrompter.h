#pragma once

#include "Prompter.h"

// Answers every prompt of the program without a dialog, so that no measurement waits on a
// box nobody clicks (a connect that timed out on a slow machine, say): questions get
// `answer` or else their default button, file and font dialogs are cancelled, no URL opens.
// Each prompt not answered by `answer` goes to stderr, to tell why a run failed. Installed
// while it lives; the one before is back after.
class BenchPrompter : public Prompter
{
public:
    BenchPrompter();
    ~BenchPrompter() override;

    QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                         QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    void critical(QWidget *parent, const QString &title, const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                         const QString &filter) override;
    bool chooseFont(QWidget *parent, const QString &title, QFont &font) override;
    bool openUrl(const QUrl &url) override;

    // The answer to every question; NoButton: each its default.
    QMessageBox::StandardButton answer = QMessageBox::NoButton;

private:
    Prompter *previous;
};
