#pragma once

#include "CustomMessage.h"

#include <QRandomGenerator>

#include <functional>

// Gives an item of one of the kinds (a mask of item types) for a command to name, or null
// for none. The picker decides who owns the item.
using ItemPicker = std::function<SetupItem *(ItemTypeMask kinds)>;

// A module command of the type with random parameters from the ranges its text line carries
// exactly, naming an item the picker gives. The caller owns the command.
CustomMessage *RandomCustomCommand(CommandType type, QRandomGenerator &random,
                                   const ItemPicker &pick);

// Printable names without blanks at either end, never "[none]".
QString RandomItemName(QRandomGenerator &random);
