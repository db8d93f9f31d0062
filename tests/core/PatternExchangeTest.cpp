#include "support/ProcessorHarness.h"
#include "support/EngineInternals.h"
#include "support/WholePattern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (PatternExchange, ALoadIsVisibleToSaversAtOnceAndToPlaybackFromTheNextBlock)
{
    ProcessorHarness h;
    const auto loaded = wholePatternAtOctave (1);
    h.processor.replacePatterns (loaded);
    EXPECT_EQ (h.processor.currentPatternBlob(), loaded);

    h.render (8);
    PatternExchange::Blob playing;
    internals (h.processor).patterns.saveToBlob (playing);
    EXPECT_EQ (playing, loaded);
    EXPECT_EQ (h.processor.currentPatternBlob(), loaded);
}

TEST (PatternExchange, AGenerationOnTheAudioThreadReachesSavers)
{
    ProcessorHarness h;
    h.processor.replacePatterns (wholePatternAtOctave (0));
    h.render (8);
    internals (h.processor).generateRequested = true;
    h.render (8);
    PatternExchange::Blob playing;
    internals (h.processor).patterns.saveToBlob (playing);
    EXPECT_EQ (h.processor.currentPatternBlob(), playing);
}

namespace
{
// The one note that a pattern from wholePatternAtOctave plays on every step; -1 for a mix.
int noteOfWholePattern (const KR417Processor& processor)
{
    const int first = internals (processor).stepDisplay[0].note.load();
    for (const auto& step : internals (processor).stepDisplay)
        if (step.note.load() != first)
            return -1;
    return first;
}
} // namespace

// Loads race with playback and saving; every block must play one whole pattern of the two
// being loaded, and every saved copy must be one whole pattern. Which of the two a block plays
// depends on timing, so both are accepted.
TEST (PatternExchange, ConcurrentLoadsAreNeverSeenHalfDone)
{
    const PatternExchange::Blob low = wholePatternAtOctave (0), high = wholePatternAtOctave (1);
    constexpr int onePass = 96000; // sixteen sixteenth steps at 120 bpm and 48 kHz

    ProcessorHarness h (48000.0, onePass);
    h.set ("seq_on", 1.0f);
    h.set ("seq_mode", 1.0f);
    h.set ("seq_div", 3.0f);
    h.set ("seq_length", 16.0f);
    h.startTransport (120.0);

    h.processor.replacePatterns (high);
    h.render (onePass);
    const int highNote = noteOfWholePattern (h.processor);
    h.processor.replacePatterns (low);
    h.render (onePass);
    const int lowNote = noteOfWholePattern (h.processor);
    ASSERT_GE (lowNote, 0);
    ASSERT_GE (highNote, 0);
    ASSERT_NE (lowNote, highNote);

    std::atomic<bool> done { false };
    std::atomic<int> tornSaves { 0 };
    std::thread loader ([&]
    {
        for (int i = 0; ! done.load(); ++i)
        {
            h.processor.replacePatterns (i % 2 == 0 ? high : low);
            const auto saved = h.processor.currentPatternBlob();
            if (saved != low && saved != high)
                ++tornSaves;
        }
    });

    int badBlocks = 0;
    for (int block = 0; block < 40; ++block)
    {
        h.render (onePass);
        const int note = noteOfWholePattern (h.processor);
        if (note != lowNote && note != highNote)
        {
            ++badBlocks;
            juce::String notes;
            for (const auto& step : internals (h.processor).stepDisplay)
                notes << step.note.load() << " ";
            ADD_FAILURE() << "block " << block << " played " << notes;
        }
    }
    done = true;
    loader.join();

    EXPECT_EQ (badBlocks, 0);
    EXPECT_EQ (tornSaves.load(), 0);
}
