#include "app/jack/TimedMidiRing.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Played
{
    int offset;
    uint32_t frame;
    int note;
};

std::vector<Played> takeBlock (TimedMidiRing& ring, uint32_t blockStart, int numSamples, uint32_t latency)
{
    std::vector<Played> played;
    ring.takeDue (blockStart, numSamples, latency, [&] (int offset, const TimedMidiRing::Event& event)
                  { played.push_back ({ offset, event.frame, event.bytes[1] }); });
    return played;
}

void pushNote (TimedMidiRing& ring, uint32_t frame, int note)
{
    const uint8_t bytes[] = { 0x90, static_cast<uint8_t> (note), 100 };
    ASSERT_TRUE (ring.push (frame, bytes, 3));
}
} // namespace

// Each event plays exactly latency frames after its own frame, at its offset in the block that
// holds that time, whatever block it arrived in; one already past plays at offset 0.
TEST (TimedMidiRing, PlaysEachEventOneLatencyLaterAtItsExactOffset)
{
    struct Case
    {
        const char* name;
        uint32_t eventFrame, latency, blockStart;
        int blockSize;
        int expectedOffset; // -1: not due in this block
    };
    const Case cases[] = {
        { "due at the block's first sample", 1000, 256, 1256, 256, 0 },
        { "due inside the block", 1000, 256, 1200, 256, 56 },
        { "due at the block's last sample", 1000, 256, 1001, 256, 255 },
        { "due just after the block", 1000, 256, 1000, 256, -1 },
        { "late after a stall: at once", 1000, 256, 5000, 256, 0 },
        { "across the frame counter's wrap", 0xffffff00u, 512, 0x00000080u, 256, 0x80 },
        { "no latency, a 1-sample block", 77, 0, 77, 1, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TimedMidiRing ring;
        pushNote (ring, c.eventFrame, 60);
        const auto played = takeBlock (ring, c.blockStart, c.blockSize, c.latency);
        if (c.expectedOffset < 0)
        {
            EXPECT_TRUE (played.empty());
            // Still waiting: due in the next block.
            const auto next = takeBlock (ring, c.blockStart + static_cast<uint32_t> (c.blockSize), c.blockSize, c.latency);
            ASSERT_EQ (next.size(), 1u);
            EXPECT_EQ (next[0].offset, 0);
        }
        else
        {
            ASSERT_EQ (played.size(), 1u);
            EXPECT_EQ (played[0].offset, c.expectedOffset);
            EXPECT_TRUE (takeBlock (ring, c.blockStart + 1000, 256, c.latency).empty()) << "played twice";
        }
    }
}

// Events of one period spread over the next block in order and at their own distances; those of
// the period after wait.
TEST (TimedMidiRing, KeepsOrderAndSpacingAcrossBlocks)
{
    TimedMidiRing ring;
    for (int i = 0; i < 8; ++i)
        pushNote (ring, 2048u + static_cast<uint32_t> (i * 64), 40 + i); // two periods of 256
    const auto first = takeBlock (ring, 2048u + 256u, 256, 256);
    ASSERT_EQ (first.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (first[static_cast<size_t> (i)].offset, i * 64);
        EXPECT_EQ (first[static_cast<size_t> (i)].note, 40 + i);
    }
    const auto second = takeBlock (ring, 2048u + 512u, 256, 256);
    ASSERT_EQ (second.size(), 4u);
    EXPECT_EQ (second[0].note, 44);
    EXPECT_EQ (second[3].offset, 192);
}

// A fixed ring: a full one drops new events instead of growing; long messages are refused.
TEST (TimedMidiRing, IsBoundedAndTakesOnlyShortMessages)
{
    TimedMidiRing ring;
    const uint8_t note[] = { 0x90, 60, 100 };
    int stored = 0;
    while (ring.push (0, note, 3) && stored < 10 * TimedMidiRing::capacity)
        ++stored;
    EXPECT_EQ (stored, TimedMidiRing::capacity - 1);
    EXPECT_EQ (takeBlock (ring, 0, 1, 0).size(), static_cast<size_t> (stored));

    const uint8_t sysex[] = { 0xf0, 1, 2, 0xf7 };
    EXPECT_FALSE (ring.push (0, sysex, 4));
    EXPECT_FALSE (ring.push (0, sysex, 0));
    EXPECT_TRUE (takeBlock (ring, 0, 1, 0).empty());
}
