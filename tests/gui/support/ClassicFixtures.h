#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

class CustomTextEdit;
class FCBGlobalConfig;
class FCBPresetConfig;
class FCBSetup;
class MainWindow;
class PresetGrid;

// Classic setups and a shown main window holding one, for the classic panel and grid tests.
namespace ClassicFixture {

// "factory": a capture from a factory-firmware unit (controller type 7);
// "zel": an FCB-Zel setup; "zel-stomp", "zel-stomp103": stompbox mode with firmware
// 1.0.3 off and on; "zel-toggle": FCB-Zel with value toggling (the window's preference on).
FCBSetup *makeSetup(const QString &kind);
int controllerType(const QString &kind);

// The slot record, extension record and global bytes of a preset in a memory image.
int slotOffset(const FCBSetup &setup, int presetIndex);
int extensionOffset(const FCBSetup &setup, int presetIndex);
constexpr int ChannelOffset = 2016;
// Flags 1 of the image: FCB-Zel and factory keep them in different places.
int flags1Offset(const FCBSetup &setup);
constexpr int ZelVelocityOffset = 2031;

// Sets the 'unchanged' bits (bit 7 of bytes 10, 11, 13 and 14) of the slot record at
// `offset`, and the relays' on bits (bytes 6 and 8) and the pedals' off bits (bytes 9
// and 12) as given.
void setUnchangedBits(QByteArray &image, int offset, bool relay1On, bool relay2On, bool pedalAOff,
                      bool pedalBOff);
// What a factory unit reads of the switch states of a memory image: those on and off bits
// of every slot. It has no 'unchanged' state and reads none of those bits.
QByteArray factorySwitchBits(const QByteArray &image);

// A shown main window that adopted a fixture setup; freed with the struct.
struct Window
{
    explicit Window(const QString &kind, bool pcOffset = true);
    ~Window();
    MainWindow *operator->() const { return w.data(); }
    FCBSetup *setup() const;
    FCBPresetConfig *presetPanel() const;
    FCBGlobalConfig *globalPanel() const;
    // Opens the grid through the window and gives its view.
    CustomTextEdit *openGrid() const;
    PresetGrid *grid() const;

    QPointer<MainWindow> w;
};

} // namespace ClassicFixture
