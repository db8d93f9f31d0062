/*
 * Tests how PatternBanks turns stored steps into played ones. stepRhythm takes a bank's own rhythm
 * when it has one and otherwise the density row at seqNotes - 1, thinning accent and slide
 * candidates by per-step thresholds. stepNoteNumber adds key, scale position and octave to a base
 * of 36, with positions reduced into one octave and snapped onto the scale by ScaleTable.
 * bankForMode gives each of the 16 modes its own bank.
 */
#include "BankFixtures.h"

#include "sequencer/ModeToBank.h"
#include "sequencer/ScaleTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using kr417::PatternBanks;
using kr417::ScaleTable;

namespace
{

// A bank without its own rhythm whose density rows (at level seqNotes - 1) offer an accent and
// a slide candidate on every sounding step.
PatternBanks densityFixture (int level)
{
    // Only row level is filled; every other density row stays zero.
    PatternBanks banks;
    for (int step = 0; step < 16; ++step)
    {
        const auto i = PatternBanks::index (level, step);
        banks.densityGates[i] = 1;
        banks.densityAccents[i] = 1;
        banks.densitySlides[i] = 1;
    }
    return banks;
}

std::vector<int> stepsWhere (const PatternBanks& banks, int seqAccent, int seqSlide, bool wantSlide)
{
    std::vector<int> steps;
    for (int step = 0; step < 16; ++step)
    {
        // Bank 4 has no own rhythm, and seqNotes 1 selects density row 0, the row densityFixture
        // (0) fills.
        const auto rhythm = banks.stepRhythm (4, step, 1, seqAccent, seqSlide);
        if (wantSlide ? rhythm.slide : rhythm.accent)
            steps.push_back (step);
    }
    return steps;
}

TEST (StepRhythm, AccentAndSlideCandidatesAreThinnedByScatteredThresholds)
{
    const auto banks = densityFixture (0);

    // Each step has its own threshold, and a step gains an accent once the amount passes it: at
    // 50, steps 0 to 7 and 15 are accented. Amount 1 accents step 0 alone, while 0 accents nothing
    // and 100 accents every step.
    EXPECT_EQ (stepsWhere (banks, 50, 0, false), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 15 }));
    EXPECT_EQ (stepsWhere (banks, 0, 30, true), (std::vector<int> { 0, 1, 2, 8, 9 }));
    // Small amounts show the lowest thresholds: accents fall on steps 0 and 15, slides on 0 and 8.
    EXPECT_EQ (stepsWhere (banks, 6, 5, false), (std::vector<int> { 0, 15 }));
    EXPECT_EQ (stepsWhere (banks, 6, 5, true), (std::vector<int> { 0, 8 }));
    EXPECT_EQ (stepsWhere (banks, 1, 1, false), (std::vector<int> { 0 }));
    EXPECT_TRUE (stepsWhere (banks, 0, 0, false).empty());
    EXPECT_TRUE (stepsWhere (banks, 0, 0, true).empty());
    EXPECT_EQ (stepsWhere (banks, 100, 100, false).size(), 16u);
    EXPECT_EQ (stepsWhere (banks, 100, 100, true).size(), 16u);
    // The highest thresholds: accent 98 on step 14, slide 95 on step 15.
    EXPECT_EQ (stepsWhere (banks, 98, 0, false).size(), 15u);
    EXPECT_EQ (stepsWhere (banks, 99, 0, false).size(), 16u);
    EXPECT_EQ (stepsWhere (banks, 0, 95, true).size(), 15u);
    EXPECT_EQ (stepsWhere (banks, 0, 96, true).size(), 16u);
}

TEST (StepRhythm, DensityLevelIsSeqNotesMinusOne)
{
    PatternBanks banks;
    // Each row holds a distinct gate value at step 3, so the returned gate shows which row was
    // read: seqNotes 5 gives 5, from row 4.
    for (int level = 0; level < 16; ++level)
        banks.densityGates[PatternBanks::index (level, 3)] = level + 1;

    for (int seqNotes = 1; seqNotes <= 16; ++seqNotes)
        EXPECT_EQ (banks.stepRhythm (0, 3, seqNotes, 50, 30).gate, seqNotes);
}

