/*
 * Loads the dialog from the module setup's global data or the classic setup's global bytes. The
 * type and mode buttons then rewrite the dialog's own choice fields. On OK, that choice is
 * compared with what init loaded before anything is written. A change within the same kind of
 * setup goes to the rewrite callback when one is set. A move between the module and a classic type
 * first asks to save and then empties both setups. The filling flag keeps the stomp row box from
 * overwriting the choice while the code itself sets it.
 */
#include "ControllerSelectionDialog.h"

#include "FCBSetup.h"
#include "GlobalData.h"
#include "ModuleEdits.h"
#include "Prompter.h"
#include "Setup.h"
#include "ui_ControllerSelectionDialog.h"

ControllerSelectionDialog::ControllerSelectionDialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ControllerSelectionDialog>())
{
    // filling stays set while the stomp row box gets its items, so its index signal leaves
    // stompsOnLowerRow alone.
    filling = true;
    ui->setupUi(this);
    ui->cmbStompRow->addItem(QStringLiteral("upper row"));
    ui->cmbStompRow->addItem(QStringLiteral("lower row"));
    ui->cmbStompRow->setCurrentIndex(0);
    ui->cmbStompRow->setEnabled(false);
    filling = false;
}

ControllerSelectionDialog::~ControllerSelectionDialog() = default;

void ControllerSelectionDialog::init(int type, Setup *moduleSetup, FCBSetup *classic)
{
    previousType = type;
    setup = moduleSetup;
    classicSetup = classic;
    filling = true;
    controllerType = type;
    // The classic types always show 10 banks; only the module reads its count below.
    ui->numBanks->setValue(10);
    if (type == 5) {
        const GlobalData *global = setup ? setup->globalData : nullptr;
        operationMode = global ? global->OPERATIONMODE : RegularMode;
        // Regular mode keeps the chosen bank count in this byte; the spin box clamps it.
        ui->numBanks->setValue(global ? global->TIPHEEL_DELAY : 10);
        stompsOnLowerRow = false;
    } else {
        // A classic mode is derived from the setup's bytes. Direct select wins over the stompbox
        // flag; otherwise the stompbox byte itself gives the mode number. Without a setup, the
        // mode is Regular.
        operationMode = !classicSetup ? int(RegularMode)
                        : classicSetup->Global(GlobalDirectSelect)
                            ? int(DirectSelectMode)
                            : int(classicSetup->Global(GlobalStompMode));
        stompsOnLowerRow = classicSetup && classicSetup->Global(GlobalStompsLowerRow);
    }
    if (type == 6)
        ui->rbFCBZel->setChecked(true);
    else if (type == 7)
        ui->rbFCB1010->setChecked(true);
    else if (type == 5)
        ui->rbDHFCB->setChecked(true);
    // Each case checks its button and runs its click handler, so the mode label and info text
    // match the loaded mode. An unknown mode leaves the buttons as they are.
    switch (operationMode) {
    case RegularMode:
        ui->rbRegular->setChecked(true);
        on_rbRegular_clicked();
        break;
    case StompboxMode:
        ui->rbStompbox->setChecked(true);
        on_rbStompbox_clicked();
        break;
    case DirectSelectMode:
        ui->rbDirSel->setChecked(true);
        on_rbDirSel_clicked();
        break;
    case DirectSelect20StompsMode:
        ui->rbDirSelStomps->setChecked(true);
        on_rbDirSelStomps_clicked();
        break;
    case DirectBankSelectMode:
        ui->rbDirSelBanks->setChecked(true);
        on_rbDirSelBanks_clicked();
        break;
    default:
        break;
    }
    ui->cmbStompRow->setCurrentIndex(stompsOnLowerRow ? 1 : 0);
    ui->cmbStompRow->setEnabled(ui->rbStompbox->isChecked());
    updateEnabledStates();
    // This is the snapshot for differsFromLoaded. changed is reset so that a reused dialog reports
    // no change until its next OK.
    loadedMode = operationMode;
    loadedBanks = ui->numBanks->value();
    loadedLowerRow = stompsOnLowerRow;
    changed = false;
    filling = false;
}

bool ControllerSelectionDialog::differsFromLoaded() const
{
    // The type is compared with what init was given, the rest with the snapshot. A bank count
    // moved from 10 to 20 alone counts as a change.
    return controllerType != previousType || operationMode != loadedMode ||
           ui->numBanks->value() != loadedBanks || stompsOnLowerRow != loadedLowerRow;
}

void ControllerSelectionDialog::updateEnabledStates()
{
    // Only the module offers the two direct select variants and an editable bank count; only
    // FCB-Zel (6) offers stompbox mode.
    const bool module = controllerType == 5;
    ui->rbDirSelBanks->setEnabled(module);
    ui->rbDirSelStomps->setEnabled(module);
    ui->rbStompbox->setEnabled(controllerType == 6);
    ui->numBanks->setReadOnly(!module);
    ui->lblFCBZel->setEnabled(controllerType == 6);
    ui->lblDHFCB->setEnabled(module);
}

void ControllerSelectionDialog::chooseType(int type, int banks)
{
    // A new type always restarts in Regular mode, since the other modes may not exist for it. The
    // button is clicked again only when it was not already checked, to bring its texts back.
    controllerType = type;
    operationMode = RegularMode;
    ui->numBanks->setValue(banks);
    updateEnabledStates();
    if (!ui->rbRegular->isChecked()) {
        ui->rbRegular->setChecked(true);
        on_rbRegular_clicked();
    }
}

