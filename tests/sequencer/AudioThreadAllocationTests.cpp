/*
 * Checks that pattern generation, the step clock and step resolution do no heap allocation, as
 * audio-thread code must not. The first test shows that AllocationCounter really sees operator new
 * and, where it can, malloc, so that the zero count in the second test carries weight.
 */
#include "AllocationCounter.h"

#include "sequencer/PatternBanks.h"
#include "sequencer/SequencerStep.h"
#include "sequencer/StepClock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace
{
TEST (AudioThreadWork, TheCounterSeesAllocations)
{
    {
        AllocationCounter counter;
        std::vector<int> probe (10);
        EXPECT_GE (counter.count(), 1) << "operator new";
        EXPECT_EQ (probe.size(), 10u);
    }
    if (AllocationCounter::countsMalloc)
    {
        AllocationCounter counter;
        void* volatile raw = std::malloc (16);
        EXPECT_GE (counter.count(), 1) << "malloc, as the framework's containers allocate";
        std::free (raw);
    }
}

TEST (AudioThreadWork, GenerationAndPlaybackAllocateNothing)
{
    kr417::PatternBanks banks;
    banks.seed (3u);
    kr417::SequencerSettings settings;
    // The event storage is fixed and filled before counting starts, so recording steps inside the
    // callback allocates nothing.
    std::array<std::pair<int, int>, 190> events {};
    std::size_t used = 0;

    // Started only after all setup, so the count covers just generation, the clock walk and
    // resolution.
    AllocationCounter counter;
    for (float probability : { 0.0f, 0.25f, 1.0f })
        banks.generatePatterns (probability);

    const auto clock = kr417::makeStepClock (0, 16, 80.0f, 192000.0, 300.0);
    kr417::forEachStepInBlock (clock, 0.0, 8192, -1, [&] (int offset, int step) {
        events[used++] = { offset, step };
        return used < events.size();
    });

    int sounding = 0;
    for (std::size_t e = 0; e < used; ++e)
    {
        const auto resolved = kr417::resolveStep (banks, events[e].second, settings, 40);
        // Counting the results keeps them in use and shows that the resolved steps actually
        // produced notes or ties.
        sounding += resolved.note >= 0 ? 1 : 0;
        sounding += kr417::nextStepTies (banks, events[e].second, settings) ? 1 : 0;
    }

    EXPECT_EQ (counter.count(), 0);
    EXPECT_GT (used, 1u);
    EXPECT_GT (sounding, 0);
}

} // namespace
