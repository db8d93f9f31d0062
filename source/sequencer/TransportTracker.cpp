#include "sequencer/TransportTracker.h"

#include "sequencer/HostQuarterNotes.h"

#include <algorithm>
#include <cmath>

namespace kr417
{
namespace
{
bool isTempo (const std::optional<double>& bpm)
{
    return bpm.has_value() && std::isfinite (*bpm) && *bpm > 0.0;
}

// How far a host's quarter notes may stray from its time in samples through rounding alone:
// far above the rounding seen (Ardour's beat time has 1920 ticks to the quarter note), far
// below any move a user makes.
constexpr double ppqRoundingTolerance = 1.0 / 64.0;
} // namespace

TransportPosition TransportTracker::positionForBlock (const std::optional<ReportedTransport>& reported,
                                                      int numSamples, double sampleRate)
{
    if (! reported)
    {
        // LV2 hosts report the transport only when it changes: a silent block plays on.
        if (! rolling)
            return {};

        const TransportPosition carried { true, carriedPpq (sampleRate), anchorBpm };
        samplesSinceAnchor += numSamples;
        return carried;
    }

    if (playsStraightOn (*reported, sampleRate))
    {
        const TransportPosition carried { true, carriedPpq (sampleRate), anchorBpm };
        samplesSinceAnchor += numSamples;
        return carried;
    }

    const auto position = locate (*reported, sampleRate);
    rolling = position.isPlaying && isTempo (reported->bpm);
    anchorPpq = position.ppq;
    anchorBpm = position.bpm;
    anchorTime = reported->timeInSamples;
    samplesSinceAnchor = numSamples;
    return position;
}

TransportPosition TransportTracker::locate (const ReportedTransport& reported, double sampleRate) const
{
    TransportPosition position;
    position.isPlaying = reported.isPlaying;
    if (reported.bpm)
        position.bpm = *reported.bpm;

    if (reported.ppq)
        position.ppq = unroundedQuarterNotes (*reported.ppq, reported.timeInSamples, reported.bpm, sampleRate);
    else if (continuesFrom (reported))
        // Carried rather than worked out again, so that a tempo change goes on from where the
        // music is instead of jumping to where the new tempo would have put it.
        position.ppq = carriedPpq (sampleRate);
    else if (reported.timeInSamples && isTempo (reported.bpm))
        position.ppq = ppqFromTime (*reported.timeInSamples, *reported.bpm, sampleRate, reported.bar,
                                    reported.beatsPerBar, reported.beatUnit);
    return position;
}

double TransportTracker::carriedPpq (double sampleRate) const
{
    return anchorPpq + static_cast<double> (samplesSinceAnchor) * anchorBpm / (60.0 * sampleRate);
}

bool TransportTracker::continuesFrom (const ReportedTransport& reported) const
{
    if (! rolling)
        return false;
    if (! reported.timeInSamples)
        return true;
    return anchorTime && *reported.timeInSamples == *anchorTime + samplesSinceAnchor;
}

bool TransportTracker::playsStraightOn (const ReportedTransport& reported, double sampleRate) const
{
    return rolling && reported.isPlaying && reported.ppq && reported.bpm && *reported.bpm == anchorBpm
           && reported.timeInSamples && anchorTime && *reported.timeInSamples == *anchorTime + samplesSinceAnchor
           && std::abs (*reported.ppq - carriedPpq (sampleRate)) <= ppqRoundingTolerance;
}

double ppqFromTime (std::int64_t timeInSamples, double bpm, double sampleRate, std::optional<std::int64_t> bar,
                    std::optional<int> beatsPerBar, std::optional<int> beatUnit)
{
    const double atTempo = static_cast<double> (timeInSamples) * bpm / (60.0 * sampleRate);
    if (! bar || ! beatsPerBar || ! beatUnit || *beatsPerBar <= 0 || *beatUnit <= 0)
        return atTempo;

    // The place in the bar nearest to the time at this tempo; equal to it while the tempo has
    // been steady, apart from rounding at a bar line.
    const double barBeats = *beatsPerBar * 4.0 / *beatUnit;
    const double barStart = static_cast<double> (*bar) * barBeats;
    return barStart + std::clamp (atTempo - barStart, 0.0, barBeats);
}

} // namespace kr417
