/*
 * Sets the rate scale and cutoff limits, clears all pole states together when any runs away, and
 * stores the spacing gainsFor multiplies by.
 */
#include "dsp/PoleCascade.h"

#include "dsp/RunawayState.h"

void PoleCascade::prepare (double sampleRate)
{
    radiansPerHz = fastmath::pi / sampleRate;
    highestCutoff = 0.45 * sampleRate;
}

void PoleCascade::repairIfRunaway()
{
    if (anyRunaway (state))
        reset();
}

void PoleCascade::setSpacing (double second, double third)
{
    spacing = { second, third };
}
