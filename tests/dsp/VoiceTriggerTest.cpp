/*
 * Tests how a voice reacts to trigger, release and resetForPlayback: the trigger counter and age,
 * the accent target, whether a new note glides and how fast, when the envelopes restart, how a
 * released voice fades until free, and which states a playback reset clears. Most tests drive
 * SynthVoice through VoiceRig; some call renderSample directly, so no block update touches
 * coefficients between samples.
 */
#include "VoiceTestRig.h"

#include "dsp/VoiceModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

// Measured glide time constant: samples until the distance to the target has fallen to 1/e.
double measuredGlideSeconds (VoiceRig& rig)
{
    const double start = rig.voice.frequency;
    const double target = rig.voice.targetFrequency;
    int n = 0;
    // A one-pole glide with coefficient 1 - exp(-1/(tau x rate)), as in ReferenceVoice, leaves 1/e
    // of the distance after tau x rate samples, so the count over the rate gives tau; the loop
    // gives up after 5 s.
    while ((rig.voice.frequency - target) / (start - target) > std::exp (-1.0) && n < 5 * 48000)
    {
        rig.voice.renderSample (rig.controls.voice);
        ++n;
    }
    return n / rate;
}

TEST (VoiceTrigger, CountsTheTriggerAndHoldsTheNote)
{
    VoiceRig rig (VoiceParameters {}, rate);
    // Starting at 41 shows the counter is incremented first and the new value is stored as the
    // voice's age.
    rig.triggerCounter = 41;
    rig.trigger (50);
    EXPECT_EQ (rig.triggerCounter, 42);
    EXPECT_EQ (rig.voice.age, 42);
    EXPECT_EQ (rig.voice.note, 50);
    EXPECT_TRUE (rig.voice.active);
    EXPECT_TRUE (rig.voice.isSounding());
    rig.trigger (51);
    EXPECT_EQ (rig.voice.age, 43);
}

