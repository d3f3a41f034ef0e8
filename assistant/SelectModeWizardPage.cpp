/*
 * Edits a WizardInfo's operation mode and Regular-mode bank count. load sets the radio button and
 * then calls its slot to show the title and description, with loading set so nothing is written.
 * User clicks go through choose, which stores the mode, enables the bank box only for Regular and
 * refreshes the labels.
 */
#include "SelectModeWizardPage.h"

#include "OperationModeText.h"
#include "WizardInfo.h"
#include "ui_SelectModeWizardPage.h"

namespace {

// The description is padded with blanks to a fixed width so the frame keeps its size.
QString padded(const char *text)
{
    // leftJustified pads to 254 characters but does not truncate, so a longer description keeps
    // its full length.
    return QString::fromLatin1(text).leftJustified(254, QLatin1Char(' '));
}

} // namespace

SelectModeWizardPage::SelectModeWizardPage(QWidget *parent)
    : QWizardPage(parent), ui(std::make_unique<Ui::SelectModeWizardPage>())
{
    loading = true;
    ui->setupUi(this);
    loading = false;
}

SelectModeWizardPage::~SelectModeWizardPage() = default;

void SelectModeWizardPage::load(WizardInfo *record)
{
    loading = true;
    info = record;
    // Set before the mode so that choose(0) finds the record's bank count already in the box.
    ui->numBanks->setValue(record->numBanks);
    // A mode other than 0, 2, 3 or 4 leaves the radio buttons, the bank box's enabled state and
    // the labels as they were.
    switch (record->mode) {
    case 0:
        ui->rbRegular->setChecked(true);
        on_rbRegular_clicked();
        break;
    case 2:
        ui->rbDirSel->setChecked(true);
        on_rbDirSel_clicked();
        break;
    case 3:
        ui->rbDirSelStomps->setChecked(true);
        on_rbDirSelStomps_clicked();
        break;
    case 4:
        ui->rbDirSelBanks->setChecked(true);
        on_rbDirSelBanks_clicked();
        break;
    default:
        break;
    }
    loading = false;
}

void SelectModeWizardPage::choose(int mode)
{
    // During load, or before a record is set, only the widgets change.
    if (info && !loading) {
        info->mode = mode;
        // Back in Regular mode the box's value counts again.
        if (mode == 0)
            info->numBanks = quint8(ui->numBanks->value());
    }
    // Runs even during load, so the box's enabled state always follows the shown mode.
    ui->numBanks->setEnabled(mode == 0);
    // Modes without a text entry keep the previous labels.
    if (const OperationModeText *text = OperationModeText::find(mode)) {
        ui->lblMode->setText(QString::fromLatin1(text->title));
        ui->lblInfo->setText(padded(text->description));
    }
}

void SelectModeWizardPage::on_rbRegular_clicked()
{
    choose(0);
}

void SelectModeWizardPage::on_rbDirSel_clicked()
{
    choose(2);
}

void SelectModeWizardPage::on_rbDirSelStomps_clicked()
{
    choose(3);
}

void SelectModeWizardPage::on_rbDirSelBanks_clicked()
{
    choose(4);
}

void SelectModeWizardPage::on_numBanks_valueChanged(int value)
{
    // A bank count typed while another mode is active is stored too, and choose(0) stores it
    // again.
    if (info && !loading)
        info->numBanks = quint8(value);
}
