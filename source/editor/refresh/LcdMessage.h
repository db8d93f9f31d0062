#pragma once

#include <juce_core/juce_core.h>

// What the main LCD says for a moment over the preset's name: a control's value, a step edit,
// a loaded file's name. Anything that reports to the player writes here; the panel's look
// counts it down once a tick.
class LcdMessage
{
public:
    static constexpr int lifetime = 27; // ticks, about 0.9 s

    void show (const juce::String& text)
    {
        message = text;
        ticks = lifetime;
    }
    // Called once a tick.
    void tick() noexcept
    {
        if (ticks > 0)
            --ticks;
    }
    // Ends the message at once, as if its time had run out.
    void expire() noexcept { ticks = 0; }

    bool isShown() const noexcept { return ticks > 0; }
    bool isFresh() const noexcept { return ticks == lifetime; } // shown since the last tick
    int ticksLeft() const noexcept { return ticks; }
    const juce::String& text() const noexcept { return message; }

private:
    juce::String message;
    int ticks = 0;
};
