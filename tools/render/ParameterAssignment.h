#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Sets one parameter from "id=value": a plain value in the parameter's own range, a choice's
// name for a choice, on/off (or true/false) for a switch, a whole number for an integer
// parameter. Choices and switches also take the numbers preset files hold ("model=2.0",
// "fx_on=0"). Fails with a message naming what the parameter accepts.
juce::Result applyParameterAssignment (juce::AudioProcessorValueTreeState& parameters, const juce::String& assignment);

// What a parameter accepts, in the words of the messages and the listing: "0 to 10",
// "MC-202 | Bassboy | TB-303 (or 0 to 2)", "on | off (or 1 | 0)", "whole number 1 to 16".
juce::String describeAcceptedValues (const juce::RangedAudioParameter& parameter);
