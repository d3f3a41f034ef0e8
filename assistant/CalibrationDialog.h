#pragma once

#include "RequestDialog.h"

#include <QByteArray>

#include <memory>

class PanelHost;

namespace Ui {
class CalibrationDialog;
}

// Heel and tip ADC values of the module's two external expression pedals, with the
// controller value each pedal sends while the user rocks it.
class CalibrationDialog : public RequestDialog
{
    Q_OBJECT

public:
    static constexpr int BlockSize = 16;

    explicit CalibrationDialog(PanelHost *host);
    ~CalibrationDialog() override;

    // Takes a copy of the module's calibration block and shows its first four bytes. A
    // block of another size is refused (false) and nothing changes.
    bool setCalibrationData(const QByteArray &block);
    QByteArray calibrationData() const { return block; }
    // Pedal 0 or 1; other pedal numbers change nothing.
    void showMonitoredValue(int pedal, quint8 value);
    // While the settings are on their way the dialog offers Cancel (RequestDialog).
    void setSending(bool sending);

private slots:
    void on_pbSend_clicked();

private:
    std::unique_ptr<Ui::CalibrationDialog> ui;
    PanelHost *host;
    QByteArray block;
};
