/*
 * Checks that the fuzz checks can fail and that the pre-effects probe really runs. The first test
 * gives each check one hand-made block and expects an abort naming the promise for a sample out of
 * bound or not finite, and no abort for edge values. The second hangs a recording probe on a full
 * processor driven hard.
 */
#include "FuzzProcessor.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

// The fuzz bodies' checks must be able to fail, and the soft-clip check must see the mix where
// the clip is the last stage.
namespace
{
juce::AudioBuffer<float> blockHolding (float value)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // The one odd sample sits at the last index of the second channel, so a check that stops a
    // channel or a sample short lets it through.
    buffer.setSample (1, 63, value);
    return buffer;
}

struct MixRecorder : PreEffectsProbe
{
    void inspect (const juce::AudioBuffer<float>& mix, int numSamples) override
    {
        // Counted on every call, even for blocks of zero samples, nine of which are among the
        // test's 20.
        ++blocks;
        for (int channel = 0; channel < mix.getNumChannels(); ++channel)
            for (int i = 0; i < numSamples; ++i)
                peak = std::max (peak, std::abs (mix.getSample (channel, i)));
    }

    int blocks = 0;
    float peak = 0.0f;
};
} // namespace

TEST (FuzzChecks, AbortOnASampleTheyForbid)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_DEATH (kr417fuzz::SoftClipBoundCheck().inspect (blockHolding (1.001f), 64), "soft clip's bound");
    EXPECT_DEATH (kr417fuzz::checkFiniteOutput (blockHolding (std::numeric_limits<float>::quiet_NaN()), 64),
                  "finite");
    EXPECT_DEATH (kr417fuzz::checkFiniteOutput (blockHolding (std::numeric_limits<float>::infinity()), 64), "finite");

    // The bound holds on the absolute value and includes it: exactly -1 passes while 1.001 aborts;
    // 1e30 is huge but finite.
    kr417fuzz::SoftClipBoundCheck().inspect (blockHolding (-1.0f), 64);
    kr417fuzz::checkFiniteOutput (blockHolding (1.0e30f), 64);
}

TEST (FuzzChecks, TheProbeSeesTheClippedMixOfEveryBlockBeforeTheEffects)
{
    kr417fuzz::FuzzProcessor fuzz (48000.0, 2, 512);
    MixRecorder recorder;
    // Takes the place of the soft-clip check the constructor hooked in.
    internals (fuzz.processor).preEffectsProbe = &recorder;
    fuzz.setPlain ("poly", 1.0f);
    fuzz.setPlain ("volume", 10.0f);
    fuzz.setPlain ("env_s", 10.0f);
    fuzz.setPlain ("fx_on", 1.0f);
    fuzz.setPlain ("satch", 10.0f);

    juce::MidiBuffer chord;
    for (int note : { 36, 43, 48, 55, 60, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (127)), 0);
    fuzz.playBlock (512, chord);
    juce::MidiBuffer none;
    for (int block = 1; block < 20; ++block)
        fuzz.playBlock (block % 2 == 0 ? 0 : 512, none);

    EXPECT_EQ (recorder.blocks, 20);
    EXPECT_GT (recorder.peak, 0.9f); // into the clip's bend
    EXPECT_LE (recorder.peak, 1.0f);
}
