#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class FCBPreset;
class FCBSysexGenerator;

// Index of a global byte of a classic setup.
enum FCBGlobal : int {
    GlobalChannelPC1 = 0,
    GlobalChannelPC2 = 1,
    GlobalChannelPC3 = 2,
    GlobalChannelPC4 = 3,
    GlobalChannelPC5 = 4,
    GlobalChannelCC1 = 5,
    GlobalChannelCC2 = 6,
    GlobalChannelExpA = 7,
    GlobalChannelExpB = 8,
    GlobalChannelNote = 9,
    GlobalVelocity = 10,
    GlobalCalAMin = 11,
    GlobalCalAMax = 12,
    GlobalCalBMin = 13,
    GlobalCalBMax = 14,
    GlobalCalValid = 15,
    GlobalDirectSelect = 16,
    GlobalZelFirmware = 17,
    GlobalStompMode = 18,
    GlobalStompsLowerRow = 19,
    GlobalRelay1Momentary = 20,
    GlobalRelay2Momentary = 21,
    GlobalRelay1NormallyClosed = 22,
    GlobalRelay2NormallyClosed = 23,
    GlobalRunningStatus = 24,
    GlobalMidiMerge = 25,
    GlobalTapTempoDisabled = 26,
    GlobalBlockPcRepeat = 27,
    GlobalDeviceFlag = 28,
    GlobalFirmware103 = 29,
    GlobalTogglingAllowed = 30,
    GlobalUnused = 31,
    GlobalCount = 32
};

// A classic FCB1010 setup (factory firmware or FCB-Zel): 100 presets, 32 global bytes and
// the byte forms the setup is exchanged in (memory image, patchdump, setup file).
class FCBSetup : public QObject
{
    Q_OBJECT

public:
    static constexpr int PresetCount = 100;
    static constexpr int ImageSize = 2048;
    static constexpr int FileHeaderSize = 5;
    static constexpr quint8 FileVersion = 0x50;
    static constexpr int DumpSize = 2352;
    static constexpr int PagedDumpSize = 2440;

    explicit FCBSetup(QObject *parent = nullptr);
    ~FCBSetup() override;

    void Reset(bool resetNames);
    // The blank setup of the firmware: everything Reset gives, names too, with the relay and
    // pedal states a blank preset has there ("unchanged" with FCB-Zel, off without).
    void ResetFor(bool zelFirmware);

    FCBPreset *PresetAt(int index) const;
    quint8 Global(int index) const;
    // Direct write of a global byte (the panels); the setters below keep the presets in step.
    void SetGlobal(int index, quint8 value);
    bool IsZel() const { return globals[GlobalZelFirmware] != 0; }
    bool StompMode() const { return globals[GlobalStompMode] != 0; }
    bool TogglingAllowed() const { return globals[GlobalTogglingAllowed] != 0; }
    // Whether a preset that CC value toggling in regular presets governs toggles: one that
    // SetTogglingAllowed(false) would clear (every preset but a global stompbox).
    bool HasRegularToggles() const;
    // The velocity a Note is sent with: the global byte with FCB-Zel, else fixed.
    quint8 EffectiveVelocity() const;

    quint8 Channel(int index) const;
    void SetChannel(int index, quint8 value);

    void SetZelFirmware(bool on);
    void SetFirmware103(bool on);
    // Switching toggling off clears the toggles of the regular presets, and with them their
    // alternate values, as a reset preset holds them.
    void SetTogglingAllowed(bool on);
    void SetDirectSelect(bool on);
    void SetStompMode(bool on);
    // The operation mode the controller dialog writes (0 Regular, 1 Stompbox, 2 Direct
    // Select) with its stompbox row.
    void SetOperationMode(int mode, bool stompsOnLowerRow);

    // Makes this setup hold exactly what the other one's file holds (its file image is built
    // first), with what that image does not carry: CC value toggling allowed, the firmware
    // 1.0.3 byte of a factory setup, the pedal calibration read from a unit and the unit's
    // own bytes. The other setup may be this one.
    void CopyFileForm(FCBSetup &from);
    // Reads the setup again from its own file image: what is shown is then what a save
    // writes.
    void ReloadFileForm() { CopyFileForm(*this); }

    int SlotToIndex(int slot) const;
    bool Equals(const FCBSetup *other) const;

