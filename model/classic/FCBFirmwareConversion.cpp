#include "FCBFirmwareConversion.h"

#include "FCBPreset.h"
#include "FCBSetup.h"

FCBFirmwareConversion::Target FCBFirmwareConversion::TargetOf(const FCBSetup &setup)
{
    Target target;
    target.zel = setup.IsZel();
    target.firmware103 = setup.Global(GlobalFirmware103) != 0;
    target.toggling = setup.TogglingAllowed();
    return target;
}

FCBFirmwareConversion::FCBFirmwareConversion(FCBSetup &setup, const Target &target)
    : converted(std::make_unique<FCBSetup>())
{
    const Target from = TargetOf(setup);
    FCBSetup before;
    before.CopyFileForm(setup);
    const QByteArray bytes = setup.FileImage();
    converted->CopyFileForm(before);
    Convert(*converted, target);
    changesBytes = converted->FileImage() != bytes;
    changesKind = from.zel != target.zel;
    if (!changesBytes)
        return;
    // There and back: what the setup's bytes do not get again is lost on the way.
    FCBSetup back;
    back.CopyFileForm(*converted);
    Convert(back, from);
    if (back.FileImage() != bytes)
        dropped = Losses(before, back, target);
}

FCBFirmwareConversion::~FCBFirmwareConversion() = default;

void FCBFirmwareConversion::Convert(FCBSetup &setup, const Target &target)
{
    // Leaving FCB-Zel acts on every call (it drops the "unchanged" states): a setup that
    // stays with its firmware does not go through it.
    if (setup.IsZel() != target.zel)
        setup.SetZelFirmware(target.zel);
    setup.SetFirmware103(target.firmware103);
    setup.SetTogglingAllowed(target.toggling);
    // What the presets still hold beyond the new image (a PC 4 firmware 1.0.2 has no place
    // for) goes now, not at the next save.
    setup.ReloadFileForm();
}

void FCBFirmwareConversion::Apply(FCBSetup &setup) const
{
    setup.CopyFileForm(*converted);
}

QStringList FCBFirmwareConversion::Losses(const FCBSetup &before, const FCBSetup &back,
                                          const Target &target)
{
    const bool stompModeLost = before.StompMode() && !back.StompMode();
    bool unchanged = false;
    bool toggling = false;
    bool pc4 = false;
    bool stompboxAlternates = false;
    bool alternates = false;
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        const FCBPreset *b = before.PresetAt(i);
        const FCBPreset *a = back.PresetAt(i);
        const bool stompbox = b->IsGlobalStompbox();
        // A global stompbox goes with stompbox mode as a whole.
        if (stompbox && stompModeLost)
            continue;
        const int statesBefore[] = {b->sw1, b->sw2, b->expA, b->expB};
        const int statesAfter[] = {a->sw1, a->sw2, a->expA, a->expB};
        for (int k = 0; k < 4; ++k)
            unchanged |= statesBefore[k] == TriUnchanged && statesAfter[k] != TriUnchanged;
        if (b->pcEnabled[3] != a->pcEnabled[3] || b->pc[3] != a->pc[3])
            pc4 = true;
        // The alternate values of a preset that no longer toggles go with its toggling.
        if (!stompbox && b->toggle && !a->toggle) {
            toggling = true;
            continue;
        }
        if (b->cc1Alt != a->cc1Alt || b->cc2Alt != a->cc2Alt)
            (stompbox ? stompboxAlternates : alternates) = true;
    }
    QStringList words;
    if (stompModeLost)
        words << QStringLiteral("stompbox mode");
    if (unchanged)
        words << QStringLiteral("the 'unchanged' switch states");
    if (toggling)
        words << QStringLiteral("CC value toggling");
    if (pc4)
        words << (before.StompMode() ? QStringLiteral("PC 4 of the presets in stompbox mode")
                                     : QStringLiteral("PC 4"));
    if (stompboxAlternates)
        words << QStringLiteral("the alternate CC values of the momentary stompboxes");
    if (alternates)
        words << QStringLiteral("the alternate CC values");
    if (before.Global(GlobalVelocity) != back.Global(GlobalVelocity))
        words << QStringLiteral("the note velocity");
    // Bytes that none of these explain still go: said, if not by name.
    if (words.isEmpty())
        words << (before.IsZel() && !target.zel
                      ? QStringLiteral("settings only the FCB-Zel firmware holds")
                      : QStringLiteral("settings only firmware 1.0.3 or later holds"));
    return words;
}

QString FCBFirmwareConversion::JoinWords(const QStringList &words)
{
    if (words.size() < 2)
        return words.value(0);
    return QStringList(words.begin(), words.end() - 1).join(QStringLiteral(", ")) +
           QStringLiteral(" and ") + words.last();
}

QString FCBFirmwareConversion::DroppedText(const QStringList &dropped)
{
    if (dropped.isEmpty())
        return QString();
    const QString list = JoinWords(dropped);
    // Of the single things, one is "dropped"; the switch states, values and settings are.
    const bool plural = dropped.size() > 1 || list.startsWith(QLatin1String("settings")) ||
                        (list.startsWith(QLatin1String("the ")) &&
                         list != QLatin1String("the note velocity"));
    return list + (plural ? QStringLiteral(" are dropped") : QStringLiteral(" is dropped"));
}
