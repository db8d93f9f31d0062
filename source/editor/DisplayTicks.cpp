#include "editor/DisplayTicks.h"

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
