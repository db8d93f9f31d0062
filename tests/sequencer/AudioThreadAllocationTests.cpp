#include "sequencer/PatternBanks.h"
#include "sequencer/SequencerStep.h"
#include "sequencer/StepClock.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

// Counts heap allocations made while a test has armed the counter. Replacing the global
// allocation functions affects the whole test program, but only counting is added.
namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };
} // namespace

void* operator new (std::size_t size)
{
    if (counting.load())
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// The replaced operator new above takes its memory from malloc, so free is the matching
// release; GCC cannot see that once it inlines callers' new into these, and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
#pragma GCC diagnostic pop

namespace
{

class AllocationCounter
{
public:
    AllocationCounter() { allocations = 0; counting = true; }
    ~AllocationCounter() { counting = false; }
    int count() const { return allocations.load(); }
};

TEST (AudioThreadWork, TheCounterSeesAllocations)
{
    AllocationCounter counter;
    std::vector<int> probe (10);
    EXPECT_GE (counter.count(), 1);
    EXPECT_EQ (probe.size(), 10u);
}

TEST (AudioThreadWork, GenerationAndPlaybackAllocateNothing)
{
    kr417::PatternBanks banks;
    banks.seed (3u);
    kr417::SequencerSettings settings;
    std::array<std::pair<int, int>, 190> events {};
    std::size_t used = 0;

    AllocationCounter counter;
    for (float probability : { 0.0f, 0.25f, 1.0f })
        banks.generatePatterns (probability);

    const auto clock = kr417::makeStepClock (0, 16, 80.0f, 192000.0, 300.0);
    kr417::forEachStepInBlock (clock, -1.0, 8192, -1, [&] (int offset, int step) {
        events[used++] = { offset, step };
        return used < events.size();
    });

    int sounding = 0;
    for (std::size_t e = 0; e < used; ++e)
    {
        const auto resolved = kr417::resolveStep (banks, events[e].second, settings, 40);
        sounding += resolved.note >= 0 ? 1 : 0;
        sounding += kr417::nextStepTies (banks, events[e].second, settings) ? 1 : 0;
    }

    EXPECT_EQ (counter.count(), 0);
    EXPECT_GT (used, 1u);
    EXPECT_GT (sounding, 0);
}

} // namespace
