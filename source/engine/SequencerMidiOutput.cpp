#include "engine/SequencerMidiOutput.h"

#include <algorithm>

namespace
{
// A note message in a MidiBuffer: its sample position, its size and three bytes.
constexpr int bytesPerMessage = static_cast<int> (sizeof (juce::int32) + sizeof (juce::uint16)) + 3;
// Note-offs always find room: a note-on is refused while fewer are left than may sound.
constexpr int roomKeptForNoteOffs = 2;
} // namespace

void SequencerMidiOutput::prepare() { requestAllNotesOff(); }

void SequencerMidiOutput::beginBlock (int numSamples) noexcept
{
    count = 0;
    blockLength = std::max (numSamples, 0);
    if (allNotesOffRequested.exchange (false))
        allNotesOff (0);
    if (gliding >= 0 && glidingEnd < blockLength)
        endGliding (glidingEnd);
}

void SequencerMidiOutput::noteOn (int offset, int note, bool accent, bool slide, int overlapSamples) noexcept
{
    note &= 127;
    if (gliding >= 0)
        endGliding (offset); // slides quicker than the overlap
    if (count > maxMessagesPerBlock - 1 - roomKeptForNoteOffs)
    {
        noteOff (offset); // too many notes in one block: this one is left out, none is left on
        return;
    }

    const int previous = sounding;
    if (previous >= 0 && (! slide || previous == note))
        add (offset, previous, 0);
    add (offset, note, accent ? accentVelocity : normalVelocity);
    sounding = note;

    if (previous >= 0 && slide && previous != note)
    {
        gliding = previous;
        glidingEnd = offset + std::max (overlapSamples, 1);
        if (glidingEnd < blockLength)
            endGliding (glidingEnd);
    }
}

void SequencerMidiOutput::noteOff (int offset) noexcept
{
    if (sounding >= 0)
        add (offset, sounding, 0);
    sounding = -1;
}

void SequencerMidiOutput::allNotesOff (int offset) noexcept
{
    if (gliding >= 0)
        endGliding (offset);
    noteOff (offset);
}

void SequencerMidiOutput::endGliding (int offset) noexcept
{
    add (offset, gliding, 0);
    gliding = -1;
}

void SequencerMidiOutput::add (int offset, int note, int velocity) noexcept
{
    if (count < maxMessagesPerBlock)
        messages[static_cast<size_t> (count++)] = { std::clamp (offset, 0, std::max (blockLength - 1, 0)), note, velocity };
}

void SequencerMidiOutput::writeTo (juce::MidiBuffer& midi)
{
    // A slide's note-off due in a later block stays for then.
    if (gliding >= 0)
        glidingEnd -= blockLength;

    midi.clear();
    // Only a host buffer with less room than this block's notes grows: the framework's wrappers
    // reserve more than the most a block can hold (VST3 2048 bytes, LV2 8192).
    midi.ensureSize (static_cast<size_t> (count * bytesPerMessage));
    for (int i = 0; i < count; ++i)
    {
        const auto& message = messages[static_cast<size_t> (i)];
        const int status = (message.velocity > 0 ? 0x90 : 0x80) | (channel - 1);
        const juce::uint8 bytes[] { static_cast<juce::uint8> (status), static_cast<juce::uint8> (message.note),
                                    static_cast<juce::uint8> (message.velocity) };
        midi.addEvent (bytes, 3, message.offset);
    }
    count = 0;
}
