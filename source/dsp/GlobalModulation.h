#pragma once

#include "dsp/BlockControls.h"
#include "dsp/FastMath.h"

#include <cmath>

// The processor-wide modulation every voice shares: one free-running triangle LFO and the
// smoothed base cutoff. Neither is reset by notes or by playback preparation.
struct GlobalModulation
{
    double lfoPhase = 0.0;
    double smoothedCutoff = 0.0; // 0 until the first block

    // Starts the cutoff at its target on the very first block, instead of sweeping up from 0 Hz.
    void beginBlock (const BlockControls& controls)
    {
        if (smoothedCutoff <= 0.0)
            smoothedCutoff = controls.targetCutoff;
    }

    // One sample: advances both and writes lfoValue, pitchFactor and baseCutoff for the voices.
    void advance (BlockControls& controls)
    {
        lfoPhase += controls.lfoIncrement;
        if (lfoPhase >= 1.0)
            lfoPhase -= 1.0;
        auto& voice = controls.voice;
        voice.lfoValue = std::abs (lfoPhase - 0.5) * 4.0 - 1.0;
        // Worked out once for all voices; without an LFO on the pitch the factor is exactly 1.
        voice.pitchFactor = voice.vcoModDepth == 0.0f
                              ? 1.0
                              : fastmath::exp2 (static_cast<double> (voice.vcoModDepth) * voice.lfoValue / 12.0);

        // A fixed 2000-sample time constant, so a model change also glides between cutoff tables.
        smoothedCutoff += (controls.targetCutoff - smoothedCutoff) * 0.0005;
        voice.baseCutoff = smoothedCutoff;
    }
};
