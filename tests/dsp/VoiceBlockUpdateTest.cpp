/*
 * Checks what SynthVoice::updateForBlock derives from one block's controls: each model's decay law
 * on both envelopes, the filter envelope's attack on the "TB-303" and "Bassboy" models, which
 * envelope takes the gate mode, the cascade's pole spacing, and the repair of filter states and
 * pitch that have run away. Envelopes are measured on copies stepped sample by sample at 48 kHz.
 * Each case builds a fresh voice, so settings and repairs cannot leak from one case into the next.
 */
#include "dsp/BlockControls.h"
#include "dsp/SynthVoice.h"
#include "dsp/VoiceModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
constexpr double rate = 48000.0;

// Controls with every section on, zero sustain and the VCA mode at 0, so that only the model and
// the two envelope knobs vary between tests.
BlockControls controlsFor (int model, float attack, float decay)
{
    VoiceParameters p;
    p.model = static_cast<float> (model);
    p.envAttack = attack;
    p.envDecay = decay;
    p.envSustain = 0.0f;
    p.vcaMode = 0.0f;
    p.secLfo = p.secVco = p.secMixer = p.secVcf = p.secVca = p.secEnv = 1.0f;
    return prepareBlockControls (p, rate);
}

// The envelope is taken by value, so stepping it leaves the voice's own envelope untouched. It
// restarts from 0 in the attack stage and counts samples until it leaves that stage, giving up
// after ten seconds.
double secondsFromSilenceToFull (Envelope env)
{
    env.value = 0.0;
    env.stage = Envelope::Attack;
    int n = 0;
    while (env.stage == Envelope::Attack && n < 10 * 48000)
    {
        env.next();
        ++n;
    }
    return n / rate;
}

// Starts the copy at 1 in the decay stage and counts samples until it falls to 1/e (about 0.368),
// which is one time constant of an exponential decay. It gives up after ten seconds.
double decayTimeConstant (Envelope env)
{
    env.value = 1.0;
    env.stage = Envelope::Decay;
    int n = 0;
    while (env.value > std::exp (-1.0) && n < 10 * 48000)
    {
        env.next();
        ++n;
    }
    return n / rate;
}

TEST (VoiceBlockUpdate, EachModelHasItsOwnDecayLawOnBothEnvelopes)
{
    struct Case
    {
        int model;
        float decayKnob;
        double tau;
    };
    // Expected time constants at the knob ends. The "TB-303" knob at 5 sits at the geometric mean
    // of its ends: sqrt(0.2 × 2.0) = 0.2 × sqrt(10) ≈ 0.632 s. The tolerance is 0.2% of each
    // value.
    const Case cases[] = {
        { VoiceModel::mc202, 0.0f, 0.01 },  { VoiceModel::mc202, 10.0f, 2.05 },
        { VoiceModel::tb303, 0.0f, 0.2 },   { VoiceModel::tb303, 5.0f, 0.2 * std::sqrt (10.0) },
        { VoiceModel::tb303, 10.0f, 2.0 },  { VoiceModel::bassboy, 0.0f, 0.15 },
        { VoiceModel::bassboy, 10.0f, 1.5 },
    };
    for (const auto& c : cases)
    {
        SynthVoice voice;
        voice.updateForBlock (controlsFor (c.model, 0.0f, c.decayKnob));
        EXPECT_NEAR (decayTimeConstant (voice.ampEnv), c.tau, c.tau * 0.002) << "model " << c.model << " decay " << c.decayKnob;
        EXPECT_NEAR (decayTimeConstant (voice.filterEnv), c.tau, c.tau * 0.002) << "model " << c.model << " decay " << c.decayKnob;
    }
}

TEST (VoiceBlockUpdate, Tb303AndBassboyFilterEnvelopeSnapsOpen)
{
    for (const int model : { int { VoiceModel::mc202 }, int { VoiceModel::bassboy }, int { VoiceModel::tb303 } })
    {
        SynthVoice voice;
        voice.updateForBlock (controlsFor (model, 10.0f, 5.0f));
        // With the attack knob at 10, the amplitude envelope takes about 1.62 s on every model.
        // Only the "MC-202" filter envelope follows it; the others reach full in about 0.00197 s,
        // which is roughly 95 samples at 48 kHz.
        EXPECT_NEAR (secondsFromSilenceToFull (voice.ampEnv), 1.62, 0.01) << "the amplitude follows env_a on model " << model;
        const double filterAttack = secondsFromSilenceToFull (voice.filterEnv);
        if (model == VoiceModel::mc202)
            EXPECT_NEAR (filterAttack, 1.62, 0.01);
        else
            EXPECT_NEAR (filterAttack, 0.00197, 0.0001) << "model " << model;
    }
}

TEST (VoiceBlockUpdate, GateModeReachesTheAmplitudeEnvelopeOnly)
{
    auto controls = controlsFor (VoiceModel::mc202, 0.0f, 5.0f);
    controls.envelope.gateMode = true;
    SynthVoice voice;
    // Set in advance so the test can tell that the update writes false to the filter envelope
    // rather than leaving the flag as it was.
    voice.filterEnv.gateMode = true;
    voice.updateForBlock (controls);
    EXPECT_TRUE (voice.ampEnv.gateMode);
    EXPECT_FALSE (voice.filterEnv.gateMode);
}

