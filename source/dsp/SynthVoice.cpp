#include "dsp/SynthVoice.h"

#include "dsp/Breakpoints.h"
#include "dsp/FastMath.h"
#include "dsp/ModelVoicing.h"
#include "dsp/Oscillators.h"
#include "dsp/StretchTuning.h"
#include "dsp/TimeConstant.h"
#include "dsp/VoiceModel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr std::array<float, 3> portaKnobPositions { 2.0f, 5.0f, 8.0f };
constexpr std::array<float, 3> portaTimeTable { 0.04f, 0.14f, 0.58f };

// Smoothing per sample, independent of the sample rate.
constexpr double accentSmoothing = 0.007;
constexpr double vcaSmoothing = 0.03;

constexpr double subPulseWidth = 0.497;
constexpr double pulseWidthSwing = 0.36;
constexpr double lowestRepairedFrequency = 8.0;
constexpr double highestRepairedFrequency = 8000.0;
} // namespace

void SynthVoice::prepare (double sampleRate)
{
    preparedRate = sampleRate;
    ladder.prepare (sampleRate);
    cascadeFilter.prepare (sampleRate);
}

void SynthVoice::updateForBlock (const BlockControls& controls)
{
    const auto& v = controls.voice;
    if (v.sampleRate != preparedRate)
        prepare (v.sampleRate);

    ampEnv.gateMode = controls.envelope.gateMode;
    ampEnv.setCoefficients (controls.ampEnvelope, v.sampleRate);
    filterEnv.gateMode = false;
    filterEnv.setCoefficients (controls.filterEnvelope, v.sampleRate);

    cascadeFilter.repairIfRunaway();
    ladder.repairIfRunaway();
    if (! std::isfinite (frequency) || frequency < lowestRepairedFrequency || frequency > highestRepairedFrequency)
        frequency = targetFrequency;

    cascadeFilter.setUp (v.model, v.resonance);
    cutoffStep.setUp (v.cutoffStep, v.sampleRate);

    const auto& voicing = voicingFor (v.model);
    accentVcaSlope = voicing.accentVcaFactor - 1.0;
    outputGain = voicing.outputGain;
}

void SynthVoice::trigger (int newNote, bool slide, bool accented, int64_t& triggerCounter, const TriggerSettings& settings)
{
    note = newNote;
    ++triggerCounter;
    age = triggerCounter;

    targetFrequency = stretchedNoteFrequency (newNote);

    const bool glides = (slide || settings.porta > 0.05f) && active;
    if (glides)
    {
        const float tau = slide ? voicingFor (settings.model).slideTime
                                : interpolateBreakpoints (settings.porta, portaKnobPositions, portaTimeTable);
        glideCoefficient = onePoleCoefficient (static_cast<double> (std::max (tau, 0.005f)), settings.sampleRate);
    }
    else
    {
        frequency = targetFrequency;
        glideCoefficient = 1.0;
    }

    accentTarget = accented ? settings.accentAmount / 10.0f : 0.0f;

    // A slid note on a held voice is legato: both envelopes carry on.
    if (! (slide && active))
    {
        ampEnv.stage = Envelope::Attack;
        filterEnv.stage = Envelope::Attack;
    }

    active = true;
}

void SynthVoice::release()
{
    active = false;
    ampEnv.stage = Envelope::Release;
    filterEnv.stage = Envelope::Release;
}

void SynthVoice::resetForPlayback()
{
    ladder.reset();
    cascadeFilter.poles.reset();
    frequency = 65.41;
    targetFrequency = 65.41;
    active = false;
    note = -1;
}

float SynthVoice::renderSample (const VoiceControls& controls)
{
    frequency += (targetFrequency - frequency) * glideCoefficient;
    accent += (static_cast<double> (accentTarget) - accent) * accentSmoothing;

    const double pulseWidth = pulseWidthFor (controls);
    oscIncrement = frequency * controls.pitchFactor / controls.sampleRate;
    subIncrement = oscIncrement * 0.5;

    const float source = mixSources (controls, pulseWidth);

    oscPhase += oscIncrement;
    if (oscPhase >= 1.0)
        oscPhase -= 1.0;
    subPhase += subIncrement;
    if (subPhase >= 1.0)
        subPhase -= 1.0;

    const float filterLevel = filterEnv.next();
    const float ampLevel = ampEnv.next();

    const float filtered = filterSample (source, cutoffFor (filterLevel, controls), controls);

    const double accentLift = accentVcaSlope * accent * 1.66 + 1.0;
    const double vcaTarget = accentLift * static_cast<double> (ampLevel) * static_cast<double> (controls.volume) * 0.7 * outputGain;
    vcaGain += (vcaTarget - vcaGain) * vcaSmoothing;

    const auto output = static_cast<float> (static_cast<double> (filtered) * vcaGain);
    if (! std::isfinite (output))
    {
        ladder.reset();
        cascadeFilter.poles.reset();
        return 0.0f;
    }
    return output;
}

inline double SynthVoice::pulseWidthFor (const VoiceControls& controls) const
{
    switch (controls.pulseWidthSource)
    {
        case 0: return 0.5 - (0.5 * controls.lfoValue + 0.5) * pulseWidthSwing;
        case 2: return 0.5 - filterEnv.value * pulseWidthSwing; // last sample's level
        default: return controls.manualPulseWidth;
    }
}

inline float SynthVoice::mixSources (const VoiceControls& controls, double pulseWidth) const
{
    // A source at level 0 adds nothing, so it is not worked out.
    float mix = 0.0f;
    if (controls.squareLevel != 0.0f)
    {
        const auto [saw, pulse] = polyBlepSawAndPulse (oscPhase, oscIncrement, pulseWidth);
        mix = (saw * controls.sawLeak + pulse) * controls.squareLevel + saw * controls.sawLevel;
    }
    else
    {
        mix = polyBlepSaw (oscPhase, oscIncrement) * controls.sawLevel;
    }

    if (! controls.isBassboy)
    {
        if (controls.subLevel == 0.0f)
            return mix;
        return mix + polyBlepPulse (subPhase, subIncrement, subPulseWidth) * controls.subLevel;
    }

    mix += bassboyTriangle (oscPhase) * controls.triangleLevel;
    if (controls.drive > 0.001f)
        mix = static_cast<float> (fastmath::tanh (static_cast<double> ((4.0f * controls.drive + 1.0f) * mix)))
            / (0.4f * controls.drive + 1.0f);
    return mix;
}

inline float SynthVoice::filterSample (float source, double cutoff, const VoiceControls& controls)
{
    if (controls.model == VoiceModel::mc202)
        return ladder.process (source, cutoff, static_cast<float> (static_cast<double> (controls.resonance) + 2.0 * accent));

    const float filtered = cascadeFilter.process (source, cutoff, accent);
    if (controls.isBassboy && controls.distortion > 0.001f)
        return static_cast<float> (fastmath::tanh (static_cast<double> ((8.0f * controls.distortion + 1.0f) * filtered)))
             / (0.2f * controls.distortion + 1.0f);
    return filtered;
}
