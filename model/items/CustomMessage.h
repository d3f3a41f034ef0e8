#pragma once

#include "Command.h"
#include "ItemType.h"
#include "SetupItem.h"

#include <concepts>
#include <functional>

// One of the module's own commands (types 19 to 93): an opcode and up to three parameters.
// Thirteen types name a setup item; in a stream the item travels as its word address in
// param1 and param2, in memory the command points at the item (without owning it).
class CustomMessage : public Command
{
    Q_OBJECT

public:
    // Looks up (or adds) the item of that kind and name in the setup commands move into.
    using ItemLookup = std::function<SetupItem *(ItemType kind, const QString &name)>;

    CustomMessage();
    // A placeholder item (from a text line) dies with the command.
    ~CustomMessage() override;
    // Callers pass a type from 19 to 93.
    explicit CustomMessage(CommandType type);
    // A bare byte or int is no type: CustomMessage(quint8(0x28)) would make type 40, not
    // the command of opcode 0x28. Opcodes go through FromOpcode or the four-byte form; a
    // number that is a type is written CommandType(n). (A CommandType takes the
    // constructor above: a non-template wins the tie.)
    template <std::integral T> explicit CustomMessage(T) = delete;
    // The opcode gives the type (94 when it names none); the parameters are taken as given.
    CustomMessage(quint8 opcode, quint8 param1, quint8 param2, quint8 param3);
    // A type is no opcode.
    CustomMessage(CommandTypes, quint8, quint8, quint8) = delete;
    // As the stream reader starts a command: parameters as after SetOpcode.
    static CustomMessage *FromOpcode(quint8 opcode);

    int GetLength() const override { return LengthForOpcode(opcode); }
    Command *Clone() const override;
    QString GetTextLine(bool pcOffset) const override;
    QString GetDescription(GlobalData *globals) const override;
    QString GetDisplayText(bool pcOffset) const override;
    bool IsCustom() const override { return true; }
    // Also clears the parameters and the item when the type stays the same.
    void SetType(CommandType newType) override;
    int CodeForType(CommandType t) const override { return OpcodeForType(int(t)); }
    CommandType TypeForCode(quint8 code) const override { return TypeForOpcode(code); }

    // The stream length follows from the opcode alone.
    static int LengthForOpcode(quint8 opcode);

    quint8 GetOpcode() const { return opcode; }
    quint8 GetParam1() const { return param1; }
    quint8 GetParam2() const { return param2; }
    quint8 GetParam3() const { return param3; }
    SetupItem *GetItem() const { return item; }
    void SetParam1(quint8 value) { param1 = value; }
    void SetParam2(quint8 value) { param2 = value; }
    void SetParam3(quint8 value) { param3 = value; }
    // A placeholder item that is replaced is deleted.
    void SetItem(SetupItem *newItem);
    // Lets go of a real item that may no longer exist, without looking at it.
    void ForgetItem() { item = nullptr; }
    // Opcode and the type it names; parameters reset, the item kept.
    void SetOpcode(quint8 newOpcode);

    bool HasItemReference() const { return TypeHasItemReference(type); }
    static bool TypeHasItemReference(CommandType t);
    // The item kinds a command of the type may refer to; 0 for types without reference.
    static ItemTypeMask AcceptedItemTypes(CommandType t);
    QString GetItemName() const;

    // After an image was read: the item at the word address in param1/param2, when the map
    // has one of a kind this type accepts; an item of another kind leaves no item.
    bool ResolveItem(const WordAddressMap &map);
    // Moves the reference into another setup: the lookup gives the item of the same kind
    // and name there. A placeholder that is replaced is deleted.
    bool RelinkItem(const ItemLookup &lookup);
    // The same through the target setup's look-ups by name, which add the item when the
    // setup has none of that name.
    bool RelinkItem(Setup *target);
    // Writes the item's word address into param1/param2 before the bytes are produced.
    void UpdateItemBytes();

    // The name a text line starts with ("BLOCK. DELAY", "[M]", "+*P", ...).
    QString GetDisplayName() const;
    // The command type a text line names, from its first characters; 94 when none. The
    // line must be padded with blanks to at least 12 characters.
    static CommandType TypeForDisplayName(const QString &line);
    // Reads a text line of a module command. Null when the line names no command or a
    // number does not fit its parameter. Referenced items are named placeholders until the
    // command is relinked into a setup; "[none]" names no item, "CL" a cleared switch.
    static CustomMessage *FromText(const QString &line);
    // Duration of a delay command ("0.160 seconds", "1.50 beats"); empty for other types.
    QString GetDelayText() const;

    // Parts of the descriptions.
    QString SweepStepText() const;
    QString ConditionText() const;
    QString CompareText(GlobalData *globals) const;
    static QString RoutingText(int value);
    QString StoreModeText() const;
    QString LyricsText() const;
    // The switches of the LED mask; extended for the controller with twelve switches and
    // D1/D2 switches of its own.
    QString LedText(bool extended) const;

private:
    // Fills the parameters and the item from a padded text line of this command's type;
    // false when a number does not fit.
    bool ReadText(const QString &line);

    quint8 opcode = 0;
    quint8 param1 = 0;
    quint8 param2 = 0;
    quint8 param3 = 0;
    SetupItem *item = nullptr;
};
