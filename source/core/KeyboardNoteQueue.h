#pragma once

#include "engine/BlockEvent.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>

// Carries the on-screen keyboard's notes from the message thread to the audio thread without a
// lock: one writer, one reader, a fixed ring. The framework's keyboard state hands its queued
// notes over under its own lock, which the audio thread would then have to wait for.
//
// The ring fills when no blocks run (a suspended track, a stopped engine, no audio device yet).
// A note-off must never be lost then, or a key sounds for ever: once the ring is full the queue
// takes no more notes until a block has played everything before the overflow, and that block
// then releases every note the keyboard still holds.
class KeyboardNoteQueue
{
public:
    // Message thread. A velocity of 0 is a note-off. Returns false when the note is dropped.
    bool push (int note, int velocity) noexcept
    {
        if (overflowed.load (std::memory_order_acquire))
            return false;
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 + size2 == 0)
        {
            overflowed.store (true, std::memory_order_release);
            return false;
        }
        notes[static_cast<size_t> (size1 > 0 ? start1 : start2)] = { note, velocity };
        fifo.finishedWrite (1);
        return true;
    }

    // Audio thread: appends the waiting notes, in the order they were played, to the block's
    // events at offset 0 while the list has room; the rest wait for the next block.
    void moveInto (BlockEventList& events) noexcept
    {
        // Read first: while it is set the writer adds nothing, so the ring then holds all that
        // came before the overflow.
        const bool releaseAll = overflowed.load (std::memory_order_acquire);

        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);
        int taken = 0;
        const auto take = [&] (int start, int size)
        {
            for (int i = start; i < start + size && ! events.isFull(); ++i, ++taken)
            {
                const auto& played = notes[static_cast<size_t> (i)];
                if (played.velocity > 0)
                    events.add ({ 0, BlockEventKind::NoteOn, played.note, played.velocity });
                else
                    events.add ({ 0, BlockEventKind::NoteOff, played.note, 0 });
                if (isNote (played.note))
                    sounding.set (static_cast<size_t> (played.note), played.velocity > 0);
            }
        };
        take (start1, size1);
        if (taken == size1)
            take (start2, size2);
        fifo.finishedRead (taken);

        if (releaseAll && fifo.getNumReady() == 0)
        {
            for (int note = 0; note < 128 && ! events.isFull(); ++note)
                if (sounding.test (static_cast<size_t> (note)))
                {
                    events.add ({ 0, BlockEventKind::NoteOff, note, 0 });
                    sounding.reset (static_cast<size_t> (note));
                }
            if (sounding.none())
                overflowed.store (false, std::memory_order_release);
        }
    }

private:
    struct PlayedNote
    {
        int32_t note = 0, velocity = 0;
    };

    static bool isNote (int note) noexcept { return note >= 0 && note < 128; }

    static constexpr int capacity = 256;
    juce::AbstractFifo fifo { capacity };
    std::array<PlayedNote, capacity> notes {};
    std::atomic<bool> overflowed { false };
    std::bitset<128> sounding; // audio thread: the notes the queue has turned on and not off
};
