#include "support/ProcessorHarness.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

TEST (Processor, AcceptsMonoAndStereoOutputsOnlyAndHasNoInput)
{
    KR417Processor processor;
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");

    const auto supports = [&processor] (const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        return processor.checkBusesLayoutSupported (layout);
    };
    EXPECT_TRUE (supports (juce::AudioChannelSet::stereo()));
    EXPECT_TRUE (supports (juce::AudioChannelSet::mono()));
    EXPECT_FALSE (supports (juce::AudioChannelSet::quadraphonic()));
}

TEST (Processor, IdentifiesItselfToTheHost)
{
    KR417Processor processor;
    EXPECT_EQ (processor.getName(), "KR-417 Squelchforge");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi()); // the sequencer's notes
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.5);
    EXPECT_EQ (processor.getNumPrograms(), 128);
}

TEST (Processor, SelectingTheCurrentProgramAgainDoesNothing)
{
    KR417Processor processor;
    processor.setCurrentProgram (processor.getCurrentProgram());
    EXPECT_EQ (internals (processor).pendingProgram.load(), -1);
    EXPECT_FALSE (processor.isUpdatePending());

    processor.setCurrentProgram (5);
    EXPECT_EQ (internals (processor).pendingProgram.load(), 5);
    EXPECT_TRUE (processor.isUpdatePending());
    processor.cancelPendingUpdate();
}

TEST (Processor, PrepareToPlayFreesEveryVoice)
{
    ProcessorHarness h;
    h.set ("seq_on", 0.0f);
    h.set ("poly", 1.0f);
    h.render (64, ProcessorHarness::noteOn (60));
    h.render (64, ProcessorHarness::noteOn (64));
    ASSERT_TRUE (internals (h.processor).voices[0].active);

    h.processor.prepareToPlay (44100.0, 256);
    for (const auto& voice : internals (h.processor).voices)
        EXPECT_FALSE (voice.active);
    EXPECT_EQ (internals (h.processor).currentStep, -1);
}

// A note held through prepareToPlay loses its voice's note number, so no later note-off can
// find it; the voice must be released right there, or it drones at its reset pitch for good.
TEST (Processor, PrepareToPlayReleasesAVoiceThatIsSounding)
{
    struct Case
    {
        const char* what;
        bool poly;
        bool noteOffAfterwards;
    };
    const Case cases[] {
        { "poly, key released after the reset", true, true },
        { "mono, key never released", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ProcessorHarness h;
        h.set ("seq_on", 0.0f);
        h.set ("fx_on", 0.0f);
        h.set ("grit", 0.0f);
        h.set ("model", 0.0f); // MC-202
        h.set ("poly", c.poly ? 1.0f : 0.0f);
        h.set ("env_s", 5.0f);
        h.set ("env_r", 0.0f); // release time constant 20 ms: silent well within half a second

        h.render (64, ProcessorHarness::noteOn (60));
        ASSERT_GT (h.render (4800).getMagnitude (0, 0, 4800), 0.01f) << "the held note sounds";

        h.processor.prepareToPlay (48000.0, 256); // the host changes the block size
        h.render (256, c.noteOffAfterwards ? ProcessorHarness::noteOff (60) : juce::MidiBuffer {});
        for (int block = 0; block < 100; ++block)
            h.render (256);

        // What is left is the output DC blocker's fading tail, far below hearing.
        EXPECT_LT (h.render (256).getMagnitude (0, 0, 256), 1.0e-6f);
        for (const auto& voice : internals (h.processor).voices)
            EXPECT_TRUE (voice.isFree());
    }
}
