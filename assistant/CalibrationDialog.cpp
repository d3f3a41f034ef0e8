#include "CalibrationDialog.h"

#include "PanelHost.h"
#include "ui_CalibrationDialog.h"

#include <QKeyEvent>

CalibrationDialog::CalibrationDialog(PanelHost *window)
    : QDialog(PanelHost::widgetOf(window)), ui(std::make_unique<Ui::CalibrationDialog>()),
      host(window)
{
    ui->setupUi(this);
    ui->pbCancel->hide();
    connect(ui->pbCancel, &QPushButton::clicked, this, &CalibrationDialog::cancelRequested);
}

CalibrationDialog::~CalibrationDialog() = default;

void CalibrationDialog::setSending(bool on)
{
    sendRunning = on;
    ui->pbSend->setEnabled(!on);
    ui->pbCancel->setVisible(on);
}

void CalibrationDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc ends the send first; the dialog stays, showing what was sent.
    if (sendRunning && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        emit cancelRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CalibrationDialog::done(int result)
{
    // Closed while the settings travel: nothing is left running behind it.
    if (sendRunning)
        emit cancelRequested();
    QDialog::done(result);
}

bool CalibrationDialog::setCalibrationData(const QByteArray &data)
{
    if (data.size() != BlockSize)
        return false;
    block = data;
    ui->numHeel1->setValue(quint8(block[0]));
    ui->numTip1->setValue(quint8(block[1]));
    ui->numHeel2->setValue(quint8(block[2]));
    ui->numTip2->setValue(quint8(block[3]));
    return true;
}

void CalibrationDialog::showMonitoredValue(int pedal, quint8 value)
{
    if (pedal == 0) {
        ui->lblMon1->setText(QStringLiteral("Monitored value : %1").arg(value));
        ui->progressBar1->setValue(qMin<int>(value, ui->progressBar1->maximum()));
    } else if (pedal == 1) {
        ui->lblMon2->setText(QStringLiteral("Monitored value : %1").arg(value));
        ui->progressBar2->setValue(qMin<int>(value, ui->progressBar2->maximum()));
    }
}

void CalibrationDialog::on_pbSend_clicked()
{
    // Without a block from the module there is nothing whose other bytes could go back.
    if (block.size() != BlockSize)
        return;
    block[0] = char(ui->numHeel1->value());
    block[1] = char(ui->numTip1->value());
    block[2] = char(ui->numHeel2->value());
    block[3] = char(ui->numTip2->value());
    host->sendCalibration(block);
}
