#include "editor/refresh/DisplayTicks.h"

namespace
{
// A frame this close before the due time looks already: at 60 Hz a 33 ms look then comes every
// second frame, not every third.
constexpr int earlyMs = 4;

juce::uint32 now() { return juce::Time::getMillisecondCounter(); }
} // namespace

DisplayTicks::DisplayTicks (juce::Component& shown, int firstMs, std::function<int()> lookToCall)
    : component (shown),
      look (std::move (lookToCall)),
      interval (firstMs),
      dueAt (now() + static_cast<juce::uint32> (firstMs)),
      frames (&shown, [this] { onFrame(); })
{
    paceUnratedDisplays();
    component.addComponentListener (this);
    followWindow();
}

DisplayTicks::~DisplayTicks()
{
    component.removeComponentListener (this);
    stopTimer();
}

void DisplayTicks::lookNow()
{
    interval = juce::jmax (1, look());
    dueAt = now() + static_cast<juce::uint32> (interval);
    if (isTimerRunning() && getTimerInterval() != interval)
        startTimer (interval);
}

void DisplayTicks::onFrame()
{
    stopTimer(); // frames arrive: the window is there
    if (static_cast<int> (now() - dueAt) >= -earlyMs)
        lookNow();
}

void DisplayTicks::followWindow()
{
    if (component.getPeer() != nullptr)
        stopTimer();
    else if (! isTimerRunning())
        startTimer (interval);
}

void DisplayTicks::paceUnratedDisplays()
{
    constexpr double commonRateHz = 60.0;
    // The framework hands its own displays out read-only, but owns them writable.
    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());
    for (auto& display : displays.displays)
        if (juce::roundToInt (display.verticalFrequencyHz.value_or (0.0)) == 0)
            display.verticalFrequencyHz = commonRateHz;
}
