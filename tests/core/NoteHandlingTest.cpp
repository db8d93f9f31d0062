/*
 * Drives the processor through a harness, one short render per key event, and checks the voice
 * state it exposes through the internals accessor: which voice holds which note, whether a voice
 * is active, the held note and the accent target. LiveNotes sets the sequencer and poly switches
 * before any note, so each test starts from live keyboard playing. Each render carries its MIDI
 * into that block, so state is read only after the block that handled the event.
 */
#include "support/ProcessorHarness.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

namespace
{
// A harness set up for live playing. Each key event is rendered as its own 32-sample block, so the
// check that follows already sees its effect.
struct LiveNotes : ProcessorHarness
{
    // The sequencer goes off first: while it runs, live notes only set the held note instead of
    // starting voices, as the sequencer test below shows.
    explicit LiveNotes (bool poly)
    {
        set ("seq_on", 0.0f);
        set ("poly", poly ? 1.0f : 0.0f);
    }

    void down (int note, int velocity = 100) { render (32, noteOn (note, velocity)); }
    void up (int note) { render (32, noteOff (note)); }
    // Scans voiceNotes in voice order and returns the lowest voice whose slot holds the note, or
    // -1 when none does.
    int voiceOf (int note) const
    {
        for (int v = 0; v < KR417Processor::numVoices; ++v)
            if (internals (processor).voiceNotes[static_cast<size_t> (v)].load() == note)
                return v;
        return -1;
    }
};
} // namespace

TEST (NoteHandling, MonoFollowsOnlyTheMostRecentKey)
{
    LiveNotes h (false);
    h.down (45);
    h.down (50);
    h.up (45); // an older key: nothing happens
    EXPECT_TRUE (internals (h.processor).voices[0].active);
    EXPECT_EQ (internals (h.processor).voiceNotes[0].load(), 50);
    h.up (50);
    EXPECT_FALSE (internals (h.processor).voices[0].active);
    EXPECT_EQ (internals (h.processor).voiceNotes[0].load(), -1);

    // The newest key's release frees voice 0 and clears heldNote even though 45 is still down, and
    // the extra block shows the voice does not come back for 45.
    h.down (45);
    h.down (50);
    h.up (50); // the newest key releases the voice although 45 is still down
    EXPECT_FALSE (internals (h.processor).voices[0].active);
    EXPECT_EQ (internals (h.processor).heldNote, -1);
    h.render (64);
    EXPECT_FALSE (internals (h.processor).voices[0].active);
}

// Notes 40 to 45 take voices 0 to 5 in order; the seventh note, 60, then takes voice 0, the one
// started first, so this test expects six voices.
TEST (NoteHandling, PolyFillsVoicesInOrderThenStealsTheOldest)
{
    LiveNotes h (true);
    for (int i = 0; i < 6; ++i)
    {
        h.down (40 + i);
        EXPECT_EQ (h.voiceOf (40 + i), i);
    }
    h.down (60);
    EXPECT_EQ (h.voiceOf (60), 0);

    // A raised age shows that voice 3 was restarted by the repeated key and not merely left
    // sounding.
    const auto ageBefore = internals (h.processor).voices[3].age;
    h.down (43); // the same key again retriggers its own voice
    EXPECT_EQ (h.voiceOf (43), 3);
    EXPECT_GT (internals (h.processor).voices[3].age, ageBefore);
}

TEST (NoteHandling, PolyTakesAFreeVoiceBeforeAReleasedButAudibleOne)
{
    LiveNotes h (true);
    // A long release keeps voice 0 audible after its key is up, so the allocator must choose
    // between it and a voice never used.
    h.set ("env_r", 10.0f);
    h.down (40);
    h.up (40);
    ASSERT_TRUE (internals (h.processor).voices[0].isSounding());
    h.down (41);
    EXPECT_EQ (h.voiceOf (41), 1);
}

TEST (NoteHandling, PolyOffReleasesTheExtraVoicesNextBlock)
{
    LiveNotes h (true);
    h.down (40);
    h.down (41);
    ASSERT_TRUE (internals (h.processor).voices[1].active);
    // Switching poly off mid-note takes effect in the next render, which releases voice 1 and
    // keeps voice 0.
    h.set ("poly", 0.0f);
    h.render (32);
    EXPECT_FALSE (internals (h.processor).voices[1].active);
    EXPECT_TRUE (internals (h.processor).voices[0].active);
}

