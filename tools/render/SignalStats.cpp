/*
 * Folds each rendered block into running totals through add, from which rms and toDecibels derive
 * the reported figures. Non-finite samples are counted apart and kept out of the peak, the RMS and
 * the clip count.
 */
#include "SignalStats.h"

#include <cmath>

void SignalStats::add (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        for (int i = 0; i < numSamples; ++i)
        {
            const double x = samples[i];
            if (! std::isfinite (x))
            {
                ++nonFiniteSamples;
                // Channels are scanned one after another, so a later channel can hold an earlier
                // bad frame; taking the minimum keeps the earliest.
                if (firstNonFiniteFrame < 0 || frames + i < firstNonFiniteFrame)
                    firstNonFiniteFrame = frames + i;
                continue;
            }
            peakLevel = std::max (peakLevel, std::abs (x));
            if (std::abs (x) > 1.0)
                ++beyondFullScaleSamples;
            sumOfSquares += x * x;
            ++finiteSamples;
        }
    }
    // Advances once per block, not once per channel, so this counts frames.
    frames += numSamples;
}

double SignalStats::rms() const
{
    return finiteSamples > 0 ? std::sqrt (sumOfSquares / static_cast<double> (finiteSamples)) : 0.0;
}

double SignalStats::toDecibels (double level)
{
    constexpr double silenceDb = -200.0;
    // Zero, negative and very quiet levels all floor at -200 dB, so silence prints a number rather
    // than minus infinity.
    return level > 0.0 ? std::max (20.0 * std::log10 (level), silenceDb) : silenceDb;
}
