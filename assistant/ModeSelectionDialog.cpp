/*
 * Edits a Setup's operation mode and Regular-mode bank count. loadFromSetup reads them from the
 * setup's GlobalData into the radio buttons and spin box. Each radio slot updates chosenMode and
 * the labels through showMode. OK writes the choice back and marks the host's document modified.
 */
#include "ModeSelectionDialog.h"

#include "GlobalData.h"
#include "OperationModeText.h"
#include "PanelHost.h"
#include "Setup.h"
#include "ui_ModeSelectionDialog.h"

ModeSelectionDialog::ModeSelectionDialog(PanelHost *window)
    : QDialog(PanelHost::widgetOf(window)), ui(std::make_unique<Ui::ModeSelectionDialog>()),
      host(window)
{
    ui->setupUi(this);
}

ModeSelectionDialog::~ModeSelectionDialog() = default;

void ModeSelectionDialog::showMode(int mode)
{
    const OperationModeText *text = OperationModeText::find(mode);
    // An unknown mode leaves chosenMode and both labels as they were.
    if (!text)
        return;
    chosenMode = mode;
    ui->lblMode->setText(QString::fromLatin1(text->title));
    ui->lblInfo->setText(QString::fromLatin1(text->description));
}

void ModeSelectionDialog::loadFromSetup(Setup *s)
{
    setup = s;
    if (!setup || !setup->globalData)
        return;
    const GlobalData *g = setup->globalData;
    chosenMode = g->OPERATIONMODE;
    // A stored value of 0 is shown as 1.
    ui->numBanks->setValue(qMax<int>(1, g->TIPHEEL_DELAY));
    // Indexed by mode number. Slot 1 is null because mode 1 has no button here.
    QRadioButton *buttons[] = {ui->rbRegular, nullptr, ui->rbDirSel, ui->rbDirSelStomps,
                               ui->rbDirSelBanks};
    // For a mode outside 0 to 4, or mode 1, no button is checked and the labels keep their form
    // text. chosenMode still holds the stored mode.
    if (chosenMode >= 0 && chosenMode <= 4 && buttons[chosenMode]) {
        buttons[chosenMode]->setChecked(true);
        showMode(chosenMode);
    }
}

void ModeSelectionDialog::on_rbRegular_clicked()
{
    showMode(0);
}

void ModeSelectionDialog::on_rbDirSel_clicked()
{
    showMode(2);
}

void ModeSelectionDialog::on_rbDirSelStomps_clicked()
{
    showMode(3);
}

void ModeSelectionDialog::on_rbDirSelBanks_clicked()
{
    showMode(4);
}

void ModeSelectionDialog::on_buttonBox_accepted()
{
    // Without a setup or its global data, OK changes nothing and does not mark the document
    // modified.
    if (!setup || !setup->globalData)
        return;
    setup->globalData->SetOperationMode(chosenMode);
    // The bank count is written only in Regular mode, so other modes keep the stored byte.
    if (chosenMode == 0)
        setup->globalData->TIPHEEL_DELAY = quint8(ui->numBanks->value());
    host->setModified();
}
