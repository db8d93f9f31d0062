#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// Carries MIDI events stamped with JACK frame times from the MIDI port's process callback to the
// audio thread: one writer, one reader, a fixed ring, no lock and no allocation. The reader plays
// each event a fixed latency after it arrived, at its exact offset in the block, so the timing
// does not depend on which of the two JACK clients the server runs first in a cycle.
class TimedMidiRing
{
public:
    static constexpr int capacity = 1024;

    struct Event
    {
        uint32_t frame = 0; // JACK frame time; wraps around
        uint8_t size = 0;
        std::array<uint8_t, 3> bytes {};
    };

    // Writer. Returns false, dropping the event, for a message longer than three bytes or when
    // the ring is full.
    bool push (uint32_t frame, const uint8_t* data, size_t size) noexcept
    {
        if (size < 1 || size > 3)
            return false;
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 + size2 == 0)
            return false;
        auto& event = events[static_cast<size_t> (size1 > 0 ? start1 : start2)];
        event.frame = frame;
        event.size = static_cast<uint8_t> (size);
        for (size_t i = 0; i < size; ++i)
            event.bytes[i] = data[i];
        fifo.finishedWrite (1);
        return true;
    }

    // Reader: hands sink (offset, event) every event due in the block of numSamples starting at
    // blockStart, in order: an event is due latency frames after its own frame; one already past
    // is played at offset 0. Events due later stay.
    template <typename Sink>
    void takeDue (uint32_t blockStart, int numSamples, uint32_t latency, Sink&& sink) noexcept
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);
        int taken = 0;
        const auto take = [&] (int start, int size)
        {
            for (int i = start; i < start + size; ++i, ++taken)
            {
                const auto& event = events[static_cast<size_t> (i)];
                const auto offset = static_cast<int32_t> (event.frame + latency - blockStart);
                if (offset >= numSamples)
                    return false;
                sink (offset < 0 ? 0 : offset, event);
            }
            return true;
        };
        if (take (start1, size1))
            take (start2, size2);
        fifo.finishedRead (taken);
    }

    // Reader: forgets everything waiting, as when playing starts again after a pause.
    void clear() noexcept { fifo.finishedRead (fifo.getNumReady()); }

private:
    juce::AbstractFifo fifo { capacity };
    std::array<Event, capacity> events {};
};
