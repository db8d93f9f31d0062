#pragma once

#include "dsp/SoftClip.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <limits>

// The block loop's output while no voice sounds: the noise floor alone, with the loudness
// compensation settling towards 1. The same samples the full loop gives for a voice sum of 0,
// at a fraction of its work.
namespace NoiseFloor
{
// Moves a juce::Random on by count draws at once. It is the 48-bit linear congruential
// generator x = x * 0x5deece66d + 11 (mod 2^48), so count steps are one step of the composed
// map, found by repeated squaring.
inline void skipDraws (juce::Random& random, std::int64_t count)
{
    constexpr std::uint64_t mask = 0xffffffffffffULL;
    std::uint64_t multiplier = 0x5deece66dULL, increment = 11;
    std::uint64_t totalMultiplier = 1, totalIncrement = 0;
    for (auto n = static_cast<std::uint64_t> (count); n > 0; n >>= 1)
    {
        if ((n & 1) != 0)
        {
            totalMultiplier = (totalMultiplier * multiplier) & mask;
            totalIncrement = (totalIncrement * multiplier + increment) & mask;
        }
        increment = ((multiplier + 1) * increment) & mask;
        multiplier = (multiplier * multiplier) & mask;
    }
    const auto seed = static_cast<std::uint64_t> (random.getSeed());
    random.setSeed (static_cast<juce::int64> ((seed * totalMultiplier + totalIncrement) & mask));
}

// Writes numSamples samples of the noise floor (amplitude gritAmplitude) to mono, and settles
// the normaliser as the full loop does when no voice adds energy.
inline void render (float* mono, int numSamples, float gritAmplitude, juce::Random& random, double& outputNormaliser)
{
    // Without voices the normaliser's target is exactly 1; at rest it would not move.
    if (outputNormaliser + (1.0 - outputNormaliser) * 0.002 != outputNormaliser)
        for (int i = 0; i < numSamples; ++i)
            outputNormaliser += (1.0 - outputNormaliser) * 0.002;

    // A noise floor of 0 leaves the cleared block silent; the draws still happen.
    if (gritAmplitude == 0.0f)
    {
        skipDraws (random, numSamples);
        return;
    }
    // juce::Random::nextFloat worked out here on the seed, so the loop needs no call per sample.
    constexpr std::uint64_t mask = 0xffffffffffffULL;
    constexpr float scale = static_cast<float> (std::numeric_limits<std::uint32_t>::max()) + 1.0f;
    auto seed = static_cast<std::uint64_t> (random.getSeed());
    // Below 0.9 the soft clip passes every sample unchanged.
    const bool clips = gritAmplitude > 0.9f;
#pragma GCC unroll 2
    for (int i = 0; i < numSamples; ++i)
    {
        seed = (seed * 0x5deece66dULL + 11) & mask;
        const auto drawn = static_cast<std::uint32_t> (static_cast<int> (seed >> 16));
        float noise = static_cast<float> (drawn) / scale;
        if (noise == 1.0f)
            noise = 1.0f - std::numeric_limits<float>::epsilon();
        // The silent voice sum adds +0, which also turns a -0 into +0 as in the full loop.
        const float y = 0.0f + gritAmplitude * (2.0f * noise - 1.0f);
        mono[i] = clips ? softClip (y) : y;
    }
    random.setSeed (static_cast<juce::int64> (seed));
}
} // namespace NoiseFloor
