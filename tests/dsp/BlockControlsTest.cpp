/*
 * Checks how prepareBlockControls turns a VoiceParameters snapshot and a sample rate into one
 * block's BlockControls: voice settings, envelope settings, target cutoff, LFO step per sample and
 * grit amplitude. Each test starts from default parameters, sets a few knobs, and compares the
 * result with tabled figures. The section tests pair each switch member, reached through a pointer
 * to member, with a predicate that spots that section's fixed setting. One loop can then flip
 * switches one at a time on the tb303 and confirm that mc202 ignores them, while a last test
 * checks that only bassboy reads its own knobs.
 */
#include "dsp/BlockControls.h"
#include "dsp/VoiceModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Main test rate. The LFO checks multiply the per-sample increment by the rate to get hertz back,
// so 1.148 Hz here is a step of about 2.39e-5 per sample.
constexpr double rate = 48000.0;

// VoiceParameters holds the model selector as a float like every other knob, so the model number
// is cast and every other field keeps its default.
VoiceParameters withModel (int model)
{
    VoiceParameters p;
    p.model = static_cast<float> (model);
    return p;
}

TEST (BlockControls, DefaultParametersGiveTheMc202StartingSound)
{
    const auto b = prepareBlockControls (VoiceParameters {}, rate);
    const auto& v = b.voice;
    EXPECT_EQ (v.model, VoiceModel::mc202);
    EXPECT_FALSE (v.isBassboy);
    EXPECT_FLOAT_EQ (static_cast<float> (v.manualPulseWidth), 0.335f);
    EXPECT_EQ (v.pulseWidthSource, 1);
    EXPECT_FLOAT_EQ (v.squareLevel, 1.0f);
    EXPECT_FLOAT_EQ (v.sawLevel, 0.0f);
    EXPECT_FLOAT_EQ (v.subLevel, 0.0f);
    EXPECT_FLOAT_EQ (v.keyFollow, 1.0f);
    EXPECT_FLOAT_EQ (v.volume, 0.8f);
    EXPECT_NEAR (v.sawLeak, 0.03767f, 1.0e-5f);
    // The leak is given in decibels for half its value: 20 log10 (0.03767 / 2) = -34.5 dB, so
    // sawLeak = 2 x 10^(-34.5 / 20) = 2 x 10^-1.725.
    EXPECT_NEAR (20.0 * std::log10 (v.sawLeak / 2.0), -34.5, 1.0e-4) << "2 x 10^-1.725";
    EXPECT_EQ (v.sampleRate, rate);
    EXPECT_TRUE (b.envelope.gateMode) << "\"vca_mode\" defaults to GATE";
    EXPECT_FLOAT_EQ (b.envelope.decay, 5.0f);
    EXPECT_FLOAT_EQ (b.envelope.release, 2.0f);
    // The default envelope depth lies two thirds of the way from 0.16 to 0.95, which is 0.16 +
    // 0.5267 = 0.6867.
    EXPECT_NEAR (b.voice.envAmount, 0.16f + 2.0f / 3.0f * (0.95f - 0.16f), 1.0e-6f);
    EXPECT_NEAR (b.targetCutoff, 219.0, 1.0e-9);
    // lfoIncrement is a phase step per sample, so multiplying it by the rate gives the default LFO
    // frequency in hertz.
    EXPECT_NEAR (b.lfoIncrement * rate, 1.148, 0.001);
    EXPECT_NEAR (b.gritAmplitude, 0.000378f, 0.000001f);
}

TEST (BlockControls, CutoffAndEnvelopeDepthTablesPerModel)
{
    struct Case
    {
        int model;
        float vcfFreq;
        double cutoff;
        float vcfEnv;
        float envAmount;
    };
    // Each row fixes one model, one cutoff knob and one envelope knob. The rows cover both table
    // ends (0 and 10) and inner points such as 9.5 on the tb303.
    const Case cases[] = {
        { VoiceModel::mc202, 0.0f, 7.0, 0.0f, 0.1f },
        { VoiceModel::mc202, 10.0f, 11230.9, 10.0f, 5.4f },
        { VoiceModel::mc202, 7.0f, 592.9, 8.0f, 5.4f },
        { VoiceModel::bassboy, 0.0f, 121.6, 0.0f, 0.4f },
        { VoiceModel::bassboy, 10.0f, 1671.8, 10.0f, 4.0f },
        { VoiceModel::tb303, 9.5f, 2107.1, 5.0f, 2.4f },
        { VoiceModel::tb303, 10.0f, 2400.0, 10.0f, 4.6f },
        { VoiceModel::tb303, 0.0f, 72.0, 1.0f, 0.85f },
    };
    for (const auto& c : cases)
    {
        auto p = withModel (c.model);
        p.vcfFreq = c.vcfFreq;
        p.vcfEnv = c.vcfEnv;
        const auto b = prepareBlockControls (p, rate);
        // The cutoff tolerance is relative, 2e-5 of the expected value: 11230.9 Hz may be off by
        // about 0.22 Hz, but 7 Hz only by 0.00014 Hz.
        EXPECT_NEAR (b.targetCutoff, c.cutoff, c.cutoff * 2.0e-5) << "model " << c.model << " vcf_freq " << c.vcfFreq;
        EXPECT_NEAR (b.voice.envAmount, c.envAmount, 1.0e-5f) << "model " << c.model << " vcf_env " << c.vcfEnv;
    }
}

