#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class BlockEventKind : int32_t
{
    NoteOn = 0,
    NoteOff = 1,
    Step = 2
};

struct BlockEvent
{
    int32_t sampleOffset = 0;
    BlockEventKind kind = BlockEventKind::NoteOn;
    int32_t data1 = 0; // note number, or step index for a Step
    int32_t data2 = 0; // velocity of a NoteOn
};

// The events of one block: a fixed array on the audio thread's stack, never allocating.
class BlockEventList
{
public:
    static constexpr int maxBlockEvents = 190;

    bool isFull() const noexcept { return count >= maxBlockEvents; }

    // Returns false (and stores nothing) once the cap is reached.
    bool add (BlockEvent event) noexcept
    {
        if (isFull())
            return false;
        events[static_cast<std::size_t> (count++)] = event;
        return true;
    }

    // An insertion sort: stable, so equal offsets keep their collection order (MIDI before
    // steps), and in place, unlike std::stable_sort, which may allocate a buffer.
    void sortByOffset() noexcept
    {
        for (int i = 1; i < count; ++i)
        {
            const auto event = events[static_cast<std::size_t> (i)];
            int j = i;
            for (; j > 0 && events[static_cast<std::size_t> (j - 1)].sampleOffset > event.sampleOffset; --j)
                events[static_cast<std::size_t> (j)] = events[static_cast<std::size_t> (j - 1)];
            events[static_cast<std::size_t> (j)] = event;
        }
    }

    int size() const noexcept { return count; }
    const BlockEvent& operator[] (int index) const noexcept { return events[static_cast<std::size_t> (index)]; }

private:
    std::array<BlockEvent, 192> events {};
    int count = 0;
};
