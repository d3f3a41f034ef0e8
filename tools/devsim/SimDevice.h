#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <mutex>

class MidiCable;

// A device at the far end of a MIDI link. It is handed whole messages (on whatever thread
// the link uses) and answers through its reply function.
class SimDevice
{
public:
    using ReplyFunction = std::function<void(const QByteArray &message)>;

    virtual ~SimDevice();

    void SetReply(ReplyFunction reply);
    // Connects this device to port `port` of the cable.
    void AttachTo(MidiCable &cable, int port = 0);

    void Receive(const QByteArray &message);
    // Every message received so far.
    QList<QByteArray> Received() const;
    void ClearReceived();
    // While set the device answers nothing.
    void SetSilent(bool silent);
    // A device that wants the bytes as they arrive on the line, not joined into messages.
    virtual bool TakesRawBytes() const { return false; }

protected:
    // Called under the device's lock.
    virtual void Handle(const QByteArray &message) = 0;
    void Send(const QByteArray &message);

    mutable std::recursive_mutex mutex;

private:
    ReplyFunction reply;
    QList<QByteArray> received;
    bool silent = false;
};
