#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The 55 host parameters, in host index order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
