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

// The "Bassboy" drive and distortion: tanh of the signal raised by a gain, brought back down by
// a make-up factor.
struct BassboySaturator
{
    float gain;
    float makeUp;

    float process (float x) const { return static_cast<float> (fastmath::tanh (static_cast<double> (gain * x))) * makeUp; }
};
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

// The part of a run worked out ahead of the samples, one entry per sample.
struct SynthVoice::Run
{
    PerSample<double> accent;
    PerSample<double> increment;   // oscillator phase per sample
    PerSample<double> pulseWidth;
    PerSample<double> vcaGain;
    PerSample<double> cutoff;      // octaves above the base cutoff until worked out in Hz
    LadderFilter::CoefficientRun ladder;
    PoleCascadeFilter::CoefficientRun cascade;
};

void SynthVoice::renderBlock (const VoiceControls& controls, const ModulationBlock& modulation, VoiceMix& mix)
{
    Run run;
    const int size = advanceControls (controls, modulation, run, mix);
    if (size == 0)
        return; // free from the run's first sample: the run functions read at least one sample
    workOutFilterCoefficients (controls, modulation, run, size);
    renderAudio (controls, run, size, mix);
}

float SynthVoice::renderSample (const VoiceControls& controls)
{
    ModulationBlock modulation;
    modulation.append (controls);
    VoiceMix mix;
    mix.clear (1);
    renderBlock (controls, modulation, mix);
    return mix.sum[0];
}

KR417_ALSO_BUILT_FOR_AVX2 int SynthVoice::advanceControls (const VoiceControls& controls, const ModulationBlock& modulation, Run& run, VoiceMix& mix)
{
    // What carries from sample to sample first: glide, accent, envelopes and VCA.
    filterEnv.repairIfNotFinite();
    ampEnv.repairIfNotFinite();
    const double filterValueBefore = filterEnv.value;
    PerSample<double> frequencies;
    PerSample<double> keyOctaves;
    PerSample<double> filterValues;
    int size = modulation.size;
    for (std::size_t i = 0; i < static_cast<std::size_t> (modulation.size); ++i)
    {
        if (isFree())
        {
            size = static_cast<int> (i);
            break;
        }

        frequency += (targetFrequency - frequency) * glideCoefficient;
        frequencies[i] = frequency;
        keyOctaves[i] = keyTrackingOctaves (controls.keyFollow);
        accent += (static_cast<double> (accentTarget) - accent) * accentSmoothing;
        run.accent[i] = accent;

        filterEnv.step();
        filterValues[i] = filterEnv.value;
        const float ampLevel = ampEnv.step();
        const double accentLift = accentVcaSlope * accent * 1.66 + 1.0;
        const double vcaTarget = accentLift * static_cast<double> (ampLevel) * static_cast<double> (controls.volume) * 0.7 * outputGain;
        vcaGain += (vcaTarget - vcaGain) * vcaSmoothing;
        run.vcaGain[i] = vcaGain;
        mix.energy[i] += std::clamp (ampEnv.value, 0.0, 1.0);
    }

    // The rest depends only on this sample's values, in loops the compiler vectorises.
    const auto n = static_cast<std::size_t> (size);
    const double sampleRate = controls.sampleRate;
    for (std::size_t i = 0; i < n; ++i)
        run.increment[i] = frequencies[i] * modulation.pitchFactor[i] / sampleRate;
    const auto octaves = cutoffOctaveTerms (controls);
    for (std::size_t i = 0; i < n; ++i)
        run.cutoff[i] = octaves.of (static_cast<float> (filterValues[i]), run.accent[i], modulation.lfoValue[i]) + keyOctaves[i];
    workOutPulseWidths (controls, modulation, filterValueBefore, filterValues, run, n);
    return size;
}

KR417_ALSO_BUILT_FOR_AVX2 void SynthVoice::workOutFilterCoefficients (const VoiceControls& controls, const ModulationBlock& modulation, Run& run, int size)
{
    const auto n = static_cast<std::size_t> (size);
    for (std::size_t i = 0; i < n; ++i)
        run.cutoff[i] = modulation.baseCutoff[i] * fastmath::exp2 (run.cutoff[i]);
    stepCutoffs (run.cutoff.data(), size, controls);

    if (controls.model == VoiceModel::mc202)
    {
        PerSample<float> resonanceIndices;
        for (std::size_t i = 0; i < n; ++i)
            resonanceIndices[i] = static_cast<float> (static_cast<double> (controls.resonance) + 2.0 * run.accent[i]);
        ladder.workOutRun (run.cutoff.data(), resonanceIndices.data(), size, run.ladder);
    }
    else
        cascadeFilter.workOutRun (run.cutoff.data(), run.accent.data(), size, run.cascade);
}

