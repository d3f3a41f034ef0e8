/*
 * Links the ten switch-role combo boxes to WizardInfo::switchType. load copies the record's roles
 * into the boxes, and each box's slot writes the new index back through setRole. The loading flag
 * keeps the page's own setCurrentIndex calls from writing back. A null info also blocks writes
 * until load has been called.
 */
#include "DefineLayoutWizardPage.h"

#include "WizardInfo.h"
#include "ui_DefineLayoutWizardPage.h"

DefineLayoutWizardPage::DefineLayoutWizardPage(QWidget *parent)
    : QWizardPage(parent), ui(std::make_unique<Ui::DefineLayoutWizardPage>())
{
    // setupUi connects the slots by name, so any signal fired while the form is built is ignored
    // here.
    loading = true;
    ui->setupUi(this);
    combos = {ui->cmbPresetType1, ui->cmbPresetType2, ui->cmbPresetType3, ui->cmbPresetType4,
              ui->cmbPresetType5, ui->cmbPresetType6, ui->cmbPresetType7, ui->cmbPresetType8,
              ui->cmbPresetType9, ui->cmbPresetType10};
    // Every box gets the same four roles, so a box's index is the switch's role number.
    for (QComboBox *combo : combos)
        fillTypeCombo(combo);
    loading = false;
}

DefineLayoutWizardPage::~DefineLayoutWizardPage() = default;

void DefineLayoutWizardPage::fillTypeCombo(QComboBox *combo)
{
    // Clearing first means a repeated fill never duplicates the entries.
    combo->clear();
    combo->addItems({QStringLiteral("preset"), QStringLiteral("global stompbox"),
                     QStringLiteral("bank specific stompbox"),
                     QStringLiteral("global momentary effect")});
}

void DefineLayoutWizardPage::load(WizardInfo *record)
{
    loading = true;
    info = record;
    // Needs switchType to hold at least ten entries. Entry N is shown in box N.
    for (int sw = 0; sw < int(combos.size()); ++sw)
        combos[size_t(sw)]->setCurrentIndex(record->switchType[size_t(sw)]);
    loading = false;
}

void DefineLayoutWizardPage::setRole(int sw, int index)
{
    // Drops the -1 that a cleared or empty box reports, so the record keeps its previous role.
    if (info && !loading && index >= 0)
        info->switchType[size_t(sw)] = index;
}

void DefineLayoutWizardPage::on_cmbPresetType1_currentIndexChanged(int index)
{
    // Slot N writes switch N-1: box 1 stores into switchType[0].
    setRole(0, index);
}

void DefineLayoutWizardPage::on_cmbPresetType2_currentIndexChanged(int index)
{
    setRole(1, index);
}

void DefineLayoutWizardPage::on_cmbPresetType3_currentIndexChanged(int index)
{
    setRole(2, index);
}

void DefineLayoutWizardPage::on_cmbPresetType4_currentIndexChanged(int index)
{
    setRole(3, index);
}

void DefineLayoutWizardPage::on_cmbPresetType5_currentIndexChanged(int index)
{
    setRole(4, index);
}

void DefineLayoutWizardPage::on_cmbPresetType6_currentIndexChanged(int index)
{
    setRole(5, index);
}

void DefineLayoutWizardPage::on_cmbPresetType7_currentIndexChanged(int index)
{
    setRole(6, index);
}

void DefineLayoutWizardPage::on_cmbPresetType8_currentIndexChanged(int index)
{
    setRole(7, index);
}

void DefineLayoutWizardPage::on_cmbPresetType9_currentIndexChanged(int index)
{
    setRole(8, index);
}

void DefineLayoutWizardPage::on_cmbPresetType10_currentIndexChanged(int index)
{
    setRole(9, index);
}
