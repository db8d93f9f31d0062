#pragma once

#include "dsp/Avx2Clone.h"
#include "dsp/BlockControls.h"
#include "dsp/FastMath.h"
#include "dsp/CutoffStep.h"
#include "dsp/Envelope.h"
#include "dsp/LadderFilter.h"
#include "dsp/ModulationBlock.h"
#include "dsp/PoleCascadeFilter.h"
#include "dsp/VoiceControls.h"

#include <cstdint>

// What a trigger needs besides the note: the plain values of "porta" and "mix_acc", the model
// number and the sample rate.
struct TriggerSettings
{
    double sampleRate;
    float porta;
    int model;
    float accentAmount;
};

// One voice: oscillators, source mixer, per-model filter, two envelopes and the VCA. The DSP
// blocks own their state and coefficients; the voice composes them and keeps the note's own
// state in plain view, so the processor and the tests can read it directly.
class SynthVoice
{
public:
    double oscPhase = 0.0;
    double subPhase = 0.0;
    LadderFilter ladder;             // "MC-202"
    PoleCascadeFilter cascadeFilter; // "Bassboy" and "TB-303"
    CutoffStep cutoffStep;           // "Bassboy"
    Envelope ampEnv;
    Envelope filterEnv;
    double frequency = 65.41;
    double targetFrequency = 65.41;
    double glideCoefficient = 1.0; // 1 = jump
    double vcaGain = 0.0;
    double accent = 0.0;
    float accentTarget = 0.0f;
    int32_t note = -1;
    bool active = false; // a note is held
    int64_t age = 0;     // trigger count at the last trigger

    SynthVoice() { prepare (48000.0); }

    // The rate's constants in every block; the states stay.
    void prepare (double sampleRate);
    // Once per block for every voice, sounding or not: envelope coefficients, repair of runaway
    // filter states and pitch, the model's pole spacing and the resonance voicing. Prepares the
    // blocks again when the controls bring a new rate.
    void updateForBlock (const BlockControls& controls);

    // Starts a note at the current sample; counts the trigger in triggerCounter.
    void trigger (int newNote, bool slide, bool accented, int64_t& triggerCounter, const TriggerSettings& settings);
    void release();
    // The samples of a run, added into mix, until the voice falls free (see isFree). Everything
    // the filter does not feed back into (pitch, accent, envelopes, VCA, cutoffs and filter
    // coefficients) is worked out for the whole run first, where those loops can overlap.
    void renderBlock (const VoiceControls& controls, const ModulationBlock& modulation, VoiceMix& mix);
    // One sample at the modulation in controls; 0 once the voice is free.
    float renderSample (const VoiceControls& controls);
    void resetForPlayback();

    // Free: no note held, the amplitude envelope idle and the VCA silent.
    bool isFree() const { return ! active && ampEnv.stage == Envelope::Idle && vcaGain < silentGain; }
    bool isSounding() const { return ! isFree(); }

    // The cutoff of this sample in Hz: base cutoff moved by the filter envelope, the accent, the
    // LFO and key tracking, then, for "Bassboy" with the cutoff step on, quantised and held.
    double cutoffFor (float filterEnvelope, const VoiceControls& controls);

private:
    struct Run;

    KR417_ALSO_BUILT_FOR_AVX2 int advanceControls (const VoiceControls& controls, const ModulationBlock& modulation, Run& run, VoiceMix& mix);
    KR417_ALSO_BUILT_FOR_AVX2 void workOutFilterCoefficients (const VoiceControls& controls, const ModulationBlock& modulation, Run& run, int size);
    KR417_ALSO_BUILT_FOR_AVX2 void renderAudio (const VoiceControls& controls, const Run& run, int size, VoiceMix& mix);
    void workOutPulseWidths (const VoiceControls& controls, const ModulationBlock& modulation, double filterValueBefore,
                             const PerSample<double>& filterValues, Run& run, std::size_t size);
    KR417_ALSO_BUILT_FOR_AVX2 void renderSources (const VoiceControls& controls, const Run& run, int size, PerSample<float>& signal);

    static float mixSources (const VoiceControls& controls, double phase, double subOscillatorPhase, double increment, double pulseWidth);
    // The cutoff's movement in octaves by the filter envelope, the accent and the LFO, with what
    // the controls set for the whole run taken out. Key tracking comes on top.
    struct CutoffOctaves
    {
        double envAmount;
        double lfoDepth;

        double of (float filterEnvelope, double accentLevel, double lfoValue) const
        {
            const double fe = static_cast<double> (filterEnvelope);
            return fe * envAmount + accentLevel * fe * 1.5 + lfoDepth * lfoValue * 2.0;
        }
    };
    static CutoffOctaves cutoffOctaveTerms (const VoiceControls& controls)
    {
        return { static_cast<double> (controls.envAmount), static_cast<double> (controls.vcfModDepth) };
    }
    void stepCutoffs (double* cutoffs, int size, const VoiceControls& controls);
    double keyTrackingOctaves (float keyFollow);

    static constexpr double keyTrackingReference = 65.41; // C2
    static constexpr double silentGain = 1.0e-5;

    double preparedRate = 0.0;
    double trackedFrequency = -1.0;  // the frequency keyTrackingLog2 belongs to
    double keyTrackingLog2 = 0.0;    // log2 (frequency / 65.41)
    double accentVcaSlope = 0.0;     // the model's VCA lift per unit of accent, before the 1.66
    double outputGain = 1.0;
};

inline double SynthVoice::keyTrackingOctaves (float keyFollow)
{
    if (keyFollow == 0.0f)
        return 0.0;
    // The logarithm changes only while the pitch glides.
    if (frequency != trackedFrequency)
    {
        trackedFrequency = frequency;
        keyTrackingLog2 = fastmath::log2 (frequency / keyTrackingReference);
    }
    return static_cast<double> (keyFollow) * keyTrackingLog2;
}

inline void SynthVoice::stepCutoffs (double* cutoffs, int size, const VoiceControls& controls)
{
    if (! (controls.isBassboy && controls.cutoffStep > 0.01f))
    {
        cutoffStep.clear();
        return;
    }
    for (int i = 0; i < size; ++i)
        cutoffs[i] = cutoffStep.process (cutoffs[i]);
}

inline double SynthVoice::cutoffFor (float filterEnvelope, const VoiceControls& controls)
{
    const double octaves = cutoffOctaveTerms (controls).of (filterEnvelope, accent, controls.lfoValue) + keyTrackingOctaves (controls.keyFollow);
    double cutoff = controls.baseCutoff * fastmath::exp2 (octaves);
    stepCutoffs (&cutoff, 1, controls);
    return cutoff;
}
