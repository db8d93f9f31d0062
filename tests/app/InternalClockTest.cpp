#include "app/InternalClock.h"
#include "app/TapTempo.h"
#include "support/ProcessorHarness.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int sixteenthAt125 = 5760; // samples of a sixteenth note at 125 bpm and 48 kHz
constexpr int block = 192;           // divides the sixteenth, so every step starts a block

// The standalone application's set-up: the clock is the processor's only transport, and it
// moves on after every block, as the application's audio callback moves it.
struct StandaloneClock : ProcessorHarness
{
    InternalClock clock;

    StandaloneClock() : ProcessorHarness (rate, block)
    {
        processor.setPlayHead (&clock);
        // bank 2 ("seq_mode" 1) with every step sounding
        kr417::PatternBanks banks;
        banks.ownRhythm[2] = true;
        for (int step = 0; step < 16; ++step)
            banks.gates[kr417::PatternBanks::index (2, step)] = 1;
        kr417::PatternBanks::Blob blob;
        banks.saveToBlob (blob);
        processor.replacePatterns (blob);
        set ("seq_mode", 1.0f);
        set ("seq_on", 1.0f);
        set ("seq_div", 3.0f); // 1/16
        set ("seq_length", 16.0f);
    }

    void play (int numBlocks, const juce::MidiBuffer& firstBlockMidi = {})
    {
        for (int b = 0; b < numBlocks; ++b)
        {
            render (block, b == 0 ? firstBlockMidi : juce::MidiBuffer {});
            clock.advance (block, rate);
        }
    }

    bool anyVoiceHeld() const
    {
        for (const auto& voice : internals (processor).voices)
            if (voice.active)
                return true;
        return false;
    }
};
} // namespace

TEST (InternalClock, StepsFollowTheSixteenthGridAt125Bpm)
{
    StandaloneClock h;
    h.clock.setTempo (125.0);
    h.clock.start();

    constexpr int blocksPerStep = sixteenthAt125 / block;
    for (int step = 0; step < 20; ++step)
        for (int b = 0; b < blocksPerStep; ++b)
        {
            h.play (1);
            ASSERT_EQ (internals (h.processor).currentStep, step % 16) << "block " << b << " of step " << step;
        }
}

TEST (InternalClock, StopReleasesEveryVoiceAndPlayRestartsAtTheFirstStep)
{
    StandaloneClock h;
    h.set ("poly", 1.0f);
    h.clock.setTempo (125.0);
    h.clock.start();
    h.play (sixteenthAt125 / block * 5 + 1); // just into the sixth step, whose note sounds
    ASSERT_TRUE (h.anyVoiceHeld());

    h.clock.stop();
    h.play (1);
    EXPECT_FALSE (h.anyVoiceHeld());
    EXPECT_EQ (internals (h.processor).currentStep, -1);

    h.play (100);
    h.clock.start();
    h.play (1);
    EXPECT_EQ (internals (h.processor).currentStep, 0);
}

TEST (InternalClock, StoppedItReportsOnlyTheTimeAsTheApplicationsPlayerDoes)
{
    InternalClock clock;
    clock.advance (480, rate);
    const auto stopped = clock.getPosition();
    ASSERT_TRUE (stopped.hasValue());
    EXPECT_FALSE (stopped->getIsPlaying());
    EXPECT_FALSE (stopped->getBpm().hasValue());
    EXPECT_FALSE (stopped->getPpqPosition().hasValue());
    EXPECT_EQ (*stopped->getTimeInSamples(), 480);

    clock.setTempo (140.0);
    clock.start();
    const auto started = clock.getPosition();
    EXPECT_TRUE (started->getIsPlaying());
    EXPECT_EQ (*started->getBpm(), 140.0);
    EXPECT_EQ (*started->getPpqPosition(), 0.0);
    EXPECT_EQ (*started->getBarCount(), 0);
    clock.advance (48000 * 3, rate); // seven quarter notes at 140 bpm
    EXPECT_DOUBLE_EQ (*clock.getPosition()->getPpqPosition(), 7.0);
    EXPECT_EQ (*clock.getPosition()->getPpqPositionOfLastBarStart(), 4.0);
}

TEST (InternalClock, TempoStaysWithinTheSequencersRange)
{
    InternalClock clock;
    for (const auto& [asked, kept] : std::vector<std::pair<double, double>> {
             { 125.0, 125.0 }, { 0.0, InternalClock::minimumTempo }, { 1.0e9, InternalClock::maximumTempo },
             { std::numeric_limits<double>::quiet_NaN(), InternalClock::maximumTempo } })
    {
        clock.setTempo (asked);
        EXPECT_EQ (clock.getTempo(), kept) << asked;
    }
}

// The tempo kept in the settings file: a value that is no tempo means the default, not the
// nearest limit ("fast please" became 20 bpm).
TEST (InternalClock, ATempoFromTheSettingsIsANumberInRangeOrTheDefault)
{
    const std::pair<const char*, double> cases[] {
        { "125", 125.0 }, { "97.5", 97.5 }, { " 140.0 ", 140.0 }, { "20", 20.0 }, { "300", 300.0 },
        { "", 120.0 }, { "fast please", 120.0 }, { "140 bpm", 120.0 }, { "-90", 120.0 }, { "19.99", 120.0 },
        { "300.01", 120.0 }, { "1e2", 120.0 }, { "nan", 120.0 }, { "inf", 120.0 }, { "1.2.3", 120.0 }, { ".", 120.0 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (InternalClock::tempoFromText (text), expected) << '"' << text << '"';
}

// The transport bar's TAP: the tempo of the last taps, a long pause starting the count again.
TEST (TapTempo, AveragesTheLastIntervalsAndRestartsAfterAPause)
{
    TapTempo taps;
    EXPECT_FALSE (taps.tap (10.0).has_value());
    EXPECT_NEAR (*taps.tap (10.5), 120.0, 1.0e-9);
    taps.tap (11.0);
    EXPECT_NEAR (*taps.tap (11.4), 60.0 * 3 / 1.4, 1.0e-9);
    for (const double t : { 11.8, 12.2, 12.6 }) // taps 0.4 s apart push the older, slower ones out
        taps.tap (t);
    EXPECT_NEAR (*taps.tap (13.0), 150.0, 1.0e-6);
    EXPECT_FALSE (taps.tap (15.5).has_value()) << "a pause of more than two seconds starts again";
    EXPECT_NEAR (*taps.tap (15.97), 60.0 / 0.47, 1.0e-6); // 127.66 bpm: any tempo, not a list
}
