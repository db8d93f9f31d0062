/*
 * Drives Envelope one sample at a time through next() and checks its stage changes and levels
 * against times worked out from the knob settings. Each test builds an envelope with
 * setParameters, then sets stage and value by hand so that one stage can be timed from a known
 * start. secondsUntil counts calls to next() until a condition on stage or value holds, and turns
 * the count into seconds. The attack test repeats at three sample rates, so the expected times
 * must not depend on the rate.
 */
#include "dsp/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Seconds of next() calls until `done` holds (or a minute has passed).
template <typename Done>
double secondsUntil (Envelope& env, Done done)
{
    // The cap stops a stage that never ends from looping forever; such a case returns 60 s and
    // then fails its tolerance.
    const auto limit = static_cast<long> (60.0 * env.sampleRate);
    long n = 0;
    // done is checked before each call, so a condition that already holds returns 0. The count is
    // in whole samples, which is why the tests allow one sample period of slack.
    while (! done (env) && n < limit)
    {
        env.next();
        ++n;
    }
    return static_cast<double> (n) / env.sampleRate;
}

Envelope envelopeWith (float a, float d, float s, float r, double sampleRate)
{
    Envelope env;
    env.setParameters (a, d, s, r, sampleRate);
    return env;
}

// The attack aims at 1.02 and stops at 1, so from silence it takes tau x ln(1.02 / 0.02).
TEST (Envelope, AttackReachesFullLevelInTheTimeOfItsKnob)
{
    struct Case
    {
        float knob;
        double seconds;
    };
    // Knobs 0 and -3 give the same time, as do 10 and 12, so the knob is clamped to 0..10. Worked:
    // ln 51 is about 3.93, so 0.01946 s means a time constant near 4.95 ms.
    const Case cases[] = { { 0.0f, 0.01946 }, { -3.0f, 0.01946 }, { 3.0f, 0.1079 }, { 10.0f, 1.6207 }, { 12.0f, 1.6207 } };
    for (const double rate : { 22050.0, 48000.0, 192000.0 })
        for (const auto& c : cases)
        {
            auto env = envelopeWith (c.knob, 5.0f, 5.0f, 5.0f, rate);
            env.stage = Envelope::Attack;
            const double t = secondsUntil (env, [] (const Envelope& e) { return e.stage == Envelope::Decay; });
            EXPECT_NEAR (t, c.seconds, c.seconds * 0.005 + 1.0 / rate) << "knob " << c.knob << " at " << rate;
            // The attack must end on exactly 1, not on its 1.02 aim.
            EXPECT_EQ (env.value, 1.0);
        }
}

TEST (Envelope, DecayAndReleaseFollowTheirTimeConstants)
{
    struct Case
    {
        float decayKnob;
        float releaseKnob;
        double decayTau;
        double releaseTau;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.01, 0.02 },       // release 0.0191 s is held at the 20 ms floor
        { 3.0f, 5.0f, 0.08, 0.1172 },
        { 5.0f, 2.0f, 0.54, 0.03951 },
        { 10.0f, 10.0f, 2.05, 0.7174 },
    };
    const double rate = 48000.0;
    for (const auto& c : cases)
    {
        auto env = envelopeWith (0.0f, c.decayKnob, 0.0f, c.releaseKnob, rate);
        env.stage = Envelope::Decay;
        env.value = 1.0;
        // With the sustain level at 0, falling from 1 to e^-1 takes exactly one time constant of
        // the exponential.
        const double decay = secondsUntil (env, [] (const Envelope& e) { return e.value <= std::exp (-1.0); });
        EXPECT_NEAR (decay, c.decayTau, c.decayTau * 0.003 + 1.0 / rate) << "decay knob " << c.decayKnob;

        // The same envelope is reused; setting stage and value by hand restarts the measurement
        // from 1 for the release.
        env.stage = Envelope::Release;
        env.value = 1.0;
        const double release = secondsUntil (env, [] (const Envelope& e) { return e.value <= std::exp (-1.0); });
        EXPECT_NEAR (release, c.releaseTau, c.releaseTau * 0.003 + 1.0 / rate) << "release knob " << c.releaseKnob;
    }
}

