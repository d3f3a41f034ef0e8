#include "MidiInput.h"

MidiInput::~MidiInput() = default;
