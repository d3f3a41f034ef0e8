#pragma once

#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class FCBSetup;
class Setup;

// Reads one import file off the GUI thread and reports by exactly one signal. The new
// setup is moved to the thread that made this object before the signal goes out; it stays
// owned here until the receiver takes it, so a result nobody adopts is freed with the thread.
class ImportThread : public QThread
{
    Q_OBJECT

public:
    ImportThread(const QString &path, bool fullFormat, bool module);
    ~ImportThread() override;

    static QString shortFileName(const QString &path);

    // Called by each import's thread before it reads its file; none by default. Tests hold
    // an import there to act while it runs.
    static void setStartGate(std::function<void()> gate);

    // Hands the result over to the caller when it is the object given; else nullptr.
    std::unique_ptr<Setup> takeSetup(const Setup *given);
    std::unique_ptr<FCBSetup> takeFcbSetup(const FCBSetup *given);

signals:
    void setupImported(Setup *setup);
    void fcbSetupImported(FCBSetup *setup);
    void importFailed(const QString &message);

protected:
    void run() override;

private:
    // Runs the reader chosen by the file's ending; an error text, or empty on success.
    QString readFile();

    QString path;
    bool fullFormat;
    bool module;
    QThread *home;
    std::unique_ptr<Setup> setup;
    std::unique_ptr<FCBSetup> fcbSetup;
};
