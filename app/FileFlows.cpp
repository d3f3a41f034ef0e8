#include "FileFlows.h"

#include "ActivityGate.h"
#include "BusyState.h"
#include "ClassicConversion.h"

#include "FCBSetup.h"
#include "FlowHost.h"
#include "GlobalData.h"
#include "ImportThread.h"
#include "MainWindow.h"
#include "PedalBoard.h"
#include "Prompter.h"
#include "ReportPrinter.h"
#include "Setup.h"
#include "SetupFiles.h"
#include "TypedEdits.h"

#include <QApplication>
#include <QFileInfo>
#include <QStatusBar>
#include <QUrl>

namespace {
const QString ErrorTitle = QStringLiteral("Error!");
const QString Untitled = QStringLiteral("untitled.dhp");
} // namespace

FileFlows::FileFlows(MainWindow &window, FlowHost &flowHost) : w(window), host(flowHost) {}

// A running import is waited for by the thread's own destructor; its result goes with it.
FileFlows::~FileFlows() = default;

void FileFlows::fail(const QString &text)
{
    Prompter::instance().critical(&w, ErrorTitle, text);
}

void FileFlows::rememberDirectory(const QString &path)
{
    host.setLastPath(QFileInfo(path).absolutePath());
}

// ------------------------------------------------------------------ loading

bool FileFlows::load(const QString &fileName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetupFiles::Loaded loaded = SetupFiles::read(fileName);
    QApplication::restoreOverrideCursor();
    if (loaded.outcome == SetupFiles::Loaded::Missing)
        return false;
    if (loaded.outcome == SetupFiles::Loaded::Refused) {
        fail(QStringLiteral("Error reading setup %1:\r\n%2")
                 .arg(MainWindow::strippedName(fileName), loaded.error));
        return false;
    }
    host.adoptLoaded(loaded.controllerType, std::move(loaded.setup), std::move(loaded.fcbSetup),
                     fileName);
    return true;
}

void FileFlows::newSetup()
{
    if (w.activityGate()->refuse())
        return;
    w.clearStatus();
    if (!maybeSave())
        return;
    // A new object rather than the current one emptied: the views still point into the
    // current one until the window has bound them again.
    auto *fresh = new Setup;
    fresh->globalData->SetNewSetupDefaults();
    // The preset played last, its lamp and its output are of the setup that goes; an open
    // configuration screen then shows the new setup's first preset (init).
    w.resetPicture();
    if (w.currentFcbSetup())
        w.currentFcbSetup()->ResetFor(w.controllerType() == 6);
    w.init(w.controllerType(), QString(), fresh, nullptr);
}

void FileFlows::open()
{
    if (w.activityGate()->refuse())
        return;
    w.clearStatus();
    if (!maybeSave())
        return;
    const bool module = w.controllerType() == Setup::ControllerTypeDhFcb;
    const QString name = Prompter::instance().openFileName(
        &w, module ? QStringLiteral("Open DH-FCB setup") : QStringLiteral("Open FCB1010 setup"),
        w.lastPath(),
        module ? QStringLiteral("DH-FCB setup files (*.dhp)")
               : QStringLiteral("FCB1010 setup files (*.dhp)"));
    if (name.isEmpty())
        return;
    rememberDirectory(name);
    w.init(w.controllerType(), name, nullptr, nullptr);
}

