#pragma once

#include "NamedItem.h"

#include <QObject>
#include <QString>

class FCBSetup;
class MessageStream;

// State of a relay, pedal or stomp output of a classic preset. "Unchanged" exists only
// with the FCB-Zel firmware.
enum FCBTriState : int { TriOn = 0, TriOff = 1, TriUnchanged = 2 };

// Field codes of a classic preset; the preset grid uses the same numbers as columns.
enum FCBPresetField : int {
    FieldName = -1,
    FieldPC1 = 0,
    FieldPC2 = 1,
    FieldPC3 = 2,
    FieldPC4 = 3,
    FieldPC5 = 4,
    FieldCC1Controller = 5,
    FieldCC1Value = 6,
    FieldCC1Alt = 7,
    FieldCC2Controller = 8,
    FieldCC2Value = 9,
    FieldCC2Alt = 10,
    FieldNote = 11,
    FieldExpAState = 12,
    FieldExpACC = 13,
    FieldExpAMin = 14,
    FieldExpAMax = 15,
    FieldExpBState = 16,
    FieldExpBCC = 17,
    FieldExpBMin = 18,
    FieldExpBMax = 19,
    FieldSW1 = 20,
    FieldSW2 = 21,
    FieldStomp1 = 22,
    FieldStomp2 = 23,
    FieldStomp3 = 24,
    FieldStomp4 = 25,
    FieldStomp5 = 26,
    FieldComment = 27
};

// One of the 100 presets of a classic FCB1010 setup: what one switch sends and which
// outputs it sets. Many rules depend on the owning setup's global bytes.
class FCBPreset : public QObject, public NamedItem
{
    Q_OBJECT

public:
    // Marks a value that is not set or does not apply.
    static constexpr quint8 NotSet = 255;

    FCBPreset(FCBSetup *owner, int index, QObject *parent = nullptr);
    ~FCBPreset() override;

    FCBSetup *Owner() const { return owner; }
    int Index() const { return index; }

    void Reset(bool resetNames);
    void Clear() { Reset(false); }
    // "PRESET 001" for preset 0.
    static QString DefaultName(int index);
    // Holds nothing of the user's but its name and comment: what a new setup of either
    // firmware holds there.
    bool IsBlank() const;

    quint8 Value(int code) const;
    void SetValue(int code, quint8 value);
    int State(int code) const;
    void SetState(int code, int state);
    static bool IsTriStateField(int code);
    bool Applies(int code) const;
    bool IsEditable(int code) const;

    void IncrementFrom(const FCBPreset *other, int code);
    void Increment(int code) { IncrementFrom(this, code); }
    void DecrementFrom(const FCBPreset *other, int code);
    void Decrement(int code) { DecrementFrom(this, code); }
    void CopyFieldFrom(const FCBPreset *other, int code);
    void ClearField(int code);
    // Copies what a preset sends and sets, as a paste does: the name, the comment and the
    // toggle flag stay this preset's own.
    void CopyFrom(const FCBPreset *source);
    // Exchanges whole presets with another of the same setup, as a move does.
    void SwapWith(FCBPreset *other);

    bool Equals(const FCBPreset *other) const;

    // A preset 95 to 99 while stompbox mode is on.
    bool IsGlobalStompbox() const;
    // A preset 0 to 94 in stompbox mode without firmware 1.0.3: its PC4 byte holds stomps.
    bool IsStompBitPreset() const;
    // Whether the memory image keeps the alternative CC values: without firmware 1.0.3 a
    // momentary global stompbox has none (they are 0).
    bool KeepsAlternates() const;
    // The alternative CC values as the memory image keeps them: what every view shows and
    // the switch sends. A value the image cannot keep stays in its field unseen, so a
    // stompbox made momentary and latching again has its own value back.
    quint8 Cc1AltValue() const { return KeepsAlternates() ? cc1Alt : quint8(0); }
    quint8 Cc2AltValue() const { return KeepsAlternates() ? cc2Alt : quint8(0); }
    bool Pc4Enabled() const;
    quint8 Pc4Value() const;

    QString FieldText(int code, bool pcOffset) const;

    int SwitchState(int relay, quint8 phase, bool pressed) const;
    void ExprPedalSettings(bool pedalA, int &state, int &cc, int &minimum, int &maximum) const;
    // The messages the switch sends; the caller owns the stream and its commands.
    MessageStream *MidiMessages(quint8 phase, bool pressed) const;

    QString TableLine(bool stompLayout, bool comments, bool pcOffset) const;
    QString ListLine(bool stompLayout) const;

    // Fields, read and written directly by the panels and the switch simulator.
    bool pcEnabled[5] = {};
    bool cc1Enabled = false;
    bool cc2Enabled = false;
    bool noteEnabled = false;
    bool toggle = false;

    int sw1 = TriOff;
    int sw2 = TriOff;
    int expA = TriOff;
    int expB = TriOff;
    int stomp[5] = {TriUnchanged, TriUnchanged, TriUnchanged, TriUnchanged, TriUnchanged};

    quint8 pc[5] = {};
    quint8 cc1Controller = 0;
    quint8 cc2Controller = 0;
    quint8 cc1Value = 0;
    quint8 cc2Value = 0;
    quint8 cc1Alt = 0;
    quint8 cc2Alt = 0;
    quint8 note = 0;
    quint8 expACC = 0;
    quint8 expBCC = 0;
    quint8 expAMin = 0;
    quint8 expBMin = 0;
    quint8 expAMax = 127;
    quint8 expBMax = 127;

    // Copy of the owner's "firmware 1.0.3 or later" byte.
    bool firmware103 = true;

private:
    bool IsZel() const;
    int *StateField(int code);
    const int *StateField(int code) const;
    bool AltApplies() const;

    FCBSetup *owner;
    int index;
};
