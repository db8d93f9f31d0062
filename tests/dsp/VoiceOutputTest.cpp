/*
 * Checks the level and safety of a single voice driven through the test rig. It covers the VCA's
 * settled gain per model with and without accent, how fast the accent swells, silence at zero
 * volume while the envelopes still run, recovery from a sample that overflows a float, and finite,
 * bounded output under extreme settings across sample rates and the whole keyboard. Most tests
 * read the voice's fields directly after rendering.
 */
#include "SignalMeasures.h"
#include "VoiceTestRig.h"

#include "dsp/VoiceModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// Settled VCA gain of a note held in gate mode, accented at full "mix_acc" or not.
double settledVcaGain (int model, bool accented)
{
    VoiceRig rig (sustainedTone (model), rate);
    rig.trigger (48, false, accented, 0.0f, 10.0f);
    rig.renderFrozen (static_cast<int> (rate));
    return rig.voice.vcaGain;
}

TEST (VoiceOutput, ModelGainAndAccentLiftOfTheVca)
{
    struct Case
    {
        int model;
        double outputGain;
        double accentLift;
    };
    const Case cases[] = {
        { VoiceModel::mc202, 1.35, 1.996 },
        { VoiceModel::bassboy, 0.66, 1.332 },
        { VoiceModel::tb303, 1.2, 1.581 },
    };
    for (const auto& c : cases)
    {
        const double plain = settledVcaGain (c.model, false);
        // The plain gain is 0.8 × 0.7 times the model's output gain, for example 0.8 × 0.7 × 1.35
        // = 0.756 for "MC-202". The accent then multiplies that gain by the model's lift.
        EXPECT_NEAR (plain, 0.8 * 0.7 * c.outputGain, 1.0e-6) << "model " << c.model << " at the default volume 8";
        EXPECT_NEAR (settledVcaGain (c.model, true) / plain, c.accentLift, 1.0e-4) << "model " << c.model;
    }
}

TEST (VoiceOutput, AccentSwellsOverAboutOneHundredFortySamples)
{
    VoiceRig rig (sustainedTone (VoiceModel::tb303), rate);
    rig.trigger (48, false, true, 0.0f, 10.0f);
    // The expected value matches a follower that moves 0.007 of the way to its target each sample.
    // Such a follower reaches 1 - (1 - 0.007)^142 ≈ 0.631 after 142 samples, within 0.005 of one
    // time constant's 1 - 1/e ≈ 0.632.
    rig.renderFrozen (142); // 1 / 0.007 samples
    EXPECT_NEAR (rig.voice.accent, 1.0 - std::exp (-1.0), 0.005);
}

TEST (VoiceOutput, VolumeZeroIsSilentWhileTheEnvelopesRun)
{
    auto p = sustainedTone (VoiceModel::mc202);
    p.volume = 0.0f;
    VoiceRig rig (p, rate);
    rig.trigger (48);
    const auto out = rig.renderFrozen (4800);
    // Zero volume must give exact digital silence, yet the amplitude envelope still reaches its
    // sustain stage at full value within the 0.1 s rendered. Volume therefore scales the output
    // rather than stopping the envelope.
    EXPECT_EQ (rms (out), 0.0);
    EXPECT_EQ (rig.voice.ampEnv.stage, Envelope::Sustain);
    EXPECT_EQ (rig.voice.ampEnv.value, 1.0);
}

TEST (VoiceOutput, NonFiniteSampleIsSilencedAndClearsTheFilters)
{
    for (const int model : { int { VoiceModel::mc202 }, int { VoiceModel::tb303 } })
    {
        VoiceRig rig (sustainedTone (model), rate);
        rig.trigger (48);
        rig.renderFrozen (2000);
        // Multiplying any nonzero signal by 1e300 exceeds the float range. The voice must return 0
        // for that sample and clear both the ladder and the cascade pole states, on each of the
        // two models tested.
        rig.voice.vcaGain = 1.0e300; // the sample overflows a float
        EXPECT_EQ (rig.voice.renderSample (rig.controls.voice), 0.0f) << "model " << model;
        for (const double s : rig.voice.ladder.state)
            EXPECT_EQ (s, 0.0);
        for (const double s : rig.voice.cascadeFilter.poles.state)
            EXPECT_EQ (s, 0.0);
    }
}

// Everything turned up, on every model, across the sample-rate range, with notes from the
// bottom to the top of the keyboard: the voice stays finite and bounded and keeps sounding.
TEST (VoiceOutput, StaysFiniteAndBoundedAtExtremeSettingsAndRates)
{
    for (const double sampleRate : { 22050.0, 44100.0, 192000.0 })
        for (const int model : { int { VoiceModel::mc202 }, int { VoiceModel::bassboy }, int { VoiceModel::tb303 } })
        {
            VoiceParameters p;
            p.model = static_cast<float> (model);
            p.secLfo = p.secVco = p.secMixer = p.secVcf = p.secVca = p.secEnv = 1.0f;
            p.vcfFreq = 10.0f;
            p.vcfRes = 10.0f;
            p.vcfEnv = 10.0f;
            p.vcfMod = 10.0f;
            p.vcoMod = 10.0f;
            p.lfoRate = 10.0f;
            p.pwmSource = 2.0f;
            p.mixSaw = p.mixSquare = p.mixSub = 10.0f;
            p.bbTriangle = p.bbDrive = p.bbDistortion = p.bbCutoffStep = 10.0f;
            p.envSustain = 10.0f;
            VoiceRig rig (p, sampleRate);

            bool finite = true;
            float peak = 0.0f;
            double energy = 0.0;
            int count = 0;
            for (const int note : { 0, 24, 48, 72, 96, 127 })
            {
                // Notes 0, 48 and 96 slide in, and every note is accented. Each note plays 0.2 s
                // in 512-sample blocks on the same rig, so later notes start from whatever the
                // earlier ones left behind.
                rig.trigger (note, note % 48 == 0, true, 5.0f, 10.0f);
                for (const float x : rig.render (static_cast<int> (0.2 * sampleRate), 512))
                {
                    finite = finite && std::isfinite (x);
                    peak = std::max (peak, std::abs (x));
                    energy += static_cast<double> (x) * x;
                    ++count;
                }
            }
            const auto label = ::testing::Message() << "model " << model << " at " << sampleRate << " Hz";
            EXPECT_TRUE (finite) << label;
            // Peak and RMS are gathered over all six notes. A peak under 3 keeps the output
            // bounded, and an RMS above 0.01 shows that the voice did not fall silent.
            EXPECT_LT (peak, 3.0f) << label;
            EXPECT_GT (std::sqrt (energy / count), 0.01) << label;
        }
}
} // namespace
