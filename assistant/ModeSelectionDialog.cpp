#include "ModeSelectionDialog.h"

#include "GlobalData.h"
#include "MainWindow.h"
#include "Setup.h"
#include "ui_ModeSelectionDialog.h"

namespace {
struct ModeText
{
    int mode;
    const char *title;
    const char *info;
};

const ModeText Modes[] = {
    {0, "Regular mode",
     "In regular mode, you can browse through up to 100 banks using the Up and Down switches. "
     "The DH-FCB banks can contain any mix of regular presets, stompboxes and momentary "
     "effects."},
    {2, "Direct Select mode",
     "In Direct Select mode, you select any out of 100 presets by clicking the corresponding 2 "
     "digits. The Up/Down switches control the relay outputs."},
    {3, "Direct Select mode with 20 stompboxes",
     "In Direct Select mode with 20 stomps, you select any out of 100 presets by clicking Down "
     "followed by 2 digits. The Up switch toggles between 2 banks of 10 stompboxes each."},
    {4, "Direct Bank Select mode",
     "In Direct Bank Select mode, you select any out of 100 banks by clicking Down followed by "
     "2 digits. The Up switch toggles between the active bank and a global QuickAccess bank. "
     "Each bank contains 10 presets, resulting in a total of 1010 available presets."},
};
} // namespace

ModeSelectionDialog::ModeSelectionDialog(MainWindow *window)
    : QDialog(window), ui(std::make_unique<Ui::ModeSelectionDialog>()), mainWindow(window)
{
    ui->setupUi(this);
}

ModeSelectionDialog::~ModeSelectionDialog() = default;

void ModeSelectionDialog::showMode(int mode)
{
    for (const ModeText &m : Modes) {
        if (m.mode != mode)
            continue;
        chosenMode = mode;
        ui->lblMode->setText(QString::fromLatin1(m.title));
        ui->lblInfo->setText(QString::fromLatin1(m.info));
        return;
    }
}

void ModeSelectionDialog::loadFromSetup(Setup *s)
{
    setup = s;
    if (!setup || !setup->globalData)
        return;
    const GlobalData *g = setup->globalData;
    chosenMode = g->OPERATIONMODE;
    ui->numBanks->setValue(qMax<int>(1, g->TIPHEEL_DELAY));
    QRadioButton *buttons[] = {ui->rbRegular, nullptr, ui->rbDirSel, ui->rbDirSelStomps,
                               ui->rbDirSelBanks};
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
    if (!setup || !setup->globalData)
        return;
    setup->globalData->SetOperationMode(chosenMode);
    if (chosenMode == 0)
        setup->globalData->TIPHEEL_DELAY = quint8(ui->numBanks->value());
    mainWindow->setModified();
}
