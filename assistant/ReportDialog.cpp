/*
 * Builds the read-only report form, which the dialog owns through ui.
 */
#include "ReportDialog.h"

#include "ui_ReportDialog.h"

ReportDialog::ReportDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ReportDialog>())
{
    ui->setupUi(this);
}

ReportDialog::~ReportDialog() = default;
