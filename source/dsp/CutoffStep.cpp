/*
 * Sets the quantising grid and hold length once per block, then snaps each taken cutoff to that
 * grid in octaves and restarts the hold count.
 */
#include "dsp/CutoffStep.h"

#include <algorithm>
#include <cmath>

void CutoffStep::setUp (float amount, double sampleRate)
{
    const auto a = static_cast<double> (amount);
    stepsPerOctave = std::max (16.0 - 14.0 * a, 1.5);
    holdSamples = static_cast<int32_t> ((0.036 * a + 0.002) * sampleRate);
}

void CutoffStep::take (double cutoff)
{
    // For example, 1000 Hz at 2 steps per octave: log2 is 9.97, times 2 is 19.93, which rounds to
    // 20, giving 1024 Hz.
    heldCutoff = std::exp2 (std::round (std::log2 (cutoff) * stepsPerOctave) / stepsPerOctave);
    counter = 0;
}
