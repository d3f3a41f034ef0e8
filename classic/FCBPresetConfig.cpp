/*
 * Shows one classic preset in a form and writes each user edit straight into that preset.
 * setPreset fills every widget with updating raised, then decides which value boxes are enabled
 * and visible from the preset's own flags, the stomp mode and the toggling option given to init.
 * Check box slots react to clicks only, while value and text slots ignore signals fired during
 * loading; all of them write into shown and call changed to mark the host modified. PC values pass
 * through the host's PC offset in both directions, and setPcOffset rescales the boxes without
 * touching the preset.
 */
#include "FCBPresetConfig.h"

#include "FCBPreset.h"
#include "FCBSetup.h"
#include "PanelHost.h"
#include "ui_FCBPresetConfig.h"

namespace {
const QString NoPreset = QStringLiteral("[select a preset first!]");
// The usual comment length limit; setPreset raises it only for a longer stored comment.
constexpr int CommentLength = 50;

// Raises a flag for the lifetime of the guard, restoring what it was.
class Raised
{
public:
    // Saves the flag's current value first, so a guard taken inside another guarded call leaves
    // the flag raised when it ends.
    explicit Raised(bool &f) : flag(f), old(f) { flag = true; }
    ~Raised() { flag = old; }

private:
    bool &flag;
    bool old;
};
} // namespace

FCBPresetConfig::FCBPresetConfig(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FCBPresetConfig>())
{
    // Guards setupUi, so values the form sets while building store nothing.
    Raised guard(updating);
    ui->setupUi(this);
    ui->grpStomps->setFixedSize(120, 126);
    ui->numPC1->setFocus(Qt::OtherFocusReason);
}

FCBPresetConfig::~FCBPresetConfig() = default;

// Any value other than on or unchanged shows as unchecked.
Qt::CheckState FCBPresetConfig::toCheckState(int state)
{
    switch (state) {
    case TriOn:
        return Qt::Checked;
    case TriUnchanged:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

int FCBPresetConfig::toTriState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Checked:
        return TriOn;
    case Qt::PartiallyChecked:
        return TriUnchanged;
    default:
        return TriOff;
    }
}

// Without a host PCs are shown exactly as stored.
int FCBPresetConfig::offset() const
{
    return host ? host->pcOffset() : 0;
}

// Toggling is offered whenever stomp mode is on, even if toggling itself is off. The host is
// stored first because setPcOffset reads its offset.
void FCBPresetConfig::init(PanelHost *window, bool triStateAllowed, bool stomps, bool toggling)
{
    host = window;
    stompMode = stomps;
    togglingAllowed = toggling || stomps;
    setPcOffset(offset() != 0);
    // Decides whether the switch and pedal boxes offer a third, unchanged state.
    for (QCheckBox *box : {ui->cbSW1, ui->cbSW2, ui->cbExpA, ui->cbExpB})
        box->setTristate(triStateAllowed);
}

void FCBPresetConfig::setPcOffset(bool pcOffset)
{
    // A preference changes what the boxes show, never the preset: a box clamped into the new
    // range stores nothing (a stomp-bit preset's PC4 box shows 0 whatever the byte holds).
    Raised guard(updating);
    // With the offset on, a stored 0-127 is shown as 1-128.
    for (QSpinBox *box : {ui->numPC1, ui->numPC2, ui->numPC3, ui->numPC4, ui->numPC5})
        box->setRange(pcOffset ? 1 : 0, pcOffset ? 128 : 127);
    // Without a preset the boxes keep their values under the new range.
    if (shown)
        showPcValues();
}

// Callers must have a preset in shown; the box range must already match the offset, since a value
// beyond it is clamped by the box.
void FCBPresetConfig::showPcValues()
{
    const int o = offset();
    ui->numPC1->setValue(o + shown->pc[0]);
    ui->numPC2->setValue(o + shown->pc[1]);
    ui->numPC3->setValue(o + shown->pc[2]);
    ui->numPC4->setValue(o + shown->Pc4Value());
    ui->numPC5->setValue(o + shown->pc[4]);
}

