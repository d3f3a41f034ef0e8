/*
 * Builds the form of the pre-calibration warning, which the dialog owns through ui.
 */
#include "PreCalibrDialog.h"

#include "ui_PreCalibrDialog.h"

PreCalibrDialog::PreCalibrDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::PreCalibrDialog>())
{
    ui->setupUi(this);
}

PreCalibrDialog::~PreCalibrDialog() = default;
