/*
 * Prepares the poles, the peak and shelf stage and the high-pass at one rate. Once per block it
 * applies the model's pole spacing and resonance voicing, and repairs runaway states.
 */
#include "dsp/PoleCascadeFilter.h"

#include "dsp/VoiceModel.h"

namespace
{
constexpr double highpassCorner = 55.0;
} // namespace

void PoleCascadeFilter::prepare (double sampleRate)
{
    poles.prepare (sampleRate);
    peakShelf.prepare (sampleRate);
    highpass.prepare (sampleRate, highpassCorner);
}

void PoleCascadeFilter::setUp (int32_t model, float resonance)
{
    // Any other model leaves the spacing as it was.
    if (model == VoiceModel::tb303)
        poles.setSpacing (1.8, 4.0);
    else if (model == VoiceModel::bassboy)
        poles.setSpacing (1.0, 60.0);

    voicing = CascadeVoicing::forModel (model, resonance);
    peakShelf.setQuality (voicing.quality);
    levelsIndex = -1.0f; // the model may have changed the level tables
}

void PoleCascadeFilter::repairIfRunaway()
{
    poles.repairIfRunaway();
    peakShelf.repairIfRunaway();
}
