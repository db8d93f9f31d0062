#pragma once

#include "dsp/BlockControls.h"
#include "dsp/GlobalModulation.h"
#include "dsp/SynthVoice.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Drives one voice the way the processor does: controls once per block, the envelope and guard
// update for the voice at every block start, then the global modulation and the voice per sample.
struct VoiceRig
{
    explicit VoiceRig (const VoiceParameters& voiceParameters, double rate = 48000.0)
        : sampleRate (rate), parameters (voiceParameters), controls (prepareBlockControls (voiceParameters, rate))
    {
    }

    void trigger (int note, bool slide = false, bool accent = false, float porta = 0.0f, float accentAmount = 10.0f)
    {
        const TriggerSettings settings { sampleRate, porta, static_cast<int> (parameters.model), accentAmount };
        voice.trigger (note, slide, accent, triggerCounter, settings);
    }

    // Renders with the LFO and cutoff smoothing running, in blocks of blockSize samples.
    std::vector<float> render (int numSamples, int blockSize = 256)
    {
        std::vector<float> out;
        out.reserve (static_cast<size_t> (numSamples));
        while (static_cast<int> (out.size()) < numSamples)
        {
            startBlock();
            const int n = std::min (blockSize, numSamples - static_cast<int> (out.size()));
            for (int i = 0; i < n; ++i)
            {
                modulation.advance (controls);
                out.push_back (voice.renderSample (controls.voice));
            }
        }
        return out;
    }

    // Renders with lfoValue and baseCutoff held where the test put them.
    std::vector<float> renderFrozen (int numSamples, int blockSize = 256)
    {
        std::vector<float> out;
        out.reserve (static_cast<size_t> (numSamples));
        while (static_cast<int> (out.size()) < numSamples)
        {
            voice.updateForBlock (controls);
            const int n = std::min (blockSize, numSamples - static_cast<int> (out.size()));
            for (int i = 0; i < n; ++i)
                out.push_back (voice.renderSample (controls.voice));
        }
        return out;
    }

    void startBlock()
    {
        voice.updateForBlock (controls);
        modulation.beginBlock (controls);
    }

    double sampleRate;
    VoiceParameters parameters;
    BlockControls controls;
    GlobalModulation modulation;
    SynthVoice voice;
    int64_t triggerCounter = 0;
};

// Parameters for a plain, stable tone: one source, no envelope sweep, full sustain.
inline VoiceParameters sustainedTone (int model)
{
    VoiceParameters p;
    p.model = static_cast<float> (model);
    p.mixSquare = 0.0f;
    p.mixSaw = 10.0f;
    p.vcfEnv = 0.0f;
    p.vcfKeyFollow = 0.0f;
    p.envSustain = 10.0f;
    p.secLfo = p.secVco = p.secMixer = p.secVcf = p.secVca = p.secEnv = 1.0f;
    return p;
}
