/*
 * Simulates the foot controller's SysEx side around one 2048-byte memory image. Handle answers
 * 8-byte requests (version, whole dump, single page) from the image and stores incoming dumps or
 * pages into it; the Settings choose which firmware behaviours apply. DumpOf and PageOf build
 * outgoing messages from the image with Pack7in8, and the stored callback hears of each change.
 * The setters and getters take the device mutex.
 */
#include "FcbSim.h"

#include "SimPacking.h"

#include <QRandomGenerator>

FcbSim::FcbSim() : image(MakeImage(7)) {}

FcbSim::Settings FcbSim::FactorySettings()
{
    Settings s;
    s.acknowledges = false;
    return s;
}

FcbSim::Settings FcbSim::ZelSettings()
{
    Settings s;
    s.firmware = Zel;
    s.versionByte6 = 0x03;
    s.versionByte7 = 0x0F;
    s.pages = true;
    s.dumpPrefix = true;
    return s;
}

void FcbSim::SetSettings(const Settings &s)
{
    std::lock_guard lock(mutex);
    settings = s;
}

FcbSim::Settings FcbSim::GetSettings() const
{
    std::lock_guard lock(mutex);
    return settings;
}

QByteArray FcbSim::Image() const
{
    std::lock_guard lock(mutex);
    return image;
}

void FcbSim::SetImage(const QByteArray &i)
{
    std::lock_guard lock(mutex);
    // Truncated or zero-padded to 2048 bytes, so PageOf and page stores, which reach up to offset
    // 128*15+128, stay in range.
    image = i.left(2048).leftJustified(2048, '\0');
}

void FcbSim::SetStoredCallback(std::function<void(const QByteArray &)> stored)
{
    std::lock_guard lock(mutex);
    onStored = std::move(stored);
}

// Six bytes that every message starts with, so the command byte always sits at index 6.
QByteArray FcbSim::Header()
{
    return QByteArray::fromHex("F000203201"
                               "0C");
}

QByteArray FcbSim::MakeImage(quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray i(2048, '\0');
    for (char &c : i)
        c = char(random.bounded(256));
    return i;
}

QByteArray FcbSim::DumpOf(const QByteArray &i)
{
    QByteArray m = Header();
    m.append(char(0x0F));
    m.append(SimPacking::Pack7in8(i));
    m.append(char(0xF7));
    return m;
}

QByteArray FcbSim::PageOf(const QByteArray &i, int page)
{
    QByteArray m = Header();
    m.append(char(0x10 + page));
    m.append(SimPacking::Pack7in8(i.mid(128 * page, 128)));
    m.append(char(0xF7));
    return m;
}

void FcbSim::Acknowledge(quint8 a, quint8 b)
{
    QByteArray m = Header();
    m.append(char(a));
    m.append(char(b));
    m.append(char(0xF7));
    Send(m);
}

void FcbSim::Handle(const QByteArray &m)
{
    // The shortest accepted message is the header, a command byte and F7, 8 bytes.
    if (m.size() < 8 || !m.startsWith(Header()) || quint8(m.back()) != 0xF7)
        return;
    const quint8 command = quint8(m[6]);
    if (m.size() == 8) {
        if (command == 0x40) {
            QByteArray reply = Header();
            reply.append(char(settings.versionByte6));
            reply.append(char(settings.versionByte7));
            reply.append(char(0xF7));
            Send(reply);
        } else if (command == 0x4F) {
            if (settings.dumpPrefix)
                Send(m.left(7));
            Send(DumpOf(image));
        } else if (command >= 0x50 && command <= 0x5F && settings.pages) {
            // The page index is the low nibble: for example, 0x53 sends image bytes 384 to 511.
            Send(PageOf(image, command - 0x50));
        }
        return;
    }
    // The requests above are still answered with SysEx receive off; only stores are ignored.
    if (!settings.sysexReceive)
        return;
    QByteArray data;
    // 2352 = 6 header bytes + command + 2344 packed bytes + F7; those are unpacked to 2048 bytes,
    // and if that fails nothing is stored or acknowledged.
    if (command == 0x0F && m.size() == 2352) {
        if (SimPacking::Unpack7in8(m.mid(7, 2344), 2048, data)) {
            image = data;
            if (onStored)
                onStored(image);
            if (settings.acknowledges)
                Acknowledge(0x12, 0x28);
        }
    } else if (command >= 0x10 && command <= 0x1F && m.size() == 160 && settings.pages) {
        if (SimPacking::Unpack7in8(m.mid(7, 152), 128, data)) {
            image.replace(128 * (command - 0x10), 128, data);
            if (onStored)
                onStored(image);
            // Page stores are acknowledged whatever the acknowledges setting says.
            Acknowledge(0x01, 0x18);
        }
    }
}
