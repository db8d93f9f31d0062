#include "MidiInput.h"

#include "state/BoundedInput.h"

#include <algorithm>
#include <cmath>

juce::Result MidiInput::load (const juce::File& file, double bpm, double sampleRate)
{
    const auto data = BoundedInput::readFile (file);
    if (! data)
        return juce::Result::fail ("cannot read the MIDI file " + file.getFullPathName().quoted()
                                   + ": it is missing, not a regular file, or larger than "
                                   + juce::String (BoundedInput::maximumFileBytes) + " bytes");
    juce::MemoryInputStream stream (*data, false);

    juce::MidiFile midi;
    if (! midi.readFrom (stream, false))
        return juce::Result::fail (file.getFullPathName().quoted() + " is not a standard MIDI file");

    // A positive time format counts ticks per quarter note: lay the quarters out at the render's
    // tempo, as a DAW does with a clip. A negative one is time code: keep its own time.
    const auto timeFormat = midi.getTimeFormat();
    const double samplesPerUnit = timeFormat > 0 ? 60.0 / bpm * sampleRate / timeFormat : sampleRate;
    if (timeFormat <= 0)
        midi.convertTimestampTicksToSeconds();

    events.clear();
    nextEvent = 0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        for (const auto* holder : *midi.getTrack (t))
        {
            const auto& message = holder->message;
            if (message.isMetaEvent() || message.isSysEx())
                continue;
            const auto sample = static_cast<std::int64_t> (std::llround (message.getTimeStamp() * samplesPerUnit));
            events.push_back ({ std::max<std::int64_t> (sample, 0), message });
        }
    }

    // Tracks are merged; messages at the same time keep their file order.
    std::stable_sort (events.begin(), events.end(),
                      [] (const TimedMessage& a, const TimedMessage& b) { return a.sample < b.sample; });
    return juce::Result::ok();
}

void MidiInput::fillBlock (juce::MidiBuffer& block, std::int64_t blockStart, int numSamples)
{
    const auto blockEnd = blockStart + numSamples;
    for (; nextEvent < events.size() && events[nextEvent].sample < blockEnd; ++nextEvent)
    {
        const auto& event = events[nextEvent];
        block.addEvent (event.message, static_cast<int> (event.sample - blockStart));
    }
}