// Indexes outside 0-4 are ignored.
void FCBPresetConfig::setStompLabel(int index, const QString &text)
{
    QCheckBox *boxes[] = {ui->cbStomp1, ui->cbStomp2, ui->cbStomp3, ui->cbStomp4, ui->cbStomp5};
    if (index >= 0 && index < 5)
        boxes[index]->setText(text);
}

// With toggling off the second label is blank.
void FCBPresetConfig::showToggleLabels(bool toggle)
{
    const QString value = toggle ? QStringLiteral("value1") : QStringLiteral("value");
    const QString alt = toggle ? QStringLiteral("value2") : QStringLiteral(" ");
    ui->lblCC1_val1->setText(value);
    ui->lblCC2_val1->setText(value);
    ui->lblCC1_val2->setText(alt);
    ui->lblCC2_val2->setText(alt);
}

void FCBPresetConfig::setPreset(FCBPreset *preset)
{
    // Raised for the whole load, including the early return for a null preset.
    Raised guard(updating);
    shown = preset;
    QWidget *groups[] = {ui->grpName, ui->grpComment, ui->grpPC,       ui->grpCC,
                         ui->grpNote, ui->grpExpr,    ui->grpSwitches, ui->grpStomps};
    // A null preset disables every group and puts a placeholder in the comment box; the value
    // boxes keep their old numbers.
    if (!preset) {
        for (QWidget *g : groups)
            g->setEnabled(false);
        ui->txtName->clear();
        ui->txtAnnotation->setMaxLength(CommentLength);
        ui->txtAnnotation->setText(NoPreset);
        ui->frmStomps->hide();
        return;
    }
    // In stomp mode presets above 94 are the global stompbox presets: their CC values read as on
    // and off, and they show no stomp frame.
    const bool globalStompbox = stompMode && preset->Index() > 94;
    for (QWidget *g : groups)
        g->setEnabled(true);
    // The preset's own firmware flag decides where PC4 lives: a stomp-bit preset keeps its
    // stomps in the PC4 byte, so a PC4 shown there would never reach the device.
    ui->cbPC4->setEnabled(!preset->IsStompBitPreset());

    ui->txtName->setText(preset->GetName());
    // A longer comment from a file is shown whole and kept until the user edits it.
    const QString comment = preset->GetComment();
    // A 70-character comment raises the limit to 70, so setText does not cut it; a 20-character
    // one keeps the limit at 50.
    ui->txtAnnotation->setMaxLength(std::max<int>(CommentLength, int(comment.size())));
    ui->txtAnnotation->setText(comment);
    // Shows the comment from its beginning rather than its end.
    ui->txtAnnotation->setCursorPosition(0);

    showPcValues();
    ui->cbPC1->setChecked(preset->pcEnabled[0]);
    ui->cbPC2->setChecked(preset->pcEnabled[1]);
    ui->cbPC3->setChecked(preset->pcEnabled[2]);
    ui->cbPC4->setChecked(preset->Pc4Enabled() && !preset->IsStompBitPreset());
    ui->cbPC5->setChecked(preset->pcEnabled[4]);
    ui->cbCC1->setChecked(preset->cc1Enabled);
    ui->cbCC2->setChecked(preset->cc2Enabled);
    ui->cbNote->setChecked(preset->noteEnabled);

    ui->cbExpA->setCheckState(toCheckState(preset->expA));
    ui->cbExpB->setCheckState(toCheckState(preset->expB));
    ui->cbSW1->setCheckState(toCheckState(preset->sw1));
    ui->cbSW2->setCheckState(toCheckState(preset->sw2));

    // Enabled state follows the boxes just set, so PC4's value box stays disabled for a stomp-bit
    // preset.
    ui->numPC1->setEnabled(ui->cbPC1->isChecked());
    ui->numPC2->setEnabled(ui->cbPC2->isChecked());
    ui->numPC3->setEnabled(ui->cbPC3->isChecked());
    ui->numPC4->setEnabled(ui->cbPC4->isChecked());
    ui->numPC5->setEnabled(ui->cbPC5->isChecked());
    ui->numCC1->setEnabled(preset->cc1Enabled);
    ui->numCC1_Val1->setEnabled(preset->cc1Enabled);
    ui->numCC2->setEnabled(preset->cc2Enabled);
    ui->numCC2_Val1->setEnabled(preset->cc2Enabled);
    ui->numNote->setEnabled(preset->noteEnabled);
    // A partially checked pedal (unchanged) leaves its value boxes disabled, just like an
    // unchecked one.
    const bool expAOn = ui->cbExpA->checkState() == Qt::Checked;
    const bool expBOn = ui->cbExpB->checkState() == Qt::Checked;
    for (QWidget *w : {ui->numExpA, ui->numExpA_Val1, ui->numExpA_Val2})
        w->setEnabled(expAOn);
    for (QWidget *w : {ui->numExpB, ui->numExpB_Val1, ui->numExpB_Val2})
        w->setEnabled(expBOn);

    ui->numCC1->setValue(preset->cc1Controller);
    ui->numCC1_Val1->setValue(preset->cc1Value);
    ui->numCC2->setValue(preset->cc2Controller);
    ui->numCC2_Val1->setValue(preset->cc2Value);
    ui->numNote->setValue(preset->note);
    ui->numExpA->setValue(preset->expACC);
    ui->numExpA_Val1->setValue(preset->expAMin);
    ui->numExpA_Val2->setValue(preset->expAMax);
    ui->numExpB->setValue(preset->expBCC);
    ui->numExpB_Val1->setValue(preset->expBMin);
    ui->numExpB_Val2->setValue(preset->expBMax);

    // Stays true when either the stompbox or the toggling branch shows the second CC values.
    bool altShown = true;
    if (globalStompbox) {
        ui->lblCC1_val1->setText(QStringLiteral("on"));
        ui->lblCC2_val1->setText(QStringLiteral("on"));
        ui->lblCC1_val2->setText(QStringLiteral("off"));
        ui->lblCC2_val2->setText(QStringLiteral("off"));
        ui->cbToggle->hide();
        ui->numCC1_Val2->show();
        ui->numCC2_Val2->show();
    } else if (togglingAllowed) {
        showToggleLabels(preset->toggle);
        ui->cbToggle->show();
        ui->cbToggle->setEnabled(true);
        ui->cbToggle->setChecked(preset->toggle);
        // The second values are visible only while the preset toggles.
        ui->numCC1_Val2->setVisible(preset->toggle);
        ui->numCC2_Val2->setVisible(preset->toggle);
    } else {
        showToggleLabels(false);
        ui->cbToggle->hide();
        ui->numCC1_Val2->hide();
        ui->numCC2_Val2->hide();
        altShown = false;
    }
    if (altShown) {
        // Without firmware 1.0.3 a momentary stompbox's "off" values are 0 in what is saved
        // and sent: shown so, and not offered.
        const bool kept = preset->KeepsAlternates();
        ui->numCC1_Val2->setEnabled(preset->cc1Enabled && kept);
        ui->numCC2_Val2->setEnabled(preset->cc2Enabled && kept);
        // A cleared alternative value is kept as 255; the box shows its 7-bit range.
        ui->numCC1_Val2->setValue(std::min<int>(preset->Cc1AltValue(), 127));
        ui->numCC2_Val2->setValue(std::min<int>(preset->Cc2AltValue(), 127));
    }

    // In stomp mode presets 0-94 show their five stomp states.
    if (stompMode && preset->Index() <= 94) {
        ui->frmStomps->show();
        ui->cbStomp1->setCheckState(toCheckState(preset->stomp[0]));
        ui->cbStomp2->setCheckState(toCheckState(preset->stomp[1]));
        ui->cbStomp3->setCheckState(toCheckState(preset->stomp[2]));
        ui->cbStomp4->setCheckState(toCheckState(preset->stomp[3]));
        ui->cbStomp5->setCheckState(toCheckState(preset->stomp[4]));
    } else {
        ui->frmStomps->hide();
    }
}

