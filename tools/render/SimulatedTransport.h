#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// A DAW transport that is playing from a start position at a fixed tempo in 4/4. The host
// moves it on after every block; positions are computed from the sample count, so that
// thousands of odd-sized blocks do not add up rounding drift.
class SimulatedTransport : public juce::AudioPlayHead
{
public:
    SimulatedTransport (double bpm, double startPpq, double sampleRate);

    juce::Optional<PositionInfo> getPosition() const override;

    void advance (int numSamples) { samplesPlayed += numSamples; }
    double ppq() const;

private:
    double bpm, startPpq, sampleRate;
    std::int64_t samplesPlayed = 0;
};
