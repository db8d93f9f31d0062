#pragma once

#include "sequencer/PatternExport.h"

#include <juce_core/juce_core.h>

namespace kr417
{

// "kr417_pattern.mid" in a folder of the user's own (mode 0700) inside the system's temporary
// folder, where the editor's drag takes it from; in /tmp when TMPDIR names no folder.
juce::File patternMidiDragFile();

// The notes as a pattern MIDI file's bytes.
juce::MemoryBlock patternMidiBytes (const PatternNoteList& notes);

// Writes the notes as a pattern MIDI file to destination through the checked writer: on failure
// the result says why and an earlier file there stays whole.
juce::Result exportPatternMidi (const PatternNoteList& notes, const juce::File& destination);

// Writes the notes for the editor's drag to file: whatever stands at the name (a link, a FIFO,
// a stale file, an empty folder) is replaced by a new regular file of ours, never written
// through; a file made read-only is kept. On failure nothing new is at the name.
juce::Result writePatternMidiDragFile (const PatternNoteList& notes, const juce::File& file);

} // namespace kr417
