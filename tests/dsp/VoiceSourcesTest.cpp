/*
 * Checks the oscillator sources of a rendered voice: pulse width taken from the LFO, the knob or
 * the filter envelope, the sub's near-square duty, the saw that leaks into the square channel, and
 * the bassboy model's triangle and drive in place of a sub. Each helper builds a VoiceRig from
 * sustainedTone, overrides a few parameters or block controls, triggers a note and renders with
 * renderFrozen, so the LFO value and cutoff stay where the test put them.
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
constexpr int note = 36;

// "MC-202" with the ladder wide open: its saturation is symmetric, so the sign pattern of the
// output still shows the pulse's duty cycle.
VoiceRig openSquareVoice (float pwmSource, float pwm, float sustain)
{
    auto p = sustainedTone (VoiceModel::mc202);
    p.mixSaw = 0.0f;
    p.mixSquare = 10.0f;
    p.pwmSource = pwmSource;
    p.pwm = pwm;
    p.envSustain = sustain;
    p.envDecay = 0.0f;
    p.vcaMode = 1.0f; // gate: full level even when the filter envelope has decayed
    VoiceRig rig (p, rate);
    rig.controls.voice.baseCutoff = 1.0e6; // held at 0.45 x the sample rate
    return rig;
}

// Lets 0.3 s pass so the envelope settles, then renders 40 whole periods (about 29 400 samples at
// note 36's roughly 65 Hz) and returns the share of samples above zero; whole periods keep a
// partial cycle from biasing the ratio.
double measuredDutyCycle (VoiceRig& rig)
{
    rig.trigger (note);
    rig.renderFrozen (static_cast<int> (0.3 * rate));
    const int periods = 40;
    const auto out = rig.renderFrozen (static_cast<int> (std::lround (periods * rate / rig.voice.frequency)));
    int high = 0;
    for (const float x : out)
        high += x > 0.0f ? 1 : 0;
    return static_cast<double> (high) / static_cast<double> (out.size());
}

TEST (VoiceSources, PulseWidthComesFromTheChosenSource)
{
    struct Case
    {
        const char* what;
        float source;
        float pwm;
        float sustain;
        double lfoValue;
        double width;
    };
    // The LFO cases follow 0.5 - (0.5 x lfo + 0.5) x 0.36, as ReferenceVoice computes it: lfo -1
    // gives 0.5, 0 gives 0.32 and 1 gives 0.14. The envelope cases use the same 0.36 span with the
    // envelope level in place of the LFO term, so level 1 gives 0.14 and level 0 gives 0.5.
    const Case cases[] = {
        { "LFO at its minimum", 0.0f, 5.0f, 10.0f, -1.0, 0.5 },
        { "LFO at its maximum", 0.0f, 5.0f, 10.0f, 1.0, 0.14 },
        { "LFO centred", 0.0f, 5.0f, 10.0f, 0.0, 0.32 },
        { "knob at 0", 1.0f, 0.0f, 10.0f, 0.0, 0.506 },
        { "knob at 1", 1.0f, 1.0f, 10.0f, 0.0, 0.506 },
        { "knob at 10", 1.0f, 10.0f, 10.0f, 1.0, 0.138 },
        { "filter envelope held at 1", 2.0f, 5.0f, 10.0f, 1.0, 0.14 },
        { "filter envelope decayed to 0", 2.0f, 5.0f, 0.0f, 1.0, 0.5 },
    };
    for (const auto& c : cases)
    {
        auto rig = openSquareVoice (c.source, c.pwm, c.sustain);
        rig.controls.voice.lfoValue = c.lfoValue;
        EXPECT_NEAR (measuredDutyCycle (rig), c.width, 0.005) << c.what;
    }
}

TEST (VoiceSources, SubIsAPulseJustShortOfSquare)
{
    auto rig = openSquareVoice (1.0f, 5.0f, 10.0f);
    rig.parameters.mixSquare = 0.0f;
    rig.parameters.mixSub = 10.0f;
    // prepareBlockControls is rerun so the changed mixes reach the controls; it rebuilds
    // baseCutoff too, which is why the cutoff is opened again right after.
    rig.controls = prepareBlockControls (rig.parameters, rate);
    rig.controls.voice.baseCutoff = 1.0e6;
    // 0.497 is the width ReferenceVoice passes for its sub pulse; the 0.0005 tolerance keeps it
    // apart from a true square's 0.5.
    EXPECT_NEAR (measuredDutyCycle (rig), 0.497, 0.0005);
}

// Second harmonic of a small signal (the saturation stays linear), which a square of width 0.5
// does not have but a saw does.
double secondHarmonic (float mixSquare, float mixSaw)
{
    auto p = sustainedTone (VoiceModel::mc202);
    p.mixSquare = mixSquare;
    p.mixSaw = mixSaw;
    VoiceRig rig (p, rate);
    rig.controls.voice.manualPulseWidth = 0.5;
    rig.controls.voice.baseCutoff = 1.0e6;
    rig.trigger (note);
    const auto out = rig.renderFrozen (static_cast<int> (1.25 * rate));
    // Renders 1.25 s and reads the second harmonic only from 0.25 s on, so the onset does not
    // colour the measurement.
    return amplitudeAt (out, 2.0 * rig.voice.frequency, rate, static_cast<size_t> (0.25 * rate));
}

TEST (VoiceSources, SquareChannelCarriesSawAbout28Point5DecibelsDown)
{
    // Square channel alone over saw alone at the same mix setting; -28.48 dB is an amplitude ratio
    // of about 0.0377.
    const double leak = secondHarmonic (0.5f, 0.0f) / secondHarmonic (0.0f, 0.5f);
    EXPECT_NEAR (decibels (leak), -28.48, 0.1);
}

// Renders 0.1 s (4800 samples at 48 kHz) with the saw muted; sustainedTone already leaves the
// square at 0, so only the sub and triangle mixes can add to the output.
std::vector<float> renderSources (int model, float mixSub, float bbTriangle, float drive)
{
    auto p = sustainedTone (model);
    p.mixSaw = 0.0f;
    p.mixSub = mixSub;
    p.bbTriangle = bbTriangle;
    VoiceRig rig (p, rate);
    rig.controls.voice.drive = drive;
    rig.trigger (note);
    return rig.renderFrozen (4800);
}

TEST (VoiceSources, BassboyHasNoSubButATriangleWithDrive)
{
    EXPECT_GT (rms (renderSources (VoiceModel::tb303, 10.0f, 0.0f, 0.0f)), 0.05) << "the sub sounds elsewhere";
    // Exactly zero: on bassboy the sub mix must not reach the output, and the next check shows it
    // does not alter the triangle either.
    EXPECT_EQ (rms (renderSources (VoiceModel::bassboy, 10.0f, 0.0f, 0.0f)), 0.0);
    EXPECT_EQ (renderSources (VoiceModel::bassboy, 10.0f, 10.0f, 0.0f), renderSources (VoiceModel::bassboy, 0.0f, 10.0f, 0.0f));

    const auto clean = renderSources (VoiceModel::bassboy, 0.0f, 10.0f, 0.0f);
    EXPECT_GT (rms (clean), 0.05);
    // The two drive values bracket the threshold: 0.001 must match the clean render sample for
    // sample, 0.002 must not.
    EXPECT_EQ (renderSources (VoiceModel::bassboy, 0.0f, 10.0f, 0.001f), clean) << "drive at 0.001 or below is off";
    EXPECT_NE (renderSources (VoiceModel::bassboy, 0.0f, 10.0f, 0.002f), clean);
}

TEST (VoiceSources, DriveSquashesTheTriangleTowardsASquare)
{
    // Crest factor of a triangle is sqrt 3; tanh drive flattens it towards a square's 1.
    auto crest = [] (const std::vector<float>& x)
    {
        // Skips the first 2400 samples, half the render, so the onset cannot set the peak; rms
        // starts at the same sample.
        float peak = 0.0f;
        for (size_t i = 2400; i < x.size(); ++i)
            peak = std::max (peak, std::abs (x[i]));
        return peak / rms (x, 2400);
    };
    // The driven triangle's crest factor must sit at least 0.1 below the clean one.
    EXPECT_LT (crest (renderSources (VoiceModel::bassboy, 0.0f, 10.0f, 1.0f)),
               crest (renderSources (VoiceModel::bassboy, 0.0f, 10.0f, 0.0f)) - 0.1);
}
} // namespace
