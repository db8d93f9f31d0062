#include "dsp/PeakShelfStage.h"

#include "dsp/RunawayState.h"

#include <cmath>

namespace
{
// dB to a power of two: 10^(dB / 20) = 2^(dB x log2(10) / 20).
constexpr double log2Of10 = 3.32192809488736234787;
} // namespace

void PeakShelfStage::prepare (double sampleRate)
{
    radiansPerHz = fastmath::pi / sampleRate;
    highestFrequency = 0.45 * sampleRate;
}

void PeakShelfStage::reset()
{
    peakState.fill (0.0);
    shelfState = 0.0;
}

void PeakShelfStage::repairIfRunaway()
{
    if (isRunaway (peakState[0]) || isRunaway (peakState[1]) || ! std::isfinite (shelfState))
        reset();
}

void PeakShelfStage::setQuality (double q)
{
    damping = 1.0 / (2.0 * q);
}

PeakShelfStage::Levels PeakShelfStage::levelsFor (float peakDb, float shelfDb)
{
    const double halfShelf = fastmath::exp2 (static_cast<double> (shelfDb) * log2Of10 / 40.0);
    return { fastmath::exp2 (static_cast<double> (peakDb) * log2Of10 / 20.0), halfShelf * halfShelf, 1.0 / halfShelf };
}