TEST (StepRhythm, OwnRhythmIgnoresTheDensityParameters)
{
    PatternBanks banks;
    kr417::test::setOwnStep (banks, 6, 15, { 0, 0, 2, 1, 1 });
    kr417::test::setOwnStep (banks, 6, 14, { 0, 0, 0, 1, 0 });
    // A gate in density row 0 at step 14 must not leak into the own rhythm, where step 14 stays a
    // rest.
    banks.densityGates[PatternBanks::index (0, 14)] = 1;

    for (int seqNotes : { 1, 16 })
        for (int amount : { 0, 100 })
        {
            const auto step15 = banks.stepRhythm (6, 15, seqNotes, amount, amount);
            EXPECT_EQ (step15.gate, 2);
            EXPECT_TRUE (step15.accent);
            EXPECT_TRUE (step15.slide);
            const auto step14 = banks.stepRhythm (6, 14, seqNotes, amount, amount);
            EXPECT_EQ (step14.gate, 0);
            EXPECT_TRUE (step14.accent); // an accent on a rest is kept as it is
        }
}

TEST (StepNoteNumber, KeyScaleAndOctave)
{
    struct Case
    {
        int key, position, octave;
        bool minor;
        int expected;
    };
    // The note is 36 + key + scale semitones + 12 * octave. For key 2, position 4 and octave 1,
    // major gives 36 + 2 + 4 + 12 = 54, while minor lowers 4 to 3 for 53. Position 12 reduces to
    // 0, and octave -128 gives 36 - 1536 = -1500 with no clamping.
    const Case cases[] {
        { 0, 0, 0, false, 36 },   { 0, 0, 0, true, 36 },   { 2, 4, 1, false, 54 },
        { 2, 4, 1, true, 53 },    { 11, 11, 2, true, 82 }, { 0, 10, -1, false, 35 },
        { 5, -1, 0, true, 52 },   // a foreign negative position reduces to 11
        { 0, -13, 0, false, 47 }, // -13 reduces to 11 as well
        { 0, 12, 0, true, 36 },   { 0, 0, -128, false, 12 * -125 },
    };

    for (const auto& c : cases)
    {
        PatternBanks banks;
        const auto i = PatternBanks::index (9, 7);
        banks.notes[i] = c.position;
        banks.octaves[i] = c.octave;
        EXPECT_EQ (banks.stepNoteNumber (9, 7, c.key, c.minor), c.expected)
            << "key " << c.key << " position " << c.position << " octave " << c.octave;
    }
}

TEST (ScaleTable, EachRowMapsOntoItsSevenNotes)
{
    const std::set<int> minorNotes { 0, 2, 3, 5, 7, 8, 11 };
    const std::set<int> majorNotes { 0, 2, 4, 5, 7, 8, 11 };

    for (bool minor : { true, false })
    {
        const auto& scale = minor ? minorNotes : majorNotes;
        std::set<int> reached;
        for (int position = 0; position < 12; ++position)
        {
            const int semitones = ScaleTable::semitones (position, minor);
            reached.insert (semitones);
            // Positions outside the scale fall to the note below, except 10, which rises to 11.
            if (scale.count (position) != 0)
                EXPECT_EQ (semitones, position) << "a scale note maps to itself";
            else if (position == 10)
                EXPECT_EQ (semitones, 11);
            else
                EXPECT_EQ (semitones, position - 1) << "position " << position << " falls to the note below";
        }
        // Every row reaches exactly its scale notes and nothing else.
        EXPECT_EQ (reached, scale);
    }
}

TEST (ModeToBank, ModesPlayEveryBankOnceWithTheRootCountsOfTheModeFace)
{
    const int rootStepsPerMode[] { 3, 1, 6, 4, 2, 9, 7, 5, 12, 10, 8, 15, 13, 11, 14, 16 };
    std::set<int> banks;
    for (int mode = 1; mode <= 16; ++mode)
    {
        const int bank = kr417::bankForMode (mode);
        banks.insert (bank);
        // The bank is one less than the mode's root step count: mode 1 plays bank 2 and mode 2
        // plays bank 0.
        EXPECT_EQ (bank + 1, rootStepsPerMode[mode - 1]) << "mode " << mode;
    }
    EXPECT_EQ (banks.size(), 16u);
    EXPECT_EQ (kr417::bankForMode (16), 15);
    EXPECT_EQ (kr417::bankForMode (2), 0);
    EXPECT_EQ (kr417::bankForMode (17), kr417::bankForMode (1)); // AND 15 wraps
}

} // namespace
