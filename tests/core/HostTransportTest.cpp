#include "support/SequencerHarness.h"

#include "sequencer/StepClock.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// The sequencer under a host that reports its transport as JUCE's LV2 wrapper does with jalv:
// a position only when something changes, with the time in samples but no quarter notes.
namespace
{
constexpr double tempo = 125.0;
constexpr std::int64_t stepSamples = 5760; // a sixteenth at 125 bpm and 48 kHz
constexpr std::int64_t barSamples = 16 * stepSamples;

// The step that should be under a sample of a transport that plays from sample 0.
int stepAt (std::int64_t sample, int length)
{
    return kr417::wrapStep (sample / stepSamples, length);
}

class ChangeOnlyTransport : public testing::TestWithParam<int> // the block size
{
};
} // namespace

TEST_P (ChangeOnlyTransport, StepsStartEvery5760Samples)
{
    const int blockSize = GetParam();
    SequencerHarness h (48000.0, blockSize);
    h.playReportingOnlyChanges (tempo);

    for (std::int64_t end = blockSize; end <= 6 * 48000; end += blockSize)
    {
        h.render (blockSize);
        ASSERT_EQ (internals (h.processor).currentStep, stepAt (end - 1, 16)) << "in the block ending at sample " << end;
    }
}

TEST_P (ChangeOnlyTransport, SoundsExactlyAsUnderAHostThatGivesQuarterNotesEveryBlock)
{
    const int blockSize = GetParam();
    SequencerHarness changesOnly (48000.0, blockSize);
    SequencerHarness everyBlock (48000.0, blockSize);
    changesOnly.setStep (5, 0);       // a rest
    everyBlock.setStep (5, 0);
    changesOnly.setStep (9, 1, true); // a slide
    everyBlock.setStep (9, 1, true);
    internals (changesOnly.processor).noiseRandom.setSeed (417);
    internals (everyBlock.processor).noiseRandom.setSeed (417);
    changesOnly.playReportingOnlyChanges (tempo);
    everyBlock.play (tempo);

    for (int block = 0; block < 2 * 48000 / blockSize; ++block)
    {
        const auto heard = changesOnly.render (blockSize);
        const auto expected = everyBlock.render (blockSize);
        const auto* a = heard.getReadPointer (0);
        const auto* b = expected.getReadPointer (0);
        const auto firstDifference = std::mismatch (a, a + blockSize, b).first - a;
        ASSERT_EQ (firstDifference, blockSize) << "in block " << block;
    }
}

TEST_P (ChangeOnlyTransport, AStopReleasesEveryVoice)
{
    const int blockSize = GetParam();
    SequencerHarness h (48000.0, blockSize);
    h.set ("poly", 1.0f);
    h.set ("seq_gate", 200.0f); // no gate release: notes are held until a step or a stop ends them
    h.render (blockSize, ProcessorHarness::noteOn (40));
    h.render (blockSize, ProcessorHarness::noteOn (47)); // held from before the start

    std::vector<int> heldBeforeStart;
    for (int v = 0; v < KR417Processor::numVoices; ++v)
        if (internals (h.processor).voices[static_cast<size_t> (v)].active)
            heldBeforeStart.push_back (v);
    ASSERT_EQ (heldBeforeStart.size(), 2u);

    h.playReportingOnlyChanges (tempo);
    for (int block = 0; block < 48000 / blockSize; ++block)
    {
        h.render (blockSize); // blocks without a report are no stop
        for (const int v : heldBeforeStart)
            ASSERT_TRUE (internals (h.processor).voices[static_cast<size_t> (v)].active) << "voice " << v << ", block " << block;
    }

    h.transport.change (false, h.transport.timeInSamples);
    h.render (blockSize);
    for (const auto& voice : internals (h.processor).voices)
        EXPECT_FALSE (voice.active);
    EXPECT_EQ (internals (h.processor).currentStep, -1);

    h.render (blockSize); // and it stays stopped
    EXPECT_EQ (internals (h.processor).currentStep, -1);
}

TEST_P (ChangeOnlyTransport, ALocateToBarThreeRestartsOnTheRightStep)
{
    struct Case
    {
        int length;
        double beatInBar;
    };
    const Case cases[] { { 16, 0.0 }, { 16, 1.5 }, { 5, 0.0 }, { 7, 1.0 } };
    const int blockSize = GetParam();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "length " << c.length << ", beat " << c.beatInBar);
        SequencerHarness h (48000.0, blockSize);
        h.set ("seq_length", static_cast<float> (c.length));
        h.playReportingOnlyChanges (tempo);
        for (int block = 0; block < 29000 / blockSize; ++block)
            h.render (blockSize);

        const auto target = 2 * barSamples + static_cast<std::int64_t> (c.beatInBar * 4 * stepSamples);
        ASSERT_NE (internals (h.processor).currentStep, stepAt (target, c.length)) << "the locate would not show";

        h.transport.change (true, target);
        for (std::int64_t played = blockSize; played <= 48000; played += blockSize)
        {
            h.render (blockSize);
            ASSERT_EQ (internals (h.processor).currentStep, stepAt (target + played - 1, c.length)) << played << " samples after";
        }
    }
}

// JACK without a timebase master, through jalv: the frame and whether it rolls, only when they
// change; no tempo and no bar. The sequencer plays from the frame at 120 bpm, as the standalone
// does on its own clock, every note ends at its gate, and the stop leaves nothing sounding.
TEST_P (ChangeOnlyTransport, WithoutATempoStepsRunFromTheFrameAt120BpmAndEveryNoteEnds)
{
    constexpr std::int64_t stepAt120 = 6000;
    constexpr std::int64_t start = 100000; // not on a step
    const int blockSize = GetParam();
    SequencerHarness h (48000.0, blockSize);
    h.playReportingOnlyChanges (std::nullopt, start);

    std::vector<bool> released (64, false); // per step: the voice let go before the next step
    for (std::int64_t end = start + blockSize; end <= start + 40 * stepAt120; end += blockSize)
    {
        h.render (blockSize);
        const auto step = (end - 1) / stepAt120;
        ASSERT_EQ (internals (h.processor).currentStep, kr417::wrapStep (step, 16)) << "in the block ending at frame " << end;
        if (! h.voiceHeld())
            released[static_cast<size_t> (step % 64)] = true;
    }
    for (std::int64_t step = start / stepAt120 + 1; step < (start + 40 * stepAt120) / stepAt120; ++step)
        EXPECT_TRUE (released[static_cast<size_t> (step % 64)]) << "the note of step " << step << " was held";

    h.transport.change (false, h.transport.timeInSamples);
    h.render (blockSize);
    for (const auto& voice : internals (h.processor).voices)
        EXPECT_FALSE (voice.active);
}

INSTANTIATE_TEST_SUITE_P (HostTransport, ChangeOnlyTransport, testing::Values (256, 1024));
