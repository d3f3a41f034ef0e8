/*
 * Holds no state of its own: each getter reads the designer form's widgets and each setter writes
 * them, so a value set before the dialog runs is what it reads back unless the user changed it.
 */
#include "PreferencesDialog.h"

#include "ui_PreferencesDialog.h"

PreferencesDialog::PreferencesDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::PreferencesDialog>())
{
    ui->setupUi(this);
}

PreferencesDialog::~PreferencesDialog() = default;

bool PreferencesDialog::pcOffset() const
{
    // Only rb001 counts; if neither button of the pair were checked, this would read as false, the
    // 0..127 display.
    return ui->rb001->isChecked();
}

void PreferencesDialog::setPcOffset(bool value)
{
    // Both buttons are set so the pair stays exclusive whatever was checked before.
    ui->rb001->setChecked(value);
    ui->rb000->setChecked(!value);
}

bool PreferencesDialog::smallSysex() const
{
    return ui->rbSmallSysEx->isChecked();
}

void PreferencesDialog::setSmallSysex(bool value)
{
    ui->rbSmallSysEx->setChecked(value);
    // Setting rbLargeSysEx to the opposite keeps the pair consistent even when it is already
    // checked.
    ui->rbLargeSysEx->setChecked(!value);
}

bool PreferencesDialog::presetToggle() const
{
    return ui->cbToggle->isChecked();
}

void PreferencesDialog::setPresetToggle(bool value)
{
    ui->cbToggle->setChecked(value);
}
