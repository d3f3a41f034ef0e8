/*
 * Answers the naming calls of the command descriptions by forwarding each one to the setup's
 * GlobalData, so variable, channel and data-byte texts and the program offset match the settings;
 * only switch masks depend on the controller type.
 */
#include "GlobalDataNames.h"

#include "GlobalData.h"

QString GlobalDataNames::VariableName(int index)
{
    return global.VariableName(index);
}

QString GlobalDataNames::ChannelName(int index)
{
    return global.ChannelName(index);
}

QString GlobalDataNames::DataByteText(quint8 byte, bool programNumbering)
{
    return global.DataByteText(byte, programNumbering);
}

bool GlobalDataNames::ProgramOffset()
{
    return global.PC_OFFSET;
}

QString GlobalDataNames::SwitchMaskText(int mask)
{
    // The DHX controller has twelve switches and D1/D2 of its own.
    return GlobalData::SwitchMaskText(mask, global.CONTROLLER_TYPE == ControllerDHX);
}
