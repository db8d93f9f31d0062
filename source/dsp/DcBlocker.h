#pragma once

#include "dsp/QuietSignal.h"

#include <cmath>

// The last stage of an output channel: a one-zero, one-pole high-pass with its corner at 5 Hz,
// y[n] = x[n] - x[n-1] + R y[n-1]. Pulse waves without a high-pass in front and asymmetric
// saturation leave an offset that would waste headroom and thump in time with the notes.
class DcBlocker
{
public:
    static constexpr double cornerHz = 5.0;

    // Sets the pole for the rate and clears the state.
    void prepare (double sampleRate)
    {
        pole = poleFor (sampleRate);
        reset();
    }

    bool hasSameStateAs (const DcBlocker& other) const
    {
        return pole == other.pole && previousInput == other.previousInput && previousOutput == other.previousOutput;
    }

    // Its state is below level: with silence in, all it still gives out is below level too.
    bool holdsOnly (double level) const { return std::abs (previousInput) < level && std::abs (previousOutput) < level; }

    void reset()
    {
        previousInput = 0.0;
        previousOutput = 0.0;
    }

    // In place; a non-finite result clears the state and gives silence for that sample.
    void process (float* samples, int numSamples)
    {
        // Finite input keeps the result finite (the gain is bounded, the state is finite), so
        // the check per sample is needed only when the block holds something that is not.
        if (isFinite (samples, numSamples))
        {
            double input = previousInput, output = previousOutput;
#pragma GCC unroll 4
            for (int i = 0; i < numSamples; ++i)
            {
                const double x = samples[i];
                output = x - input + pole * output;
                input = x;
                samples[i] = static_cast<float> (output);
            }
            previousInput = input;
            previousOutput = output;
            return;
        }
        for (int i = 0; i < numSamples; ++i)
        {
            const double x = samples[i];
            const double y = x - previousInput + pole * previousOutput;
            if (! std::isfinite (y))
            {
                reset();
                samples[i] = 0.0f;
                continue;
            }
            previousInput = x;
            previousOutput = y;
            samples[i] = static_cast<float> (y);
        }
    }

private:
    static double poleFor (double sampleRate) { return std::exp (-2.0 * 3.14159265358979323846 * cornerHz / sampleRate); }

    double pole = poleFor (48000.0);
    double previousInput = 0.0;
    double previousOutput = 0.0;
};
