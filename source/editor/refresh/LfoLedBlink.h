#pragma once

#include <algorithm>
#include <cmath>

// The LFO's LED: a display approximation of the LFO, not tied to the audio, blinking at about
// 0.3 Hz to 7.3 Hz as the rate goes from 0 to 10, lit in the first half of each period. It moves
// on by the panel's looks, so a resting panel wakes up in time for each blink.
class LfoLedBlink
{
public:
    // Moves the blink on by looks of the panel, at a rate (0 to 10).
    void advance (float rate, int ticks) noexcept
    {
        double moved = double (phase) + stepPerTick (rate) * ticks;
        moved -= std::floor (moved);
        phase = float (moved);
    }

    bool lit() const noexcept { return phase < 0.5f; }

    // Ticks until the LED next goes on or off, at a rate.
    int ticksToChange (float rate) const noexcept
    {
        const double toChange = (lit() ? 0.5 : 1.0) - double (phase);
        return std::max (1, static_cast<int> (std::ceil (toChange / stepPerTick (rate))));
    }

    float phase = 0.0f; // of the blink's period, 0 to 1

private:
    static double stepPerTick (float rate) noexcept { return (double (rate) * 0.7 + 0.3) / 30.0; }
};
