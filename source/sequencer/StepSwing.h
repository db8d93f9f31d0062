#pragma once

#include "sequencer/StepClock.h"

#include <cmath>
#include <cstdint>

namespace kr417
{

// Swing as a layer over the step clock's events: every second step of the grid (steps 1, 3,
// 5, ... counted from the song start) starts (swing - 50) / 50 of a step late; the others pass
// unchanged. A late step can fall into a later block, so at most one is held over. The clock
// itself stays straight, and so does everything with swing at 50.
class StepSwing
{
public:
    // swingPercent: "seq_swing", 50..75. Call once per block, before the clock's events.
    void beginBlock (const StepClock& clock, float swingPercent, double hostPpq, int numSamples) noexcept;

    // One event of the step clock, in time order; hands on what plays and when through
    // append (int sampleOffset, int step), in this block. Returns false once append did.
    template <typename Append>
    bool offer (int offset, int step, Append&& append)
    {
        if (held.step >= 0)
        {
            // A newer clock event at or before the held step's time means a jump or a restart:
            // the held step is no longer due.
            const auto due = held;
            held = {};
            if (offset > due.offset && ! append (due.offset, due.step))
                return false;
        }

        const int late = lateness (offset, step);
        if (offset + late >= blockLength)
        {
            held = { step, offset + late };
            return true;
        }
        return append (offset + late, step);
    }

    // After the clock's events: a held step due in this block plays; a later one waits.
    template <typename Append>
    void endBlock (Append&& append)
    {
        if (held.step < 0)
            return;
        if (held.offset < blockLength)
        {
            const auto due = held;
            held = {};
            append (due.offset, due.step);
            return;
        }
        held.offset -= blockLength;
    }

    // Forgets a held step: the transport stopped, or playback restarts.
    void reset() noexcept { held = {}; }

    // The swing delay in steps: 0 at 50 %, 0.5 at 75 %; out-of-range values are limited.
    static double delaySteps (float swingPercent) noexcept;

private:
    // Samples from the event to where its step plays: the swing delay left for an odd step
    // whose swung start lies ahead, otherwise 0.
    int lateness (int offset, int step) const noexcept;

    struct Held
    {
        int step = -1;
        int offset = 0; // within the current block; may lie beyond it
    };

    Held held;
    int blockLength = 0;
    int patternLength = 16;
    double ppq = 0.0;
    double stepBeats = 0.25;
    double samplesPerBeat = 24000.0;
    double delaySamples = 0.0;
};

} // namespace kr417
