/*
 * Checks GlobalModulation, which keeps the state shared by all voices from one block to the next.
 * beginBlock reads a block's controls, and advance steps one sample, writing the smoothed base
 * cutoff and the LFO value into controls.voice.
 */
#include "dsp/GlobalModulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
TEST (GlobalModulation, FirstBlockStartsTheCutoffAtItsTargetThenItGlides)
{
    GlobalModulation modulation;
    BlockControls controls;
    controls.targetCutoff = 100.0;
    modulation.beginBlock (controls);
    modulation.advance (controls);
    // A single advance after the first beginBlock already gives the target, so a new instance
    // starts without a glide.
    EXPECT_DOUBLE_EQ (controls.voice.baseCutoff, 100.0);

    controls.targetCutoff = 1000.0;
    modulation.beginBlock (controls);
    EXPECT_DOUBLE_EQ (modulation.smoothedCutoff, 100.0) << "only the very first block jumps";
    // Worked: after these samples e^-1 of the 900 Hz gap should remain, which puts the cutoff near
    // 1000 − 331 = 669 Hz.
    for (int i = 0; i < 1999; ++i)
        modulation.advance (controls);
    // 2000 samples in all: one time constant, whatever the sample rate.
    EXPECT_NEAR ((1000.0 - controls.voice.baseCutoff) / 900.0, std::exp (-1.0), 0.001);
}

TEST (GlobalModulation, LfoIsAFreeRunningTriangleStartingAtItsTop)
{
    for (const double rate : { 22050.0, 192000.0 })
    {
        VoiceParameters p;
        p.lfoRate = 5.0f; // 3.03 Hz
        auto controls = prepareBlockControls (p, rate);
        GlobalModulation modulation;
        modulation.beginBlock (controls);

        double lowest = 1.0, highest = -1.0;
        int risingSamples = 0;
        double previous = 1.0;
        const int numSamples = static_cast<int> (rate);
        for (int i = 0; i < numSamples; ++i)
        {
            modulation.advance (controls);
            const double value = controls.voice.lfoValue;
            if (i == 0)
            {
                EXPECT_NEAR (value, 1.0, 0.001) << "starts at phase 0, the top";
            }
            // A triangle that goes from 1 down to -1 and back covers 4 units per cycle. With
            // lfoIncrement as the phase step per sample, no sample can move it by more than four
            // times that step.
            EXPECT_LE (std::abs (value - previous), 4.0 * controls.lfoIncrement + 1.0e-12) << "no jumps, sample " << i;
            if (value > previous)
                ++risingSamples; // rising: between the bottom and the top
            lowest = std::min (lowest, value);
            highest = std::max (highest, value);
            previous = value;
        }
        EXPECT_NEAR (lowest, -1.0, 0.001);
        EXPECT_NEAR (highest, 1.0, 0.001);
        EXPECT_NEAR (risingSamples / rate, 0.5, 0.01) << "rises for half of each cycle";
        // The phase wraps at the end of each cycle, so after one second it holds only the
        // fractional part, 0.03.
        EXPECT_NEAR (modulation.lfoPhase, std::fmod (3.03, 1.0), 0.001) << "3.03 cycles in a second";
    }
}
} // namespace
