#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Below this level (-140 dBFS) a signal or a stage's memory counts as silent: stages may stop
// working on it. It sits 20 dB under the -120 dBFS an idle stage must reach, so what the
// stopped work would still have added stays far below 1e-6.
inline constexpr float quietLevel = 1.0e-7f;

// Every sample is finite and below quietLevel. Written as a reduction the compiler vectorises.
inline bool isQuiet (const float* samples, int numSamples) noexcept
{
    int loud = 0;
    for (int i = 0; i < numSamples; ++i)
        loud |= ! (std::abs (samples[i]) < quietLevel) ? 1 : 0;
    return loud == 0;
}

// Every sample is exactly zero (either sign).
inline bool isSilent (const float* samples, int numSamples) noexcept
{
    std::uint32_t bits = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t word;
        std::memcpy (&word, samples + i, sizeof word);
        bits |= word << 1;
    }
    return bits == 0;
}

// No sample is infinite or NaN.
inline bool isFinite (const float* samples, int numSamples) noexcept
{
    std::uint32_t nonFinite = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t word;
        std::memcpy (&word, samples + i, sizeof word);
        nonFinite |= (word & 0x7f800000u) == 0x7f800000u ? 1u : 0u;
    }
    return nonFinite == 0;
}