void FileFlows::openRecent(QAction *action)
{
    if (w.activityGate()->refuse())
        return;
    w.clearStatus();
    if (!action || !maybeSave())
        return;
    const QString path = action->data().toString();
    if (!QFileInfo::exists(path)) {
        const auto answer = Prompter::instance().question(
            &w, QStringLiteral("Error"),
            QStringLiteral("The file %1 no longer exists.\r\nRemove it from the recent files list?")
                .arg(MainWindow::strippedName(path)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes)
            w.removeRecentFile(path);
        return;
    }
    w.init(w.controllerType(), path, nullptr, nullptr);
}

// ------------------------------------------------------------------ saving

bool FileFlows::maybeSave()
{
    // A name still being typed is a change to ask about, and a Yes saves it.
    TypedEdits::finish();
    if (!w.isModified())
        return true;
    const auto answer = Prompter::instance().question(
        &w, QStringLiteral("FCB1010 Pedal Bench"),
        QStringLiteral("Save changes in %1?").arg(w.currentFile()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    // Yes goes on only once the setup is safe on disk. No keeps the mark: the command
    // that asked clears it when it really replaces the setup.
    if (answer == QMessageBox::Yes)
        return save();
    return answer == QMessageBox::No;
}

bool FileFlows::buildBytes(bool sysex, QByteArray &bytes)
{
    QString error;
    const int type = w.controllerType();
    Setup *module = w.currentSetup();
    FCBSetup *classic = w.currentFcbSetup();
    const bool built = sysex ? SetupFiles::sysexBytes(type, module, classic, bytes, error)
                             : SetupFiles::fileBytes(type, module, classic, bytes, error);
    if (built && !bytes.isEmpty())
        return true;
    fail(QStringLiteral("The setup cannot be stored:\r\n%1")
             .arg(error.isEmpty() ? QStringLiteral("There is no setup to store.") : error));
    return false;
}

bool FileFlows::writeFile(const QString &path, const QByteArray &bytes, const QString &failure)
{
    QString error;
    if (SetupFiles::write(path, bytes, error))
        return true;
    fail(failure.arg(MainWindow::strippedName(path), error));
    return false;
}

bool FileFlows::save()
{
    w.clearStatus();
    TypedEdits::finish();
    if (w.currentFile().isEmpty() || w.currentFile() == Untitled)
        return saveAs();
    if (!w.isModified())
        return true;
    QByteArray bytes;
    if (!buildBytes(false, bytes) ||
        !writeFile(w.currentFile(), bytes, QStringLiteral("Error writing setup %1:\r\n%2")))
        return false;
    host.markSaved();
    return true;
}

bool FileFlows::saveAs()
{
    w.clearStatus();
    // Before the bytes are built: the file dialog would end the edit only after them, and
    // the saved mark would then hide it.
    TypedEdits::finish();
    QByteArray bytes;
    if (!buildBytes(false, bytes))
        return false;
    const bool module = w.controllerType() == Setup::ControllerTypeDhFcb;
    const QString name = Prompter::instance().saveFileName(
        &w, module ? QStringLiteral("Save DH-FCB setup") : QStringLiteral("Save FCB1010 setup"),
        w.lastPath(),
        module ? QStringLiteral("DH-FCB setup files (*.dhp)")
               : QStringLiteral("FCB1010 setup files (*.dhp)"));
    if (name.isEmpty())
        return false;
    rememberDirectory(name);
    if (!writeFile(name, bytes, QStringLiteral("Error writing setup %1:\r\n%2")))
        return false;
    host.markSaved();
    w.setCurrentFile(name);
    return true;
}

// ------------------------------------------------------------------ export

QString FileFlows::exportCaption() const
{
    // Named after the kind of setup exported, as Save As is.
    return w.controllerType() == Setup::ControllerTypeDhFcb
               ? QStringLiteral("Export DH-FCB setup")
               : QStringLiteral("Export FCB1010 setup");
}

void FileFlows::exportText()
{
    w.clearStatus();
    TypedEdits::finish();
    const QString name = Prompter::instance().saveFileName(&w, exportCaption(), w.lastPath(),
                                                           QStringLiteral("text files (*.txt)"));
    if (name.isEmpty())
        return;
    rememberDirectory(name);
    QString error;
    bool written = false;
    Setup *module = w.currentSetup();
    FCBSetup *classic = w.currentFcbSetup();
    const bool pcOffset = w.pcOffset() != 0;
    if (w.controllerType() == Setup::ControllerTypeDhFcb) {
        written = module && module->ExportText(name, pcOffset, &error);
    } else {
        written = classic && classic->ExportText(name, pcOffset);
        if (!written)
            error = QStringLiteral("The file could not be written.");
    }
    if (!written)
        fail(QStringLiteral("Error exporting setup %1:\r\n%2")
                 .arg(MainWindow::strippedName(name), error));
}

void FileFlows::exportSysex()
{
    w.clearStatus();
    TypedEdits::finish();
    QByteArray bytes;
    if (!buildBytes(true, bytes))
        return;
    const QString name = Prompter::instance().saveFileName(&w, exportCaption(), w.lastPath(),
                                                           QStringLiteral("SysEx files (*.syx)"));
    if (name.isEmpty())
        return;
    rememberDirectory(name);
    writeFile(name, bytes, QStringLiteral("Error exporting setup %1:\r\n%2"));
}

// ------------------------------------------------------------------ import

QString FileFlows::runningImport() const
{
    return QStringLiteral("The file %1 is still being imported.").arg(importName);
}

void FileFlows::startImport(bool text)
{
    // The result replaces the setup: nothing else may replace it meanwhile, nor may this
    // replace what another request is about to deliver.
    if (closed || w.activityGate()->refuse())
        return;
    w.clearStatus();
    if (!maybeSave())
        return;
    const QString name = Prompter::instance().openFileName(
        &w, text ? QStringLiteral("Open text file") : QStringLiteral("Open SysEx file"),
        w.lastPath(),
        text ? QStringLiteral("text files (*.txt)") : QStringLiteral("SysEx files (*.syx)"));
    if (name.isEmpty())
        return;
    rememberDirectory(name);
    w.busyState()->start(BusyState::Import, QStringLiteral("Importing data..."));
    importName = ImportThread::shortFileName(name);
    editsAtImport = w.editCount();
    const bool module = text || w.controllerType() == Setup::ControllerTypeDhFcb;
    import = std::make_unique<ImportThread>(name, false, module);
    if (module)
        connect(import.get(), &ImportThread::setupImported, &w, &MainWindow::setupImported);
    else
        connect(import.get(), &ImportThread::fcbSetupImported, &w, &MainWindow::fcbSetupImported);
    connect(import.get(), &ImportThread::importFailed, &w, &MainWindow::importFailed);
    import->start(QThread::InheritPriority);
}

void FileFlows::endImport()
{
    // The thread has sent its one signal and only returns now.
    if (import) {
        import->wait();
        import.reset();
    }
    // A file import talks to no device: the connected state stays as it was, and so does
    // the busy state of a request.
    w.busyState()->stop(BusyState::Import);
}

bool FileFlows::mayTakeImport()
{
    if (w.activityGate()->mayReplace(editsAtImport,
                                     QStringLiteral("%1 was being imported").arg(importName),
                                     QStringLiteral("the imported setup")))
        return true;
    endImport();
    w.statusBar()->showMessage(
        QStringLiteral("The setup imported from %1 was not taken.").arg(importName));
    return false;
}

void FileFlows::setupImported(Setup *setup)
{
    hold.run([this, setup] { takeSetup(setup); });
}

void FileFlows::fcbSetupImported(FCBSetup *setup)
{
    hold.run([this, setup] { takeFcbSetup(setup); });
}

void FileFlows::importFailed(const QString &message)
{
    hold.run([this, message] { takeFailure(message); });
}

void FileFlows::takeSetup(Setup *setup)
{
    // Only the result of the running import is taken; the pointer is not followed before.
    std::unique_ptr<Setup> owned = import ? import->takeSetup(setup) : nullptr;
    if (!owned || !mayTakeImport())
        return;
    const PedalBoard::Batch batch(w.pedalBoard());
    endImport();
    GlobalData *global = owned->globalData;
    const int mode = global->OPERATIONMODE;
    const auto banks = global->NUM_BANKS;
    global->SetControllerType(Setup::ControllerTypeDhFcb);
    global->SetOperationMode(mode);
    if (mode == RegularMode)
        global->NUM_BANKS = banks;
    w.init(Setup::ControllerTypeDhFcb, QString(), owned.release(), nullptr);
    w.setModified();
}

void FileFlows::takeFcbSetup(FCBSetup *setup)
{
    std::unique_ptr<FCBSetup> owned = import ? import->takeFcbSetup(setup) : nullptr;
    if (!owned || !mayTakeImport())
        return;
    // Read as the firmware that wrote it laid it out; from here on a setup of the window's
    // own controller type. What that drops is asked about first; the setup on screen was
    // asked about before the import began.
    const int type = w.controllerType();
    const FCBFirmwareConversion conversion(
        *owned, ClassicConversion::target(w, type, owned->Global(GlobalFirmware103), owned.get()));
    const QString what =
        QStringLiteral("the %1 patchdump %2")
            .arg(owned->IsZel() ? QStringLiteral("FCB-Zel") : QStringLiteral("FCB1010"),
                 importName);
    if (!ClassicConversion::mayConvert(
            w, &w, conversion,
            QStringLiteral("Importing for %1").arg(ClassicConversion::firmwareWords(type)), what,
            false)) {
        endImport();
        w.statusBar()->showMessage(
            QStringLiteral("The setup imported from %1 was not taken.").arg(importName));
        return;
    }
    const PedalBoard::Batch batch(w.pedalBoard());
    endImport();
    conversion.Apply(*owned);
    w.init(w.controllerType(), QString(), nullptr, owned.release());
    w.setModified();
}

void FileFlows::takeFailure(const QString &message)
{
    if (closed)
        return;
    endImport();
    fail(message);
}

void FileFlows::finishImport()
{
    if (!import)
        return;
    closed = true;
    endImport();
}

// ------------------------------------------------------------------ report

void FileFlows::createReport(bool details)
{
    w.clearStatus();
    TypedEdits::finish();
    const QString chosen =
        Prompter::instance().saveFileName(&w, QStringLiteral("Create PDF document"), w.lastPath(),
                                          QStringLiteral("PDF files (*.pdf)"));
    if (chosen.isEmpty())
        return;
    const QString path = ReportPrinter::withPdfEnding(chosen);
    rememberDirectory(path);
    // The file dialog asked about the name it returned, not about the one with the ending.
    if (path != chosen && QFileInfo::exists(path) &&
        Prompter::instance().question(
            &w, QStringLiteral("Create PDF document"),
            QStringLiteral("%1 already exists.\r\nDo you want to replace it?")
                .arg(MainWindow::strippedName(path)),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;

    // Cancel keeps the font the report had; the report is made all the same.
    QFont font = w.reportFont();
    if (Prompter::instance().chooseFont(&w, QStringLiteral("Report font"), font))
        host.setReportFont(font);

    const int kind = details ? 1 : 0;
    QStringList pages;
    Setup *module = w.currentSetup();
    FCBSetup *classic = w.currentFcbSetup();
    if (w.controllerType() == Setup::ControllerTypeDhFcb) {
        if (module)
            pages = module->OverviewPages(w.pcOffset() != 0, kind);
    } else if (classic) {
        pages = classic->OverviewPages(w.pcOffset() != 0, kind);
    }
    QString error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool printed = ReportPrinter::print(path, pages, w.reportFont(), error);
    QApplication::restoreOverrideCursor();
    if (!printed) {
        fail(QStringLiteral("Error creating PDF document %1:\r\n%2")
                 .arg(MainWindow::strippedName(path), error));
        return;
    }
    if (!Prompter::instance().openUrl(QUrl::fromLocalFile(path)))
        w.statusBar()->showMessage(
            QStringLiteral("PDF document written to %1 (no viewer could open it)").arg(path));
}
