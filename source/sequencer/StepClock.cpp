#include "sequencer/StepClock.h"

#include "sequencer/DivisionTable.h"

#include <algorithm>

namespace kr417
{

StepClock makeStepClock (int divisionIndex, int lengthParam, float gatePercent, double sampleRate, double hostBpm)
{
    StepClock clock;
    clock.stepBeats = static_cast<double> (divisionBeats (divisionIndex));
    clock.length = std::clamp (lengthParam, 1, 16);
    // In double precision, so that 98 percent compares equal to 0.98 and still counts down.
    clock.gateFraction = static_cast<double> (gatePercent) / 100.0;
    // Written so that a tempo that is not a number also falls back to the slowest tempo.
    const double tempo = hostBpm >= slowestTempoBpm ? hostBpm : slowestTempoBpm;
    clock.samplesPerBeat = sampleRate * 60.0 / tempo;
    clock.gateSamples = static_cast<int> (clock.gateFraction * clock.stepBeats * clock.samplesPerBeat);
    return clock;
}

int gateCountdownForStep (const StepClock& clock, bool voiceActive, bool tiesIntoNext)
{
    if (! voiceActive || clock.gateFraction > 0.98 || tiesIntoNext)
        return -1;

    return std::max (clock.gateSamples, shortestGateSamples);
}

} // namespace kr417
