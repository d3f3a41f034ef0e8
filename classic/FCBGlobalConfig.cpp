/*
 * Mirrors the global bytes of a classic setup into the panel's widgets and writes user changes
 * back. setSetup loads every widget with updating raised, so the value signals that loading
 * triggers return early in channelChanged and setByte. After loading, each widget slot funnels
 * into one of those two helpers, which write through the setup and mark the host modified. A setup
 * that is null, or has since been destroyed, makes every slot do nothing.
 */
#include "FCBGlobalConfig.h"

#include "FCBSetup.h"
#include "PanelHost.h"
#include "ui_FCBGlobalConfig.h"

FCBGlobalConfig::FCBGlobalConfig(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FCBGlobalConfig>())
{
    // Raised while the generated form builds, so any value signal it fires reaches a guarded
    // helper and returns.
    updating = true;
    ui->setupUi(this);
    updating = false;
}

FCBGlobalConfig::~FCBGlobalConfig() = default;

void FCBGlobalConfig::setSetup(PanelHost *window, FCBSetup *setup)
{
    host = window;
    fcbSetup = setup;
    // A null setup only records the pointers; the widgets keep whatever they showed before.
    if (!setup)
        return;
    updating = true;
    // Channels are stored 0-15 and shown 1-16: a stored 9 appears as 10.
    ui->numPC1->setValue(setup->Channel(GlobalChannelPC1) + 1);
    ui->numPC2->setValue(setup->Channel(GlobalChannelPC2) + 1);
    ui->numPC3->setValue(setup->Channel(GlobalChannelPC3) + 1);
    ui->numPC4->setValue(setup->Channel(GlobalChannelPC4) + 1);
    ui->numPC5->setValue(setup->Channel(GlobalChannelPC5) + 1);
    ui->numCC1->setValue(setup->Channel(GlobalChannelCC1) + 1);
    ui->numCC2->setValue(setup->Channel(GlobalChannelCC2) + 1);
    ui->numExpA->setValue(setup->Channel(GlobalChannelExpA) + 1);
    ui->numExpB->setValue(setup->Channel(GlobalChannelExpB) + 1);
    ui->numNote->setValue(setup->Channel(GlobalChannelNote) + 1);

    // A radio button of an exclusive pair is set by checking the other one.
    auto choose = [](QRadioButton *on, QRadioButton *off, bool first) {
        (first ? on : off)->setChecked(true);
    };
    // Any nonzero byte counts as on.
    auto byte = [setup](int index) { return setup->Global(index) != 0; };
    choose(ui->rbMomentary1, ui->rbLatched1, byte(GlobalRelay1Momentary));
    choose(ui->rbMomentary2, ui->rbLatched2, byte(GlobalRelay2Momentary));
    ui->cbMidiMerge->setChecked(byte(GlobalMidiMerge));
    ui->cbRunningStatus->setChecked(byte(GlobalRunningStatus));
    // The contacts always show the stored bytes, so a factory setup never shows what the
    // setup before it left there.
    choose(ui->rbNC1, ui->rbNO1, byte(GlobalRelay1NormallyClosed));
    choose(ui->rbNC2, ui->rbNO2, byte(GlobalRelay2NormallyClosed));

    // Without the FCB-Zel flag the misc, relay and velocity widgets are disabled and show neutral
    // defaults (velocity 64, both boxes clear); with updating raised those defaults are never
    // written to the setup.
    const bool zel = byte(GlobalZelFirmware);
    for (QWidget *w :
         {static_cast<QWidget *>(ui->grpMisc), static_cast<QWidget *>(ui->grpRelay1),
          static_cast<QWidget *>(ui->grpRelay2), static_cast<QWidget *>(ui->numVelocity)})
        w->setEnabled(zel);
    if (zel) {
        ui->numVelocity->setValue(setup->Global(GlobalVelocity));
        ui->cbBlockPCs->setChecked(byte(GlobalBlockPcRepeat));
        ui->cbTapTempo->setChecked(byte(GlobalTapTempoDisabled));
    } else {
        ui->numVelocity->setValue(64);
        ui->cbBlockPCs->setChecked(false);
        ui->cbTapTempo->setChecked(false);
    }

    // Calibration values appear only when the firmware-1.0.3 byte is set and the calibration-valid
    // byte is nonzero; otherwise the label is disabled and shows why there are none.
    if (byte(GlobalFirmware103)) {
        const bool valid = byte(GlobalCalValid);
        ui->lblCalValues->setEnabled(valid);
        ui->lblCalValues->setText(
            valid ? QStringLiteral("Pedal A: %1-%2      Pedal B: %3-%4")
                        .arg(setup->Global(GlobalCalAMin))
                        .arg(setup->Global(GlobalCalAMax))
                        .arg(setup->Global(GlobalCalBMin))
                        .arg(setup->Global(GlobalCalBMax))
                  : QStringLiteral("[ Upload a setup to retrieve calibr.info ]"));
    } else {
        ui->lblCalValues->setEnabled(false);
        ui->lblCalValues->setText(QStringLiteral("[ only available with v.1.0.3 firmware ]"));
    }
    // Lowered only after the last widget is loaded, so no partial load reaches the setup.
    updating = false;
}

