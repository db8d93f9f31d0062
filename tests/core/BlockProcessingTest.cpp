/*
 * Renders the processor through ProcessorHarness and checks how a block is turned into sound: the
 * grit noise floor, the soft clip curve, identical stereo channels, regeneration only on a rising
 * "generate" edge, state restore, MIDI handling and finite output at any block size and rate.
 * Parameters are set through the harness and engine state is read straight from the processor
 * through internals(), so each test can check what a block did without listening for it.
 * isolateVoiceSection switches effects and sequencer off so the output is the voice section alone.
 */
#include "dsp/SoftClip.h"
#include "support/ProcessorHarness.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
float peakOf (const juce::AudioBuffer<float>& buffer, int channel = 0)
{
    return buffer.getMagnitude (channel, 0, buffer.getNumSamples());
}

// Effects off, sequencer off: what leaves the voice section is what comes out.
void isolateVoiceSection (ProcessorHarness& h)
{
    h.set ("fx_on", 0.0f);
    h.set ("seq_on", 0.0f);
}
} // namespace

TEST (BlockProcessing, GritIsAFaintNoiseFloorAndZeroGritIsSilence)
{
    ProcessorHarness h;
    isolateVoiceSection (h);

    h.set ("grit", 0.0f);
    // Exact equality: with grit at zero and no note, the output must be true silence, not just
    // quiet.
    EXPECT_EQ (peakOf (h.render (4800)), 0.0f);

    // White noise of peak 3 x 10^-3.9, uniform, so its RMS is that over sqrt 3. The output's 5 Hz
    // DC blocker takes next to nothing of its power, but its slow drift moves single peaks by
    // a few percent, so the level is checked by RMS.
    h.set ("grit", 1.0f);
    const auto noisy = h.render (48000);
    // Worked numbers: 10^-3.9 is about 1.259e-4, so the ceiling is about 3.78e-4 and the expected
    // RMS about 2.18e-4, with a 1 % tolerance of about 2.2e-6.
    const double ceiling = 3.0 * std::pow (10.0, -3.9);
    double squares = 0.0;
    for (int i = 0; i < noisy.getNumSamples(); ++i)
        squares += static_cast<double> (noisy.getSample (0, i)) * noisy.getSample (0, i);
    EXPECT_NEAR (std::sqrt (squares / noisy.getNumSamples()), ceiling / std::sqrt (3.0), 0.01 * ceiling / std::sqrt (3.0));
    // The peak may go 10 % over the ceiling to allow for the DC blocker's drift.
    EXPECT_LE (peakOf (noisy), 1.1 * ceiling);
}

TEST (BlockProcessing, SoftClipLeavesQuietSignalsAndLimitsLoudOnes)
{
    EXPECT_EQ (softClip (0.5f), 0.5f);
    EXPECT_EQ (softClip (-0.9f), -0.9f);
    // Input 1.0 comes out at about 0.9 + 0.1 x 0.197, roughly 0.920; quieter inputs, as the two
    // lines above show, pass unchanged.
    EXPECT_NEAR (softClip (1.0f), 0.9 + 0.1 * std::tanh (0.2), 1e-6);
    EXPECT_NEAR (softClip (-1.0f), -(0.9 + 0.1 * std::tanh (0.2)), 1e-6);
    // However large the input, the output stays at or below full scale.
    EXPECT_LE (softClip (1.0e6f), 1.0f);
}

TEST (BlockProcessing, StereoChannelsAreIdenticalAndMonoGetsChannelZero)
{
    ProcessorHarness h;
    isolateVoiceSection (h);
    const auto stereo = h.render (4096, ProcessorHarness::noteOn (48, 110));
    EXPECT_GT (peakOf (stereo), 0.01f);
    // ASSERT stops at the first sample where the channels differ.
    for (int i = 0; i < stereo.getNumSamples(); ++i)
        ASSERT_EQ (stereo.getSample (0, i), stereo.getSample (1, i));

    // No new note is sent, so the note from the stereo render must still sound in the single
    // channel.
    const auto mono = h.render (4096, {}, 1);
    EXPECT_GT (peakOf (mono), 0.01f);
}

