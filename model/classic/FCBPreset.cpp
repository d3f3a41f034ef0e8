/*
 * Holds one classic preset's fields and the rules that tie them to the owning setup's global
 * bytes: which fields apply and can be edited, how values step, copy and clear, and what the
 * switch sends or shows. Value reads NotSet (255) for anything disabled or not applying, and
 * SetValue with NotSet disables or zeroes a field, so the grid's increment, decrement, copy and
 * clear all pass through that pair, with State and SetState for the tri-state relay, pedal and
 * stomp fields. In stompbox mode a preset 0 to 94 takes its relay and pedal outputs from the
 * global stompboxes 95 to 99 that its stomp states point at, looked up through the owner. Lines
 * for the grid, the text export and the overview lists are built here one preset at a time.
 */
#include "FCBPreset.h"

#include "FCBSetup.h"
#include "MessageStream.h"
#include "MidiMessage.h"

#include <utility>

FCBPreset::FCBPreset(FCBSetup *ownerSetup, int presetIndex, QObject *parent)
    : QObject(parent), owner(ownerSetup), index(presetIndex)
{
    // A cached copy that FCBSetup::SetFirmware103 updates on every preset when the byte changes.
    firmware103 = owner->Global(GlobalFirmware103) != 0;
    // Reset(true) also gives the default name and an empty comment.
    Reset(true);
}

FCBPreset::~FCBPreset() = default;

bool FCBPreset::IsZel() const
{
    return owner->IsZel();
}

void FCBPreset::Reset(bool resetNames)
{
    // With resetNames false, as Clear calls it, the name and comment survive and only what the
    // preset sends and sets is blanked.
    if (resetNames) {
        SetName(DefaultName(index));
        SetComment(QString());
    }
    for (bool &on : pcEnabled)
        on = false;
    cc1Enabled = cc2Enabled = noteEnabled = toggle = false;
    // An FCB-Zel blank leaves relays and pedals unchanged; the factory firmware has no such state,
    // so its blank sets them off.
    const int relayDefault = IsZel() ? TriUnchanged : TriOff;
    sw1 = sw2 = expA = expB = relayDefault;
    // Stomps start unchanged on either firmware, which IsBlank expects.
    for (int &s : stomp)
        s = TriUnchanged;
    for (quint8 &v : pc)
        v = 0;
    cc1Controller = cc2Controller = cc1Value = cc2Value = cc1Alt = cc2Alt = note = 0;
    expACC = expBCC = expAMin = expBMin = 0;
    expAMax = expBMax = 127;
}

QString FCBPreset::DefaultName(int index)
{
    // Three digits, zero-padded, counted from 1: index 99 gives "PRESET 100".
    return QStringLiteral("PRESET %1").arg(index + 1, 3, 10, QLatin1Char('0'));
}

bool FCBPreset::IsBlank() const
{
    // The raw PC4 byte counts too, even where a stomp-bit preset does not show it.
    for (int k = 0; k < 5; ++k)
        if (pcEnabled[k] || pc[k] != 0)
            return false;
    // A cleared alternate value is kept as 255.
    const auto noAlt = [](quint8 alt) { return alt == 0 || alt == NotSet; };
    // The alternates are read through Cc1AltValue and Cc2AltValue, so a value the image cannot
    // keep does not make the preset look used.
    if (cc1Enabled || cc2Enabled || noteEnabled || toggle || cc1Controller != 0 ||
        cc2Controller != 0 || cc1Value != 0 || cc2Value != 0 || !noAlt(Cc1AltValue()) ||
        !noAlt(Cc2AltValue()) || note != 0)
        return false;
    if (expACC != 0 || expBCC != 0 || expAMin != 0 || expBMin != 0 || expAMax != 127 ||
        expBMax != 127)
        return false;
    for (int s : stomp)
        if (s != TriUnchanged)
            return false;
    // Relays and pedals all unchanged (FCB-Zel) or all off (the factory firmware's blank).
    return (sw1 == TriUnchanged || sw1 == TriOff) && sw2 == sw1 && expA == sw1 && expB == sw1;
}

bool FCBPreset::IsGlobalStompbox() const
{
    // The stompbox byte is read from the owner on each call, so the answer follows the setup's
    // mode without the preset being touched.
    return index >= 95 && owner->StompMode();
}

