#pragma once

#include <atomic>

// A wait-free hand-over of the latest whole value from one writer thread to one reader thread.
// Each side owns one of three slots and swaps it with the shared middle slot, so neither ever
// waits, fails or sees a half-written value, and a value written before a read always reaches
// that read: a writer that writes without pause cannot starve the reader.
template <typename Value>
class TripleBuffer
{
public:
    // Writer thread only.
    void write (const Value& value) noexcept
    {
        slots[writerSlot] = value;
        writerSlot = middle.exchange (writerSlot | freshFlag, std::memory_order_acq_rel) & slotMask;
    }

    // Reader thread only. Takes the newest value written since the last read, if any.
    bool read (Value& destination) noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshFlag) == 0)
            return false;
        readerSlot = middle.exchange (readerSlot, std::memory_order_acq_rel) & slotMask;
        destination = slots[readerSlot];
        return true;
    }

private:
    static constexpr unsigned slotMask = 3u, freshFlag = 4u;

    Value slots[3] {};
    std::atomic<unsigned> middle { 1u };
    unsigned writerSlot = 0u, readerSlot = 2u;
};