TEST (BlockProcessing, GenerateRegeneratesOnTheRisingEdgeOnly)
{
    ProcessorHarness h;
    h.render (16);
    auto previous = h.processor.currentPatternBlob();
    // Compares with the last snapshot and then replaces it, so each call reports only a change
    // since the previous call.
    const auto regenerated = [&]
    {
        const auto now = h.processor.currentPatternBlob();
        const bool changed = now != previous;
        previous = now;
        return changed;
    };

    h.set ("generate", 1.0f);
    h.render (16);
    EXPECT_TRUE (regenerated());
    // Holding the control up is no new edge.
    h.render (16);
    EXPECT_FALSE (regenerated());
    // A falling edge does not regenerate either; it only arms the next rise.
    h.set ("generate", 0.0f);
    h.render (16);
    EXPECT_FALSE (regenerated());
    h.set ("generate", 1.0f);
    h.render (16);
    EXPECT_TRUE (regenerated());
}

// A state saved while "generate" stood above 0.5 holds that value: restoring it, into a new
// instance or over a sound whose "generate" was down, is no move of the control and must not
// replace the patterns it brings.
TEST (BlockProcessing, RestoringAStateWithGenerateUpKeepsItsPatterns)
{
    ProcessorHarness saved;
    saved.set ("generate", 1.0f);
    saved.render (16);
    juce::MemoryBlock state;
    saved.processor.getStateInformation (state);
    const auto savedPatterns = saved.processor.currentPatternBlob();

    ProcessorHarness restored;
    // One block first, so this instance has seen "generate" down before the state arrives with it
    // up.
    restored.render (16);
    restored.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    restored.render (16);
    EXPECT_EQ (restored.processor.currentPatternBlob(), savedPatterns);

    // The control itself still works after the restore.
    restored.set ("generate", 0.0f);
    restored.render (16);
    restored.set ("generate", 1.0f);
    restored.render (16);
    EXPECT_NE (restored.processor.currentPatternBlob(), savedPatterns);
}

TEST (BlockProcessing, RandomizeDuringARisingEdgeGeneratesInThisBlockAndTheNext)
{
    ProcessorHarness h;
    h.render (16);
    auto previous = h.processor.currentPatternBlob();

    // The flag and a rising edge arrive in the same block: the edge regenerates at once and the
    // flag is left standing for the next block, which regenerates again and clears it.
    internals (h.processor).generateRequested = true;
    h.set ("generate", 1.0f);
    h.render (16);
    EXPECT_TRUE (internals (h.processor).generateRequested.load());
    auto afterEdge = h.processor.currentPatternBlob();
    EXPECT_NE (afterEdge, previous);

    h.render (16);
    EXPECT_FALSE (internals (h.processor).generateRequested.load());
    EXPECT_NE (h.processor.currentPatternBlob(), afterEdge);
}

TEST (BlockProcessing, GeneratingClearsThePublishedStepNotes)
{
    ProcessorHarness h;
    // Seeded values; generation must reset note to -1 and gate to 0 but leave accent as it was.
    internals (h.processor).stepDisplay[3].note = 50;
    internals (h.processor).stepDisplay[3].gate = 1;
    internals (h.processor).stepDisplay[3].accent = 1;
    internals (h.processor).generateRequested = true;
    h.render (8);
    EXPECT_EQ (internals (h.processor).stepDisplay[3].note.load(), -1);
    EXPECT_EQ (internals (h.processor).stepDisplay[3].gate.load(), 0);
    EXPECT_EQ (internals (h.processor).stepDisplay[3].accent.load(), 1);
}

