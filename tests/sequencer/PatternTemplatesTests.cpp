/*
 * Checks the patternTemplates table: every step's values fall in the ranges the player reads,
 * selected entries decode to exact values, certain pairs of templates share all rows but the ones
 * they are meant to vary, and no two templates are identical.
 */
#include "sequencer/PatternTemplates.h"

#include <gtest/gtest.h>

using kr417::patternTemplates;

namespace
{

TEST (PatternTemplates, EveryStepHoldsAValueThePlayerUnderstands)
{
    for (std::size_t t = 0; t < patternTemplates.size(); ++t)
    {
        const auto& pattern = patternTemplates[t];
        for (std::size_t s = 0; s < 16; ++s)
        {
            EXPECT_TRUE (pattern.notes[s] >= 0 && pattern.notes[s] <= 11) << "template " << t;
            // Template octaves may reach 2, one above the -1..1 range the generator tests allow in
            // random banks.
            EXPECT_TRUE (pattern.octaves[s] >= -1 && pattern.octaves[s] <= 2) << "template " << t;
            EXPECT_TRUE (pattern.gates[s] >= 0 && pattern.gates[s] <= 2) << "template " << t;
            EXPECT_TRUE (pattern.accents[s] == 0 || pattern.accents[s] == 1) << "template " << t;
            EXPECT_TRUE (pattern.slides[s] == 0 || pattern.slides[s] == 1) << "template " << t;
        }
    }
}

// Hexadecimal notes and '-' octaves are the characters a decoding slip would get wrong.
TEST (PatternTemplates, TextRowsDecodeHexNotesAndMinusOctaves)
{
    const auto& t13 = patternTemplates[13]; // notes 0435690b42650a66, octaves 00000-0-00000-00
    const std::array<std::int8_t, 16> notes13 { 0, 4, 3, 5, 6, 9, 0, 11, 4, 2, 6, 5, 0, 10, 6, 6 };
    const std::array<std::int8_t, 16> octaves13 { 0, 0, 0, 0, 0, -1, 0, -1, 0, 0, 0, 0, 0, -1, 0, 0 };
    EXPECT_EQ (t13.notes, notes13);
    EXPECT_EQ (t13.octaves, octaves13);
    // These single cells pin a gate of 1 and octaves of 1 and 2, values the decoding checks of
    // template 13 above do not cover.
    EXPECT_EQ (patternTemplates[28].gates[15], 1);
    EXPECT_EQ (patternTemplates[16].octaves[15], 1);
    EXPECT_EQ (patternTemplates[14].octaves[1], 2);
}

TEST (PatternTemplates, NearTwinsDifferOnlyWhereIntended)
{
    const auto& t18 = patternTemplates[18];
    const auto& t19 = patternTemplates[19];
    EXPECT_EQ (t18.notes, t19.notes);
    EXPECT_EQ (t18.octaves, t19.octaves);
    EXPECT_EQ (t18.accents, t19.accents);
    EXPECT_EQ (t18.slides, t19.slides);
    // Templates 18 and 19 must differ only in the gate of step 4, where 18 holds 2 and 19 holds 1.
    for (std::size_t s = 0; s < 16; ++s)
        EXPECT_EQ (t18.gates[s] == t19.gates[s], s != 4) << "step " << s;
    EXPECT_EQ (t18.gates[4], 2);
    EXPECT_EQ (t19.gates[4], 1);

    const auto& t26 = patternTemplates[26];
    const auto& t27 = patternTemplates[27];
    EXPECT_EQ (t26.notes, t27.notes);
    EXPECT_EQ (t26.octaves, t27.octaves);
    EXPECT_EQ (t26.accents, t27.accents);
    // Templates 26 and 27 share notes, octaves and accents but must differ in both gates and
    // slides.
    EXPECT_NE (t26.gates, t27.gates);
    EXPECT_NE (t26.slides, t27.slides);
}

TEST (PatternTemplates, AllTemplatesAreDistinct)
{
    // Compares every unordered pair once over all five rows; a duplicate would make the
    // generator's choice of template redundant.
    for (std::size_t a = 0; a < patternTemplates.size(); ++a)
        for (std::size_t b = a + 1; b < patternTemplates.size(); ++b)
        {
            const auto& x = patternTemplates[a];
            const auto& y = patternTemplates[b];
            const bool same = x.notes == y.notes && x.octaves == y.octaves && x.gates == y.gates
                              && x.accents == y.accents && x.slides == y.slides;
            EXPECT_FALSE (same) << "templates " << a << " and " << b;
        }
}

} // namespace