bool FCBPreset::IsStompBitPreset() const
{
    // Uses the preset's cached firmware103, not the owner's byte.
    return index <= 94 && owner->StompMode() && !firmware103;
}

bool FCBPreset::KeepsAlternates() const
{
    // Only a non-toggling global stompbox without firmware 1.0.3 loses its alternates; every other
    // combination keeps them.
    return toggle || !IsGlobalStompbox() || owner->Global(GlobalFirmware103) != 0;
}

bool FCBPreset::Pc4Enabled() const
{
    // The PC4 byte carries stomp bits here, so PC4 reads as disabled with value 0 whatever pc[3]
    // holds.
    return IsStompBitPreset() ? false : pcEnabled[3];
}

quint8 FCBPreset::Pc4Value() const
{
    return IsStompBitPreset() ? 0 : pc[3];
}

// The alternative CC values take effect for a global stompbox or with the toggle flag on.
bool FCBPreset::AltApplies() const
{
    return IsGlobalStompbox() || toggle;
}

quint8 FCBPreset::Value(int code) const
{
    // Each field reads NotSet unless its enable flag or pedal state turns it on: CC values follow
    // their CC's enable flag, expression fields need their pedal TriOn, and alternates also need
    // AltApplies. Codes with no value, such as the tri-state fields, name and comment, fall
    // through to NotSet.
    switch (code) {
    case FieldPC1:
    case FieldPC2:
    case FieldPC3:
    case FieldPC5:
        // Field codes 0, 1, 2 and 4 equal the indices of pc and pcEnabled, so the code indexes
        // them directly.
        return pcEnabled[code] ? pc[code] : NotSet;
    case FieldPC4:
        return Pc4Enabled() ? pc[3] : NotSet;
    case FieldCC1Controller:
        return cc1Enabled ? cc1Controller : NotSet;
    case FieldCC1Value:
        return cc1Enabled ? cc1Value : NotSet;
    case FieldCC1Alt:
        return cc1Enabled && AltApplies() ? Cc1AltValue() : NotSet;
    case FieldCC2Controller:
        return cc2Enabled ? cc2Controller : NotSet;
    case FieldCC2Value:
        return cc2Enabled ? cc2Value : NotSet;
    case FieldCC2Alt:
        return cc2Enabled && AltApplies() ? Cc2AltValue() : NotSet;
    case FieldNote:
        return noteEnabled ? note : NotSet;
    case FieldExpACC:
        return expA == TriOn ? expACC : NotSet;
    case FieldExpAMin:
        return expA == TriOn ? expAMin : NotSet;
    case FieldExpAMax:
        return expA == TriOn ? expAMax : NotSet;
    case FieldExpBCC:
        return expB == TriOn ? expBCC : NotSet;
    case FieldExpBMin:
        return expB == TriOn ? expBMin : NotSet;
    case FieldExpBMax:
        return expB == TriOn ? expBMax : NotSet;
    default:
        return NotSet;
    }
}

