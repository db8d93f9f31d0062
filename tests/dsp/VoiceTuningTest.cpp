/*
 * Measures the pitch a held note really sounds at, from zero crossings of a saw or sub filtered
 * nearly to a sine, and compares it with equal temperament to check the stretched octaves around
 * note 48 and that the sub sits exactly one octave down.
 */
#include "SignalMeasures.h"
#include "VoiceTestRig.h"

#include "dsp/VoiceModel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

// Renders a held note as a near-sine (saw through the ladder tuned close to the fundamental)
// and returns the frequency measured from its zero crossings.
double measuredPitch (int note, float mixSaw, float mixSub, int model = VoiceModel::mc202)
{
    auto p = sustainedTone (model);
    p.mixSaw = mixSaw;
    p.mixSub = mixSub;
    VoiceRig rig (p, rate);
    rig.trigger (note);
    // The cutoff tracks the note's target frequency: 1.2 x for the saw, just above its
    // fundamental, and 0.7 x for the sub, which is 1.4 x the sub's own half-frequency fundamental,
    // so one fundamental passes and its harmonics are damped.
    rig.controls.voice.baseCutoff = rig.voice.targetFrequency * (mixSub > 0.0f ? 0.7 : 1.2);
    const auto out = rig.renderFrozen (static_cast<int> (1.5 * rate));
    return zeroCrossingFrequency (out, rate, static_cast<size_t> (0.25 * rate));
}

double equalTemperament (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

TEST (VoiceTuning, OctavesAreStretchedAroundNote48)
{
    struct Case
    {
        int note;
        double centsFromEqualTemperament;
    };
    // 8.9 cents per octave above note 48, 3 cents per octave below it.
    const Case cases[] = { { 48, 0.0 }, { 60, 8.9 }, { 69, 21.0 / 12.0 * 8.9 }, { 72, 17.8 }, { 36, -3.0 }, { 24, -6.0 } };
    // Note 69 lies 21 semitones above 48, so it expects 21/12 x 8.9 = 15.575 cents; note 24, two
    // octaves below, expects 2 x -3 = -6.
    for (const auto& c : cases)
        EXPECT_NEAR (centsBetween (measuredPitch (c.note, 10.0f, 0.0f), equalTemperament (c.note)),
                     c.centsFromEqualTemperament, 0.02)
            << "note " << c.note;
}

TEST (VoiceTuning, Note69SoundsAbove440AndNote60Is8Point9CentsWideOfNote48)
{
    EXPECT_NEAR (centsBetween (measuredPitch (69, 10.0f, 0.0f), 440.0), 15.6, 0.05);
    // Note 60 against note 48 is one octave plus one octave's stretch: 1200 + 8.9 = 1208.9 cents.
    EXPECT_NEAR (centsBetween (measuredPitch (60, 10.0f, 0.0f), measuredPitch (48, 10.0f, 0.0f)), 1208.9, 0.02);
}

TEST (VoiceTuning, SubOscillatorSoundsOneOctaveDown)
{
    for (const int model : { int { VoiceModel::mc202 }, int { VoiceModel::tb303 } })
    {
        const double sub = measuredPitch (57, 0.0f, 10.0f, model);
        EXPECT_NEAR (centsBetween (sub, measuredPitch (57, 10.0f, 0.0f, model)), -1200.0, 0.05) << "model " << model;
    }
}
} // namespace