// Without a host nothing is marked modified.
void FCBPresetConfig::changed()
{
    if (host)
        host->setModified();
}

// ---- check boxes (user clicks only)

void FCBPresetConfig::pcClicked(int i)
{
    // i is 0-4, one per PC box; the box's own check sets both the preset's flag and whether its
    // value box can be edited.
    QCheckBox *boxes[] = {ui->cbPC1, ui->cbPC2, ui->cbPC3, ui->cbPC4, ui->cbPC5};
    QSpinBox *values[] = {ui->numPC1, ui->numPC2, ui->numPC3, ui->numPC4, ui->numPC5};
    if (!shown)
        return;
    shown->pcEnabled[i] = boxes[i]->isChecked();
    values[i]->setEnabled(boxes[i]->isChecked());
    changed();
}

void FCBPresetConfig::on_cbPC1_clicked()
{
    pcClicked(0);
}
void FCBPresetConfig::on_cbPC2_clicked()
{
    pcClicked(1);
}
void FCBPresetConfig::on_cbPC3_clicked()
{
    pcClicked(2);
}
void FCBPresetConfig::on_cbPC4_clicked()
{
    pcClicked(3);
}
void FCBPresetConfig::on_cbPC5_clicked()
{
    pcClicked(4);
}

void FCBPresetConfig::on_cbCC1_clicked()
{
    if (!shown)
        return;
    const bool on = ui->cbCC1->isChecked();
    shown->cc1Enabled = on;
    ui->numCC1->setEnabled(on);
    ui->numCC1_Val1->setEnabled(on);
    // Same rule as in setPreset: the second value is editable only while the CC is on and the
    // preset keeps alternates.
    ui->numCC1_Val2->setEnabled(on && shown->KeepsAlternates());
    changed();
}

