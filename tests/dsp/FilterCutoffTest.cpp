/*
 * Checks SynthVoice::cutoffFor, which turns the base cutoff into the cutoff for each sample. The
 * first test covers how the envelope, accent, LFO and key tracking shift the cutoff in octaves.
 * The rest cover the cutoff step, which holds a quantised cutoff on the Bassboy model. The step
 * tests build controls with prepareBlockControls and pass them to updateForBlock, then call
 * cutoffFor once per sample while reading the voice's cutoffStep state.
 */
#include "dsp/BlockControls.h"
#include "dsp/SynthVoice.h"
#include "dsp/VoiceModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
TEST (FilterCutoff, EnvelopeAccentLfoAndKeyTrackingMoveItInOctaves)
{
    struct Case
    {
        const char* what;
        float filterEnvelope;
        float envAmount;
        double accent;
        float vcfModDepth;
        double lfoValue;
        float keyFollow;
        double frequency;
        double ratio; // cutoff over base cutoff
    };
    // The cases fit ratio = 2^(env × (envAmount + 1.5 × accent) + 2 × vcfModDepth × lfoValue +
    // keyFollow × log2(frequency / 65.41)). For example, full LFO depth at -1 gives 2^-2 = 0.25,
    // and half key tracking at 261.64 Hz gives 0.5 × 2 = 1 octave.
    const Case cases[] = {
        { "nothing moves it", 0.0f, 4.0f, 0.0, 0.0f, 0.0, 0.0f, 65.41, 1.0 },
        { "full envelope, 2 octaves deep", 1.0f, 2.0f, 0.0, 0.0f, 0.0, 0.0f, 65.41, 4.0 },
        { "half envelope", 0.5f, 2.0f, 0.0, 0.0f, 0.0, 0.0f, 65.41, 2.0 },
        { "accent adds 1.5 octaves of envelope", 1.0f, 0.0f, 1.0, 0.0f, 0.0, 0.0f, 65.41, std::exp2 (1.5) },
        { "accent without envelope does nothing", 0.0f, 0.0f, 1.0, 0.0f, 0.0, 0.0f, 65.41, 1.0 },
        { "full LFO depth at its minimum", 0.0f, 0.0f, 0.0, 1.0f, -1.0, 0.0f, 65.41, 0.25 },
        { "half LFO depth at its maximum", 0.0f, 0.0f, 0.0, 0.5f, 1.0, 0.0f, 65.41, 2.0 },
        { "full key tracking an octave above C2", 0.0f, 0.0f, 0.0, 0.0f, 0.0, 1.0f, 130.82, 2.0 },
        { "half key tracking two octaves above C2", 0.0f, 0.0f, 0.0, 0.0f, 0.0, 0.5f, 261.64, 2.0 },
        { "no key tracking", 0.0f, 0.0f, 0.0, 0.0f, 0.0, 0.0f, 1000.0, 1.0 },
    };
    for (const auto& c : cases)
    {
        SynthVoice voice;
        voice.accent = c.accent;
        voice.frequency = c.frequency;
        VoiceControls controls;
        controls.baseCutoff = 300.0;
        controls.envAmount = c.envAmount;
        controls.vcfModDepth = c.vcfModDepth;
        controls.lfoValue = c.lfoValue;
        controls.keyFollow = c.keyFollow;
        EXPECT_NEAR (voice.cutoffFor (c.filterEnvelope, controls) / 300.0, c.ratio, 1.0e-6) << c.what;
    }
}

struct SteppedSweep
{
    std::vector<int> takes;       // samples at which a new value was taken
    std::vector<double> held;     // the value taken at each
    // Stays true only while every returned cutoff equals the value held at that sample.
    bool followedTheHeldValue = true;
};

// Sweeps the base cutoff upwards by four octaves a second through a "Bassboy" with the cutoff step on.
SteppedSweep sweep (double sampleRate, float cutoffStepKnob, int numSamples)
{
    VoiceParameters p;
    p.model = VoiceModel::bassboy;
    p.bbCutoffStep = cutoffStepKnob;
    const auto controls = prepareBlockControls (p, sampleRate);
    // v is a copy, so the sweep can change baseCutoff on each sample without touching controls.
    auto v = controls.voice;
    SynthVoice voice;
    voice.updateForBlock (controls);
    SteppedSweep result;
    for (int i = 0; i < numSamples; ++i)
    {
        // At four octaves a second, half a second of samples runs the base from 100 Hz to 400 Hz.
        v.baseCutoff = 100.0 * std::exp2 (4.0 * i / sampleRate);
        const double cutoff = voice.cutoffFor (0.0f, v);
        result.followedTheHeldValue = result.followedTheHeldValue && cutoff == voice.cutoffStep.heldCutoff;
        // counter is 0 right after a new value is taken, so that sample's index marks a take.
        if (voice.cutoffStep.counter == 0)
        {
            result.takes.push_back (i);
            result.held.push_back (voice.cutoffStep.heldCutoff);
        }
    }
    return result;
}

