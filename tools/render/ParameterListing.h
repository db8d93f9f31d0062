#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// One line per parameter, in the host's order: id, display name, accepted values and default.
juce::String listParameters (const juce::AudioProcessor& processor);
