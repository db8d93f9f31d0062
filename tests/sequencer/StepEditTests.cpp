#include "sequencer/ModeToBank.h"
#include "sequencer/SequencerStep.h"
#include "sequencer/StepEdit.h"

#include <gtest/gtest.h>

namespace
{
using namespace kr417;

// Every bank takes its rhythm from the density tables.
PatternBanks densityBanks()
{
    PatternBanks banks;
    banks.seed (417);
    banks.generatePatterns (0.0f);
    // Stale own rows, as a bank keeps them from an earlier template: they must not leak in.
    for (auto& gate : banks.gates)
        gate = 2;
    for (auto& slide : banks.slides)
        slide = 1;
    return banks;
}

struct Thinning
{
    int accent, slide;
};
constexpr Thinning thinnings[] { { 0, 0 }, { 1, 1 }, { 20, 60 }, { 50, 30 }, { 99, 14 }, { 100, 100 } };
constexpr StepChange changes[] { StepChange::gate, StepChange::accent, StepChange::slide, StepChange::noteUp,
                                 StepChange::noteDown, StepChange::octaveUp, StepChange::octaveDown };
} // namespace

// The first edit of a density bank keeps every other step playing exactly what it played.
TEST (StepEdit, TheFirstEditOfADensityBankLeavesEveryOtherStepAsItPlayed)
{
    const auto original = densityBanks();
    int edits = 0;
    for (int level = 1; level <= 16; ++level)
        for (const auto& thinning : thinnings)
            for (const auto change : changes)
            {
                SequencerSettings settings;
                settings.mode = 1 + (level % 16);
                settings.notes = level;
                settings.accent = thinning.accent;
                settings.slide = thinning.slide;
                const int edited = (level * 5) % 16;

                auto banks = original;
                if (! editStep (banks, edited, change, settings))
                    continue; // at an end of the scale or the octave range
                ++edits;
                EXPECT_TRUE (banks.ownRhythm[static_cast<std::size_t> (bankForMode (settings.mode))]);
                for (int step = 0; step < PatternBanks::numSteps; ++step)
                {
                    if (step == edited)
                        continue;
                    const auto before = resolveStep (original, step, settings, -1);
                    const auto after = resolveStep (banks, step, settings, -1);
                    const auto where = ::testing::Message() << "level " << level << ", accent " << thinning.accent
                                                            << ", slide " << thinning.slide << ", step " << step;
                    EXPECT_EQ (after.rhythm.gate != 0, before.rhythm.gate != 0) << where;
                    EXPECT_EQ (after.rhythm.accent, before.rhythm.accent) << where;
                    EXPECT_EQ (after.rhythm.slide, before.rhythm.slide) << where;
                    EXPECT_EQ (after.note, before.note) << where;
                }
            }
    EXPECT_GT (edits, 16 * 6 * 5);
}

TEST (StepEdit, EachChangeDoesWhatItSaysAndStopsAtTheEnds)
{
    PatternBanks banks;
    SequencerSettings settings; // mode 12: bank 14, minor
    const int bank = bankForMode (settings.mode);
    const auto at = PatternBanks::index (bank, 3);
    banks.ownRhythm[static_cast<std::size_t> (bank)] = true;
    banks.notes[at] = 1; // heard as the root in both scales

    ASSERT_TRUE (editStep (banks, 3, StepChange::noteUp, settings));
    EXPECT_EQ (banks.notes[at], 2);
    ASSERT_TRUE (editStep (banks, 3, StepChange::noteUp, settings));
    EXPECT_EQ (banks.notes[at], 3); // the minor third, the scale's next note
    EXPECT_FALSE (editStep (banks, 0, StepChange::noteDown, settings)); // the root is the lowest
    for (int i = 0; i < 3; ++i)
        editStep (banks, 3, StepChange::octaveUp, settings);
    EXPECT_EQ (banks.octaves[at], highestOctave);
    EXPECT_FALSE (editStep (banks, 3, StepChange::octaveUp, settings));
    EXPECT_TRUE (editStep (banks, 3, StepChange::gate, settings));
    EXPECT_EQ (banks.gates[at], 1);
    EXPECT_TRUE (editStep (banks, 3, StepChange::slide, settings));
    EXPECT_TRUE (editStep (banks, 3, StepChange::slide, settings));
    EXPECT_EQ (banks.slides[at], 0);
}

// A pasted pattern plays in its new mode exactly as it played in the old one.
TEST (StepEdit, APastedPatternPlaysAsItDidWhereItWasCopied)
{
    auto banks = densityBanks();
    SequencerSettings from;
    from.mode = 3;
    from.notes = 9;
    auto to = from;
    to.mode = 7;
    pastePattern (banks, bankForMode (to.mode), copyPattern (banks, from));
    for (int step = 0; step < PatternBanks::numSteps; ++step)
    {
        const auto copied = resolveStep (banks, step, from, -1);
        const auto pasted = resolveStep (banks, step, to, -1);
        EXPECT_EQ (pasted.note, copied.note) << step;
        EXPECT_EQ (pasted.rhythm.gate != 0, copied.rhythm.gate != 0) << step;
        EXPECT_EQ (pasted.rhythm.accent, copied.rhythm.accent) << step;
        EXPECT_EQ (pasted.rhythm.slide, copied.rhythm.slide) << step;
    }
}
