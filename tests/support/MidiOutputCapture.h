#pragma once

#include "ProcessorHarness.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

// What the processor sends on its MIDI output, message by message, at the sample from the start
// of the capture, played in blocks of the sizes given, in turn.
struct OutputMessage
{
    long long sample;
    bool on;
    int note;
    int velocity;
};

inline std::vector<OutputMessage> captureMidiOutput (ProcessorHarness& h, long long numSamples,
                                                     const std::vector<int>& blockSizes,
                                                     const std::function<void (long long)>& beforeBlock = {})
{
    std::vector<OutputMessage> out;
    juce::AudioBuffer<float> buffer (2, 1);
    juce::MidiBuffer midi;
    std::size_t next = 0;
    for (long long start = 0; start < numSamples;)
    {
        const int n = static_cast<int> (std::min<long long> (blockSizes[next++ % blockSizes.size()], numSamples - start));
        if (beforeBlock)
            beforeBlock (start);
        buffer.setSize (2, n, false, false, true);
        midi.clear();
        h.processor.processBlock (buffer, midi);
        for (const auto metadata : midi)
        {
            const auto message = metadata.getMessage();
            if (message.isNoteOnOrOff())
                out.push_back ({ start + metadata.samplePosition, message.isNoteOn(), message.getNoteNumber(),
                                 message.getVelocity() });
            else
                out.push_back ({ start + metadata.samplePosition, false, -1, -1 }); // anything else
        }
        h.transport.advance (n);
        start += n;
    }
    return out;
}

// The note-ons of a capture.
inline std::vector<OutputMessage> noteOns (const std::vector<OutputMessage>& messages)
{
    std::vector<OutputMessage> ons;
    for (const auto& m : messages)
        if (m.on)
            ons.push_back (m);
    return ons;
}

// The note-off that ends the note-on at index i of a capture, or the capture's end (-1).
inline long long noteOffAfter (const std::vector<OutputMessage>& messages, std::size_t i)
{
    for (auto j = i + 1; j < messages.size(); ++j)
        if (! messages[j].on && messages[j].note == messages[i].note)
            return messages[j].sample;
    return -1;
}

// Notes still on at the end of a capture: a receiver would hold them for ever.
inline int stuckNotes (const std::vector<OutputMessage>& messages)
{
    std::array<int, 128> sounding {};
    for (const auto& m : messages)
        if (m.note >= 0)
            sounding[static_cast<std::size_t> (m.note)] = m.on ? 1 : 0;
    int stuck = 0;
    for (const int s : sounding)
        stuck += s;
    return stuck;
}
