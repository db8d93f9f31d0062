#pragma once

#include <algorithm>

// How long a stage has taken in and held only quiet signal, in samples, counted up to a cap
// (a run never needs to be known beyond the span the stage remembers).
class QuietRun
{
public:
    static constexpr int cap = 1 << 30;

    // Cleared memory holds nothing: quiet for as long as any span.
    void clearMemory() noexcept { samples = cap; }
    void loud() noexcept { samples = 0; }
    // A block in which the last loud sample was lastLoud (-1: none) of numSamples.
    void block (int numSamples, int lastLoud) noexcept
    {
        samples = lastLoud < 0 ? std::min (cap, samples + numSamples) : numSamples - 1 - lastLoud;
    }
    bool atLeast (int span) const noexcept { return samples >= span; }

private:
    int samples = cap;
};
