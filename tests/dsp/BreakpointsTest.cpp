/*
 * Checks the two interpolation helpers. interpolateBreakpoints maps a position linearly through
 * paired knob and value arrays and clamps outside the first and last breakpoint.
 * interpolateExponential reads a table indexed by whole knob values and moves geometrically
 * between neighbouring entries.
 */
#include "dsp/Breakpoints.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
// Knob positions in rising order, paired index by index with the values in seconds.
constexpr std::array<float, 4> knob { 0.0f, 3.0f, 7.0f, 10.0f };
constexpr std::array<float, 4> seconds { 0.011f, 0.061f, 0.49f, 0.916f };

TEST (InterpolateBreakpoints, ClampsAtBothEndsAndInterpolatesBetween)
{
    struct Case
    {
        float x;
        float expected;
    };
    const Case cases[] = {
        { -5.0f, 0.011f },                                // below the first breakpoint
        { 0.0f, 0.011f },                                 // on it
        { 1.5f, 0.011f + 0.5f * (0.061f - 0.011f) },      // halfway along the first segment
        { 3.0f, 0.061f },                                 // on an inner breakpoint
        { 8.5f, 0.49f + 0.5f * (0.916f - 0.49f) },        // last segment
        { 10.0f, 0.916f },
        { 42.0f, 0.916f },                                // above the last
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (interpolateBreakpoints (c.x, knob, seconds), c.expected) << "x = " << c.x;
}

TEST (InterpolateBreakpoints, IsContinuousAcrossEveryBreakpoint)
{
    for (const float x : knob)
    {
        // nextafter steps one float below and one above each breakpoint, ends included, so any
        // jump there would show as a gap larger than 1e-5.
        const float below = interpolateBreakpoints (std::nextafter (x, -100.0f), knob, seconds);
        const float above = interpolateBreakpoints (std::nextafter (x, 100.0f), knob, seconds);
        EXPECT_NEAR (below, above, 1.0e-5f) << "at " << x;
    }
}

TEST (InterpolateExponential, MovesGeometricallyBetweenIntegersAndHitsTheEnds)
{
    const std::array<float, 11> table { 72, 76, 84, 95, 110, 160, 340, 700, 1250, 1850, 2400 };
    // 9.5 lies between the entries 1850 and 2400, and sqrt (1850 x 2400) is about 2107.1, the same
    // figure the tb303 cutoff row expects.
    EXPECT_NEAR (interpolateExponential (9.5f, table), 2107.1, 0.05);
    EXPECT_NEAR (interpolateExponential (10.0f, table), 2400.0, 1.0e-9);
    EXPECT_NEAR (interpolateExponential (0.0f, table), 72.0, 1.0e-12);
    EXPECT_NEAR (interpolateExponential (4.0f, table), 110.0, 1.0e-12);
    // Halfway between 5 and 6 is the geometric, not the arithmetic, mean.
    EXPECT_NEAR (interpolateExponential (5.5f, table), std::sqrt (160.0 * 340.0), 1.0e-9);
}
} // namespace
