#pragma once

#include "RenderLoop.h"
#include "SignalStats.h"

// The line printed when a render is done: where it went, its length and format, its peak and
// RMS level, how fast it rendered, the seed that repeats it, and how many samples went beyond
// full scale when any did.
juce::String describeRender (const juce::File& output, const RenderPlan& plan, int bits, const SignalStats& stats,
                             double wallSeconds);

// The message for a render that produced NaN or infinity.
juce::String describeNonFinite (const SignalStats& stats, double sampleRate);
