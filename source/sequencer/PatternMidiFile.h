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

// The file's bytes as format 1.
juce::MemoryBlock patternMidiFileBytes (const juce::MidiFile& file);

} // namespace kr417
