#pragma once

#include <atomic>
#include <thread>

// A single-slot, lock-free hand-over of a value between one writer thread and one reader
// thread. Neither side ever sees a half-written value. The `try` operations never wait, so
// the audio thread can use either end; the waiting forms are for the message thread only.
template <typename Value>
class Mailbox
{
public:
    // Fails only while the reader is copying the previous value out.
    bool tryPost (const Value& value) noexcept
    {
        auto expected = state.load (std::memory_order_acquire);
        if (expected == Writing || expected == Reading)
            return false;
        if (! state.compare_exchange_strong (expected, Writing, std::memory_order_acquire))
            return false;
        slot = value;
        state.store (Ready, std::memory_order_release);
        return true;
    }

    void post (const Value& value)
    {
        while (! tryPost (value))
            std::this_thread::yield();
    }

    // Takes the posted value, if there is one that has not been taken yet.
    bool tryTake (Value& destination) noexcept
    {
        auto expected = Ready;
        if (! state.compare_exchange_strong (expected, Reading, std::memory_order_acquire))
            return false;
        destination = slot;
        state.store (Empty, std::memory_order_release);
        return true;
    }

    // Like tryTake, but first waits out a post that is in progress.
    bool take (Value& destination)
    {
        while (state.load (std::memory_order_acquire) == Writing)
            std::this_thread::yield();
        return tryTake (destination);
    }

private:
    enum State { Empty, Writing, Ready, Reading };
    std::atomic<State> state { Empty };
    Value slot {};
};