void FCBPresetConfig::on_cbCC2_clicked()
{
    if (!shown)
        return;
    const bool on = ui->cbCC2->isChecked();
    shown->cc2Enabled = on;
    ui->numCC2->setEnabled(on);
    ui->numCC2_Val1->setEnabled(on);
    ui->numCC2_Val2->setEnabled(on && shown->KeepsAlternates());
    changed();
}

void FCBPresetConfig::on_cbNote_clicked()
{
    if (!shown)
        return;
    shown->noteEnabled = ui->cbNote->isChecked();
    ui->numNote->setEnabled(shown->noteEnabled);
    changed();
}

void FCBPresetConfig::stateClicked(int code)
{
    if (!shown)
        return;
    // Only switch and stomp codes have a box here; any other code stores nothing and marks nothing
    // modified.
    QCheckBox *box = nullptr;
    switch (code) {
    case FieldSW1:
        box = ui->cbSW1;
        break;
    case FieldSW2:
        box = ui->cbSW2;
        break;
    case FieldStomp1:
        box = ui->cbStomp1;
        break;
    case FieldStomp2:
        box = ui->cbStomp2;
        break;
    case FieldStomp3:
        box = ui->cbStomp3;
        break;
    case FieldStomp4:
        box = ui->cbStomp4;
        break;
    case FieldStomp5:
        box = ui->cbStomp5;
        break;
    default:
        return;
    }
    // The box's three-way state becomes the preset's tri-state through toTriState.
    shown->SetState(code, toTriState(box->checkState()));
    changed();
}

void FCBPresetConfig::on_cbSW1_clicked()
{
    stateClicked(FieldSW1);
}
void FCBPresetConfig::on_cbSW2_clicked()
{
    stateClicked(FieldSW2);
}
void FCBPresetConfig::on_cbStomp1_clicked()
{
    stateClicked(FieldStomp1);
}
void FCBPresetConfig::on_cbStomp2_clicked()
{
    stateClicked(FieldStomp2);
}
void FCBPresetConfig::on_cbStomp3_clicked()
{
    stateClicked(FieldStomp3);
}
void FCBPresetConfig::on_cbStomp4_clicked()
{
    stateClicked(FieldStomp4);
}
void FCBPresetConfig::on_cbStomp5_clicked()
{
    stateClicked(FieldStomp5);
}

void FCBPresetConfig::pedalClicked(bool pedalA)
{
    if (!shown)
        return;
    QCheckBox *box = pedalA ? ui->cbExpA : ui->cbExpB;
    (pedalA ? shown->expA : shown->expB) = toTriState(box->checkState());
    const bool on = box->checkState() == Qt::Checked;
    if (pedalA) {
        for (QWidget *w : {ui->numExpA, ui->numExpA_Val1, ui->numExpA_Val2})
            w->setEnabled(on);
    } else {
        for (QWidget *w : {ui->numExpB, ui->numExpB_Val1, ui->numExpB_Val2})
            w->setEnabled(on);
    }
    changed();
}

