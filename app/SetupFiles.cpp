/*
 * Turns setup files into new Setup or FCBSetup objects and setup objects back into file or SysEx
 * bytes, choosing by controller type; write stores the bytes. read looks at the header first to
 * pick the classic or the module reader, and it keeps the controller type that decides which of
 * the two setups fileBytes and sysexBytes use later. Errors come back as text, and an empty reason
 * from a reader is replaced by a generic one.
 */
#include "SetupFiles.h"

#include "BoundedFile.h"
#include "FCBSetup.h"
#include "GlobalData.h"
#include "Setup.h"

#include <QSaveFile>

namespace {
QString Reason(const QString &error)
{
    // Readers may fail without saying why; the caller always gets a sentence to show.
    return error.isEmpty() ? QStringLiteral("The setup could not be read.") : error;
}
} // namespace

SetupFiles::Loaded SetupFiles::read(const QString &path)
{
    Loaded result;
    // An empty path returns the default Missing outcome, with no error text.
    if (path.isEmpty())
        return result;
    // From here on, every early return is Refused.
    result.outcome = Loaded::Refused;
    QByteArray bytes;
    // A non-empty string from BoundedFile::read means the file was not read, for example because
    // it is bigger than MaxFileSize.
    result.error = BoundedFile::read(path, bytes, MaxFileSize);
    if (!result.error.isEmpty())
        return result;

    // The header decides: a classic file, whole or cut, is the classic reader's to accept
    // or refuse, and a module file never builds the 100 classic presets it would throw away.
    if (FCBSetup::HasFileHeader(bytes)) {
        auto classic = std::make_unique<FCBSetup>();
        if (!classic->LoadImage(bytes, true)) {
            result.error = Reason(classic->LastError());
            return result;
        }
        // The classic file's IsZel flag picks between the two classic controller types, 6 and 7.
        result.controllerType = classic->IsZel() ? 6 : 7;
        result.fcbSetup = std::move(classic);
        result.outcome = Loaded::Read;
        return result;
    }
    auto module = std::make_unique<Setup>();
    if (!module->FromImage(bytes, true)) {
        result.error = Reason(module->lastError);
        return result;
    }
    // A module file that parses but names another controller is refused as well.
    if (module->globalData->CONTROLLER_TYPE != Setup::ControllerTypeDhFcb) {
        result.error = Setup::NotForDhFcbText();
        return result;
    }
    result.controllerType = Setup::ControllerTypeDhFcb;
    result.setup = std::move(module);
    result.outcome = Loaded::Read;
    return result;
}

namespace {
// A refused image leaves no file data or patchdump: writing it would empty the file.
bool buildModuleImage(Setup *setup, QString &error)
{
    if (!setup)
        return false;
    if (!setup->BuildImage()) {
        error = Reason(setup->lastError);
        return false;
    }
    return true;
}
} // namespace

bool SetupFiles::fileBytes(int controllerType, Setup *setup, FCBSetup *fcbSetup, QByteArray &bytes,
                           QString &error)
{
    // The controller type picks the setup, so the other pointer may be null; a null setup returns
    // false with error left unchanged.
    if (controllerType == Setup::ControllerTypeDhFcb) {
        if (!buildModuleImage(setup, error))
            return false;
        bytes = setup->FileData();
        return true;
    }
    if (!fcbSetup)
        return false;
    // The result of BuildImage is not checked; the classic path reports failure only when no setup
    // is given.
    fcbSetup->BuildImage();
    bytes = fcbSetup->FileImage();
    return true;
}

bool SetupFiles::sysexBytes(int controllerType, Setup *setup, FCBSetup *fcbSetup, QByteArray &bytes,
                            QString &error)
{
    if (controllerType == Setup::ControllerTypeDhFcb) {
        if (!buildModuleImage(setup, error))
            return false;
        bytes = setup->patchdump;
        return true;
    }
    if (!fcbSetup)
        return false;
    // The one-message form, whatever the device is sent.
    fcbSetup->BuildImage();
    bytes = fcbSetup->Patchdump();
    return true;
}

bool SetupFiles::write(const QString &path, const QByteArray &bytes, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        error = file.errorString();
        // On a short write the save is cancelled, so commit never runs and the file on disk keeps
        // its old contents.
        file.cancelWriting();
        return false;
    }
    // The target is replaced only here, from the temporary file QSaveFile wrote to.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
