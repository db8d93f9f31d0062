#include "MidiInput.h"

#include "MidiSysexFilter.h"

#include "state/BoundedInput.h"

#include <algorithm>
#include <cmath>

namespace
{
// Far beyond any render's length, and far from overflowing when a tail is added to it: a file
// may ask for times that no 64-bit sample count holds.
constexpr double latestSample = 1.0e15;

// The header's time division: ticks per quarter note when positive, otherwise the negated
// frame rate in the high byte and ticks per frame in the low one. An empty failure message
// means it is usable.
juce::String divisionProblem (int timeFormat)
{
    if (timeFormat == 0)
        return "a time division of 0 ticks per quarter note";
    if (timeFormat > 0)
        return {};
    const int framesPerSecond = -(timeFormat >> 8), ticksPerFrame = timeFormat & 0xff;
    if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 && framesPerSecond != 30)
        return "a time code of " + juce::String (framesPerSecond) + " frames per second (24, 25, 29 or 30 are valid)";
    if (ticksPerFrame == 0)
        return "a time code with 0 ticks per frame";
    return {};
}
} // namespace

juce::Result MidiInput::load (const juce::File& file, double bpm, double sampleRate)
{
    const auto data = BoundedInput::readFile (file);
    if (! data)
        return juce::Result::fail ("cannot read the MIDI file " + file.getFullPathName().quoted()
                                   + ": it is missing, not a regular file, or larger than "
                                   + juce::String (BoundedInput::maximumFileBytes) + " bytes");
    if (const auto parsed = read (data->getData(), data->getSize(), bpm, sampleRate); parsed.failed())
        return juce::Result::fail (file.getFullPathName().quoted() + " " + parsed.getErrorMessage());
    return juce::Result::ok();
}

juce::Result MidiInput::read (const void* data, size_t size, double bpm, double sampleRate)
{
    juce::String damage;
    const auto withoutSysex = MidiSysexFilter::withoutSysex (data, size, damage);
    if (! withoutSysex)
        return juce::Result::fail (damage);
    juce::MemoryInputStream stream (*withoutSysex, false);

    juce::MidiFile midi;
    if (! midi.readFrom (stream, false))
        return juce::Result::fail ("is not a standard MIDI file");

    const auto timeFormat = midi.getTimeFormat();
    if (const auto problem = divisionProblem (timeFormat); problem.isNotEmpty())
        return juce::Result::fail ("has " + problem + ", so its times mean nothing");

    // Ticks per quarter note: lay the quarters out at the render's tempo, as a DAW does with a
    // clip. Time code: keep the file's own time.
    const double samplesPerUnit = timeFormat > 0 ? 60.0 / bpm * sampleRate / timeFormat : sampleRate;
    if (timeFormat < 0)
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
            const double position = std::clamp (message.getTimeStamp() * samplesPerUnit, 0.0, latestSample);
            events.push_back ({ static_cast<std::int64_t> (std::llround (position)), message });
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