TEST (NoteHandling, VelocityAbove100Accents)
{
    // The threshold lies between 100 and 101: only a velocity above 100 sets a positive accent
    // target.
    for (const auto& [velocity, accented] : { std::pair { 100, false }, std::pair { 101, true } })
    {
        LiveNotes h (false);
        h.down (48, velocity);
        EXPECT_EQ (internals (h.processor).voices[0].accentTarget > 0.0f, accented) << velocity;
    }
}

TEST (NoteHandling, WhileTheSequencerRunsLiveNotesOnlySetTheHeldNote)
{
    ProcessorHarness h;
    h.set ("seq_on", 1.0f);
    h.set ("poly", 1.0f);
    h.startTransport (120.0);
    h.render (32);
    // The trigger count from before the note lets the check after it show that the live note
    // triggered nothing.
    const auto triggers = internals (h.processor).triggerCounter;

    h.render (32, ProcessorHarness::noteOn (64));
    EXPECT_EQ (internals (h.processor).heldNote, 64);
    EXPECT_EQ (internals (h.processor).triggerCounter, triggers);
    h.render (32, ProcessorHarness::noteOff (64));
    EXPECT_EQ (internals (h.processor).heldNote, -1);
}

TEST (NoteHandling, SilentVoicesHandBackTheirKeyboardSlot)
{
    LiveNotes h (false);
    h.set ("env_r", 0.0f);
    h.down (48);
    internals (h.processor).voices[0].release(); // released without the processor's wrapper
    // The slot still holds 48 because the direct release bypasses the code that clears it.
    ASSERT_EQ (internals (h.processor).voiceNotes[0].load(), 48);
    // The long render lets the released voice fall silent, and the block after it must hand the
    // slot back as -1.
    h.render (48000);
    h.render (32);
    EXPECT_EQ (internals (h.processor).voiceNotes[0].load(), -1);
}

// The on-screen keyboard's notes reach the next block, in the order they were played, and its
// 0.9 velocity (MIDI 114) accents.
TEST (NoteHandling, OnScreenKeyboardNotesPlayInTheNextBlock)
{
    LiveNotes h (true);
    h.processor.onScreenKeyboard().noteOn (1, 48, 0.9f);
    h.processor.onScreenKeyboard().noteOn (1, 55, 0.9f);
    h.processor.onScreenKeyboard().noteOff (1, 48, 0.0f);
    EXPECT_EQ (h.voiceOf (48), -1); // nothing before the block
    h.render (32);
    // Note 48 was pressed and released before the block ran, so after it 48 holds no voice while
    // 55 does.
    EXPECT_EQ (h.voiceOf (48), -1);
    const int v = h.voiceOf (55);
    ASSERT_GE (v, 0);
    EXPECT_TRUE (internals (h.processor).voices[static_cast<size_t> (v)].accentTarget > 0.0f);

    // All-notes-off is also queued and only acts in the next block.
    h.processor.onScreenKeyboard().allNotesOff (1);
    h.render (32);
    EXPECT_FALSE (internals (h.processor).voices[static_cast<size_t> (v)].active);
}

// Clicks on the on-screen keyboard while no block runs (a suspended track, no audio device yet)
// overflow the queue to the audio thread; once blocks run again no key may keep sounding.
TEST (NoteHandling, KeyboardClicksWithoutBlocksLeaveNoNoteHanging)
{
    for (const int clicks : { 127, 128, 200, 1000 })
    {
        SCOPED_TRACE (clicks);
        LiveNotes h (true);
        // Zero release, no grit and no effects make the output fall to near silence once every
        // voice is free, which the final level check relies on.
        h.set ("env_r", 0.0f);
        h.set ("grit", 0.0f);
        h.set ("fx_on", 0.0f);
        for (int i = 0; i < clicks; ++i)
        {
            h.processor.onScreenKeyboard().noteOn (1, 36 + i % 36, 0.9f);
            h.processor.onScreenKeyboard().allNotesOff (1); // the mouse release
        }
        // Several ordinary blocks drain whatever the queue kept, then a long render lets every
        // envelope finish.
        for (int block = 0; block < 8; ++block)
            h.render (512);
        h.render (48000);
        for (int v = 0; v < KR417Processor::numVoices; ++v)
        {
            EXPECT_FALSE (internals (h.processor).voices[static_cast<size_t> (v)].active) << "voice " << v;
            EXPECT_EQ (internals (h.processor).voiceNotes[static_cast<size_t> (v)].load(), -1) << "voice " << v;
        }
        // The magnitude of channel 0 over a whole block must be below 1e-4, so no note may still
        // sound.
        EXPECT_LT (h.render (512).getMagnitude (0, 0, 512), 1.0e-4f);
    }
}
