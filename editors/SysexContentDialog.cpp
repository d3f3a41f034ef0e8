#include "SysexContentDialog.h"

#include "PanelHost.h"
#include "PresetConfigCtrl.h"
#include "SysexMessage.h"
#include "ui_SysexContentDialog.h"

SysexContentDialog::SysexContentDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::SysexContentDialog>())
{
    ui->setupUi(this);
}

SysexContentDialog::~SysexContentDialog() = default;

void SysexContentDialog::init(PanelHost *fontSource, PresetConfigCtrl *panel)
{
    owner = panel;
    if (fontSource)
        fontSource->applyFont(ui->txtSysex);
}

void SysexContentDialog::showCommand(SysexMessage *message)
{
    opened = message;
    parsed.reset();
    showText();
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
}

void SysexContentDialog::dismiss()
{
    hide();
    opened.clear();
    parsed.reset();
}

void SysexContentDialog::on_txtSysex_textChanged()
{
    if (updating)
        return;
    const bool hex = ui->rbHex->isChecked();
    const QString text = ui->txtSysex->toPlainText();
    // A data byte from 0x80 on is refused like any unreadable text: the device would take it
    // for a status byte and end the message there.
    std::unique_ptr<SysexMessage> message(
        hex ? SysexMessage::FromHexText(QStringLiteral("F0 ") + text + QStringLiteral(" F7"))
            : SysexMessage::FromDecimalText(QStringLiteral("240 ") + text +
                                            QStringLiteral(" 247")));
    if (message && !message->HoldsStatusByte()) {
        parsed = std::move(message);
        ui->txtSysex->storeValidText();
        return;
    }
    updating = true;
    ui->txtSysex->revert();
    updating = false;
}

void SysexContentDialog::on_buttonBox_accepted()
{
    Command *command = opened.data();
    std::unique_ptr<SysexMessage> message = std::move(parsed);
    opened.clear();
    if (owner && command && message)
        owner->replaceCommand(command, message.release());
}

void SysexContentDialog::on_rbHex_clicked()
{
    showText();
}

void SysexContentDialog::on_rbDec_clicked()
{
    showText();
}
