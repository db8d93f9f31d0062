#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// One line per parameter, in the host's order: id, display name, the framework default, the
// processor's current value and the accepted values. Given a new processor, the current value
// is the start-up sound's.
juce::String listParameters (const juce::AudioProcessor& processor);
