#pragma once

#include "engine/ParameterSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The parameter tree as the engine's source of parameters: the tree's raw values by id.
class TreeParameters : public ParameterSource
{
public:
    explicit TreeParameters (juce::AudioProcessorValueTreeState& parameterTree) : tree (parameterTree) {}

    const std::atomic<float>* rawValue (const char* id) const override
    {
        jassert (tree.getParameter (id) != nullptr);
        return tree.getRawParameterValue (id);
    }

    float defaultValue (const char* id) const override
    {
        auto* parameter = tree.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

private:
    juce::AudioProcessorValueTreeState& tree;
};
