#pragma once

#include "sequencer/PositionAnchor.h"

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
// last block at the same tempo and the quarter notes move with it, give or take the host's
// rounding and a master's slow drift. Then the position is counted on by the samples played, so
// that rounding in the host's quarter notes (Ardour's slip the steps by a fraction of a sample
// each) never moves a step off the grid, and a master whose bar and beat fall behind its frames
// (jack_transport's, by 1.6 % at 125 bpm) does not make the steps jump back to it now and then:
// the steps keep the grid of the frames, as the standalone's JACK follower does. A locate, a
// loop, a tempo change or a jump of the quarter notes takes the host's position again.
// Without quarter notes, the position is worked out from the time in samples at the reported
// tempo, or at the last tempo the host gave (120 bpm if none) when it gives the time alone, as
// JACK does without a timebase master; a block that carries no report at all continues a
// playing transport by the samples played since. A host that never says it is playing, or says
// so but gives nothing to count by, never starts the sequencer.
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
    TransportPosition carryOn (int numSamples, double sampleRate);
    double carriedPpq (double sampleRate) const { return anchor.ppqAt (playedFrame, sampleRate); }
    bool continuesFrom (const ReportedTransport& reported) const;
    bool playsStraightOn (const ReportedTransport& reported, double sampleRate) const;

    bool rolling = false;
    PositionAnchor anchor;            // at the host's time, or at 0 for a host that gives none
    bool anchoredToHostTime = false;
    std::int64_t playedFrame = 0;     // the anchor's frame and the samples played since
    double hostLead = 0.0;            // the host's quarter notes ahead of ours at its last report
    std::int64_t hostLeadFrame = 0;   // where that was
    double lastTempo = 120.0;         // the last valid tempo reported
};

// The position in quarter notes of a time in samples at a steady tempo. With the bar and time
// signature, the result is kept inside the reported bar: after an earlier tempo change the time
// alone would put it in the wrong bar.
double ppqFromTime (std::int64_t timeInSamples, double bpm, double sampleRate, std::optional<std::int64_t> bar,
                    std::optional<int> beatsPerBar, std::optional<int> beatUnit);

} // namespace kr417