// Maps a shown channel back to its stored byte: 16 is stored as 15, and anything outside 1-16 is
// clamped, so 0 is stored as 0 and 20 as 15.
void FCBGlobalConfig::channelChanged(int index, int value)
{
    if (updating || !fcbSetup)
        return;
    fcbSetup->SetChannel(index, quint8(std::clamp(value - 1, 0, 15)));
    if (host)
        host->setModified();
}

// Shared write path for the non-channel bytes; it skips loading and a missing setup, and marks the
// host modified only when a host is set.
void FCBGlobalConfig::setByte(int index, quint8 value)
{
    if (updating || !fcbSetup)
        return;
    fcbSetup->SetGlobal(index, value);
    if (host)
        host->setModified();
}

void FCBGlobalConfig::on_numPC1_valueChanged(int value)
{
    channelChanged(GlobalChannelPC1, value);
}
void FCBGlobalConfig::on_numPC2_valueChanged(int value)
{
    channelChanged(GlobalChannelPC2, value);
}
void FCBGlobalConfig::on_numPC3_valueChanged(int value)
{
    channelChanged(GlobalChannelPC3, value);
}
void FCBGlobalConfig::on_numPC4_valueChanged(int value)
{
    channelChanged(GlobalChannelPC4, value);
}
void FCBGlobalConfig::on_numPC5_valueChanged(int value)
{
    channelChanged(GlobalChannelPC5, value);
}
void FCBGlobalConfig::on_numCC1_valueChanged(int value)
{
    channelChanged(GlobalChannelCC1, value);
}
void FCBGlobalConfig::on_numCC2_valueChanged(int value)
{
    channelChanged(GlobalChannelCC2, value);
}
void FCBGlobalConfig::on_numExpA_valueChanged(int value)
{
    channelChanged(GlobalChannelExpA, value);
}
void FCBGlobalConfig::on_numExpB_valueChanged(int value)
{
    channelChanged(GlobalChannelExpB, value);
}
void FCBGlobalConfig::on_numNote_valueChanged(int value)
{
    channelChanged(GlobalChannelNote, value);
}

void FCBGlobalConfig::on_numVelocity_valueChanged(int value)
{
    // The velocity byte keeps its 7-bit range: 130 would be stored as 127.
    setByte(GlobalVelocity, quint8(std::clamp(value, 0, 127)));
}

void FCBGlobalConfig::on_cbMidiMerge_clicked(bool checked)
{
    // The bool is stored as 1 or 0, which byte in setSetup reads back as checked or clear.
    setByte(GlobalMidiMerge, checked);
}
void FCBGlobalConfig::on_cbRunningStatus_clicked(bool checked)
{
    setByte(GlobalRunningStatus, checked);
}
void FCBGlobalConfig::on_cbTapTempo_clicked(bool checked)
{
    setByte(GlobalTapTempoDisabled, checked);
}
void FCBGlobalConfig::on_cbBlockPCs_clicked(bool checked)
{
    setByte(GlobalBlockPcRepeat, checked);
}
void FCBGlobalConfig::on_rbMomentary1_clicked()
{
    // Each radio slot writes the value that choose in setSetup reads back: 1 checks the momentary
    // or normally closed button, 0 its partner.
    setByte(GlobalRelay1Momentary, 1);
}
void FCBGlobalConfig::on_rbLatched1_clicked()
{
    setByte(GlobalRelay1Momentary, 0);
}
void FCBGlobalConfig::on_rbMomentary2_clicked()
{
    setByte(GlobalRelay2Momentary, 1);
}
void FCBGlobalConfig::on_rbLatched2_clicked()
{
    setByte(GlobalRelay2Momentary, 0);
}
void FCBGlobalConfig::on_rbNC1_clicked()
{
    setByte(GlobalRelay1NormallyClosed, 1);
}
void FCBGlobalConfig::on_rbNO1_clicked()
{
    setByte(GlobalRelay1NormallyClosed, 0);
}
void FCBGlobalConfig::on_rbNC2_clicked()
{
    setByte(GlobalRelay2NormallyClosed, 1);
}
void FCBGlobalConfig::on_rbNO2_clicked()
{
    setByte(GlobalRelay2NormallyClosed, 0);
}
