#pragma once

#include "CommandType.h"

#include <QObject>
#include <QString>

class GlobalData;
class CustomMessage;

// One entry of a command stream: a MIDI message, a SysEx message or one of the module's own
// commands. A command owns its attached delay.
class Command : public QObject
{
    Q_OBJECT

public:
    explicit Command(QObject *parent = nullptr);
    ~Command() override;

    // Bytes in a command stream, the leading status, F0 or F5 byte included, without the
    // attached delay.
    virtual int GetLength() const = 0;
    // Same class, type and bytes, with its own copy of the attached delay.
    virtual Command *Clone() const = 0;
    // The line of the text formats, read back by FromTextLine.
    virtual QString GetTextLine(bool pcOffset) const = 0;
    // A long description naming channels and variables as the setup's global settings name
    // them (those of a fresh setup when globals is null).
    virtual QString GetDescription(GlobalData *globals) const = 0;
    // The short text of command lists and the MIDI simulator.
    virtual QString GetDisplayText(bool pcOffset) const = 0;
    virtual bool IsCustom() const = 0;
    virtual CommandType GetType() const;
    // Takes the type only when it differs and the class can hold it.
    virtual void SetType(CommandType newType);
    // The byte that encodes the type for this class; -1 when it cannot hold the type.
    virtual int CodeForType(CommandType type) const = 0;
    // The type this class reads from the byte; 94 when none.
    virtual CommandType TypeForCode(quint8 code) const = 0;

    bool IsTypeSupported(CommandType type) const { return CodeForType(type) != -1; }

    // Replaces the attached delay (taking ownership of the new one, destroying the old).
    void SetDelay(CustomMessage *newDelay);
    // Hands the attached delay to the caller and leaves none.
    CustomMessage *TakeDelay();

    // Turns the command into one of the given type: in place when its class holds the type
    // (the delay stays), otherwise the command and its delay are destroyed and the pointer
    // gets a new command of the right class without delay. Types of 94 and above are
    // refused (false, nothing changes).
    static bool ChangeType(Command *&command, int type);
    // Reads one command line of the text formats; null when the line is not readable.
    static Command *FromTextLine(const QString &line, bool pcOffset);

    // Constant tables of the command types.
    static QString KeywordForType(int type);
    static CommandType TypeForKeyword(const QString &keyword);
    static QString MnemonicForType(int type);
    static int CategoryOfType(int type);
    static QString CategoryName(int category);
    static int CategoryForName(const QString &name);
    static CommandType DefaultTypeOfCategory(int category);
    static bool IsMidiOrSysexType(int type);
    static bool HasVariableOperand(int type);
    static bool IsChannelType(int type);
    static bool IsSystemCommonType(int type);
    static bool IsRealTimeType(int type);
    // The status byte (channel 0) of a MIDI type 0 to 17; -1 otherwise.
    static int MidiStatusForType(int type);
    // The MIDI type of a status byte (channel bits ignored below 0xF0); 94 when none.
    static CommandType TypeForMidiStatus(quint8 status);
    // The opcode of a module command type 19 to 93; -1 otherwise.
    static int OpcodeForType(int type);
    static CommandType TypeForOpcode(quint8 opcode);
    // Stream length of a MIDI type 0 to 17; 0 otherwise.
    static int MidiLengthForType(int type);
    // The command type that activates an item of the given item type; 0 when none does.
    static CommandType ActivationTypeForItemType(int itemType);

    // The delay waited for before this command is sent; owned by the command.
    CustomMessage *delay = nullptr;

protected:
    // Gives the copy its own clone of this command's delay.
    void CopyDelayTo(Command *copy) const;

    CommandType type = 0;
};
