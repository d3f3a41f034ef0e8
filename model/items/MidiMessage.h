#pragma once

#include "Command.h"

#include <concepts>

// A MIDI channel or system message (command types 0 to 17). The type always follows the
// status byte.
class MidiMessage : public Command
{
    Q_OBJECT

public:
    // A message of the type on channel 0 with data 0; types it cannot hold give a Program
    // Change.
    explicit MidiMessage(CommandType type = CmdProgChange);
    // A bare byte or int is no type: MidiMessage(quint8(0x90)) would not be a Note On.
    // Status bytes go through FromStatus or the three-byte form; a number that is a type
    // is written CommandType(n). (A CommandType takes the constructor above.)
    template <std::integral T> explicit MidiMessage(T) = delete;
    // The type follows from the status byte (94 when it names none).
    MidiMessage(quint8 status, quint8 data1, quint8 data2);
    // A type is no status byte.
    MidiMessage(CommandTypes, quint8, quint8) = delete;
    static MidiMessage *FromStatus(quint8 status) { return new MidiMessage(status, 0, 0); }

    int GetLength() const override;
    Command *Clone() const override;
    QString GetTextLine(bool pcOffset) const override;
    QString GetDescription(GlobalData *globals) const override;
    QString GetDisplayText(bool pcOffset) const override;
    bool IsCustom() const override { return false; }
    void SetType(CommandType newType) override;
    int CodeForType(CommandType t) const override;
    CommandType TypeForCode(quint8 code) const override;

    quint8 GetStatus() const { return status; }
    // Sets the status byte and the type it names.
    void SetStatus(quint8 newStatus);
    int GetChannel() const;
    // Ignored for system messages and for channels above 15.
    void SetChannel(int channel);
    bool IsSystemCommon() const { return IsSystemCommonType(int(type)); }
    bool IsRealTime() const { return IsRealTimeType(int(type)); }
    bool IsSystem() const { return IsSystemCommon() || IsRealTime(); }

    QString GetMnemonic() const;
    static CommandType TypeForMnemonic(const QString &word);
    QString GetData1Label(bool longForm = false) const;
    QString GetData2Label(bool longForm = false) const;

    // Reads a text line ("16 CC    007 127"); null for a line of fewer than two words.
    static MidiMessage *FromText(const QString &line, bool pcOffset);

    // Data bytes below 0x80 are values; 0x80 to 0xE3 name a variable, 0xE4 and 0xE5 the
    // random values.
    quint8 data1 = 0;
    quint8 data2 = 0;

private:
    quint8 status = 0xC0;
};
