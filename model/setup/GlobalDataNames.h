#pragma once

#include "CommandNames.h"

class GlobalData;

// The names a setup's global settings give to variables, channels, data bytes and switch
// masks, for the long command descriptions. Naming a variable creates it on demand, as the
// global settings do.
class GlobalDataNames : public CommandNames
{
public:
    explicit GlobalDataNames(GlobalData &data) : global(data) {}

    QString VariableName(int index) override;
    QString ChannelName(int index) override;
    QString DataByteText(quint8 byte, bool programNumbering) override;
    bool ProgramOffset() override;
    QString SwitchMaskText(int mask) override;

private:
    GlobalData &global;
};
