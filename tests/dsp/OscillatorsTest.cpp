/*
 * Checks the band-limited oscillator shapes. It tests the polyBLEP residual on its own first. It
 * then renders saw and pulse waves with a phase that steps by frequency / sampleRate and wraps at
 * 1, and measures their folded harmonics, shape and mean. Last, it checks the Bassboy triangle at
 * a few phases.
 */
#include "SignalMeasures.h"

#include "dsp/Oscillators.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST (PolyBlepResidual, IsATwoSampleStepCorrectionThatJoinsZeroSmoothly)
{
    for (const double dt : { 0.001, 0.05, 0.2 })
    {
        // The residual spans dt of phase, one sample, on each side of the edge. It is ±1 at the
        // edge, ±0.25 half a sample away, and 0 at both ends.
        EXPECT_DOUBLE_EQ (polyBlepResidual (0.0, dt), -1.0) << "full half-step just after the edge";
        EXPECT_NEAR (polyBlepResidual (1.0 - 1.0e-12, dt), 1.0, 1.0e-6) << "full half-step just before it";
        EXPECT_NEAR (polyBlepResidual (0.5 * dt, dt), -0.25, 1.0e-9);
        EXPECT_NEAR (polyBlepResidual (1.0 - 0.5 * dt, dt), 0.25, 1.0e-9);
        EXPECT_NEAR (polyBlepResidual (dt * (1.0 - 1.0e-9), dt), 0.0, 1.0e-8) << "joins zero after one sample";
        EXPECT_NEAR (polyBlepResidual (1.0 - dt * (1.0 - 1.0e-9), dt), 0.0, 1.0e-8) << "and before";
        EXPECT_EQ (polyBlepResidual (0.5, dt), 0.0);
        // Because the residual is odd about the edge, the corrections on either side cancel in
        // sum.
        for (double t = 0.0; t < dt; t += dt / 7.0)
            EXPECT_NEAR (polyBlepResidual (1.0 - t, dt), -polyBlepResidual (t, dt), 1.0e-12) << "odd about the edge";
    }
}

struct Waveforms
{
    std::vector<float> saw, pulse, narrowPulse;
};

Waveforms render (double frequency, double sampleRate, int numSamples)
{
    Waveforms w;
    const double dt = frequency / sampleRate;
    double phase = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        w.saw.push_back (polyBlepSaw (phase, dt));
        w.pulse.push_back (polyBlepPulse (phase, dt, 0.5));
        w.narrowPulse.push_back (polyBlepPulse (phase, dt, 0.3));
        phase += dt;
        // Subtracting 1 instead of resetting to 0 keeps the part past 1, so the edge position that
        // the residual depends on stays exact.
        if (phase >= 1.0)
            phase -= 1.0;
    }
    return w;
}

// At 3840 Hz the harmonics from the 7th up fold back; an uncorrected edge leaves them about
// 18 dB below the fundamental, the corrected one far lower.
TEST (PolyBlepOscillators, KeepFoldedHarmonicsFarBelowTheFundamental)
{
    const double rate = 48000.0, f0 = 3840.0;
    const auto w = render (f0, rate, 48000);
    // 48000 / 3840 = 12.5, so folded harmonics land on odd multiples of 1920 Hz, between the true
    // ones. The 13th harmonic, 49920 Hz, folds to 1920 Hz, the 11th to 5760 Hz and the 10th to
    // 9600 Hz.
    for (const auto* wave : { &w.saw, &w.pulse, &w.narrowPulse })
        for (const double alias : { 1920.0, 5760.0, 9600.0 })
            EXPECT_LT (decibels (amplitudeAt (*wave, alias, rate) / amplitudeAt (*wave, f0, rate)), -45.0)
                << "alias at " << alias << " Hz";
}

TEST (PolyBlepOscillators, SawRisesAndPulseIsHighForItsWidth)
{
    const double dt = 0.001;
    // Away from the edge the saw is 2 × phase − 1.
    EXPECT_NEAR (polyBlepSaw (0.25, dt), -0.5, 1.0e-6);
    EXPECT_NEAR (polyBlepSaw (0.75, dt), 0.5, 1.0e-6);
    EXPECT_EQ (polyBlepPulse (0.1, dt, 0.3), 1.0f);
    EXPECT_EQ (polyBlepPulse (0.5, dt, 0.3), -1.0f);

    // The mean of a pulse of width w is 2w - 1; the edge corrections add nothing to it.
    const auto w = render (110.0, 48000.0, 48000);
    double sum = 0.0;
    for (const float x : w.narrowPulse)
        sum += x;
    // Worked: a width of 0.3 gives a mean of −0.4, and one second at 110 Hz holds exactly 110
    // cycles.
    EXPECT_NEAR (sum / static_cast<double> (w.narrowPulse.size()), 2.0 * 0.3 - 1.0, 2.0e-3);
}

TEST (BassboyTriangle, PeaksAtPhaseZeroWithRoundedTips)
{
    // The tips reach ±0.97, not ±1.
    EXPECT_NEAR (bassboyTriangle (0.0), 0.97, 1.0e-6);
    EXPECT_NEAR (bassboyTriangle (0.5), -0.97, 1.0e-6);
    EXPECT_NEAR (bassboyTriangle (0.25), 0.0, 1.0e-6);
    EXPECT_NEAR (bassboyTriangle (0.125), 0.05 * 0.125 + 0.92 * 0.5, 1.0e-6);
}
} // namespace
