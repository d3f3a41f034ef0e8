/*
 * Keeps a classic FCB1010 setup as 100 presets plus an array of global bytes, and converts it to
 * and from three byte forms: the memory image the unit holds, the SysEx patch dump the generator
 * builds from that image, and the setup file (a length, version and FCB-Zel header, the image,
 * then length-prefixed names and comments). BuildImage rebuilds all three from the presets and
 * globals, in that order, and must run before any of them is read; LoadImage goes the other way
 * and leaves them as they were. The image layout follows the FCB-Zel global: the factory layout
 * keeps the bytes this program does not edit in factoryBytes and writes them back on every build,
 * while the FCB-Zel layout adds a four-byte extension record per slot and version marks. In
 * stompbox mode slots and preset indices differ, mapped by SlotToIndex. The setup is also rendered
 * as fixed-width grid text, a text export and HTML overview pages.
 */
#include "FCBSetup.h"

#include "ByteReader.h"
#include "FCBPreset.h"
#include "FCBSysexGenerator.h"

#include <QDate>
#include <QSaveFile>

#include <algorithm>

namespace {
// Offsets of the memory image.
constexpr int ExtensionOffset = 1600;
// Each channel global is written at ChannelOffset plus its own index.
constexpr int ChannelOffset = 2016;
// From here on the two layouts differ: FCB-Zel writes flag bytes, velocity, two version marks and
// four calibration bytes.
constexpr int ZelFlags1Offset = 2026;
constexpr int ZelFlags2Offset = 2027;
constexpr int ZelVelocityOffset = 2031;
constexpr int MarkOffset = 2032;
constexpr int ZelCalibrationOffset = 2034;

// The factory firmware keeps its two flag bytes where FCB-Zel writes its version marks.
constexpr int FactoryFlags1Offset = 2032;
constexpr int FactoryFlags2Offset = 2033;
// Flag bits this program edits in the factory image; the others are kept as read.
constexpr quint8 FactoryFlags1Known = 0xCE;
// BuildMemoryImage merges each factory flag byte: the known bits from Flags1 or Flags2, the rest
// from factoryBytes.
constexpr quint8 FactoryFlags2Known = 0x1E;

// Every dump starts with these six bytes; byte 6 then names the command, 0x0F for the whole dump
// and 0x10 for the paged one.
const char DumpHeader[] = {'\xF0', '\x00', '\x20', '\x32', '\x01', '\x0C'};

// Bit 0 is the lowest bit; the result is 0 or 1.
bool Bit(quint8 byte, int bit)
{
    return (byte >> bit) & 1;
}
} // namespace

// The generator is parented to this setup; factoryBytes holds the captured defaults until a
// factory image is read.
FCBSetup::FCBSetup(QObject *parent)
    : QObject(parent), generator(new FCBSysexGenerator(this)), factoryBytes(DefaultFactoryBytes())
{
    // Set before the presets are made, since each preset's constructor reads the firmware bytes
    // from this setup.
    globals[GlobalZelFirmware] = 0;
    globals[GlobalFirmware103] = 1;
    globals[GlobalTogglingAllowed] = 0;
    for (int i = 0; i < PresetCount; ++i)
        presets[i] = new FCBPreset(this, i);
    // Reset also builds the byte forms, so they are ready right after construction.
    Reset(true);
}

FCBSetup::~FCBSetup()
{
    // The setup owns its presets: they are made with no QObject parent.
    for (FCBPreset *p : presets)
        delete p;
}

// What the factory captures hold in the bytes this program does not edit. The pedal
// calibration is that of the unit the captures came from: a setup that never saw a unit
// has no better values, and zeros would leave the pedals without travel.
QByteArray FCBSetup::DefaultFactoryBytes()
{
    // The extension area and the bytes from the first FCB-Zel flag byte up to the marks are filled
    // with 0xFF; IsFactoryImage reads 0xFF at the velocity offset as a factory image.
    QByteArray bytes(ImageSize, '\0');
    for (int i = ExtensionOffset; i < ChannelOffset; ++i)
        bytes[i] = char(0xFF);
    for (int i = ZelFlags1Offset; i < MarkOffset; ++i)
        bytes[i] = char(0xFF);
    // Both flag bytes keep only the bits this program does not edit: 0xC0 & ~0xCE and 0x14 & ~0x1E
    // are both 0, so every bit set in the capture is one the globals supply at build time.
    bytes[FactoryFlags1Offset] = char(0xC0 & ~FactoryFlags1Known);
    bytes[FactoryFlags2Offset] = char(0x14 & ~FactoryFlags2Known);
    bytes[2044] = char(0x0F);
    bytes[2045] = char(0xEC);
    bytes[2046] = char(0x0E);
    bytes[2047] = char(0xE6);
    return bytes;
}

void FCBSetup::Reset(bool resetNames)
{
    // Content first, then all byte forms are rebuilt from it.
    ResetContent(resetNames);
    BuildImage();
}

void FCBSetup::ResetFor(bool zelFirmware)
{
    // The firmware first: a blank preset's states follow it.
    globals[GlobalZelFirmware] = zelFirmware ? 1 : 0;
    Reset(true);
}

void FCBSetup::ResetContent(bool resetNames)
{
    // The presets are reset first; each reads the FCB-Zel byte for its relay and pedal defaults.
    for (FCBPreset *p : presets)
        p->Reset(resetNames);
    for (int i = GlobalChannelPC1; i <= GlobalChannelNote; ++i)
        globals[i] = 0;
    globals[GlobalVelocity] = 100;
    globals[GlobalCalAMin] = 0;
    globals[GlobalCalAMax] = 127;
    globals[GlobalCalBMin] = 0;
    globals[GlobalCalBMax] = 127;
    globals[GlobalCalValid] = 0;
    globals[GlobalDirectSelect] = 0;
    for (int i = GlobalStompMode; i <= GlobalBlockPcRepeat; ++i)
        globals[i] = 0;
    globals[GlobalDeviceFlag] = 1;
    // The text export header shows this version.
    formatVersion = FileVersion;
}

FCBPreset *FCBSetup::PresetAt(int index) const
{
    // Out-of-range indices give nullptr; FCBPreset asks only for 95 to 99.
    if (index < 0 || index >= PresetCount)
        return nullptr;
    return presets[index];
}

quint8 FCBSetup::Global(int index) const
{
    // An unknown index reads as 0, that is, off.
    if (index < 0 || index >= GlobalCount)
        return 0;
    return globals[index];
}

void FCBSetup::SetGlobal(int index, quint8 value)
{
    if (index >= 0 && index < GlobalCount)
        globals[index] = value;
}

quint8 FCBSetup::EffectiveVelocity() const
{
    // The factory image has no velocity byte, so notes are taken at velocity 100 there and the
    // stored byte counts only on FCB-Zel.
    return IsZel() ? globals[GlobalVelocity] : quint8(100);
}