TEST (Envelope, WalksThroughItsStagesAndSettlesAtTheSustainLevel)
{
    // Sustain knob 4 gives a level of 0.4, a tenth of the knob, as knob 3 and 0.3 in the last test
    // also show.
    auto env = envelopeWith (0.0f, 0.0f, 4.0f, 0.0f, 48000.0);
    env.stage = Envelope::Attack;
    secondsUntil (env, [] (const Envelope& e) { return e.stage == Envelope::Decay; });
    // Waits for the decay to hand over, whatever stage it hands to, so the next check can catch a
    // wrong one.
    secondsUntil (env, [] (const Envelope& e) { return e.stage != Envelope::Decay; });
    EXPECT_EQ (env.stage, Envelope::Sustain);
    EXPECT_NEAR (env.value, 0.4, 0.0001);
    EXPECT_FLOAT_EQ (env.next(), 0.4f);

    env.stage = Envelope::Release;
    secondsUntil (env, [] (const Envelope& e) { return e.stage != Envelope::Release; });
    EXPECT_EQ (env.stage, Envelope::Idle);
    EXPECT_EQ (env.value, 0.0);
    EXPECT_EQ (env.next(), 0.0f);
}

TEST (Envelope, FullSustainHandsOverOnTheFirstDecaySample)
{
    // Sustain knob 10 puts the sustain level at 1, where the attack already ends, so a single
    // decay sample reaches it.
    auto env = envelopeWith (0.0f, 5.0f, 10.0f, 2.0f, 48000.0);
    env.stage = Envelope::Attack;
    secondsUntil (env, [] (const Envelope& e) { return e.stage == Envelope::Decay; });
    env.next();
    EXPECT_EQ (env.stage, Envelope::Sustain);
}

TEST (Envelope, GateModeDecaysToTheSustainLevelThenHoldsFullLevel)
{
    for (const bool gate : { false, true })
    {
        auto env = envelopeWith (0.0f, 0.0f, 0.0f, 2.0f, 48000.0);
        env.gateMode = gate;
        env.stage = Envelope::Attack;
        secondsUntil (env, [] (const Envelope& e) { return e.stage == Envelope::Decay; });
        secondsUntil (env, [] (const Envelope& e) { return e.stage == Envelope::Sustain; });
        EXPECT_LT (env.value, 0.0001) << "the decay runs in both modes";
        // In gate mode the Sustain stage outputs full level even though value has decayed to the
        // sustain level of 0; outside gate mode the output is that level.
        EXPECT_FLOAT_EQ (env.next(), gate ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (env.next(), gate ? 1.0f : 0.0f);
    }
}

TEST (Envelope, ReleaseFromIdleStaysSilent)
{
    auto env = envelopeWith (0.0f, 5.0f, 5.0f, 2.0f, 48000.0);
    // A release that starts with value 0 goes straight to Idle instead of running a stage that has
    // nothing to release.
    env.stage = Envelope::Release;
    EXPECT_EQ (env.next(), 0.0f);
    EXPECT_EQ (env.stage, Envelope::Idle);
}

TEST (Envelope, NonFiniteLevelIsResetToIdleSilence)
{
    for (const double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        auto env = envelopeWith (0.0f, 5.0f, 5.0f, 2.0f, 48000.0);
        env.stage = Envelope::Sustain;
        // A corrupt level must not reach the output: the first next() returns 0 and drops the
        // envelope to Idle.
        env.value = bad;
        EXPECT_EQ (env.next(), 0.0f);
        EXPECT_EQ (env.stage, Envelope::Idle);
    }
}

TEST (Envelope, SetParametersLeavesStageLevelAndModeAlone)
{
    Envelope env;
    env.stage = Envelope::Decay;
    env.value = 0.7;
    env.gateMode = true;
    // Only the rate and the fields derived from the knobs may change here; a note in progress
    // keeps its stage, level and gate mode.
    env.setParameters (3.0f, 3.0f, 3.0f, 3.0f, 96000.0);
    EXPECT_EQ (env.stage, Envelope::Decay);
    EXPECT_EQ (env.value, 0.7);
    EXPECT_TRUE (env.gateMode);
    EXPECT_EQ (env.sampleRate, 96000.0);
    EXPECT_DOUBLE_EQ (env.sustainLevel, 0.3);
}
} // namespace
