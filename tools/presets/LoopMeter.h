#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class KR417Processor;

// Plays a processor's sequencer against a steady host transport and measures the result:
// how the factory presets are checked for level.
namespace LoopMeter
{
struct Levels
{
    double rmsDb = 0.0;  // over every sample of every channel
    double peakDb = 0.0; // largest magnitude
    bool finite = true;
};

// Renders whole bars from position 0 with the transport playing, in blocks as a host would.
juce::AudioBuffer<float> renderBars (KR417Processor& processor, int bars, double bpm, double sampleRate,
                                     int blockSize = 512);

Levels measure (const juce::AudioBuffer<float>& audio);
} // namespace LoopMeter
