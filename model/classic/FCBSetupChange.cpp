#include "FCBSetupChange.h"

#include "FCBPreset.h"
#include "FCBSetup.h"

namespace {
bool SameValue(bool enabledA, quint8 a, bool enabledB, quint8 b)
{
    return enabledA == enabledB && (!enabledA || a == b);
}

// The alternative value of a CC the preset sends: with toggling, or as a stompbox's "off".
bool SendsAlternate(const FCBPreset &p, bool enabled)
{
    return enabled && (p.toggle || p.IsGlobalStompbox()) && p.KeepsAlternates();
}

// A pedal's settings as the preset uses them: its state, and its values while it is on.
bool SamePedal(int stateA, quint8 ccA, quint8 minA, quint8 maxA, int stateB, quint8 ccB,
               quint8 minB, quint8 maxB)
{
    return stateA == stateB && (stateA != TriOn || (ccA == ccB && minA == minB && maxA == maxB));
}

void ComparePreset(const FCBPreset &b, const FCBPreset &a, bool stompModeLost, DroppedWords &words)
{
    const int i = b.Index();
    const auto add = [&](const char *singular, const char *plural) {
        words.AddPresetAspect(QLatin1String(singular), QLatin1String(plural), i);
    };
    // A noun said alike for one preset and several.
    const auto addSame = [&](const char *noun, DroppedWords::Number number) {
        words.AddPresetAspect(QLatin1String(noun), number, i);
    };
    if (b.GetName() != FCBPreset::DefaultName(i) && a.GetName() != b.GetName())
        add("name", "names");
    if (!b.GetComment().isEmpty() && a.GetComment() != b.GetComment())
        add("comment", "comments");
    if (b.IsBlank())
        return;
    for (int k : {0, 1, 2, 4}) {
        if (b.pcEnabled[k] && !SameValue(b.pcEnabled[k], b.pc[k], a.pcEnabled[k], a.pc[k])) {
            addSame("PC values", DroppedWords::Number::Plural);
            break;
        }
    }
    if (b.Pc4Enabled() && !SameValue(true, b.Pc4Value(), a.Pc4Enabled(), a.Pc4Value()))
        addSame("PC 4 values", DroppedWords::Number::Plural);
    if ((b.cc1Enabled &&
         !(a.cc1Enabled && a.cc1Controller == b.cc1Controller && a.cc1Value == b.cc1Value)) ||
        (b.cc2Enabled &&
         !(a.cc2Enabled && a.cc2Controller == b.cc2Controller && a.cc2Value == b.cc2Value)))
        addSame("CC values", DroppedWords::Number::Plural);
    const bool regular = !b.IsGlobalStompbox();
    if (regular && b.toggle && !a.toggle) {
        addSame("CC value toggling", DroppedWords::Number::Singular);
    } else if ((SendsAlternate(b, b.cc1Enabled) && a.Cc1AltValue() != b.Cc1AltValue()) ||
               (SendsAlternate(b, b.cc2Enabled) && a.Cc2AltValue() != b.Cc2AltValue())) {
        addSame("alternate CC values", DroppedWords::Number::Plural);
    }
    if (b.noteEnabled && !SameValue(true, b.note, a.noteEnabled, a.note))
        add("note", "notes");
    bool unchanged = false;
    bool switches = false;
    for (auto [was, is] : {std::pair{b.sw1, a.sw1}, std::pair{b.sw2, a.sw2}}) {
        if (was != is)
            (was == TriUnchanged ? unchanged : switches) = true;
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
        addSame("'unchanged' switch states", DroppedWords::Number::Plural);
    if (switches)
        addSame("switch states", DroppedWords::Number::Plural);
    if (pedals)
        addSame("pedal settings", DroppedWords::Number::Plural);
    if (!std::equal(std::begin(b.stomp), std::end(b.stomp), std::begin(a.stomp)))
        addSame("stomp states", DroppedWords::Number::Plural);
    // What the toggle flag means changes with stompbox mode: for a global stompbox it makes
    // it latching, for a preset that becomes one it is its momentary or latching setting.
    if (!regular && !stompModeLost && a.toggle != b.toggle)
        b.toggle ? addSame("latching settings", DroppedWords::Number::Plural)
                 : addSame("momentary settings", DroppedWords::Number::Plural);
    else if (regular && !b.toggle && a.toggle)
        addSame("momentary settings", DroppedWords::Number::Plural);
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
    if (changesBytes)
        dropped = Losses(before, *changed, modeChosen);
}

FCBSetupChange::~FCBSetupChange() = default;

void FCBSetupChange::Apply(FCBSetup &setup) const
{
    setup.CopyFileForm(*changed);
}

DroppedWords FCBSetupChange::Losses(const FCBSetup &before, const FCBSetup &after, bool modeChosen)
{
    DroppedWords words;
    const bool stompModeLost = before.StompMode() && !after.StompMode();
    if (!modeChosen) {
        if (stompModeLost)
            words.AddSetting(QStringLiteral("stompbox mode"));
        if (before.Global(GlobalDirectSelect) && !after.Global(GlobalDirectSelect))
            words.AddSetting(QStringLiteral("Direct Select mode"));
    }
    for (int i = 0; i < FCBSetup::PresetCount; ++i)
        ComparePreset(*before.PresetAt(i), *after.PresetAt(i), stompModeLost, words);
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
