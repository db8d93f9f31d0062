#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class KR417Processor;

// Plays a processor's sequencer through the render tool's host loop and measures the result:
// how the factory presets are checked for level.
namespace LoopMeter
{
struct Levels
{
    double rmsDb = 0.0;  // over every sample of every channel
    double peakDb = 0.0; // largest magnitude
    double dc = 0.0;     // the channel mean furthest from zero, signed
    bool finite = true;
};

struct Loop
{
    juce::AudioBuffer<float> audio;
    Levels levels;
};

// Renders whole bars in stereo from position 0 with the transport playing, in blocks as a host
// would, measuring the levels on the way.
Loop renderBars (KR417Processor& processor, int bars, double bpm, double sampleRate, int blockSize = 512);
} // namespace LoopMeter
