#include "SysexContentDialog.h"

#include "PanelHost.h"
#include "PresetConfigCtrl.h"
#include "Prompter.h"
#include "SysexMessage.h"
#include "ui_SysexContentDialog.h"

#include <QMap>
#include <QPushButton>
#include <QRegularExpression>

SysexContentDialog::SysexContentDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::SysexContentDialog>())
{
    ui->setupUi(this);
    // OK closes the dialog only once the bytes are stored (on_buttonBox_accepted).
}

SysexContentDialog::~SysexContentDialog() = default;

void SysexContentDialog::init(PanelHost *fontSource, PresetConfigCtrl *panel)
{
    owner = panel;
    if (fontSource)
        fontSource->applyFont(ui->txtSysex);
}

void SysexContentDialog::watch(Command *command)
{
    disconnect(openedGone);
    opened = command;
    // A command deleted from its stream, or turned into another kind, takes its bytes with
    // it: there is nothing left to store them in.
    if (command)
        openedGone = connect(command, &QObject::destroyed, this, &SysexContentDialog::dismiss);
}

void SysexContentDialog::showCommand(SysexMessage *message)
{
    watch(message);
    parsed.reset();
    showText();
    // Opened to edit the bytes: the text has the keyboard, not a button (OK may be off).
    ui->txtSysex->setFocus();
}

const SysexMessage *SysexContentDialog::editedMessage() const
{
    if (parsed)
        return parsed.get();
    return qobject_cast<const SysexMessage *>(opened.data());
}

void SysexContentDialog::showText()
{
    updating = true;
    const bool hex = ui->rbHex->isChecked();
    ui->lblF0->setText(hex ? QStringLiteral("F0") : QStringLiteral("240"));
    ui->lblF7->setText(hex ? QStringLiteral("F7") : QStringLiteral("247"));
    ui->txtSysex->setHexMode(hex);
    const SysexMessage *message = editedMessage();
    ui->txtSysex->setPlainText(!message ? QString()
                               : hex    ? message->ToHexText()
                                        : message->ToDecimalText());
    ui->txtSysex->storeValidText();
    ui->txtSysex->moveCursor(QTextCursor::End);
    updating = false;
    showProblem();
}

void SysexContentDialog::dismiss()
{
    hide();
    watch(nullptr);
    parsed.reset();
}

void SysexContentDialog::reject()
{
    dismiss();
    QDialog::reject();
}

void SysexContentDialog::follow(Command *successor)
{
    watch(successor);
}

QString SysexContentDialog::byteText(int value) const
{
    return ui->rbHex->isChecked()
               ? QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper()
               : QString::number(value);
}

QString SysexContentDialog::notDataText(const QString &piece) const
{
    return QStringLiteral("%1 is not a data byte (%2).")
        .arg(piece, ui->rbHex->isChecked() ? QStringLiteral("00 to 7F")
                                           : QStringLiteral("0 to 127"));
}

QString SysexContentDialog::newStatusByte(const QString &text) const
{
    // Bytes from 0x80 on that the shown message holds may stay (a stored setup may have
    // them); any other such piece is new.
    QMap<int, int> held;
    if (const SysexMessage *shown = editedMessage())
        for (const char c : shown->GetData())
            if (quint8(c) >= 0x80)
                ++held[quint8(c)];
    const int base = ui->rbHex->isChecked() ? 16 : 10;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString &piece : text.split(blanks, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = piece.toInt(&ok, base);
        // A piece that reads as no number counts as 0.
        if (!ok || (value >= 0 && value < 0x80))
            continue;
        if (value <= 0xFF && held.value(value) > 0) {
            --held[value];
            continue;
        }
        return piece;
    }
    return QString();
}

void SysexContentDialog::showProblem()
{
    // A byte from 0x80 on that came with the stored message: the edit goes on around it,
    // but the message can only be stored without it.
    const SysexMessage *message = editedMessage();
    QString problem;
    if (message)
        for (const char c : message->GetData())
            if (quint8(c) >= 0x80) {
                problem = notDataText(byteText(quint8(c))) +
                          QStringLiteral(" OK stays off until it is removed.");
                break;
            }
    ui->lblProblem->setText(problem);
    if (QPushButton *ok = ui->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(problem.isEmpty());
}

void SysexContentDialog::on_txtSysex_textChanged()
{
    if (updating)
        return;
    const bool hex = ui->rbHex->isChecked();
    const QString text = ui->txtSysex->toPlainText();
    // A data byte from 0x80 on is refused like text that reads as no byte: the device would
    // take it for a status byte and end the message there.
    const QString refused = newStatusByte(text);
    std::unique_ptr<SysexMessage> message(
        hex ? SysexMessage::FromHexText(QStringLiteral("F0 ") + text + QStringLiteral(" F7"))
            : SysexMessage::FromDecimalText(QStringLiteral("240 ") + text +
                                            QStringLiteral(" 247")));
    if (message && refused.isEmpty()) {
        parsed = std::move(message);
        ui->txtSysex->storeValidText();
        showProblem();
        return;
    }
    updating = true;
    ui->txtSysex->revert();
    updating = false;
    showProblem();
    // Said beside the field, so that the refused keystroke is not a mystery.
    ui->lblProblem->setText(refused.isEmpty() ? QStringLiteral("This text holds no SysEx data.")
                                              : notDataText(refused));
}

void SysexContentDialog::on_buttonBox_accepted()
{
    Command *command = opened.data();
    // Nothing typed: the command holds the bytes shown.
    if (!parsed || !command || !owner) {
        dismiss();
        accept();
        return;
    }
    // OK is off while the text holds a byte from 0x80 on.
    if (parsed->HoldsStatusByte())
        return;
    // The bytes typed back to what the command holds: there is nothing new to store, and the
    // setup stays as marked.
    if (const auto *held = qobject_cast<const SysexMessage *>(command);
        held && held->GetData() == parsed->GetData()) {
        dismiss();
        accept();
        return;
    }
    if (!owner->isCurrentCommand(command)) {
        // The panel moved on: the bytes stay here until their command is selected again.
        Prompter::instance().information(
            this, QStringLiteral("Edit SysEx content"),
            QStringLiteral("These bytes are for the SysEx command %1, which the preset editor "
                           "does not show now. Select it there and press OK again to store "
                           "them, or press Cancel to drop them.")
                .arg(owner->placeOf(command)));
        return;
    }
    std::unique_ptr<SysexMessage> message = std::move(parsed);
    watch(nullptr);
    owner->replaceCommand(command, message.release());
    accept();
}

void SysexContentDialog::on_rbHex_clicked()
{
    showText();
}

void SysexContentDialog::on_rbDec_clicked()
{
    showText();
}
