/*
 * Holds the controller's global settings and moves them between three forms. The first is the
 * fixed-size device block (Serialize, Deserialize). The second is the editor block of names, curve
 * codes and comments (SerializeEditorData, DeserializeEditorData). The third is the text form
 * written by ExportText and ExportTextFull and read back one line at a time by Import. References
 * to macros, set lists, bank lists and expression pedal setups are read in as placeholders that
 * `placeholders` owns. Until ResolveReferences maps address placeholders or RelinkByName hands
 * name placeholders to the setup, those references are not the setup's items. Channels and curves
 * are created once and parented here; variables grow on demand through Variable.
 */
#include "GlobalData.h"

#include "BankList.h"
#include "ByteReader.h"
#include "CurveData.h"
#include "DataVariable.h"
#include "ExpressionPedalSetup.h"
#include "MessageGroup.h"
#include "MidiChannel.h"
#include "SetList.h"
#include "Setup.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

namespace {

// Index 0 stays 0. Indexes 1..161 hold 20..180 bpm in steps of one, and 162..208 hold the faster
// steps from fast[]. The whole table ascends, which the binary search in TempoIndex relies on.
constexpr std::array<int, GlobalData::TempoCount> MakeTempoTable()
{
    std::array<int, GlobalData::TempoCount> t{};
    for (int i = 1; i <= 161; ++i)
        t[i] = 19 + i; // 20..180
    constexpr int fast[] = {182, 183, 185, 187, 189, 190, 192, 194, 196, 198, 200, 202,
                            204, 206, 208, 211, 213, 215, 217, 220, 222, 225, 227, 230,
                            233, 235, 238, 241, 244, 247, 250, 253, 256, 260, 263, 267,
                            270, 274, 278, 282, 286, 290, 294, 298, 303, 308, 312};
    for (int i = 0; i < 47; ++i)
        t[162 + i] = fast[i];
    return t;
}
constexpr std::array<int, GlobalData::TempoCount> TempoTable = MakeTempoTable();
// Checks the last entry of each range, so a change to either part that breaks the layout fails at
// compile time.
static_assert(TempoTable[161] == 180 && TempoTable[208] == 312);

// Name tables indexed by value; an empty name marks a value without one.
const char *const ControllerTypeNames[] = {"other", "DHM",    "DH",      "DHX",
                                           "",      "DH_FCB", "FCB_ZEL", "FCB_1010"};
const char *const OperationModeNames[] = {"Regular mode", "Stompbox mode", "Direct Select mode",
                                          "Direct Select with 20 stomps",
                                          "Direct Bank Select mode"};
// The bank count that SetOperationMode sets for each mode, indexed like OperationModeNames.
constexpr int OperationModeBanks[] = {100, 19, 10, 12, 101};
const char *const DimLedModeNames[] = {"neverDim", "alwaysDim", "dimIfNonEmpty",
                                       "dimIfOffStompbox"};
const char *const SlaveControllerNames[] = {"FCB", "TBD", "FC200", "FC300"};
const char *const DisplayModeNames[] = {"Details", "DetailsXL", "BankPreset", "PresetXL",
                                        "Songs",   "SongsXL",   "Banks",      "BanksXL"};

// A value outside the table gives an empty name. Value 4 of ControllerTypeNames also gives an
// empty name, because its entry is empty.
template <size_t N> QString NameOf(const char *const (&names)[N], int value)
{
    if (value < 0 || value >= int(N))
        return {};
    return QString::fromLatin1(names[value]);
}

// Whole-text, case-sensitive match; fallback when nothing matches.
template <size_t N> int ValueOf(const char *const (&names)[N], const QString &name, int fallback)
{
    // Entries with an empty name are skipped, so no text can select them.
    for (int i = 0; i < int(N); ++i)
        if (names[i][0] != '\0' && name == QLatin1String(names[i]))
            return i;
    return fallback;
}

// Word address as two bytes, high byte first; 0 0 for none.
void PutWordAddress(QByteArray &block, int offset, const SetupItem *item)
{
    // Example: word address 0x0234 is written as the bytes 0x02, 0x34. A null item writes 0, 0,
    // which readers take as no reference.
    const int wa = item ? item->GetWordAddress() : 0;
    block[offset] = char((wa >> 8) & 0xFF);
    block[offset + 1] = char(wa & 0xFF);
}

int WordAddressAt(const QByteArray &block, int offset)
{
    // Reverses PutWordAddress: the first byte is the high byte.
    return (ByteReader::At(block, offset) << 8) | ByteReader::At(block, offset + 1);
}

// A placeholder carrying the word address at offset, or null when its high byte is 0 (item
// word addresses are at least 512).
template <class T> T *PlaceholderAt(const QByteArray &block, int offset, QSet<SetupItem *> &held)
{
    // Only the high byte is tested; a zero high byte means no reference, whatever the low byte
    // holds.
    if (ByteReader::At(block, offset) == 0)
        return nullptr;
    T *item = SetupItem::MakePlaceholder<T>(WordAddressAt(block, offset));
    // Recording the placeholder in `held` makes ClearReferences and DropReference the ones that
    // delete it.
    held.insert(item);
    return item;
}

template <class T> T *NamedPlaceholder(const QString &name, QSet<SetupItem *> &held)
{
    T *item = SetupItem::MakeNamedPlaceholder<T>(name);
    held.insert(item);
    return item;
}

// Clears a reference; a placeholder of ours goes with it. Real items are not touched, so
// this is safe even after the setup has destroyed its items.
template <class T> void DropReference(T *&ref, QSet<SetupItem *> &held)
{
    // Only a pointer found in `held` is deleted; any other pointer is just cleared.
    if (ref && held.remove(ref))
        delete ref;
    ref = nullptr;
}

// Checks the map before resolving, so that a missing or foreign item leaves its message.
template <class T>
void ResolveOne(T *&ref, const WordAddressMap &map, ItemType kind, QString &error,
                QSet<SetupItem *> &held)
{
    if (!ref)
        return;
    // The error text is overwritten and the resolving carries on, so after several failures only
    // the last address is reported.
    const int wa = ref->GetWordAddress();
    SetupItem *found = map.value(wa, nullptr);
    if (!found || found->GetType() != kind)
        error = QStringLiteral("Item with address %1 not found!").arg(wa);
    // From here on `held` no longer owns the placeholder, so ClearReferences will not delete it.
    // ResolveReferences treats a null result as an entry to remove.
    held.remove(ref); // resolving ends the placeholder either way
    SetupItem::ResolveReference(ref, map, TypeBit(kind));
}

// A decimal number of the text form; unreadable text reads 0 (ok tells whether it read).
int ReadNumber(const QString &text, bool *ok = nullptr, int base = 10)
{
    bool read = false;
    // Surrounding blanks are ignored: " 12 " reads 12, and "x" reads 0 with ok false. Base 2 is
    // used for the filter masks.
    const int n = text.trimmed().toInt(&read, base);
    if (ok)
        *ok = read;
    return read ? n : 0;
}

QString Key22(const QString &key)
{
    // Pads the key to 22 columns, where the text form's values start. A longer key is returned
    // unchanged.
    return key.leftJustified(22, QLatin1Char(' '));
}

QString Line(const char *key, const QString &value)
{
    return Key22(QLatin1String(key)) + value + QLatin1Char('\n');
}

QString TrueFalse(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

QString Digits(int value, int width)
{
    // Zero-padded to the given width: Digits(7, 3) gives "007".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Text forms of names: Latin-1, cut so the length fits its one-byte field.
QByteArray Latin1Field(const QString &text, bool &complete)
{
    QByteArray bytes = text.toLatin1();
    // The name is cut to 255 bytes because its length travels in one byte. `complete` is only ever
    // cleared here, so the caller must start it at true.
    if (bytes.size() > 255) {
        bytes.truncate(255);
        complete = false;
    }
    return bytes;
}

QString Latin1UpToZero(const QByteArray &bytes)
{
    // Text ends at the first zero byte; without one, all the bytes are used.
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

} // namespace

// -------------------------------------------------------------------------------------
// Construction and defaults

GlobalData::GlobalData(QObject *parent) : QObject(parent)
{
    // Channels and curves must exist before Reset and ResetDefaults run, since both dereference
    // them.
    for (int i = 0; i < ChannelCount; ++i)
        channels[i] = new MidiChannel(i, this);
    for (int i = 0; i < CurveCount; ++i)
        curves[i] = new CurveData(this);
    Reset();
    ResetDefaults();
}

GlobalData::~GlobalData()
{
    // Placeholders still held are deleted; references to real setup items are only cleared.
    ClearReferences();
    // Channels, variables and curves are children of this object.
}

const std::array<GlobalData::SwitchKey, 44> &GlobalData::Switches()
{
    // Maps each switch's text key to its bool member. Reset uses it to clear every switch, and
    // SwitchField uses it to find a member by key. The order here does not decide the export
    // order; FullExportSwitchOrder does.
    static const std::array<SwitchKey, 44> keys = {{
        {"USE_METRONOME", &GlobalData::USE_METRONOME},
        {"USE_DIRECT_BANK_1", &GlobalData::USE_DIRECT_BANK_1},
        {"USE_DIRECT_BANK_2", &GlobalData::USE_DIRECT_BANK_2},
        {"USE_DIRECT_BANK_12", &GlobalData::USE_DIRECT_BANK_12},
        {"BROWSE_BANKLIST", &GlobalData::BROWSE_BANKLIST},
        {"USE_SLAVECONTROLLER", &GlobalData::USE_SLAVECONTROLLER},
        {"USE_MIDIFILTER", &GlobalData::USE_MIDIFILTER},
        {"MAP_INCOMING_CHANNELS", &GlobalData::MAP_INCOMING_CHANNELS},
        {"USE_MENULOCK", &GlobalData::USE_MENULOCK},
        {"USE_UPDOWNLOCK", &GlobalData::USE_UPDOWNLOCK},
        {"USE_ROTARY_FOR_TEMPO", &GlobalData::USE_ROTARY_FOR_TEMPO},
        {"USE_KPA", &GlobalData::USE_KPA},
        {"ACCEPT_MIDICONTROL", &GlobalData::ACCEPT_MIDICONTROL},
        {"BLOCK_PC_RESEND", &GlobalData::BLOCK_PC_RESEND},
        {"AUTO_SWITCH_DELAY", &GlobalData::AUTO_SWITCH_DELAY},
        {"USE_AUTOENGAGE", &GlobalData::USE_AUTOENGAGE},
        {"CALCULATE_TAPTEMPO_CC", &GlobalData::CALCULATE_TAPTEMPO_CC},
        {"DISABLE_MIDI_IN_LED", &GlobalData::DISABLE_MIDI_IN_LED},
        {"MIDILEDS_4_DIR12", &GlobalData::MIDILEDS_4_DIR12},
        {"ENABLE_EXPRDISPLAY", &GlobalData::ENABLE_EXPRDISPLAY},
        {"DELAYED_EXPRDISPLAY", &GlobalData::DELAYED_EXPRDISPLAY},
        {"DISPLAY_PRESETNAME", &GlobalData::DISPLAY_PRESETNAME},
        {"DISPLAY_STOMPBOXNAMES", &GlobalData::DISPLAY_STOMPBOXNAMES},
        {"SONGS_ARE_BANKS", &GlobalData::SONGS_ARE_BANKS},
        {"BANKPRESETDISPLAY", &GlobalData::BANKPRESETDISPLAY},
        {"DIRBANKPRESETDISPLAY", &GlobalData::DIRBANKPRESETDISPLAY},
        {"DISABLE_MIDI_OUT_LED", &GlobalData::DISABLE_MIDI_OUT_LED},
        {"SHOW_MIDICLK_ON_BEAT", &GlobalData::SHOW_MIDICLK_ON_BEAT},
        {"SHOW_CLK_BPM", &GlobalData::SHOW_CLK_BPM},
        {"SEND_MIDICLK_ON_BEAT", &GlobalData::SEND_MIDICLK_ON_BEAT},
        {"SEND_MIDIMSG_ON_BEAT", &GlobalData::SEND_MIDIMSG_ON_BEAT},
        {"PC_OFFSET", &GlobalData::PC_OFFSET},
        {"INFINITE_SETLIST", &GlobalData::INFINITE_SETLIST},
        {"INFINITE_BANKLIST", &GlobalData::INFINITE_BANKLIST},
        {"USE_DWN_FOR_NEXT_SONG", &GlobalData::USE_DWN_FOR_NEXT_SONG},
        {"USE_DWN_FOR_NEXT_BANK", &GlobalData::USE_DWN_FOR_NEXT_BANK},
        {"USE_UPDWN_AS_D1D2", &GlobalData::USE_UPDWN_AS_D1D2},
        {"USE_UPDWN_FOR_PRESETS", &GlobalData::USE_UPDWN_FOR_PRESETS},
        {"MIDIIN_TO_MIDIOUT", &GlobalData::MIDIIN_TO_MIDIOUT},
        {"MIDIIN_TO_USB", &GlobalData::MIDIIN_TO_USB},
        {"MSG_TO_MIDIOUT", &GlobalData::MSG_TO_MIDIOUT},
        {"MSG_TO_USB", &GlobalData::MSG_TO_USB},
        {"SHOW_EXT_SWITCHLEDS", &GlobalData::SHOW_EXT_SWITCHLEDS},
        {"SHOW_EXT_LEDS_BELOW", &GlobalData::SHOW_EXT_LEDS_BELOW},
    }};
    return keys;
}

void GlobalData::ClearReferences()
{
    // The list pointers are dropped without deletion; any placeholder among them is deleted once,
    // through qDeleteAll(placeholders).
    for (auto &list : DEFAULTEXPR)
        list.clear();
    HB_MIDIMSG_MACRO = nullptr;
    LB_MIDIMSG_MACRO = nullptr;
    DEFAULT_SETLIST = nullptr;
    DEFAULT_BANKLIST = nullptr;
    qDeleteAll(placeholders);
    placeholders.clear();
}

void GlobalData::Reset()
{
    // Reset covers only what the device block carries. Controller type, variables, channel names,
    // curves and free texts belong to ResetDefaults, so Deserialize leaves them as they were.
    ClearReferences();
    OPERATIONMODE = RegularMode;
    SLAVECONTROLLER_TYPE = SlaveFCB;
    DIM_LED_MODE = NeverDim;
    TRIGGERNOTEOFFSET = 0;
    NR_OF_FCBS = 1;
    MIDI1OUTFILTER = FilterMask;
    MIDI2OUTFILTER = FilterMask;
    MIDISTART_NUM_TAPS = 0;
    NUM_BEATS_PER_MEASURE = 0;
    MIDICONTROL_CHANNEL = 0;
    KPA_CONTROL_CHANNEL = 0;
    METRONOME_LEDMASK_L = 0;
    METRONOME_LEDMASK_H = 0;
    LED_DIMMING = 0;
    TIPHEEL_DELAY = 0;
    NUM_BANKS = 100;
    GLOBAL_SWITCHES_L = 0;
    GLOBAL_SWITCHES_H = 0;
    // Every switch is cleared first; only the two set below default to on.
    for (const SwitchKey &s : Switches())
        this->*s.field = false;
    MIDIIN_TO_USB = true;
    MSG_TO_MIDIOUT = true;
    pedalBytes.fill(0);
}

void GlobalData::ResetDefaults()
{
    // Variables are deleted outright, while channels are kept and renamed "Channel 01", "Channel
    // 02" and so on, each active on its own number. Curves return to the linear shape.
    CONTROLLER_TYPE = ControllerDH;
    qDeleteAll(variables);
    variables.clear();
    for (CurveData *curve : curves)
        curve->SetShape(0.0f);
    for (int i = 0; i < ChannelCount; ++i) {
        channels[i]->active = true;
        channels[i]->name = QStringLiteral("Channel %1").arg(i + 1, 2, 10, QLatin1Char('0'));
        channels[i]->value = quint8(i);
    }
    for (QString &text : freeTexts)
        text.clear();
}

// -------------------------------------------------------------------------------------
// Accessors

void GlobalData::SetControllerType(int type)
{
    // Changing the controller type also returns to regular mode with 100 banks, the count
    // OperationModeBanks gives mode 0.
    CONTROLLER_TYPE = type;
    OPERATIONMODE = RegularMode;
    NUM_BANKS = 100;
}

void GlobalData::SetNewSetupDefaults()
{
    // Type 5 is the entry named "DH_FCB" in ControllerTypeNames.
    SetControllerType(5);
    MIDIIN_TO_MIDIOUT = true;
    MSG_TO_USB = true;
}

void GlobalData::SetOperationMode(int mode)
{
    // The mode is stored even when it is out of range, but only a mode from 0 to
    // DirectBankSelectMode sets the bank count. Example: mode 2 sets 10 banks.
    OPERATIONMODE = mode;
    if (mode >= 0 && mode <= DirectBankSelectMode)
        NUM_BANKS = quint8(OperationModeBanks[mode]);
}

QList<ExpressionPedalSetup *> *GlobalData::DefaultExprList(int n)
{
    // Lists are numbered from 1; any other number gives null.
    return (n >= 1 && n <= DefaultExprLists) ? &DEFAULTEXPR[n - 1] : nullptr;
}

const QList<ExpressionPedalSetup *> *GlobalData::DefaultExprList(int n) const
{
    return (n >= 1 && n <= DefaultExprLists) ? &DEFAULTEXPR[n - 1] : nullptr;
}

MidiChannel *GlobalData::Channel(int i) const
{
    return (i >= 0 && i < ChannelCount) ? channels[i] : nullptr;
}

QString GlobalData::ChannelName(int i) const
{
    const MidiChannel *channel = Channel(i);
    return channel ? channel->name : QString();
}

MidiChannel *GlobalData::ChannelByName(const QString &text) const
{
    // The first channel with the name wins if names repeat; no match gives null.
    for (MidiChannel *channel : channels)
        if (channel->name == text)
            return channel;
    return nullptr;
}

QStringList GlobalData::ActiveChannelNames() const
{
    QStringList names;
    for (const MidiChannel *channel : channels)
        if (channel->active)
            names << channel->name;
    return names;
}

MidiChannel *GlobalData::UseChannel(int i, bool &activated)
{
    // `activated` is true only when this call switched the channel on, so the caller can tell a
    // new activation from an existing one.
    activated = false;
    MidiChannel *channel = Channel(i);
    if (channel && !channel->active) {
        channel->active = true;
        activated = true;
    }
    return channel;
}

int GlobalData::FirstActiveChannel()
{
    for (int i = 0; i < ChannelCount; ++i)
        if (channels[i]->active)
            return i;
    // When no channel is active, channel 0 is switched on as a side effect, so the result is
    // always an active channel.
    channels[0]->active = true;
    return 0;
}

CurveData *GlobalData::Curve(int i) const
{
    return (i >= 0 && i < CurveCount) ? curves[i] : nullptr;
}

DataVariable *GlobalData::Variable(int i)
{
    if (i < 0 || i >= MaxVariables)
        return nullptr;
    // Missing variables are created up to i and named by their position from 1. Example:
    // Variable(2) on an empty list creates "Var 01", "Var 02" and "Var 03" with indexes 0..2.
    // VariableName, SetVariableValue and SetVariableName grow the list the same way.
    while (variables.size() <= i) {
        const int p = int(variables.size());
        auto *variable = new DataVariable(p, this);
        variable->name = QStringLiteral("Var %1").arg(p + 1, 2, 10, QLatin1Char('0'));
        variables.append(variable);
    }
    return variables[i];
}

QString GlobalData::VariableName(int i)
{
    const DataVariable *variable = Variable(i);
    return variable ? variable->name : QString();
}

void GlobalData::SetVariableValue(int i, quint8 value)
{
    if (DataVariable *variable = Variable(i))
        variable->value = value;
}

void GlobalData::SetVariableName(int i, const QString &name)
{
    if (DataVariable *variable = Variable(i))
        variable->name = name;
}

DataVariable *GlobalData::VariableByName(const QString &text) const
{
    // Returns the first variable with the name, or null; names are not kept unique.
    for (DataVariable *variable : variables)
        if (variable->name == text)
            return variable;
    return nullptr;
}

QStringList GlobalData::VariableNames() const
{
    QStringList names;
    for (const DataVariable *variable : variables)
        names << variable->name;
    return names;
}

bool GlobalData::IsGlobalSwitch(int sw) const
{
    // Switches 0..7 map to bits 0..7 of the low byte, and switches 8 and 9 to bits 0 and 1 of the
    // high byte. Any other number reads as off.
    if (sw >= 0 && sw < 8)
        return GLOBAL_SWITCHES_L & (1 << sw);
    if (sw == 8 || sw == 9)
        return GLOBAL_SWITCHES_H & (1 << (sw - 8));
    return false;
}

void GlobalData::SetGlobalSwitch(int sw, bool on)
{
    // A switch number outside 0..9 changes nothing.
    quint8 *bits = nullptr;
    int bit = 0;
    if (sw >= 0 && sw < 8) {
        bits = &GLOBAL_SWITCHES_L;
        bit = sw;
    } else if (sw == 8 || sw == 9) {
        bits = &GLOBAL_SWITCHES_H;
        bit = sw - 8;
    } else {
        return;
    }
    *bits = on ? quint8(*bits | (1 << bit)) : quint8(*bits & ~(1 << bit));
}

namespace {
bool ValidPedal(int pedal)
{
    return pedal >= 1 && pedal <= GlobalData::PedalCount;
}
} // namespace

quint8 GlobalData::PedalConfig(int pedal) const
{
    // Pedals are numbered from 1, and their config bytes open pedalBytes. An invalid pedal reads
    // 0.
    return ValidPedal(pedal) ? pedalBytes[pedal - 1] : quint8(0);
}

void GlobalData::SetPedalConfig(int pedal, quint8 value)
{
    if (ValidPedal(pedal))
        pedalBytes[pedal - 1] = value;
}

namespace {
quint8 WithBit(quint8 byte, int bit, bool on)
{
    return on ? quint8(byte | (1 << bit)) : quint8(byte & ~(1 << bit));
}
} // namespace

bool GlobalData::PedalWiperToRing(int pedal) const
{
    // Bit 4 of the config byte.
    return PedalConfig(pedal) & 0x10;
}

void GlobalData::SetPedalWiperToRing(int pedal, int value)
{
    // Only the value 1 sets the bit; every other value clears it.
    if (ValidPedal(pedal))
        pedalBytes[pedal - 1] = WithBit(pedalBytes[pedal - 1], 4, value == 1);
}

int GlobalData::PedalConfigLow(int pedal) const
{
    return PedalConfig(pedal) & 0x03;
}

void GlobalData::SetPedalConfigLow(int pedal, int value)
{
    // Only bits 0..1 change, and the value is masked: 6 stores 2.
    if (ValidPedal(pedal))
        pedalBytes[pedal - 1] = quint8((pedalBytes[pedal - 1] & ~0x03) | (value & 0x03));
}

int GlobalData::PedalConfigMid(int pedal) const
{
    return (PedalConfig(pedal) >> 2) & 0x03;
}

void GlobalData::SetPedalConfigMid(int pedal, int value)
{
    // Only bits 2..3 change: the value is masked to two bits and shifted up by 2.
    if (ValidPedal(pedal))
        pedalBytes[pedal - 1] = quint8((pedalBytes[pedal - 1] & ~0x0C) | ((value & 0x03) << 2));
}

bool GlobalData::PedalConfigBit5(int pedal) const
{
    return PedalConfig(pedal) & 0x20;
}

void GlobalData::SetPedalConfigBit5(int pedal, int value)
{
    if (ValidPedal(pedal))
        pedalBytes[pedal - 1] = WithBit(pedalBytes[pedal - 1], 5, value == 1);
}

bool GlobalData::PedalConfigBit6(int pedal) const
{
    return PedalConfig(pedal) & 0x40;
}

void GlobalData::SetPedalConfigBit6(int pedal, int value)
{
    if (ValidPedal(pedal))
        pedalBytes[pedal - 1] = WithBit(pedalBytes[pedal - 1], 6, value == 1);
}

quint8 GlobalData::PedalDeadZone(int pedal, int side) const
{
    // Dead zones follow the config bytes from byte 16 on, two per pedal. Side 0 is written as
    // DEAD_H and side 1 as DEAD_T. Example: pedal 3, side 1 is byte 16 + 4 + 1 = 21.
    if (!ValidPedal(pedal) || side < 0 || side > 1)
        return 0;
    return pedalBytes[16 + 2 * (pedal - 1) + side];
}

void GlobalData::SetPedalDeadZone(int pedal, int side, quint8 value)
{
    if (ValidPedal(pedal) && side >= 0 && side <= 1)
        pedalBytes[16 + 2 * (pedal - 1) + side] = value;
}

// -------------------------------------------------------------------------------------
// Data bytes

QString GlobalData::DataByteText(quint8 byte, bool pcNumbering)
{
    // Bytes below 0x80 are plain values, shown from 1 when both PC numbering and PC_OFFSET are on.
    // Example: 5 shows "006".
    if (byte < 0x80)
        return Digits(byte + ((pcNumbering && PC_OFFSET) ? 1 : 0), 3);
    if (byte < RandomByte)
        return VariableName(byte - 0x80).leftJustified(8, QLatin1Char(' '), true);
    if (byte == RandomByte)
        return QStringLiteral("random");
    if (byte == PrevRandomByte)
        return QStringLiteral("prev.random");
    return {};
}

QStringList GlobalData::DataByteChoices(bool pcNumbering, bool withRandom) const
{
    QStringList choices;
    // The list is 128 numbers, then the variable names in order, then the two random choices. A
    // position therefore equals its data byte for numbers and variables, which DataByteFromChoice
    // relies on.
    const int offset = (pcNumbering && PC_OFFSET) ? 1 : 0;
    for (int i = 0; i < 128; ++i)
        choices << Digits(i + offset, 3);
    choices << VariableNames();
    if (withRandom)
        choices << QStringLiteral("random") << QStringLiteral("prev.random");
    return choices;
}

quint8 GlobalData::DataByteFromChoice(int position) const
{
    // Example with 3 variables: last is 130, positions 0..130 return themselves, 131 gives
    // RandomByte and 132 gives PrevRandomByte. Anything else gives 0.
    const int last = 127 + VariableCount();
    if (position >= 0 && position <= last)
        return quint8(position);
    if (position == last + 1)
        return RandomByte;
    if (position == last + 2)
        return PrevRandomByte;
    return 0;
}

quint8 GlobalData::DataByteFromText(const QString &text, bool pcNumbering) const
{
    if (text == QLatin1String("random"))
        return RandomByte;
    if (text == QLatin1String("prev.random"))
        return PrevRandomByte;
    bool ok = false;
    // Numbers are tried before names, so a variable named "12" is read as the number 12. With PC
    // numbering, "001" reads 0.
    int n = text.toInt(&ok);
    if (ok) {
        if (pcNumbering && PC_OFFSET)
            --n;
        // A number that is no plain value must not turn into a variable reference.
        return (n >= 0 && n < 0x80) ? quint8(n) : quint8(0);
    }
    // The stored index is the variable's position, as Variable assigns it, so 0x80 + index points
    // back to the same variable.
    if (const DataVariable *variable = VariableByName(text))
        return quint8(0x80 + variable->index);
    return 0;
}

// -------------------------------------------------------------------------------------
// Names, tempo table, mask texts

QString GlobalData::ControllerTypeName(int type)
{
    return NameOf(ControllerTypeNames, type);
}

QString GlobalData::OperationModeName(int mode)
{
    return NameOf(OperationModeNames, mode);
}

QString GlobalData::DimLedModeName(int mode)
{
    return NameOf(DimLedModeNames, mode);
}

QString GlobalData::SlaveControllerName(int type)
{
    return NameOf(SlaveControllerNames, type);
}

QString GlobalData::DisplayModeName(quint8 mode)
{
    return NameOf(DisplayModeNames, mode);
}

int GlobalData::ControllerTypeFromName(const QString &name)
{
    return ValueOf(ControllerTypeNames, name, 0);
}

int GlobalData::OperationModeFromName(const QString &name)
{
    return ValueOf(OperationModeNames, name, 0);
}

int GlobalData::DimLedModeFromName(const QString &name)
{
    return ValueOf(DimLedModeNames, name, 0);
}

int GlobalData::SlaveControllerFromName(const QString &name)
{
    return ValueOf(SlaveControllerNames, name, 0);
}

int GlobalData::DisplayModeFromName(const QString &name)
{
    return ValueOf(DisplayModeNames, name, -1);
}

int GlobalData::Tempo(int index)
{
    // An index outside the table gives 0, the same value as index 0.
    return (index >= 0 && index < TempoCount) ? TempoTable[index] : 0;
}

int GlobalData::TempoIndex(int bpm)
{
    // Gives the first index whose tempo is at least bpm. For example, 181 gives index 162 (182
    // bpm), and anything above 312 gives 0.
    const auto it = std::lower_bound(TempoTable.begin(), TempoTable.end(), bpm);
    return it == TempoTable.end() ? 0 : int(it - TempoTable.begin());
}

QString GlobalData::SwitchMaskText(int mask, bool extended)
{
    struct Bit
    {
        int bit;
        const char *text;
    };
    // The plain layout shows bits 0..7, 12, 13 and 15 only; bits 8..11 and 14 never appear in it.
    static const Bit plain[] = {{0, "1-"},  {1, "2-"},   {2, "3-"},   {3, "4-"},
                                {4, "5-"},  {5, "6-"},   {6, "7-"},   {7, "8-"},
                                {12, "9-"}, {13, "10-"}, {15, "BSY-"}};
    static const Bit wide[] = {{0, "1-"},   {1, "2-"},   {2, "3-"},   {3, "4-"},
                               {4, "5-"},   {5, "6-"},   {6, "7-"},   {7, "8-"},
                               {8, "9-"},   {9, "10-"},  {10, "11-"}, {11, "12-"},
                               {12, "D1-"}, {13, "D2-"}, {14, "13-"}, {15, "BSY-"}};
    QString text;
    auto add = [&](const auto &bits) {
        for (const Bit &b : bits)
            if (mask & (1 << b.bit))
                text += QLatin1String(b.text);
    };
    if (extended)
        add(wide);
    else
        add(plain);
    // Drops the trailing dash. Example: mask 0x1003 in the plain layout gives "1-2-9-" and then
    // "1-2-9"; mask 0 stays empty.
    if (text.size() > 1)
        text.chop(1);
    return text;
}

QString GlobalData::DisplayMaskText(int mask)
{
    // A display mode is listed when its bit is clear, not set. Example: 0xFE gives "dt", and 0xFF
    // gives an empty text.
    static const char *const parts[] = {"dt-", "DT-", "BP-", "PR-", "sl-", "SL-", "bl-", "BL-"};
    QString text;
    for (int bit = 0; bit < 8; ++bit)
        if (!(mask & (1 << bit)))
            text += QLatin1String(parts[bit]);
    if (text.size() > 1)
        text.chop(1);
    return text;
}

// -------------------------------------------------------------------------------------
// Global data block

namespace {
// Places one switch at a bit of the device block. In BlockBits, byte 4 bit 1 is unused and bits
// 4..7 of byte 4 hold DIM_LED_MODE and SLAVECONTROLLER_TYPE. Serialize and Deserialize both walk
// the same table, so one change here moves a switch in both directions.
struct BlockBit
{
    int byte;
    int bit;
    bool GlobalData::*field;
};
// Where each switch lives in bytes 0 to 5 of the block. USE_METRONOME has no place.
const BlockBit BlockBits[] = {
    {0, 0, &GlobalData::BLOCK_PC_RESEND},       {0, 1, &GlobalData::ACCEPT_MIDICONTROL},
    {0, 2, &GlobalData::USE_MIDIFILTER},        {0, 3, &GlobalData::MAP_INCOMING_CHANNELS},
    {0, 4, &GlobalData::USE_DIRECT_BANK_1},     {0, 5, &GlobalData::USE_DIRECT_BANK_2},
    {0, 6, &GlobalData::USE_DIRECT_BANK_12},    {0, 7, &GlobalData::USE_SLAVECONTROLLER},
    {1, 0, &GlobalData::USE_DWN_FOR_NEXT_BANK}, {1, 1, &GlobalData::USE_DWN_FOR_NEXT_SONG},
    {1, 2, &GlobalData::INFINITE_BANKLIST},     {1, 3, &GlobalData::INFINITE_SETLIST},
    {1, 4, &GlobalData::USE_UPDWN_AS_D1D2},     {1, 5, &GlobalData::USE_UPDOWNLOCK},
    {1, 6, &GlobalData::USE_MENULOCK},          {1, 7, &GlobalData::SHOW_CLK_BPM},
    {2, 0, &GlobalData::MSG_TO_MIDIOUT},        {2, 1, &GlobalData::MSG_TO_USB},
    {2, 2, &GlobalData::MIDIIN_TO_MIDIOUT},     {2, 3, &GlobalData::MIDIIN_TO_USB},
    {2, 4, &GlobalData::DISABLE_MIDI_OUT_LED},  {2, 5, &GlobalData::SEND_MIDIMSG_ON_BEAT},
    {2, 6, &GlobalData::SHOW_MIDICLK_ON_BEAT},  {2, 7, &GlobalData::SEND_MIDICLK_ON_BEAT},
    {3, 0, &GlobalData::ENABLE_EXPRDISPLAY},    {3, 1, &GlobalData::DELAYED_EXPRDISPLAY},
    {3, 2, &GlobalData::DISPLAY_PRESETNAME},    {3, 3, &GlobalData::DISPLAY_STOMPBOXNAMES},
    {3, 4, &GlobalData::BANKPRESETDISPLAY},     {3, 5, &GlobalData::PC_OFFSET},
    {3, 6, &GlobalData::SONGS_ARE_BANKS},       {3, 7, &GlobalData::CALCULATE_TAPTEMPO_CC},
    {4, 0, &GlobalData::AUTO_SWITCH_DELAY},     {4, 2, &GlobalData::DISABLE_MIDI_IN_LED},
    {4, 3, &GlobalData::MIDILEDS_4_DIR12},      {5, 0, &GlobalData::USE_AUTOENGAGE},
    {5, 1, &GlobalData::DIRBANKPRESETDISPLAY},  {5, 2, &GlobalData::BROWSE_BANKLIST},
    {5, 3, &GlobalData::USE_ROTARY_FOR_TEMPO},  {5, 4, &GlobalData::USE_KPA},
    {5, 5, &GlobalData::USE_UPDWN_FOR_PRESETS}, {5, 6, &GlobalData::SHOW_EXT_SWITCHLEDS},
    {5, 7, &GlobalData::SHOW_EXT_LEDS_BELOW},
};

// Block offsets.
constexpr int OffPedalBytes = 336;
constexpr int OffChannels = 368;
constexpr int OffVariables = 384;
// Nine 3-byte entries fill bytes 485..511 and end just where the curves begin.
constexpr int OffDefaultExpr = 485;
constexpr int DefaultExprEntries = 9;
// Curves 0..3 take 256 bytes each from offset 512, and curve 3's fraction bytes follow from offset
// 1536.
constexpr int OffCurves = 512;
constexpr int OffCurve3Fraction = 1536;
} // namespace

QByteArray GlobalData::Serialize() const
{
    // The block starts zeroed, so unused bytes and absent references are written as 0.
    QByteArray block(BlockSize, '\0');
    // Only the low byte of the value is stored, so callers can pass shifted values without masking
    // them first.
    auto put = [&block](int offset, int value) { block[offset] = char(value & 0xFF); };

    for (const BlockBit &b : BlockBits)
        if (this->*b.field)
            block[b.byte] = char(quint8(block[b.byte]) | (1 << b.bit));
    // Two bits each: the dim mode goes into bits 4..5 and the slave controller type into bits
    // 6..7.
    block[4] =
        char(quint8(block[4]) | ((DIM_LED_MODE & 3) << 4) | ((SLAVECONTROLLER_TYPE & 3) << 6));

    put(8, MIDI1OUTFILTER);
    put(9, MIDI1OUTFILTER >> 8);
    put(10, MIDI2OUTFILTER);
    put(11, MIDI2OUTFILTER >> 8);
    // Byte 12 holds bits 16..17 of filter 1 in bits 0..1 and of filter 2 in bits 4..5. Flags mark
    // a filter's low 16 bits as all clear (0x04 or 0x40) or all set (0x08 or 0x80). Example:
    // MIDI1OUTFILTER 0x1FFFF writes FF FF to bytes 8..9 and 0x09 to byte 12. Deserialize reads
    // back only the 0x33 bits.
    int filterBits = ((MIDI1OUTFILTER >> 16) & 3) | (((MIDI2OUTFILTER >> 16) & 3) << 4);
    if ((MIDI1OUTFILTER & 0xFFFF) == 0)
        filterBits |= 0x04;
    if ((MIDI1OUTFILTER & 0xFFFF) == 0xFFFF)
        filterBits |= 0x08;
    if ((MIDI2OUTFILTER & 0xFFFF) == 0)
        filterBits |= 0x40;
    if ((MIDI2OUTFILTER & 0xFFFF) == 0xFFFF)
        filterBits |= 0x80;
    put(12, filterBits);

    put(13, NR_OF_FCBS);
    put(14, NUM_BEATS_PER_MEASURE);
    put(15, MIDISTART_NUM_TAPS);
    put(16, MIDICONTROL_CHANNEL & 0x0F);
    PutWordAddress(block, 17, HB_MIDIMSG_MACRO);
    PutWordAddress(block, 19, LB_MIDIMSG_MACRO);
    put(21, VariableCount());
    put(22, METRONOME_LEDMASK_L);
    put(23, METRONOME_LEDMASK_H);
    put(24, LED_DIMMING);
    put(25, TIPHEEL_DELAY);
    PutWordAddress(block, 26, DEFAULT_SETLIST);
    PutWordAddress(block, 28, DEFAULT_BANKLIST);
    put(30, NUM_BANKS);
    put(31, GLOBAL_SWITCHES_L);
    put(32, GLOBAL_SWITCHES_H);
    put(33, OPERATIONMODE);
    put(34, TRIGGERNOTEOFFSET);
    put(35, KPA_CONTROL_CHANNEL);

    for (int i = 0; i < PedalByteCount; ++i)
        put(OffPedalBytes + i, pedalBytes[i]);
    for (int i = 0; i < ChannelCount; ++i)
        put(OffChannels + i, channels[i]->value);
    for (int i = 0; i < VariableCount() && i < MaxVariables; ++i)
        put(OffVariables + i, variables[i]->value);

    int entry = 0;
    // Entries from all lists are packed in list order, each as the list number from 1 and then the
    // word address. Entries past the ninth are not written.
    for (int list = 0; list < DefaultExprLists && entry < DefaultExprEntries; ++list) {
        for (const ExpressionPedalSetup *setup : DEFAULTEXPR[list]) {
            if (entry >= DefaultExprEntries)
                break;
            const int offset = OffDefaultExpr + 3 * entry++;
            put(offset, list + 1);
            PutWordAddress(block, offset + 1, setup);
        }
    }

    for (int c = 0; c < 3; ++c) {
        const CurveData *curve = curves[c];
        for (int i = 0; i < CurveData::TableSize; ++i) {
            // Rounds half up and clamps to 0..255: 127.5 writes 128 and -3 writes 0.
            const int v = int(std::floor(double(curve->TableValue(i)) + 0.5));
            put(OffCurves + 256 * c + i, std::clamp(v, 0, 255));
        }
    }
    // Curve 3 carries 8 fraction bits.
    for (int i = 0; i < CurveData::TableSize; ++i) {
        const double v = curves[3]->TableValue(i);
        // Curve 3 is scaled by 256. Example: 100.25 gives 25664, or 0x6440, so the whole part 0x64
        // goes to byte 1280 + i and the fraction byte 0x40 to byte 1536 + i.
        const int n = std::clamp(int(std::floor(v * 256.0 + 0.5)), 0, 0xFFFF);
        put(OffCurves + 3 * 256 + i, n >> 8);
        put(OffCurve3Fraction + i, n);
    }
    return block;
}

bool GlobalData::Deserialize(const QByteArray &block)
{
    // A block of the wrong size is rejected before anything changes. After that, Reset deletes the
    // old placeholders and defaults the fields.
    if (block.size() != BlockSize)
        return false;
    Reset();
    auto at = [&block](int offset) { return quint8(block[offset]); };

    for (const BlockBit &b : BlockBits)
        this->*b.field = at(b.byte) & (1 << b.bit);
    // Unpacks the two 2-bit fields that Serialize packed into the top of byte 4.
    DIM_LED_MODE = (at(4) >> 4) & 3;
    SLAVECONTROLLER_TYPE = (at(4) >> 6) & 3;

    MIDI1OUTFILTER = at(8) | (at(9) << 8) | ((at(12) & 0x03) << 16);
    // Bits 4..5 of byte 12 are shifted up by 12 to become bits 16..17. The all-clear and all-set
    // flags are not read.
    MIDI2OUTFILTER = at(10) | (at(11) << 8) | ((at(12) & 0x30) << 12);

    NR_OF_FCBS = at(13);
    NUM_BEATS_PER_MEASURE = at(14);
    MIDISTART_NUM_TAPS = at(15);
    MIDICONTROL_CHANNEL = at(16) & 0x0F;
    KPA_CONTROL_CHANNEL = at(35) & 0x0F;
    METRONOME_LEDMASK_L = at(22);
    METRONOME_LEDMASK_H = at(23);
    LED_DIMMING = at(24);
    TIPHEEL_DELAY = at(25);
    NUM_BANKS = at(30);
    GLOBAL_SWITCHES_L = at(31);
    GLOBAL_SWITCHES_H = at(32);
    OPERATIONMODE = at(33);
    TRIGGERNOTEOFFSET = at(34);

    // A zero high byte leaves the reference null. Otherwise an address placeholder waits for
    // ResolveReferences.
    HB_MIDIMSG_MACRO = PlaceholderAt<MessageGroup>(block, 17, placeholders);
    LB_MIDIMSG_MACRO = PlaceholderAt<MessageGroup>(block, 19, placeholders);
    DEFAULT_SETLIST = PlaceholderAt<SetList>(block, 26, placeholders);
    DEFAULT_BANKLIST = PlaceholderAt<BankList>(block, 28, placeholders);

    // Byte 21 is the variable count. Variables are created up to it, capped at MaxVariables. Reset
    // does not delete variables, so existing ones beyond the count remain.
    if (at(21) > 0)
        Variable(std::min(int(at(21)), MaxVariables) - 1);

    for (int i = 0; i < PedalByteCount; ++i)
        pedalBytes[i] = at(OffPedalBytes + i);
    for (int i = 0; i < ChannelCount; ++i)
        if (at(OffChannels + i) < 16)
            channels[i]->value = at(OffChannels + i);
    for (int i = 0; i < MaxVariables; ++i) {
        const quint8 value = at(OffVariables + i);
        // A non-zero value past the count also creates variables. Example: with count 2, a value
        // of 7 at index 5 creates "Var 03" to "Var 06" and sets index 5 to 7.
        if (i < VariableCount() || value != 0)
            SetVariableValue(i, value);
    }

    for (int e = 0; e < DefaultExprEntries; ++e) {
        const int offset = OffDefaultExpr + 3 * e;
        const int list = at(offset);
        // An entry whose list byte is 0 or out of range is skipped, which covers the zeroed
        // entries Serialize leaves unused.
        if (list < 1 || list > DefaultExprLists)
            continue;
        auto *pedal =
            SetupItem::MakePlaceholder<ExpressionPedalSetup>(WordAddressAt(block, offset + 1));
        placeholders.insert(pedal);
        DEFAULTEXPR[list - 1].append(pedal);
    }

    for (int c = 0; c < CurveCount; ++c) {
        std::array<float, CurveData::TableSize> table{};
        for (int i = 0; i < CurveData::TableSize; ++i)
            table[i] = float(at(OffCurves + 256 * c + i));
        // SetTable replaces the whole table, so it must come first; fractions added before it
        // would be lost. Only curve 3 gains fractions, and its points still come from the whole
        // bytes.
        curves[c]->SetTable(table);
        // The points come from the whole bytes; curve 3's fractions go into the table only.
        if (c == 3) {
            for (int i = 0; i < CurveData::TableSize; ++i)
                curves[c]->AddToTableEntry(i, float(at(OffCurve3Fraction + i)) / 256.0f);
        }
    }
    // Once the size matches, reading cannot fail.
    return true;
}

// Always returns true; an unresolved reference shows only through `error`.
bool GlobalData::ResolveReferences(const WordAddressMap &map, QString &error)
{
    for (auto &list : DEFAULTEXPR) {
        for (qsizetype i = 0; i < list.size();) {
            ResolveOne(list[i], map, ItemExprPedal, error, placeholders);
            // The index advances only when the entry resolved; a null entry is removed, and the
            // next one moves into its place.
            if (list[i])
                ++i;
            else
                list.removeAt(i);
        }
    }
    ResolveOne(HB_MIDIMSG_MACRO, map, ItemMacro, error, placeholders);
    ResolveOne(LB_MIDIMSG_MACRO, map, ItemMacro, error, placeholders);
    ResolveOne(DEFAULT_SETLIST, map, ItemSetlist, error, placeholders);
    ResolveOne(DEFAULT_BANKLIST, map, ItemBanklist, error, placeholders);
    return true;
}

// -------------------------------------------------------------------------------------
// Editor data block

QByteArray GlobalData::TextRecord(int id, const QString &text)
{
    // The byte length has two bytes: at most 32767 UTF-16 units.
    const QString fitting = text.left(0x7FFF);
    const int bytes = int(fitting.size()) * 2;
    QByteArray record;
    record.reserve(4 + bytes);
    // Layout: the id in 2 bytes with the high byte first, the byte length the same way, then each
    // UTF-16 unit with its low byte first. Example: id 1 with "ab" gives 00 01 00 04 61 00 62 00.
    // Cutting the text to 0x7FFF units keeps the length at or below 0xFFFE.
    record.append(char((id >> 8) & 0xFF));
    record.append(char(id & 0xFF));
    record.append(char((bytes >> 8) & 0xFF));
    record.append(char(bytes & 0xFF));
    for (const QChar c : fitting) {
        record.append(char(c.unicode() & 0xFF));
        record.append(char(c.unicode() >> 8));
    }
    return record;
}

// Layout: a 2-byte total length, the controller type, then for each channel its name length,
// Latin-1 name and active flag. After that come the variable count with each name, one code per
// curve, and finally the text records. `complete` reports whether any name, text or record had to
// be cut or left out.
QByteArray GlobalData::SerializeEditorData(const QList<SetupItem *> &items, bool *complete) const
{
    bool fits = true;
    QByteArray block;
    // Room for the total length, which is filled in once the block is finished.
    block.append('\0');
    block.append('\0');
    block.append(char(CONTROLLER_TYPE & 0xFF));
    for (const MidiChannel *channel : channels) {
        const QByteArray name = Latin1Field(channel->name, fits);
        block.append(char(name.size()));
        block.append(name);
        block.append(char(channel->active ? 1 : 0));
    }
    block.append(char(VariableCount()));
    for (const DataVariable *variable : variables) {
        const QByteArray name = Latin1Field(variable->name, fits);
        block.append(char(name.size()));
        block.append(name);
    }
    for (const CurveData *curve : curves)
        block.append(char(curve->Code() & 0xFF));

    auto addRecord = [&](int id, const QString &text) {
        // A text longer than 0x7FFF units still goes in, cut short by TextRecord, but the block is
        // marked incomplete.
        if (text.size() > 0x7FFF)
            fits = false;
        const QByteArray record = TextRecord(id, text);
        // The block's own length has two bytes; what does not fit is left out.
        if (block.size() + record.size() > 0xFFFF) {
            fits = false;
            return;
        }
        block.append(record);
    };
    // Free texts use the ids 0..FreeTextCount-1, and item comments use the item's word address as
    // their id.
    for (int i = 0; i < FreeTextCount; ++i)
        addRecord(i, freeTexts[i]);
    for (const SetupItem *item : items)
        if (item)
            addRecord(item->GetWordAddress(), item->GetComment());

    // The stored length counts the two length bytes themselves.
    block[0] = char((block.size() >> 8) & 0xFF);
    block[1] = char(block.size() & 0xFF);
    if (complete)
        *complete = fits;
    return block;
}

bool GlobalData::DeserializeEditorData(const QByteArray &block, const WordAddressMap &map,
                                       QString &error)
{
    // Read everything first, apply only when the whole block reads cleanly.
    ByteReader r(block, 3);
    // Reading starts at offset 3, after the length and controller type; the stored length is not
    // checked. A block shorter than 3 bytes gives controller type 0.
    const int controllerType = block.size() >= 3 ? quint8(block[2]) : 0;

    auto readName = [&r](QString &name) {
        const int n = r.U8();
        // A name length beyond the remaining bytes fails before Take, so a damaged length cannot
        // read past the end.
        if (n > r.Remaining())
            return false;
        name = Latin1UpToZero(r.Take(n));
        return true;
    };
    const QString nameError = QStringLiteral("Editor data damaged: a name runs past the end");

    std::array<QString, ChannelCount> channelNames;
    std::array<bool, ChannelCount> channelActive{};
    for (int i = 0; i < ChannelCount; ++i) {
        if (!readName(channelNames[i])) {
            error = nameError;
            return false;
        }
        channelActive[i] = r.U8() == 1;
    }

    const int count = r.U8();
    QStringList variableNames;
    for (int i = 0; i < count; ++i) {
        QString name;
        if (!readName(name)) {
            error = nameError;
            return false;
        }
        // Names past MaxVariables are still read, to keep the position right, but they are then
        // dropped.
        if (i < MaxVariables)
            variableNames << name;
    }

    std::array<int, CurveCount> codes{};
    for (int &code : codes)
        code = r.U8();

    struct Record
    {
        int id;
        QString text;
    };
    QList<Record> records;
    // Records run to the very end of the block; fewer than 4 bytes left over counts as damage.
    while (r.Remaining() > 0) {
        if (r.Remaining() < 4) {
            error = QStringLiteral("Editor data damaged: a text record is cut short");
            return false;
        }
        const int id = r.U16BE();
        const int bytes = r.U16BE();
        if (bytes > r.Remaining()) {
            error = QStringLiteral("Editor data damaged: a text runs past the end");
            return false;
        }
        const QByteArray raw = r.Take(bytes);
        QString text;
        text.reserve(bytes / 2);
        // Bytes are paired low byte first; an odd byte count drops the last byte.
        for (int i = 0; i + 1 < bytes; i += 2)
            text.append(QChar(char16_t(quint8(raw[i]) | (quint8(raw[i + 1]) << 8))));
        records.append({id, text});
    }

    // Nothing changes until every part has been read, so a damaged block returns false and leaves
    // the object as it was.
    CONTROLLER_TYPE = controllerType;
    for (int i = 0; i < ChannelCount; ++i) {
        channels[i]->name = channelNames[i];
        channels[i]->active = channelActive[i];
    }
    // SetVariableName grows the list as needed, and it never removes variables beyond the names
    // read.
    for (int i = 0; i < variableNames.size(); ++i)
        SetVariableName(i, variableNames[i]);
    for (int i = 0; i < CurveCount; ++i)
        curves[i]->FromCode(codes[i]);
    for (const Record &record : records) {
        // Ids below FreeTextCount are free texts. Any other id must be a word address in the map;
        // an unknown id is dropped.
        if (record.id < FreeTextCount)
            freeTexts[record.id] = record.text;
        else if (SetupItem *item = map.value(record.id, nullptr))
            item->SetComment(record.text);
    }
    return true;
}

// -------------------------------------------------------------------------------------
// Text form

void GlobalData::AppendSectionHead(QString &text) const
{
    // A semicolon followed by 63 equals signs.
    const QString rule = QLatin1Char(';') + QString(63, QLatin1Char('='));
    text += rule + QLatin1Char('\n');
    text += QStringLiteral(";=====   GLOBAL DATA                                       =====\n");
    text += rule + QLatin1Char('\n');
    text += QLatin1Char('\n');
}

void GlobalData::AppendDefaultExprLines(QString &text) const
{
    // "DEFAULTEXPR " plus two digits plus 8 blanks make 22 columns, so the name starts where
    // ImportLine reads values. A null entry writes an empty name.
    for (int list = 0; list < DefaultExprLists; ++list)
        for (const ExpressionPedalSetup *setup : DEFAULTEXPR[list])
            text += QStringLiteral("DEFAULTEXPR ") + Digits(list + 1, 2) +
                    QString(8, QLatin1Char(' ')) + (setup ? setup->GetName() : QString()) +
                    QLatin1Char('\n');
}

void GlobalData::ExportText(QString &text, bool pcNumbering) const
{
    AppendSectionHead(text);
    AppendDefaultExprLines(text);
    text += Line("OPERATIONMODE", OperationModeName(OPERATIONMODE));
    // PC_OFFSET is written from the argument, not from the field.
    text += Line("PC_OFFSET", TrueFalse(pcNumbering));
    text += Line("BLOCK_PC_RESEND", TrueFalse(BLOCK_PC_RESEND));
    text += Line("MIDIIN_TO_MIDIOUT", TrueFalse(MIDIIN_TO_MIDIOUT));
    text += Line("MIDIIN_TO_USB", TrueFalse(MIDIIN_TO_USB));
    text += Line("MSG_TO_MIDIOUT", TrueFalse(MSG_TO_MIDIOUT));
    text += Line("MSG_TO_USB", TrueFalse(MSG_TO_USB));
    text += Line("NUM_BANKS", QString::number(NUM_BANKS));
    text += Line("GLOBAL_SWITCHES_L", QString::number(GLOBAL_SWITCHES_L));
    text += Line("GLOBAL_SWITCHES_H", QString::number(GLOBAL_SWITCHES_H));
    text += QLatin1Char('\n');
}

namespace {
// The switches in the order of the full export (not their declaration order).
const char *const FullExportSwitchOrder[] = {
    "USE_METRONOME",
    "USE_DIRECT_BANK_1",
    "USE_DIRECT_BANK_2",
    "USE_DIRECT_BANK_12",
    "BROWSE_BANKLIST",
    "USE_ROTARY_FOR_TEMPO",
    "USE_KPA",
    "USE_SLAVECONTROLLER",
    "USE_MIDIFILTER",
    "MAP_INCOMING_CHANNELS",
    "USE_MENULOCK",
    "USE_UPDOWNLOCK",
    "ACCEPT_MIDICONTROL",
    "BLOCK_PC_RESEND",
    "AUTO_SWITCH_DELAY",
    "USE_AUTOENGAGE",
    "CALCULATE_TAPTEMPO_CC",
    "DISABLE_MIDI_IN_LED",
    "MIDILEDS_4_DIR12",
    "ENABLE_EXPRDISPLAY",
    "DELAYED_EXPRDISPLAY",
    "DISPLAY_PRESETNAME",
    "DISPLAY_STOMPBOXNAMES",
    "SONGS_ARE_BANKS",
    "BANKPRESETDISPLAY",
    "DIRBANKPRESETDISPLAY",
    "DISABLE_MIDI_OUT_LED",
    "SHOW_MIDICLK_ON_BEAT",
    "SHOW_CLK_BPM",
    "SEND_MIDICLK_ON_BEAT",
    "SEND_MIDIMSG_ON_BEAT",
    "PC_OFFSET",
    "INFINITE_SETLIST",
    "INFINITE_BANKLIST",
    "USE_DWN_FOR_NEXT_SONG",
    "USE_DWN_FOR_NEXT_BANK",
    "USE_UPDWN_AS_D1D2",
    "USE_UPDWN_FOR_PRESETS",
    "SHOW_EXT_SWITCHLEDS",
    "SHOW_EXT_LEDS_BELOW",
    "MIDIIN_TO_MIDIOUT",
    "MIDIIN_TO_USB",
    "MSG_TO_MIDIOUT",
    "MSG_TO_USB",
};
static_assert(std::size(FullExportSwitchOrder) == 44);

// Returns null for an unknown key. ExportTextFull uses the result without a check, so every name
// in FullExportSwitchOrder must also be in Switches.
bool GlobalData::*SwitchField(const QString &key)
{
    for (const GlobalData::SwitchKey &s : GlobalData::Switches())
        if (key == QLatin1String(s.key))
            return s.field;
    return nullptr;
}
} // namespace

void GlobalData::ExportTextFull(QString &text) const
{
    AppendSectionHead(text);
    AppendDefaultExprLines(text);
    text += Line("CONTROLLER_TYPE", ControllerTypeName(CONTROLLER_TYPE));
    text += Line("SLAVECONTROLLER_TYPE", SlaveControllerName(SLAVECONTROLLER_TYPE));
    text += Line("OPERATIONMODE", OperationModeName(OPERATIONMODE));
    text += Line("TRIGGERNOTEOFFSET", QString::number(TRIGGERNOTEOFFSET));
    text += Line("DIM_LED_MODE", DimLedModeName(DIM_LED_MODE));
    text += Line("NR_OF_FCBS", QString::number(NR_OF_FCBS));
    // The filters are written in binary, and ImportLine reads them back in base 2.
    text += Line("MIDI1OUTFILTER", QString::number(MIDI1OUTFILTER, 2));
    text += Line("MIDI2OUTFILTER", QString::number(MIDI2OUTFILTER, 2));
    text += Line("NUM_BEATS_PER_MEASURE", QString::number(NUM_BEATS_PER_MEASURE));
    text += Line("MIDISTART_NUM_TAPS", QString::number(MIDISTART_NUM_TAPS));
    // References appear only when set, and by name; ImportLine turns these names into named
    // placeholders.
    if (HB_MIDIMSG_MACRO)
        text += Line("HB_MIDIMSG_MACRO", HB_MIDIMSG_MACRO->GetName());
    if (LB_MIDIMSG_MACRO)
        text += Line("LB_MIDIMSG_MACRO", LB_MIDIMSG_MACRO->GetName());
    text += Line("MIDICONTROL_CHANNEL", QString::number(MIDICONTROL_CHANNEL));
    text += Line("KPA_CONTROL_CHANNEL", QString::number(KPA_CONTROL_CHANNEL));
    text += Line("LED_DIMMING", QString::number(LED_DIMMING));
    text += Line("METRONOME_LEDMASK_L", QString::number(METRONOME_LEDMASK_L));
    text += Line("METRONOME_LEDMASK_H", QString::number(METRONOME_LEDMASK_H));
    for (const char *key : FullExportSwitchOrder)
        text += Line(key, TrueFalse(this->*SwitchField(QLatin1String(key))));
    if (DEFAULT_SETLIST)
        text += Line("DEFAULT_SETLIST", DEFAULT_SETLIST->GetName());
    if (DEFAULT_BANKLIST)
        text += Line("DEFAULT_BANKLIST", DEFAULT_BANKLIST->GetName());
    // The key contains a blank, and ImportLine matches the same spelling.
    text += Line("TIPHEEL DELAY", QString::number(TIPHEEL_DELAY));
    text += Line("NUM_BANKS", QString::number(NUM_BANKS));
    text += Line("GLOBAL_SWITCHES_L", QString::number(GLOBAL_SWITCHES_L));
    text += Line("GLOBAL_SWITCHES_H", QString::number(GLOBAL_SWITCHES_H));

    for (int i = 0; i < ChannelCount; ++i) {
        const MidiChannel *channel = channels[i];
        // The value field holds the channel number from 1 in two digits, then a 14-character
        // status, then the name. ImportChannelLine expects exactly this layout: the number at
        // columns 0..1, "[Active]" at 3..10 and the name from 16.
        text += QStringLiteral("MIDICHANNEL ") + Digits(i + 1, 2) + QString(8, QLatin1Char(' ')) +
                Digits(channel->value + 1, 2) +
                (channel->active ? QStringLiteral(" [Active]     ")
                                 : QStringLiteral(" [Not active] ")) +
                channel->name + QLatin1Char('\n');
    }
    // "DATAVARIABLE" plus three digits plus 7 blanks reach column 22. The value reads like "007 -
    // name", with the number at columns 0..2 and the name from 6.
    for (int i = 0; i < VariableCount(); ++i)
        text += QStringLiteral("DATAVARIABLE") + Digits(i + 1, 3) + QString(7, QLatin1Char(' ')) +
                Digits(variables[i]->value, 3) + QStringLiteral(" - ") + variables[i]->name +
                QLatin1Char('\n');
    static const char *const pedalKinds[] = {" CONFIG ", " DEAD_H ", " DEAD_T "};
    for (int pedal = 1; pedal <= PedalCount; ++pedal) {
        const quint8 values[] = {PedalConfig(pedal), PedalDeadZone(pedal, 0),
                                 PedalDeadZone(pedal, 1)};
        // "EXPRPEDAL   " plus the pedal number plus a blank-framed kind make 22 columns.
        // ImportLine reads the kind from columns 15..20.
        for (int k = 0; k < 3; ++k)
            text += QStringLiteral("EXPRPEDAL   ") + Digits(pedal, 2) +
                    QLatin1String(pedalKinds[k]) + Digits(values[k], 3) + QLatin1Char('\n');
    }
    // Curves are numbered from 0 here, while channels, variables and pedals count from 1;
    // ImportLine uses the same numbering.
    for (int i = 0; i < CurveCount; ++i)
        text += QStringLiteral("PEDALCURVE  ") + Digits(i, 2) + QString(8, QLatin1Char(' ')) +
                Digits(curves[i]->Code(), 3) + QLatin1Char('\n');
}

void GlobalData::RelinkByName(Setup *setup)
{
    if (!setup)
        return;
    // The setup either deletes each placeholder or adopts it as a new item.
    placeholders.clear();
    // Entries are passed by reference so the setup can replace each placeholder with its own item.
    for (auto &list : DEFAULTEXPR)
        for (ExpressionPedalSetup *&entry : list)
            if (entry)
                setup->ResolveOrAddExprPedal(entry);
    if (HB_MIDIMSG_MACRO)
        setup->ResolveOrAddMacro(HB_MIDIMSG_MACRO);
    if (LB_MIDIMSG_MACRO)
        setup->ResolveOrAddMacro(LB_MIDIMSG_MACRO);
    if (DEFAULT_SETLIST)
        setup->ResolveOrAddSetlist(DEFAULT_SETLIST);
    if (DEFAULT_BANKLIST)
        setup->ResolveOrAddBanklist(DEFAULT_BANKLIST);
}

void GlobalData::AddDefaultExprByName(int list, const QString &name)
{
    // A list number outside the valid range is ignored. Repeated lines append, so one list can
    // hold several setups.
    if (QList<ExpressionPedalSetup *> *entries = DefaultExprList(list))
        entries->append(NamedPlaceholder<ExpressionPedalSetup>(name, placeholders));
}

void GlobalData::ImportChannelLine(int channel, const QString &value)
{
    MidiChannel *target = Channel(channel);
    bool ok = false;
    // Example: the value "05 [Active]     Bass" sets channel value 4, active, named "Bass".
    const int number = ReadNumber(value.mid(0, 2), &ok);
    // Channels are 1..16 in the text; anything else would not survive the block.
    if (!target || !ok || number < 1 || number > 16)
        return;
    target->value = quint8(number - 1);
    // Anything other than exactly "[Active]" at columns 3..10 makes the channel inactive.
    target->active = value.mid(3, 8) == QLatin1String("[Active]");
    target->name = value.mid(16);
}

void GlobalData::ImportVariableLine(int variable, const QString &value)
{
    if (variable < 0 || variable >= MaxVariables)
        return;
    // Unreadable digits read 0 and are accepted as value 0; the name starts after "NNN - ".
    const int number = ReadNumber(value.mid(0, 3));
    if (number < 0 || number > 255)
        return;
    DataVariable *target = Variable(variable);
    target->value = quint8(number);
    target->name = value.mid(6);
}

void GlobalData::ImportPedalLine(int pedal, const QString &kind, const QString &value)
{
    if (!ValidPedal(pedal))
        return;
    const int number = ReadNumber(value);
    if (number < 0 || number > 255)
        return;
    // Kinds other than CONFIG, DEAD_H and DEAD_T are ignored.
    if (kind == QLatin1String("CONFIG"))
        SetPedalConfig(pedal, quint8(number));
    else if (kind == QLatin1String("DEAD_H"))
        SetPedalDeadZone(pedal, 0, quint8(number));
    else if (kind == QLatin1String("DEAD_T"))
        SetPedalDeadZone(pedal, 1, quint8(number));
}

bool GlobalData::Import(const QString &rawLine, QString &error)
{
    error.clear();
    // Only an allocation failure is reported. An unknown key or out-of-range value is silently
    // ignored and still returns true.
    try {
        ImportLine(rawLine);
    } catch (const std::bad_alloc &) {
        error = QStringLiteral("error in globalsetup : %1\n").arg(rawLine);
        return false;
    }
    return true;
}

void GlobalData::ImportLine(const QString &rawLine)
{
    QString line = rawLine;
    // Strips one "\n" and then one "\r", so both Unix and Windows line ends work.
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);

    const QString key12 = line.left(12);
    const QString key22 = line.left(22);
    const QString value = line.mid(22);
    // The two digits at columns 12..13 are the list number for DEFAULTEXPR, the channel and pedal
    // numbers from 1, and the curve number from 0.
    const int n = ReadNumber(line.mid(12, 2));

    if (key12 == QLatin1String("DEFAULTEXPR ")) {
        AddDefaultExprByName(n, value);
        return;
    }
    if (key12 == QLatin1String("MIDICHANNEL ")) {
        ImportChannelLine(n - 1, value);
        return;
    }
    if (key12 == QLatin1String("DATAVARIABLE")) {
        // Variables use three digits, at columns 12..14.
        ImportVariableLine(ReadNumber(line.mid(12, 3)) - 1, value);
        return;
    }
    if (key12 == QLatin1String("PEDALCURVE  ")) {
        const int code = ReadNumber(value);
        CurveData *curve = Curve(n);
        if (!curve || code < 0 || code > 255)
            return;
        // The text carries only the code: a shape code names its whole table, so rebuild
        // it and the device gets the curve the code stands for.
        if (code <= 10)
            curve->SetShape(float(code) / 5.0f - 1.0f);
        else
            curve->FromCode(code);
        return;
    }
    if (key12 == QLatin1String("EXPRPEDAL   ")) {
        ImportPedalLine(n, line.mid(15, 6), value);
        return;
    }

    // The key field is the keyword padded with blanks to 22 characters, matched whole.
    const QString key = key22.trimmed();
    // The keyword must fill columns 0..21 with blanks after it. A line shorter than 22 characters
    // or with a leading blank fails here, since Key22 pads the key back to 22.
    if (key22 != Key22(key))
        return;

    // Numbers that fit their field, or nothing.
    auto number = [&value](int low, int high, int base = 10) -> std::optional<int> {
        // Unreadable text reads 0 and is therefore accepted wherever 0 is in range.
        const int v = ReadNumber(value, nullptr, base);
        if (v < low || v > high)
            return std::nullopt;
        return v;
    };
    auto setByte = [&](quint8 &field, int high = 255) {
        // Out of range leaves the field unchanged.
        if (const auto v = number(0, high))
            field = quint8(*v);
    };

    if (key == QLatin1String("HB_MIDIMSG_MACRO") || key == QLatin1String("LB_MIDIMSG_MACRO")) {
        // The first letter picks the reference: 'H' means HB_MIDIMSG_MACRO.
        MessageGroup *&ref = key.startsWith(QLatin1Char('H')) ? HB_MIDIMSG_MACRO : LB_MIDIMSG_MACRO;
        // A repeated line first deletes the earlier placeholder, so only the last name stays held.
        DropReference(ref, placeholders);
        ref = NamedPlaceholder<MessageGroup>(value, placeholders);
    } else if (key == QLatin1String("DEFAULT_SETLIST")) {
        DropReference(DEFAULT_SETLIST, placeholders);
        DEFAULT_SETLIST = NamedPlaceholder<SetList>(value, placeholders);
    } else if (key == QLatin1String("DEFAULT_BANKLIST")) {
        DropReference(DEFAULT_BANKLIST, placeholders);
        DEFAULT_BANKLIST = NamedPlaceholder<BankList>(value, placeholders);
    } else if (key == QLatin1String("CONTROLLER_TYPE")) {
        // An unknown name gives 0, as ValueOf's fallback.
        CONTROLLER_TYPE = ControllerTypeFromName(value);
    } else if (key == QLatin1String("SLAVECONTROLLER_TYPE")) {
        SLAVECONTROLLER_TYPE = SlaveControllerFromName(value);
    } else if (key == QLatin1String("OPERATIONMODE")) {
        OPERATIONMODE = OperationModeFromName(value);
    } else if (key == QLatin1String("DIM_LED_MODE")) {
        DIM_LED_MODE = DimLedModeFromName(value);
    } else if (key == QLatin1String("TRIGGERNOTEOFFSET")) {
        if (const auto v = number(0, 255))
            TRIGGERNOTEOFFSET = *v;
    } else if (key == QLatin1String("NR_OF_FCBS")) {
        if (const auto v = number(0, 255))
            NR_OF_FCBS = *v;
    } else if (key == QLatin1String("MIDI1OUTFILTER")) {
        if (const auto v = number(0, FilterMask, 2))
            MIDI1OUTFILTER = *v;
    } else if (key == QLatin1String("MIDI2OUTFILTER")) {
        if (const auto v = number(0, FilterMask, 2))
            MIDI2OUTFILTER = *v;
    } else if (key == QLatin1String("NUM_BEATS_PER_MEASURE")) {
        setByte(NUM_BEATS_PER_MEASURE);
    } else if (key == QLatin1String("MIDISTART_NUM_TAPS")) {
        setByte(MIDISTART_NUM_TAPS);
    } else if (key == QLatin1String("MIDICONTROL_CHANNEL")) {
        setByte(MIDICONTROL_CHANNEL, 15);
    } else if (key == QLatin1String("KPA_CONTROL_CHANNEL")) {
        setByte(KPA_CONTROL_CHANNEL, 15);
    } else if (key == QLatin1String("LED_DIMMING")) {
        setByte(LED_DIMMING);
    } else if (key == QLatin1String("METRONOME_LEDMASK_L")) {
        setByte(METRONOME_LEDMASK_L);
    } else if (key == QLatin1String("METRONOME_LEDMASK_H")) {
        setByte(METRONOME_LEDMASK_H);
    } else if (key == QLatin1String("TIPHEEL DELAY")) {
        setByte(TIPHEEL_DELAY);
    } else if (key == QLatin1String("NUM_BANKS")) {
        setByte(NUM_BANKS);
    } else if (key == QLatin1String("GLOBAL_SWITCHES_L")) {
        setByte(GLOBAL_SWITCHES_L);
    } else if (key == QLatin1String("GLOBAL_SWITCHES_H")) {
        setByte(GLOBAL_SWITCHES_H);
    } else if (bool GlobalData::*field = SwitchField(key)) {
        // Any value other than "true", in any case, turns the switch off. PC_OFFSET is set here as
        // an ordinary switch.
        this->*field = value.trimmed().toLower() == QLatin1String("true");
    }
}
