// The sequencer's notes on the processor's MIDI output: at their samples whatever the block
// size, ended at stop, switch-off and state replacement, and nothing of the host's MIDI echoed.
#include "support/MidiOutputCapture.h"
#include "support/SequencerHarness.h"

#include <gtest/gtest.h>

namespace
{
constexpr int step = 6000; // a sixteenth at 120 bpm and 48 kHz
constexpr int gate = 4800; // 80 % of it
const std::vector<int> oddBlocks { 509, 37, 1021, 1, 2999, 250 };
} // namespace

TEST (SequencerMidiOutput, NotesAtTheirSamplesAcrossBlocksWithTheExportsVelocities)
{
    SequencerHarness h (48000.0, 4096);
    const auto accent = [&] (int s) { h.banks.accents[kr417::PatternBanks::index (SequencerHarness::playedBank, s)] = 1; };
    accent (1);
    accent (6);
    h.setStep (4, 0);       // a rest
    h.setStep (9, 1, true); // step 8 slides into step 9 ...
    h.banks.notes[kr417::PatternBanks::index (SequencerHarness::playedBank, 9)] = 3; // ... at another pitch
    h.play();

    const auto messages = captureMidiOutput (h, 16 * step, oddBlocks);
    const auto ons = noteOns (messages);
    ASSERT_EQ (ons.size(), 15u);
    int index = 0;
    for (int k = 0; k < 16; ++k)
    {
        if (k == 4)
            continue;
        SCOPED_TRACE (k);
        const auto& on = ons[static_cast<std::size_t> (index++)];
        EXPECT_EQ (on.sample, k * step);
        EXPECT_EQ (on.velocity, k == 1 || k == 6 ? 118 : 92);
        const auto at = std::find_if (messages.begin(), messages.end(), [&] (const auto& m) { return m.on && m.sample == on.sample; });
        const auto off = noteOffAfter (messages, static_cast<std::size_t> (at - messages.begin()));
        if (k == 8)
            EXPECT_EQ (off, 9 * step + step / 50) << "a slide: the notes overlap by a fiftieth of a step";
        else
            EXPECT_EQ (off, k * step + gate - 1) << "where the gate releases the voice";
    }
    EXPECT_NE (ons[8].note, ons[7].note) << "the slide is to another pitch";
    EXPECT_EQ (stuckNotes (messages), 0);
}

// The transport stops, or the sequencer is switched off, in the middle of a note: the note ends
// at the start of the next block; nothing stays on.
TEST (SequencerMidiOutput, EveryNoteEndsAtStopAndAtSwitchOff)
{
    for (const bool switchOff : { false, true })
    {
        SCOPED_TRACE (switchOff ? "switched off" : "transport stopped");
        SequencerHarness h (48000.0, 4096);
        h.set ("seq_gate", 150.0f); // notes held to the next step: always one on
        h.play();
        const auto messages = captureMidiOutput (h, 3 * step + 2000, { 509 }, [&] (long long sample)
        {
            if (sample >= 2 * step + 1000)
            {
                if (switchOff)
                    h.set ("seq_on", 0.0f);
                else
                    h.transport.playing = false;
            }
        });
        ASSERT_GE (noteOns (messages).size(), 3u);
        EXPECT_EQ (stuckNotes (messages), 0);
        const auto lastOff = std::find_if (messages.rbegin(), messages.rend(), [] (const auto& m) { return ! m.on; });
        ASSERT_NE (lastOff, messages.rend());
        EXPECT_EQ (lastOff->sample, 509 * 26) << "at the start of the first block that no longer plays";
    }
}

// A host restores a project's state while a note sounds (the sequencer keeps playing): that
// note ends at once, and every note later on has its note-off.
TEST (SequencerMidiOutput, NoStuckNoteAfterAStateRestoreMidNote)
{
    SequencerHarness h (48000.0, 4096);
    h.set ("seq_gate", 150.0f);
    h.play();
    const auto state = h.processor.createStateXml();
    ASSERT_NE (state, nullptr);

    long long restoredAt = -1;
    auto messages = captureMidiOutput (h, 4 * step, oddBlocks, [&] (long long sample)
    {
        if (restoredAt < 0 && sample > step + 2000)
        {
            h.processor.applyState (*state);
            restoredAt = sample;
        }
    });
    const auto offAtRestore = std::find_if (messages.begin(), messages.end(), [&] (const auto& m)
                                            { return ! m.on && m.sample == restoredAt; });
    EXPECT_NE (offAtRestore, messages.end()) << "the sounding note ends where the restored state takes over";
    EXPECT_GE (noteOns (messages).size(), 4u) << "and the sequencer plays on";

    h.transport.playing = false;
    const auto afterStop = captureMidiOutput (h, 512, { 512 });
    messages.insert (messages.end(), afterStop.begin(), afterStop.end());
    EXPECT_EQ (stuckNotes (messages), 0);
}

// What the host sends in is played or transposes, but never comes out again.
TEST (SequencerMidiOutput, TheHostsMidiIsNotEchoed)
{
    for (const bool rolling : { false, true })
    {
        SCOPED_TRACE (rolling ? "sequencer running" : "transport stopped");
        SequencerHarness h (48000.0, 4096);
        if (rolling)
            h.play();
        juce::AudioBuffer<float> buffer (2, 512);
        std::vector<juce::MidiMessage> out;
        for (int block = 0; block < 24; ++block)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 3, juce::uint8 { 100 }), 3);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 20), 9);
            midi.addEvent (juce::MidiMessage::noteOff (1, 60 + block % 3), 200);
            midi.addEvent (juce::MidiMessage::pitchWheel (2, 9000), 300);
            h.processor.processBlock (buffer, midi);
            for (const auto metadata : midi)
                out.push_back (metadata.getMessage());
            h.transport.advance (512);
        }
        h.processor.loadPendingProgram();
        for (const auto& message : out)
        {
            EXPECT_TRUE (message.isNoteOnOrOff()) << message.getDescription();
            EXPECT_EQ (message.getChannel(), 1);
            EXPECT_LT (message.getNoteNumber(), 60) << "the sequencer's notes are the pattern's, in C from 36";
        }
        if (rolling)
            EXPECT_FALSE (out.empty());
        else
            EXPECT_TRUE (out.empty());
    }
}
