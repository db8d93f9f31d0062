/*
 * Tests the random pattern generator of PatternBanks: each test calls seed before generatePatterns
 * with a chance of taking a template, then checks the per-bank rows (notes, octaves, gates,
 * accents, slides, ownRhythm) and the density-level rows. Later calls to generatePatterns keep
 * drawing from the seeded sequence, so one seeded object yields a new set of banks on every call.
 * The checks range from exact values and a hash for one seed, through properties that must hold
 * for every seed, to rates counted over hundreds of generations and compared within five standard
 * deviations.
 */
#include "BankFixtures.h"

#include "sequencer/PatternTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>

using kr417::PatternBanks;
using kr417::test::blobOf;

namespace
{

// The property tests run over these four seeds so that each rule is checked on several independent
// random sequences, not just one lucky draw.
constexpr std::uint32_t seeds[] { 1u, 1234u, 987654321u, 0xdeadbeefu };

// Builds a fresh set of banks, seeds it and generates once, so equal seed and probability must
// give byte-identical banks; EachCallContinuesTheSameSequence compares against this.
PatternBanks generated (std::uint32_t seed, float probability)
{
    PatternBanks banks;
    banks.seed (seed);
    banks.generatePatterns (probability);
    return banks;
}

// Counts the steps of one bank whose note and octave are both 0, which these tests treat as a
// pinned root; the result lies in 0..16.
int rootSteps (const PatternBanks& banks, int bank)
{
    int count = 0;
    for (int step = 0; step < 16; ++step)
    {
        const auto i = PatternBanks::index (bank, step);
        count += banks.notes[i] == 0 && banks.octaves[i] == 0 ? 1 : 0;
    }
    return count;
}

// 64-bit FNV-1a over the serialized banks, with the standard offset basis and prime, so one number
// pins every byte of every bank and level.
std::uint64_t fnv1a (const PatternBanks::Blob& blob)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (auto byte : blob)
        hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// Pins the order of draws: these values were cross-checked against an independent model of the
// generation written from the algorithm's description, with its own Mersenne Twister.
TEST (PatternGenerator, Seed1234GivesTheKnownPatterns)
{
    const auto banks = generated (1234u, 0.25f);

    // At this seed and a 0.25 chance only banks 8 and 9 took a template; the rest are random
    // banks.
    const std::array<bool, 16> ownRhythm { false, false, false, false, false, false, false, false,
                                          true,  true,  false, false, false, false, false, false };
    const std::array<std::int32_t, 16> bank0Notes { 3, 11, 2, 7, 8, 0, 10, 6, 9, 0, 5, 4, 5, 2, 6, 11 };
    const std::array<std::int32_t, 16> bank0Octaves { 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0 };
    const std::array<std::int32_t, 16> level0Gates { 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };

    EXPECT_EQ (banks.ownRhythm, ownRhythm);
    // Bank 0 and density level 0 fill the first sixteen entries of their rows, so comparing
    // sixteen values from begin() checks exactly that bank or level.
    EXPECT_TRUE (std::equal (bank0Notes.begin(), bank0Notes.end(), banks.notes.begin()));
    EXPECT_TRUE (std::equal (bank0Octaves.begin(), bank0Octaves.end(), banks.octaves.begin()));
    EXPECT_TRUE (std::equal (level0Gates.begin(), level0Gates.end(), banks.densityGates.begin()));
    // The hash covers all sixteen banks and levels, so any change in the number or order of draws
    // anywhere shows up here even when bank 0 is unchanged.
    EXPECT_EQ (fnv1a (blobOf (banks)), 5406479639738455079ull);
}

TEST (PatternGenerator, EachCallContinuesTheSameSequence)
{
    PatternBanks twice;
    twice.seed (77u);
    twice.generatePatterns (0.25f);
    // The first call after seeding must match a freshly seeded set; the second call must differ,
    // proving it draws further instead of reseeding.
    const auto first = blobOf (twice);
    twice.generatePatterns (0.25f);

    EXPECT_EQ (first, blobOf (generated (77u, 0.25f)));
    EXPECT_NE (blobOf (twice), first);
}

// Bank b must pin at least b + 1 root steps, so roots grow with the bank index up to all sixteen
// in bank 15; this holds for random banks (0), template banks (1) and a mix (0.25).
TEST (PatternGenerator, BankBHasAtLeastBPlusOneRootStepsAndBank15IsAllRoots)
{
    for (auto seed : seeds)
        for (float probability : { 0.0f, 0.25f, 1.0f })
        {
            const auto banks = generated (seed, probability);
            for (int bank = 0; bank < 16; ++bank)
                EXPECT_GE (rootSteps (banks, bank), bank + 1) << "seed " << seed << " bank " << bank;
            EXPECT_EQ (rootSteps (banks, 15), 16);
        }
}

// The probability is the per-bank chance of taking a template: at 0 no bank sets ownRhythm, at 1
// every bank does.
TEST (PatternGenerator, ProbabilityZeroMakesOnlyRandomBanksAndOneOnlyTemplateBanks)
{
    for (auto seed : seeds)
    {
        const auto allRandom = generated (seed, 0.0f);
        const auto allTemplates = generated (seed, 1.0f);
        for (int bank = 0; bank < 16; ++bank)
        {
            EXPECT_FALSE (allRandom.ownRhythm[static_cast<std::size_t> (bank)]);
            EXPECT_TRUE (allTemplates.ownRhythm[static_cast<std::size_t> (bank)]);
        }
    }
}

// Root pinning touches only notes and octaves, so a template bank's rhythm rows are exactly
// one template's, and its other steps keep that template's notes.
TEST (PatternGenerator, TemplateBanksCopyATemplate)
{
    for (auto seed : seeds)
    {
        const auto banks = generated (seed, 1.0f);
        for (int bank = 0; bank < 16; ++bank)
        {
            const auto matches = std::any_of (kr417::patternTemplates.begin(), kr417::patternTemplates.end(),
                                              [&] (const kr417::PatternTemplate& t) {
                for (int step = 0; step < 16; ++step)
                {
                    const auto i = PatternBanks::index (bank, step);
                    const auto s = static_cast<std::size_t> (step);
                    // A step holding note 0 at octave 0 may have been pinned to the root, so only
                    // its rhythm is compared; the rhythm rows must match one template on every
                    // step.
                    const bool pinned = banks.notes[i] == 0 && banks.octaves[i] == 0;
                    if (banks.gates[i] != t.gates[s] || banks.accents[i] != t.accents[s]
                        || banks.slides[i] != t.slides[s])
                        return false;
                    if (! pinned && (banks.notes[i] != t.notes[s] || banks.octaves[i] != t.octaves[s]))
                        return false;
                }
                return true;
            });
            EXPECT_TRUE (matches) << "seed " << seed << " bank " << bank;
        }
    }
}

TEST (PatternGenerator, RandomBanksDealDistinctPositionsAndSmallOctaves)
{
    for (auto seed : seeds)
    {
        const auto banks = generated (seed, 0.0f);
        // Bank 0 has a single pinned step, so at most one dealt position is overwritten.
        std::set<int> firstTwelve, lastFour;
        for (int step = 0; step < 16; ++step)
        {
            const auto i = PatternBanks::index (0, step);
            (step < 12 ? firstTwelve : lastFour).insert (banks.notes[i]);
            EXPECT_GE (banks.octaves[i], -1);
            EXPECT_LE (banks.octaves[i], 1);
        }
        // Random notes are dealt as distinct values within the first twelve and the last four
        // steps; one duplicate is allowed in each group because the pinned root may overwrite a
        // dealt value.
        EXPECT_GE (firstTwelve.size(), 11u);
        EXPECT_GE (lastFour.size(), 3u);
        // In every random bank notes stay within 0..11 and octaves within -1..1, whatever the
        // seed.
        for (int bank = 0; bank < 16; ++bank)
            for (int step = 0; step < 16; ++step)
            {
                const auto i = PatternBanks::index (bank, step);
                EXPECT_TRUE (banks.notes[i] >= 0 && banks.notes[i] <= 11);
                EXPECT_TRUE (banks.octaves[i] >= -1 && banks.octaves[i] <= 1);
            }
    }
}

// 20 percent of the steps draw an octave from -1, 0 and 1; bank 0's single pinned step resets
// one step in sixteen to octave 0, so each of -1 and 1 appears on 1/15 * 15/16 = 1/16 of its steps.
TEST (PatternGenerator, RandomOctavesAreRareAndEvenlySpread)
{
    constexpr int generations = 400;
    PatternBanks banks;
    banks.seed (99u);
    int down = 0, up = 0;
    for (int g = 0; g < generations; ++g)
    {
        banks.generatePatterns (0.0f);
        for (int step = 0; step < 16; ++step)
        {
            const auto octave = banks.octaves[PatternBanks::index (0, step)];
            down += octave == -1 ? 1 : 0;
            up += octave == 1 ? 1 : 0;
        }
    }
    const double trials = generations * 16.0;
    // Five standard deviations of a binomial proportion: with p = 0.0625 over 400 * 16 = 6400
    // steps that is 5 * sqrt(0.0586 / 6400), about 0.0151.
    const double tolerance = 5.0 * std::sqrt (0.0625 * 0.9375 / trials);
    EXPECT_NEAR (down / trials, 0.0625, tolerance);
    EXPECT_NEAR (up / trials, 0.0625, tolerance);
}

// Fills the rhythm rows with values from 3 upwards, which no template holds (the template tests
// bound them to 0..2), so a row equals its old value exactly when the generator left it alone.
TEST (PatternGenerator, RandomBanksKeepTheirOldRhythmRows)
{
    PatternBanks banks;
    for (std::size_t i = 0; i < banks.gates.size(); ++i)
    {
        banks.gates[i] = static_cast<std::int32_t> (i % 7) + 3;
        banks.accents[i] = static_cast<std::int32_t> (i % 5) + 3;
        banks.slides[i] = static_cast<std::int32_t> (i % 3) + 3;
    }
    // Copied before seeding so the comparison sees the rows as they were before any generation.
    const auto before = banks;
    banks.seed (5u);
    banks.generatePatterns (0.25f);

    int randomBanks = 0;
    for (int bank = 0; bank < 16; ++bank)
    {
        const bool own = banks.ownRhythm[static_cast<std::size_t> (bank)];
        randomBanks += own ? 0 : 1;
        for (int step = 0; step < 16; ++step)
        {
            const auto i = PatternBanks::index (bank, step);
            const bool kept = banks.gates[i] == before.gates[i] && banks.accents[i] == before.accents[i]
                              && banks.slides[i] == before.slides[i];
            EXPECT_EQ (kept, ! own) << "bank " << bank << " step " << step;
        }
    }
    // The seed and chance must give both kinds of bank, otherwise the kept-versus-own check would
    // exercise only one side.
    EXPECT_GT (randomBanks, 0);
    EXPECT_LT (randomBanks, 16);
}

TEST (PatternGenerator, StepZeroOfEveryDensityLevelSounds)
{
    for (auto seed : seeds)
    {
        const auto banks = generated (seed, 0.25f);
        for (int level = 0; level < 16; ++level)
        {
            const auto gate = banks.densityGates[PatternBanks::index (level, 0)];
            // Step 0 of every density level must sound, with either gate value, for every seed.
            EXPECT_TRUE (gate == 1 || gate == 2) << "level " << level;
        }
    }
}

// Over many generations each level's rows follow its chances: notes 5 + 6L percent on steps
// 1..15, accents 10 + 4L, slides 5 + 3L, and 30 percent of the sounding steps with gate 2.
TEST (PatternGenerator, DensityTablesFollowTheirChancesPerLevel)
{
    constexpr int generations = 400;
    PatternBanks banks;
    banks.seed (2024u);

    std::array<int, 16> sounding {}, accents {}, slides {}, doubleGates {}, allSounding {};
    for (int g = 0; g < generations; ++g)
    {
        banks.generatePatterns (0.25f);
        for (std::size_t level = 0; level < 16; ++level)
            for (int step = 0; step < 16; ++step)
            {
                const auto i = PatternBanks::index (static_cast<int> (level), step);
                const auto gate = banks.densityGates[i];
                // Step 0 is left out of the note rate because it always sounds; allSounding keeps
                // it and serves as the denominator for the share of gate 2.
                sounding[level] += step > 0 && gate != 0 ? 1 : 0;
                allSounding[level] += gate != 0 ? 1 : 0;
                doubleGates[level] += gate == 2 ? 1 : 0;
                accents[level] += banks.densityAccents[i];
                slides[level] += banks.densitySlides[i];
            }
    }

    // Five standard deviations of a binomial proportion: a wrong chance of even a few percent
    // fails, a correct one practically never does (and the seed is fixed anyway).
    const auto expectRate = [] (int hits, int trials, double percent, const char* what, std::size_t level) {
        const double p = percent / 100.0;
        // For level 0 notes, p = 0.05 over 6000 steps gives 5 * sqrt(0.0475 / 6000), about 0.0141.
        const double tolerance = 5.0 * std::sqrt (p * (1.0 - p) / trials);
        EXPECT_NEAR (static_cast<double> (hits) / trials, p, tolerance) << what << " at level " << level;
    };

    for (std::size_t level = 0; level < 16; ++level)
    {
        const auto l = static_cast<double> (level);
        // At level 15 the expected rates are notes 95, accents 70 and slides 50 percent.
        expectRate (sounding[level], generations * 15, 5.0 + 6.0 * l, "notes", level);
        expectRate (accents[level], generations * 16, 10.0 + 4.0 * l, "accents", level);
        expectRate (slides[level], generations * 16, 5.0 + 3.0 * l, "slides", level);
        expectRate (doubleGates[level], allSounding[level], 30.0, "gate 2", level);
    }
}

} // namespace
