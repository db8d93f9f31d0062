#include "sequencer/StepClock.h"
#include "sequencer/TransportTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

using kr417::ReportedTransport;
using kr417::TransportPosition;
using kr417::TransportTracker;

namespace
{
constexpr double rate = 48000.0;
constexpr double samplesPerBeatAt125 = 23040.0; // 48000 × 60 / 125

// A report as JUCE's LV2 wrapper makes it from jalv's or Ardour's time:Position: no quarter
// notes, the bar counted from 0, 4/4.
ReportedTransport lv2Report (bool playing, double bpm, std::int64_t time)
{
    ReportedTransport report;
    report.isPlaying = playing;
    report.bpm = bpm;
    report.timeInSamples = time;
    report.bar = static_cast<std::int64_t> (static_cast<double> (time) / samplesPerBeatAt125 / 4.0);
    report.beatsPerBar = 4;
    report.beatUnit = 4;
    return report;
}

ReportedTransport ppqReport (bool playing, double ppq, std::optional<double> bpm)
{
    ReportedTransport report;
    report.isPlaying = playing;
    report.ppq = ppq;
    report.bpm = bpm;
    return report;
}

// A report as JUCE's LV2 wrapper makes it from jalv's time:Position when JACK has no timebase
// master: the frame and whether it rolls, nothing musical.
ReportedTransport frameReport (bool playing, std::int64_t time)
{
    ReportedTransport report;
    report.isPlaying = playing;
    report.timeInSamples = time;
    return report;
}

void expectPosition (const TransportPosition& position, bool playing, double ppq, double bpm)
{
    EXPECT_EQ (position.isPlaying, playing);
    EXPECT_NEAR (position.ppq, ppq, 1.0e-9);
    EXPECT_EQ (position.bpm, bpm);
}
} // namespace

TEST (TransportTracker, AHostThatGivesQuarterNotesEveryBlockIsFollowedExactly)
{
    struct Block
    {
        ReportedTransport report;
        TransportPosition expected;
    };
    auto withTime = ppqReport (true, 9.75, 140.0);
    withTime.timeInSamples = 123; // a time that disagrees: the quarter notes win
    withTime.bar = 0;
    withTime.beatsPerBar = 4;
    withTime.beatUnit = 4;
    const Block blocks[] {
        { ppqReport (true, 0.0, 125.0), { true, 0.0, 125.0 } },
        { ppqReport (true, 0.0213, 125.0), { true, 0.0213, 125.0 } },
        { ppqReport (true, 64.5, 125.0), { true, 64.5, 125.0 } }, // a jump
        { withTime, { true, 9.75, 140.0 } },
        { ppqReport (true, -0.3, std::nullopt), { true, -0.3, 120.0 } },
        { ppqReport (false, 3.0, 90.0), { false, 3.0, 90.0 } },
        { ppqReport (true, 1.0, 7.0), { true, 1.0, 7.0 } },
    };

    TransportTracker tracker;
    for (const auto& block : blocks)
    {
        const auto position = tracker.positionForBlock (block.report, 512, rate);
        EXPECT_EQ (position.isPlaying, block.expected.isPlaying);
        EXPECT_EQ (position.ppq, block.expected.ppq);
        EXPECT_EQ (position.bpm, block.expected.bpm);
    }
}

TEST (TransportTracker, NoPlayingTransportNoPosition)
{
    ReportedTransport playingWithoutTempo;
    playingWithoutTempo.isPlaying = true;
    const std::vector<std::optional<ReportedTransport>> starts {
        std::nullopt,                          // a host that reports nothing
        ReportedTransport {},                  // stopped
        playingWithoutTempo,                   // playing, but with nothing to count by
        lv2Report (false, 125.0, 48000),       // stopped with a tempo
        ppqReport (true, 2.0, std::nullopt),   // quarter notes without a tempo
    };

    for (const auto& start : starts)
    {
        TransportTracker tracker;
        tracker.positionForBlock (start, 256, rate);
        for (int block = 0; block < 3; ++block)
            expectPosition (tracker.positionForBlock (std::nullopt, 256, rate), false, 0.0, 120.0);
    }
}

