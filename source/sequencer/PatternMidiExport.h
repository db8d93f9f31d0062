#pragma once

#include "sequencer/PatternExport.h"

#include <juce_core/juce_core.h>

class KR417Processor;

namespace kr417
{

// The current pattern's notes as the processor holds them now: the steps it last played, or
// the stored pattern when it has played none, with the sequencer parameters' current values.
// Message thread: it reads the patterns through the processor's published copy.
PatternNoteList currentPatternNotes (KR417Processor& processor);

// "kr417_pattern.mid" in the system's temporary folder, where the editor's drag takes it from.
juce::File patternMidiDragFile();

// The current pattern's MIDI file, as bytes.
juce::MemoryBlock currentPatternMidiBytes (KR417Processor& processor);

// Writes the current pattern's MIDI file to destination through the checked writer: on failure
// the result says why and an earlier file there stays whole.
juce::Result exportPatternMidi (KR417Processor& processor, const juce::File& destination);

} // namespace kr417
