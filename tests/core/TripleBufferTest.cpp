#include "engine/TripleBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace
{
// Large enough that a copy takes a while, so a reader often arrives in the middle of a write.
struct Numbered
{
    std::array<int, 512> copies {};

    static Numbered of (int n)
    {
        Numbered value;
        value.copies.fill (n);
        return value;
    }
    bool isWhole() const
    {
        for (int copy : copies)
            if (copy != copies[0])
                return false;
        return true;
    }
};
} // namespace

TEST (TripleBuffer, AReadTakesTheNewestValueOnce)
{
    TripleBuffer<int> buffer;
    int value = -1;
    EXPECT_FALSE (buffer.read (value));

    buffer.write (1);
    buffer.write (2);
    ASSERT_TRUE (buffer.read (value));
    EXPECT_EQ (value, 2);
    EXPECT_FALSE (buffer.read (value));

    buffer.write (3);
    ASSERT_TRUE (buffer.read (value));
    EXPECT_EQ (value, 3);
}

// A writer that never pauses must neither starve the reader nor show it a half-written value.
TEST (TripleBuffer, AWriterWithoutPauseNeverStarvesTheReader)
{
    TripleBuffer<Numbered> buffer;
    std::atomic<int> written { 0 };
    std::atomic<bool> done { false };
    std::thread writer ([&]
    {
        for (int n = 1; ! done.load(); ++n)
        {
            buffer.write (Numbered::of (n));
            written.store (n);
        }
    });

    // The deadline only stops a broken buffer from hanging the run; a working one reads all
    // 500 values in milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    int lastRead = 0, reads = 0, missed = 0, torn = 0;
    Numbered value;
    while (reads < 500 && std::chrono::steady_clock::now() < deadline)
    {
        const int finished = written.load();
        if (finished <= lastRead)
        {
            std::this_thread::yield();
            continue;
        }
        if (! buffer.read (value) || value.copies[0] < finished)
        {
            ++missed;
            continue;
        }
        torn += value.isWhole() ? 0 : 1;
        lastRead = value.copies[0];
        ++reads;
    }
    done = true;
    writer.join();

    EXPECT_EQ (missed, 0);
    EXPECT_EQ (torn, 0);
    EXPECT_EQ (reads, 500);
}