    void BuildImage();
    bool LoadImage(const QByteArray &bytes, bool fileForm);
    // Whether bytes read from a file carry the classic file's version byte (0x50 to 0x7F):
    // then they are a classic setup file, whole or not, and no module setup.
    static bool HasFileHeader(const QByteArray &bytes);
    // Whether LoadImage accepts them: the header, the whole memory image and at least the
    // length the header gives. The program always writes that length as the file's size.
    static bool IsSetupFile(const QByteArray &bytes);
    // Why LoadImage refuses a file: a classic file cut short says where it ends; anything
    // else is "This is not an FCB1010 setup".
    static QString FileRefusal(const QByteArray &bytes);
    // The longest file the format holds: 100 names and 100 comments of 255 characters.
    static constexpr int MaxFileLength = FileHeaderSize + ImageSize + 200 * 256;
    bool FromSysEx(const QByteArray &message);
    // A patchdump from a file, whose firmware nothing else tells: read in the layout its
    // image shows (IsFactoryImage), whatever this setup's FCB-Zel byte was. The byte then
    // says which layout was read.
    bool ImportSysEx(const QByteArray &message);
    // Whether a memory image is laid out by the factory firmware: it keeps its flags where
    // FCB-Zel keeps its version marks, and leaves the byte FCB-Zel keeps the note velocity
    // in erased (0xFF), where FCB-Zel always holds a MIDI value (below 0x80).
    static bool IsFactoryImage(const QByteArray &image);

    QString GridText(bool comments, bool pcOffset) const;
    bool ExportText(const QString &path, bool pcOffset) const;
    QString TextHeader(const QString &path) const;
    QString GlobalText() const;
    QString PresetTables(bool pcOffset) const;

    QStringList OverviewPages(bool pcOffset, int kind) const;
    QStringList OverviewGeneral() const;
    QStringList OverviewPresetPages(bool pcOffset) const;

    int FormatVersion() const { return formatVersion; }
    const QByteArray &MemoryImage() const { return memoryImage; }
    const QByteArray &FileImage() const { return fileImage; }
    const QByteArray &Patchdump() const { return patchdump; }
    const QList<QByteArray> &Pages() const { return pages; }
    const QByteArray &NamesBlock() const { return namesBlock; }
    QString LastError() const { return lastError; }

    // The factory firmware keeps bytes in its memory that this program does not edit
    // (the extension area, the bytes around its global flags and its pedal calibration).
    // They are kept as last read from a factory image and written back unchanged; they
    // describe the unit rather than the setup, so Reset keeps them.
    const QByteArray &FactoryBytes() const { return factoryBytes; }
    // True once a factory image was read, so the kept bytes (above all the pedal
    // calibration) came from a unit or its file rather than from the defaults.
    bool HasFactoryBytesFromUnit() const { return factoryBytesRead; }
    // Takes only the kept bytes of a setup read from a unit; nothing else changes.
    void TakeFactoryBytes(const FCBSetup &from)
    {
        if (!from.factoryBytesRead)
            return;
        factoryBytes = from.factoryBytes;
        factoryBytesRead = true;
    }
    static QByteArray DefaultFactoryBytes();

    QString lastError;

private:
    void ResetContent(bool resetNames);
    void BuildMemoryImage();
    void BuildFileImage();
    void SlotRecord(const FCBPreset *p, char *record) const;
    void ExtensionRecord(const FCBPreset *p, char *record) const;
    quint8 Flags1() const;
    quint8 Flags2() const;
    void DecodeFlags1(quint8 flags);
    void DecodeFlags2(quint8 flags, bool factory);
    void LoadMemoryImage(const QByteArray &image);
    // Checks the frame of a patchdump and unpacks its memory image; false with the reason.
    bool UnpackDump(const QByteArray &message, QByteArray &image);
    void LoadNames(const QByteArray &bytes);
    // The file length L of the header: byte 0 x 32768 + byte 1 x 256 + byte 2.
    static int DeclaredFileLength(const QByteArray &bytes);
    static bool DetectFirmware103(quint8 mark1, quint8 mark2);

    FCBSysexGenerator *generator;
    int formatVersion = FileVersion;
    std::array<FCBPreset *, PresetCount> presets{};
    std::array<quint8, GlobalCount> globals{};
    QList<QByteArray> pages;
    QByteArray patchdump;
    QByteArray fileImage;
    QByteArray memoryImage;
    QByteArray namesBlock;
    QByteArray factoryBytes;
    bool factoryBytesRead = false;
};