KR417_ALSO_BUILT_FOR_AVX2 void SynthVoice::renderAudio (const VoiceControls& controls, const Run& run, int size, VoiceMix& mix)
{
    // Each stage in a loop of its own. Only the filter feeds back from sample to sample; every
    // other loop's samples are independent, and the filter loop is short enough for the
    // processor to overlap its samples too.
    const auto n = static_cast<std::size_t> (size);
    PerSample<float> signal;
    renderSources (controls, run, size, signal);

    if (controls.isBassboy && controls.drive > 0.001f)
    {
        const BassboySaturator drive { 4.0f * controls.drive + 1.0f, 1.0f / (0.4f * controls.drive + 1.0f) };
        for (std::size_t i = 0; i < n; ++i)
            signal[i] = drive.process (signal[i]);
    }

    if (controls.model == VoiceModel::mc202)
        for (std::size_t i = 0; i < n; ++i)
            signal[i] = ladder.process (signal[i], run.ladder.at (i));
    else
        for (std::size_t i = 0; i < n; ++i)
            signal[i] = cascadeFilter.process (signal[i], run.cascade.at (i), run.cascade.levels.at (i));

    if (controls.isBassboy && controls.distortion > 0.001f)
    {
        const BassboySaturator distortion { 8.0f * controls.distortion + 1.0f, 1.0f / (0.2f * controls.distortion + 1.0f) };
        for (std::size_t i = 0; i < n; ++i)
            signal[i] = distortion.process (signal[i]);
    }

    // The filters clear their own states on a non-finite result; this catches what overflows
    // on the way out, and the filters start again after the run.
    bool overflowed = false;
    for (std::size_t i = 0; i < n; ++i)
    {
        auto output = static_cast<float> (static_cast<double> (signal[i]) * run.vcaGain[i]);
        if (! std::isfinite (output))
        {
            overflowed = true;
            output = 0.0f;
        }
        mix.sum[i] += output;
    }
    if (overflowed)
    {
        ladder.reset();
        cascadeFilter.poles.reset();
    }
}

KR417_ALSO_BUILT_FOR_AVX2 void SynthVoice::renderSources (const VoiceControls& controls, const Run& run, int size, PerSample<float>& signal)
{
    // The phases first: the only part carried from sample to sample.
    const auto n = static_cast<std::size_t> (size);
    PerSample<double> phases;
    PerSample<double> subPhases;
    for (std::size_t i = 0; i < n; ++i)
    {
        phases[i] = oscPhase;
        subPhases[i] = subPhase;
        const double increment = run.increment[i];
        oscPhase += increment;
        if (oscPhase >= 1.0)
            oscPhase -= 1.0;
        subPhase += increment * 0.5;
        if (subPhase >= 1.0)
            subPhase -= 1.0;
    }

    // Only the few samples within a sample of an edge need its polyBLEP correction. The rest is
    // the plain shapes, mixed in a loop the compiler vectorises, which also marks the samples
    // near an edge; those are mixed again with their corrections. A source at level 0 adds 0.
    const float sawLevel = controls.sawLevel;
    const float sawLeak = controls.sawLeak;
    const float squareLevel = controls.squareLevel;
    const float triangleLevel = controls.isBassboy ? controls.triangleLevel : 0.0f;
    const float subLevel = controls.isBassboy ? 0.0f : controls.subLevel;
    PerSample<double> nearAnEdge; // 1 or 0: a double, like the phases, keeps the loop in one vector width
    for (std::size_t i = 0; i < n; ++i)
    {
        const double phase = phases[i];
        const double dt = run.increment[i];
        const double width = run.pulseWidth[i];
        const auto saw = static_cast<float> (sawWithRise (phase, 0.0));
        const auto pulse = static_cast<float> (naivePulse (phase, width));
        const auto sub = static_cast<float> (naivePulse (subPhases[i], subPulseWidth));
        signal[i] = (saw * sawLeak + pulse) * squareLevel + saw * sawLevel + bassboyTriangle (phase) * triangleLevel + sub * subLevel;
        const bool near = nearEdge (phase, dt) | nearEdge (phase - width, dt) | nearEdge (subPhases[i], 0.5 * dt)
                        | nearEdge (subPhases[i] - subPulseWidth, 0.5 * dt);
        nearAnEdge[i] = near ? 1.0 : 0.0;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (nearAnEdge[i] != 0.0)
            signal[i] = mixSources (controls, phases[i], subPhases[i], run.increment[i], run.pulseWidth[i]);
}

void SynthVoice::workOutPulseWidths (const VoiceControls& controls, const ModulationBlock& modulation, double filterValueBefore,
                                     const PerSample<double>& filterValues, Run& run, std::size_t size)
{
    switch (controls.pulseWidthSource)
    {
        case 0:
            for (std::size_t i = 0; i < size; ++i)
                run.pulseWidth[i] = 0.5 - (0.5 * modulation.lfoValue[i] + 0.5) * pulseWidthSwing;
            break;
        case 2:
            // The filter envelope's level of the sample before.
            if (size > 0)
                run.pulseWidth[0] = 0.5 - filterValueBefore * pulseWidthSwing;
            for (std::size_t i = 1; i < size; ++i)
                run.pulseWidth[i] = 0.5 - filterValues[i - 1] * pulseWidthSwing;
            break;
        default:
            std::fill (run.pulseWidth.begin(), run.pulseWidth.begin() + static_cast<std::ptrdiff_t> (size), controls.manualPulseWidth);
    }
}

inline float SynthVoice::mixSources (const VoiceControls& controls, double phase, double subOscillatorPhase, double increment, double pulseWidth)
{
    // A source at level 0 adds nothing, so it is not worked out.
    float mix = 0.0f;
    if (controls.squareLevel != 0.0f)
    {
        const auto [saw, pulse] = polyBlepSawAndPulse (phase, increment, pulseWidth);
        mix = (saw * controls.sawLeak + pulse) * controls.squareLevel + saw * controls.sawLevel;
    }
    else
    {
        mix = polyBlepSaw (phase, increment) * controls.sawLevel;
    }

    if (! controls.isBassboy)
    {
        if (controls.subLevel == 0.0f)
            return mix;
        return mix + polyBlepPulse (subOscillatorPhase, increment * 0.5, subPulseWidth) * controls.subLevel;
    }

    return mix + bassboyTriangle (phase) * controls.triangleLevel;
}
