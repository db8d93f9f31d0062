#pragma once

#include "dsp/BlockControls.h"
#include "dsp/FastMath.h"
#include "dsp/ModulationBlock.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
        ModulationBlock run;
        advance (controls, run, 1);
        auto& voice = controls.voice;
        voice.lfoValue = run.lfoValue[0];
        voice.pitchFactor = run.pitchFactor[0];
        voice.baseCutoff = run.baseCutoff[0];
    }

    // A run of samples no voice hears: both move on exactly as in advance, without the values
    // for the voices.
    void advanceUnheard (const BlockControls& controls, int size)
    {
#pragma GCC unroll 4
        for (int i = 0; i < size; ++i)
        {
            lfoPhase += controls.lfoIncrement;
            if (lfoPhase >= 1.0)
                lfoPhase -= 1.0;
        }
        // A settled cutoff would not move.
        if (smoothedCutoff + (controls.targetCutoff - smoothedCutoff) * 0.0005 != smoothedCutoff)
            for (int i = 0; i < size; ++i)
                smoothedCutoff += (controls.targetCutoff - smoothedCutoff) * 0.0005;
    }

    // A run of samples for the voices. The pitch factors come in a loop of their own, which the
    // compiler vectorises.
    void advance (const BlockControls& controls, ModulationBlock& run, int size)
    {
        run.size = size;
        const auto n = static_cast<std::size_t> (size);
        for (std::size_t i = 0; i < n; ++i)
        {
            lfoPhase += controls.lfoIncrement;
            if (lfoPhase >= 1.0)
                lfoPhase -= 1.0;
            run.lfoValue[i] = std::abs (lfoPhase - 0.5) * 4.0 - 1.0;

            // A fixed 2000-sample time constant, so a model change also glides between cutoff tables.
            smoothedCutoff += (controls.targetCutoff - smoothedCutoff) * 0.0005;
            run.baseCutoff[i] = smoothedCutoff;
        }

        // Worked out once for all voices; without an LFO on the pitch the factor is exactly 1.
        const auto depth = static_cast<double> (controls.voice.vcoModDepth);
        if (depth == 0.0)
            std::fill (run.pitchFactor.begin(), run.pitchFactor.begin() + size, 1.0);
        else
            for (std::size_t i = 0; i < n; ++i)
                run.pitchFactor[i] = fastmath::exp2 (depth * run.lfoValue[i] / 12.0);
    }
};