quint8 FCBSetup::Channel(int index) const
{
    // Only channel globals are read here; any other index reads 0.
    if (index < GlobalChannelPC1 || index > GlobalChannelNote)
        return 0;
    return globals[index];
}

void FCBSetup::SetChannel(int index, quint8 value)
{
    if (index >= GlobalChannelPC1 && index <= GlobalChannelNote)
        globals[index] = value;
}

// Switching FCB-Zel off acts on every call, not only on a change: the factory firmware has
// no "unchanged" state for relays and pedals, so none may survive. It has no stompbox mode
// either, so that is switched off too (SetStompMode refuses it without FCB-Zel).
void FCBSetup::SetZelFirmware(bool on)
{
    globals[GlobalZelFirmware] = on ? 1 : 0;
    if (on)
        return;
    globals[GlobalStompMode] = 0;
    for (FCBPreset *p : presets) {
        // Only relays and pedals change; stomp states are left as they are, stompbox mode being
        // off.
        for (int *state : {&p->sw1, &p->sw2, &p->expA, &p->expB}) {
            if (*state == TriUnchanged)
                *state = TriOff;
        }
    }
}

void FCBSetup::SetFirmware103(bool on)
{
    // Each preset's cached copy is updated only when the byte changes; a new preset copies the
    // byte in its constructor.
    if ((globals[GlobalFirmware103] != 0) != on) {
        for (FCBPreset *p : presets)
            p->firmware103 = on;
    }
    globals[GlobalFirmware103] = on ? 1 : 0;
}

bool FCBSetup::HasRegularToggles() const
{
    // Global stompboxes do not count: they toggle in stompbox mode without needing toggling
    // allowed.
    return std::any_of(presets.begin(), presets.end(),
                       [](const FCBPreset *p) { return p->toggle && !p->IsGlobalStompbox(); });
}

void FCBSetup::SetTogglingAllowed(bool on)
{
    // Only on turning toggling off: regular toggling presets lose the flag and both alternates,
    // while global stompboxes keep theirs.
    if (globals[GlobalTogglingAllowed] && !on) {
        for (FCBPreset *p : presets) {
            if (!p->toggle || p->IsGlobalStompbox())
                continue;
            p->toggle = false;
            // A second value no preset sends stays out of the file.
            p->cc1Alt = 0;
            p->cc2Alt = 0;
        }
    }
    globals[GlobalTogglingAllowed] = on ? 1 : 0;
}

void FCBSetup::SetDirectSelect(bool on)
{
    // Direct Select and stompbox mode exclude each other; turning Direct Select off leaves the
    // stompbox byte as it is.
    globals[GlobalDirectSelect] = on ? 1 : 0;
    if (on)
        globals[GlobalStompMode] = 0;
}

void FCBSetup::SetOperationMode(int mode, bool stompsOnLowerRow)
{
    // Mode 1 is stompbox mode, 2 is Direct Select and any other value is normal; stompbox mode
    // takes effect only on FCB-Zel.
    SetDirectSelect(mode == 2);
    SetStompMode(mode == 1);
    // The stomp row byte is stored whatever the mode.
    globals[GlobalStompsLowerRow] = stompsOnLowerRow ? 1 : 0;
}

void FCBSetup::SetStompMode(bool on)
{
    // Turning it off, or asking for it without FCB-Zel, only clears the byte; presets are
    // untouched.
    if (!on || !IsZel()) {
        globals[GlobalStompMode] = 0;
        return;
    }
    const bool wasOn = StompMode();
    globals[GlobalStompMode] = 1;
    globals[GlobalDirectSelect] = 0;
    // Already on: presets keep what they hold, so only the change from off sets them up.
    if (wasOn)
        return;
    for (int i = 0; i < PresetCount; ++i) {
        FCBPreset *p = presets[i];
        // Presets 0 to 94 start with every stomp unchanged; 95 to 99 become toggling stompboxes
        // with both CC values at 127 and relays unchanged.
        if (i <= 94) {
            for (int &s : p->stomp)
                s = TriUnchanged;
        } else {
            p->toggle = true;
            p->cc1Value = 127;
            p->cc2Value = 127;
            p->sw1 = TriUnchanged;
            p->sw2 = TriUnchanged;
        }
    }
}

// Makes this setup what the file of from would load as, keeping the calibration, the 1.0.3 and
// toggling bytes and the unit's own bytes that from held; from may be this setup.
void FCBSetup::CopyFileForm(FCBSetup &from)
{
    from.BuildImage();
    // Taken before the load, which overwrites them when the two are one.
    const QByteArray file = from.fileImage;
    const std::array<quint8, GlobalCount> kept = from.globals;
    const QByteArray unitBytes = from.factoryBytes;
    const bool unitBytesRead = from.factoryBytesRead;
    LoadImage(file, true);
    // The calibration globals are restored from the copy taken before the load.
    for (int i = GlobalCalAMin; i <= GlobalCalValid; ++i)
        globals[i] = kept[i];
    // Through SetFirmware103 so the presets' cached copies follow.
    SetFirmware103(kept[GlobalFirmware103] != 0);
    globals[GlobalTogglingAllowed] = kept[GlobalTogglingAllowed];
    factoryBytes = unitBytes;
    factoryBytesRead = unitBytesRead;
    // Rebuilt because LoadImage leaves the byte forms as they were.
    BuildImage();
}

// In stompbox mode each ten slots hold five presets and five global-stompbox positions: the first
// five slots of bank b map to presets 5b to 5b+4, the last five to 5b+50 to 5b+54. Slot 37 is
// preset 67, slot 12 is preset 7, and slots 95 to 99 stay 95 to 99.
int FCBSetup::SlotToIndex(int slot) const
{
    // -1 marks a slot outside 0 to 99.
    if (slot < 0 || slot >= PresetCount)
        return -1;
    if (!StompMode())
        return slot;
    const int b = slot / 10;
    const int s = slot % 10;
    return s < 5 ? b * 5 + s : b * 5 + s + 45;
}

bool FCBSetup::Equals(const FCBSetup *other) const
{
    // A null setup is never equal.
    if (!other)
        return false;
    for (int i = GlobalChannelPC1; i <= GlobalChannelNote; ++i) {
        if (globals[i] != other->globals[i])
            return false;
    }
    // Further global bytes that both layouts carry, compared by index.
    for (int i : {26, 22, 23, 20, 21, 16, 24, 27, 25}) {
        if (globals[i] != other->globals[i])
            return false;
    }
    // The device flag, stompbox mode and the stomp row live only in the FCB-Zel image; a
    // factory unit gives them no place, so a read-back cannot confirm them.
    if (IsZel()) {
        for (int i : {28, 18, 19}) {
            if (globals[i] != other->globals[i])
                return false;
        }
    }
    // Compared as effective velocity, so a factory setup's stored byte does not count.
    if (EffectiveVelocity() != other->EffectiveVelocity())
        return false;
    for (int i = 0; i < PresetCount; ++i) {
        if (!presets[i]->Equals(other->presets[i]))
            return false;
    }
    return true;
}

