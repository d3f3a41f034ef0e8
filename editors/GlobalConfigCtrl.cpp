/*
 * Edits a setup's global data and its expression-pedal setups. init loads the routing checkboxes,
 * the wiring radio pairs and the four assignment lists from the global data, then selects the
 * first pedal setup; that row change loads the setup's channel, controller and range into the
 * detail spin boxes. Each control's slot writes its value straight into the global data or the
 * current pedal setup and marks the host modified. The updating flag keeps showExprSetup's own
 * spin-box writes from being stored back, and current is a QPointer, so a destroyed pedal setup
 * reads as none.
 */
#include "GlobalConfigCtrl.h"

#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "PanelHost.h"
#include "Prompter.h"
#include "Setup.h"
#include "SetupItemList.h"
#include "SubitemList.h"
#include "ui_GlobalConfigCtrl.h"

GlobalConfigCtrl::GlobalConfigCtrl(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::GlobalConfigCtrl>())
{
    ui->setupUi(this);
    connect(ui->lstExprPedals, &SetupItemList::currentRowChanged, this,
            &GlobalConfigCtrl::currentExprPedalChanged);
    connect(ui->lstExprPedals, &SetupItemList::currentNameChanged, this,
            &GlobalConfigCtrl::currentExprPedalNameChanged);
    // A deleted setup leaves the assignment lists; their rows must follow.
    connect(ui->lstExprPedals, &SetupItemList::itemsChanged, this,
            &GlobalConfigCtrl::assignmentsChanged);
    // An edit in any one of the four assignment lists reloads all four through assignmentsChanged
    // and then tells the host.
    for (SubitemList *list : {ui->lstGlobalExprAssignmentA, ui->lstGlobalExprAssignmentB,
                              ui->lstGlobalExprAssignment1, ui->lstGlobalExprAssignment2})
        connect(list, &SubitemList::listChanged, this, &GlobalConfigCtrl::assignmentsChanged);
}

GlobalConfigCtrl::~GlobalConfigCtrl() = default;

void GlobalConfigCtrl::init(PanelHost *window, Setup *newSetup)
{
    host = window;
    setup = newSetup;
    GlobalData *g = setup ? setup->globalData : nullptr;
    // A null setup, or one without global data, disables the whole panel: every routing box reads
    // unchecked and both pedals show tip wiring.
    setEnabled(g != nullptr);
    ui->cbGenToMIDI->setChecked(g && g->MSG_TO_MIDIOUT);
    ui->cbGenToUSB->setChecked(g && g->MSG_TO_USB);
    ui->cbInToMIDI->setChecked(g && g->MIDIIN_TO_MIDIOUT);
    ui->cbInToUSB->setChecked(g && g->MIDIIN_TO_USB);
    ui->cbNoPCRepeat->setChecked(g && g->BLOCK_PC_RESEND);
    (g && g->PedalWiperToRing(1) ? ui->rbRing1 : ui->rbTip1)->setChecked(true);
    (g && g->PedalWiperToRing(2) ? ui->rbRing2 : ui->rbTip2)->setChecked(true);
    reloadAssignments();
    // The details are always loaded again, also when the first setup stays the same.
    current.clear();
    // The pedal list is filled for the new setup. When selectFirst finds no row, showExprSetup
    // runs directly, so the cleared current shows disabled defaults.
    ui->lstExprPedals->init(host, setup, ItemExprPedal);
    if (!ui->lstExprPedals->selectFirst())
        showExprSetup();
}

void GlobalConfigCtrl::reloadAssignments()
{
    GlobalData *g = setup ? setup->globalData : nullptr;
    // The numbers are the DefaultExprList indices for lists A, B, 1 and 2, in that order.
    const struct
    {
        SubitemList *list;
        int number;
    } lists[] = {{ui->lstGlobalExprAssignmentA, 5},
                 {ui->lstGlobalExprAssignmentB, 6},
                 {ui->lstGlobalExprAssignment1, 1},
                 {ui->lstGlobalExprAssignment2, 2}};
    for (const auto &entry : lists) {
        // Each list is initialised for the setup before its list is set, so its choices come from
        // that setup. Without global data each list gets a null list.
        entry.list->init(host, setup, ItemExprPedal);
        entry.list->setList(g ? g->DefaultExprList(entry.number) : nullptr);
    }
}

