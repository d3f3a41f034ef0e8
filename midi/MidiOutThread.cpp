#include "MidiOutThread.h"

#include "MidiOutput.h"

#include <QElapsedTimer>

#include <exception>

MidiOutThread::MidiOutThread(MidiOutput *c, const QByteArray &message, QObject *parent)
    : QThread(parent), client(c), messages{message}
{}

MidiOutThread::MidiOutThread(MidiOutput *c, const QList<QByteArray> &list, QObject *parent)
    : QThread(parent), client(c), messages(list)
{}

MidiOutThread::~MidiOutThread()
{
    wait();
}

qint64 MidiOutThread::ByteCount() const
{
    qint64 n = 0;
    for (const QByteArray &m : messages)
        n += m.size();
    return n;
}

void MidiOutThread::run()
{
    QElapsedTimer clock;
    clock.start();
    try {
        if (client == nullptr)
            throw std::runtime_error("no MIDI OUT client");
        for (const QByteArray &m : messages) {
            if (!m.isEmpty())
                client->Send(reinterpret_cast<const unsigned char *>(m.constData()),
                             std::size_t(m.size()));
        }
    } catch (const std::exception &e) {
        errorText = QString::fromLocal8Bit(e.what());
    } catch (...) {
        errorText = QStringLiteral("unknown error");
    }
    elapsedMs = clock.elapsed();
}
