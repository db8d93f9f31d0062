#include "dsp/LadderFilter.h"

#include "dsp/Breakpoints.h"
#include "dsp/RunawayState.h"

namespace
{
constexpr std::array<float, 6> resonanceIndices { 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f };
constexpr std::array<float, 6> ladderResonanceTable { 0.0f, 0.6f, 1.5f, 2.2f, 4.0f, 6.2f };

// Feedback at the top of the table; the ladder rings strongly there but stays below self-oscillation.
constexpr double maximumFeedback = 2.2;
} // namespace

void LadderFilter::prepare (double sampleRate)
{
    radiansPerHz = fastmath::pi / sampleRate;
    highestCutoff = 0.45 * sampleRate;
}

void LadderFilter::repairIfRunaway()
{
    if (anyRunaway (state))
        reset();
}

void LadderFilter::lookUpFeedback (float index)
{
    feedbackIndex = index;
    k = static_cast<double> (interpolateBreakpoints (index, resonanceIndices, ladderResonanceTable)) / 6.2 * maximumFeedback;
}
