/*
 * Runs LadderFilter through a small wrapper at 48 kHz and measures its gain with sine inputs. The
 * tests check the feedback, the four-pole roll-off, the range the cutoff is held to, and recovery
 * from a NaN in the state. Ladder fixes the resonance index when it is built and passes the cutoff
 * on each call.
 */
#include "FilterResponse.h"

#include "dsp/LadderFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;

// The voice hands the ladder its resonance knob plus twice the accent.
struct Ladder
{
    Ladder (float resonance, double accent) : resonanceIndex (static_cast<float> (resonance + 2.0 * accent))
    {
        ladder.prepare (rate);
    }

    float process (float x, double cutoff) { return ladder.process (x, cutoff, resonanceIndex); }

    double gainAt (double frequency, double cutoff)
    {
        return measuredGain ([&] (float x) { return process (x, cutoff); }, frequency, rate);
    }

    LadderFilter ladder;
    float resonanceIndex;
};

// The accent adds twice its amount to the resonance index; the feedback tops out at 2.2. The
// four-pole ladder passes 1 / (1 + k) at low frequencies and 1 / |4 - k| at its cutoff.
TEST (LadderFilter, FeedbackFollowsResonanceAndAccent)
{
    struct Case
    {
        float resonance;
        double accent;
        double feedback;
    };
    // Index 10 (9 + 2 × 0.5) and index 12 both give 2.2, so the feedback stops there. Worked at
    // 2.2: the gain is 1 / 3.2 = 0.3125 at 20 Hz and 1 / 1.8 ≈ 0.556 at the cutoff.
    const Case cases[] = {
        { 0.0f, 0.0, 0.0 },
        { 2.0f, 0.0, 0.6 / 6.2 * 2.2 },
        { 5.0f, 0.0, 1.85 / 6.2 * 2.2 },
        { 7.0f, 0.5, 4.0 / 6.2 * 2.2 },
        { 9.0f, 0.5, 2.2 },
        { 10.0f, 1.0, 2.2 },
    };
    for (const auto& c : cases)
    {
        Ladder ladder (c.resonance, c.accent);
        const double lowGain = ladder.gainAt (20.0, 2000.0);
        // k is read after gainAt has run the filter with this case's resonance.
        EXPECT_NEAR (ladder.ladder.k, c.feedback, 1.0e-6) << "resonance " << c.resonance << " accent " << c.accent;
        EXPECT_NEAR (lowGain, 1.0 / (1.0 + c.feedback), 0.005) << "resonance " << c.resonance << " accent " << c.accent;
        EXPECT_NEAR (ladder.gainAt (2000.0, 2000.0), 1.0 / (4.0 - c.feedback), 0.005) << "at the cutoff";
    }
}

TEST (LadderFilter, RollsOffAtFourPoles)
{
    Ladder ladder (0.0f, 0.0);
    // Two octaves above a 500 Hz cutoff: four one-poles at 2 kHz.
    EXPECT_NEAR (decibels (ladder.gainAt (2000.0, 500.0)), decibels (std::pow (onePoleMagnitude (2000.0, 500.0, rate), 4.0)), 0.05);
}

TEST (LadderFilter, CutoffIsHeldBetween5HzAndJustBelowNyquist)
{
    struct Case
    {
        double cutoff;
        double heldAt;
    };
    // NaN and infinity are both expected at the 5 Hz floor, not at the top. The top is 0.45 ×
    // 48000 = 21600 Hz.
    const Case cases[] = {
        { std::numeric_limits<double>::quiet_NaN(), 5.0 },
        { -100.0, 5.0 },
        { 1.0, 5.0 },
        { 1.0e6, 0.45 * rate },
        { std::numeric_limits<double>::infinity(), 5.0 },
    };
    for (const auto& c : cases)
    {
        Ladder ladder (0.0f, 0.0);
        const float y = ladder.process (0.5f, c.cutoff);
        EXPECT_TRUE (std::isfinite (y));
        // The expected coefficient is the prewarped tan(pi × f / rate), the same mapping that
        // warped uses in FilterResponse.h.
        const double held = std::tan (3.14159265358979323846 * c.heldAt / rate);
        EXPECT_NEAR (ladder.ladder.coefficientsFor (c.cutoff, 0.0).g(), held, held * 1.0e-8) << c.cutoff;
    }
}

TEST (LadderFilter, NonFiniteStateIsClearedAndTheSampleSilenced)
{
    Ladder ladder (5.0f, 0.0);
    // Poisons a single stage to check that one non-finite value clears the whole state.
    ladder.ladder.state[2] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ (ladder.process (0.5f, 1000.0), 0.0f);
    for (const double s : ladder.ladder.state)
        EXPECT_EQ (s, 0.0);
    EXPECT_NE (ladder.process (0.5f, 1000.0), 0.0f) << "and plays on";
}
} // namespace