TEST (TransportTracker, BlocksWithoutAReportCarryAPlayingTransportOn)
{
    for (const int blockSize : { 256, 1024, 1 })
    {
        TransportTracker tracker;
        expectPosition (tracker.positionForBlock (lv2Report (true, 125.0, 0), blockSize, rate), true, 0.0, 125.0);
        for (int block = 1; block < 200; ++block)
            expectPosition (tracker.positionForBlock (std::nullopt, blockSize, rate), true,
                            block * blockSize / samplesPerBeatAt125, 125.0);

        // A stop ends it, and the next silent blocks stay stopped.
        EXPECT_FALSE (tracker.positionForBlock (lv2Report (false, 125.0, 200 * blockSize), blockSize, rate).isPlaying);
        EXPECT_FALSE (tracker.positionForBlock (std::nullopt, blockSize, rate).isPlaying);
    }
}

// JACK without a timebase master gives its frame and nothing musical; jalv passes on the frame
// and whether it rolls, and only when they change. The position is counted from the frame at the
// last tempo the host gave, or 120 bpm: steps run on instead of stopping after one block.
TEST (TransportTracker, AHostThatGivesOnlyItsFrameIsCountedAtTheLastTempo)
{
    struct Case
    {
        const char* what;
        std::optional<double> earlierTempo; // from a report while stopped, before the start
        bool reportsEveryBlock;
        double expectedBpm;
    };
    const Case cases[] {
        { "no tempo ever given", std::nullopt, false, 120.0 },
        { "no tempo ever given, a report with every block", std::nullopt, true, 120.0 },
        { "the tempo given before the start", 125.0, false, 125.0 },
        { "a tempo that makes no sense is not taken", 0.0, false, 120.0 },
    };
    const std::int64_t start = 100000; // not on a step: the frame is where the music is

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TransportTracker tracker;
        if (c.earlierTempo)
            tracker.positionForBlock (ppqReport (false, 0.0, c.earlierTempo), 256, rate);

        for (int block = 0; block < 400; ++block)
        {
            const std::int64_t time = start + block * 256;
            const auto reported = block == 0 || c.reportsEveryBlock ? std::optional (frameReport (true, time)) : std::nullopt;
            expectPosition (tracker.positionForBlock (reported, 256, rate), true,
                            static_cast<double> (time) * c.expectedBpm / (60.0 * rate), c.expectedBpm);
        }
        EXPECT_FALSE (tracker.positionForBlock (frameReport (false, start + 400 * 256), 256, rate).isPlaying);
        EXPECT_FALSE (tracker.positionForBlock (std::nullopt, 256, rate).isPlaying);
    }
}

// A host that says it plays but gives no quarter notes, no time and no tempo: a position that
// never moved would play the first step and hold its note for ever. The sequencer waits.
TEST (TransportTracker, PlayingWithNothingToCountByStartsNothing)
{
    ReportedTransport playing;
    playing.isPlaying = true;
    TransportTracker tracker;
    for (int block = 0; block < 3; ++block)
        EXPECT_FALSE (tracker.positionForBlock (playing, 256, rate).isPlaying);
}

TEST (TransportTracker, ATimebaseMasterThatLeavesWhileRollingIsFollowedOnAtItsTempo)
{
    TransportTracker tracker;
    tracker.positionForBlock (lv2Report (true, 125.0, 0), 1024, rate);
    for (int block = 1; block < 4; ++block)
        tracker.positionForBlock (std::nullopt, 1024, rate);

    // jalv reports the change of tempo: the frame runs on, with no tempo and no bar any more.
    for (int block = 4; block < 8; ++block)
        expectPosition (tracker.positionForBlock (frameReport (true, block * 1024), 1024, rate), true,
                        block * 1024 / samplesPerBeatAt125, 125.0);
}

