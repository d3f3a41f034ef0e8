#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

// Every message box, file and font dialog and URL opening of the program goes through
// the installed prompter, so tests can answer them without a real dialog.
class Prompter
{
public:
    virtual ~Prompter();

    virtual QMessageBox::StandardButton question(QWidget *parent, const QString &title,
                                                 const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton);
    // A question whose buttons carry the caller's own words; answers the index of the
    // button chosen, or escapeIndex when the box is closed without one.
    virtual int choose(QWidget *parent, const QString &title, const QString &text,
                       const QStringList &buttons, int defaultIndex, int escapeIndex);
    virtual void information(QWidget *parent, const QString &title, const QString &text);
    virtual void warning(QWidget *parent, const QString &title, const QString &text);
    virtual void critical(QWidget *parent, const QString &title, const QString &text);
    // Empty when the user cancels.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter);
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter);
    // Answers false when the user cancels; the chosen font goes to 'font'.
    virtual bool chooseFont(QWidget *parent, const QString &title, QFont &font);
    virtual bool openUrl(const QUrl &url);

    // The prompter in use; a plain one showing real dialogs until another is installed.
    static Prompter &instance();
    // Installs a prompter (not owned); nullptr restores the plain one.
    static void install(Prompter *prompter);
};
