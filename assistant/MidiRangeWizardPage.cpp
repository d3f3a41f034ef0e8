/*
 * Shows and edits a WizardInfo's MIDI channel and both expression pedals' enable flags and
 * controller numbers. load fills the widgets with loading set, and each slot writes its value back
 * only after load has given it a record and only outside loading.
 */
#include "MidiRangeWizardPage.h"

#include "WizardInfo.h"
#include "ui_MidiRangeWizardPage.h"

MidiRangeWizardPage::MidiRangeWizardPage(QWidget *parent)
    : QWizardPage(parent), ui(std::make_unique<Ui::MidiRangeWizardPage>())
{
    // Slots auto-connected by setupUi see loading and write nothing.
    loading = true;
    ui->setupUi(this);
    loading = false;
}

MidiRangeWizardPage::~MidiRangeWizardPage() = default;

void MidiRangeWizardPage::load(WizardInfo *record)
{
    loading = true;
    info = record;
    // Channels are kept 0 to 15 and shown 1 to 16.
    ui->numMidiChannel->setValue(record->midiChannel + 1);
    ui->cbExprA->setChecked(record->exprAEnabled);
    // A disabled pedal's spin box is greyed out but still shows its controller number.
    ui->numExprA->setEnabled(record->exprAEnabled);
    ui->numExprA->setValue(record->exprACC);
    ui->cbExprB->setChecked(record->exprBEnabled);
    ui->numExprB->setEnabled(record->exprBEnabled);
    ui->numExprB->setValue(record->exprBCC);
    loading = false;
}

void MidiRangeWizardPage::on_numMidiChannel_valueChanged(int value)
{
    // Box value 16 is stored as channel 15, and value 1 as 0.
    if (info && !loading)
        info->midiChannel = quint8(value - 1);
}

// An unchecked pedal keeps its controller number for when it is checked again.
void MidiRangeWizardPage::on_cbExprA_clicked(bool checked)
{
    if (info && !loading)
        info->exprAEnabled = checked;
    // clicked comes only from the user, not from setChecked in load, so this runs only after a
    // real click. It runs even without a record.
    ui->numExprA->setEnabled(checked);
}

void MidiRangeWizardPage::on_cbExprB_clicked(bool checked)
{
    if (info && !loading)
        info->exprBEnabled = checked;
    ui->numExprB->setEnabled(checked);
}

void MidiRangeWizardPage::on_numExprA_valueChanged(int value)
{
    // The value is cast to quint8, so the record keeps only the low eight bits of whatever the
    // spin box allows.
    if (info && !loading)
        info->exprACC = quint8(value);
}

void MidiRangeWizardPage::on_numExprB_valueChanged(int value)
{
    if (info && !loading)
        info->exprBCC = quint8(value);
}
