// Swing: every second step of the grid starts (swing - 50) / 50 of a step late and keeps its
// length, at any block size; slides into and out of a swung step still glide.
#include "sequencer/StepClock.h"
#include "support/MidiOutputCapture.h"
#include "support/SequencerHarness.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr double rate = 48000.0;
constexpr double bpm = 120.0;
const std::vector<int> oddBlocks { 509, 37, 1021, 1, 2999, 250 };

struct SwingCase
{
    float swing;
    int division; // "seq_div": 3 "1/16", 4 "1/8t", 1 "1/32"
};

constexpr float gatePercent = 40.0f; // short enough that a note swung by 75 % still ends before the next step

kr417::StepClock clockFor (int division) { return kr417::makeStepClock (division, 16, gatePercent, rate, bpm); }

double stepSamples (int division)
{
    const auto clock = clockFor (division);
    return clock.stepBeats * clock.samplesPerBeat;
}

// Where step k of the grid starts.
long long expectedOnset (int k, float swing, int division)
{
    const double late = (k % 2 == 1) ? (static_cast<double> (swing) - 50.0) / 50.0 : 0.0;
    return std::llround ((k + late) * stepSamples (division));
}

class SwingTiming : public ::testing::TestWithParam<SwingCase>
{
};
} // namespace

TEST_P (SwingTiming, EverySecondStepStartsLateByTheSwingAndKeepsItsLength)
{
    const auto [swing, division] = GetParam();
    SequencerHarness h (rate, 4096);
    h.set ("seq_div", static_cast<float> (division));
    h.set ("seq_swing", swing);
    h.set ("seq_gate", gatePercent);
    h.play (bpm);

    constexpr int steps = 16;
    const auto messages = captureMidiOutput (h, std::llround (steps * stepSamples (division)), oddBlocks);
    const auto ons = noteOns (messages);
    ASSERT_EQ (static_cast<int> (ons.size()), steps);

    const auto gate = static_cast<long long> (clockFor (division).gateSamples);
    for (int k = 0; k < steps; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (ons[static_cast<std::size_t> (k)].sample, expectedOnset (k, swing, division));
        // The gate countdown releases the voice gate - 1 samples after the note's first sample.
        const auto on = std::find_if (messages.begin(), messages.end(), [&] (const auto& m)
                                      { return m.on && m.sample == ons[static_cast<std::size_t> (k)].sample; });
        const auto off = noteOffAfter (messages, static_cast<std::size_t> (on - messages.begin()));
        EXPECT_EQ (off - ons[static_cast<std::size_t> (k)].sample, gate - 1);
    }
    if (division == 3 && (swing == 50.0f || swing == 66.67f))
    {
        std::printf ("swing %.2f %%, 1/16 at 120 bpm: onsets", static_cast<double> (swing));
        for (int k = 0; k < 4; ++k)
            std::printf (" %lld", ons[static_cast<std::size_t> (k)].sample);
        std::printf ("\n");
    }
}

INSTANTIATE_TEST_SUITE_P (
    SwingTable, SwingTiming,
    ::testing::ValuesIn ([]
                         {
                             std::vector<SwingCase> cases;
                             for (const float swing : { 50.0f, 54.0f, 62.5f, 66.67f, 75.0f })
                                 for (const int division : { 3, 4, 1 })
                                     cases.push_back ({ swing, division });
                             return cases;
                         }()),
    [] (const auto& testCase)
    {
        return "Swing" + std::to_string (static_cast<int> (std::lround (testCase.param.swing * 100.0f))) + "Div"
             + std::to_string (testCase.param.division);
    });

// Step 2 slides into the swung step 3, which slides into step 4: the voice is held throughout,
// and changes pitch where each step plays; on the MIDI output each next note starts before the
// one it slides from ends.
TEST (Swing, SlidesIntoAndOutOfASwungStepStillGlide)
{
    SequencerHarness h (rate, 4096);
    h.set ("seq_swing", 66.67f);
    h.setStep (3, 1, true);
    h.setStep (4, 1, true);
    h.banks.notes[kr417::PatternBanks::index (SequencerHarness::playedBank, 3)] = 2;
    h.banks.notes[kr417::PatternBanks::index (SequencerHarness::playedBank, 4)] = 4;
    h.play (bpm);

    const double step = stepSamples (3);
    const auto swungOnset = expectedOnset (3, 66.67f, 3);
    std::vector<int> voiceNoteAt; // voice 0's note after each one-sample block from step 2 to step 5
    bool releasedBetween = false;
    const auto messages = captureMidiOutput (h, std::llround (6 * step), { 1 }, [&] (long long sample)
    {
        if (sample > std::llround (2 * step) && sample <= std::llround (5 * step) - 1300)
            releasedBetween = releasedBetween || ! h.voiceHeld();
        if (sample == swungOnset || sample == swungOnset + 1 || sample == std::llround (4 * step)
            || sample == std::llround (4 * step) + 1)
            voiceNoteAt.push_back (internals (h.processor).voices[0].note);
    });
    EXPECT_FALSE (releasedBetween) << "the voice was released between the tied steps";
    ASSERT_EQ (voiceNoteAt.size(), 4u);
    EXPECT_NE (voiceNoteAt[0], voiceNoteAt[1]) << "the pitch changes at the swung onset, not before";
    EXPECT_NE (voiceNoteAt[2], voiceNoteAt[3]) << "and again where step 4 plays";

    const auto ons = noteOns (messages);
    ASSERT_GE (ons.size(), 5u);
    EXPECT_EQ (ons[3].sample, swungOnset);
    EXPECT_EQ (ons[4].sample, std::llround (4 * step));
    for (const int k : { 2, 3 })
    {
        // The note of step k ends after the next one started: they overlap, so a receiver glides.
        const auto at = std::find_if (messages.begin(), messages.end(), [&] (const auto& m)
                                      { return m.on && m.sample == ons[static_cast<std::size_t> (k)].sample; });
        const auto end = noteOffAfter (messages, static_cast<std::size_t> (at - messages.begin()));
        EXPECT_GT (end, ons[static_cast<std::size_t> (k) + 1].sample) << "step " << k;
        EXPECT_LT (end, ons[static_cast<std::size_t> (k) + 1].sample + std::llround (0.05 * step)) << "step " << k;
    }
}