void FCBPreset::SetValue(int code, quint8 v)
{
    // NotSet clears a field: PCs, CC controllers and the note lose their enable flag but keep
    // their stored numbers, while CC values and the pedal bytes drop to 0.
    if (v == NotSet) {
        switch (code) {
        case FieldPC1:
        case FieldPC2:
        case FieldPC3:
        case FieldPC4:
        case FieldPC5:
            // FieldPC4 is code 3, so this clears pcEnabled[3] as well, even for a stomp-bit
            // preset.
            pcEnabled[code] = false;
            break;
        case FieldCC1Controller:
            cc1Enabled = false;
            break;
        case FieldCC2Controller:
            cc2Enabled = false;
            break;
        case FieldNote:
            noteEnabled = false;
            break;
        case FieldCC1Value:
            cc1Value = 0;
            break;
        case FieldCC2Value:
            cc2Value = 0;
            break;
        case FieldCC1Alt:
        case FieldCC2Alt: {
            quint8 &alt = code == FieldCC1Alt ? cc1Alt : cc2Alt;
            // A global stompbox uses its alternates without the toggle flag, so clearing one only
            // zeroes it; elsewhere the alternate becomes 255 and the toggle flag goes off, which
            // one flag does for both CCs at once.
            if (IsGlobalStompbox()) {
                alt = 0;
            } else {
                alt = NotSet;
                toggle = false;
            }
            break;
        }
        case FieldExpACC:
            expACC = 0;
            break;
        case FieldExpAMin:
            expAMin = 0;
            break;
        case FieldExpAMax:
            expAMax = 0;
            break;
        case FieldExpBCC:
            expBCC = 0;
            break;
        case FieldExpBMin:
            expBMin = 0;
            break;
        case FieldExpBMax:
            expBMax = 0;
            break;
        default:
            break;
        }
        return;
    }
    switch (code) {
    case FieldPC1:
    case FieldPC2:
    case FieldPC3:
    case FieldPC5:
        pcEnabled[code] = true;
        pc[code] = v;
        break;
    case FieldPC4:
        // A stomp-bit preset has no PC4 of its own: the write zeroes it instead of storing v.
        if (IsStompBitPreset()) {
            pcEnabled[3] = false;
            pc[3] = 0;
        } else {
            pcEnabled[3] = true;
            pc[3] = v;
        }
        break;
    case FieldCC1Controller:
        cc1Enabled = true;
        cc1Controller = v;
        break;
    case FieldCC2Controller:
        cc2Enabled = true;
        cc2Controller = v;
        break;
    // Setting a CC value does not enable the CC; only the controller field does.
    case FieldCC1Value:
        cc1Value = v;
        break;
    case FieldCC2Value:
        cc2Value = v;
        break;
    case FieldCC1Alt:
    case FieldCC2Alt:
        (code == FieldCC1Alt ? cc1Alt : cc2Alt) = v;
        // Giving a regular preset an alternate value turns its toggle on, so the value takes
        // effect at once.
        if (!IsGlobalStompbox())
            toggle = true;
        break;
    case FieldNote:
        noteEnabled = true;
        note = v;
        break;
    case FieldExpACC:
        expACC = v;
        break;
    case FieldExpAMin:
        expAMin = v;
        break;
    case FieldExpAMax:
        expAMax = v;
        break;
    case FieldExpBCC:
        expBCC = v;
        break;
    case FieldExpBMin:
        expBMin = v;
        break;
    case FieldExpBMax:
        expBMax = v;
        break;
    default:
        break;
    }
}

int *FCBPreset::StateField(int code)
{
    // Reuses the const lookup and casts the pointer back, since this object itself is not const
    // here.
    return const_cast<int *>(std::as_const(*this).StateField(code));
}

const int *FCBPreset::StateField(int code) const
{
    // Returns the int that holds a tri-state field, or nullptr for any code without one.
    switch (code) {
    case FieldExpAState:
        return &expA;
    case FieldExpBState:
        return &expB;
    case FieldSW1:
        return &sw1;
    case FieldSW2:
        return &sw2;
    case FieldStomp1:
    case FieldStomp2:
    case FieldStomp3:
    case FieldStomp4:
    case FieldStomp5:
        // Codes 22 to 26 map to stomp[0] to stomp[4].
        return &stomp[code - FieldStomp1];
    default:
        return nullptr;
    }
}

int FCBPreset::State(int code) const
{
    const int *field = StateField(code);
    // A code without a state field reads as unchanged.
    return field ? *field : TriUnchanged;
}

void FCBPreset::SetState(int code, int state)
{
    // Codes without a state field are ignored.
    if (int *field = StateField(code))
        *field = state;
}

bool FCBPreset::IsTriStateField(int code)
{
    // The range 20 to 26 covers SW1, SW2 and the five stomps.
    return code == FieldExpAState || code == FieldExpBState ||
           (code >= FieldSW1 && code <= FieldStomp5);
}

bool FCBPreset::Applies(int code) const
{
    // Alternates apply where the setup allows toggling or where the preset is a global stompbox,
    // which sends them on release.
    if (code == FieldCC1Alt || code == FieldCC2Alt)
        return owner->TogglingAllowed() || IsGlobalStompbox();
    // Stomp fields exist only for presets 0 to 94 in stompbox mode.
    if (code >= FieldStomp1 && code <= FieldStomp5)
        return owner->StompMode() && index <= 94;
    return true;
}

