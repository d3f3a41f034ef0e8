#include "ClassicConversion.h"

#include "FCBSetup.h"
#include "FCBStompModeDefaults.h"
#include "FileFlows.h"
#include "MainWindow.h"
#include "Prompter.h"
#include "VersionInfo.h"

#include <optional>

FCBFirmwareConversion::Target ClassicConversion::target(const MainWindow &w, int type,
                                                        int firmware103, const FCBSetup *setup)
{
    if (!setup)
        setup = w.currentFcbSetup();
    FCBFirmwareConversion::Target t;
    if (setup)
        t = FCBFirmwareConversion::TargetOf(*setup);
    t.zel = type == 6;
    if (firmware103 >= 0)
        t.firmware103 = firmware103 != 0;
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
    return mayConvert(w, parent, conversion.Dropped(), cause, what, offerSave);
}

bool ClassicConversion::mayConvert(MainWindow &w, QWidget *parent, const QStringList &dropped,
                                   const QString &cause, const QString &what, bool offerSave)
{
    if (dropped.isEmpty())
        return true;
    const QString text = QStringLiteral("%1 converts %2: %3.")
                             .arg(cause, what, FCBFirmwareConversion::DroppedText(dropped));
    QStringList buttons;
    if (offerSave)
        buttons << QStringLiteral("Save first");
    buttons << QStringLiteral("Convert") << QStringLiteral("Cancel");
    const int cancel = int(buttons.size()) - 1;
    // Asked whether or not the setup was edited: a saved file is what must not be lost.
    const int answer = Prompter::instance().choose(parent, QStringLiteral("FCB/Zel Pedal Bench"),
                                                   text, buttons, cancel, cancel);
    if (answer == cancel)
        return false;
    // The setup as it is goes to its file (or a new one) first; no save, no conversion.
    if (offerSave && answer == 0)
        return w.files()->save();
    return true;
}

bool ClassicConversion::maySend(QWidget *parent, const FCBFirmwareConversion &forUnit,
                                const QString &unit)
{
    if (!forUnit.Drops())
        return true;
    const QString text = QStringLiteral("Sending to %1 converts a copy of the setup for it: %2 "
                                        "from what the unit gets. The setup on screen and its "
                                        "file stay as they are.")
                             .arg(unit, forUnit.DroppedText());
    const QStringList buttons{QStringLiteral("Send"), QStringLiteral("Cancel")};
    return Prompter::instance().choose(parent, QStringLiteral("FCB/Zel Pedal Bench"), text, buttons,
                                       1, 1) == 0;
}

void ClassicConversion::apply(MainWindow &w, const FCBFirmwareConversion &conversion)
{
    FCBSetup *setup = w.currentFcbSetup();
    if (!setup)
        return;
    conversion.Apply(*setup);
    if (conversion.Drops() || conversion.ChangesKind())
        w.setCurrentFile(QString());
    if (conversion.ChangesBytes())
        w.setModified();
}

bool ClassicConversion::run(MainWindow &w, QWidget *parent,
                            const FCBFirmwareConversion::Target &target, const QString &cause)
{
    FCBSetup *setup = w.currentFcbSetup();
    if (!setup)
        return true;
    const FCBFirmwareConversion conversion(*setup, target);
    if (!mayConvert(w, parent, conversion, cause, setupWords(w, *setup)))
        return false;
    apply(w, conversion);
    return true;
}

bool ClassicConversion::runChoice(MainWindow &w, QWidget *parent, int type, bool stompMode)
{
    FCBSetup *setup = w.currentFcbSetup();
    if (!setup)
        return true;
    const bool otherFirmware = type != w.controllerType();
    std::optional<FCBFirmwareConversion> conversion;
    if (otherFirmware)
        conversion.emplace(*setup, target(w, type));
    QStringList dropped = conversion ? conversion->Dropped() : QStringList();
    bool defaultsDrop = false;
    if (stompMode) {
        // The defaults land on the setup as the conversion leaves it.
        const FCBStompModeDefaults defaults(conversion ? conversion->Converted() : *setup);
        dropped << defaults.Dropped();
        defaultsDrop = defaults.Drops();
    }
    const QString firmware = firmwareWords(type);
    const QString cause = !stompMode ? QStringLiteral("Choosing %1").arg(firmware)
                          : otherFirmware
                              ? QStringLiteral("Choosing %1 in stompbox mode").arg(firmware)
                              : QStringLiteral("Choosing stompbox mode");
    if (!mayConvert(w, parent, dropped, cause, setupWords(w, *setup)))
        return false;
    if (conversion)
        apply(w, *conversion);
    // As after a conversion that loses something: a save does not overwrite the file that
    // still holds it.
    if (defaultsDrop)
        w.setCurrentFile(QString());
    return true;
}

QString ClassicConversion::setupWords(const MainWindow &w, const FCBSetup &setup)
{
    const QString kind =
        setup.IsZel() ? QStringLiteral("FCB-Zel setup") : QStringLiteral("FCB1010 setup");
    const QString file = w.currentFile();
    if (file.isEmpty() || file == QLatin1String("untitled.dhp"))
        return QStringLiteral("this %1").arg(kind);
    return QStringLiteral("the %1 %2").arg(kind, MainWindow::strippedName(file));
}

QString ClassicConversion::unitWords(const VersionInfo &version)
{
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
