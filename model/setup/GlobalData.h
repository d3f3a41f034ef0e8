#pragma once

#include "SetupItem.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>

class BankList;
class CurveData;
class DataVariable;
class ExpressionPedalSetup;
class MessageGroup;
class MidiChannel;
class SetList;
class Setup;

enum ControllerType : int {
    ControllerOther = 0,
    ControllerDHM = 1,
    ControllerDH = 2,
    ControllerDHX = 3,
    ControllerDHFCB = 5,
    ControllerFCBZel = 6,
    ControllerFCB1010 = 7,
};

enum OperationMode : int {
    RegularMode = 0,
    StompboxMode = 1,
    DirectSelectMode = 2,
    DirectSelect20StompsMode = 3,
    DirectBankSelectMode = 4,
};

enum DimLedMode : int {
    NeverDim = 0,
    AlwaysDim = 1,
    DimIfNonEmpty = 2,
    DimIfOffStompbox = 3,
};

enum SlaveControllerType : int {
    SlaveFCB = 0,
    SlaveTBD = 1,
    SlaveFC200 = 2,
    SlaveFC300 = 3,
};

// Display modes of the display-mode custom commands.
enum DeviceDisplayMode : int {
    DisplayDetails = 0,
    DisplayDetailsXL = 1,
    DisplayBankPreset = 2,
    DisplayPresetXL = 3,
    DisplaySongs = 4,
    DisplaySongsXL = 5,
    DisplayBanks = 6,
    DisplayBanksXL = 7,
};

// Everything of a module setup that is not an item: modes, switches, MIDI routing, default
// pedal assignments, named channels, variables, pedal curves and free texts. The setting
// fields carry the keyword names of the global text section; editors and formats use them
// directly. Owns its channels, variables and curves; the items it refers to belong to the
// setup, except placeholders left by a reader until the references are re-attached.
// Clearing and destruction never touch the setup's items, so the setup may delete its items
// before or after this object.
class GlobalData : public QObject
{
    Q_OBJECT

public:
    static constexpr int BlockSize = 1792;
    static constexpr int DefaultExprLists = 9;
    static constexpr int ChannelCount = 16;
    static constexpr int MaxVariables = 100;
    static constexpr int CurveCount = 4;
    static constexpr int PedalCount = 8;
    static constexpr int PedalByteCount = 32;
    static constexpr int FreeTextCount = 3;
    static constexpr int FilterMask = 0x3FFFF;
    static constexpr int TempoCount = 209;
    // Data bytes of commands: plain values below 0x80, then variables, then the randoms.
    static constexpr quint8 RandomByte = 0xE4;
    static constexpr quint8 PrevRandomByte = 0xE5;

    explicit GlobalData(QObject *parent = nullptr);
    ~GlobalData() override;

    // ---- settings ------------------------------------------------------------------
    // Default expression-pedal assignments, lists 1..9 at [0..8]; not owned.
    std::array<QList<ExpressionPedalSetup *>, DefaultExprLists> DEFAULTEXPR;
    MessageGroup *HB_MIDIMSG_MACRO = nullptr;
    MessageGroup *LB_MIDIMSG_MACRO = nullptr;
    SetList *DEFAULT_SETLIST = nullptr;
    BankList *DEFAULT_BANKLIST = nullptr;

    int OPERATIONMODE = RegularMode;
    int SLAVECONTROLLER_TYPE = SlaveFCB;
    int DIM_LED_MODE = NeverDim;
    int TRIGGERNOTEOFFSET = 0;
    int NR_OF_FCBS = 1;
    int MIDI1OUTFILTER = FilterMask;
    int MIDI2OUTFILTER = FilterMask;
    quint8 MIDISTART_NUM_TAPS = 0;
    quint8 NUM_BEATS_PER_MEASURE = 0;
    quint8 MIDICONTROL_CHANNEL = 0;
    quint8 KPA_CONTROL_CHANNEL = 0;
    quint8 METRONOME_LEDMASK_L = 0;
    quint8 METRONOME_LEDMASK_H = 0;
    quint8 LED_DIMMING = 0;
    // Keyword "TIPHEEL DELAY". Holds the Regular-mode bank count chosen in the mode
    // dialogs and the setup assistant (NUM_BANKS stays 100): stored files rely on it.
    quint8 TIPHEEL_DELAY = 0;
    // Banks of fixed presets in the image. Files may hold up to 255: walks over the fixed
    // presets must bound themselves by the setup's own count.
    quint8 NUM_BANKS = 100;
    // NUM_BANKS bounded by the fixed presets that exist (100 banks and the QuickAccess bank,
    // presets 0..1009): use this for anything that walks the fixed presets.
    static constexpr int MaxFixedPresetBanks = 101;
    int FixedPresetBanks() const
    {
        return NUM_BANKS < MaxFixedPresetBanks ? NUM_BANKS : MaxFixedPresetBanks;
    }
    quint8 GLOBAL_SWITCHES_L = 0;
    quint8 GLOBAL_SWITCHES_H = 0;

