/*
 * The message thread's start, stop and setTempo only store atomics; the audio thread's getPosition
 * turns a pending restart into a zero position and reports the quarter notes, and advance then
 * adds the block in samples and, while running, in quarter notes.
 */
#include "app/InternalClock.h"

#include <cmath>

void InternalClock::start() noexcept
{
    // Set before running, so a block that sees running also sees the restart and never reports the
    // old position.
    restartPending = true;
    running = true;
}

void InternalClock::stop() noexcept
{
    running = false;
}

void InternalClock::setTempo (double bpm) noexcept
{
    if (std::isfinite (bpm))
        tempo = juce::jlimit (minimumTempo, maximumTempo, bpm);
}

double InternalClock::tempoFromText (const juce::String& text)
{
    const auto number = text.trim();
    // Only digits with at most one dot count, so "-5" or "1.2.3" fall to the default, as does
    // "500" for lying above the range.
    const bool plain = number.containsAnyOf ("0123456789") && number.containsOnly ("0123456789.")
                       && number.indexOfChar ('.') == number.lastIndexOfChar ('.');
    const double bpm = plain ? number.getDoubleValue() : 0.0;
    return bpm >= minimumTempo && bpm <= maximumTempo ? bpm : defaultTempo;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> InternalClock::getPosition() const
{
    PositionInfo info;
    info.setTimeInSamples (samplesPlayed);
    info.setTimeInSeconds (static_cast<double> (samplesPlayed) / lastSampleRate);
    if (! running.load())
        return info;

    if (restartPending.exchange (false))
        shownQuarterNotes = quarterNotes = 0.0;
    const double barStart = std::floor (quarterNotes / 4.0) * 4.0;
    info.setIsPlaying (true);
    info.setBpm (tempo.load());
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setPpqPosition (quarterNotes);
    info.setPpqPositionOfLastBarStart (barStart);
    info.setBarCount (static_cast<int64_t> (barStart / 4.0));
    return info;
}

void InternalClock::advance (int numSamples, double sampleRate) noexcept
{
    if (numSamples <= 0 || ! (sampleRate > 0.0))
        return;
    lastSampleRate = sampleRate;
    samplesPlayed += numSamples;
    if (running.load() && ! restartPending.load())
    {
        // At 48000 Hz and 120 bpm, 480 samples add 0.02 quarter notes; nothing is added until
        // getPosition has taken the restart.
        quarterNotes += numSamples / sampleRate * tempo.load() / 60.0;
        shownQuarterNotes = quarterNotes;
    }
}
