#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The files of the Options menu's "Save current state..." and "Load a saved state...": the
// processor's state blob, written through the checked writer (a full disk or a read-only file
// leaves the old file whole and says why) and read through the bounded reader (a device or a
// FIFO is refused before it is opened).
namespace StateFile
{
juce::Result save (juce::AudioProcessor& processor, const juce::File& file);
juce::Result load (juce::AudioProcessor& processor, const juce::File& file);
} // namespace StateFile