TEST (BlockProcessing, EventsBeyondTheCapAreIgnored)
{
    // The two counts lie on either side of the event cap: one filler more, and the program change
    // and note-on after the fillers are both lost.
    for (const int fillers : { 189, 190 })
    {
        SCOPED_TRACE (fillers);
        ProcessorHarness h;
        isolateVoiceSection (h);
        juce::MidiBuffer midi;
        for (int i = 0; i < fillers; ++i)
            midi.addEvent (juce::MidiMessage::noteOff (1, 100), 0);
        midi.addEvent (juce::MidiMessage::programChange (1, 7), 1);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 2);
        h.render (64, midi);

        const bool underCap = fillers < 190;
        EXPECT_EQ (internals (h.processor).voiceNotes[0].load(), underCap ? 60 : -1);
        EXPECT_EQ (internals (h.processor).pendingProgram.load(), underCap ? 7 : -1);
        // Drops the update the program change queued, before the harness goes out of scope.
        h.processor.cancelPendingUpdate();
    }
}

TEST (BlockProcessing, NoteOnAndOffAtOneOffsetActInMidiOrder)
{
    for (const bool offFirst : { false, true })
    {
        ProcessorHarness h;
        isolateVoiceSection (h);
        juce::MidiBuffer midi;
        if (offFirst)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 10);
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 10);
        if (! offFirst)
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), 10);
        h.render (64, midi);
        // Events at one offset act in buffer order, so the voice stays on only when the note-off
        // came first.
        EXPECT_EQ (internals (h.processor).voices[0].active, offFirst);
    }
}

TEST (BlockProcessing, MidiPositionsOutsideTheBlockAreClampedToIt)
{
    ProcessorHarness h;
    isolateVoiceSection (h);
    // Position 5000 lies far past the 64-sample block; clamped into it, the note still starts.
    h.render (64, ProcessorHarness::noteOn (60, 100, 5000));
    EXPECT_TRUE (internals (h.processor).voices[0].active);
    EXPECT_EQ (internals (h.processor).voiceNotes[0].load(), 60);
}

TEST (BlockProcessing, ZeroLengthBlockDropsNotesButKeepsProgramChangeAndGenerate)
{
    ProcessorHarness h;
    isolateVoiceSection (h);
    const auto before = h.processor.currentPatternBlob();

    juce::MidiBuffer midi = ProcessorHarness::noteOn (60);
    midi.addEvent (juce::MidiMessage::programChange (1, 3), 0);
    internals (h.processor).generateRequested = true;
    // A block of zero samples: the note-on is lost, but the program change is still queued and the
    // generate request still replaces the patterns.
    h.render (0, midi);

    EXPECT_FALSE (internals (h.processor).voices[0].active);
    EXPECT_EQ (internals (h.processor).pendingProgram.load(), 3);
    EXPECT_NE (h.processor.currentPatternBlob(), before);
    h.processor.cancelPendingUpdate();
}

TEST (BlockProcessing, ControllersPitchBendAndAllNotesOffAreIgnored)
{
    ProcessorHarness h;
    isolateVoiceSection (h);
    h.render (64, ProcessorHarness::noteOn (60));
    juce::MidiBuffer midi;
    // All-notes-off, volume controller at 0 and pitch wheel at its minimum: none of them may stop
    // or change the sounding note.
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 1);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 0), 2);
    h.render (64, midi);
    EXPECT_TRUE (internals (h.processor).voices[0].active);
    EXPECT_EQ (internals (h.processor).voiceNotes[0].load(), 60);
}

TEST (BlockProcessing, EveryBlockSizeAndSampleRateRendersFiniteAudio)
{
    for (const double rate : { 22050.0, 44100.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        // Maximum block size 8192, so the largest size rendered below fits.
        ProcessorHarness h (rate, 8192);
        h.set ("seq_on", 1.0f);
        h.startTransport (125.0);
        // High resonance pushes the filter toward its limits.
        h.set ("vcf_res", 10.0f);
        // Sizes include 0, 1 and odd lengths; for 0 the sample loop does nothing and only the peak
        // is checked.
        for (const int size : { 1, 0, 7, 8192, 333 })
        {
            const auto buffer = h.render (size);
            for (int i = 0; i < size; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
            EXPECT_LE (peakOf (buffer), 1.0f);
        }
    }
}
