#pragma once

#include <cmath>
#include <cstdint>

namespace kr417
{

// The per-block timing of the sequencer, derived from the parameters and the host tempo.
struct StepClock
{
    double stepBeats = 0.25;       // quarter notes per step
    int length = 16;               // steps in the pattern, 1..16
    double gateFraction = 0.8;     // of a step; above 0.98 notes are held to the next step
    double samplesPerBeat = 24000; // at the host tempo, never slower than 20 beats per minute
    int gateSamples = 4800;        // gate time of a step, truncated
};

inline constexpr double slowestTempoBpm = 20.0;
inline constexpr int shortestGateSamples = 16;

// divisionIndex, lengthParam: the truncated "seq_div" and "seq_length"; gatePercent: "seq_gate".
StepClock makeStepClock (int divisionIndex, int lengthParam, float gatePercent, double sampleRate, double hostBpm);

// Step count to pattern step with a non-negative remainder.
constexpr int wrapStep (std::int64_t stepCount, int length)
{
    const auto rest = stepCount % length;
    return static_cast<int> (rest < 0 ? rest + length : rest);
}

// The starting value of the gate countdown after a step was triggered: -1 holds the note
// (a rest, a tie into the next step, or a gate above 0.98); otherwise at least 16 samples,
// so that even very short steps are heard.
int gateCountdownForStep (const StepClock& clock, bool voiceActive, bool tiesIntoNext);

// Offers the Step events of one block, in time order, as append (int sampleOffset, int step).
// First the step under the play position at offset 0 when it differs from currentStep (a start,
// a jump, or after a reset), then one event per step boundary inside the block, at the nearest
// sample. No step plays before position 0: a host's pre-roll (Ardour starts one period early)
// is silence, and step 0 starts on the sample where the position reaches 0, as it would from a
// start at 0. append returns false when the caller's event list is full; nothing more is
// offered. Never allocates.
template <typename Append>
void forEachStepInBlock (const StepClock& clock, double hostPpq, int blockLength, int currentStep, Append&& append)
{
    const double stepPosition = hostPpq / clock.stepBeats;

    // Non-finite or absurd host values give no steps rather than undefined conversions.
    if (! (std::abs (stepPosition) < 1.0e15) || ! (clock.samplesPerBeat > 0.0))
        return;

    const auto stepCount = static_cast<std::int64_t> (std::floor (stepPosition));
    if (stepCount >= 0)
    {
        const int stepUnderPlayhead = wrapStep (stepCount, clock.length);
        if (stepUnderPlayhead != currentStep && ! append (0, stepUnderPlayhead))
            return;
    }

    const auto firstBoundary = stepCount >= 0 ? stepCount + 1 : 0;
    for (double boundary = static_cast<double> (firstBoundary) * clock.stepBeats;; boundary += clock.stepBeats)
    {
        const auto offset = std::llround ((boundary - hostPpq) * clock.samplesPerBeat);

        if (offset >= blockLength)
            return;

        const int step = wrapStep (std::llround (boundary / clock.stepBeats), clock.length);

        if (! append (static_cast<int> (offset < 0 ? 0 : offset), step))
            return;
    }
}

} // namespace kr417
