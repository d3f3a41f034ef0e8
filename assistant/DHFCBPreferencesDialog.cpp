/*
 * Maps the two preferences onto form widgets. The Program Change offset follows the rb001 and
 * rb000 radio buttons, and toggling presets follows the cbTogglingPresets check box.
 */
#include "DHFCBPreferencesDialog.h"

#include "ui_DHFCBPreferencesDialog.h"

DHFCBPreferencesDialog::DHFCBPreferencesDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DHFCBPreferencesDialog>())
{
    ui->setupUi(this);
}

DHFCBPreferencesDialog::~DHFCBPreferencesDialog() = default;

bool DHFCBPreferencesDialog::pcOffset() const
{
    // Reads only rb001, so any other checked state reports false.
    return ui->rb001->isChecked();
}

void DHFCBPreferencesDialog::setPcOffset(bool on)
{
    (on ? ui->rb001 : ui->rb000)->setChecked(true);
}

bool DHFCBPreferencesDialog::togglingPresets() const
{
    return ui->cbTogglingPresets->isChecked();
}

void DHFCBPreferencesDialog::setTogglingPresets(bool on)
{
    ui->cbTogglingPresets->setChecked(on);
}