void ControllerSelectionDialog::on_rbFCB1010_clicked()
{
    // Each type button passes its bank count: 10 here and for FCB-Zel, 100 for the module.
    chooseType(7, 10);
}

void ControllerSelectionDialog::on_rbFCBZel_clicked()
{
    chooseType(6, 10);
}

void ControllerSelectionDialog::on_rbDHFCB_clicked()
{
    chooseType(5, 100);
}

void ControllerSelectionDialog::showMode(int mode, const QString &title, const QString &info)
{
    operationMode = mode;
    ui->lblMode->setText(title);
    ui->lblInfo->setText(info);
    // The stomp row only matters in stompbox mode.
    ui->cmbStompRow->setEnabled(mode == StompboxMode);
}

void ControllerSelectionDialog::on_rbRegular_clicked()
{
    showMode(RegularMode, QStringLiteral("Regular mode"),
             QStringLiteral("In regular mode, you can browse through all banks using the Up and "
                            "Down switches (10 banks for the FCB1010 and the FCB-Zel, and up to "
                            "100 banks for the DH-FCB). The DH-FCB banks can contain any mix of "
                            "regular presets, stompboxes and momentary effects."));
}

void ControllerSelectionDialog::on_rbStompbox_clicked()
{
    showMode(StompboxMode, QStringLiteral("Stompbox mode"),
             QStringLiteral("In stompbox mode, you can browse through 19 banks using the Up and "
                            "Down switches. One row of preset switches contains 5 stompboxes "
                            "which are global for all banks."));
}

void ControllerSelectionDialog::on_rbDirSel_clicked()
{
    showMode(DirectSelectMode, QStringLiteral("Direct Select mode"),
             QStringLiteral("In Direct Select mode, you select any out of 100 presets by clicking "
                            "the corresponding 2 digits. The Up/Down switches control the relay "
                            "outputs."));
}

void ControllerSelectionDialog::on_rbDirSelStomps_clicked()
{
    showMode(DirectSelect20StompsMode, QStringLiteral("Direct Select mode with 20 stompboxes"),
             QStringLiteral("In Direct Select mode with 20 stomps, you select any out of 100 "
                            "presets by clicking Down followed by 2 digits. The Up switch toggles "
                            "between 2 banks of 10 stompboxes each."));
}

void ControllerSelectionDialog::on_rbDirSelBanks_clicked()
{
    showMode(DirectBankSelectMode, QStringLiteral("Direct Bank Select mode"),
             QStringLiteral("In Direct Bank Select mode, you select any out of 100 banks by "
                            "clicking Down followed by 2 digits. The Up switch toggles between "
                            "the active bank and a global QuickAccess bank. Each bank contains 10 "
                            "presets, resulting in a total of 1010 available presets."));
}

void ControllerSelectionDialog::on_cmbStompRow_currentIndexChanged(int index)
{
    // Ignored while the code itself sets the box, so only a user's choice counts.
    if (!filling)
        stompsOnLowerRow = index == 1;
}

// The bank count is kept in no field: OK reads the spin box.
void ControllerSelectionDialog::on_numBanks_valueChanged(int)
{
    // Read on OK.
}

void ControllerSelectionDialog::on_buttonBox_accepted()
{
    // Writing the same choice again is not harmless: the setters reset the bank count and
    // the classic preset states that go with a mode.
    changed = differsFromLoaded();
    // An unchanged OK accepts without writing, and choiceChanged then reports false.
    if (!changed) {
        accept();
        return;
    }
    const Choice choice{controllerType, operationMode, ui->numBanks->value(), stompsOnLowerRow};
    // otherKind is true only when exactly one side is the module. FCB1010 to FCB-Zel stays within
    // the classic kind.
    const bool otherKind = (choice.type == 5) != (previousType == 5);
    // Within one kind, the rewrite callback does all the writing, and its answer decides between
    // accept and reject.
    if (!otherKind && rewrite) {
        if (rewrite(choice))
            accept();
        else
            reject();
        return;
    }
    if (otherKind) {
        // The save question comes before the dialog's own, and a No to either leaves both setups
        // untouched.
        if (saveQuestion && !saveQuestion()) {
            reject();
            return;
        }
        const auto answer = Prompter::instance().question(
            this, QStringLiteral("FCB/Zel Pedal Bench"),
            QStringLiteral("An empty setup will be created. Continue?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes) {
            reject();
            return;
        }
        // Both setups are emptied. The classic one is reset with the FCB-Zel flag taken from the
        // choice, which is false when the module was chosen.
        if (classicSetup)
            classicSetup->ResetFor(choice.type == 6);
        if (setup)
            setup->Clear(true);
    }
    // Without a rewrite callback, the choice is written here. The module gets it through
    // ModuleEdits with its bank count. A classic setup gets its firmware flag first, then its mode
    // and stomp row.
    if (choice.type == 5 && setup && setup->globalData) {
        ModuleEdits::ChooseOperationMode(*setup, choice.mode, choice.banks);
    } else if ((choice.type == 6 || choice.type == 7) && classicSetup) {
        classicSetup->SetZelFirmware(choice.type == 6);
        classicSetup->SetOperationMode(choice.mode, choice.stompsOnLowerRow);
    }
    accept();
}