    bool USE_METRONOME = false;
    bool USE_DIRECT_BANK_1 = false;
    bool USE_DIRECT_BANK_2 = false;
    bool USE_DIRECT_BANK_12 = false;
    bool BROWSE_BANKLIST = false;
    bool USE_SLAVECONTROLLER = false;
    bool USE_MIDIFILTER = false;
    bool MAP_INCOMING_CHANNELS = false;
    bool USE_MENULOCK = false;
    bool USE_UPDOWNLOCK = false;
    bool USE_ROTARY_FOR_TEMPO = false;
    bool USE_KPA = false;
    bool ACCEPT_MIDICONTROL = false;
    bool BLOCK_PC_RESEND = false;
    bool AUTO_SWITCH_DELAY = false;
    bool USE_AUTOENGAGE = false;
    bool CALCULATE_TAPTEMPO_CC = false;
    bool DISABLE_MIDI_IN_LED = false;
    bool MIDILEDS_4_DIR12 = false;
    bool ENABLE_EXPRDISPLAY = false;
    bool DELAYED_EXPRDISPLAY = false;
    bool DISPLAY_PRESETNAME = false;
    bool DISPLAY_STOMPBOXNAMES = false;
    bool SONGS_ARE_BANKS = false;
    bool BANKPRESETDISPLAY = false;
    bool DIRBANKPRESETDISPLAY = false;
    bool DISABLE_MIDI_OUT_LED = false;
    bool SHOW_MIDICLK_ON_BEAT = false;
    bool SHOW_CLK_BPM = false;
    bool SEND_MIDICLK_ON_BEAT = false;
    bool SEND_MIDIMSG_ON_BEAT = false;
    bool PC_OFFSET = false;
    bool INFINITE_SETLIST = false;
    bool INFINITE_BANKLIST = false;
    bool USE_DWN_FOR_NEXT_SONG = false;
    bool USE_DWN_FOR_NEXT_BANK = false;
    bool USE_UPDWN_AS_D1D2 = false;
    bool USE_UPDWN_FOR_PRESETS = false;
    bool MIDIIN_TO_MIDIOUT = false;
    bool MIDIIN_TO_USB = true;
    bool MSG_TO_MIDIOUT = true;
    bool MSG_TO_USB = false;
    bool SHOW_EXT_SWITCHLEDS = false;
    bool SHOW_EXT_LEDS_BELOW = false;

    int CONTROLLER_TYPE = ControllerDH;

    // Pedal bytes: [0..7] configuration of pedals 1..8, [8..15] carried only by the block,
    // [16..31] dead zones DEAD_H, DEAD_T of pedals 1..8 in pairs.
    std::array<quint8, PedalByteCount> pedalBytes{};
    // Carried only by the editor data block.
    std::array<QString, FreeTextCount> freeTexts;

    // ---- keyword table of the switches ---------------------------------------------
    struct SwitchKey
    {
        const char *key;
        bool GlobalData::*field;
    };
    // The 44 switches in declaration order.
    static const std::array<SwitchKey, 44> &Switches();

    // ---- accessors -----------------------------------------------------------------
    // Also sets OPERATIONMODE 0 and NUM_BANKS 100.
    void SetControllerType(int type);
    // The settings of a new setup, as File > New and a new module hold them: the DH-FCB in
    // Regular mode with 100 banks, incoming MIDI passed on to the MIDI port and generated
    // messages to the USB port.
    void SetNewSetupDefaults();
    // Modes 0..4 set NUM_BANKS to their bank count; other values leave it.
    void SetOperationMode(int mode);
    // List n (1..9), null otherwise.
    QList<ExpressionPedalSetup *> *DefaultExprList(int n);
    const QList<ExpressionPedalSetup *> *DefaultExprList(int n) const;

    MidiChannel *Channel(int i) const;
    QString ChannelName(int i) const;
    MidiChannel *ChannelByName(const QString &text) const;
    QStringList ActiveChannelNames() const;
    // The channel, made active when it was not (activated tells); null above 15.
    MidiChannel *UseChannel(int i, bool &activated);
    // Index of the first active channel; activates channel 0 when none is.
    int FirstActiveChannel();

    CurveData *Curve(int i) const;

