#include "FCBSetupChange.h"

#include "FCBPreset.h"
#include "FCBSetup.h"

namespace {
bool SameValue(bool enabledA, quint8 a, bool enabledB, quint8 b)
{
    return enabledA == enabledB && (!enabledA || a == b);
}

// What a preset does with the second values of its CCs, as the preset panel labels them
// and the switch sends them.
enum class SecondValues {
    None,      // a regular preset sends its CC values at every press
    Release,   // a momentary stompbox sends them when released
    Off,       // a latching stompbox sends them when switched off
    Alternate, // a toggling preset sends them at every other press
};

SecondValues SecondValuesOf(const FCBPreset &p)
{
    if (p.IsGlobalStompbox())
        return p.toggle ? SecondValues::Off : SecondValues::Release;
    return p.toggle ? SecondValues::Alternate : SecondValues::None;
}

bool Alternates(SecondValues v)
{
    return v == SecondValues::Off || v == SecondValues::Alternate;
}

// One CC of a preset as it sends it.
struct Cc
{
    bool enabled;
    quint8 controller;
    quint8 value;
    // As the panel shows it and the switch sends it: 0 where the firmware keeps none.
    quint8 second;
};

Cc Cc1(const FCBPreset &p)
{
    return {p.cc1Enabled, p.cc1Controller, p.cc1Value, quint8(p.Cc1AltValue() & 0x7F)};
}

Cc Cc2(const FCBPreset &p)
{
    return {p.cc2Enabled, p.cc2Controller, p.cc2Value, quint8(p.Cc2AltValue() & 0x7F)};
}

// A pedal's settings as the preset uses them: its state, and its values while it is on.
bool SamePedal(int stateA, quint8 ccA, quint8 minA, quint8 maxA, int stateB, quint8 ccB,
               quint8 minB, quint8 maxB)
{
    return stateA == stateB && (stateA != TriOn || (ccA == ccB && minA == minB && maxA == maxB));
}

// What `b` shows and sends that `a`, the same preset after the change, no longer does.
void ComparePreset(const FCBPreset &b, const FCBPreset &a, DroppedWords &words)
{
    const int i = b.Index();
    const auto add = [&](const char *singular, const char *plural) {
        words.AddPresetAspect(QLatin1String(singular), QLatin1String(plural), i);
    };
    // Nouns said alike for one preset and several, plural for one too ("the CC values").
    const auto addPlural = [&](const char *noun) {
        words.AddPresetAspect(QLatin1String(noun), DroppedWords::Number::Plural, i);
    };
    if (b.GetName() != FCBPreset::DefaultName(i) && a.GetName() != b.GetName())
        add("name", "names");
    if (!b.GetComment().isEmpty() && a.GetComment() != b.GetComment())
        add("comment", "comments");
    if (b.IsBlank())
        return;
    for (int k : {0, 1, 2, 4}) {
        if (b.pcEnabled[k] && !SameValue(b.pcEnabled[k], b.pc[k], a.pcEnabled[k], a.pc[k])) {
            addPlural("PC values");
            break;
        }
    }
    if (b.Pc4Enabled() && !SameValue(true, b.Pc4Value(), a.Pc4Enabled(), a.Pc4Value()))
        addPlural("PC 4 values");

    // The CCs, and what the preset does with their second values.
    const SecondValues was = SecondValuesOf(b);
    const SecondValues is = SecondValuesOf(a);
    // A stompbox that stays one but becomes momentary or latching loses that setting, and
    // its second values change their meaning with it.
    const bool stompboxKind = b.IsGlobalStompbox() && a.IsGlobalStompbox() && is != was;
    bool values = false;
    bool steady = false;
    bool release = false;
    bool off = false;
    bool alternate = false;
    for (const auto &[cb, ca] : {std::pair{Cc1(b), Cc1(a)}, std::pair{Cc2(b), Cc2(a)}}) {
        if (!cb.enabled)
            continue;
        // With the CC itself gone, its second value goes with it.
        if (!ca.enabled || ca.controller != cb.controller) {
            values = true;
            continue;
        }
        if (ca.value != cb.value)
            values = true;
        else if (was == SecondValues::None && Alternates(is))
            steady = true; // sent at every other press only, the second values between
        if (stompboxKind)
            continue;
        const bool sameSecond = ca.second == cb.second;
        switch (was) {
        case SecondValues::None:
            break;
        case SecondValues::Release:
            release = release || is != SecondValues::Release || !sameSecond;
            break;
        case SecondValues::Off:
            // As a toggling preset it still sends them at every other press.
            off = off || !Alternates(is) || !sameSecond;
            break;
        case SecondValues::Alternate:
            // Without toggling they go with it, named below.
            alternate = alternate || (is != SecondValues::None && (!Alternates(is) || !sameSecond));
            break;
        }
    }
    if (values)
        addPlural("CC values");
    else if (steady)
        addPlural("steady CC values");
    if (was == SecondValues::Alternate && is == SecondValues::None)
        words.AddPresetAspect(QStringLiteral("CC value toggling"), DroppedWords::Number::Singular,
                              i);
    if (release)
        addPlural("release values");
    if (off)
        addPlural("'off' values");
    if (alternate)
        addPlural("alternate CC values");

    if (b.noteEnabled && !SameValue(true, b.note, a.noteEnabled, a.note))
        add("note", "notes");
    bool unchanged = false;
    bool switches = false;
    // A latching stompbox sets the relays the other way when it is switched off; a relay
    // whose state stays loses that when the preset no longer latches.
    bool offSwitches = false;
    const bool latchingLost = was == SecondValues::Off && is != SecondValues::Off && !stompboxKind;
    for (auto [from, to] : {std::pair{b.sw1, a.sw1}, std::pair{b.sw2, a.sw2}}) {
        if (from != to)
            (from == TriUnchanged ? unchanged : switches) = true;
        else if (latchingLost && from != TriUnchanged)
            offSwitches = true;
    }
    bool pedals = false;
    if (b.expA != a.expA && b.expA == TriUnchanged)
        unchanged = true;
    else if (!SamePedal(b.expA, b.expACC, b.expAMin, b.expAMax, a.expA, a.expACC, a.expAMin,
                        a.expAMax))
        pedals = true;
    if (b.expB != a.expB && b.expB == TriUnchanged)
        unchanged = true;
    else if (!SamePedal(b.expB, b.expBCC, b.expBMin, b.expBMax, a.expB, a.expBCC, a.expBMin,
                        a.expBMax))
        pedals = true;
    if (unchanged)
        addPlural("'unchanged' switch states");
    if (switches)
        addPlural("switch states");
    if (offSwitches)
        addPlural("'off' switch states");
    if (pedals)
        addPlural("pedal settings");
    if (!std::equal(std::begin(b.stomp), std::end(b.stomp), std::begin(a.stomp)))
        addPlural("stomp states");
    if (stompboxKind)
        was == SecondValues::Off ? add("latching setting", "latching settings")
                                 : add("momentary setting", "momentary settings");
}
// Whether the setups read their presets alike: what a preset sends and how its switch
// plays it depend on these global bytes too.
bool SameReading(const FCBSetup &a, const FCBSetup &b)
{
    for (int k = GlobalChannelPC1; k <= GlobalVelocity; ++k)
        if (a.Global(k) != b.Global(k))
            return false;
    for (int k : {GlobalZelFirmware, GlobalStompMode, GlobalBlockPcRepeat, GlobalFirmware103,
                  GlobalTogglingAllowed})
        if (a.Global(k) != b.Global(k))
            return false;
    return true;
}
} // namespace

