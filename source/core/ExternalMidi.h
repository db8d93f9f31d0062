#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

// Live MIDI that reaches the processor outside the host's MIDI buffer, at exact offsets: the
// standalone application's JACK MIDI port. The source is asked on the audio thread at the start
// of each block for the events due in it, so it can place them by its own clock.
class ExternalMidi
{
public:
    static constexpr int maxEventsPerBlock = 256;

    // The events of one block; never allocates.
    class Block
    {
    public:
        // Returns false, storing nothing, for a message longer than three bytes or once the
        // block holds maxEventsPerBlock events.
        bool add (const uint8_t* data, int size, int sampleOffset) noexcept
        {
            if (size < 1 || size > 3 || count >= maxEventsPerBlock)
                return false;
            ++count;
            buffer.addEvent (data, size, sampleOffset);
            return true;
        }

    private:
        friend class ExternalMidi;
        Block() { buffer.ensureSize (maxEventsPerBlock * 16); }
        juce::MidiBuffer buffer;
        int count = 0;
    };

    class Source
    {
    public:
        virtual ~Source() = default;
        // Audio thread: adds the events due in the next numSamples samples, at offsets from 0.
        virtual void addBlockEvents (int numSamples, Block& block) noexcept = 0;
    };

    // Message thread, while no block is being processed (under the processor's callback lock).
    void setSource (Source* newSource) noexcept { source.store (newSource); }

    // Audio thread: this block's events, empty without a source.
    const juce::MidiBuffer& takeBlock (int numSamples) noexcept
    {
        block.buffer.clear();
        block.count = 0;
        if (auto* s = source.load())
            s->addBlockEvents (numSamples, block);
        return block.buffer;
    }

private:
    std::atomic<Source*> source { nullptr };
    Block block;
};