void FCBPresetConfig::on_cbExpA_clicked()
{
    pedalClicked(true);
}
void FCBPresetConfig::on_cbExpB_clicked()
{
    pedalClicked(false);
}

void FCBPresetConfig::on_cbToggle_clicked()
{
    if (!shown)
        return;
    // Toggle swaps the labels and shows or hides the second CC values; their enabled state stays
    // as setPreset or the CC slots left it.
    const bool on = ui->cbToggle->isChecked();
    shown->toggle = on;
    showToggleLabels(on);
    ui->numCC1_Val2->setVisible(on);
    ui->numCC2_Val2->setVisible(on);
    changed();
}

// ---- values (ignored while loading)

void FCBPresetConfig::storeValue(quint8 &field, int value)
{
    // Clamps to 0-127, so 140 is stored as 127, and skips an unchanged value so a redraw never
    // marks the setup modified.
    if (updating || !shown)
        return;
    const quint8 v = quint8(std::clamp(value, 0, 127));
    if (field == v)
        return;
    field = v;
    changed();
}

void FCBPresetConfig::pcChanged(int i, int value)
{
    if (updating || !shown)
        return;
    // Subtracts the display offset: with an offset of 1, a box at 1 stores 0 and a box at 128
    // stores 127.
    storeValue(shown->pc[i], value - offset());
}

void FCBPresetConfig::on_numPC1_valueChanged(int value)
{
    pcChanged(0, value);
}
void FCBPresetConfig::on_numPC2_valueChanged(int value)
{
    pcChanged(1, value);
}
void FCBPresetConfig::on_numPC3_valueChanged(int value)
{
    pcChanged(2, value);
}
void FCBPresetConfig::on_numPC4_valueChanged(int value)
{
    pcChanged(3, value);
}
void FCBPresetConfig::on_numPC5_valueChanged(int value)
{
    pcChanged(4, value);
}

// Each generated slot writes one 7-bit preset field through storeValue, which also applies the
// loading guard.
#define FCB_VALUE_SLOT(slot, member)                                                               \
    void FCBPresetConfig::slot(int value)                                                          \
    {                                                                                              \
        if (shown)                                                                                 \
            storeValue(shown->member, value);                                                      \
    }
FCB_VALUE_SLOT(on_numCC1_valueChanged, cc1Controller)
FCB_VALUE_SLOT(on_numCC2_valueChanged, cc2Controller)
FCB_VALUE_SLOT(on_numCC1_Val1_valueChanged, cc1Value)
FCB_VALUE_SLOT(on_numCC2_Val1_valueChanged, cc2Value)
FCB_VALUE_SLOT(on_numCC1_Val2_valueChanged, cc1Alt)
FCB_VALUE_SLOT(on_numCC2_Val2_valueChanged, cc2Alt)
FCB_VALUE_SLOT(on_numNote_valueChanged, note)
FCB_VALUE_SLOT(on_numExpA_valueChanged, expACC)
FCB_VALUE_SLOT(on_numExpB_valueChanged, expBCC)
FCB_VALUE_SLOT(on_numExpA_Val1_valueChanged, expAMin)
FCB_VALUE_SLOT(on_numExpB_Val1_valueChanged, expBMin)
FCB_VALUE_SLOT(on_numExpA_Val2_valueChanged, expAMax)
FCB_VALUE_SLOT(on_numExpB_Val2_valueChanged, expBMax)
#undef FCB_VALUE_SLOT

void FCBPresetConfig::on_txtName_textChanged(const QString &text)
{
    // textChanged also fires on setText, so the guard keeps setPreset from writing the name it
    // just showed back into the preset.
    if (updating || !shown)
        return;
    shown->SetName(text);
    // The host redraws the name before the setup is marked modified.
    if (host)
        host->refreshPresetName();
    changed();
}

void FCBPresetConfig::on_txtAnnotation_textEdited(const QString &text)
{
    // A longer stored comment is replaced by whatever the user types, within the length limit
    // setPreset chose.
    if (updating || !shown)
        return;
    shown->SetComment(text);
    changed();
}
