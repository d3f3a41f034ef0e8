/*
 * Edits the module's calibration block: setCalibrationData keeps the whole block and fills four
 * spin boxes from bytes 0 to 3, and Send writes the spin box values back into those four bytes and
 * hands the whole block, its other twelve bytes unchanged, to the host. Send does nothing until a
 * block has been set.
 */
#include "CalibrationDialog.h"

#include "PanelHost.h"
#include "ui_CalibrationDialog.h"

CalibrationDialog::CalibrationDialog(PanelHost *window)
    : RequestDialog(PanelHost::widgetOf(window)), ui(std::make_unique<Ui::CalibrationDialog>()),
      host(window)
{
    ui->setupUi(this);
    setRequestButtons(ui->pbSend, ui->pbCancel);
}

CalibrationDialog::~CalibrationDialog() = default;

void CalibrationDialog::setSending(bool on)
{
    setRequestRunning(on);
}

bool CalibrationDialog::setCalibrationData(const QByteArray &data)
{
    if (data.size() != BlockSize)
        return false;
    block = data;
    // The cast makes a byte above 127 show as, say, 200 rather than a negative number where char
    // is signed.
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
        // QProgressBar ignores a value outside its range, so the value is clamped and the bar then
        // shows its maximum rather than the last value it was given.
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
