#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Sets one parameter from "id=value": a plain value in the parameter's own range, a choice's
// name (or index) for a choice, on/off (or 1/0, true/false) for a switch, a whole number for an
// integer parameter. Fails with a message naming what the parameter accepts.
juce::Result applyParameterAssignment (juce::AudioProcessorValueTreeState& parameters, const juce::String& assignment);

// What a parameter accepts, in the words of the messages and the listing: "0 to 10",
// "MC-202 | Bassboy | TB-303", "on | off", "whole number 1 to 16".
juce::String describeAcceptedValues (const juce::RangedAudioParameter& parameter);
