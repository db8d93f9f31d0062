/*
 * Draws a bar on stderr and redraws it in place with a carriage return. update limits itself by
 * elapsed time, and finish blanks the line so that later output starts on a clean line.
 */
#include "ProgressBar.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <unistd.h>

namespace
{
constexpr double quietStartMs = 2000.0;
constexpr double redrawIntervalMs = 100.0;
constexpr int barWidth = 40;
} // namespace

ProgressBar::ProgressBar (std::int64_t totalSamples)
    : total (totalSamples), enabled (isatty (STDERR_FILENO) != 0),
      startMs (juce::Time::getMillisecondCounterHiRes())
{
}

void ProgressBar::update (std::int64_t samplesDone)
{
    if (! enabled || total <= 0)
        return;

    const double now = juce::Time::getMillisecondCounterHiRes();
    // Nothing is drawn for the first two seconds, then at most one redraw every 100 ms. lastDrawMs
    // starts at 0, so the first redraw comes as soon as the quiet start ends.
    if (now - startMs < quietStartMs || now - lastDrawMs < redrawIntervalMs)
        return;
    lastDrawMs = now;

    // Halfway through, a fraction of 0.5 fills 20 of the 40 cells and prints 50%.
    const double fraction = static_cast<double> (samplesDone) / static_cast<double> (total);
    const int filled = static_cast<int> (fraction * barWidth);
    char bar[barWidth + 1];
    for (int i = 0; i < barWidth; ++i)
        bar[i] = i < filled ? '#' : '.';
    bar[barWidth] = '\0';

    std::fprintf (stderr, "\rrendering [%s] %3d%%", bar, static_cast<int> (fraction * 100.0));
    std::fflush (stderr);
    drawn = true;
}

void ProgressBar::finish()
{
    // Blanks barWidth + 20 = 60 columns, more than the 57 that the "rendering [...] 100%" line
    // takes, then returns to the start of the line.
    if (drawn)
        std::fprintf (stderr, "\r%*s\r", barWidth + 20, "");
    drawn = false;
}
