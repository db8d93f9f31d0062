#include "support/AllocationCounter.h"
#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Hands the processor prepared (offset, message) pairs for its next block.
struct ScriptedSource : ExternalMidi::Source
{
    std::vector<std::pair<int, juce::MidiMessage>> next;
    int added = 0;

    void addBlockEvents (int, ExternalMidi::Block& block) noexcept override
    {
        for (const auto& [offset, message] : next)
            added += block.add (message.getRawData(), message.getRawDataSize(), offset) ? 1 : 0;
        next.clear();
    }
};

int firstLoudSample (const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > 0.02f)
            return i;
    return -1;
}

struct ExternalMidiFixture : ProcessorHarness
{
    ExternalMidiFixture()
    {
        set ("seq_on", 0.0f);
        set ("env_a", 0.0f);
        set ("grit", 0.0f);
        set ("fx_on", 0.0f);
    }
};
} // namespace

// A note from the external source sounds from its own offset in the block, exactly as the same
// note in the host's MIDI buffer does.
TEST (ExternalMidi, NotesStartAtTheirOffsetAsHostNotesDo)
{
    for (const int offset : { 0, 137, 250 })
    {
        SCOPED_TRACE (offset);
        ExternalMidiFixture host;
        const int hostOnset = firstLoudSample (host.render (512, ProcessorHarness::noteOn (57, 100, offset)));

        ExternalMidiFixture external;
        ScriptedSource source;
        external.processor.setExternalMidiSource (&source);
        source.next.push_back ({ offset, juce::MidiMessage::noteOn (1, 57, static_cast<juce::uint8> (100)) });
        const int externalOnset = firstLoudSample (external.render (512));
        external.processor.setExternalMidiSource (nullptr);

        ASSERT_GE (hostOnset, offset);
        EXPECT_EQ (externalOnset, hostOnset);
    }
}

// A note-off from the source releases the note, and without a source nothing is asked.
TEST (ExternalMidi, NoteOffsReleaseAndADetachedSourceIsNotAsked)
{
    ExternalMidiFixture fixture;
    fixture.set ("env_r", 0.0f);
    ScriptedSource source;
    fixture.processor.setExternalMidiSource (&source);
    source.next.push_back ({ 0, juce::MidiMessage::noteOn (1, 57, static_cast<juce::uint8> (100)) });
    fixture.render (512);
    source.next.push_back ({ 0, juce::MidiMessage::noteOff (1, 57) });
    fixture.render (512);
    float tail = 0.0f;
    for (int b = 0; b < 40; ++b)
        tail = fixture.render (512).getMagnitude (0, 0, 512);
    EXPECT_LT (tail, 0.001f) << "the note-off did not release the note";

    fixture.processor.setExternalMidiSource (nullptr);
    source.next.push_back ({ 0, juce::MidiMessage::noteOn (1, 57, static_cast<juce::uint8> (100)) });
    fixture.render (512);
    EXPECT_EQ (source.next.size(), 1u);
}

// The block of external events holds a fixed number and never allocates on the audio thread.
TEST (ExternalMidi, AFullBlockIsBoundedAndAllocatesNothing)
{
    ExternalMidiFixture fixture;
    ScriptedSource source;
    fixture.processor.setExternalMidiSource (&source);
    for (int i = 0; i < ExternalMidi::maxEventsPerBlock + 50; ++i)
        source.next.push_back ({ i % 512, i % 2 == 0 ? juce::MidiMessage::noteOn (1, 40 + i % 40, static_cast<juce::uint8> (90))
                                                     : juce::MidiMessage::noteOff (1, 40 + (i - 1) % 40) });
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer none;
    int allocations = 0;
    {
        AllocationCounter counter;
        fixture.processor.processBlock (buffer, none);
        allocations = counter.count();
    }
    fixture.processor.setExternalMidiSource (nullptr);
    EXPECT_EQ (source.added, ExternalMidi::maxEventsPerBlock);
    EXPECT_EQ (allocations, 0);
}