bool FCBPreset::IsEditable(int code) const
{
    // A field must apply and, if it depends on another, have that one on: CC values need their CC
    // enabled, alternates also need KeepsAlternates, and expression values need their pedal TriOn.
    if (!Applies(code))
        return false;
    switch (code) {
    case FieldCC1Value:
        return cc1Enabled;
    case FieldCC1Alt:
        return cc1Enabled && KeepsAlternates();
    case FieldCC2Value:
        return cc2Enabled;
    case FieldCC2Alt:
        return cc2Enabled && KeepsAlternates();
    case FieldExpACC:
    case FieldExpAMin:
    case FieldExpAMax:
        return expA == TriOn;
    case FieldExpBCC:
    case FieldExpBMin:
    case FieldExpBMax:
        return expB == TriOn;
    default:
        return true;
    }
}

void FCBPreset::IncrementFrom(const FCBPreset *other, int code)
{
    // Tri-states step towards on: unchanged goes to off, and off or on go to on, so on stays on.
    if (IsTriStateField(code)) {
        SetState(code, other->State(code) == TriUnchanged ? TriOff : TriOn);
        return;
    }
    // The value is read from other, so the grid can fill from a neighbour, and written here:
    // NotSet becomes 0, which also enables a PC, CC controller or note, and 127 stays 127.
    const quint8 v = other->Value(code);
    if (v == NotSet)
        SetValue(code, 0);
    else if (v < 127)
        SetValue(code, quint8(v + 1));
}

void FCBPreset::DecrementFrom(const FCBPreset *other, int code)
{
    // Stepping down: on goes to off, off goes to unchanged only on FCB-Zel, and unchanged stays
    // unchanged.
    if (IsTriStateField(code)) {
        const int s = other->State(code);
        if (s == TriOn)
            SetState(code, TriOff);
        else if (s == TriOff) {
            if (IsZel())
                SetState(code, TriUnchanged);
        } else {
            SetState(code, TriUnchanged);
        }
        return;
    }
    const quint8 v = other->Value(code);
    // Nothing is written when the source field is not set.
    if (v == NotSet)
        return;
    if (v == 0) {
        // At 0, fields without an off state stay 0: the CC values and the expression CC, minimum
        // and maximum (codes from 12 up, the pedal states having returned above). Other fields
        // step to NotSet, so PC1 at 0 steps to disabled.
        const bool keepZero = code == FieldCC1Value || code == FieldCC2Value || code >= 12;
        SetValue(code, keepZero ? 0 : NotSet);
    } else {
        SetValue(code, quint8(v - 1));
    }
}

void FCBPreset::CopyFieldFrom(const FCBPreset *other, int code)
{
    // A NotSet from a disabled source field disables the field here through SetValue.
    if (IsTriStateField(code))
        SetState(code, other->State(code));
    else
        SetValue(code, other->Value(code));
}

void FCBPreset::ClearField(int code)
{
    // Tri-state fields clear to unchanged on FCB-Zel and to off on the factory firmware.
    if (code == FieldName)
        SetName(QString());
    else if (code == FieldComment)
        SetComment(QString());
    else if (IsTriStateField(code))
        SetState(code, IsZel() ? TriUnchanged : TriOff);
    else
        SetValue(code, NotSet);
}

void FCBPreset::CopyFrom(const FCBPreset *source)
{
    // The raw PC4 byte is copied too, whether or not either preset can show it.
    for (int i = 0; i < 5; ++i) {
        pcEnabled[i] = source->pcEnabled[i];
        pc[i] = source->pc[i];
        stomp[i] = source->stomp[i];
    }
    cc1Enabled = source->cc1Enabled;
    cc2Enabled = source->cc2Enabled;
    noteEnabled = source->noteEnabled;
    sw1 = source->sw1;
    sw2 = source->sw2;
    expA = source->expA;
    expB = source->expB;
    cc1Controller = source->cc1Controller;
    cc2Controller = source->cc2Controller;
    cc1Value = source->cc1Value;
    cc2Value = source->cc2Value;
    // As the source shows them: a value its image does not keep is not pasted.
    cc1Alt = source->Cc1AltValue();
    cc2Alt = source->Cc2AltValue();
    note = source->note;
    expACC = source->expACC;
    expBCC = source->expBCC;
    expAMin = source->expAMin;
    expBMin = source->expBMin;
    expAMax = source->expAMax;
    expBMax = source->expBMax;
}

