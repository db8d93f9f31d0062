/*
 * Reports a playing 4/4 transport whose every position is derived from the sample count. advance
 * must be called after each block, so that the next getPosition sees the new count.
 */
#include "SimulatedTransport.h"

#include <cmath>

SimulatedTransport::SimulatedTransport (double tempo, double start, double rate)
    : bpm (tempo), startPpq (start), sampleRate (rate)
{
}

double SimulatedTransport::ppq() const
{
    // For example, 24000 samples at 48000 Hz and 120 bpm is 0.5 s, which is one beat after
    // startPpq.
    return startPpq + static_cast<double> (samplesPlayed) / sampleRate * bpm / 60.0;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> SimulatedTransport::getPosition() const
{
    constexpr int beatsPerBar = 4;
    const double position = ppq();

    PositionInfo info;
    info.setIsPlaying (true);
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature { beatsPerBar, 4 });
    info.setPpqPosition (position);
    // Rounds down to a multiple of four beats: ppq 9.5 gives a bar start of 8.
    info.setPpqPositionOfLastBarStart (std::floor (position / beatsPerBar) * beatsPerBar);
    info.setTimeInSamples (samplesPlayed);
    info.setTimeInSeconds (static_cast<double> (samplesPlayed) / sampleRate);
    return info;
}
