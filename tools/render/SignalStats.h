#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// Peak, RMS, the samples beyond full scale and the first non-finite sample of everything
// rendered, over all channels.
class SignalStats
{
public:
    void add (const juce::AudioBuffer<float>& buffer, int numSamples);

    std::int64_t samplesSeen() const { return frames; }
    double peak() const { return peakLevel; }
    double rms() const;
    static double toDecibels (double level);

    bool allFinite() const { return firstNonFiniteFrame < 0; }
    // The frame (sample index on the timeline) of the first NaN or infinity; -1 when none.
    std::int64_t firstNonFinite() const { return firstNonFiniteFrame; }
    std::int64_t nonFiniteCount() const { return nonFiniteSamples; }
    // Samples above 1.0 in magnitude: a 16- or 24-bit file clips them at full scale.
    std::int64_t beyondFullScale() const { return beyondFullScaleSamples; }

private:
    std::int64_t frames = 0;
    double peakLevel = 0.0;
    double sumOfSquares = 0.0;
    std::int64_t finiteSamples = 0;
    std::int64_t nonFiniteSamples = 0;
    std::int64_t beyondFullScaleSamples = 0;
    std::int64_t firstNonFiniteFrame = -1;
};