// ---- memory image ----

void FCBSetup::SlotRecord(const FCBPreset *p, char *r) const
{
    // Each of the 16 bytes holds a 7-bit value, with bit 7 as a flag: set for a disabled PC, CC or
    // note, or for a relay or pedal state packed beside a CC value or pedal byte.
    auto v = [](quint8 value, bool flag) { return char((value & 0x7F) | (flag ? 0x80 : 0)); };
    r[0] = v(p->pc[0], !p->pcEnabled[0]);
    r[1] = v(p->pc[1], !p->pcEnabled[1]);
    r[2] = v(p->pc[2], !p->pcEnabled[2]);
    // In stompbox mode byte 3 of presets 0 to 94 packs stomps 1 to 4, on bits in the low nibble
    // and unchanged bits in the high one: stomps on, off, unchanged and on give 0x01 | 0x40 | 0x08
    // = 0x49. Stomp 5 goes to the extension record.
    if (StompMode() && p->Index() <= 94) {
        quint8 bits = 0;
        for (int k = 0; k < 4; ++k) {
            if (p->stomp[k] == TriOn)
                bits |= quint8(1 << k);
            else if (p->stomp[k] == TriUnchanged)
                bits |= quint8(1 << (k + 4));
        }
        r[3] = char(bits);
    } else {
        r[3] = v(p->Pc4Value(), !p->Pc4Enabled());
    }
    r[4] = v(p->pc[4], !p->pcEnabled[4]);
    r[5] = v(p->cc1Controller, !p->cc1Enabled);
    // Relay 1 on sets bit 7 of the CC1 value byte and relay 1 unchanged sets it on the pedal A
    // maximum byte; relay 2 uses the CC2 value and pedal B maximum bytes in the same way.
    r[6] = v(p->cc1Value, p->sw1 == TriOn);
    r[7] = v(p->cc2Controller, !p->cc2Enabled);
    r[8] = v(p->cc2Value, p->sw2 == TriOn);
    // Pedal A off sets bit 7 of its CC byte and unchanged sets it on its minimum byte; pedal B
    // follows on bytes 12 and 13.
    r[9] = v(p->expACC, p->expA == TriOff);
    r[10] = v(p->expAMin, p->expA == TriUnchanged);
    r[11] = v(p->expAMax, p->sw1 == TriUnchanged);
    r[12] = v(p->expBCC, p->expB == TriOff);
    r[13] = v(p->expBMin, p->expB == TriUnchanged);
    r[14] = v(p->expBMax, p->sw2 == TriUnchanged);
    r[15] = v(p->note, !p->noteEnabled);
}

// Writing leaves the preset as it is: what it shows of its alternative values is already
// what the record keeps.
void FCBSetup::ExtensionRecord(const FCBPreset *p, char *r) const
{
    // Stomp 5 is bit 6 for on and bit 7 for unchanged; off leaves both clear.
    const int s5 = p->stomp[4];
    r[0] = char(s5 == TriOn ? 0x40 : (s5 == TriUnchanged ? 0x80 : 0x00));
    if (!p->KeepsAlternates()) {
        // Without firmware 1.0.3 a momentary effect has no alternative values.
        r[1] = char(0x81);
        r[2] = char(0x81);
    } else {
        // Bit 7 of each alternate byte is clear when the preset toggles; LoadMemoryImage reads the
        // toggle flag from byte 1 only.
        r[1] = char((p->cc1Alt & 0x7F) | (p->toggle ? 0 : 0x80));
        r[2] = char((p->cc2Alt & 0x7F) | (p->toggle ? 0 : 0x80));
    }
    // Without firmware 1.0.3 this byte is 0; with it PC4 has a byte of its own here, so a
    // stompbox-mode preset keeps a PC4 beside its stomp bits.
    r[3] = globals[GlobalFirmware103] ? char((p->Pc4Value() & 0x7F) | (p->Pc4Enabled() ? 0 : 0x80))
                                      : char(0);
}

quint8 FCBSetup::Flags1() const
{
    // The relay mode bits are set for toggling, not for momentary, so a zero byte means momentary
    // relays; DecodeFlags1 reverses each bit the same way.
    quint8 f = 0;
    if (globals[GlobalTapTempoDisabled])
        f |= 0x02;
    if (globals[GlobalRelay1NormallyClosed])
        f |= 0x04;
    if (globals[GlobalRelay2NormallyClosed])
        f |= 0x08;
    if (!globals[GlobalRelay2Momentary])
        f |= 0x40;
    if (!globals[GlobalRelay1Momentary])
        f |= 0x80;
    return f;
}

quint8 FCBSetup::Flags2() const
{
    // The stomp row bit is set for the upper row, so a zero byte means stomps on the lower row.
    quint8 f = 0;
    if (globals[GlobalDirectSelect])
        f |= 0x02;
    if (globals[GlobalRunningStatus])
        f |= 0x04;
    if (globals[GlobalBlockPcRepeat])
        f |= 0x08;
    if (globals[GlobalMidiMerge])
        f |= 0x10;
    if (globals[GlobalDeviceFlag])
        f |= 0x20;
    if (globals[GlobalStompMode])
        f |= 0x40;
    if (!globals[GlobalStompsLowerRow])
        f |= 0x80;
    return f;
}

void FCBSetup::DecodeFlags1(quint8 f)
{
    // Bits 0, 4 and 5 are not read.
    globals[GlobalTapTempoDisabled] = Bit(f, 1);
    globals[GlobalRelay1NormallyClosed] = Bit(f, 2);
    globals[GlobalRelay2NormallyClosed] = Bit(f, 3);
    globals[GlobalRelay2Momentary] = !Bit(f, 6);
    globals[GlobalRelay1Momentary] = !Bit(f, 7);
}

// The factory firmware has no stompbox mode; its flag bits 0 and 5 to 7 are kept as read.
void FCBSetup::DecodeFlags2(quint8 f, bool factory)
{
    globals[GlobalDirectSelect] = Bit(f, 1);
    globals[GlobalRunningStatus] = Bit(f, 2);
    globals[GlobalBlockPcRepeat] = Bit(f, 3);
    globals[GlobalMidiMerge] = Bit(f, 4);
    if (factory)
        return;
    // Only the FCB-Zel image carries the device flag, stompbox mode and the stomp row in this
    // byte.
    globals[GlobalDeviceFlag] = Bit(f, 5);
    // Both modes at once is no state the program can show: the controller dialog and the
    // window take such a setup for Direct Select, so the presets are read that way too
    // (as SetDirectSelect would leave them).
    globals[GlobalStompMode] = Bit(f, 6) && !Bit(f, 1);
    globals[GlobalStompsLowerRow] = !Bit(f, 7);
}

