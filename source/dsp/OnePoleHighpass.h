#pragma once

#include "dsp/OnePoleStage.h"

// A zero-delay one-pole high-pass at a fixed corner: the input minus its one-pole low-pass. Its
// gain depends on the rate only, so it is worked out in prepare.
class OnePoleHighpass
{
public:
    double state = 0.0;

    void prepare (double sampleRate, double corner)
    {
        const double g = prewarpedGain (corner, sampleRate);
        stageGain = g / (1.0 + g);
    }

    void reset() { state = 0.0; }

    double process (double input) { return input - onePoleLowpass (input, state, stageGain); }

private:
    double stageGain = 0.0;
};
