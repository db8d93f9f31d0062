#include "dsp/PoleCascade.h"

#include "dsp/RunawayState.h"

void PoleCascade::prepare (double sampleRate)
{
    radiansPerHz = fastmath::pi / sampleRate;
    highestCutoff = 0.45 * sampleRate;
    firstPole = -1.0;
}

void PoleCascade::repairIfRunaway()
{
    if (anyRunaway (state))
        reset();
}

void PoleCascade::setSpacing (double second, double third)
{
    if (spacing[0] == second && spacing[1] == third)
        return;
    spacing = { second, third };
    firstPole = -1.0;
}
