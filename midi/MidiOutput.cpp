#include "MidiOutput.h"

MidiOutput::~MidiOutput() = default;
