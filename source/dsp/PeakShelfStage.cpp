/*
 * Rate set-up, clearing and repair of the band-pass and shelf states, and the quality-to-damping
 * step that coefficientsFor and process read.
 */
#include "dsp/PeakShelfStage.h"

#include "dsp/RunawayState.h"

#include <cmath>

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
    // Q 4.5 gives R = 1 / 9, about 0.11, the default.
    damping = 1.0 / (2.0 * q);
}