// The toggle flag goes along with the values it toggles between: left behind, the moved
// preset would lose its toggle and the other would toggle to a value nobody set.
void FCBPreset::SwapWith(FCBPreset *other)
{
    // Swapping a preset with itself changes nothing, so it returns at once.
    if (other == this)
        return;
    // A temporary preset on the same owner and index; the name its constructor gives is never
    // used, since only its copied fields go back.
    FCBPreset kept(owner, index);
    // The copy keeps the alternative values by this preset's rule.
    kept.toggle = toggle;
    // CopyFrom leaves toggle, name and comment alone, so those are exchanged separately below.
    kept.CopyFrom(this);
    CopyFrom(other);
    // The alternates other receives were filtered by this preset's rule through kept, as this
    // preset received other's by other's rule.
    other->CopyFrom(&kept);
    // Swapped only after both copies, because each CopyFrom read the alternates through the toggle
    // flag the preset had before.
    std::swap(toggle, other->toggle);
    std::swap(name, other->name);
    std::swap(comment, other->comment);
}

// Compares what the device stores. Alternative values count only where they take effect:
// a cleared one is kept as 255 but comes back from the device as 127. PC4 of a stompbox-mode
// preset counts when firmware 1.0.3 gives it a place of its own.
bool FCBPreset::Equals(const FCBPreset *o) const
{
    // PC4 (index 3) is left for later, since in stompbox mode its byte may hold stomps.
    for (int i : {0, 1, 2, 4}) {
        if (pcEnabled[i] != o->pcEnabled[i] || pc[i] != o->pc[i])
            return false;
    }
    // Worked out from the owner rather than from IsStompBitPreset, so it also holds with firmware
    // 1.0.3.
    const bool stompPreset = owner->StompMode() && index <= 94;
    if (stompPreset) {
        for (int i = 0; i < 5; ++i) {
            if (stomp[i] != o->stomp[i])
                return false;
        }
    }
    // For example, preset 10 in stompbox mode without firmware 1.0.3 ignores PC4, while with 1.0.3
    // or outside stompbox mode PC4 must match.
    if (!stompPreset || firmware103) {
        if (Pc4Enabled() != o->Pc4Enabled() || Pc4Value() != o->Pc4Value())
            return false;
    }
    if (cc1Controller != o->cc1Controller || cc1Enabled != o->cc1Enabled ||
        cc1Value != o->cc1Value || cc2Controller != o->cc2Controller ||
        cc2Enabled != o->cc2Enabled || cc2Value != o->cc2Value)
        return false;
    // The toggle flag counts on either side, whether or not toggling is allowed.
    if (toggle != o->toggle)
        return false;
    // Read through Cc1AltValue and Cc2AltValue, so a value the image cannot keep does not make two
    // presets differ.
    if (AltApplies() || o->AltApplies()) {
        if (Cc1AltValue() != o->Cc1AltValue() || Cc2AltValue() != o->Cc2AltValue())
            return false;
    }
    return sw1 == o->sw1 && sw2 == o->sw2 && expACC == o->expACC && expAMin == o->expAMin &&
           expAMax == o->expAMax && expA == o->expA && expBCC == o->expBCC &&
           expBMin == o->expBMin && expBMax == o->expBMax && expB == o->expB && note == o->note &&
           noteEnabled == o->noteEnabled;
}

QString FCBPreset::FieldText(int code, bool pcOffset) const
{
    if (code == FieldName)
        return GetName();
    if (code == FieldComment)
        return GetComment();
    // States show as "1" for on, "0" for off and "." for unchanged or for any code without a
    // state.
    if (IsTriStateField(code)) {
        switch (State(code)) {
        case TriOn:
            return QStringLiteral("1");
        case TriOff:
            return QStringLiteral("0");
        default:
            return QStringLiteral(".");
        }
    }
    const quint8 v = Value(code);
    // An unset value shows as "...", three characters like a number, so the columns stay aligned.
    if (v == NotSet)
        return QStringLiteral("...");
    // With pcOffset, PC numbers count from 1: a stored 0 shows as "001" and 127 as "128"; other
    // fields are not shifted.
    const int shown = v + ((pcOffset && code >= FieldPC1 && code <= FieldPC5) ? 1 : 0);
    return QStringLiteral("%1").arg(shown, 3, 10, QLatin1Char('0'));
}

