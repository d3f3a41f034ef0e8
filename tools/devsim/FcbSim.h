#pragma once

#include "SimDevice.h"

#include <functional>

// The FCB1010 with its factory firmware or the Zel firmware: version reply, the 2048-byte
// memory image as one patchdump or as 16 pages, and the two acknowledges. With SysEx
// receive switched off (the factory default) it ignores incoming dumps.
class FcbSim : public SimDevice
{
public:
    enum Firmware { Factory, Zel };

    struct Settings
    {
        Firmware firmware = Factory;
        quint8 versionByte6 = 27;   // 2.4.1b (factory) ...
        quint8 versionByte7 = 0x0D; // ... 0x0D factory, 0x0E/0x0F/0x1E/0x1F Zel
        bool sysexReceive = true;
        // A stored patchdump is acknowledged, as the Zel firmware does; the factory firmware
        // acknowledges no setup (FactorySettings).
        bool acknowledges = true;
        bool pages = false; // the Zel firmware from 1.0.3 on handles pages
        // Zel sends 7 bytes of its request's header before the dump (a broken SysEx the
        // program has to drop).
        bool dumpPrefix = false;
    };

    FcbSim();
    // Factory firmware 2.4.1b, which acknowledges no setup, or Zel 1.0.3 with pages.
    static Settings FactorySettings();
    static Settings ZelSettings();

    void SetSettings(const Settings &settings);
    Settings GetSettings() const;
    QByteArray Image() const;
    void SetImage(const QByteArray &image);
    // Called (under the device's lock) with the whole memory image each time a dump or a
    // page was stored.
    void SetStoredCallback(std::function<void(const QByteArray &image)> stored);

    static QByteArray Header();
    static QByteArray MakeImage(quint32 seed);
    // The patchdump (2352 bytes) and the 16 pages (160 bytes each) of an image.
    static QByteArray DumpOf(const QByteArray &image);
    static QByteArray PageOf(const QByteArray &image, int page);

protected:
    void Handle(const QByteArray &message) override;

private:
    void Acknowledge(quint8 a, quint8 b);

    Settings settings;
    QByteArray image;
    std::function<void(const QByteArray &)> onStored;
};
