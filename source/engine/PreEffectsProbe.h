#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Lets a test see each block's voice mix after its soft clip and before the effects, where the
// mix must stay within the clip's bound. Null in the product: one untaken branch per block.
class PreEffectsProbe
{
public:
    virtual ~PreEffectsProbe() = default;
    // Audio thread, once per block, with the first numSamples of channel 0 filled; the other
    // channels are still clear.
    virtual void inspect (const juce::AudioBuffer<float>& mix, int numSamples) = 0;
};
