#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class PreCalibrDialog;
}

// The warning shown before a calibration of the external expression pedals.
class PreCalibrDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreCalibrDialog(QWidget *parent = nullptr);
    ~PreCalibrDialog() override;

private:
    std::unique_ptr<Ui::PreCalibrDialog> ui;
};
