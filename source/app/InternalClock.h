#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

// A transport for the standalone application, which has no host to give the sequencer a
// tempo and a position. Reports a playing 4/4 transport from bar 1 while started, and only the
// time in samples while stopped, as the application's own player does. The message thread
// starts, stops and sets the tempo; the audio thread reads the position at the start of each
// block and advances the clock after it.
class InternalClock : public juce::AudioPlayHead
{
public:
    static constexpr double defaultTempo = 120.0, minimumTempo = 20.0, maximumTempo = 300.0;

    // Message thread.
    void start() noexcept;
    void stop() noexcept;
    bool isRunning() const noexcept { return running.load(); }
    void setTempo (double bpm) noexcept;
    double getTempo() const noexcept { return tempo.load(); }
    // Quarter notes played since the start, as last advanced, for showing the bar and beat.
    double playedQuarterNotes() const noexcept { return shownQuarterNotes.load(); }

    // A tempo kept as text: a plain decimal number within the range, else the default tempo.
    static double tempoFromText (const juce::String& text);

    // Audio thread.
    juce::Optional<PositionInfo> getPosition() const override;
    void advance (int numSamples, double sampleRate) noexcept;

private:
    std::atomic<bool> running { false };
    std::atomic<double> tempo { defaultTempo };

    // The position restarts at the first block read after a start, which is on the audio thread.
    mutable std::atomic<bool> restartPending { false };
    mutable double quarterNotes = 0.0; // audio thread only
    mutable std::atomic<double> shownQuarterNotes { 0.0 };
    int64_t samplesPlayed = 0;
    double lastSampleRate = 44100.0;
};
