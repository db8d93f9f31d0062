#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The host parameters, in host index order: the 55 of the first release, then later additions.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// The parameters added after the first release. A state or preset saved before one existed
// does not hold it, and then plays it at its default rather than keep the current value.
inline constexpr std::array<const char*, 1> laterParameterIds { "seq_swing" };

// The value texts every parameter shows (to hosts, on the LCD, in the listings) and reads back
// from a typed text, by kind of parameter. Choices and switches keep the framework's texts.
namespace valueText
{
// The note lengths the delay and reverb times play while synced, one per whole knob value 0..10.
inline constexpr std::array<const char*, 11> syncedLengthNames { "1/32", "1/16T", "1/16", "1/8T", "1/16.", "1/8",
                                                                 "1/4T", "1/8.",  "1/4",  "1/2",  "1/1" };

juce::String decimals (float value);      // at most two decimals: "8.67", "7.5", "8"
juce::String percent (float value);       // at most one decimal and "%": "48%", "47.5%"
juce::String freeDelayTime (float knob);  // whole milliseconds: "380 ms"
juce::String syncedLength (float knob);   // the nearest note length: "1/16"

// The number a text starts with, so that "7.5", "80%" and "380 ms" read as 7.5, 80 and 380;
// a text without a finite number reads as 0.
float number (const juce::String& text);
// A note length name reads as its knob value, a time in "ms" as the knob value playing it,
// anything else as a plain number.
float delayTime (const juce::String& text);
// A note length name reads as its knob value, anything else as a plain number.
float reverbTime (const juce::String& text);
} // namespace valueText