void GlobalConfigCtrl::assignmentsChanged()
{
    reloadAssignments();
    if (host)
        host->refreshPedalAssignments();
}

void GlobalConfigCtrl::setCalibrationEnabled(bool on)
{
    ui->btnCalibr->setEnabled(on);
}

void GlobalConfigCtrl::currentExprPedalChanged(int row)
{
    // Maps the row to the same row of the setup's expr-pedal item list. A row out of range, or an
    // item that is not an ExpressionPedalSetup, gives null.
    ExpressionPedalSetup *next = nullptr;
    const ItemList *items = setup ? setup->ListForType(ItemExprPedal) : nullptr;
    if (items && row >= 0 && row < items->size())
        next = qobject_cast<ExpressionPedalSetup *>(items->at(row));
    // Picking the same non-null pedal again does not reload the spin boxes. A null always reloads
    // them, so the details go blank and disabled.
    if (next == current.data() && next)
        return;
    current = next;
    showExprSetup();
}

void GlobalConfigCtrl::showExprSetup()
{
    // setValue below fires the valueChanged slots, and updating makes them return without writing
    // into the pedal.
    updating = true;
    ExpressionPedalSetup *pedal = current.data();
    ui->grpDetails->setEnabled(pedal != nullptr);
    // The channel is stored zero-based and shown one-based: stored 0 shows 1. With no pedal the
    // range shows the full 0 to 127.
    ui->numChannel->setValue(pedal ? pedal->GetChannel() + 1 : 1);
    ui->numCCNumber->setValue(pedal ? pedal->GetController() : 0);
    ui->numCCFrom->setValue(pedal ? pedal->GetRangeMin() : 0);
    ui->numCCTill->setValue(pedal ? pedal->GetRangeMax() : 127);
    updating = false;
}

void GlobalConfigCtrl::currentExprPedalNameChanged()
{
    // Every assignment list that names the item shows its new name at once.
    reloadAssignments();
}

void GlobalConfigCtrl::on_numChannel_valueChanged(int value)
{
    if (updating || !current)
        return;
    // The box is one-based, so box value 1 is stored as channel 0.
    current->SetChannel(value - 1);
    if (host)
        host->setModified();
}

void GlobalConfigCtrl::on_numCCNumber_valueChanged(int value)
{
    if (updating || !current)
        return;
    current->SetController(quint8(value));
    if (host)
        host->setModified();
}

void GlobalConfigCtrl::on_numCCFrom_valueChanged(int value)
{
    if (updating || !current)
        return;
    current->SetRangeMin(quint8(value));
    if (host)
        host->setModified();
}

void GlobalConfigCtrl::on_numCCTill_valueChanged(int value)
{
    if (updating || !current)
        return;
    current->SetRangeMax(quint8(value));
    if (host)
        host->setModified();
}

void GlobalConfigCtrl::flagClicked(bool &flag, bool on)
{
    // The caller has already checked that the global data exists; flag refers to one of its
    // members.
    flag = on;
    if (host)
        host->setModified();
}

// clicked fires only on a user click, not on the setChecked calls in init, so these slots need no
// updating guard.
void GlobalConfigCtrl::on_cbGenToMIDI_clicked()
{
    if (setup && setup->globalData)
        flagClicked(setup->globalData->MSG_TO_MIDIOUT, ui->cbGenToMIDI->isChecked());
}

void GlobalConfigCtrl::on_cbGenToUSB_clicked()
{
    if (setup && setup->globalData)
        flagClicked(setup->globalData->MSG_TO_USB, ui->cbGenToUSB->isChecked());
}

