/*
 * Turns a JACK transport query into a play-head position. jackPositionInfo maps bar, beat and tick
 * to quarter notes when they pass hasUsableBarBeatTick; otherwise it takes the position from the
 * frame at the fallback tempo in 4/4. JackTransportFollower::follow calls it each block and sets
 * an anchor of frame, quarter notes and tempo whenever playing starts or the tempo or signature
 * changes. Between such changes it recomputes the position from the frame through that anchor.
 * Stopping clears the anchor.
 */
#include "app/jack/JackPosition.h"

#include <cmath>

namespace
{
bool positive (double value) { return std::isfinite (value) && value > 0.0; }

bool hasUsableBarBeatTick (const jack_position_t& p)
{
    // Rejects non-finite or non-positive fields and signatures above 64, so the divisions and the
    // rounding to int below stay in range.
    return (p.valid & JackPositionBBT) != 0 && p.bar >= 1 && p.beat >= 1 && positive (p.beats_per_bar)
           && positive (p.beat_type) && positive (p.ticks_per_beat) && positive (p.beats_per_minute)
           && std::isfinite (p.tick) && p.tick >= 0 && p.beats_per_bar <= 64.0f && p.beat_type <= 64.0f;
}
} // namespace

juce::AudioPlayHead::PositionInfo jackPositionInfo (jack_transport_state_t state, const jack_position_t& position,
                                                    double fallbackBpm)
{
    juce::AudioPlayHead::PositionInfo info;
    info.setIsPlaying (state == JackTransportRolling);
    info.setTimeInSamples (static_cast<int64_t> (position.frame));
    // A zero frame rate falls back to 48000, so the division never divides by zero.
    const double rate = position.frame_rate > 0 ? static_cast<double> (position.frame_rate) : 48000.0;
    info.setTimeInSeconds (static_cast<double> (position.frame) / rate);

    if (! hasUsableBarBeatTick (position))
    {
        info.setBpm (fallbackBpm);
        // Example: frame 96000 at 48000 Hz and 120 bpm gives 2 s × 2 beats per second = 4 quarter
        // notes.
        info.setPpqPosition (static_cast<double> (position.frame) / rate * fallbackBpm / 60.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        return info;
    }

    // JACK counts beats in the signature's unit; the play head counts quarter notes.
    const double quartersPerBeat = 4.0 / static_cast<double> (position.beat_type);
    const double beatsPerBar = static_cast<double> (position.beats_per_bar);
    const double barStartBeats = (position.bar - 1) * beatsPerBar;
    // Clamped so a tick count that overruns its beat never places the position past the bar's end.
    const double beatInBar = std::min (static_cast<double> (position.beat - 1) + position.tick / position.ticks_per_beat,
                                       beatsPerBar);
    info.setBpm (position.beats_per_minute * quartersPerBeat);
    info.setPpqPositionOfLastBarStart (barStartBeats * quartersPerBeat);
    info.setPpqPosition ((barStartBeats + beatInBar) * quartersPerBeat);
    info.setBarCount (position.bar - 1);
    info.setTimeSignature (juce::AudioPlayHead::TimeSignature { static_cast<int> (std::lround (beatsPerBar)),
                                                                static_cast<int> (std::lround (position.beat_type)) });
    return info;
}

juce::AudioPlayHead::PositionInfo JackTransportFollower::follow (jack_transport_state_t state,
                                                                 const jack_position_t& position, double fallbackBpm) noexcept
{
    auto info = jackPositionInfo (state, position, fallbackBpm);
    if (! info.getIsPlaying())
    {
        anchored = false;
        return info;
    }
    // A cycle without bar, beat and tick from a master that gave them goes on at its tempo.
    const bool barBeatTick = hasUsableBarBeatTick (position);
    // Keeps the master's tempo and signature when a cycle lacks bar, beat and tick, so the check
    // below sees no change to the fallback values and does not re-anchor.
    if (anchored && anchorFromMaster && ! barBeatTick)
    {
        info.setBpm (anchor.bpm);
        info.setTimeSignature (anchorSignature);
    }
    const double bpm = *info.getBpm();
    const auto signature = *info.getTimeSignature();
    // A new anchor returns the freshly mapped position as it is; only later blocks are counted on
    // from the frame.
    if (! anchored || bpm != anchor.bpm || signature != anchorSignature)
    {
        anchored = true;
        anchorFromMaster = barBeatTick;
        anchor = { static_cast<int64_t> (position.frame), *info.getPpqPosition(), bpm };
        anchorSignature = signature;
        return info;
    }
    const double rate = position.frame_rate > 0 ? static_cast<double> (position.frame_rate) : 48000.0;
    // Signed, so a relocation backwards counts back.
    const double ppq = anchor.ppqAt (static_cast<int64_t> (position.frame), rate);
    const double quartersPerBar = signature.numerator * 4.0 / signature.denominator;
    // The 1e-9 stops a ppq a hair under a bar line from falling into the previous bar. Example in
    // 4/4: quartersPerBar is 4, ppq 8 gives bars 2 and a bar start of 8.
    const double bars = std::floor (ppq / quartersPerBar + 1e-9);
    info.setPpqPosition (ppq);
    info.setPpqPositionOfLastBarStart (bars * quartersPerBar);
    info.setBarCount (static_cast<int64_t> (bars));
    return info;
}
