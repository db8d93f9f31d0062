#pragma once

#include "dsp/SampleRun.h"
#include "dsp/VoiceControls.h"

#include <cstddef>

// The shared modulation of a run of samples in which no note starts or stops: per sample, what
// GlobalModulation wrote into VoiceControls. The voices render such a run in one go, working
// out what the filters need for all of it before the samples that feed back.
struct ModulationBlock
{
    static constexpr int capacity = maxRunLength;

    int size = 0;
    PerSample<double> lfoValue;
    PerSample<double> pitchFactor;
    PerSample<double> baseCutoff;

    void append (const VoiceControls& controls)
    {
        lfoValue[static_cast<std::size_t> (size)] = controls.lfoValue;
        pitchFactor[static_cast<std::size_t> (size)] = controls.pitchFactor;
        baseCutoff[static_cast<std::size_t> (size)] = controls.baseCutoff;
        ++size;
    }
};

// What the sounding voices add up to over a ModulationBlock: the sum of their samples, and of
// their amplitude envelope levels held to 0..1, which the processor's output normaliser reads.
struct VoiceMix
{
    PerSample<float> sum;
    PerSample<double> energy;

    void clear (int size)
    {
        for (std::size_t i = 0; i < static_cast<std::size_t> (size); ++i)
        {
            sum[i] = 0.0f;
            energy[i] = 0.0;
        }
    }
};
