#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// One line per parameter, in the host's order: id, display name, default and accepted values.
juce::String listParameters (const juce::AudioProcessor& processor);
