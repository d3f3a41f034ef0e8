/*
 * Constructs a data variable, keeping the given index only when it lies in 0..MaxVariables-1, so a
 * negative or large one leaves 0.
 */
#include "DataVariable.h"

DataVariable::DataVariable(int varIndex, QObject *parent) : QObject(parent)
{
    if (varIndex >= 0 && varIndex < MaxVariables)
        index = quint8(varIndex);
}