    // Variables are created on demand up to the asked index (at most 99).
    DataVariable *Variable(int i);
    DataVariable *VariableAt(int i) { return Variable(i); }
    QString VariableName(int i);
    void SetVariableValue(int i, quint8 value);
    void SetVariableName(int i, const QString &name);
    DataVariable *VariableByName(const QString &text) const;
    QStringList VariableNames() const;
    int VariableCount() const { return int(variables.size()); }
    const QList<DataVariable *> &Variables() const { return variables; }

    // Foot switches 0..9.
    bool IsGlobalSwitch(int sw) const;
    void SetGlobalSwitch(int sw, bool on);

    // Pedal n in 1..8; other pedals read 0/false and change nothing.
    quint8 PedalConfig(int pedal) const;
    void SetPedalConfig(int pedal, quint8 value);
    bool PedalWiperToRing(int pedal) const;
    void SetPedalWiperToRing(int pedal, int value);
    int PedalConfigLow(int pedal) const;
    void SetPedalConfigLow(int pedal, int value);
    int PedalConfigMid(int pedal) const;
    void SetPedalConfigMid(int pedal, int value);
    bool PedalConfigBit5(int pedal) const;
    void SetPedalConfigBit5(int pedal, int value);
    bool PedalConfigBit6(int pedal) const;
    void SetPedalConfigBit6(int pedal, int value);
    // Side 0 DEAD_H, 1 DEAD_T.
    quint8 PedalDeadZone(int pedal, int side) const;
    void SetPedalDeadZone(int pedal, int side, quint8 value);

    // Settings to their defaults; leaves controller type, channels, variables, curves and
    // free texts.
    void Reset();
    // After Reset on a full clear: controller type, variables, curves, channels, texts.
    void ResetDefaults();

    // ---- data bytes ----------------------------------------------------------------
    QString DataByteText(quint8 byte, bool pcNumbering);
    QStringList DataByteChoices(bool pcNumbering, bool withRandom) const;
    quint8 DataByteFromChoice(int position) const;
    quint8 DataByteFromText(const QString &text, bool pcNumbering) const;

    // ---- names ---------------------------------------------------------------------
    static QString ControllerTypeName(int type);
    static QString OperationModeName(int mode);
    static QString DimLedModeName(int mode);
    static QString SlaveControllerName(int type);
    static QString DisplayModeName(quint8 mode);
    static int ControllerTypeFromName(const QString &name);
    static int OperationModeFromName(const QString &name);
    static int DimLedModeFromName(const QString &name);
    static int SlaveControllerFromName(const QString &name);
    static int DisplayModeFromName(const QString &name);

    static int Tempo(int index);
    // Smallest tempo-table index whose tempo is at least bpm; 0 above 312.
    static int TempoIndex(int bpm);
    static QString SwitchMaskText(int mask, bool extended);
    static QString DisplayMaskText(int mask);

    // ---- byte forms ----------------------------------------------------------------
    // The 1792-byte global data block of the image.
    QByteArray Serialize() const;
    // False for any other length, with nothing changed; references become placeholders.
    bool Deserialize(const QByteArray &block);
    // Replaces placeholders by the items the map gives for their word addresses. An entry
    // not in the map or of the wrong kind is cleared (a list entry removed) and the error
    // text names its word address. Always true.
    bool ResolveReferences(const WordAddressMap &map, QString &error);

    // The editor data block; items in image order give the comment records. complete (when
    // given) tells whether everything fit the block's length fields.
    QByteArray SerializeEditorData(const QList<SetupItem *> &items, bool *complete = nullptr) const;
    // Applies an editor data block (length bytes included). A name or text running past the
    // block refuses the whole block with nothing changed.
    bool DeserializeEditorData(const QByteArray &block, const WordAddressMap &map, QString &error);
    static QByteArray TextRecord(int id, const QString &text);

    // ---- text form -----------------------------------------------------------------
    void ExportText(QString &text, bool pcNumbering) const;
    void ExportTextFull(QString &text) const;
    // Applies one line of the global section; unknown and refused lines change nothing.
    bool Import(const QString &line, QString &error);
    // Replaces the name placeholders of a text import by the setup's items.
    void RelinkByName(Setup *setup);

    void AddDefaultExprByName(int list, const QString &name);
    void ImportChannelLine(int channel, const QString &value);
    void ImportVariableLine(int variable, const QString &value);
    void ImportPedalLine(int pedal, const QString &kind, const QString &value);

private:
    void ImportLine(const QString &line);
    void ClearReferences();
    void AppendSectionHead(QString &text) const;
    void AppendDefaultExprLines(QString &text) const;

    std::array<MidiChannel *, ChannelCount> channels{};
    QList<DataVariable *> variables;
    std::array<CurveData *, CurveCount> curves{};
    // Placeholders this object made and still holds (a reader's, until re-attached). Kept
    // apart so that clearing never has to look at the setup's own items, which may be gone.
    QSet<SetupItem *> placeholders;
};
