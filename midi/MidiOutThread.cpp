/*
 * Runs one transmission on its own thread, handing each message to the client in pieces, each
 * admitted by the pacer when there is one. Atomics let other threads read progress and the
 * hand-over times while it runs. The owner reads the error text, elapsed time and outcome only
 * after the thread has finished.
 */
#include "MidiOutThread.h"

#include "LinePacer.h"
#include "MidiOutput.h"

#include <QElapsedTimer>

#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace {
qint64 TotalOf(const QList<QByteArray> &messages)
{
    qint64 n = 0;
    for (const QByteArray &m : messages)
        n += m.size();
    return n;
}

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

MidiOutThread::MidiOutThread(MidiOutput *c, const QList<QByteArray> &list, LinePacer *p,
                             QObject *parent)
    : QThread(parent), client(c), pacer(p), messages(list), total(TotalOf(list))
{}

MidiOutThread::~MidiOutThread()
{
    // Blocks until run has returned, so the thread never uses the object after it is gone.
    wait();
}

void MidiOutThread::RequestStop()
{
    stop = true;
    // The pacer is woken because a piece may be waiting in Admit, which is given this flag.
    if (pacer)
        pacer->Wake();
}

bool MidiOutThread::CanHaveArrived(double bytesPerSecond) const
{
    const qint64 end = endHandedNs;
    if (end < 0)
        return false;
    if (bytesPerSecond <= 0)
        return true;
    // Set before the end's time, so there once that is.
    const qint64 first = firstHandedNs;
    const auto lineNs = [bytesPerSecond](qint64 bytes) {
        // Example: at 3125 bytes per second, 6250 bytes take 2e9 ns; arrival is the later of the
        // first hand-over plus that and the end piece's hand-over plus its own line time.
        return qint64(std::floor(double(bytes) * 1e9 / bytesPerSecond));
    };
    const qint64 arrival = qMax(first + lineNs(total), end + lineNs(endPieceBytes));
    return NowNs() >= arrival;
}

void MidiOutThread::SendPiece(const char *data, qsizetype size)
{
    client->Send(reinterpret_cast<const unsigned char *>(data), std::size_t(size));
}

void MidiOutThread::run()
{
    QElapsedTimer clock;
    clock.start();
    // A SysEx whose beginning has left and whose end has not.
    bool open = false;
    bool stopped = false;
    try {
        if (client == nullptr)
            throw std::runtime_error("no MIDI OUT client");
        const LinePacer::HeldBytes held = [this] { return qsizetype(client->HeldBytes()); };
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const QByteArray &m = messages[i];
            const bool sysex = !m.isEmpty() && quint8(m[0]) == 0xF0;
            for (qsizetype off = 0; off < m.size() && !stopped; off += LinePacer::PieceBytes) {
                const qsizetype n = qMin(LinePacer::PieceBytes, m.size() - off);
                // Checked before each piece, so a stop takes effect only between pieces.
                if (stop || (pacer && !pacer->Admit(n, stop, held))) {
                    stopped = true;
                    break;
                }
                // Set before the hand-over: an answer the device gives to the whole message
                // reaches the GUI thread after it.
                const qint64 now = NowNs();
                if (firstHandedNs < 0)
                    firstHandedNs = now;
                if (i + 1 == messages.size() && off + n == m.size()) {
                    endPieceBytes = n;
                    endHandedNs = now;
                }
                SendPiece(m.constData() + off, n);
                sent += n;
                // True only after a piece that leaves part of a SysEx behind; the last piece of a
                // message clears it.
                open = sysex && off + n < m.size();
            }
            if (stopped)
                break;
        }
    } catch (const std::exception &e) {
        errorText = QString::fromLocal8Bit(e.what());
    } catch (...) {
        errorText = QStringLiteral("unknown error");
    }
    if (open) {
        // The device drops the cut message at the F7 instead of taking the next one's
        // bytes into it.
        try {
            static const char end = char(0xF7);
            const std::atomic<bool> never{false};
            // A flag that is never set keeps the stop that cut the SysEx from refusing its closing
            // byte; a failure of this last send is ignored.
            if (pacer)
                pacer->Admit(1, never);
            SendPiece(&end, 1);
        } catch (...) {
        }
    }
    // An error outranks a stop, and a stop that comes after the last piece never breaks the loop,
    // so that run is Complete.
    if (!errorText.isEmpty())
        outcome = Outcome::Failed;
    else if (stopped)
        outcome = sent == 0 ? Outcome::NothingLeft : Outcome::Cut;
    else
        outcome = Outcome::Complete;
    elapsedMs = clock.elapsed();
}
