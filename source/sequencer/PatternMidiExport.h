#pragma once

#include "sequencer/PatternExport.h"

#include <juce_core/juce_core.h>

namespace kr417
{

// "kr417_pattern.mid" in the system's temporary folder, where the editor's drag takes it from.
juce::File patternMidiDragFile();

// Writes the notes as a pattern MIDI file to destination. Returns false when the file could not
// be written.
bool exportPatternMidi (const PatternNoteList& notes, const juce::File& destination);

} // namespace kr417
