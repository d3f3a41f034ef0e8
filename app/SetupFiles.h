#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class FCBSetup;
class Setup;

// The byte side of the window's file flows: reading a setup file into new setups, building
// the bytes of the current setup and writing them atomically. Shows nothing.
class SetupFiles
{
public:
    // No setup file comes close to this; a larger file is refused before it is read.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

    struct Loaded
    {
        enum Outcome { Read, Missing, Refused };
        Outcome outcome = Missing;
        QString error;
        int controllerType = 0;
        // Exactly one of them is set after a successful read.
        std::unique_ptr<Setup> setup;
        std::unique_ptr<FCBSetup> fcbSetup;
    };

    // Reads a setup file of either kind into new setups; the controller type follows the
    // file. No file named is Missing; every failure, a file that does not exist included,
    // is Refused with the reason. The current setups are never touched.
    static Loaded read(const QString &path);

    // The setup file, the patchdump or nothing (with the reason in error) when the module
    // setup cannot be stored.
    static bool fileBytes(int controllerType, Setup *setup, FCBSetup *fcbSetup, QByteArray &bytes,
                          QString &error);
    static bool sysexBytes(int controllerType, Setup *setup, FCBSetup *fcbSetup, QByteArray &bytes,
                           QString &error);

    // Writes through QSaveFile: the file is replaced only when every byte was written.
    static bool write(const QString &path, const QByteArray &bytes, QString &error);
};
