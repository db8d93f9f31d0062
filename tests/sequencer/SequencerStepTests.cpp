/*
 * Tests resolveStep, which turns one step of the bank selected by the mode into a note number and
 * rhythm flags from the settings and an optional held note, and nextStepTies, which says whether
 * the step after a given one, wrapping at the pattern length, is tied into. Mode 3 selects bank 5
 * throughout. A bank with its own rhythm uses its stored rows; otherwise the density rows decide,
 * filtered by the notes, slide and accent settings.
 */
#include "BankFixtures.h"

#include "sequencer/SequencerStep.h"

#include <gtest/gtest.h>

using kr417::PatternBanks;
using kr417::SequencerSettings;
using kr417::test::setOwnStep;

namespace
{

constexpr int modeOfBank5 = 3; // modeToBank[2] == 5

SequencerSettings settingsForBank5()
{
    SequencerSettings settings;
    settings.mode = modeOfBank5;
    settings.key = 0;
    settings.minor = false;
    return settings;
}

TEST (ResolveStep, BuildsOnTheHeldNotesPitchClassOtherwiseOnTheKey)
{
    PatternBanks banks;
    setOwnStep (banks, 5, 3, { 4, 1, 2, 1, 0 }); // position 4 (E in major), octave 1
    auto settings = settingsForBank5();
    settings.key = 2;

    struct Case
    {
        int heldNote;
        int expected;
    };
    // The note is root + scale interval + 36 + 12 * octave. With no held note (-1) the root is key
    // 2: 2 + 4 + 48 = 54. Held 64 and 52 both have pitch class 4, giving 56, and held 0 counts as
    // a held note with pitch class 0, giving 52.
    const Case cases[] { { -1, 2 + 4 + 48 }, { 64, 4 + 4 + 48 }, { 52, 4 + 4 + 48 }, { 12, 0 + 4 + 48 }, { 0, 0 + 4 + 48 } };

    for (const auto& c : cases)
    {
        const auto step = kr417::resolveStep (banks, 3, settings, c.heldNote);
        EXPECT_EQ (step.note, c.expected) << "held " << c.heldNote;
        EXPECT_EQ (step.rhythm.gate, 2);
        EXPECT_TRUE (step.rhythm.accent);
        EXPECT_FALSE (step.rhythm.slide);
    }

    settings.minor = true;
    // In minor, scale position 4 lies 3 semitones above the root, so the same step gives 53.
    EXPECT_EQ (kr417::resolveStep (banks, 3, settings, -1).note, 2 + 3 + 48);
}

TEST (ResolveStep, ARestHasNoNoteButKeepsItsFlags)
{
    PatternBanks banks;
    setOwnStep (banks, 5, 6, { 7, 0, 0, 1, 1 });
    // A gate of 0 yields note -1, yet the stored accent and slide flags are still reported.
    const auto step = kr417::resolveStep (banks, 6, settingsForBank5(), -1);
    EXPECT_EQ (step.rhythm.gate, 0);
    EXPECT_EQ (step.note, -1);
    EXPECT_TRUE (step.rhythm.accent);
    EXPECT_TRUE (step.rhythm.slide);
}

TEST (ResolveStep, DensityBanksUseTheDensityParameters)
{
    PatternBanks banks; // bank 5 without its own rhythm
    const auto i = PatternBanks::index (15, 8);
    banks.densityGates[i] = 1;
    banks.densitySlides[i] = 1;
    banks.densityAccents[i] = 1;
    auto settings = settingsForBank5();
    settings.notes = 16;
    settings.slide = 5; // threshold of step 8 is 4
    settings.accent = 56; // threshold of step 8 is 56

    const auto step = kr417::resolveStep (banks, 8, settings, -1);
    EXPECT_EQ (step.rhythm.gate, 1);
    EXPECT_TRUE (step.rhythm.slide);
    EXPECT_FALSE (step.rhythm.accent);
    // Note 0 at octave 0 with key 0 gives the bare base of 36.
    EXPECT_EQ (step.note, 36);

    settings.notes = 15;
    // Lowering notes from 16 to 15 silences the same step, so notes acts as a threshold on the
    // density gate.
    EXPECT_EQ (kr417::resolveStep (banks, 8, settings, -1).rhythm.gate, 0);
}

TEST (NextStepTies, OnlyASoundingSlidNextStepTiesAndTheLengthWraps)
{
    PatternBanks banks;
    setOwnStep (banks, 5, 0, { 0, 0, 1, 0, 1 }); // sounds, slid into
    setOwnStep (banks, 5, 2, { 0, 0, 0, 0, 1 }); // slide on a rest: no tie
    setOwnStep (banks, 5, 3, { 0, 0, 2, 0, 0 }); // sounds, not slid
    setOwnStep (banks, 5, 5, { 0, 0, 1, 0, 0 });
    auto settings = settingsForBank5();

    settings.length = 5;
    // With length 5 the step after 4 wraps to 0, which sounds and is slid into, so it ties; step 2
    // is slid into but is a rest, and step 3 sounds but is not slid into.
    EXPECT_TRUE (kr417::nextStepTies (banks, 4, settings)) << "the step after 4 is 0";
    EXPECT_FALSE (kr417::nextStepTies (banks, 1, settings));
    EXPECT_FALSE (kr417::nextStepTies (banks, 2, settings));

    settings.length = 16;
    EXPECT_FALSE (kr417::nextStepTies (banks, 4, settings)) << "the step after 4 is 5";
    EXPECT_TRUE (kr417::nextStepTies (banks, 15, settings));

    settings.length = 1;
    // With length 1 the step after 0 is step 0 itself.
    EXPECT_TRUE (kr417::nextStepTies (banks, 0, settings)) << "a one-step pattern ties into itself";
}

} // namespace
