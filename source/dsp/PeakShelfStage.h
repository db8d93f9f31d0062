#pragma once

#include "dsp/FastMath.h"
#include "dsp/OnePoleStage.h"
#include "dsp/SampleRun.h"

#include <algorithm>
#include <array>
#include <cmath>

// Resonance without feedback, after the pole cascade: a state-variable band-pass around the
// peak frequency adds a peak of peakDb with quality Q, and a one-pole low-pass below 0.35 x
// the peak frequency adds a low shelf of shelfDb.
class PeakShelfStage
{
public:
    std::array<double, 2> peakState {}; // the band-pass's two integrators
    double shelfState = 0.0;
    double damping = 0.11;  // R = 1 / (2Q)

    // What the resonance index sets: the peak's and the shelf's linear gains, and the level
    // compensation that makes up half of the shelf's cut, 10^(-shelfDb / 40).
    struct Levels
    {
        double peakGain = 1.0;
        double shelfGain = 1.0;
        double compensation = 1.0;
    };

    struct LevelRun
    {
        PerSample<double> peakGain;
        PerSample<double> shelfGain;
        PerSample<double> compensation;

        Levels at (std::size_t i) const { return { peakGain[i], shelfGain[i], compensation[i] }; }
        void set (std::size_t i, const Levels& levels)
        {
            peakGain[i] = levels.peakGain;
            shelfGain[i] = levels.shelfGain;
            compensation[i] = levels.compensation;
        }
    };

    // What the peak frequency sets: the peak's g = tan(pi fp / rate) and 1 / ((2R + g) g + 1),
    // and the shelf low-pass's G = g / (1 + g).
    struct Coefficients
    {
        double g;
        double bandPassScale;
        double shelfG;
    };

    struct CoefficientRun
    {
        PerSample<double> g;
        PerSample<double> bandPassScale;
        PerSample<double> shelfG;

        Coefficients at (std::size_t i) const { return { g[i], bandPassScale[i], shelfG[i] }; }
        void set (std::size_t i, const Coefficients& c)
        {
            g[i] = c.g;
            bandPassScale[i] = c.bandPassScale;
            shelfG[i] = c.shelfG;
        }
    };

    PeakShelfStage() { prepare (48000.0); }

    // Frequency limits and scale for the rate.
    void prepare (double sampleRate);
    void reset();
    // Once per block: peak states that are not finite or beyond +-100, or a shelf state that is
    // not finite, start again at 0, all three together.
    void repairIfRunaway();

    // Once per block, the quality of the peak.
    void setQuality (double q);
    // The levels of a peak and a shelf in dB.
    static Levels levelsFor (float peakDb, float shelfDb);
    // The coefficients for a peak frequency, held to 20 Hz .. 0.45 x the rate. Depends on
    // nothing but the rate and the quality, so a voice works out a run of them ahead.
    Coefficients coefficientsFor (double frequency) const;
    // One sample; a non-finite result clears the state and gives 0.
    double process (double input, const Coefficients& coefficients, const Levels& levels);

private:
    static constexpr double lowestFrequency = 20.0;
    static constexpr double shelfCornerRatio = 0.35;
    // dB to a power of two: 10^(dB / 20) = 2^(dB x log2(10) / 20).
    static constexpr double log2Of10 = 3.32192809488736234787;

    double radiansPerHz = 0.0;
    double highestFrequency = 0.0;
};

inline PeakShelfStage::Coefficients PeakShelfStage::coefficientsFor (double frequency) const
{
    const double fp = std::min (std::max (frequency, lowestFrequency), highestFrequency);

    // The peak needs g = n / d and 1 / ((2R + g) g + 1), the second worked out without waiting
    // for the first; the shelf needs G = g / (1 + g).
    const auto [n, d] = fastmath::tanFraction (fp * radiansPerHz);
    const auto shelf = fastmath::tanFraction (std::min (shelfCornerRatio * fp, highestFrequency) * radiansPerHz);
    return { n / d, d * d / ((2.0 * damping * d + n) * n + d * d), shelf.numerator / (shelf.numerator + shelf.denominator) };
}

inline PeakShelfStage::Levels PeakShelfStage::levelsFor (float peakDb, float shelfDb)
{
    const double halfShelf = fastmath::exp2 (static_cast<double> (shelfDb) * log2Of10 / 40.0);
    return { fastmath::exp2 (static_cast<double> (peakDb) * log2Of10 / 20.0), halfShelf * halfShelf, 1.0 / halfShelf };
}

inline double PeakShelfStage::process (double input, const Coefficients& coefficients, const Levels& levels)
{
    // 2R x bp has unit gain at the centre, so the peak adds exactly peakDb there.
    auto& c = peakState;
    const double g = coefficients.g;
    const double bp = ((input - c[1]) * g + c[0]) * coefficients.bandPassScale;
    const double lp = bp * g + c[1];
    c[0] = 2.0 * bp - c[0];
    c[1] = 2.0 * lp - c[1];
    const double shelfLow = onePoleLowpass (input, shelfState, coefficients.shelfG);
    const double out = input + 2.0 * damping * bp * (levels.peakGain - 1.0) + (levels.shelfGain - 1.0) * shelfLow;
    if (! std::isfinite (out))
    {
        reset();
        return 0.0;
    }
    return out;
}
