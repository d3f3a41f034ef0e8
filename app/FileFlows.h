#pragma once

#include <QObject>
#include <QString>

#include "ModalHold.h"

#include <memory>

class FCBSetup;
class FlowHost;
class ImportThread;
class MainWindow;
class QAction;
class Setup;

// The main window's file commands: new, open, recent files, save, save as, the question
// before a setup is replaced, export, import through ImportThread and the PDF report. The
// window's slots call in here; the setups themselves are adopted through MainWindow::init.
class FileFlows : public QObject
{
    Q_OBJECT

public:
    FileFlows(MainWindow &window, FlowHost &host);
    ~FileFlows() override;

    // Reads a setup file and hands it to the window; a refusal (a missing file too) shows
    // its box and changes nothing. False, silently, when no file is named.
    bool load(const QString &fileName);
    void newSetup();
    void open();
    void openRecent(QAction *action);

    bool maybeSave();
    bool save();
    bool saveAs();
    void exportText();
    void exportSysex();

    void startImport(bool text);
    // From the start of an import until its result is taken in or refused.
    bool importRunning() const { return import != nullptr; }
    // What the running import does, as one sentence for the user.
    QString runningImport() const;
    // The import's results wait for every open box: the code that opened one may still use
    // the setups they replace.
    void setupImported(Setup *setup);
    void fcbSetupImported(FCBSetup *setup);
    void importFailed(const QString &message);
    // A result of the import waits for a box to close.
    bool resultHeld() const { return hold.holding(); }
    // Looks at once whether a held result can be taken in.
    void runHeldSoon() { hold.runSoon(); }
    // Waits for a running import; its result is freed, never adopted.
    void finishImport();

    void createReport(bool details);

private:
    void takeSetup(Setup *setup);
    void takeFcbSetup(FCBSetup *setup);
    void takeFailure(const QString &message);
    void endImport();
    // Whether the import's result may replace the setup on screen: asks when that was
    // edited while the import ran.
    bool mayTakeImport();
    QString exportCaption() const;
    bool buildBytes(bool sysex, QByteArray &bytes);
    bool writeFile(const QString &path, const QByteArray &bytes, const QString &failure);
    void fail(const QString &text);
    void rememberDirectory(const QString &path);

    MainWindow &w;
    FlowHost &host;
    std::unique_ptr<ImportThread> import;
    ModalHold hold;
    QString importName;
    // The window's edit count when the import began.
    quint64 editsAtImport = 0;
    bool closed = false;
};
