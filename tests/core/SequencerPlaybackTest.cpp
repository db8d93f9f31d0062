#include "support/SequencerHarness.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

TEST (SequencerPlayback, SixteenthsAt120BpmReleaseAfterTheGateUnlessTied)
{
    SequencerHarness h;
    h.setStep (2, 1, true); // step 1 ties into step 2
    h.play();

    h.render (4799);
    EXPECT_TRUE (h.voiceHeld());
    EXPECT_EQ (internals (h.processor).currentStep, 0);
    h.render (1);
    EXPECT_FALSE (h.voiceHeld());

    h.render (1201); // through sample 6000, the second step
    EXPECT_TRUE (h.voiceHeld());
    EXPECT_EQ (internals (h.processor).currentStep, 1);
    h.render (6000); // step 1 is held into step 2, which slides in
    EXPECT_TRUE (h.voiceHeld());
    EXPECT_EQ (internals (h.processor).currentStep, 2);
}

TEST (SequencerPlayback, TheGateNeverLastsLessThanSixteenSamples)
{
    SequencerHarness h;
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
    SequencerHarness h;
    h.play (120.0, 0.1);
    h.render (1);
    EXPECT_EQ (internals (h.processor).currentStep, 0);
    h.render (3599); // 0.15 beat later is sample 3600
    EXPECT_EQ (internals (h.processor).currentStep, 0);
    h.render (1);
    EXPECT_EQ (internals (h.processor).currentStep, 1);
}

TEST (SequencerPlayback, LengthFiveWrapsToStepZero)
{
    SequencerHarness h;
    h.set ("seq_length", 5.0f);
    h.play();
    std::vector<int> steps;
    for (int block = 0; block < 7; ++block)
    {
        h.render (6000);
        steps.push_back (internals (h.processor).currentStep);
    }
    EXPECT_EQ (steps, (std::vector<int> { 0, 1, 2, 3, 4, 0, 1 }));
}

TEST (SequencerPlayback, AHeldKeyTransposesTheFollowingSteps)
{
    SequencerHarness h;
    h.play();
    h.render (6000);
    const int rootNote = internals (h.processor).stepDisplay[0].note.load();
    ASSERT_GE (rootNote, 0);
    EXPECT_EQ (rootNote % 12, 0);

    h.render (6000, ProcessorHarness::noteOn (76)); // E, any octave
    EXPECT_EQ (internals (h.processor).stepDisplay[1].note.load(), rootNote + 4);
    h.render (6000, ProcessorHarness::noteOff (76));
    EXPECT_EQ (internals (h.processor).stepDisplay[2].note.load(), rootNote);
}

TEST (SequencerPlayback, ARestReleasesAtOnceEvenWithALongGate)
{
    SequencerHarness h;
    h.set ("seq_gate", 200.0f);
    h.setStep (1, 0);
    h.play();
    h.render (6000);
    EXPECT_TRUE (h.voiceHeld());
    h.render (1);
    EXPECT_FALSE (h.voiceHeld());
    EXPECT_EQ (internals (h.processor).stepDisplay[1].note.load(), -1);
    EXPECT_EQ (internals (h.processor).stepDisplay[1].gate.load(), 0);
}

TEST (SequencerPlayback, StoppingOrSwitchingOffReleasesEveryHeldVoice)
{
    for (const bool switchOff : { false, true })
    {
        SequencerHarness h;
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
        EXPECT_EQ (internals (h.processor).currentStep, -1);
        EXPECT_EQ (internals (h.processor).gateCountdown, -1);
    }
}

// Ardour starts its transport one period before bar 1 (ppq about -0.0104 at 125 bpm with a
// 256-sample period). Nothing plays before the start; step 0 starts on the sample where the
// position reaches 0, with no glide from a note that should never have sounded.
TEST (SequencerPlayback, APreRollPlaysNothingBeforeTheStart)
{
    for (int period : { 256, 1024 })
    {
        SequencerHarness h (48000.0, period);
        h.set ("porta", 10.0f); // a glide would show at once
        const double samplesPerBeat = 48000.0 * 60.0 / 125.0;
        h.play (125.0, -period / samplesPerBeat);

        h.render (period);
        EXPECT_EQ (internals (h.processor).triggerCounter, 0) << "a step before the start, period " << period;
        EXPECT_FALSE (h.voiceHeld());

        h.render (1);
        EXPECT_EQ (internals (h.processor).currentStep, 0) << period;
        ASSERT_TRUE (h.voiceHeld());
        EXPECT_EQ (internals (h.processor).triggerCounter, 1) << period;
        EXPECT_EQ (internals (h.processor).voices[0].frequency, internals (h.processor).voices[0].targetFrequency)
            << "step 0 glides from a stray note, period " << period;
    }

    // A start between two boundaries before 0: the boundary at 0 falls inside the first block.
    SequencerHarness h;
    h.play (120.0, -0.3); // 7200 samples before the start
    h.render (7200);
    EXPECT_EQ (internals (h.processor).currentStep, -1);
    EXPECT_EQ (internals (h.processor).triggerCounter, 0);
    h.render (1);
    EXPECT_EQ (internals (h.processor).currentStep, 0);
}
