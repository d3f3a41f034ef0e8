/*
 * Works out, for a setup not yet in stompbox mode, what choosing the mode would overwrite, as
 * sentences in the user's words. The constructor sorts preset indexes into five lists: presets 1
 * to 95 by stomp states and PC 4, and presets 96 to 100 that are not blank by CC values, switch
 * states and momentary setting. Each list that is not empty then becomes one sentence, naming its
 * presets through PresetWords. IsBlank decides which of the last five presets hold nothing to
 * lose.
 */
#include "FCBStompModeDefaults.h"

#include "FCBFirmwareConversion.h"
#include "FCBPreset.h"
#include "FCBSetup.h"

FCBStompModeDefaults::FCBStompModeDefaults(const FCBSetup &setup)
{
    // SetStompMode gives its defaults only on the way in, and only with FCB-Zel.
    if (setup.StompMode())
        return;
    QList<int> stomps, pc4, values, switches, momentary;
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        const FCBPreset *p = setup.PresetAt(i);
        // Indexes 0 to 94 are presets 1 to 95. Only their stomps and PC 4 are affected, so the
        // checks for the last five presets are skipped for them.
        if (i <= 94) {
            for (int s : p->stomp)
                if (s != TriUnchanged) {
                    stomps << i;
                    break;
                }
            // Without firmware 1.0.3, PC 4's byte holds the stomps in stompbox mode, so an enabled
            // PC 4 or a nonzero value there is lost.
            if (!p->firmware103 && (p->pcEnabled[3] || p->pc[3] != 0))
                pc4 << i;
            continue;
        }
        if (IsBlank(*p))
            continue;
        // The new stompboxes send 127, so only a value other than 127 is lost. This is checked
        // whether or not the CC is enabled.
        if (p->cc1Value != 127 || p->cc2Value != 127)
            values << i;
        if (p->sw1 != TriUnchanged || p->sw2 != TriUnchanged)
            switches << i;
        // A preset that does not toggle plays as momentary; as a latching stompbox it loses that.
        if (!p->toggle)
            momentary << i;
    }
    // For example, stomps at indexes {0, 1, 2, 11} give "the stomp states of presets 1 to 3 and
    // 12".
    const auto add = [this](const QList<int> &indexes, const char *what) {
        if (!indexes.isEmpty())
            dropped << QStringLiteral("the %1 of %2").arg(QLatin1String(what), PresetWords(indexes));
    };
    add(stomps, "stomp states");
    add(pc4, "PC 4 values");
    add(values, "CC values");
    add(switches, "switch states");
    add(momentary, "momentary settings");
}

bool FCBStompModeDefaults::IsBlank(const FCBPreset &p)
{
    for (int k = 0; k < 5; ++k)
        if (p.pcEnabled[k] || p.pc[k] != 0)
            return false;
    // A cleared alternate value is kept as 255.
    const auto noAlt = [](quint8 alt) { return alt == 0 || alt == FCBPreset::NotSet; };
    if (p.cc1Enabled || p.cc2Enabled || p.noteEnabled || p.toggle || p.cc1Controller != 0 ||
        p.cc2Controller != 0 || p.cc1Value != 0 || p.cc2Value != 0 || !noAlt(p.cc1Alt) ||
        !noAlt(p.cc2Alt) || p.note != 0)
        return false;
    if (p.expACC != 0 || p.expBCC != 0 || p.expAMin != 0 || p.expBMin != 0 || p.expAMax != 127 ||
        p.expBMax != 127)
        return false;
    // Relays and pedals all unchanged (FCB-Zel) or all off (the factory firmware's blank).
    const int state = p.sw1;
    // The state is taken from relay 1, and both relays and both pedals must share it, so a mix of
    // 'unchanged' and off is not blank.
    return (state == TriUnchanged || state == TriOff) && p.sw2 == state && p.expA == state &&
           p.expB == state;
}

QString FCBStompModeDefaults::PresetWords(const QList<int> &indexes)
{
    QStringList runs;
    // Groups consecutive indexes into runs. For example, {0, 1, 2, 4, 5, 11} gives "1 to 3", then
    // "5" and "6" apart (a run of two is not a range), then "12".
    for (qsizetype i = 0; i < indexes.size();) {
        qsizetype j = i;
        while (j + 1 < indexes.size() && indexes[j + 1] == indexes[j] + 1)
            ++j;
        const int first = indexes[i] + 1;
        const int last = indexes[j] + 1;
        if (j == i)
            runs << QString::number(first);
        else if (j == i + 1)
            runs << QString::number(first) << QString::number(last);
        else
            runs << QStringLiteral("%1 to %2").arg(first).arg(last);
        i = j + 1;
    }
    // An empty list gives an empty string and no "preset" word.
    if (runs.isEmpty())
        return QString();
    // "presets" follows the count of indexes, not of runs, so a single range such as {0, 1, 2} is
    // still plural.
    const bool several = indexes.size() > 1;
    return (several ? QStringLiteral("presets ") : QStringLiteral("preset ")) +
           FCBFirmwareConversion::JoinWords(runs);
}