void FCBSetup::BuildMemoryImage()
{
    memoryImage.resize(ImageSize);
    char *image = memoryImage.data();
    // Slot j's record sits at 16 × j and holds the preset SlotToIndex gives, so in stompbox mode
    // the global stompboxes keep slots 95 to 99.
    for (int j = 0; j < PresetCount; ++j)
        SlotRecord(presets[SlotToIndex(j)], image + 16 * j);
    const bool factory = !IsZel();
    if (factory) {
        // The factory extension area is copied back as read, or as the captured defaults.
        std::copy(factoryBytes.cbegin() + ExtensionOffset, factoryBytes.cbegin() + ChannelOffset,
                  image + ExtensionOffset);
    } else {
        // FCB-Zel writes four extension bytes per slot from ExtensionOffset, then zeros up to the
        // channel bytes.
        for (int j = 0; j < PresetCount; ++j)
            ExtensionRecord(presets[SlotToIndex(j)], image + ExtensionOffset + 4 * j);
        std::fill(image + 2000, image + ChannelOffset, char(0));
    }
    for (int i = GlobalChannelPC1; i <= GlobalChannelNote; ++i)
        image[ChannelOffset + i] = char(globals[i]);
    if (factory) {
        // The factory tail is copied back whole before its two flag bytes are merged with the
        // globals.
        std::copy(factoryBytes.cbegin() + ZelFlags1Offset, factoryBytes.cend(),
                  image + ZelFlags1Offset);
        image[FactoryFlags1Offset] =
            char(Flags1() | (quint8(factoryBytes[FactoryFlags1Offset]) & ~FactoryFlags1Known));
        image[FactoryFlags2Offset] =
            char((Flags2() & FactoryFlags2Known) |
                 (quint8(factoryBytes[FactoryFlags2Offset]) & ~FactoryFlags2Known));
    } else {
        // Everything in the FCB-Zel tail but the flags, velocity and marks is written as 0, the
        // calibration bytes included.
        std::fill(image + ZelFlags1Offset, image + ImageSize, char(0));
        image[ZelFlags1Offset] = char(Flags1());
        image[ZelFlags2Offset] = char(Flags2());
        image[ZelVelocityOffset] = char(globals[GlobalVelocity]);
        // The marks 8 and 14 make DetectFirmware103 true (mark 14, version 8 > 7); 0 and 0 make it
        // false.
        image[MarkOffset] = char(globals[GlobalFirmware103] ? 8 : 0);
        image[MarkOffset + 1] = char(globals[GlobalFirmware103] ? 14 : 0);
    }
}

void FCBSetup::BuildImage()
{
    // The order matters: the generator and the file image both read the memory image just built.
    BuildMemoryImage();
    generator->BuildPatchdump(memoryImage, patchdump, pages);
    BuildFileImage();
}

bool FCBSetup::DetectFirmware103(quint8 mark1, quint8 mark2)
{
    // The first mark is read signed, so bytes of 0x80 and up fail: (8, 14) and (3, 15) pass, (7,
    // 14) and (2, 30) do not.
    const auto version = qint8(mark1);
    return (mark2 == 14 && version > 7) ||
           ((mark2 == 15 || mark2 == 30 || mark2 == 31) && version > 2);
}

// Reads the memory image (missing bytes read as 0) into the presets and global bytes.
// Which layout applies follows the FCB-Zel byte.
void FCBSetup::LoadMemoryImage(const QByteArray &data)
{
    const QByteArray image = ByteReader(data).TakePadded(ImageSize);
    auto at = [&image](int i) { return quint8(image[i]); };
    // Follows the FCB-Zel byte the caller set before the call.
    const bool factory = !IsZel();

    for (int i = GlobalChannelPC1; i <= GlobalChannelNote; ++i)
        globals[i] = at(ChannelOffset + i);
    if (factory) {
        DecodeFlags1(at(FactoryFlags1Offset));
        DecodeFlags2(at(FactoryFlags2Offset), true);
        // The whole factory image is kept, so a later build writes the bytes this program does not
        // edit back as they came.
        factoryBytes = image;
        factoryBytesRead = true;
    } else {
        DecodeFlags1(at(ZelFlags1Offset));
        DecodeFlags2(at(ZelFlags2Offset), false);
        globals[GlobalVelocity] = at(ZelVelocityOffset);
        // Calibration is read only with firmware 1.0.3; otherwise the globals keep ResetContent's
        // 0 and 127 with CalValid 0.
        const bool fw103 = DetectFirmware103(at(MarkOffset), at(MarkOffset + 1));
        SetFirmware103(fw103);
        if (fw103) {
            globals[GlobalCalAMin] = at(ZelCalibrationOffset);
            globals[GlobalCalAMax] = at(ZelCalibrationOffset + 1);
            globals[GlobalCalBMin] = at(ZelCalibrationOffset + 2);
            globals[GlobalCalBMax] = at(ZelCalibrationOffset + 3);
            globals[GlobalCalValid] = 1;
        }
    }

    // Stompbox mode must already be decoded from the flag byte above, since the slot mapping and
    // the stomp bits depend on it.
    for (int j = 0; j < PresetCount; ++j) {
        FCBPreset *p = presets[SlotToIndex(j)];
        const int o = 16 * j;
        auto val = [&](int k) { return quint8(at(o + k) & 0x7F); };
        auto flag = [&](int k) { return Bit(at(o + k), 7); };
        p->pc[0] = val(0);
        p->pc[1] = val(1);
        p->pc[2] = val(2);
        p->pc[4] = val(4);
        p->pcEnabled[0] = !flag(0);
        p->pcEnabled[1] = !flag(1);
        p->pcEnabled[2] = !flag(2);
        p->pcEnabled[4] = !flag(4);
        p->cc1Controller = val(5);
        p->cc1Enabled = !flag(5);
        p->cc1Value = val(6);
        p->cc2Controller = val(7);
        p->cc2Enabled = !flag(7);
        p->cc2Value = val(8);
        p->expACC = val(9);
        p->expAMin = val(10);
        p->expAMax = val(11);
        p->expBCC = val(12);
        p->expBMin = val(13);
        p->expBMax = val(14);
        p->note = val(15);
        p->noteEnabled = !flag(15);
        // The factory firmware reads a relay from its on bit and a pedal from its off bit and
        // ignores the 'unchanged' bits: a factory setup holds what the unit does.
        auto unchanged = [&](int k) { return !factory && flag(k); };
        // A relay is unchanged from bit 7 of its pedal maximum byte (FCB-Zel only), otherwise on
        // from bit 7 of its CC value byte; a pedal is unchanged from its minimum byte, otherwise
        // off from its CC byte.
        p->sw1 = unchanged(11) ? TriUnchanged : (flag(6) ? TriOn : TriOff);
        p->sw2 = unchanged(14) ? TriUnchanged : (flag(8) ? TriOn : TriOff);
        p->expA = unchanged(10) ? TriUnchanged : (flag(9) ? TriOff : TriOn);
        p->expB = unchanged(13) ? TriUnchanged : (flag(12) ? TriOff : TriOn);
        const quint8 b3 = at(o + 3);
        // Slots 0 to 94 hold presets 0 to 94 under either mapping, so testing the slot matches
        // SlotRecord's test of the preset index.
        if (StompMode() && j <= 94) {
            for (int k = 0; k < 4; ++k)
                p->stomp[k] = Bit(b3, k + 4) ? TriUnchanged : (Bit(b3, k) ? TriOn : TriOff);
        } else {
            p->pc[3] = b3 & 0x7F;
            p->pcEnabled[3] = !Bit(b3, 7);
        }
    }
    if (factory)
        return;

    for (int j = 0; j < PresetCount; ++j) {
        FCBPreset *p = presets[SlotToIndex(j)];
        const int o = ExtensionOffset + 4 * j;
        const quint8 e0 = at(o);
        // The extension record gives stomp 5, the toggle flag from a clear bit 7 of byte 1, and
        // both alternates.
        p->stomp[4] = Bit(e0, 7) ? TriUnchanged : (Bit(e0, 6) ? TriOn : TriOff);
        p->toggle = !Bit(at(o + 1), 7);
        p->cc1Alt = at(o + 1) & 0x7F;
        p->cc2Alt = at(o + 2) & 0x7F;
        // ExtensionRecord writes 0x81 for alternates the image cannot keep, which would read back
        // as 1; they become 0 again.
        if (!globals[GlobalFirmware103] && StompMode() && j >= 95 && !p->toggle) {
            p->cc1Alt = 0;
            p->cc2Alt = 0;
        }
        // With firmware 1.0.3 a stompbox-mode preset reads PC4 from the extension's byte 3, as
        // ExtensionRecord writes it.
        if (StompMode() && j <= 94 && globals[GlobalFirmware103]) {
            p->pc[3] = at(o + 3) & 0x7F;
            p->pcEnabled[3] = !Bit(at(o + 3), 7);
        }
    }
}

