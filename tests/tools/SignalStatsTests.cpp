#include "RenderSummary.h"
#include "SignalStats.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
juce::AudioBuffer<float> blockOf (std::initializer_list<float> left, std::initializer_list<float> right)
{
    juce::AudioBuffer<float> buffer (2, static_cast<int> (left.size()));
    int i = 0;
    for (const float x : left)
        buffer.setSample (0, i++, x);
    i = 0;
    for (const float x : right)
        buffer.setSample (1, i++, x);
    return buffer;
}
} // namespace

TEST (SignalStats, MeasuresPeakAndRmsOverEveryChannelAndBlock)
{
    SignalStats stats;
    stats.add (blockOf ({ 0.5f, -0.5f }, { 0.5f, -0.5f }), 2);
    stats.add (blockOf ({ 0.0f, -1.0f, 0.0f }, { 0.0f, 0.25f, 0.0f }), 2); // the third sample is not counted

    EXPECT_EQ (stats.samplesSeen(), 4);
    EXPECT_DOUBLE_EQ (stats.peak(), 1.0);
    EXPECT_DOUBLE_EQ (stats.rms(), std::sqrt ((4 * 0.25 + 1.0 + 0.0625) / 8.0));
    EXPECT_TRUE (stats.allFinite());
    EXPECT_EQ (stats.firstNonFinite(), -1);
}

TEST (SignalStats, FindsTheFirstNonFiniteSampleOnAnyChannel)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    SignalStats stats;
    stats.add (blockOf ({ 0.1f, 0.2f, 0.3f }, { 0.1f, 0.2f, 0.3f }), 3);
    stats.add (blockOf ({ 0.1f, 0.1f, -inf }, { 0.1f, nan, 0.1f }), 3);

    EXPECT_FALSE (stats.allFinite());
    EXPECT_EQ (stats.firstNonFinite(), 4); // right channel, second sample of the second block
    EXPECT_EQ (stats.nonFiniteCount(), 2);
    // The finite samples still measure as they are; the bad ones do not poison the figures.
    EXPECT_DOUBLE_EQ (stats.peak(), static_cast<double> (0.3f));
    EXPECT_TRUE (std::isfinite (stats.rms()));
}

TEST (SignalStats, DecibelsOfFullScaleHalfAndSilence)
{
    EXPECT_DOUBLE_EQ (SignalStats::toDecibels (1.0), 0.0);
    EXPECT_NEAR (SignalStats::toDecibels (0.5), -6.0206, 1e-4);
    EXPECT_DOUBLE_EQ (SignalStats::toDecibels (0.0), -200.0);
}

// Samples beyond full scale are counted on every channel, and the summary says so: a 16- or
// 24-bit file clips them, a float file holds them above 1.0. A render without any says nothing.
TEST (SignalStats, TheSummarySaysHowManySamplesClipped)
{
    SignalStats loud;
    loud.add (blockOf ({ 0.5f, 1.25f, -1.0f }, { -1.5f, 0.99f, 1.0001f }), 3);
    SignalStats clean;
    clean.add (blockOf ({ 0.5f, 1.0f, -1.0f }, { -0.5f, 0.99f, 0.0f }), 3);
    const RenderPlan plan;
    const juce::File output ("/tmp/out.wav");

    const struct
    {
        const SignalStats& stats;
        int bits;
        const char* says; // empty: nothing about clipping
    } cases[] {
        { loud, 16, "3 samples clipped at full scale" },
        { loud, 24, "3 samples clipped at full scale" },
        { loud, 32, "3 samples above full scale" },
        { clean, 16, "" },
        { clean, 32, "" },
    };
    for (const auto& c : cases)
    {
        const auto summary = describeRender (output, plan, c.bits, c.stats, 1.0);
        if (*c.says != 0)
            EXPECT_TRUE (summary.contains (c.says)) << summary;
        else
            EXPECT_FALSE (summary.contains ("full scale")) << summary;
    }
}
