#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// What a host should see of one parameter, taken from the product's own parameter layout.
struct ParameterFacts
{
    juce::String id;
    juce::String name;
    float defaultValue = 0.0f; // normalised
    int numSteps = 0;          // the framework's count: 0x7fffffff for a continuous parameter
    juce::StringArray choices; // the text of each value of a choice or bool, in order
    juce::NormalisableRange<float> range;
};

std::vector<ParameterFacts> productParameters();