int FCBSetup::DeclaredFileLength(const QByteArray &bytes)
{
    // Byte 0 counts 32768s, byte 1 counts 256s in seven bits and byte 2 holds the rest: a length
    // of 4000 is written 0, 15, 160 and reads back as 15 × 256 + 160 = 4000.
    return ByteReader::At(bytes, 0) * 32768 + ByteReader::At(bytes, 1) * 256 +
           ByteReader::At(bytes, 2);
}

bool FCBSetup::HasFileHeader(const QByteArray &bytes)
{
    // Byte 3 is the version byte; read signed, only 0x50 to 0x7F pass.
    return bytes.size() >= 4 && qint8(bytes[3]) > 0x4F;
}

bool FCBSetup::IsSetupFile(const QByteArray &bytes)
{
    // A file cut short would otherwise read its missing bytes as zeros: a setup that is not
    // the one stored.
    return HasFileHeader(bytes) && bytes.size() >= FileHeaderSize + ImageSize &&
           bytes.size() >= DeclaredFileLength(bytes);
}

QString FCBSetup::FileRefusal(const QByteArray &bytes)
{
    const QString notClassic = QStringLiteral("This is not an FCB1010 setup");
    // A whole file, or one that does not look like a setup, gets the plain refusal; only a file
    // that seems cut short gets the detailed text.
    if (!HasFileHeader(bytes) || IsSetupFile(bytes))
        return notClassic;
    // A length field no file of this format can have: bytes that only share the version
    // byte, not a file that lost its end.
    const int declared = DeclaredFileLength(bytes);
    if (ByteReader::At(bytes, 1) >= 0x80 || declared > MaxFileLength)
        return notClassic;
    // The whole length is the declared one but never less than header plus image, and the part
    // named is the one the data ends in.
    const int whole = std::max(declared, FileHeaderSize + ImageSize);
    const qsizetype size = bytes.size();
    const QString part = size < FileHeaderSize              ? QStringLiteral("header")
                         : size < FileHeaderSize + ImageSize ? QStringLiteral("memory image")
                                                             : QStringLiteral("names and comments");
    return QStringLiteral("This FCB1010 setup is cut short: it ends after %1 of its %2 bytes, "
                          "in its %3.")
        .arg(size)
        .arg(whole)
        .arg(part);
}

bool FCBSetup::LoadImage(const QByteArray &bytes, bool fileForm)
{
    lastError.clear();
    // Everything is checked before the setup is touched: a refused file leaves it as it
    // was.
    if (fileForm && !IsSetupFile(bytes)) {
        lastError = FileRefusal(bytes);
        return false;
    }
    // The byte forms are left alone: every user of them builds them first.
    ResetContent(fileForm);
    // In file form the FCB-Zel byte comes from header byte 4 before the image is read, since the
    // layout follows it; names are reset and read only in file form.
    if (fileForm) {
        globals[GlobalZelFirmware] = bytes[4] != 0 ? 1 : 0;
        LoadMemoryImage(bytes.mid(FileHeaderSize, ImageSize));
        LoadNames(bytes);
    } else {
        // A dump carries no names: ResetContent(false) kept them, and the FCB-Zel byte stays what
        // the caller set.
        LoadMemoryImage(bytes);
    }
    return true;
}

// ---- setup file ----

namespace {
// One byte per character; what Latin-1 cannot hold becomes '?'. The length byte limits a
// text to 255 characters.
void AppendText(QByteArray &block, const QString &text)
{
    const QString cut = text.left(255);
    QByteArray bytes;
    bytes.reserve(cut.size());
    for (QChar c : cut)
        bytes += c.unicode() < 0x100 ? char(c.unicode()) : '?';
    // The length byte counts the bytes written, at most 255 after the cut.
    block += char(bytes.size());
    block += bytes;
}

// Reads a length-prefixed text at p within the first limit bytes; returns the position
// behind it. The text ends at a zero byte; control characters become blanks.
QString ReadText(const QByteArray &data, int limit, int &p)
{
    // p moves on by the stored length even when the text stops early at a zero byte or at limit,
    // so the next text starts where the length says.
    const int n = ByteReader::At(data, p);
    QString text;
    for (int i = 0; i < n; ++i) {
        const qsizetype at = qsizetype(p) + 1 + i;
        const quint8 c = at < limit ? ByteReader::At(data, at) : 0;
        if (c == 0)
            break;
        // C0 and C1 control codes and DEL become blanks.
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        text += control ? QLatin1Char(' ') : QLatin1Char(char(c));
    }
    p += 1 + n;
    return text;
}
} // namespace