TEST (BlockControls, KnobCurvesForPulseWidthPitchModulationAndLfoRate)
{
    // The pulse width stays at 0.506 from pwm 0 to 1, then narrows to 0.138 at 10.
    const std::pair<float, double> widths[] = { { 0.0f, 0.506 }, { 1.0f, 0.506 }, { 3.0f, 0.431 }, { 6.0f, 0.2785 }, { 10.0f, 0.138 } };
    for (const auto& [pwm, width] : widths)
    {
        VoiceParameters p;
        p.pwm = pwm;
        EXPECT_NEAR (prepareBlockControls (p, rate).voice.manualPulseWidth, width, 1.0e-6) << "pwm " << pwm;
    }

    // A vco_mod of 0.001 already gives about 0.575 semitones while 0 gives none, so the depth
    // jumps off zero instead of rising from it. The tolerance is 0.0051 semitones.
    const std::pair<float, float> depths[] = { { 0.0f, 0.0f }, { 0.001f, 0.575f }, { 1.0f, 0.69f }, { 5.0f, 1.15f }, { 7.5f, 4.47f }, { 10.0f, 9.0f } };
    for (const auto& [vcoMod, semitones] : depths)
    {
        VoiceParameters p;
        p.vcoMod = vcoMod;
        EXPECT_NEAR (prepareBlockControls (p, rate).voice.vcoModDepth, semitones, 0.0051f) << "vco_mod " << vcoMod;
    }

    const std::pair<float, double> rates[] = { { 0.0f, 0.268 }, { 3.0f, 1.148 }, { 5.0f, 3.03 }, { 10.0f, 34.28 } };
    // The rates are checked at two far-apart sample rates with a 0.1 % relative tolerance, so the
    // LFO frequency in hertz must not depend on the rate.
    for (const double sampleRate : { 22050.0, 192000.0 })
        for (const auto& [knob, hertz] : rates)
        {
            VoiceParameters p;
            p.lfoRate = knob;
            EXPECT_NEAR (prepareBlockControls (p, sampleRate).lfoIncrement * sampleRate, hertz, hertz * 0.001) << "lfo_rate " << knob;
        }

    VoiceParameters silentFloor;
    silentFloor.grit = 0.0f;
    // With grit at 0 the amplitude must be exactly zero, not just small.
    EXPECT_EQ (prepareBlockControls (silentFloor, rate).gritAmplitude, 0.0f);
}

// Everything a section switch can change, with all the sections' knobs turned up.
VoiceParameters everythingUp (int model)
{
    auto p = withModel (model);
    p.vcoMod = 10.0f;
    p.vcfMod = 10.0f;
    p.vcfKeyFollow = 10.0f;
    // pwmSource 0 and vcaMode 0 make the live settings differ from the fallbacks that the
    // predicates below look for (pulseWidthSource 1, gate mode), so on and off can be told apart.
    p.pwmSource = 0.0f;
    p.mixSub = 10.0f;
    p.vcaMode = 0.0f;
    p.envAttack = 4.0f;
    p.envDecay = 6.0f;
    p.envSustain = 7.0f;
    p.envRelease = 8.0f;
    return p;
}

// One tb303 section switch: a name for failure messages, the VoiceParameters member that holds the
// switch, and a test for whether the controls show that section's fixed setting.
struct Section
{
    const char* name;
    // A pointer to member, so a loop can set any switch through p.*switchValue.
    float VoiceParameters::*switchValue;
    std::function<bool (const BlockControls&)> fallsBack; // the section's fixed setting is in force
};

