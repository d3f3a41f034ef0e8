/*
 * Provides the loop-back test dialog. TEST shows a working message and hands the test to the
 * PanelHost, which then writes the status and result labels through the setters here.
 * setTestRunning passes the running state to RequestDialog's button handling.
 */
#include "MidiTestDialog.h"

#include "PanelHost.h"
#include "ui_MidiTestDialog.h"

MidiTestDialog::MidiTestDialog(PanelHost *window)
    : RequestDialog(PanelHost::widgetOf(window)), ui(std::make_unique<Ui::MidiTestDialog>()),
      host(window)
{
    ui->setupUi(this);
    // TEST is disabled and Cancel shown while a test runs, and Cancel emits cancelRequested.
    setRequestButtons(ui->btnTest, ui->btnCancel);
}

MidiTestDialog::~MidiTestDialog() = default;

void MidiTestDialog::setTestRunning(bool on)
{
    setRequestRunning(on);
}

void MidiTestDialog::setResult(const QString &text)
{
    ui->lblResult->setText(text);
}

void MidiTestDialog::clearLabels()
{
    ui->lblStatus->clear();
    ui->lblResult->clear();
}

void MidiTestDialog::appendStatusLine(const QString &text)
{
    // Starting from empty, appending "a" gives "\na", so the status text begins with a blank line.
    ui->lblStatus->setText(ui->lblStatus->text() + QLatin1Char('\n') + text);
}

void MidiTestDialog::appendStatus(const QString &text)
{
    ui->lblStatus->setText(ui->lblStatus->text() + text);
}

QString MidiTestDialog::statusText() const
{
    return ui->lblStatus->text();
}

QString MidiTestDialog::resultText() const
{
    return ui->lblResult->text();
}

void MidiTestDialog::on_btnTest_clicked()
{
    // The message is shown before runMidiTest so it is visible while the test starts.
    ui->lblResult->setText(QStringLiteral("Doing MIDI communication test..."));
    host->runMidiTest();
}
