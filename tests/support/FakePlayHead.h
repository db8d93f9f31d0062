#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A host transport under the test's control.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    bool playing = false;
    std::optional<double> ppq;
    std::optional<double> bpm;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        if (ppq)
            info.setPpqPosition (*ppq);
        if (bpm)
            info.setBpm (*bpm);
        return info;
    }

    // Moves the transport on by one block, as a host does.
    void advance (int numSamples, double sampleRate)
    {
        if (playing && ppq)
            *ppq += numSamples / sampleRate * bpm.value_or (120.0) / 60.0;
    }
};
