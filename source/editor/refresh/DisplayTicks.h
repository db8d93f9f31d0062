#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Calls a component's look for changes whenever the look asks to be called again. On screen it
// rides the window's vertical-blank callbacks, which the framework's window runs whether anyone
// listens or not: the component then costs its process no timer wake-ups of its own, only a
// clock reading per frame. Without a window (made but not yet shown, painted to a picture) a
// timer of its own stands in.
class DisplayTicks : private juce::Timer, private juce::ComponentListener
{
public:
    // look returns the milliseconds until it wants to look again; the first look comes after
    // firstMs.
    DisplayTicks (juce::Component& shown, int firstMs, std::function<int()> look);
    ~DisplayTicks() override;

    // Where a display reports no refresh rate (a VNC session, a virtual display) the framework's
    // windows fall back to 100 frames a second, each waking two of its threads. The looks need no
    // more than the common 60, so such displays are given that rate; displays that report one
    // keep it. A window reads the rate when it is made, moved or resized: a window made before
    // any ticks (the standalone application's) calls this first.
    static void paceUnratedDisplays();

    // Looks now, as a frame or the timer would when due.
    void lookNow();
    int intervalMs() const noexcept { return interval; }
    // True while the look rides a window's frames rather than its own timer.
    bool ridesFrames() const noexcept { return ! isTimerRunning(); }

private:
    void onFrame();
    void timerCallback() override { lookNow(); }
    void componentParentHierarchyChanged (juce::Component&) override { followWindow(); }
    void followWindow();

    juce::Component& component;
    std::function<int()> look;
    int interval;
    juce::uint32 dueAt;
    juce::VBlankAttachment frames;
};
