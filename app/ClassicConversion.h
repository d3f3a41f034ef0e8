#pragma once

#include "FCBFirmwareConversion.h"

#include <QString>

#include <functional>

class FCBSetup;
class MainWindow;
class QWidget;
class VersionInfo;

// The window's one way to convert its classic setup for another firmware, whatever starts
// it (the controller logo, a connect, the toggling preference, an import): the whole
// conversion is worked out first, a loss is asked about before the setup is touched, and
// the converted setup is marked as what it is then.
class ClassicConversion
{
public:
    // The conversion of a setup (the window's when none is given) for a controller type (6
    // or 7); the firmware 1.0.3 byte stays as it is unless given (0 or 1).
    static FCBFirmwareConversion::Target target(const MainWindow &w, int type,
                                                int firmware103 = -1,
                                                const FCBSetup *setup = nullptr);
    // Whether a classic setup for a controller type allows CC value toggling in its regular
    // presets: with FCB-Zel, while the preference is on or the setup holds such toggles, so
    // that the window shows every toggle a save writes and a send gives.
    static bool togglingAllowed(const MainWindow &w, const FCBSetup &setup, int type);

    // Asks when the conversion drops anything (ChangeQuestion::mayChange).
    static bool mayConvert(MainWindow &w, QWidget *parent, const FCBFirmwareConversion &conversion,
                           const QString &cause, const QString &what, bool offerSave = true);
    // Converts the window's setup. Changed bytes mark it modified; a loss or the other
    // firmware's file leaves it untitled, so that a save cannot overwrite that file.
    static void apply(MainWindow &w, const FCBFirmwareConversion &conversion);
    // The firmware a conversion is for, worked out from the setup as it is when asked.
    using TargetNow = std::function<FCBFirmwareConversion::Target(const FCBSetup &setup)>;
    // Both for the window's setup; false when it stays as it was. The target is read anew
    // in each round of the question: another flow may have converted the setup meanwhile.
    static bool run(MainWindow &w, QWidget *parent, const TargetNow &target, const QString &cause);
    // The logo dialog's choice of a classic type (6 or 7), operation mode and stompbox row,
    // as one change of the window's setup: what it drops (another firmware's losses, the
    // stomps a mode leaves, the presets stompbox mode gives its defaults) is asked about
    // first. False when the user cancelled: the setup stays as it was.
    static bool runChoice(MainWindow &w, QWidget *parent, int type, int mode, bool lowerRow);
    // The toggling preference switched off: an FCB-Zel setup's toggle flags go as in any
    // other conversion, asked about when that drops them. False when the user kept them, so
    // that toggling stays on.
    static bool mayStopToggling(MainWindow &w, QWidget *parent);

    // Asks before a send when the copy made for the unit's firmware (`unit`, as unitWords
    // gives it) drops what the setup on screen holds: Send or Cancel, as neither the setup
    // nor its file changes. True when nothing is dropped or the user chose Send.
    static bool maySend(QWidget *parent, const FCBFirmwareConversion &forUnit, const QString &unit);

    // "this FCB-Zel setup", or "the FCB-Zel setup live.dhp" for one with a file.
    static QString setupWords(const MainWindow &w, const FCBSetup &setup);
    // "an FCB1010 with the factory firmware", "an FCB-Zel unit with firmware 1.0.2"
    static QString unitWords(const VersionInfo &version);
    // The firmware of a controller type as the logo dialog offers it.
    static QString firmwareWords(int type);
};