TEST (VoiceTrigger, AccentTargetFollowsEveryTriggerSlidOrNot)
{
    VoiceRig rig (VoiceParameters {}, rate);
    // The accent target is accentAmount / 10 when accented and 0 otherwise, set on every trigger
    // whether it slides or not.
    rig.trigger (48, false, true, 0.0f, 6.0f);
    EXPECT_FLOAT_EQ (rig.voice.accentTarget, 0.6f);
    rig.trigger (50, true, false, 0.0f, 6.0f);
    EXPECT_EQ (rig.voice.accentTarget, 0.0f);
    rig.trigger (52, true, true, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ (rig.voice.accentTarget, 1.0f);
}

TEST (VoiceTrigger, GlideOnAHeldVoiceTakesThePortaOrSlideTime)
{
    struct Case
    {
        int model;
        float porta;
        bool slide;
        double tau; // 0 = jumps
    };
    // Porta times trace the breakpoints knob 2, 5, 8 to 0.04, 0.14, 0.58 s, clamped outside that
    // range: 0.06 clamps to 0.04, 10 clamps to 0.58, and 6.5 lies halfway from 5 to 8, giving 0.14
    // + 0.5 x 0.44 = 0.36. Slides use a fixed time per model instead.
    const Case cases[] = {
        { VoiceModel::mc202, 0.0f, false, 0.0 },
        { VoiceModel::mc202, 0.05f, false, 0.0 },  // at the threshold: still a jump
        { VoiceModel::mc202, 0.06f, false, 0.04 },
        { VoiceModel::mc202, 5.0f, false, 0.14 },
        { VoiceModel::tb303, 6.5f, false, 0.36 },
        { VoiceModel::mc202, 10.0f, false, 0.58 },
        { VoiceModel::mc202, 0.0f, true, 0.06 },   // a slide ignores the porta knob
        { VoiceModel::bassboy, 8.0f, true, 0.12 },
        { VoiceModel::tb303, 0.0f, true, 0.11 },
    };
    for (const auto& c : cases)
    {
        auto p = sustainedTone (c.model);
        VoiceRig rig (p, rate);
        // The first trigger leaves the voice active, which is what lets the second one glide
        // instead of jumping.
        rig.trigger (36);
        rig.renderFrozen (100);
        rig.trigger (60, c.slide, false, c.porta);
        const auto label = ::testing::Message() << "model " << c.model << " porta " << c.porta << " slide " << c.slide;
        // A jump shows as the frequency already at its target and a glide coefficient of exactly
        // 1.
        if (c.tau == 0.0)
        {
            EXPECT_EQ (rig.voice.frequency, rig.voice.targetFrequency) << label;
            EXPECT_EQ (rig.voice.glideCoefficient, 1.0) << label;
        }
        else
            EXPECT_NEAR (measuredGlideSeconds (rig), c.tau, c.tau * 0.01) << label;
    }
}

TEST (VoiceTrigger, ReleasedOrFreeVoiceJumpsEvenWithSlideAndPorta)
{
    // A voice never triggered is not active, so even a slide with porta 10 makes it jump and start
    // both envelopes in Attack.
    VoiceRig fresh (sustainedTone (VoiceModel::tb303), rate);
    fresh.trigger (60, true, false, 10.0f);
    EXPECT_EQ (fresh.voice.frequency, fresh.voice.targetFrequency);
    EXPECT_EQ (fresh.voice.ampEnv.stage, Envelope::Attack) << "a slide on a free voice retriggers";
    EXPECT_EQ (fresh.voice.filterEnv.stage, Envelope::Attack);

    VoiceRig released (sustainedTone (VoiceModel::tb303), rate);
    released.trigger (36);
    released.renderFrozen (1000);
    // release clears active, which turns the next slide into a jump and a retrigger.
    released.voice.release();
    released.trigger (60, true, false, 10.0f);
    EXPECT_EQ (released.voice.frequency, released.voice.targetFrequency);
    EXPECT_EQ (released.voice.ampEnv.stage, Envelope::Attack);
}

TEST (VoiceTrigger, SlideOnAHeldVoiceKeepsTheEnvelopesRunning)
{
    auto p = sustainedTone (VoiceModel::mc202);
    p.envSustain = 5.0f;
    p.envDecay = 0.0f;
    p.vcaMode = 0.0f; // "ENV": sustain at the knob's level, below full
    VoiceRig rig (p, rate);
    rig.trigger (48);
    rig.renderFrozen (static_cast<int> (0.5 * rate));
    // With decay at 0 the envelope reaches sustain well within 0.5 s; the ASSERT ends the test if
    // not, since the slide checks below depend on it.
    ASSERT_EQ (rig.voice.ampEnv.stage, Envelope::Sustain);
    const double levelBefore = rig.voice.ampEnv.value;

    rig.trigger (55, true);
    EXPECT_EQ (rig.voice.ampEnv.stage, Envelope::Sustain);
    EXPECT_EQ (rig.voice.filterEnv.stage, Envelope::Sustain);
    // One more sample shows the level held within 1e-9, so the slide neither restarted nor
    // disturbed the envelope.
    rig.renderFrozen (1);
    EXPECT_NEAR (rig.voice.ampEnv.value, levelBefore, 1.0e-9);

    // Without the slide the attack restarts from the current level, not from zero.
    rig.trigger (57, false);
    EXPECT_EQ (rig.voice.ampEnv.stage, Envelope::Attack);
    EXPECT_EQ (rig.voice.filterEnv.stage, Envelope::Attack);
    rig.renderFrozen (1);
    EXPECT_GT (rig.voice.ampEnv.value, levelBefore);
}

TEST (VoiceTrigger, ReleasedVoiceFadesOutAndBecomesFree)
{
    VoiceRig rig (sustainedTone (VoiceModel::mc202), rate);
    rig.trigger (48);
    rig.renderFrozen (2000);
    rig.voice.release();
    EXPECT_FALSE (rig.voice.active);
    EXPECT_EQ (rig.voice.ampEnv.stage, Envelope::Release);
    EXPECT_EQ (rig.voice.filterEnv.stage, Envelope::Release);
    EXPECT_TRUE (rig.voice.isSounding());

    int samples = 0;
    // Caps the loop at 48000 samples (1 s) so a voice that never falls silent still ends the test.
    while (rig.voice.isSounding() && samples < 48000)
    {
        rig.voice.renderSample (rig.controls.voice);
        ++samples;
    }
    EXPECT_TRUE (rig.voice.isFree());
    EXPECT_EQ (rig.voice.ampEnv.stage, Envelope::Idle);
    EXPECT_LT (rig.voice.vcaGain, 1.0e-5);
    // The VCA smoother trails the envelope, so the voice stays audible a little past Idle.
    EXPECT_GT (samples, 100);
}

TEST (VoiceTrigger, ResetForPlaybackDropsTheNoteAndFilterStatesOnly)
{
    VoiceRig rig (sustainedTone (VoiceModel::tb303), rate);
    rig.trigger (60, false, true);
    rig.renderFrozen (500);
    // Nonzero ladder states make the later zero checks prove that the reset cleared them.
    rig.voice.ladder.state = { 1.0, 2.0, 3.0, 4.0 };
    // Phase, VCA gain, one peak-filter state and the envelope stage are recorded to show the reset
    // leaves them as they were.
    const double phase = rig.voice.oscPhase;
    const double gain = rig.voice.vcaGain;
    const double peak = rig.voice.cascadeFilter.peakShelf.peakState[0];
    const auto stage = rig.voice.ampEnv.stage;

    rig.voice.resetForPlayback();
    EXPECT_FALSE (rig.voice.active);
    EXPECT_EQ (rig.voice.note, -1);
    EXPECT_EQ (rig.voice.frequency, 65.41);
    EXPECT_EQ (rig.voice.targetFrequency, 65.41);
    for (const double s : rig.voice.ladder.state)
        EXPECT_EQ (s, 0.0);
    for (const double s : rig.voice.cascadeFilter.poles.state)
        EXPECT_EQ (s, 0.0);
    EXPECT_EQ (rig.voice.oscPhase, phase);
    EXPECT_EQ (rig.voice.vcaGain, gain);
    EXPECT_EQ (rig.voice.cascadeFilter.peakShelf.peakState[0], peak);
    EXPECT_EQ (rig.voice.ampEnv.stage, stage);
}
} // namespace
