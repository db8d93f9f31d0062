#include "../support/ProcessorHarness.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

// A regeneration is worked out ahead over the blocks before the request; what the request hands
// over must be exactly one whole generatePatterns of the live patterns at that moment.
namespace
{
kr417::PatternBanks::Blob blobOf (const kr417::PatternBanks& banks)
{
    kr417::PatternBanks::Blob blob {};
    banks.saveToBlob (blob);
    return blob;
}

struct RequestCase
{
    int blocksBefore;      // blocks played between the last change and the request
    bool reseedMeanwhile;  // the live engine changed behind the prepared work's back
};

class PreparedRegeneration : public ::testing::TestWithParam<RequestCase> {};

TEST_P (PreparedRegeneration, HandsOverWhatOneWholeGenerationGives)
{
    const auto& c = GetParam();
    ProcessorHarness h;
    h.render (32); // takes the default sound's patterns
    internals (h.processor).patterns.seed (4242);
    internals (h.processor).generateRequested = true;
    h.render (32); // a first regeneration; the next one is prepared from here on
    for (int b = 0; b < c.blocksBefore; ++b)
        h.render (32);
    if (c.reseedMeanwhile)
        internals (h.processor).patterns.seed (77);

    auto expected = internals (h.processor).patterns;
    expected.generatePatterns (0.25f);
    internals (h.processor).generateRequested = true;
    h.render (32);

    EXPECT_EQ (h.processor.currentPatternBlob(), blobOf (expected));
    EXPECT_TRUE (internals (h.processor).patterns.rng == expected.rng) << "the engine continues from the same place";

    // The next one, requested in the block right after, continues the same sequence.
    expected.generatePatterns (0.25f);
    internals (h.processor).generateRequested = true;
    h.render (32);
    EXPECT_EQ (h.processor.currentPatternBlob(), blobOf (expected));
}

INSTANTIATE_TEST_SUITE_P (Cases, PreparedRegeneration,
                          ::testing::Values (RequestCase { 0, false }, RequestCase { 1, false }, RequestCase { 7, false },
                                             RequestCase { 40, false }, RequestCase { 40, true }));

TEST (PreparedRegenerationLoad, ALoadedPatternSetIsWhatTheNextRegenerationStartsFrom)
{
    ProcessorHarness h;
    for (int b = 0; b < 40; ++b)
        h.render (32);
    kr417::PatternBanks loaded;
    loaded.seed (5);
    loaded.generatePatterns (1.0f);
    h.processor.replacePatterns (blobOf (loaded));
    h.render (32);
    ASSERT_EQ (h.processor.currentPatternBlob(), blobOf (loaded));

    auto expected = internals (h.processor).patterns;
    expected.generatePatterns (0.25f);
    internals (h.processor).generateRequested = true;
    h.render (32);
    EXPECT_EQ (h.processor.currentPatternBlob(), blobOf (expected));
}
} // namespace
