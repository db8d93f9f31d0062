#pragma once

#include <cstdint>

// The "Bassboy" cutoff step: a sample-and-hold of the cutoff quantised to between about 16 and
// 2 steps per octave, each value held for between about 2.4 ms and 38 ms.
class CutoffStep
{
public:
    double heldCutoff = 0.0; // Hz; 0 = nothing held
    int32_t counter = 0;     // samples since the held value was taken

    // Once per block: the amount (0..1) sets the grid and the hold time.
    void setUp (float amount, double sampleRate);
    // Every sample while the step is on: the held cutoff, taking a new one when the hold is up.
    double process (double cutoff);
    // While the step is off: nothing held, so switching it on takes a value on its first sample.
    void clear() { heldCutoff = 0.0; }

private:
    void take (double cutoff);

    double stepsPerOctave = 16.0;
    int32_t holdSamples = 0;
};

inline double CutoffStep::process (double cutoff)
{
    counter += 1;
    if (counter >= holdSamples || heldCutoff <= 0.0)
        take (cutoff);
    return heldCutoff;
}
