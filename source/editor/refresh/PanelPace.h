#pragma once

#include <algorithm>

// How often the panel looks for changes, in ticks of about 1/30 s. While anything on it changes
// (a drag, automation, a sounding voice, the playing sequencer) it looks every tick, and for a
// second after; a panel left alone looks four times less often, which still shows a change made
// elsewhere (a host's automation, a preset load) within about 130 ms, and then looks every tick
// again. A blinking LED is no change of the user's: the resting panel only wakes up in time for
// its next blink.
class PanelPace
{
public:
    static constexpr int tickMs = 33;
    static constexpr int restingTicks = 4;
    static constexpr int busyTicksAfterChange = 30;

    // The ticks until the next look, given whether this one saw a change and how many ticks away
    // the next blink is (0: none is due).
    int next (bool changed, int ticksToBlink) noexcept
    {
        quietTicks = changed ? 0 : quietTicks + lastTicks;
        lastTicks = quietTicks < busyTicksAfterChange ? 1 : restingTicks;
        if (ticksToBlink > 0)
            lastTicks = std::min (lastTicks, ticksToBlink);
        return lastTicks;
    }
    // The ticks since the look before.
    int elapsedTicks() const noexcept { return lastTicks; }

private:
    int quietTicks = 0;
    int lastTicks = 1;
};