TEST (CutoffStep, HoldsAQuantisedCutoffForItsHoldTime)
{
    struct Case
    {
        double sampleRate;
        float knob;
        int holdSamples;
        double stepsPerOctave;
    };
    // At every rate the hold lengths come to 38 ms cut down to whole samples: 0.038 × 22050 =
    // 837.9 gives 837. The last case implies 16 − 14 × knob / 10 steps per octave, which gives 2
    // at knob 10 and 15.72 at knob 0.2.
    const Case cases[] = {
        { 48000.0, 10.0f, 1824, 2.0 },
        { 22050.0, 10.0f, 837, 2.0 },
        { 192000.0, 10.0f, 7296, 2.0 },
        { 48000.0, 0.2f, 130, 16.0 - 14.0 * 0.02 },
    };
    for (const auto& c : cases)
    {
        const auto s = sweep (c.sampleRate, c.knob, static_cast<int> (c.sampleRate / 2));
        ASSERT_GT (s.takes.size(), 3u);
        EXPECT_EQ (s.takes.front(), 0) << "takes a value on the first sample";
        EXPECT_TRUE (s.followedTheHeldValue);
        for (size_t i = 1; i < s.takes.size(); ++i)
            EXPECT_EQ (s.takes[i] - s.takes[i - 1], c.holdSamples) << "at " << c.sampleRate << " knob " << c.knob;
        for (const double value : s.held)
        {
            // The grid is anchored at 1 Hz: a held value lies on it when its log2 times the steps
            // per octave is an integer.
            const double steps = std::log2 (value) * c.stepsPerOctave;
            EXPECT_NEAR (steps, std::round (steps), 1.0e-6) << value << " Hz is not on the step grid";
        }
        EXPECT_GT (s.held.back(), s.held.front()) << "follows the sweep";
    }
}

TEST (CutoffStep, SwitchingItBackOnTakesAValueAtOnce)
{
    VoiceParameters p;
    p.model = VoiceModel::bassboy;
    p.bbCutoffStep = 10.0f;
    const auto block = prepareBlockControls (p, 48000.0);
    auto controls = block.voice;
    controls.baseCutoff = 400.0;
    SynthVoice voice;
    voice.updateForBlock (block);
    for (int i = 0; i < 100; ++i)
        voice.cutoffFor (0.0f, controls);

    // Turning the step off passes the base cutoff straight through and clears the held value.
    controls.cutoffStep = 0.0f;
    controls.baseCutoff = 1000.0;
    EXPECT_DOUBLE_EQ (voice.cutoffFor (0.0f, controls), 1000.0);
    EXPECT_EQ (voice.cutoffStep.heldCutoff, 0.0);

    controls.cutoffStep = 1.0f;
    // Worked: log2(1000) × 2 = 19.93 rounds to 20, so the new held value is 2^10 = 1024 Hz. It is
    // taken on this very sample, not after a hold.
    EXPECT_DOUBLE_EQ (voice.cutoffFor (0.0f, controls), std::exp2 (std::round (std::log2 (1000.0) * 2.0) / 2.0));
    EXPECT_EQ (voice.cutoffStep.counter, 0);
}

TEST (CutoffStep, OnlyTheBassboySteps)
{
    auto controls = prepareBlockControls (VoiceParameters {}, 48000.0).voice;
    controls.cutoffStep = 1.0f; // even if set, the other models sweep smoothly
    controls.baseCutoff = 1000.0;
    for (const int model : { int { VoiceModel::mc202 }, int { VoiceModel::tb303 } })
    {
        controls.model = model;
        SynthVoice voice;
        // A fresh voice with no updateForBlock call must pass the base cutoff through unchanged
        // for these models.
        EXPECT_DOUBLE_EQ (voice.cutoffFor (0.0f, controls), 1000.0);
        EXPECT_EQ (voice.cutoffStep.heldCutoff, 0.0);
    }
}
} // namespace
