#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// The channel messages of a standard MIDI file (all tracks merged), placed on the render's
// sample timeline and handed out block by block.
class MidiInput
{
public:
    // Reads the file; beat-based files are laid out at bpm, time-code files at their own time.
    // Fails with a message when the file cannot be read, is not a MIDI file or has a time
    // division that gives its ticks no length.
    juce::Result load (const juce::File& file, double bpm, double sampleRate);
    // The same for a file's bytes; a failure's message says what the file "is" or "has".
    juce::Result read (const void* data, size_t size, double bpm, double sampleRate);

    // The sample just after the last message (a file's absurd times are held at a bound far
    // beyond any render).
    std::int64_t lengthInSamples() const { return events.empty() ? 0 : events.back().sample + 1; }

    // Adds the messages of [blockStart, blockStart + numSamples) at their offsets in the block.
    void fillBlock (juce::MidiBuffer& block, std::int64_t blockStart, int numSamples);

private:
    struct TimedMessage
    {
        std::int64_t sample;
        juce::MidiMessage message;
    };

    std::vector<TimedMessage> events;
    std::size_t nextEvent = 0;
};