TEST (VoiceBlockUpdate, PoleSpacingFollowsTheModel)
{
    SynthVoice voice;
    voice.updateForBlock (controlsFor (VoiceModel::tb303, 0.0f, 5.0f));
    EXPECT_EQ (voice.cascadeFilter.poles.spacing[0], 1.8);
    EXPECT_EQ (voice.cascadeFilter.poles.spacing[1], 4.0);
    voice.updateForBlock (controlsFor (VoiceModel::bassboy, 0.0f, 5.0f));
    EXPECT_EQ (voice.cascadeFilter.poles.spacing[0], 1.0);
    EXPECT_EQ (voice.cascadeFilter.poles.spacing[1], 60.0);
    // The spacing checked here is the one the "Bassboy" update wrote, so the "MC-202" update must
    // not rewrite it.
    voice.updateForBlock (controlsFor (VoiceModel::mc202, 0.0f, 5.0f));
    EXPECT_EQ (voice.cascadeFilter.poles.spacing[1], 60.0) << "the ladder leaves the spacing alone";
}

TEST (VoiceBlockUpdate, RepairsRunawayFilterStatesAndPitch)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::function<void (SynthVoice&)> spoil;
        std::function<bool (const SynthVoice&)> repaired;
    };
    auto polesZero = [] (const SynthVoice& v) { return v.cascadeFilter.poles.state[0] == 0.0 && v.cascadeFilter.poles.state[1] == 0.0 && v.cascadeFilter.poles.state[2] == 0.0; };
    auto peakZero = [] (const SynthVoice& v) { return v.cascadeFilter.peakShelf.peakState[0] == 0.0 && v.cascadeFilter.peakShelf.peakState[1] == 0.0 && v.cascadeFilter.peakShelf.shelfState == 0.0; };
    auto ladderZero = [] (const SynthVoice& v)
    { return v.ladder.state[0] == 0.0 && v.ladder.state[1] == 0.0 && v.ladder.state[2] == 0.0 && v.ladder.state[3] == 0.0; };
    auto atNote = [] (const SynthVoice& v) { return v.frequency == v.targetFrequency; };

    // The repair bounds, traced case by case. A pole, peak or ladder state whose magnitude is
    // above 100, or that is not finite, zeroes its whole group, while exactly 100 is kept. A shelf
    // state of 500 is kept, but a NaN one clears the peak group. A frequency that is NaN, below 8
    // Hz or above 8 kHz snaps to the target, while exactly 8000 is kept.
    const Case cases[] = {
        { "pole state beyond 100", [] (SynthVoice& v) { v.cascadeFilter.poles.state = { 1.0, -100.5, 1.0 }; }, polesZero },
        { "pole state NaN", [&] (SynthVoice& v) { v.cascadeFilter.poles.state = { 1.0, 1.0, nan }; }, polesZero },
        { "pole state at 100 is kept", [] (SynthVoice& v) { v.cascadeFilter.poles.state = { 100.0, 1.0, 1.0 }; },
          [] (const SynthVoice& v) { return v.cascadeFilter.poles.state[0] == 100.0; } },
        { "peak state beyond 100", [] (SynthVoice& v) { v.cascadeFilter.peakShelf.peakState = { 1.0, 101.0 }; v.cascadeFilter.peakShelf.shelfState = 1.0; }, peakZero },
        { "shelf state NaN", [&] (SynthVoice& v) { v.cascadeFilter.peakShelf.peakState = { 1.0, 1.0 }; v.cascadeFilter.peakShelf.shelfState = nan; }, peakZero },
        { "large but finite shelf state is kept", [] (SynthVoice& v) { v.cascadeFilter.peakShelf.shelfState = 500.0; },
          [] (const SynthVoice& v) { return v.cascadeFilter.peakShelf.shelfState == 500.0; } },
        { "ladder state infinite", [] (SynthVoice& v) { v.ladder.state = { 1.0, 1.0, 1.0, std::numeric_limits<double>::infinity() }; }, ladderZero },
        { "ladder state beyond 100", [] (SynthVoice& v) { v.ladder.state = { -200.0, 1.0, 1.0, 1.0 }; }, ladderZero },
        { "frequency NaN", [&] (SynthVoice& v) { v.frequency = nan; }, atNote },
        { "frequency below 8 Hz", [] (SynthVoice& v) { v.frequency = 7.9; }, atNote },
        { "frequency above 8 kHz", [] (SynthVoice& v) { v.frequency = 8000.5; }, atNote },
        { "frequency in range is kept", [] (SynthVoice& v) { v.frequency = 8000.0; },
          [] (const SynthVoice& v) { return v.frequency == 8000.0; } },
    };
    for (const auto& c : cases)
    {
        SynthVoice voice;
        // A target of 220 Hz differs from every spoiled value, so a snap back to the note is
        // visible to atNote.
        voice.targetFrequency = 220.0;
        c.spoil (voice);
        voice.updateForBlock (controlsFor (VoiceModel::tb303, 0.0f, 5.0f));
        EXPECT_TRUE (c.repaired (voice)) << c.what;
    }
}
} // namespace
