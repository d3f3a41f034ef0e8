#pragma once

#include <QString>

// What the long command descriptions need of a setup's global settings: the names of
// variables and MIDI channels, the texts of data bytes and a few named masks. The global
// settings provide the real names; this base gives the default names a fresh setup would
// show, so a description can be made without a setup (pass nullptr for these defaults).
// Lookups are not const: a setup may create a variable the moment it is named.
class CommandNames
{
public:
    CommandNames() = default;
    CommandNames(const CommandNames &) = default;
    CommandNames &operator=(const CommandNames &) = default;
    virtual ~CommandNames();

    // Name of variable 0 to 99; empty outside.
    virtual QString VariableName(int index);
    // Name of the named MIDI channel 0 to 15; empty outside.
    virtual QString ChannelName(int index);
    // Text of a data byte: a value (three digits, Program Change numbering when asked for
    // and the setup counts programs from 1), a variable name padded to eight characters,
    // "random", "prev.random", or empty for bytes that mean nothing.
    virtual QString DataByteText(quint8 byte, bool programNumbering);
    // Whether the setup shows Program Change numbers from 1.
    virtual bool ProgramOffset();
    virtual QString DisplayModeName(int mode);
    virtual QString DisplayMaskText(int mask);
    // The foot switches of a 16-bit LED mask.
    virtual QString SwitchMaskText(int mask);

    // The names to use for a possibly absent lookup.
    static CommandNames &Or(CommandNames *names);
};
