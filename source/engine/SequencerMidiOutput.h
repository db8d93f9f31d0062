#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

// The sequencer's notes on the plug-in's MIDI output, so that a host can record what it plays.
// The sequencer plays one voice, so at most two notes sound at once: the current one, and during
// a slide the one it glides from, whose note-off follows a little after the next note-on. The
// block's messages are gathered in a fixed list and replace the host's MIDI buffer at the end:
// nothing the host sent in is echoed. Audio thread, except requestAllNotesOff.
class SequencerMidiOutput
{
public:
    static constexpr int channel = 1;
    static constexpr int accentVelocity = 118; // as in the exported pattern
    static constexpr int normalVelocity = 92;
    static constexpr int maxMessagesPerBlock = 128;

    // Before playback: note-offs for whatever still sounds.
    void prepare();

    // Any thread: the next block ends every sounding note at its start (a state was replaced).
    void requestAllNotesOff() noexcept { allNotesOffRequested.store (true); }

    // Starts a block: note-offs that were due from earlier, or asked for.
    void beginBlock (int numSamples) noexcept;

    // A step's note. A slide keeps the previous note on for overlapSamples, so that a receiver
    // plays the two legato; into the same pitch it ends where the next starts.
    void noteOn (int offset, int note, bool accent, bool slide, int overlapSamples) noexcept;

    // The sequencer's note ends: its gate ran out, or a rest.
    void noteOff (int offset) noexcept;

    // Every sounding note ends: the transport stopped, or the sequencer was switched off.
    void allNotesOff (int offset) noexcept;

    // The block's messages replace the content of midi; no allocation while midi has room for
    // them, as hosts' buffers have (at most 128 notes of 9 bytes).
    void writeTo (juce::MidiBuffer& midi);

private:
    struct Message
    {
        int offset = 0;
        int note = 0;
        int velocity = 0; // 0: a note-off
    };

    void add (int offset, int note, int velocity) noexcept;
    void endGliding (int offset) noexcept;

    std::array<Message, maxMessagesPerBlock> messages {};
    int count = 0;
    int blockLength = 0;
    int sounding = -1;     // the note last started, until its note-off
    int gliding = -1;      // the note a slide left, until glidingEnd
    int glidingEnd = 0;    // samples from the block's start, may lie beyond it
    std::atomic<bool> allNotesOffRequested { false };
};
