#include "sequencer/DivisionTable.h"
#include "sequencer/StepClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using kr417::makeStepClock;
using kr417::StepClock;

namespace
{

using Events = std::vector<std::pair<int, int>>; // (sample offset, step)

Events stepsInBlock (const StepClock& clock, double ppq, int blockLength, int currentStep, std::size_t capacity = 190)
{
    Events events;
    kr417::forEachStepInBlock (clock, ppq, blockLength, currentStep, [&] (int offset, int step) {
        events.emplace_back (offset, step);
        return events.size() < capacity;
    });
    return events;
}

TEST (DivisionTable, BeatsAreTheSinglePrecisionQuarters)
{
    EXPECT_EQ (kr417::divisionBeats (0), 0.083333336f);
    EXPECT_EQ (kr417::divisionBeats (3), 0.25f);
    EXPECT_EQ (kr417::divisionBeats (10), 1.3333334f);
    EXPECT_EQ (kr417::divisionQuarters (0), 1.0 / 12.0);
    EXPECT_EQ (kr417::divisionQuarters (9), 1.25);
    EXPECT_EQ (kr417::divisionQuarters (14), 4.0);
    EXPECT_EQ (kr417::divisionBeats (-3), kr417::divisionBeats (0));
    EXPECT_EQ (kr417::divisionBeats (99), 4.0f);

    // Ticks at 960 per quarter, as the pattern export lays the steps out.
    const int ticks[] { 80, 120, 160, 240, 320, 480, 640, 720, 960, 1200, 1280, 1440, 1920, 2880, 3840 };
    for (int i = 0; i < kr417::numDivisions; ++i)
        EXPECT_DOUBLE_EQ (kr417::divisionQuarters (i) * 960.0, ticks[i]) << "division " << i;
}

TEST (StepClock, StepAndGateLengths)
{
    struct Case
    {
        int division;
        float gate;
        double sampleRate, bpm;
        double stepSamples;
        int gateSamples;
    };
    const Case cases[] {
        { 3, 80.0f, 48000.0, 120.0, 6000.0, 4800 },
        { 0, 10.0f, 48000.0, 2000.0, 120.00000357627869, 12 },
        { 3, 80.0f, 48000.0, 5.0, 36000.0, 28800 },  // below the tempo floor: as 20
        { 3, 80.0f, 48000.0, 20.0, 36000.0, 28800 }, // at the floor
        { 3, 80.0f, 48000.0, std::numeric_limits<double>::quiet_NaN(), 36000.0, 28800 },
        { 14, 200.0f, 192000.0, 20.0, 2304000.0, 4608000 },
        { 8, 35.0f, 22050.0, 140.0, 22050.0 * 60.0 / 140.0, 3307 },
    };

    for (const auto& c : cases)
    {
        const auto clock = makeStepClock (c.division, 16, c.gate, c.sampleRate, c.bpm);
        EXPECT_DOUBLE_EQ (clock.stepBeats * clock.samplesPerBeat, c.stepSamples) << "division " << c.division;
        EXPECT_EQ (clock.gateSamples, c.gateSamples) << "division " << c.division << " bpm " << c.bpm;
    }
}

TEST (StepClock, GateCountdownStartsAtLeast16SamplesUnlessTheNoteIsHeld)
{
    const auto tiny = makeStepClock (0, 16, 10.0f, 48000.0, 2000.0);
    EXPECT_EQ (tiny.gateSamples, 12);
    EXPECT_EQ (kr417::gateCountdownForStep (tiny, true, false), 16);

    const auto normal = makeStepClock (3, 16, 80.0f, 48000.0, 120.0);
    EXPECT_EQ (kr417::gateCountdownForStep (normal, true, false), 4800);
    EXPECT_EQ (kr417::gateCountdownForStep (normal, true, true), -1) << "tied into the next step";
    EXPECT_EQ (kr417::gateCountdownForStep (normal, false, false), -1) << "a rest";

    EXPECT_GT (kr417::gateCountdownForStep (makeStepClock (3, 16, 98.0f, 48000.0, 120.0), true, false), 0);
    EXPECT_EQ (kr417::gateCountdownForStep (makeStepClock (3, 16, 99.0f, 48000.0, 120.0), true, false), -1);
    EXPECT_EQ (kr417::gateCountdownForStep (makeStepClock (3, 16, 200.0f, 48000.0, 120.0), true, false), -1);
}

TEST (StepClock, TransportStartingMidStepPlaysThatStepAtOnce)
{
    const auto clock = makeStepClock (3, 16, 80.0f, 48000.0, 120.0);
    // 0.1 beat in: step 0 now, step 1 at 0.25 beat = 0.15 beat = 3600 samples later.
    EXPECT_EQ (stepsInBlock (clock, 0.1, 8192, -1), (Events { { 0, 0 }, { 3600, 1 } }));
    // The step under the play position is not repeated when it is already playing.
    EXPECT_EQ (stepsInBlock (clock, 0.1, 8192, 0), (Events { { 3600, 1 } }));
    // A jump makes the step under the new position start at once.
    EXPECT_EQ (stepsInBlock (clock, 2.6, 512, 3), (Events { { 0, 10 } }));
}

TEST (StepClock, LargeBlockGetsOneEventPerBoundaryAndWrapsAtTheLength)
{
    const auto sixteen = makeStepClock (3, 16, 80.0f, 48000.0, 120.0);
    EXPECT_EQ (stepsInBlock (sixteen, 0.0, 48000, -1),
               (Events { { 0, 0 }, { 6000, 1 }, { 12000, 2 }, { 18000, 3 }, { 24000, 4 }, { 30000, 5 }, { 36000, 6 }, { 42000, 7 } }));

    const auto five = makeStepClock (3, 5, 80.0f, 48000.0, 120.0);
    EXPECT_EQ (stepsInBlock (five, 0.0, 48001, -1),
               (Events { { 0, 0 }, { 6000, 1 }, { 12000, 2 }, { 18000, 3 }, { 24000, 4 }, { 30000, 0 }, { 36000, 1 }, { 42000, 2 }, { 48000, 3 } }));
    // 2.6 beats is step 10 of the song: step 0 of a five-step pattern.
    EXPECT_EQ (stepsInBlock (five, 2.6, 8192, -1), (Events { { 0, 0 }, { 3600, 1 } }));
}

TEST (StepClock, ABlockShorterThanTheNextBoundaryAddsNothing)
{
    const auto clock = makeStepClock (3, 16, 80.0f, 48000.0, 120.0);
    EXPECT_TRUE (stepsInBlock (clock, 0.1, 3600, 0).empty()) << "the boundary lies at offset 3600";
    EXPECT_EQ (stepsInBlock (clock, 0.1, 3601, 0), (Events { { 3600, 1 } }));
    EXPECT_TRUE (stepsInBlock (clock, 0.1, 0, 0).empty());
}

// Consecutive blocks must give each step exactly once, at the sample nearest its boundary,
// whichever block the boundary falls into.
TEST (StepClock, ConsecutiveBlocksPlayEveryStepOnceOnTime)
{
    for (int blockLength : { 1, 64, 441, 512, 6000, 8192 })
    {
        const double sampleRate = 44100.0;
        const double bpm = 133.0;
        const auto clock = makeStepClock (2, 7, 80.0f, sampleRate, bpm); // 1/16t, seven steps
        const double samplesPerStep = clock.stepBeats * clock.samplesPerBeat;

        std::vector<std::pair<long, int>> played; // absolute sample, step
        int currentStep = -1;
        const long total = 100000;
        for (long start = 0; start < total; start += blockLength)
        {
            const double ppq = static_cast<double> (start) / clock.samplesPerBeat;
            kr417::forEachStepInBlock (clock, ppq, blockLength, currentStep, [&] (int offset, int step) {
                played.emplace_back (start + offset, step);
                currentStep = step;
                return true;
            });
        }

        ASSERT_GE (played.size(), static_cast<std::size_t> (total / samplesPerStep)) << "block " << blockLength;
        for (std::size_t k = 0; k < played.size(); ++k)
        {
            EXPECT_NEAR (static_cast<double> (played[k].first), static_cast<double> (k) * samplesPerStep, 1.0) << "block " << blockLength;
            EXPECT_EQ (played[k].second, static_cast<int> (k % 7)) << "block " << blockLength;
        }
    }
}

TEST (StepClock, OffsetsRoundHalvesAwayFromZero)
{
    // 48 kHz at 87.890625 bpm is exactly 32768 samples per beat, so offsets of x.5 are exact.
    const auto clock = makeStepClock (3, 16, 80.0f, 48000.0, 87.890625);
    ASSERT_EQ (clock.samplesPerBeat, 32768.0);
    const double ppq = 0.25 - 2.5 / 32768.0;
    EXPECT_EQ (stepsInBlock (clock, ppq, 100, 0), (Events { { 3, 1 } }));

    // At 0.5 samples per step the boundaries fall on halves and wholes alternately.
    const auto fast = makeStepClock (3, 16, 80.0f, 48000.0, 48000.0 * 60.0 / 2.0);
    EXPECT_EQ (stepsInBlock (fast, 0.0, 3, -1),
               (Events { { 0, 0 }, { 1, 1 }, { 1, 2 }, { 2, 3 }, { 2, 4 } }));
}

TEST (StepClock, AFullEventListStopsAppending)
{
    const auto clock = makeStepClock (3, 16, 80.0f, 48000.0, 120.0);
    int calls = 0;
    kr417::forEachStepInBlock (clock, 0.0, 48000, -1, [&] (int, int) { return ++calls < 3; });
    EXPECT_EQ (calls, 3);

    // Half a sample per step: a block of 8192 samples holds far more boundaries than the list.
    const auto fast = makeStepClock (3, 16, 80.0f, 48000.0, 48000.0 * 60.0 / 2.0);
    const auto capped = stepsInBlock (fast, 0.0, 8192, -1, 190);
    ASSERT_EQ (capped.size(), 190u);
    EXPECT_EQ (capped.back(), (std::pair<int, int> { 95, 189 % 16 }));
}

// A host that starts with a pre-roll reports positions before 0: no step plays there, and
// step 0 starts on the sample where the position reaches 0.
TEST (StepClock, NoStepBeforeTheSongStart)
{
    const auto clock = makeStepClock (3, 16, 80.0f, 48000.0, 120.0); // 6000 samples a step
    // -0.3 beat is 7200 samples before the start.
    EXPECT_EQ (stepsInBlock (clock, -0.3, 8192, -1), (Events { { 7200, 0 } }));
    EXPECT_TRUE (stepsInBlock (clock, -0.3, 7200, -1).empty()) << "a block that ends just before the start";
    EXPECT_EQ (stepsInBlock (clock, -0.3, 7201, -1), (Events { { 7200, 0 } }));
    // One 256-sample period before the start, as Ardour begins: nothing, then step 0 at once.
    EXPECT_TRUE (stepsInBlock (clock, -256.0 / 24000.0, 256, -1).empty());
    EXPECT_EQ (stepsInBlock (clock, 0.0, 256, -1), (Events { { 0, 0 } }));
    // A position that reaches 0 with a rounding error a hair below it still starts step 0 there.
    EXPECT_EQ (stepsInBlock (clock, -1.0e-12, 256, -1), (Events { { 0, 0 } }));

    const auto five = makeStepClock (3, 5, 80.0f, 48000.0, 120.0);
    for (double ppq = -12.0; ppq < 0.0; ppq += 0.0625)
    {
        const auto events = stepsInBlock (five, ppq, 16384, -1);
        const auto startOffset = static_cast<int> (std::lround (-ppq * 24000.0));
        for (std::size_t k = 0; k < events.size(); ++k)
        {
            EXPECT_EQ (events[k].first, startOffset + static_cast<int> (k) * 6000) << "from " << ppq;
            EXPECT_EQ (events[k].second, static_cast<int> (k % 5)) << "from " << ppq;
        }
        EXPECT_EQ (events.empty(), startOffset >= 16384) << "from " << ppq;
    }
}

// A start a few samples after a step boundary plays that step at once, not at the next one.
TEST (StepClock, AStartJustAfterABoundaryPlaysThatStepAtOnce)
{
    const auto clock = makeStepClock (3, 16, 80.0f, 48000.0, 120.0);
    for (int late : { 1, 3, 40 })
    {
        const double ppq = 0.5 + late / 24000.0; // just into step 2
        EXPECT_EQ (stepsInBlock (clock, ppq, 256, -1), (Events { { 0, 2 } })) << late << " samples late";
        EXPECT_EQ (stepsInBlock (clock, ppq, 6000, -1), (Events { { 0, 2 }, { 6000 - late, 3 } })) << late;
    }
}

TEST (StepClock, UnusableHostValuesGiveNoSteps)
{
    const auto clock = makeStepClock (3, 16, 80.0f, 48000.0, 120.0);
    EXPECT_TRUE (stepsInBlock (clock, std::numeric_limits<double>::quiet_NaN(), 512, -1).empty());
    EXPECT_TRUE (stepsInBlock (clock, std::numeric_limits<double>::infinity(), 512, -1).empty());
    const auto endless = makeStepClock (3, 16, 80.0f, 48000.0, std::numeric_limits<double>::infinity());
    EXPECT_TRUE (stepsInBlock (endless, 1.0, 512, -1).empty());
}

} // namespace