void GlobalConfigCtrl::on_cbInToMIDI_clicked()
{
    if (setup && setup->globalData)
        flagClicked(setup->globalData->MIDIIN_TO_MIDIOUT, ui->cbInToMIDI->isChecked());
}

void GlobalConfigCtrl::on_cbInToUSB_clicked()
{
    if (setup && setup->globalData)
        flagClicked(setup->globalData->MIDIIN_TO_USB, ui->cbInToUSB->isChecked());
}

void GlobalConfigCtrl::on_cbNoPCRepeat_clicked()
{
    if (setup && setup->globalData)
        flagClicked(setup->globalData->BLOCK_PC_RESEND, ui->cbNoPCRepeat->isChecked());
}

void GlobalConfigCtrl::wiringClicked(int pedal, bool ring)
{
    if (!setup || !setup->globalData)
        return;
    // pedal is 1 or 2. Ring is stored as 1 and tip as 0.
    setup->globalData->SetPedalWiperToRing(pedal, ring ? 1 : 0);
    if (host)
        host->setModified();
}

void GlobalConfigCtrl::on_rbTip1_clicked()
{
    wiringClicked(1, false);
}

void GlobalConfigCtrl::on_rbRing1_clicked()
{
    wiringClicked(1, true);
}

void GlobalConfigCtrl::on_rbTip2_clicked()
{
    wiringClicked(2, false);
}

void GlobalConfigCtrl::on_rbRing2_clicked()
{
    wiringClicked(2, true);
}

void GlobalConfigCtrl::attention(const QString &text)
{
    // The notice is parented to the host's widget when there is a host, else to this panel.
    Prompter::instance().information(host ? host->hostWidget() : this, QStringLiteral("Attention!"),
                                     text);
}

// The checks run in order, and each failure ends with a notice: generated messages must go to USB,
// the external lists 1 and 2 must each hold exactly one non-null setup, and those setups must use
// different controller numbers. Only then is the host asked to calibrate, with pedal 1's
// controller first.
void GlobalConfigCtrl::on_btnCalibr_clicked()
{
    GlobalData *g = setup ? setup->globalData : nullptr;
    if (!g || !host)
        return;
    if (!g->MSG_TO_USB) {
        attention(QStringLiteral(
            "First allow the generated MIDI messages to be forwarded to the USB port.\n"
            "This is necessary in order to monitor the expression pedals during calibration.\n"
            "You can configure this in the \"MIDI routing\" panel.\n"
            "Also check that you have selected the \"Duskhammer\" MIDI OUT port for monitoring\n"
            "(see Setup > Select MIDI ports)"));
        return;
    }
    const auto *list1 = g->DefaultExprList(1);
    const auto *list2 = g->DefaultExprList(2);
    if (!list1 || !list2 || list1->size() != 1 || list2->size() != 1 || !list1->first() ||
        !list2->first()) {
        attention(QStringLiteral(
            "For calibration, assign a different expr.pedal setup to each of the 2 external "
            "expr.pedals.The used ControlChange number needs to be different for both "
            "pedals.You can configure this in the global expr.assignment panel."));
        return;
    }
    const ExpressionPedalSetup *pedal1 = list1->first();
    const ExpressionPedalSetup *pedal2 = list2->first();
    if (pedal1->GetController() == pedal2->GetController()) {
        // The two controllers can match for two reasons. Both lists name the same setup, which
        // gets one notice, or two setups share a CC number, which gets the other.
        attention(pedal1 == pedal2
                      ? QStringLiteral("Please use 2 DIFFERENT expr.pedal setups\nfor the 2 "
                                       "external expr.pedals during calibration!")
                      : QStringLiteral(
                            "Please assign DIFFERENT CC numbers to the 2 used expr.pedal setups!"));
        return;
    }
    host->requestCalibration(pedal1->GetController(), pedal2->GetController());
}
