#include "support/ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
constexpr int playedBank = 2; // "seq_mode" 1 plays bank 2

// A playing transport at 120 bpm and 48 kHz over a known pattern: bank 2 with its own rhythm,
// every step a root note that sounds, unaccented and not slid, unless the test changes it.
struct Sequencer : ProcessorHarness
{
    kr417::PatternBanks banks;

    Sequencer()
    {
        banks.ownRhythm[playedBank] = true;
        for (int step = 0; step < 16; ++step)
            banks.gates[kr417::PatternBanks::index (playedBank, step)] = 1;
        set ("seq_on", 1.0f);
        set ("seq_mode", 1.0f);
        set ("seq_div", 3.0f); // 1/16
        set ("seq_gate", 80.0f);
        set ("seq_length", 16.0f);
        set ("seq_key", 0.0f);
    }

    void setStep (int step, int gate, bool slide = false)
    {
        banks.gates[kr417::PatternBanks::index (playedBank, step)] = gate;
        banks.slides[kr417::PatternBanks::index (playedBank, step)] = slide ? 1 : 0;
    }

    void play (double bpm = 120.0, double ppq = 0.0)
    {
        kr417::PatternBanks::Blob blob;
        banks.saveToBlob (blob);
        processor.replacePatterns (blob);
        startTransport (bpm, ppq);
    }

    bool voiceHeld() const { return processor.voices[0].active; }
};
} // namespace

TEST (SequencerPlayback, SixteenthsAt120BpmReleaseAfterTheGateUnlessTied)
{
    Sequencer h;
    h.setStep (2, 1, true); // step 1 ties into step 2
    h.play();

    h.render (4799);
    EXPECT_TRUE (h.voiceHeld());
    EXPECT_EQ (h.processor.currentStep, 0);
    h.render (1);
    EXPECT_FALSE (h.voiceHeld());

    h.render (1201); // through sample 6000, the second step
    EXPECT_TRUE (h.voiceHeld());
    EXPECT_EQ (h.processor.currentStep, 1);
    h.render (6000); // step 1 is held into step 2, which slides in
    EXPECT_TRUE (h.voiceHeld());
    EXPECT_EQ (h.processor.currentStep, 2);
}

TEST (SequencerPlayback, TheGateNeverLastsLessThanSixteenSamples)
{
    Sequencer h;
    h.set ("seq_div", 0.0f); // 1/32t
    h.set ("seq_gate", 10.0f);
    h.play (2000.0);
    h.render (15);
    EXPECT_TRUE (h.voiceHeld());
    h.render (1);
    EXPECT_FALSE (h.voiceHeld());
}

TEST (SequencerPlayback, ATransportStartingMidStepPlaysThatStepAtOnce)
{
    Sequencer h;
    h.play (120.0, 0.1);
    h.render (1);
    EXPECT_EQ (h.processor.currentStep, 0);
    h.render (3599); // 0.15 beat later is sample 3600
    EXPECT_EQ (h.processor.currentStep, 0);
    h.render (1);
    EXPECT_EQ (h.processor.currentStep, 1);
}

TEST (SequencerPlayback, LengthFiveWrapsToStepZero)
{
    Sequencer h;
    h.set ("seq_length", 5.0f);
    h.play();
    std::vector<int> steps;
    for (int block = 0; block < 7; ++block)
    {
        h.render (6000);
        steps.push_back (h.processor.currentStep);
    }
    EXPECT_EQ (steps, (std::vector<int> { 0, 1, 2, 3, 4, 0, 1 }));
}

TEST (SequencerPlayback, AHeldKeyTransposesTheFollowingSteps)
{
    Sequencer h;
    h.play();
    h.render (6000);
    const int rootNote = h.processor.stepDisplay[0].note.load();
    ASSERT_GE (rootNote, 0);
    EXPECT_EQ (rootNote % 12, 0);

    h.render (6000, ProcessorHarness::noteOn (76)); // E, any octave
    EXPECT_EQ (h.processor.stepDisplay[1].note.load(), rootNote + 4);
    h.render (6000, ProcessorHarness::noteOff (76));
    EXPECT_EQ (h.processor.stepDisplay[2].note.load(), rootNote);
}

TEST (SequencerPlayback, ARestReleasesAtOnceEvenWithALongGate)
{
    Sequencer h;
    h.set ("seq_gate", 200.0f);
    h.setStep (1, 0);
    h.play();
    h.render (6000);
    EXPECT_TRUE (h.voiceHeld());
    h.render (1);
    EXPECT_FALSE (h.voiceHeld());
    EXPECT_EQ (h.processor.stepDisplay[1].note.load(), -1);
    EXPECT_EQ (h.processor.stepDisplay[1].gate.load(), 0);
}

TEST (SequencerPlayback, StoppingOrSwitchingOffReleasesEveryHeldVoice)
{
    for (const bool switchOff : { false, true })
    {
        Sequencer h;
        h.set ("seq_gate", 200.0f);
        h.play();
        h.render (100);
        ASSERT_TRUE (h.voiceHeld());

        if (switchOff)
            h.set ("seq_on", 0.0f);
        else
            h.transport.playing = false;
        h.render (16);
        EXPECT_FALSE (h.voiceHeld());
        EXPECT_EQ (h.processor.currentStep, -1);
        EXPECT_EQ (h.processor.gateCountdown, -1);
    }
}

TEST (SequencerPlayback, APreRollWrapsIntoThePattern)
{
    Sequencer h;
    h.play (120.0, -0.3); // 1.2 sixteenths before the start
    h.render (1);
    EXPECT_EQ (h.processor.currentStep, 14);
}
