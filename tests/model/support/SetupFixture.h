#pragma once

#include <QRandomGenerator>
#include <QString>

class Setup;

// A random name of display characters, 1 to 16 long, without outer blanks.
QString RandomItemName(QRandomGenerator &rng);

// Fills a setup with random items of every kind that refer to each other, command streams
// (long ones too) naming items of every kind, comments and global settings. Controller
// type 5 fills the fixed presets and the expression-pedal setups (all its image holds);
// the other types fill every list. perKind items of each kind.
void FillRandomSetup(Setup &setup, QRandomGenerator &rng, int controllerType, int perKind);