// Each predicate reads only outputs its section governs. sec_lfo and sec_vcf both require
// vcfModDepth to be zero, so either switch off removes the filter modulation.
const Section sections[] = {
    { "sec_lfo", &VoiceParameters::secLfo, [] (const BlockControls& b) { return b.voice.vcoModDepth == 0.0f && b.voice.vcfModDepth == 0.0f; } },
    { "sec_vco", &VoiceParameters::secVco, [] (const BlockControls& b) { return b.voice.pulseWidthSource == 1; } },
    { "sec_mixer", &VoiceParameters::secMixer, [] (const BlockControls& b) { return b.voice.subLevel == 0.0f; } },
    { "sec_vcf", &VoiceParameters::secVcf, [] (const BlockControls& b) { return b.voice.keyFollow == 0.0f && b.voice.vcfModDepth == 0.0f; } },
    { "sec_vca", &VoiceParameters::secVca, [] (const BlockControls& b) { return b.envelope.gateMode; } },
    { "sec_env", &VoiceParameters::secEnv, [] (const BlockControls& b)
      { return b.envelope.attack == 0.0f && b.envelope.sustain == 0.0f && b.envelope.release == 1.0f && b.envelope.decay == 6.0f; } },
};

TEST (BlockControls, Tb303SectionSwitchesFallBackOneByOne)
{
    for (const auto& section : sections)
    {
        auto p = everythingUp (VoiceModel::tb303);
        // All six switches go on first, so the predicate must report the live setting before the
        // one switch under test is turned off.
        p.secLfo = p.secVco = p.secMixer = p.secVcf = p.secVca = p.secEnv = 1.0f;
        EXPECT_FALSE (section.fallsBack (prepareBlockControls (p, rate))) << section.name << " on";
        p.*section.switchValue = 0.5f; // not above 0.5: off
        EXPECT_TRUE (section.fallsBack (prepareBlockControls (p, rate))) << section.name << " off";
    }
}

TEST (BlockControls, Tb303WithAllSwitchesOffPlaysTheFixedVoice)
{
    // everythingUp leaves every switch at its default, and every section is expected to show its
    // fixed setting at once.
    const auto b = prepareBlockControls (everythingUp (VoiceModel::tb303), rate);
    for (const auto& section : sections)
        EXPECT_TRUE (section.fallsBack (b)) << section.name;
}

TEST (BlockControls, Mc202IgnoresTheSwitches)
{
    // Same knobs as the tb303 case, but the mc202 keeps every live setting, with the envelope
    // knobs passed through unchanged.
    const auto b = prepareBlockControls (everythingUp (VoiceModel::mc202), rate);
    for (const auto& section : sections)
        EXPECT_FALSE (section.fallsBack (b)) << section.name;
    EXPECT_FLOAT_EQ (b.envelope.attack, 4.0f);
    EXPECT_FLOAT_EQ (b.envelope.sustain, 7.0f);
    EXPECT_FLOAT_EQ (b.envelope.release, 8.0f);
}

TEST (BlockControls, BassboyOnlyKnobsAndItsFixedFilterModulation)
{
    // All three models get every switch on and the bassboy knobs set. Only bassboy must pick them
    // up, each scaled by a tenth: 10 -> 1.0, 5 -> 0.5, 2 -> 0.2, 8 -> 0.8.
    for (const int model : { int { VoiceModel::mc202 }, int { VoiceModel::bassboy }, int { VoiceModel::tb303 } })
    {
        auto p = everythingUp (model);
        p.secLfo = p.secVco = p.secMixer = p.secVcf = p.secVca = p.secEnv = 1.0f;
        p.bbTriangle = 10.0f;
        p.bbDrive = 5.0f;
        p.bbDistortion = 2.0f;
        p.bbCutoffStep = 8.0f;
        const auto v = prepareBlockControls (p, rate).voice;
        const bool bassboy = model == VoiceModel::bassboy;
        EXPECT_EQ (v.isBassboy, bassboy);
        EXPECT_FLOAT_EQ (v.triangleLevel, bassboy ? 1.0f : 0.0f) << model;
        EXPECT_FLOAT_EQ (v.drive, bassboy ? 0.5f : 0.0f) << model;
        EXPECT_FLOAT_EQ (v.distortion, bassboy ? 0.2f : 0.0f) << model;
        EXPECT_FLOAT_EQ (v.cutoffStep, bassboy ? 0.8f : 0.0f) << model;
        // "vcf_mod" and "vcf_kybd" do nothing on the "Bassboy", whatever the switches say.
        EXPECT_FLOAT_EQ (v.vcfModDepth, bassboy ? 0.0f : 1.0f) << model;
        EXPECT_FLOAT_EQ (v.keyFollow, bassboy ? 0.0f : 1.0f) << model;
        // vcoMod 10 gives 9 semitones on every model, the same as the last row of the depth table.
        EXPECT_FLOAT_EQ (v.vcoModDepth, 9.0f) << "the pitch LFO stays";
    }
}
} // namespace
