#include "ImportThread.h"

#include "BoundedFile.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "Setup.h"
#include "SetupFiles.h"
#include "SetupTextReader.h"

#include <QFileInfo>
#include <QMutex>

namespace {
const QString InvalidSysex = QStringLiteral("Invalid SysEx!");

// A reader's refusal never reads as success, even without a text of its own.
QString Refusal(const QString &error)
{
    return error.isEmpty() ? QStringLiteral("The setup could not be read.") : error;
}
QMutex gateLock;
std::function<void()> startGate;
} // namespace

void ImportThread::setStartGate(std::function<void()> gate)
{
    const QMutexLocker lock(&gateLock);
    startGate = std::move(gate);
}

ImportThread::ImportThread(const QString &path, bool fullFormat, bool module)
    : path(path), fullFormat(fullFormat), module(module), home(QThread::currentThread())
{
    qRegisterMetaType<Setup *>();
    qRegisterMetaType<FCBSetup *>();
}

ImportThread::~ImportThread()
{
    // A result is only ever freed once the thread has stopped touching it.
    wait();
}

QString ImportThread::shortFileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

std::unique_ptr<Setup> ImportThread::takeSetup(const Setup *given)
{
    if (!given || given != setup.get())
        return nullptr;
    return std::move(setup);
}

std::unique_ptr<FCBSetup> ImportThread::takeFcbSetup(const FCBSetup *given)
{
    if (!given || given != fcbSetup.get())
        return nullptr;
    return std::move(fcbSetup);
}

void ImportThread::run()
{
    std::function<void()> gate;
    {
        const QMutexLocker lock(&gateLock);
        gate = startGate;
    }
    if (gate)
        gate();
    const QString error = readFile();
    if (!error.isEmpty()) {
        setup.reset();
        fcbSetup.reset();
        emit importFailed(
            QStringLiteral("Error importing setup %1:\r\n%2").arg(shortFileName(path), error));
        return;
    }
    // Only the GUI thread uses the result from here on.
    if (setup) {
        setup->MoveToThread(home);
        emit setupImported(setup.get());
    } else {
        fcbSetup->moveToThread(home);
        // The presets know their setup but are not its children.
        for (int i = 0; i < FCBSetup::PresetCount; ++i)
            if (FCBPreset *preset = fcbSetup->PresetAt(i); preset && !preset->parent())
                preset->moveToThread(home);
        emit fcbSetupImported(fcbSetup.get());
    }
}

QString ImportThread::readFile()
{
    const QString lower = path.toLower();
    const bool text = lower.endsWith(QLatin1String("txt"));
    const bool sysex = lower.endsWith(QLatin1String("syx"));
    if ((!text && !sysex) || (text && !fullFormat && !module))
        return QStringLiteral("Unsupported file type.");
    // Read as Open reads, so that a file that cannot be read is refused for the same reason.
    // A SysEx file has the limit of a setup file.
    QByteArray bytes;
    const QString readError = BoundedFile::read(
        path, bytes, text ? SetupTextReader::MaxFileSize : SetupFiles::MaxFileSize);
    if (!readError.isEmpty())
        return readError;

    if (text) {
        setup = std::make_unique<Setup>();
        SetupTextReader reader(*setup);
        const QString name = shortFileName(path);
        const bool ok = fullFormat ? reader.ImportTextFullData(bytes, name)
                                   : reader.ImportPresetTextData(bytes, name);
        return ok ? QString() : Refusal(setup->lastError);
    }

    if (fullFormat || module) {
        setup = std::make_unique<Setup>();
        // Read as the DH-FCB setup it is to become, so that a dump of another controller's
        // setup is refused rather than stripped of what that setup cannot hold.
        if (module)
            setup->SetControllerType(Setup::ControllerTypeDhFcb);
        if (setup->FromSysEx(bytes))
            return QString();
        // Only a message that is no module patchdump at all may be a classic one.
        if (fullFormat || setup->lastError != InvalidSysex)
            return Refusal(setup->lastError);
        setup.reset();
        FCBSetup classic;
        if (!classic.ImportSysEx(bytes))
            return Refusal(classic.LastError());
        setup.reset(Setup::FromFcbSetup(&classic));
        return QString();
    }
    // Read in the layout of the firmware that wrote it; the window then makes it a setup
    // of its own controller type, the same content either way.
    fcbSetup = std::make_unique<FCBSetup>();
    if (!fcbSetup->ImportSysEx(bytes))
        return Refusal(fcbSetup->LastError());
    return QString();
}
