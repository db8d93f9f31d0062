#include "dsp/FilterCutoff.h"

#include <algorithm>
#include <cmath>

namespace
{
// Key tracking is relative to C2.
constexpr double keyTrackingReference = 65.41;

// Sample-and-hold of the cutoff quantised to between 16 and 2 steps per octave, held from about
// 2.4 ms up to 38 ms: the stepped sweep of the "Bassboy".
double steppedCutoff (SynthVoice& voice, double cutoff, const VoiceControls& controls)
{
    const double amount = static_cast<double> (controls.cutoffStep);
    const double stepsPerOctave = std::max (16.0 - 14.0 * amount, 1.5);
    const double quantised = std::exp2 (std::round (std::log2 (cutoff) * stepsPerOctave) / stepsPerOctave);

    const auto holdSamples = static_cast<int32_t> ((0.036 * amount + 0.002) * controls.sampleRate);
    voice.stepCounter += 1;
    if (voice.stepCounter >= holdSamples || voice.steppedCutoff <= 0.0)
    {
        voice.steppedCutoff = quantised;
        voice.stepCounter = 0;
    }
    return voice.steppedCutoff;
}
} // namespace

double voiceCutoff (SynthVoice& voice, float filterEnvelope, const VoiceControls& controls)
{
    const double fe = static_cast<double> (filterEnvelope);
    const double octaves = fe * static_cast<double> (controls.envAmount)
                         + voice.accent * fe * 1.5
                         + static_cast<double> (controls.vcfModDepth) * controls.lfoValue * 2.0;
    const double cutoff = controls.baseCutoff * std::exp2 (octaves)
                        * std::pow (voice.frequency / keyTrackingReference, static_cast<double> (controls.keyFollow));

    if (controls.isBassboy && controls.cutoffStep > 0.01f)
        return steppedCutoff (voice, cutoff, controls);

    // Cleared so that switching the step back on takes a value on its first sample.
    voice.steppedCutoff = 0.0;
    return cutoff;
}
