#pragma once

#include "core/BlockEvent.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// Carries the on-screen keyboard's notes from the message thread to the audio thread without a
// lock: one writer, one reader, a fixed ring. The framework's keyboard state hands its queued
// notes over under its own lock, which the audio thread would then have to wait for.
class KeyboardNoteQueue
{
public:
    // Message thread. A velocity of 0 is a note-off. Returns false, dropping the note, when the
    // ring is full because no blocks have taken the earlier notes.
    bool push (int note, int velocity) noexcept
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToWrite (1, start1, size1, start2, size2);
        if (size1 + size2 == 0)
            return false;
        notes[static_cast<size_t> (size1 > 0 ? start1 : start2)] = { note, velocity };
        fifo.finishedWrite (1);
        return true;
    }

    // Audio thread: appends the waiting notes, in the order they were played, to the block's
    // events at offset 0 while the list has room; the rest wait for the next block.
    void moveInto (BlockEventList& events) noexcept
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);
        int taken = 0;
        const auto take = [&] (int start, int size)
        {
            for (int i = start; i < start + size && ! events.isFull(); ++i, ++taken)
            {
                const auto& played = notes[static_cast<size_t> (i)];
                events.add (played.velocity > 0 ? BlockEvent { 0, BlockEventKind::NoteOn, played.note, played.velocity }
                                                : BlockEvent { 0, BlockEventKind::NoteOff, played.note, 0 });
            }
        };
        take (start1, size1);
        if (taken == size1)
            take (start2, size2);
        fifo.finishedRead (taken);
    }

private:
    struct PlayedNote
    {
        int32_t note = 0, velocity = 0;
    };

    static constexpr int capacity = 256;
    juce::AbstractFifo fifo { capacity };
    std::array<PlayedNote, capacity> notes {};
};
