/*
 * Converts the window's classic setup to another firmware target or operation mode. run and
 * runChoice each hand ChangeQuestion::onShownSetup a lambda that rebuilds the conversion or change
 * from the setup shown at that moment and asks the user. Only after a yes on a setup that stayed
 * unchanged is the result applied through applyChange, which also clears the switch simulator's
 * output when its preset is rewritten. markChanged then drops the file name or sets the modified
 * flag. target assembles the firmware target from the setup and the window, and the *Words helpers
 * supply the phrases used in the questions.
 */
#include "ClassicConversion.h"

#include "ChangeQuestion.h"
#include "FCBSetup.h"
#include "FCBSetupChange.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "SwitchSimulator.h"
#include "VersionInfo.h"

#include <optional>

namespace {
// The classic setup the window shows; none while it shows a module setup.
FCBSetup *shownClassic(const MainWindow &w)
{
    // Controller type 5 gives null, which run and runChoice treat as nothing to convert.
    return w.controllerType() == 5 ? nullptr : w.currentFcbSetup();
}
// The window's classic setup takes the change. The simulator's output goes with its preset
// when the change rewrites it (a stompbox played is no selection that a reset would take
// along); it stays where the preset reads as it did.
void applyChange(MainWindow &w, const FCBSetupChange &change)
{
    SwitchSimulator *sim = w.switchSimulator();
    // Read before Apply, because the check concerns the preset that was being output before the
    // change.
    const int output = sim->outputPreset();
    change.Apply(*w.currentFcbSetup());
    if (output >= 0 && change.Rewrites(output))
        sim->clearOutput();
}
} // namespace

FCBFirmwareConversion::Target ClassicConversion::target(const MainWindow &w, int type,
                                                        int firmware103, const FCBSetup *setup)
{
    // A null setup falls back to the window's own; if that is null too, the target stays
    // default-constructed apart from the fields set below.
    if (!setup)
        setup = w.currentFcbSetup();
    FCBFirmwareConversion::Target t;
    if (setup)
        t = FCBFirmwareConversion::TargetOf(*setup);
    t.zel = type == 6;
    // A negative firmware103 keeps the setup's value; 0 sets it false and any positive value sets
    // it true.
    if (firmware103 >= 0)
        t.firmware103 = firmware103 != 0;
    // Without a setup, toggling follows the preference alone: type 6 with presetToggle on gives
    // true, and every other case gives false.
    t.toggling = setup ? togglingAllowed(w, *setup, type) : w.presetToggle() && type == 6;
    return t;
}

bool ClassicConversion::togglingAllowed(const MainWindow &w, const FCBSetup &setup, int type)
{
    // Toggles are dropped only when asked (the preference switched off), never hidden.
    return type == 6 && (w.presetToggle() || setup.HasRegularToggles());
}

bool ClassicConversion::mayConvert(MainWindow &w, QWidget *parent,
                                   const FCBFirmwareConversion &conversion, const QString &cause,
                                   const QString &what, bool offerSave)
{
    return ChangeQuestion::mayChange(w, parent, conversion.Dropped(), cause, what, offerSave);
}

bool ClassicConversion::maySend(QWidget *parent, const FCBFirmwareConversion &forUnit,
                                const QString &unit)
{
    // A conversion that drops nothing sends without asking.
    if (!forUnit.Drops())
        return true;
    const QString text = QStringLiteral("Sending to %1 converts a copy of the setup for it: %2 "
                                        "from what the unit gets. The setup on screen and its "
                                        "file stay as they are.")
                             .arg(unit, forUnit.DroppedText());
    const QStringList buttons{QStringLiteral("Send"), QStringLiteral("Cancel")};
    // Only the Send button, index 0, makes this return true.
    return Prompter::instance().choose(parent, QStringLiteral("FCB/Zel Pedal Bench"), text, buttons,
                                       1, 1) == 0;
}

void ClassicConversion::apply(MainWindow &w, const FCBFirmwareConversion &conversion)
{
    FCBSetup *setup = w.currentFcbSetup();
    // With no classic setup, nothing is applied or marked.
    if (!setup)
        return;
    applyChange(w, conversion.Change());
    // Dropping something or changing the setup's kind both count as untitled here.
    ChangeQuestion::markChanged(w, conversion.Drops() || conversion.ChangesKind(),
                                conversion.ChangesBytes());
}

