#pragma once

#include <QDialog>
#include <QPointer>

#include <memory>

#include "Command.h"
class PanelHost;
class PresetConfigCtrl;
class SysexMessage;

namespace Ui {
class SysexContentDialog;
}

// Edits the data bytes of one SysEx command as hexadecimal or decimal text. Modeless: OK
// hands the edited message to the preset panel only for the command it was opened for,
// while that command is still the panel's current command; otherwise it says so and the
// dialog stays open with what was typed. The dialog closes when its command goes.
class SysexContentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SysexContentDialog(QWidget *parent = nullptr);
    ~SysexContentDialog() override;

    void init(PanelHost *fontSource, PresetConfigCtrl *owner);
    // Opens for the message (a command of the panel's stream).
    void showCommand(SysexMessage *message);
    // The command the dialog was opened for; null when none or gone.
    Command *openedFor() const { return opened.data(); }
    // The message the text stands for: a parsed one, else the opened command.
    const SysexMessage *editedMessage() const;
    // Closes the dialog and forgets its command (the setup is about to change).
    void dismiss();
    // The setup took new contents that keep the command: the dialog goes on editing the
    // command that now stands for it, with what was typed.
    void follow(Command *successor);
    // Whether the text holds bytes not stored yet.
    bool holdsTyping() const { return parsed != nullptr; }

public slots:
    // Cancel, Escape or the window's close: what was typed is dropped.
    void reject() override;

private slots:
    void on_txtSysex_textChanged();
    void on_buttonBox_accepted();
    void on_rbHex_clicked();
    void on_rbDec_clicked();

private:
    void showText();
    // The dialog edits this command, and closes when it is destroyed.
    void watch(Command *command);
    // Beside the field: why the message cannot be stored as it stands; OK follows.
    void showProblem();
    // The first piece of the text that is a byte from 0x80 on (or no byte at all) which the
    // shown message does not hold already; empty when there is none.
    QString newStatusByte(const QString &text) const;
    QString byteText(int value) const;
    QString notDataText(const QString &piece) const;

    std::unique_ptr<Ui::SysexContentDialog> ui;
    PresetConfigCtrl *owner = nullptr;
    QPointer<Command> opened;
    QMetaObject::Connection openedGone;
    std::unique_ptr<SysexMessage> parsed;
    bool updating = false;
};
