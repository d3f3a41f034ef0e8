/*
 * Keeps each message a simulated device is handed and passes it to the subclass's Handle under the
 * device's lock, unless the device is silent. Send goes out through the reply function, which
 * AttachTo binds to one port of a cable.
 */
#include "SimDevice.h"

#include "MidiCable.h"

SimDevice::~SimDevice() = default;

void SimDevice::SetReply(ReplyFunction r)
{
    std::lock_guard lock(mutex);
    reply = std::move(r);
}

void SimDevice::AttachTo(MidiCable &cable, int port)
{
    SetReply([&cable, port](const QByteArray &m) { cable.DeviceSend(port, m); });
    cable.AttachDevice(port, [this](const QByteArray &m) { Receive(m); }, TakesRawBytes());
}

void SimDevice::Receive(const QByteArray &message)
{
    // The lock is recursive, so Handle, called here while it is held, can call the locking members
    // again on the same thread.
    std::lock_guard lock(mutex);
    received.append(message);
    if (!silent)
        Handle(message);
}

QList<QByteArray> SimDevice::Received() const
{
    std::lock_guard lock(mutex);
    return received;
}

void SimDevice::ClearReceived()
{
    std::lock_guard lock(mutex);
    received.clear();
}

void SimDevice::SetSilent(bool s)
{
    std::lock_guard lock(mutex);
    silent = s;
}

void SimDevice::Send(const QByteArray &message)
{
    if (reply)
        reply(message);
}
