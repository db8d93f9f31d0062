#include "BankFixtures.h"

#include "sequencer/PatternExport.h"

#include <gtest/gtest.h>

#include <vector>

using kr417::ExportNote;
using kr417::PatternBanks;
using kr417::PlayedStep;
using kr417::SequencerSettings;
using kr417::test::setOwnStep;

namespace
{

using Played = std::array<PlayedStep, 16>;

std::vector<ExportNote> notesOf (const kr417::PatternNoteList& list)
{
    return { list.notes.begin(), list.notes.begin() + list.count };
}

void expectNotes (const kr417::PatternNoteList& list, const std::vector<ExportNote>& expected)
{
    const auto actual = notesOf (list);
    ASSERT_EQ (actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (actual[i].pitch, expected[i].pitch) << "note " << i;
        EXPECT_EQ (actual[i].velocity, expected[i].velocity) << "note " << i;
        EXPECT_NEAR (actual[i].startTick, expected[i].startTick, 1e-9) << "note " << i;
        EXPECT_NEAR (actual[i].endTick, expected[i].endTick, 1e-9) << "note " << i;
    }
}

SequencerSettings exportSettings()
{
    SequencerSettings settings;
    settings.mode = 3; // bank 5
    settings.length = 16;
    settings.division = 3; // 1/16: 240 ticks per step
    settings.gatePercent = 35.0f;
    settings.key = 2;
    settings.minor = false;
    return settings;
}

// Bank 5 plays its own rhythm: an accented root, a rest carrying a stray slide, a note slid
// into the next, and a last step tied into step 0.
PatternBanks storedFixture()
{
    PatternBanks banks;
    setOwnStep (banks, 5, 0, { 0, 0, 1, 1, 1 });
    setOwnStep (banks, 5, 1, { 3, 0, 0, 0, 1 });
    setOwnStep (banks, 5, 4, { 4, 1, 2, 0, 0 });
    setOwnStep (banks, 5, 5, { 7, 0, 1, 0, 1 });
    setOwnStep (banks, 5, 15, { 11, 2, 1, 0, 0 });
    return banks;
}

TEST (PatternExport, StoredPatternWithTiesAccentsAndTheEndCut)
{
    const auto list = kr417::buildPatternNoteList (storedFixture(), Played {}, exportSettings());

    EXPECT_EQ (list.repetitions, 1);
    EXPECT_DOUBLE_EQ (list.lengthQuarters, 4.0);
    expectNotes (list, {
        { 38, 118, 0.0, 84.0 },      // 0.35 of a step
        { 54, 92, 960.0, 1204.8 },   // tied: 1.02 steps
        { 45, 92, 1200.0, 1284.0 },
        { 73, 92, 3600.0, 3830.4 },  // tied into step 0, cut 0.01 quarter before the end
    });
}

// With swing the odd steps of the grid start late and keep their length; a tie into a swung
// step lasts until it starts (and overlaps it as always).
TEST (PatternExport, SwungStepsStartLateKeepTheirLengthAndTiesReachThem)
{
    auto settings = exportSettings();
    settings.swingPercent = 75.0f; // half a step: 120 ticks
    const auto list = kr417::buildPatternNoteList (storedFixture(), Played {}, settings);

    expectNotes (list, {
        { 38, 118, 0.0, 84.0 },
        { 54, 92, 960.0, 1324.8 },   // tied into the swung step 5
        { 45, 92, 1320.0, 1404.0 },  // step 5, late, 0.35 of a step
        { 73, 92, 3720.0, 3830.4 },  // step 15, late, tied into step 0, cut before the end
    });

    // A long gate on a swung note ends where the next step starts, as the voice does.
    settings.gatePercent = 98.0f;
    const auto longGate = kr417::buildPatternNoteList (storedFixture(), Played {}, settings);
    ASSERT_EQ (longGate.count, 4);
    EXPECT_DOUBLE_EQ (longGate.notes[2].endTick, 1440.0);
}

TEST (PatternExport, PlayedNotesAreRepeatedAsPlayed)
{
    Played played {};
    played[2] = { 60, 1, 0, 1 };
    played[3] = { 62, 0, 1, 2 };
    played[5] = { -1, 1, 0, 0 }; // a rest
    played[6] = { 64, 0, 0, 0 }; // gate 0: left out
    played[7] = { 65, 0, 0, 1 };  // tied into step 0 of the next repeat
    played[0] = { 48, 0, 1, 1 };
    played[10] = { 70, 0, 0, 1 }; // beyond the length

    auto settings = exportSettings();
    settings.length = 8; // two quarters: repeated twice to fill a bar
    const auto list = kr417::buildPatternNoteList (storedFixture(), played, settings);

    EXPECT_EQ (list.repetitions, 2);
    expectNotes (list, {
        { 48, 92, 0.0, 84.0 },
        { 60, 118, 480.0, 724.8 },
        { 62, 92, 720.0, 804.0 },
        { 65, 92, 1680.0, 1924.8 },
        { 48, 92, 1920.0, 2004.0 },
        { 60, 118, 2400.0, 2644.8 },
        { 62, 92, 2640.0, 2724.0 },
        { 65, 92, 3600.0, 3830.4 }, // the tie is cut at the end of the file
    });
}

// Overlapping notes of one pitch would be paired wrongly by a MIDI reader: the first note's
// note-off would cut the second short.
TEST (PatternExport, ATieIntoTheSamePitchEndsWhereTheNextNoteStarts)
{
    Played played {};
    played[0] = { 36, 0, 0, 1 };
    played[1] = { 36, 1, 1, 1 }; // slid into from step 0, same pitch
    played[2] = { 41, 0, 1, 1 }; // slid into from step 1, another pitch

    const auto list = kr417::buildPatternNoteList (storedFixture(), played, exportSettings());
    expectNotes (list, {
        { 36, 92, 0.0, 240.0 },
        { 36, 118, 240.0, 484.8 },
        { 41, 92, 480.0, 564.0 },
    });
}

// Every step sits on a whole tick (the division table's step lengths), and a tie into the same
// pitch ends on exactly the tick where the next note starts, in every division and at every
// repeat. A last-bit difference between the two would let a reader pair the wrong events.
TEST (PatternExport, StepsStartOnWholeTicksAndSamePitchTiesMeetTheNextNoteExactly)
{
    constexpr int ticksPerStep[] { 80, 120, 160, 240, 320, 480, 640, 720, 960, 1200, 1280, 1440, 1920, 2880, 3840 };

    Played played {};
    played.fill ({ 36, 0, 1, 1 }); // every step slid into from the one before, all one pitch

    for (int division = 0; division < 15; ++division)
    {
        for (int length = 1; length <= 16; ++length)
        {
            SCOPED_TRACE (testing::Message() << "division " << division << ", " << length << " steps");
            auto settings = exportSettings();
            settings.division = division;
            settings.length = length;

            const auto list = kr417::buildPatternNoteList (PatternBanks {}, played, settings);
            ASSERT_EQ (list.count, list.repetitions * length);
            for (int i = 0; i < list.count; ++i)
            {
                const auto& note = list.notes[static_cast<std::size_t> (i)];
                ASSERT_EQ (note.startTick, static_cast<double> (i * ticksPerStep[division])) << "note " << i;
                if (i + 1 < list.count)
                    ASSERT_EQ (note.endTick, list.notes[static_cast<std::size_t> (i + 1)].startTick) << "note " << i;
                else
                    ASSERT_LT (note.endTick, list.lengthQuarters * 960.0);
            }
        }
    }
}

TEST (PatternExport, PlayedNotesOutsideThePatternFallBackToTheStoredPattern)
{
    Played played {};
    played[12] = { 70, 0, 0, 1 };
    auto settings = exportSettings();
    settings.length = 12;

    const auto list = kr417::buildPatternNoteList (storedFixture(), played, settings);
    EXPECT_EQ (list.repetitions, 4);
    ASSERT_EQ (list.count, 3 * 4) << "steps 0, 4 and 5 in each of four repeats";
    EXPECT_EQ (list.notes[0].pitch, 38);
}

TEST (PatternExport, RepetitionsFillWholeBars)
{
    struct Case
    {
        int length, division, repetitions;
        double quarters;
    };
    const Case cases[] {
        { 16, 3, 1, 4.0 },  { 15, 3, 16, 60.0 }, { 12, 3, 4, 12.0 }, { 16, 0, 3, 4.0 },
        { 7, 0, 1, 7.0 / 12.0 }, { 5, 9, 16, 100.0 }, { 1, 14, 1, 4.0 }, { 3, 13, 4, 36.0 },
    };

    for (const auto& c : cases)
    {
        auto settings = exportSettings();
        settings.length = c.length;
        settings.division = c.division;
        const auto list = kr417::buildPatternNoteList (PatternBanks {}, Played {}, settings);
        EXPECT_EQ (list.repetitions, c.repetitions) << c.length << " steps, division " << c.division;
        EXPECT_NEAR (list.lengthQuarters, c.quarters, 1e-12) << c.length << " steps, division " << c.division;
    }
}

TEST (PatternExport, RepeatedPatternsPlaceEveryRepetition)
{
    PatternBanks banks;
    setOwnStep (banks, 5, 0, { 0, 0, 1, 0, 0 });
    auto settings = exportSettings();
    settings.length = 7;
    settings.division = 0; // seven 1/32 triplets: no whole bar within 16 repeats

    auto list = kr417::buildPatternNoteList (banks, Played {}, settings);
    ASSERT_EQ (list.count, 1);

    settings.length = 12; // twelve 1/32 triplets make a quarter: four repeats fill a bar
    list = kr417::buildPatternNoteList (banks, Played {}, settings);
    ASSERT_EQ (list.repetitions, 4);
    ASSERT_EQ (list.count, 4);
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR (list.notes[static_cast<std::size_t> (c)].startTick, c * 960.0, 1e-9);
}

TEST (PatternExport, GateIsLimitedTo5To98PercentOfAStep)
{
    PatternBanks banks;
    setOwnStep (banks, 5, 0, { 0, 0, 1, 0, 0 });

    struct Case
    {
        float percent;
        double ticks;
    };
    for (const auto& c : { Case { 200.0f, 0.98 * 240 }, Case { 35.0f, 0.35 * 240 }, Case { 10.0f, 0.1 * 240 },
                           Case { 4.0f, 0.05 * 240 } })
    {
        auto settings = exportSettings();
        settings.gatePercent = c.percent;
        const auto list = kr417::buildPatternNoteList (banks, Played {}, settings);
        ASSERT_EQ (list.count, 1);
        EXPECT_NEAR (list.notes[0].endTick - list.notes[0].startTick, c.ticks, 1e-9) << c.percent << " percent";
    }
}

TEST (PatternExport, PitchesWrapIntoTheMidiRange)
{
    Played played {};
    played[0] = { 130, 0, 0, 1 };
    const auto list = kr417::buildPatternNoteList (PatternBanks {}, played, exportSettings());
    ASSERT_EQ (list.count, 1);
    EXPECT_EQ (list.notes[0].pitch, 2);
}

} // namespace
