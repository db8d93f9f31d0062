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

// How much faster or slower than its tempo a master's quarter notes may run and still count as
// drift rather than a jump: jack_transport's fall 1.6 % behind at 125 bpm and 256-frame periods.
constexpr double masterDriftTolerance = 1.0 / 16.0;

// A time in samples beyond this is no host's (it is three million years at 48 kHz); counting on
// from it could overflow.
constexpr std::int64_t largestTime = std::int64_t { 1 } << 62;
} // namespace

TransportPosition TransportTracker::positionForBlock (const std::optional<ReportedTransport>& reported,
                                                      int numSamples, double sampleRate)
{
    if (! reported)
    {
        // LV2 hosts report the transport only when it changes: a silent block plays on.
        if (! rolling)
            return {};
        return carryOn (numSamples, sampleRate);
    }

    if (reported->timeInSamples && (*reported->timeInSamples > largestTime || *reported->timeInSamples < -largestTime))
    {
        auto withoutTime = *reported;
        withoutTime.timeInSamples.reset();
        return positionForBlock (withoutTime, numSamples, sampleRate);
    }

    if (isTempo (reported->bpm))
        lastTempo = *reported->bpm;

    if (playsStraightOn (*reported, sampleRate))
    {
        hostLead = *reported->ppq - carriedPpq (sampleRate);
        hostLeadFrame = playedFrame;
        return carryOn (numSamples, sampleRate);
    }

    const auto position = locate (*reported, sampleRate);
    // Without quarter notes or a tempo there is nothing to carry a position on by, except the
    // time in samples of a host that gives only that.
    rolling = position.isPlaying && (isTempo (reported->bpm) || (! reported->ppq && reported->timeInSamples));
    anchor = { reported->timeInSamples.value_or (0), position.ppq, position.bpm };
    anchoredToHostTime = reported->timeInSamples.has_value();
    playedFrame = anchor.frame + numSamples;
    hostLead = 0.0;
    hostLeadFrame = anchor.frame;
    return position;
}

TransportPosition TransportTracker::carryOn (int numSamples, double sampleRate)
{
    const TransportPosition carried { true, carriedPpq (sampleRate), anchor.bpm };
    playedFrame += numSamples;
    return carried;
}

TransportPosition TransportTracker::locate (const ReportedTransport& reported, double sampleRate) const
{
    TransportPosition position;
    position.isPlaying = reported.isPlaying;
    if (reported.ppq)
    {
        if (reported.bpm)
            position.bpm = *reported.bpm;
        position.ppq = unroundedQuarterNotes (*reported.ppq, reported.timeInSamples, reported.bpm, sampleRate);
        return position;
    }

    // Without quarter notes the position is ours to count, at the last tempo the host gave.
    position.bpm = lastTempo;
    if (continuesFrom (reported))
        // Carried rather than worked out again, so that a tempo change goes on from where the
        // music is instead of jumping to where the new tempo would have put it.
        position.ppq = carriedPpq (sampleRate);
    else if (reported.timeInSamples)
        position.ppq = ppqFromTime (*reported.timeInSamples, lastTempo, sampleRate, reported.bar, reported.beatsPerBar,
                                    reported.beatUnit);
    else if (! isTempo (reported.bpm))
        // Nothing to count by: a position that never moved would hold the first step's note.
        position.isPlaying = false;
    return position;
}

bool TransportTracker::continuesFrom (const ReportedTransport& reported) const
{
    if (! rolling)
        return false;
    if (! reported.timeInSamples)
        return true;
    return anchoredToHostTime && *reported.timeInSamples == playedFrame;
}

bool TransportTracker::playsStraightOn (const ReportedTransport& reported, double sampleRate) const
{
    if (! (rolling && reported.isPlaying && reported.ppq && reported.bpm && *reported.bpm == anchor.bpm
           && reported.timeInSamples && anchoredToHostTime && *reported.timeInSamples == playedFrame))
        return false;

    // The host's quarter notes move with the frames when they keep their lead over the counted
    // position within rounding, or let it change as slowly as a drifting master does.
    const double quartersSinceLastLead = static_cast<double> (playedFrame - hostLeadFrame) * anchor.bpm / (60.0 * sampleRate);
    const double leadChange = *reported.ppq - carriedPpq (sampleRate) - hostLead;
    return std::abs (leadChange) <= ppqRoundingTolerance + masterDriftTolerance * quartersSinceLastLead;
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