FCBSetupChange::FCBSetupChange(FCBSetup &setup, const Edit &edit, bool modeChosen)
    : changed(std::make_unique<FCBSetup>())
{
    FCBSetup before;
    before.CopyFileForm(setup);
    const QByteArray bytes = before.FileImage();
    changed->CopyFileForm(before);
    edit(*changed);
    // What the presets still hold beyond the changed file (a PC 4 firmware 1.0.2 has no
    // place for) goes now, not at the next save.
    changed->ReloadFileForm();
    changesBytes = changed->FileImage() != bytes;
    if (!changesBytes)
        return;
    dropped = Losses(before, *changed, modeChosen);
    const bool sameReading = SameReading(before, *changed);
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        const FCBPreset *b = before.PresetAt(i);
        const FCBPreset *a = changed->PresetAt(i);
        rewritten[size_t(i)] = !sameReading || a->GetName() != b->GetName() ||
                               a->IsGlobalStompbox() != b->IsGlobalStompbox() || !b->Equals(a);
    }
}

bool FCBSetupChange::Rewrites(int preset) const
{
    return preset < 0 || preset >= FCBSetup::PresetCount || rewritten[size_t(preset)];
}

FCBSetupChange::~FCBSetupChange() = default;

void FCBSetupChange::Apply(FCBSetup &setup) const
{
    setup.CopyFileForm(*changed);
}

DroppedWords FCBSetupChange::Losses(const FCBSetup &before, const FCBSetup &after, bool modeChosen)
{
    DroppedWords words;
    if (!modeChosen) {
        if (before.StompMode() && !after.StompMode())
            words.AddSetting(QStringLiteral("stompbox mode"));
        if (before.Global(GlobalDirectSelect) && !after.Global(GlobalDirectSelect))
            words.AddSetting(QStringLiteral("Direct Select mode"));
    }
    for (int i = 0; i < FCBSetup::PresetCount; ++i)
        ComparePreset(*before.PresetAt(i), *after.PresetAt(i), words);
    // Only FCB-Zel sends the velocity it holds.
    if (before.IsZel() && before.EffectiveVelocity() != after.EffectiveVelocity())
        words.AddSetting(QStringLiteral("the note velocity"));
    for (int k = GlobalChannelPC1; k <= GlobalChannelNote; ++k) {
        if (before.Global(k) != after.Global(k)) {
            words.AddSetting(QStringLiteral("the MIDI channels"), true);
            break;
        }
    }
    for (int k = GlobalRelay1Momentary; k <= GlobalBlockPcRepeat; ++k) {
        if (before.Global(k) != after.Global(k)) {
            words.AddSetting(QStringLiteral("the global settings"), true);
            break;
        }
    }
    return words;
}
