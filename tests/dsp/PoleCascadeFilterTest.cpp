#include "FilterResponse.h"

#include "dsp/PoleCascadeFilter.h"
#include "dsp/VoiceModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace
{
constexpr double rate = 48000.0;

struct Cascade
{
    Cascade (int model, float resonance, double accentAmount = 0.0) : accent (accentAmount)
    {
        filter.prepare (rate);
        filter.setUp (model, resonance);
    }

    float process (float x, double cutoff) { return filter.process (x, cutoff, accent); }

    double gainAt (double frequency, double cutoff)
    {
        return measuredGain ([&] (float x) { return process (x, cutoff); }, frequency, rate);
    }

    PoleCascadeFilter filter;
    double accent;
};

double highpassMagnitude (double f) { return onePoleHighpassMagnitude (f, 55.0, rate); }

// The peak-and-shelf stage as designed: a band-pass of unit centre gain scaled to add the peak,
// and a first-order low-pass at 0.35 x the peak frequency scaled to add the shelf, both seen
// through the prewarped frequency axis.
double peakShelfMagnitude (double f, double fp, double q, double peakDb, double shelfDb)
{
    const std::complex<double> j (0.0, 1.0);
    const double x = warped (f, rate) / warped (fp, rate);
    const auto bandPass = (j * x / q) / (1.0 - x * x + j * x / q);
    const auto lowPass = 1.0 / (1.0 + j * warped (f, rate) / warped (0.35 * fp, rate));
    const double peakGain = std::pow (10.0, peakDb / 20.0);
    const double shelfGain = std::pow (10.0, shelfDb / 20.0);
    return std::abs (1.0 + (peakGain - 1.0) * bandPass + (shelfGain - 1.0) * lowPass);
}

// Without resonance the models differ only in where their three poles sit (none above
// 0.45 x the sample rate), and in the "TB-303" 55 Hz high-pass.
TEST (PoleCascadeFilter, PolesSitWhereTheModelPutsThem)
{
    const double fc = 1000.0;
    for (const double f : { 250.0, 1000.0, 3000.0 })
    {
        const double tb303 = onePoleMagnitude (f, fc, rate) * onePoleMagnitude (f, 1.8 * fc, rate)
                           * onePoleMagnitude (f, 4.0 * fc, rate) * highpassMagnitude (f);
        EXPECT_NEAR (decibels (Cascade (VoiceModel::tb303, 0.0f).gainAt (f, fc)), decibels (tb303), 0.02) << f << " Hz";

        const double bassboy = onePoleMagnitude (f, fc, rate) * onePoleMagnitude (f, fc, rate)
                             * onePoleMagnitude (f, std::min (60.0 * fc, 0.45 * rate), rate);
        EXPECT_NEAR (decibels (Cascade (VoiceModel::bassboy, 0.0f).gainAt (f, fc)), decibels (bassboy), 0.02) << f << " Hz";
    }
}

TEST (PoleCascadeFilter, Tb303HighPassIsAtFiftyFiveHertz)
{
    for (const double f : { 27.5, 55.0, 110.0, 550.0 })
    {
        EXPECT_NEAR (decibels (Cascade (VoiceModel::tb303, 0.0f).gainAt (f, 20000.0)), decibels (highpassMagnitude (f)), 0.05) << f;
        EXPECT_NEAR (decibels (Cascade (VoiceModel::bassboy, 0.0f).gainAt (f, 20000.0)), 0.0, 0.05) << f;
    }
}

// With no accent the cascade does not move with the resonance, so the ratio of a resonant and
// a plain filter is the peak-and-shelf stage with its level compensation (half the shelf's cut
// made up). At the peak frequency that is close to the peak gain plus the compensation.
TEST (PoleCascadeFilter, ResonancePeakAndShelfAtTheKnobEnds)
{
    struct Case
    {
        int model;
        float resonance;
        double peakOverCutoff;
        double q;
        double peakDb;
        double shelfDb;
    };
    const Case cases[] = {
        { VoiceModel::tb303, 10.0f, std::exp2 (2.2), 8.5, 24.0, -5.5 },
        { VoiceModel::tb303, 6.0f, std::exp2 (2.2 * 0.6), 6.1, 16.4, -4.0 },
        { VoiceModel::bassboy, 10.0f, 2.5, 9.0, 30.7, -11.8 },
        { VoiceModel::bassboy, 2.0f, 2.5, 4.2, 3.7, -3.4 },
    };
    const double fc = 200.0;
    for (const auto& c : cases)
    {
        const double fp = fc * c.peakOverCutoff;
        const double compensation = -c.shelfDb / 2.0;
        auto ratioAt = [&] (double f)
        { return decibels (Cascade (c.model, c.resonance).gainAt (f, fc) / Cascade (c.model, 0.0f).gainAt (f, fc)); };
        const auto label = ::testing::Message() << "model " << c.model << " resonance " << c.resonance;

        EXPECT_NEAR (ratioAt (fp), c.peakDb + compensation, 0.3) << label;
        for (const double f : { fp / 8.0, fp / 2.0, fp, 1.5 * fp })
            EXPECT_NEAR (ratioAt (f), decibels (peakShelfMagnitude (f, fp, c.q, c.peakDb, c.shelfDb)) + compensation, 0.03)
                << label << " at " << f << " Hz";
    }
}

TEST (PoleCascadeFilter, AccentedResonanceIndexClampsAtTen)
{
    struct Case
    {
        int model;
        float resonance;
        double accent;
        double peakDb;
        double shelfDb;
    };
    const Case cases[] = {
        { VoiceModel::tb303, 10.0f, 1.0, 24.0, -5.5 },   // index 12 held at 10
        { VoiceModel::tb303, 2.0f, 1.0, 7.4, -2.0 },     // the accent raises the index by 2
        { VoiceModel::tb303, 0.0f, 0.0, 0.0, 0.0 },
        { VoiceModel::bassboy, 2.0f, 1.0, 3.7, -3.4 },   // the "Bassboy" index ignores the accent
    };
    for (const auto& c : cases)
    {
        Cascade cascade (c.model, c.resonance, c.accent);
        const float y = cascade.process (0.25f, 500.0);
        EXPECT_NEAR (decibels (cascade.filter.levels.peakGain), c.peakDb, 1.0e-4) << "model " << c.model << " resonance " << c.resonance;
        EXPECT_NEAR (decibels (cascade.filter.levels.shelfGain), c.shelfDb, 1.0e-4) << "model " << c.model << " resonance " << c.resonance;
        EXPECT_TRUE (std::isfinite (y));
    }
}

TEST (PoleCascadeFilter, BassboyThirdPoleStopsBelowNyquist)
{
    Cascade cascade (VoiceModel::bassboy, 0.0f);
    const auto gains = cascade.filter.coefficientsFor (1000.0, 0.0).poles;
    const double highest = std::tan (3.14159265358979323846 * 0.45);
    EXPECT_NEAR (gains.g (2), highest, highest * 1.0e-8);
    EXPECT_NEAR (gains.g (0), std::tan (3.14159265358979323846 * 1000.0 / rate), 1.0e-12);
}

TEST (PoleCascadeFilter, NonFiniteStatesAreClearedGroupByGroup)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    {
        Cascade cascade (VoiceModel::tb303, 5.0f);
        cascade.filter.poles.state[1] = nan;
        const float y = cascade.process (0.5f, 500.0);
        EXPECT_TRUE (std::isfinite (y));
        for (const double s : cascade.filter.poles.state)
            EXPECT_EQ (s, 0.0);
    }
    {
        Cascade cascade (VoiceModel::bassboy, 5.0f);
        cascade.filter.peakShelf.peakState[0] = nan;
        cascade.filter.poles.state = { 0.1, 0.1, 0.1 };
        EXPECT_EQ (cascade.process (0.5f, 500.0), 0.0f);
        EXPECT_EQ (cascade.filter.peakShelf.peakState[0], 0.0);
        EXPECT_EQ (cascade.filter.peakShelf.peakState[1], 0.0);
        EXPECT_EQ (cascade.filter.peakShelf.shelfState, 0.0);
        EXPECT_NE (cascade.filter.poles.state[0], 0.0) << "the cascade keeps its state";
    }
}
} // namespace
