#pragma once

#include <cstdint>
#include <optional>

namespace kr417
{

// What the host reported about its transport for one block. Hosts fill in different parts: a
// VST3 host gives the position in quarter notes with every block; JUCE's LV2 wrapper gives the
// time in samples, tempo, bar and time signature, and only in blocks where the host sent them.
struct ReportedTransport
{
    bool isPlaying = false;
    std::optional<double> ppq;
    std::optional<double> bpm;
    std::optional<std::int64_t> timeInSamples;
    std::optional<std::int64_t> bar; // bars since the song start, counted from 0
    std::optional<int> beatsPerBar;
    std::optional<int> beatUnit;
};

// The transport as the block loop uses it: 120 bpm and position 0 when the host gives none.
struct TransportPosition
{
    bool isPlaying = false;
    double ppq = 0.0;
    double bpm = 120.0;
};

// Turns what the host reports into a position for every block. A position in quarter notes is
// taken as it is, unless the host plays straight on: the time in samples follows on from the
// last block at the same tempo and the quarter notes agree within the host's rounding. Then the
// position is carried on by the samples played, so that rounding in the host's quarter notes
// (Ardour's slip the steps by a fraction of a sample each) never moves a step off the grid.
// Without quarter notes, the position is worked out from the time in samples at the reported
// tempo, and a block that carries no report at all continues a playing transport by the
// samples played since. A host that never says it is playing never starts the sequencer.
class TransportTracker
{
public:
    // reported: nothing when the block carries no transport report. Call once per block.
    TransportPosition positionForBlock (const std::optional<ReportedTransport>& reported, int numSamples,
                                        double sampleRate);

    // Forgets the transport, as after a restart of playback.
    void reset() { *this = {}; }

private:
    TransportPosition locate (const ReportedTransport& reported, double sampleRate) const;
    double carriedPpq (double sampleRate) const;
    bool continuesFrom (const ReportedTransport& reported) const;
    bool playsStraightOn (const ReportedTransport& reported, double sampleRate) const;

    // The report the position is carried from, and the samples played since.
    bool rolling = false;
    double anchorPpq = 0.0;
    double anchorBpm = 120.0;
    std::optional<std::int64_t> anchorTime;
    std::int64_t samplesSinceAnchor = 0;
};

// The position in quarter notes of a time in samples at a steady tempo. With the bar and time
// signature, the result is kept inside the reported bar: after an earlier tempo change the time
// alone would put it in the wrong bar.
double ppqFromTime (std::int64_t timeInSamples, double bpm, double sampleRate, std::optional<std::int64_t> bar,
                    std::optional<int> beatsPerBar, std::optional<int> beatUnit);

} // namespace kr417
