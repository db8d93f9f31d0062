#include "sequencer/HostQuarterNotes.h"

#include <cmath>

namespace kr417
{
namespace
{
// Two of Ardour's beat ticks: covers its cut in either direction, far below a tempo change.
constexpr double hostRoundingBeats = 2.0 / 1920.0;
} // namespace

double unroundedQuarterNotes (double ppq, std::optional<std::int64_t> timeInSamples, std::optional<double> bpm,
                              double sampleRate)
{
    if (! timeInSamples || ! bpm || ! (*bpm > 0.0) || ! std::isfinite (*bpm) || ! (sampleRate > 0.0))
        return ppq;

    const double atSteadyTempo = static_cast<double> (*timeInSamples) * *bpm / (60.0 * sampleRate);
    return std::abs (atSteadyTempo - ppq) <= hostRoundingBeats ? atSteadyTempo : ppq;
}

} // namespace kr417
