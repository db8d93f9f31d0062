#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

// How the "TB-303" and "Bassboy" place and shape their resonance: where the cascade and the
// peak sit for a cutoff and an accent, the peak's quality, and the peak and shelf levels for a
// resonance index. Everything that depends on the resonance knob alone is worked out once per
// block.
struct CascadeVoicing
{
    bool isTb303 = true;
    double resonance = 0.0;         // the knob, 0..10
    double accentCutoffSlope = 0.2; // cutoff x (1 + accent x slope)
    double peakRatio = 1.0;         // peak frequency over the cascade's cutoff
    double quality = 2.5;           // Q of the peak

    static CascadeVoicing forModel (int32_t model, float resonance);

    // The index into the level tables: the knob, raised by twice the accent on the "TB-303",
    // held to 0..10.
    float resonanceIndex (double accent) const
    {
        return std::clamp (static_cast<float> (isTb303 ? resonance + 2.0 * accent : resonance), 0.0f, 10.0f);
    }
    // The peak and shelf levels in dB for a resonance index, from one search of the curves.
    struct LevelsDb
    {
        float peak;
        float shelf;
    };
    LevelsDb levelsDb (float index) const;
    // The same for a run of indices that moves one way.
    void levelsDb (const float* indices, std::size_t size, float* peakDbs, float* shelfDbs) const;

    double cascadeCutoff (double cutoff, double accent) const { return cutoff * (1.0 + accent * accentCutoffSlope); }
};
