#pragma once

#include "sequencer/PatternExport.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

namespace kr417
{

// The note list as the one track of a standard MIDI file: note-ons and velocity-0 note-offs on
// channel 1, 960 ticks per quarter, no tempo or name events, so that the receiving application
// places the notes at its own tempo.
juce::MidiFile makePatternMidiFile (const PatternNoteList& notes);

// Writes the file as format 1 to destination, replacing whatever was there (a file, or an empty
// folder). Returns false when the file could not be written.
bool writePatternMidiFile (const juce::MidiFile& file, const juce::File& destination);

} // namespace kr417