int FCBPreset::SwitchState(int relay, quint8 phase, bool pressed) const
{
    // Relay 0 is SW1; any other value reads SW2.
    const int own = relay == 0 ? sw1 : sw2;
    int d = own;
    // In stompbox mode a preset 0 to 94 takes the relay from the global stompboxes whose stomps it
    // does not leave unchanged, searching from 99 down to 95 and stopping at the first that gives
    // on or off; its own value is used only when none does.
    if (index <= 94 && owner->StompMode()) {
        d = -1;
        for (int i = 99; i >= 95 && d < 0; --i) {
            if (stomp[i - 95] == TriUnchanged)
                continue;
            // A global stompbox applies its own toggle and momentary rules here, and being 95 or
            // higher it does not search further.
            const int s = owner->PresetAt(i)->SwitchState(relay, phase, pressed);
            if (s != TriUnchanged)
                d = s;
        }
        if (d < 0)
            d = own;
    }
    if (d == TriUnchanged)
        return TriUnchanged;
    // A toggling global stompbox inverts its relay in phase 0: on becomes off and off becomes on.
    if (IsGlobalStompbox() && toggle && phase == 0)
        d = d == TriOn ? TriOff : (d == TriOff ? TriOn : d);
    const bool momentary =
        owner->Global(relay == 0 ? GlobalRelay1Momentary : GlobalRelay2Momentary) != 0;
    // A momentary relay is off whenever the switch is released, whatever the preset set.
    if (!pressed && momentary)
        d = TriOff;
    return d;
}

void FCBPreset::ExprPedalSettings(bool pedalA, int &state, int &cc, int &minimum,
                                  int &maximum) const
{
    // Pedals follow the first global stompbox, from 99 down, whose stomp here is on (off is not
    // enough, unlike the relays) and whose pedal is not unchanged; otherwise the assignments below
    // overwrite whatever the stompboxes wrote.
    if (index <= 94 && owner->StompMode()) {
        for (int i = 99; i >= 95; --i) {
            if (stomp[i - 95] != TriOn)
                continue;
            owner->PresetAt(i)->ExprPedalSettings(pedalA, state, cc, minimum, maximum);
            if (state != TriUnchanged)
                return;
        }
    }
    state = pedalA ? expA : expB;
    cc = pedalA ? expACC : expBCC;
    minimum = pedalA ? expAMin : expBMin;
    maximum = pedalA ? expAMax : expBMax;
}

// Built by concatenation: a name or comment holding "%1" must never be substituted again.
QString FCBPreset::TableLine(bool stompLayout, bool comments, bool pcOffset) const
{
    // Marks a global stompbox row in the stomp layout.
    const bool sb = stompLayout && index >= 95;
    auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString line;
    line.reserve(200);
    if (stompLayout) {
        // The stomp layout counts banks of five, so preset 37 is "07.03" and presets 95 to 99 are
        // "SB.01" to "SB.05"; the normal layout counts tens, so preset 37 is "03.08".
        line += sb ? QStringLiteral("SB") : twoDigits(index / 5);
        line += QLatin1Char('.') + twoDigits(index % 5 + 1);
    } else {
        line += twoDigits(index / 10) + QLatin1Char('.') + twoDigits(index % 10 + 1);
    }
    // Names are padded to 16 but not cut, so a longer name widens the line.
    line += QStringLiteral(" | ") + GetName().leftJustified(16, QLatin1Char(' '));
    line += QStringLiteral(" | ");
    for (int code = FieldPC1; code <= FieldPC5; ++code) {
        if (code != FieldPC1)
            line += QLatin1Char(' ');
        line += FieldText(code, pcOffset);
    }
    line += QStringLiteral(" | ");
    const bool toggling = owner->TogglingAllowed();
    for (int code = FieldCC1Controller; code <= FieldCC2Alt; ++code) {
        if (code != FieldCC1Controller)
            line += QLatin1Char(' ');
        // Without toggling allowed the alternate columns are left out in the normal layout,
        // blanked for regular presets in the stomp layout, and still shown for global stompboxes,
        // which use them anyway.
        if ((code == FieldCC1Alt || code == FieldCC2Alt) && !toggling) {
            if (stompLayout && !sb)
                line += QStringLiteral("   ");
            else if (stompLayout)
                line += FieldText(code, pcOffset);
        } else {
            line += FieldText(code, pcOffset);
        }
    }
    line += QStringLiteral(" | ") + FieldText(FieldNote, pcOffset) + QStringLiteral(" | ");
    for (int code = FieldExpAState; code <= FieldExpBMax; ++code) {
        if (code != FieldExpAState)
            line += QLatin1Char(' ');
        line += FieldText(code, pcOffset);
    }
    line += QStringLiteral(" | ") + FieldText(FieldSW1, pcOffset) + FieldText(FieldSW2, pcOffset);
    line += QStringLiteral(" | ");
    if (stompLayout) {
        for (int code = FieldStomp1; code <= FieldStomp5; ++code)
            line += sb ? QStringLiteral(" ") : FieldText(code, pcOffset);
        line += QStringLiteral(" | ");
    }
    // Comments are padded to 50 here but not cut; GridLine cuts them for the grid.
    if (comments)
        line += GetComment().leftJustified(50, QLatin1Char(' '));
    // Every line ends in a newline, which GridLine removes before adding its own comment.
    line += QLatin1Char('\n');
    return line;
}

