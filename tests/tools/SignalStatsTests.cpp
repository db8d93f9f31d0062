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
