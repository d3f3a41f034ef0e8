#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>

#include <atomic>

class LinePacer;
class MidiOutput;

// Sends the message or messages of one transmission off the GUI thread, in order. A
// message longer than a piece goes out in pieces of equal size (the last may be shorter),
// each handed over when the line has room for it. A stop ends the run before the next
// piece; a SysEx cut that way is closed with F7, so the device's parser starts afresh. A
// library failure ends the run likewise; its text is kept for the owner, who reads it once
// the thread has finished.
class MidiOutThread : public QThread
{
    Q_OBJECT

public:
    enum class Outcome { Complete, NothingLeft, Cut, Failed };

    MidiOutThread(MidiOutput *client, const QList<QByteArray> &messages, LinePacer *pacer,
                  QObject *parent = nullptr);
    ~MidiOutThread() override;

    // Any thread: no further piece is handed over.
    void RequestStop();
    bool StopRequested() const { return stop; }

    // Any thread, while running too.
    qint64 SentBytes() const { return sent; }
    qint64 ByteCount() const { return total; }
    // Whether a line that carries at most `bytesPerSecond` can have brought the device the
    // whole transmission by now: not before the last piece is handed over, nor before the
    // line could carry it all from the first one (0: no line, the hand-over is enough).
    // Before that, nothing the device says answers it.
    bool CanHaveArrived(double bytesPerSecond) const;

    // Valid after the thread has finished.
    QString ErrorText() const { return errorText; }
    qint64 ElapsedMs() const { return elapsedMs; }
    Outcome Result() const { return outcome; }

protected:
    void run() override;

private:
    void SendPiece(const char *data, qsizetype size);

    MidiOutput *client; // not owned
    LinePacer *pacer;   // not owned; may be null
    const QList<QByteArray> messages;
    const qint64 total;
    std::atomic<bool> stop{false};
    std::atomic<qint64> sent{0};
    // Steady-clock times (ns) at which the first and the last piece were handed over, and
    // the size of the last; -1 before.
    std::atomic<qint64> firstHandedNs{-1};
    std::atomic<qint64> endHandedNs{-1};
    std::atomic<qint64> endPieceBytes{0};
    QString errorText;
    qint64 elapsedMs = 0;
    Outcome outcome = Outcome::Complete;
};
