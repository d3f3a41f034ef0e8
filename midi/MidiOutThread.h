#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>

class MidiOutput;

// Sends the message or messages of one transmission off the GUI thread, in order. A library
// failure ends the run; its text is kept for the owner, who reads it once the thread has
// finished.
class MidiOutThread : public QThread
{
    Q_OBJECT

public:
    MidiOutThread(MidiOutput *client, const QByteArray &message, QObject *parent = nullptr);
    MidiOutThread(MidiOutput *client, const QList<QByteArray> &messages, QObject *parent = nullptr);
    ~MidiOutThread() override;

    // Valid after the thread has finished.
    QString ErrorText() const { return errorText; }
    qint64 ElapsedMs() const { return elapsedMs; }
    qint64 ByteCount() const;

protected:
    void run() override;

private:
    MidiOutput *client; // not owned
    const QList<QByteArray> messages;
    QString errorText;
    qint64 elapsedMs = 0;
};
