#pragma once

#include "dsp/EffectsChain.h"
#include "dsp/SynthVoice.h"
#include "dsp/VoiceParameters.h"
#include "engine/ParameterSource.h"
#include "sequencer/SequencerSettings.h"

#include <cmath>

// The raw values of the parameters the audio thread reads, looked up once by id so that a
// block reads atomics instead of searching the tree.
class ParameterHandles
{
public:
    explicit ParameterHandles (const ParameterSource& source);

    VoiceParameters voice() const noexcept;
    EffectsParameters effects() const noexcept;
    kr417::SequencerSettings sequencer() const noexcept;
    TriggerSettings trigger (double sampleRate) const noexcept;

    bool sequencerOn() const noexcept { return isOn (seqOn); }
    bool poly() const noexcept { return isOn (polyMode); }
    float generate() const noexcept { return generateValue.load(); }

private:
    // A raw value with the parameter's default standing in for a non-finite one: a host can
    // automate a parameter to NaN, which must neither reach the engine nor stay in it.
    struct Handle
    {
        const std::atomic<float>* value = nullptr;
        float fallback = 0.0f;

        float load() const noexcept
        {
            const float v = value->load();
            return std::isfinite (v) ? v : fallback;
        }
    };

    static bool isOn (const Handle& handle) noexcept { return handle.load() > 0.5f; }
    static int asInt (const Handle& handle) noexcept { return static_cast<int> (handle.load()); }

    Handle model, lfoRate, vcoMod, porta, pwm, pwmSource, mixSquare, mixSaw, mixSub,
        mixAccent, vcfFreq, vcfRes, vcfEnv, vcfMod, vcfKeyFollow, vcaMode, envAttack, envDecay,
        envSustain, envRelease, seqOn, seqMode, seqNotes, seqLength, seqGate, seqDiv, seqAccent,
        seqSlide, seqKey, seqMinor, seqSwing, generateValue, fxOn, satch, delTime, delFb, delMix, fxSync,
        revTime, revSize, revMix, bbTriangle, bbDrive, bbDistortion, bbCutoffStep, secLfo, secVco,
        secMixer, secVcf, secVca, secEnv, polyMode, grit, volume;
};