QString FCBPreset::ListLine(bool stompLayout) const
{
    // The same index label as TableLine, without a newline, as one row of the HTML list.
    auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    QString line;
    if (stompLayout)
        line = (index >= 95 ? QStringLiteral("SB") : twoDigits(index / 5)) + QLatin1Char('.') +
               twoDigits(index % 5 + 1);
    else
        line = twoDigits(index / 10) + QLatin1Char('.') + twoDigits(index % 10 + 1);
    line += QStringLiteral(" | ") + GetName().leftJustified(16, QLatin1Char(' '));
    line += QStringLiteral(" | ") + GetComment().leftJustified(50, QLatin1Char(' '));
    return line;
}

// Stored bytes stay as they were read; only the messages built from them are masked to
// what MIDI can carry.
MessageStream *FCBPreset::MidiMessages(quint8 phase, bool pressed) const
{
    // The caller takes the stream and each message is appended as it is built.
    auto *stream = new MessageStream;
    auto add = [this, stream](quint8 kind, int channelIndex, quint8 data1, quint8 data2) {
        // The channel comes from the owner's 0-based channel byte in the low four bits: channel
        // byte 3 with kind 0xC0 gives status 0xC3.
        const quint8 status = quint8(kind | (owner->Channel(channelIndex) & 0x0F));
        stream->append(new MidiMessage(status, quint8(data1 & 0x7F), quint8(data2 & 0x7F)));
    };
    // On press the order is PC1 to PC4, CC1, CC2, PC5 and then the note.
    if (pressed) {
        if (pcEnabled[0])
            add(0xC0, GlobalChannelPC1, pc[0], 0);
        if (pcEnabled[1])
            add(0xC0, GlobalChannelPC2, pc[1], 0);
        if (pcEnabled[2])
            add(0xC0, GlobalChannelPC3, pc[2], 0);
        if (Pc4Enabled())
            add(0xC0, GlobalChannelPC4, Pc4Value(), 0);
        // A toggling preset sends its alternates in every phase except phase 1.
        const bool alternative = toggle && phase != 1;
        if (cc1Enabled)
            add(0xB0, GlobalChannelCC1, cc1Controller, alternative ? Cc1AltValue() : cc1Value);
        if (cc2Enabled)
            add(0xB0, GlobalChannelCC2, cc2Controller, alternative ? Cc2AltValue() : cc2Value);
        if (pcEnabled[4])
            add(0xC0, GlobalChannelPC5, pc[4], 0);
        if (noteEnabled)
            add(0x90, GlobalChannelNote, note, owner->EffectiveVelocity());
    } else {
        // On release only a non-toggling global stompbox sends its CCs, with its alternates as the
        // release values, and a note that was sent on press is ended with velocity 0.
        if (IsGlobalStompbox() && !toggle) {
            if (cc1Enabled)
                add(0xB0, GlobalChannelCC1, cc1Controller, Cc1AltValue());
            if (cc2Enabled)
                add(0xB0, GlobalChannelCC2, cc2Controller, Cc2AltValue());
        }
        if (noteEnabled)
            add(0x90, GlobalChannelNote, note, 0);
    }
    return stream;
}