void FCBSetup::BuildFileImage()
{
    // All names come first, then all comments, in preset order.
    namesBlock.clear();
    for (const FCBPreset *p : presets)
        AppendText(namesBlock, p->GetName());
    for (const FCBPreset *p : presets)
        AppendText(namesBlock, p->GetComment());
    // The length covers header, image and the names block.
    const int length = FileHeaderSize + ImageSize + int(namesBlock.size());
    fileImage.clear();
    fileImage.reserve(length);
    // Encoded as DeclaredFileLength reads it.
    fileImage += char(length >> 15);
    fileImage += char((length >> 8) & 0x7F);
    fileImage += char(length & 0xFF);
    fileImage += char(FileVersion);
    // Byte 4 is the FCB-Zel byte that LoadImage reads first.
    fileImage += char(globals[GlobalZelFirmware]);
    fileImage += memoryImage;
    fileImage += namesBlock;
}

// The name and comment loop stops at the header's length and at the end of the data,
// whichever comes first; presets behind it keep their reset names and empty comments.
void FCBSetup::LoadNames(const QByteArray &bytes)
{
    // The smaller of the declared length and the real size, so neither a short file nor trailing
    // bytes are read past.
    const int limit = std::min(DeclaredFileLength(bytes), int(bytes.size()));
    int p = FileHeaderSize + ImageSize;
    for (FCBPreset *preset : presets) {
        if (p >= limit)
            return;
        preset->SetName(ReadText(bytes, limit, p));
    }
    for (FCBPreset *preset : presets) {
        if (p >= limit)
            return;
        preset->SetComment(ReadText(bytes, limit, p));
    }
}

// ---- patchdump ----

bool FCBSetup::FromSysEx(const QByteArray &message)
{
    QByteArray image;
    // Loads the dump in the layout of the FCB-Zel byte as it stands.
    return UnpackDump(message, image) && LoadImage(image, false);
}

bool FCBSetup::ImportSysEx(const QByteArray &message)
{
    QByteArray image;
    if (!UnpackDump(message, image))
        return false;
    // The layout is chosen from the image itself before the load.
    globals[GlobalZelFirmware] = IsFactoryImage(image) ? 0 : 1;
    return LoadImage(image, false);
}

bool FCBSetup::IsFactoryImage(const QByteArray &image)
{
    // FCB-Zel keeps a 7-bit velocity here, so a byte of 0x80 or more marks a factory image;
    // DefaultFactoryBytes fills it with 0xFF.
    return ByteReader::At(image, ZelVelocityOffset) >= 0x80;
}

bool FCBSetup::UnpackDump(const QByteArray &message, QByteArray &image)
{
    lastError.clear();
    const qsizetype size = message.size();
    // Only the whole dump and the paged dump sizes are taken.
    if (size != DumpSize && size != PagedDumpSize) {
        lastError = QStringLiteral("Invalid SysEx size : %1 bytes").arg(size);
        return false;
    }
    // The expected command byte follows from the size.
    const char command = size == DumpSize ? 0x0F : 0x10;
    if (!message.startsWith(QByteArray(DumpHeader, sizeof DumpHeader)) || message[6] != command ||
        quint8(message[size - 1]) != 0xF7) {
        lastError = QStringLiteral("SysEx with invalid header or footer");
        return false;
    }
    image.clear();
    if (size == DumpSize) {
        // The bytes between the seven-byte header and the final F7 unpack as one 7-in-8 block to
        // the image size.
        FCBSysexGenerator::Unpack7in8(QByteArrayView(message).sliced(7, DumpSize - 8), image,
                                      ImageSize);
    } else {
        // The paged dump holds 16 pages of 152 packed bytes taken back to back from offset 7, each
        // unpacked to 128 bytes and appended.
        for (int i = 0; i < 16; ++i) {
            QByteArray page;
            FCBSysexGenerator::Unpack7in8(QByteArrayView(message).sliced(7 + 152 * i, 152), page,
                                          128);
            image += page;
        }
    }
    return true;
}

// ---- table text and text export ----

