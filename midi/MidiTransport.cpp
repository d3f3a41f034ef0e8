/*
 * Defines the MIDI transport's virtual destructor in one source file.
 */
#include "MidiTransport.h"

// Deleting any transport through a base pointer runs its own destructor.
MidiTransport::~MidiTransport() = default;
