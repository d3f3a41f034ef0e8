#include "MidiTestDialog.h"

#include "PanelHost.h"
#include "ui_MidiTestDialog.h"

#include <QKeyEvent>

MidiTestDialog::MidiTestDialog(PanelHost *window)
    : QDialog(PanelHost::widgetOf(window)), ui(std::make_unique<Ui::MidiTestDialog>()), host(window)
{
    ui->setupUi(this);
    ui->btnCancel->hide();
    connect(ui->btnCancel, &QPushButton::clicked, this, &MidiTestDialog::cancelRequested);
}

MidiTestDialog::~MidiTestDialog() = default;

void MidiTestDialog::setTestRunning(bool on)
{
    running = on;
    ui->btnTest->setEnabled(!on);
    ui->btnCancel->setVisible(on);
}

void MidiTestDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc ends the test first; the dialog stays, showing how far it got.
    if (running && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit cancelRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MidiTestDialog::done(int result)
{
    // Closed while a pass runs: the test does not go on behind it.
    if (running)
        emit cancelRequested();
    QDialog::done(result);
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
    ui->lblResult->setText(QStringLiteral("Doing MIDI communication test..."));
    host->runMidiTest();
}