bool ClassicConversion::run(MainWindow &w, QWidget *parent, const TargetNow &target,
                            const QString &cause)
{
    std::optional<FCBFirmwareConversion> conversion;
    if (!ChangeQuestion::onShownSetup(w, [&] {
            // Reset on each round, so a round that finds no classic setup leaves nothing from an
            // earlier round to apply.
            conversion.reset();
            FCBSetup *setup = shownClassic(w);
            // No classic setup on show means there is nothing to ask, so the round answers yes.
            if (!setup)
                return true;
            conversion.emplace(*setup, target(*setup));
            return mayConvert(w, parent, *conversion, cause, setupWords(w, *setup));
        }))
        return false;
    // Empty when the last round found no classic setup; run then succeeds without changing
    // anything.
    if (conversion)
        apply(w, *conversion);
    return true;
}

bool ClassicConversion::mayStopToggling(MainWindow &w, QWidget *parent)
{
    // Only a shown classic setup under type 6 is converted; in every other case the caller goes
    // ahead at once.
    if (!shownClassic(w) || w.controllerType() != 6)
        return true;
    // For the firmware the setup is for when asked: a connect meanwhile may have converted
    // it for another version, or for the factory firmware, which has no toggles to drop.
    const auto off = [&w](const FCBSetup &setup) {
        // -1 keeps the setup's own firmware103 flag.
        FCBFirmwareConversion::Target t = target(w, w.controllerType(), -1, &setup);
        t.toggling = false;
        return t;
    };
    if (run(w, parent, off, QStringLiteral("Switching off CC value toggling in regular presets")))
        return true;
    w.showStatusMessage(QStringLiteral("CC value toggling in regular presets stays on: the setup "
                                       "keeps its toggling presets."));
    return false;
}

bool ClassicConversion::runChoice(MainWindow &w, QWidget *parent, int type, int mode, bool lowerRow)
{
    const QString modeWords = mode == StompboxMode       ? QStringLiteral("stompbox mode")
                              : mode == DirectSelectMode ? QStringLiteral("Direct Select mode")
                                                         : QStringLiteral("Regular mode");
    std::optional<FCBSetupChange> change;
    bool otherFirmware = false;
    if (!ChangeQuestion::onShownSetup(w, [&] {
            change.reset();
            FCBSetup *setup = shownClassic(w);
            if (!setup)
                return true;
            // The firmware the setup is for, as the window holds it when asked.
            otherFirmware = type != w.controllerType();
            const QString cause =
                !otherFirmware ? QStringLiteral("Choosing %1").arg(modeWords)
                : mode == StompboxMode
                    ? QStringLiteral("Choosing %1 in stompbox mode").arg(firmwareWords(type))
                    : QStringLiteral("Choosing %1").arg(firmwareWords(type));
            const FCBFirmwareConversion::Target firmware = target(w, type, -1, setup);
            change.emplace(
                *setup,
                [&](FCBSetup &copy) {
                    if (otherFirmware)
                        FCBFirmwareConversion::Convert(copy, firmware);
                    copy.SetOperationMode(mode, lowerRow);
                },
                !otherFirmware);
            return ChangeQuestion::mayChange(w, parent, change->Dropped(), cause,
                                             setupWords(w, *setup));
        }))
        return false;
    if (!change)
        return true;
    applyChange(w, *change);
    ChangeQuestion::markChanged(w, change->Drops() || otherFirmware, change->ChangesBytes());
    return true;
}

QString ClassicConversion::setupWords(const MainWindow &w, const FCBSetup &setup)
{
    return ChangeQuestion::setupWords(w, setup.IsZel() ? QStringLiteral("FCB-Zel")
                                                       : QStringLiteral("FCB1010"));
}

QString ClassicConversion::unitWords(const VersionInfo &version)
{
    // Any device type but 6 is described as the factory firmware.
    if (version.deviceType != 6)
        return QStringLiteral("an FCB1010 with the factory firmware");
    return QStringLiteral("an FCB-Zel unit with firmware %1.%2.%3")
        .arg(version.major)
        .arg(version.minor)
        .arg(version.revision);
}

QString ClassicConversion::firmwareWords(int type)
{
    return type == 6 ? QStringLiteral("the FCB-Zel firmware")
                     : QStringLiteral("the FCB1010 with the factory firmware");
}
