#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The host parameters, in host index order: the 55 of the first release, then later additions.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// The parameters added after the first release. A state or preset saved before one existed
// does not hold it, and then plays it at its default rather than keep the current value.
inline constexpr std::array<const char*, 1> laterParameterIds { "seq_swing" };
