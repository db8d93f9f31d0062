#include "sequencer/StepSwing.h"

#include <algorithm>

namespace kr417
{

double StepSwing::delaySteps (float swingPercent) noexcept
{
    // Written so that a value that is not a number plays straight.
    const double swing = swingPercent >= 50.0f ? std::min (static_cast<double> (swingPercent), 75.0) : 50.0;
    return (swing - 50.0) / 50.0;
}

void StepSwing::beginBlock (const StepClock& clock, float swingPercent, double hostPpq, int numSamples) noexcept
{
    blockLength = numSamples;
    patternLength = clock.length;
    ppq = hostPpq;
    stepBeats = clock.stepBeats;
    samplesPerBeat = clock.samplesPerBeat;
    delaySamples = delaySteps (swingPercent) * stepBeats * samplesPerBeat;
}

int StepSwing::lateness (int offset, int step) const noexcept
{
    if (! (delaySamples >= 0.5) || ! (stepBeats > 0.0) || ! (samplesPerBeat > 0.0))
        return 0;

    // The grid step this event belongs to. A step boundary's event lies within half a sample of
    // it, on either side; an event for the step under the play position can lie anywhere inside.
    const double beats = ppq + offset / samplesPerBeat;
    const double stepPosition = (beats + 0.5 / samplesPerBeat) / stepBeats;
    if (! (std::abs (stepPosition) < 1.0e15))
        return 0;
    auto count = static_cast<std::int64_t> (std::floor (stepPosition));
    if (wrapStep (count, patternLength) != step && wrapStep (count - 1, patternLength) == step)
        --count;
    if ((count & 1) == 0)
        return 0;

    // Samples already played of this step: none at its boundary, more when playback starts
    // inside it. Its swung start is still ahead only while they are fewer than the delay.
    const double played = (beats - static_cast<double> (count) * stepBeats) * samplesPerBeat;
    const auto late = std::llround (delaySamples - played);
    return late > 0 ? static_cast<int> (late) : 0;
}

} // namespace kr417