// The grid edits cells by arithmetic on a fixed line length: every comment takes exactly
// 50 characters (a file may hold longer ones; the text export keeps them whole) and control
// characters in names and comments become blanks.
static QString GridLine(const FCBPreset *p, bool stompLayout, bool comments, bool pcOffset)
{
    QString line = p->TableLine(stompLayout, false, pcOffset);
    line.chop(1);
    if (comments)
        line += p->GetComment().left(50).leftJustified(50, QLatin1Char(' '));
    // Control characters and Unicode line and paragraph separators become blanks, so each row
    // stays one line of fixed length.
    for (QChar &c : line) {
        if (c.unicode() < 0x20 || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    line += QLatin1Char('\n');
    return line;
}

QString FCBSetup::GridText(bool comments, bool pcOffset) const
{
    // A separator row is padded like a data row: blanks for the comment column when comments are
    // shown, then a blank and the newline.
    const QString tail =
        (comments ? QString(50, QLatin1Char(' ')) : QString()) + QStringLiteral(" \n");
    QString text;
    text.reserve(125 * 120 + (comments ? 50 * 120 : 0));
    // Stompbox mode lists the five global stompboxes first, then presets 0 to 94 with a separator
    // before every bank of five, the first included.
    if (StompMode()) {
        const QString separator = QString(123, QLatin1Char('-')) + tail;
        for (int i = 95; i < PresetCount; ++i)
            text += GridLine(presets[i], true, comments, pcOffset);
        for (int i = 0; i <= 94; ++i) {
            if (i % 5 == 0)
                text += separator;
            text += GridLine(presets[i], true, comments, pcOffset);
        }
    } else {
        // The two alternate columns add three characters each, hence 115 against 109; separators
        // fall between banks of ten.
        const QString separator = QString(TogglingAllowed() ? 115 : 109, QLatin1Char('-')) + tail;
        for (int i = 0; i < PresetCount; ++i) {
            if (i > 0 && i % 10 == 0)
                text += separator;
            text += GridLine(presets[i], false, comments, pcOffset);
        }
    }
    // The last newline goes, so the text ends with the last row.
    text.chop(1);
    return text;
}

bool FCBSetup::ExportText(const QString &path, bool pcOffset) const
{
    const QString text = TextHeader(path) + GlobalText() + PresetTables(pcOffset);
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Latin-1, one byte per character; what it cannot hold becomes '?'.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text)
        bytes += c.unicode() < 0x100 ? char(c.unicode()) : '?';
    // A short write returns before commit.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

QString FCBSetup::TextHeader(const QString &path) const
{
    const QString rule =
        QStringLiteral(";===============================================================\n");
    // The part after the last '/', or the whole path if it has none.
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    QString text = rule;
    text += QStringLiteral(";=====      FCB1010 setup                                  =====\n");
    text += QStringLiteral(";=====                                                     =====\n");
    text += QStringLiteral(";=====      Filename : ") + fileName.leftJustified(35) +
            QStringLiteral(" =====\n");
    text += QStringLiteral(";=====      Created  : ") +
            QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).leftJustified(35) +
            QStringLiteral(" =====\n");
    // The version byte shows as high nibble and low nibble: 0x51 shows "5.1".
    text += QStringLiteral(";=====      Version  : ") + QString::number(formatVersion / 16) +
            QLatin1Char('.') + QString::number(formatVersion % 16).leftJustified(33) +
            QStringLiteral(" =====\n");
    text += rule;
    return text;
}

QString FCBSetup::GlobalText() const
{
    auto yes = [this](int i, const char *on, const char *off) {
        return QLatin1String(globals[i] ? on : off);
    };
    auto channel = [this](int i) {
        // Channels are stored from 0 and shown from 1, two digits.
        return QStringLiteral("%1").arg(globals[i] + 1, 2, 10, QLatin1Char('0'));
    };
    auto line = [](const char *label, const QString &value) {
        return QLatin1String(label) + value + QStringLiteral(" \n");
    };
    QString text;
    text += line("Enable MIDI Merge    : ", yes(GlobalMidiMerge, "true", "false"));
    text += line("Enable RunningStatus : ", yes(GlobalRunningStatus, "true", "false"));
    text += line("Disable TapTempo     : ", yes(GlobalTapTempoDisabled, "true", "false"));
    text += line("Block repeating PCs  : ", yes(GlobalBlockPcRepeat, "true", "false"));
    text += line("Direct Select mode   : ", yes(GlobalDirectSelect, "on", "off"));
    text += line("Stompbox mode        : ", yes(GlobalStompMode, "on", "off"));
    text += line("Stomps on lower row  : ", yes(GlobalStompsLowerRow, "true", "false"));
    text += line("Relay 1 mode         : ", yes(GlobalRelay1Momentary, "momentary", "toggling"));
    text +=
        line("Relay 1 actuation    : normally ", yes(GlobalRelay1NormallyClosed, "closed", "open"));
    text += line("Relay 2 mode         : ", yes(GlobalRelay2Momentary, "momentary", "toggling"));
    text +=
        line("Relay 2 actuation    : normally ", yes(GlobalRelay2NormallyClosed, "closed", "open"));
    text += line("Note velocity        : ",
                 QStringLiteral("%1").arg(globals[GlobalVelocity], 3, 10, QLatin1Char('0')));
    // The PC channel globals are indices 0 to 4.
    for (int i = 0; i < 5; ++i)
        text += QStringLiteral("MIDI channel for PC%1 : ").arg(i + 1) + channel(i) +
                QStringLiteral(" \n");
    text += line("MIDI channel for CC1 : ", channel(GlobalChannelCC1));
    text += line("MIDI channel for CC2 : ", channel(GlobalChannelCC2));
    text += line("MIDI channel for Note: ", channel(GlobalChannelNote));
    text += line("MIDI channel for EPA : ", channel(GlobalChannelExpA));
    text += line("MIDI channel for EPB : ", channel(GlobalChannelExpB));
    text += QLatin1Char('\n');
    return text;
}

namespace {
const char StompboxHeader[] = "Index | Stompbox name    | PC1 PC2 PC3 PC4 PC5 | CC1: on/off CC2: "
                              "on/off | Note| ExprA:min-max ExprB:min-max | SW | Stomps|";

QString StompPresetHeader(bool toggling)
{
    return toggling ? QStringLiteral("Index | Preset name      | PC1 PC2 PC3 PC4 PC5 | "
                                     "CC1:val/alt CC2:val/alt | Note| ExprA:min-max "
                                     "ExprB:min-max | SW | Stomps|")
                    : QStringLiteral("Index | Preset name      | PC1 PC2 PC3 PC4 PC5 | "
                                     "CC1:val     CC2:val     | Note| ExprA:min-max "
                                     "ExprB:min-max | SW | Stomps|");
}

QString NormalPresetHeader(bool toggling)
{
    return toggling ? QStringLiteral("Index | Preset name      | PC1 PC2 PC3 PC4 PC5 | "
                                     "CC1:val/alt CC2:val/alt| Note| ExprA:min-max  "
                                     "ExprB:min-max | SW |")
                    : QStringLiteral("Index | Preset name      | PC1 PC2 PC3 PC4 PC5 | "
                                     "CC1:val  CC2:val | Note| ExprA:min-max  ExprB:min-max "
                                     "| SW |");
}

QString Rule(int length)
{
    return QString(length, QLatin1Char('-')) + QLatin1Char('\n');
}
} // namespace

QString FCBSetup::PresetTables(bool pcOffset) const
{
    QString text;
    if (StompMode()) {
        // The stompbox table comes first, then the table of presets 0 to 94 under its own header.
        text += QLatin1String(StompboxHeader) + QLatin1Char('\n') + Rule(123);
        for (int i = 95; i < PresetCount; ++i)
            text += presets[i]->TableLine(true, true, pcOffset);
        text += Rule(123) + QLatin1Char('\n');
        text += StompPresetHeader(TogglingAllowed()) + QLatin1Char('\n') + Rule(123);
        for (int i = 0; i <= 94; ++i)
            text += presets[i]->TableLine(true, true, pcOffset);
        text += Rule(123);
    } else {
        // The same rule widths as the grid.
        const QString rule = Rule(TogglingAllowed() ? 115 : 109);
        text += NormalPresetHeader(TogglingAllowed()) + QLatin1Char('\n') + rule;
        for (int i = 0; i < PresetCount; ++i)
            text += presets[i]->TableLine(false, true, pcOffset);
        text += rule;
    }
    return text;
}

// ---- HTML overview ----

namespace {
const char Table[] = "<TABLE rules=\"groups\" style=\"font-family: Courier; font-size:7pt; "
                     "white-space:PRE\">";

QString Row(const QString &text)
{
    // Escaped, so a name or comment cannot break the markup.
    return QStringLiteral("<TR><TD>") + text.toHtmlEscaped() + QStringLiteral("</TD></TR>");
}

QString HeaderBlock(const QString &header)
{
    // The header text goes in unescaped.
    return QStringLiteral("<TBODY><TR><TD>") + header + QStringLiteral("<TR><TD> </TD></TR>") +
           QStringLiteral("</TD></TR></TBODY>");
}
} // namespace

QStringList FCBSetup::OverviewPages(bool pcOffset, int kind) const
{
    // Kind 0 gives the general page and lists, kind 1 the preset tables; any other kind gives
    // nothing.
    if (kind == 0)
        return OverviewGeneral();
    if (kind == 1)
        return OverviewPresetPages(pcOffset);
    return {};
}

QStringList FCBSetup::OverviewGeneral() const
{
    auto row = [](const char *label, const QString &value) {
        return QStringLiteral("<TR><TD>") + QLatin1String(label) + QStringLiteral("</TD><TD>") +
               value + QStringLiteral("</TD></TR>");
    };
    auto yes = [this](int i, const char *on, const char *off) {
        return QLatin1String(globals[i] ? on : off);
    };
    auto channel = [this](int i) {
        return QStringLiteral("%1").arg(globals[i] + 1, 2, 10, QLatin1Char('0'));
    };
    QString mode;
    // Direct Select is checked first, then stompbox mode, then FCB-Zel.
    if (globals[GlobalDirectSelect])
        mode = QStringLiteral("DirectSelect");
    else if (StompMode())
        mode = globals[GlobalStompsLowerRow]
                   ? QStringLiteral("Stompbox mode with stomps on the lower row")
                   : QStringLiteral("Stompbox mode with stomps on the upper row");
    else if (IsZel())
        mode = QStringLiteral("Zel normal mode");
    else
        mode = QStringLiteral("normal");

    QString page = QStringLiteral("<p><font size=+2><B>FCB1010 Setup overview</B></font></p>") +
                   QStringLiteral("<p><B>Global Configuration </B><BR>") + QStringLiteral("<BR>") +
                   QStringLiteral("<TABLE>");
    page += row("Mode of operation", mode);
    page += row("Enable MIDI merge", yes(GlobalMidiMerge, "true", "false"));
    page += row("Enable RunningStatus", yes(GlobalRunningStatus, "true", "false"));
    page += row("Disable TapTempo", yes(GlobalTapTempoDisabled, "true", "false"));
    page += row("Block repeating PCs", yes(GlobalBlockPcRepeat, "true", "false"));
    page += row("Note velocity", QString::number(globals[GlobalVelocity]));
    page += row("Relay 1 mode", yes(GlobalRelay1Momentary, "momentary", "toggling"));
    page += row("Relay 1 actuation", yes(GlobalRelay1NormallyClosed, "inverted", "normal"));
    page += row("Relay 2 mode", yes(GlobalRelay2Momentary, "momentary", "toggling"));
    page += row("Relay 2 actuation", yes(GlobalRelay2NormallyClosed, "inverted", "normal"));
    for (int i = 0; i < 5; ++i)
        page += QStringLiteral("<TR><TD>MIDI channel for PC%1</TD><TD>").arg(i + 1) + channel(i) +
                QStringLiteral("</TD></TR>");
    page += row("MIDI channel for CC1", channel(GlobalChannelCC1));
    page += row("MIDI channel for CC2", channel(GlobalChannelCC2));
    page += row("MIDI channel for Note", channel(GlobalChannelNote));
    page += row("MIDI channel for EXP A&nbsp;&nbsp;", channel(GlobalChannelExpA));
    page += row("MIDI channel for EXP B&nbsp;&nbsp;", channel(GlobalChannelExpB));
    page += QStringLiteral("</TABLE>") + QStringLiteral("</p>");

    // The general page comes first, followed by the list pages.
    QStringList result{page};
    QString list = QLatin1String(Table);
    // Stompbox mode puts the stompboxes and banks 1 to 9 (presets 0 to 44) in one table and banks
    // 10 to 19 in the next; normal mode splits after bank 5.
    if (StompMode()) {
        list += QStringLiteral("<TBODY>");
        for (int i = 95; i < PresetCount; ++i)
            list += Row(presets[i]->ListLine(true));
        list += QStringLiteral("<TR><TD> </TD></TR>") + QStringLiteral("</TBODY>");
        for (int b = 1; b <= 19; ++b) {
            list += QStringLiteral("<TBODY>");
            for (int i = 5 * (b - 1); i < 5 * b; ++i)
                list += Row(presets[i]->ListLine(true));
            list += QStringLiteral("</TBODY>");
            if (b == 9 || b == 19) {
                list += QStringLiteral("</TABLE>");
                result += list;
                list = QLatin1String(Table);
            }
        }
    } else {
        for (int b = 1; b <= 10; ++b) {
            list += QStringLiteral("<TBODY>");
            for (int i = 10 * (b - 1); i < 10 * b; ++i)
                list += Row(presets[i]->ListLine(false));
            list += QStringLiteral("</TBODY>");
            if (b == 5 || b == 10) {
                list += QStringLiteral("</TABLE>");
                result += list;
                list = QLatin1String(Table);
            }
        }
    }
    return result;
}

QStringList FCBSetup::OverviewPresetPages(bool pcOffset) const
{
    QStringList result;
    const bool stomp = StompMode();
    // The preset header follows the mode and whether toggling is allowed.
    const QString h =
        stomp ? StompPresetHeader(TogglingAllowed()) : NormalPresetHeader(TogglingAllowed());
    QString page = QLatin1String(Table);
    if (stomp) {
        page += HeaderBlock(QLatin1String(StompboxHeader)) + QStringLiteral("<TBODY>");
        for (int i = 95; i < PresetCount; ++i)
            page += Row(presets[i]->TableLine(true, false, pcOffset));
        page += QStringLiteral("</TBODY>");
        page += QStringLiteral("<TBODY><TR><TD>") + QStringLiteral("<TR><TD> </TD></TR>") + h +
                QStringLiteral("<TR><TD> </TD></TR>") + QStringLiteral("</TD></TR></TBODY>");
    } else {
        page += HeaderBlock(h);
    }
    // The same banks and splits as the lists on the general page.
    const int banks = stomp ? 19 : 10;
    const int perBank = stomp ? 5 : 10;
    const int split = stomp ? 9 : 5;
    for (int b = 1; b <= banks; ++b) {
        page += QStringLiteral("<TBODY>");
        for (int i = perBank * (b - 1); i < perBank * b; ++i)
            page += Row(presets[i]->TableLine(stomp, false, pcOffset));
        page += QStringLiteral("</TBODY>");
        if (b == split) {
            page += QStringLiteral("</TABLE>");
            result += page;
            // The second table opens with the preset header again.
            page = QLatin1String(Table) + HeaderBlock(h);
        } else if (b == banks) {
            page += QStringLiteral("</TABLE>");
            result += page;
        }
    }
    return result;
}
