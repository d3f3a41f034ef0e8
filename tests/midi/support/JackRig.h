#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// A JACK server with the dummy driver, private to one test, and simulated devices running
// as separate programs on it. Everything started here is stopped by the destructor, and
// ends with the test's process should that die first. Start them on the main thread.
class JackRig
{
public:
    JackRig();
    ~JackRig();

    // Starts the server; false (with Why()) when jackd is missing or will not run.
    bool StartServer();
    // Starts fcb-devsim with the arguments and waits for its ports; false on failure.
    bool StartDevice(const QString &clientName, const QStringList &arguments);
    // Ends every device program (each one's clients take part in every JACK cycle).
    void StopDevices();
    // Ends the device program of that client name, as a user quitting it would; its ports
    // go with it.
    void StopDevice(const QString &clientName);
    // Stops the server where it stands (SIGSTOP), as a server that gets no time would, and
    // lets it go on (SIGCONT). The destructor lets a paused server go on before ending it.
    bool PauseServer();
    bool ResumeServer();
    QString Why() const { return why; }
    QString ServerName() const { return serverName; }
    // FCB_JACK_TRACE is set: the server's log and the devices' traces go to the output.
    static bool Tracing();
    // The index of the first port whose name begins with `prefix` (a device program's
    // ports are named after its client), or -1.
    static int PortIndex(const QStringList &names, const QString &prefix);

private:
    bool StartServerNamed(const QString &jackd, const QString &name);
    void Stop(QProcess *process);

    QString serverName;
    QString why;
    std::unique_ptr<QProcess> server;
    bool paused = false;
    QList<QProcess *> devices;
    QStringList deviceNames;
};