TEST (TransportTracker, QuarterNotesReportedNowAndThenAreCarriedOnToo)
{
    TransportTracker tracker;
    tracker.positionForBlock (ppqReport (true, 4.0, 120.0), 600, rate);
    expectPosition (tracker.positionForBlock (std::nullopt, 600, rate), true, 4.025, 120.0);
    expectPosition (tracker.positionForBlock (std::nullopt, 600, rate), true, 4.05, 120.0);
}

TEST (TransportTracker, TheTimeInSamplesGivesThePositionInsideTheReportedBar)
{
    struct Case
    {
        const char* what;
        std::int64_t time;
        double bpm, sampleRate;
        std::optional<std::int64_t> bar;
        int beatsPerBar, beatUnit;
        double expectedPpq;
    };
    const Case cases[] {
        { "bar 3 at 125 bpm, no bar given", 184320, 125.0, 48000.0, std::nullopt, 4, 4, 8.0 },
        { "bar 3, beat 2.5", 218880, 125.0, 48000.0, 2, 4, 4, 9.5 },
        { "44.1 kHz, two and a half beats", 66150, 100.0, 44100.0, 0, 4, 4, 2.5 },
        { "6/8: bars of three quarters", 136080, 125.0, 48000.0, 1, 6, 8, 5.90625 },
        { "one sample before the bar the host already counts", 184319, 125.0, 48000.0, 2, 4, 4, 8.0 },
        { "after an earlier tempo change the time lags: start of the reported bar", 322560, 125.0, 48000.0, 5, 4, 4, 20.0 },
        { "or runs ahead: end of the reported bar", 322560, 125.0, 48000.0, 1, 4, 4, 8.0 },
        { "a time signature that makes no sense is ignored", 184320, 125.0, 48000.0, 7, 0, 4, 8.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (kr417::ppqFromTime (c.time, c.bpm, c.sampleRate, c.bar, c.beatsPerBar, c.beatUnit), c.expectedPpq,
                     1.0e-9)
            << c.what;

        // The tracker uses it for a report that has a tempo and a time but no quarter notes.
        ReportedTransport report;
        report.isPlaying = true;
        report.bpm = c.bpm;
        report.timeInSamples = c.time;
        report.bar = c.bar;
        report.beatsPerBar = c.beatsPerBar;
        report.beatUnit = c.beatUnit;
        TransportTracker tracker;
        expectPosition (tracker.positionForBlock (report, 256, c.sampleRate), true, c.expectedPpq, c.bpm);
    }
}

TEST (TransportTracker, ALocateWhileRollingStartsFromTheNewTime)
{
    TransportTracker tracker;
    tracker.positionForBlock (lv2Report (true, 125.0, 0), 1024, rate);
    for (int block = 1; block < 5; ++block)
        tracker.positionForBlock (std::nullopt, 1024, rate);

    const std::int64_t barThreeBeatTwo = 9 * 23040;
    expectPosition (tracker.positionForBlock (lv2Report (true, 125.0, barThreeBeatTwo), 1024, rate), true, 9.0, 125.0);
    expectPosition (tracker.positionForBlock (std::nullopt, 1024, rate), true, 9.0 + 1024 / samplesPerBeatAt125, 125.0);
}

TEST (TransportTracker, ATempoChangeWhileRollingGoesOnFromWhereTheMusicIs)
{
    TransportTracker tracker;
    tracker.positionForBlock (lv2Report (true, 125.0, 0), 1024, rate);
    for (int block = 1; block < 4; ++block)
        tracker.positionForBlock (std::nullopt, 1024, rate);

    // The time goes on without a gap; only the tempo is new.
    const double atChange = 4096 / samplesPerBeatAt125;
    expectPosition (tracker.positionForBlock (lv2Report (true, 140.0, 4096), 1024, rate), true, atChange, 140.0);
    expectPosition (tracker.positionForBlock (std::nullopt, 1024, rate), true, atChange + 1024.0 * 140.0 / (60.0 * rate),
                    140.0);

    // A host that sends a report with every block (Ardour) is followed the same way.
    expectPosition (tracker.positionForBlock (lv2Report (true, 140.0, 6144), 1024, rate), true,
                    atChange + 2048.0 * 140.0 / (60.0 * rate), 140.0);
}

TEST (TransportTracker, AResetForgetsAPlayingTransport)
{
    TransportTracker tracker;
    tracker.positionForBlock (lv2Report (true, 125.0, 0), 256, rate);
    tracker.reset();
    expectPosition (tracker.positionForBlock (std::nullopt, 256, rate), false, 0.0, 120.0);
}

// A VST3 host gives the time in samples and the quarter notes with every block. While the time
// runs on without a gap at one tempo, the position follows the time: quarter notes that carry
// the host's rounding must not make the steps slip or jitter. A jump, a tempo change, or quarter
// notes that disagree by more than rounding can explain are taken as the host gives them.
TEST (TransportTracker, QuarterNotesWithTheHostsRoundingFollowTheTimeInSamples)
{
    const auto report = [] (std::int64_t time, double ppq, double bpm = 125.0)
    {
        auto r = ppqReport (true, ppq, bpm);
        r.timeInSamples = time;
        return r;
    };
    const double tick = 1.0 / 1920.0;

    TransportTracker tracker;
    expectPosition (tracker.positionForBlock (report (0, 0.0), 256, rate), true, 0.0, 125.0);
    for (int block = 1; block < 400; ++block)
    {
        const auto time = static_cast<std::int64_t> (block) * 256;
        const double exact = static_cast<double> (time) / samplesPerBeatAt125;
        const double rounded = block % 3 == 0 ? exact - 0.9 * tick : exact + 0.4 * tick;
        expectPosition (tracker.positionForBlock (report (time, rounded), 256, rate), true, exact, 125.0);
    }

    // A jump in the quarter notes with the time running on: the host's position is taken.
    expectPosition (tracker.positionForBlock (report (400 * 256, 32.0), 256, rate), true, 32.0, 125.0);
    // From there on, the time again.
    expectPosition (tracker.positionForBlock (report (401 * 256, 32.0 + tick), 256, rate), true,
                    32.0 + 256 / samplesPerBeatAt125, 125.0);
    // A gap in the time (a loop back to the start): the host's position.
    expectPosition (tracker.positionForBlock (report (0, 0.0), 256, rate), true, 0.0, 125.0);
    // A new tempo: the host's position, carried on at the new tempo from there.
    expectPosition (tracker.positionForBlock (report (256, 0.0111, 140.0), 256, rate), true, 0.0111, 140.0);
    expectPosition (tracker.positionForBlock (report (512, 0.0111 + 0.5 * tick, 140.0), 256, rate), true,
                    0.0111 + 256.0 * 140.0 / (60.0 * rate), 140.0);
}

// Ardour gives the time in samples and the quarter notes with every block, and its quarter notes
// carry rounding: they stray from the time by a little that grows or jitters from block to
// block, and the steps slipped with them at 256-sample periods. Here the same host, with two
// kinds of rounding, drives the tracker and the step clock block by block: 64 steps must stay
// within one sample of the grid the time in samples gives.
namespace
{
enum class PpqRounding
{
    singlePrecisionSum, // added up block by block in 32-bit floats: a slip that grows
    beatTicks,          // cut to 1/1920 of a quarter note, the resolution of Ardour's beat time
};

class RoundedQuarterNotes : public testing::TestWithParam<std::tuple<int, PpqRounding>>
{
};
} // namespace

TEST_P (RoundedQuarterNotes, SixtyFourStepsStayWithinOneSampleOfTheGrid)
{
    const auto [period, rounding] = GetParam();
    const auto clock = kr417::makeStepClock (3, 16, 80.0f, rate, 125.0); // 5760 samples a step
    const double stepSamples = clock.stepBeats * clock.samplesPerBeat;

    TransportTracker tracker;
    std::vector<std::int64_t> steps; // the samples steps start on
    int currentStep = -1;
    float summedPpq = 0.0f;
    double worstHostError = 0.0;
    for (std::int64_t time = 0; steps.size() < 64; time += period)
    {
        const double exact = static_cast<double> (time) / samplesPerBeatAt125;
        const double reported = rounding == PpqRounding::singlePrecisionSum ? static_cast<double> (summedPpq)
                                                                           : std::floor (exact * 1920.0) / 1920.0;
        worstHostError = std::max (worstHostError, std::abs (reported - exact) * samplesPerBeatAt125);
        summedPpq += static_cast<float> (period / samplesPerBeatAt125);

        auto report = ppqReport (true, reported, 125.0);
        report.timeInSamples = time;
        const auto position = tracker.positionForBlock (report, period, rate);
        kr417::forEachStepInBlock (clock, position.ppq, period, currentStep, [&] (int offset, int step)
        {
            steps.push_back (time + offset);
            currentStep = step;
            return true;
        });
    }

    double worst = 0.0;
    for (std::size_t k = 0; k < steps.size(); ++k)
        worst = std::max (worst, std::abs (static_cast<double> (steps[k]) - static_cast<double> (k) * stepSamples));
    std::printf ("period %d, quarter notes %s: the host's off its time by up to %.2f samples; steps off the grid by "
                 "up to %.0f samples\n",
                 period, rounding == PpqRounding::singlePrecisionSum ? "summed in floats" : "in 1/1920 ticks",
                 worstHostError, worst);
    EXPECT_LE (worst, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Ardour, RoundedQuarterNotes,
                          testing::Combine (testing::Values (256, 1024),
                                            testing::Values (PpqRounding::singlePrecisionSum, PpqRounding::beatTicks)));

// jack_transport as timebase master adds whole ticks period by period (21 of the 1920 to a beat
// per 256 frames at 125 bpm, where 21.33 are due) and falls behind its frames. A host that passes
// its bar and beat on as quarter notes with every block must not make the steps jump back to it
// now and then: they come evenly, on the grid of the frames, and a locate starts them afresh.
namespace
{
class DriftingMaster : public testing::TestWithParam<int> // the period
{
};
} // namespace

TEST_P (DriftingMaster, StepsComeEvenlyOnTheGridOfTheFrames)
{
    const int period = GetParam();
    const auto clock = kr417::makeStepClock (3, 16, 80.0f, rate, 125.0); // 5760 samples a step
    const auto ticksPerPeriod = static_cast<std::int64_t> (period * 1920 * 125.0 / (60.0 * rate));
    const std::int64_t locateTo = 100 * 5760 + 1000;

    TransportTracker tracker;
    std::vector<std::int64_t> steps; // the frames steps start on
    int currentStep = -1;
    std::int64_t ticks = 0, frame = 0;
    double worstLag = 0.0;
    for (int block = 0; steps.size() < 130; ++block)
    {
        if (block == 600 * 256 / period)
        {
            // A locate: the master works its position out from the frame once, then adds ticks again.
            frame = locateTo;
            ticks = static_cast<std::int64_t> (static_cast<double> (frame) / samplesPerBeatAt125 * 1920.0);
        }
        auto report = ppqReport (true, static_cast<double> (ticks) / 1920.0, 125.0);
        report.timeInSamples = frame;
        worstLag = std::max (worstLag, static_cast<double> (frame) / samplesPerBeatAt125 - *report.ppq);
        const auto position = tracker.positionForBlock (report, period, rate);
        kr417::forEachStepInBlock (clock, position.ppq, period, currentStep, [&] (int offset, int step)
        {
            steps.push_back (frame + offset);
            currentStep = step;
            return true;
        });
        frame += period;
        ticks += ticksPerPeriod;
    }

    // Every step a sixteenth after the one before, give or take the rounding to a sample; only
    // the locate starts a new grid.
    std::vector<std::int64_t> intervals;
    for (std::size_t k = 1; k < steps.size(); ++k)
        if (steps[k - 1] > locateTo || steps[k] < locateTo)
            intervals.push_back (steps[k] - steps[k - 1]);
    const auto [shortest, longest] = std::minmax_element (intervals.begin(), intervals.end());
    std::printf ("period %d: the master's beat lags its frames by up to %.3f quarter notes; %zu step intervals of %lld "
                 "to %lld samples\n",
                 period, worstLag, intervals.size(), static_cast<long long> (*shortest), static_cast<long long> (*longest));
    ASSERT_GT (worstLag, 4.0 / 64.0); // far more than rounding
    EXPECT_GE (*shortest, 5759);
    EXPECT_LE (*longest, 5761);
    EXPECT_EQ (steps[0], 0);
    EXPECT_EQ (std::count (steps.begin(), steps.end(), locateTo), 1);
}

INSTANTIATE_TEST_SUITE_P (JackTransport, DriftingMaster, testing::Values (256, 1024));

// A time no host could reach is not counted on from: the count would overflow.
TEST (TransportTracker, AnAbsurdTimeInSamplesCountsAsNone)
{
    for (const auto time : { std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min() })
    {
        TransportTracker tracker;
        auto report = lv2Report (true, 125.0, 0);
        report.timeInSamples = time;
        report.bar.reset();
        expectPosition (tracker.positionForBlock (report, 8192, rate), true, 0.0, 125.0);
        expectPosition (tracker.positionForBlock (report, 8192, rate), true, 8192 / samplesPerBeatAt125, 125.0);
        EXPECT_FALSE (TransportTracker().positionForBlock (frameReport (true, time), 8192, rate).isPlaying);
    }
}

// Ardour plays a period (and with a count-in, the count-in's bars) before the start, and gives
// its quarter notes there cut towards zero to 1/1920 of a beat, while the time in samples is
// exact. Carried on from such a start, the first step came up to a tick early (4 samples for a
// 256-sample period at 125 bpm). Each case: the period and where the roll starts; the steps must
// start on the samples of the grid that begins at 0.
TEST (TransportTracker, AnArdourCountInReachesTheFirstStepOnItsSample)
{
    struct Case
    {
        int period;
        std::int64_t start;
    };
    const Case cases[] { { 256, -256 }, { 512, -512 }, { 1024, -1024 }, { 256, -184320 - 256 }, { 1024, -93184 } };
    const auto clock = kr417::makeStepClock (3, 16, 80.0f, rate, 125.0); // 5760 samples a step

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "period " << c.period << ", rolling from sample " << c.start);
        TransportTracker tracker;
        std::vector<std::int64_t> steps;
        int currentStep = -1;
        for (std::int64_t time = c.start; steps.size() < 8; time += c.period)
        {
            const double exact = static_cast<double> (time) / samplesPerBeatAt125;
            auto report = ppqReport (true, std::trunc (exact * 1920.0) / 1920.0, 125.0);
            report.timeInSamples = time;
            const auto position = tracker.positionForBlock (report, c.period, rate);
            kr417::forEachStepInBlock (clock, position.ppq, c.period, currentStep, [&] (int offset, int step)
            {
                steps.push_back (time + offset);
                currentStep = step;
                return true;
            });
        }
        for (std::size_t k = 0; k < steps.size(); ++k)
            EXPECT_EQ (steps[k], static_cast<std::int64_t> (k) * 5760) << "step " << k;
    }
}

// Quarter notes that disagree with the time by more than a host's rounding (the tempo changed
// earlier in the song) are the host's position, not the time's.
TEST (TransportTracker, QuarterNotesAfterAnEarlierTempoChangeAreTakenAsTheHostGivesThem)
{
    for (const double offBeats : { 0.002, -0.002, 3.5 })
    {
        SCOPED_TRACE (offBeats);
        const std::int64_t time = 46080; // two beats at 125 bpm
        auto report = ppqReport (true, 2.0 + offBeats, 125.0);
        report.timeInSamples = time;
        TransportTracker tracker;
        expectPosition (tracker.positionForBlock (report, 256, rate), true, 2.0 + offBeats, 125.0);
    }
}
