#pragma once

#include "dsp/EffectsChain.h" // before the quiet level's global name, which its delay line's argument shadows
#include "dsp/BlockControls.h"
#include "dsp/DcBlocker.h"
#include "dsp/GlobalModulation.h"
#include "dsp/SynthVoice.h"
#include "engine/BlockEvent.h"
#include "engine/ParameterHandles.h"
#include "engine/PatternExchange.h"
#include "engine/PlaybackFeed.h"
#include "engine/PreEffectsProbe.h"
#include "engine/PreparedRegeneration.h"
#include "engine/SequencerMidiOutput.h"
#include "engine/SoundingVoices.h"
#include "sequencer/PatternBanks.h"
#include "sequencer/StepClock.h"
#include "sequencer/StepSwing.h"
#include "sequencer/TransportTracker.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

// The instrument without a plug-in around it: the voices, the note handling, the sequencer's
// playback and its patterns, the modulation, the effects and the output's DC blockers. One block
// is played from a plain list of events and the host's transport as the tracker read it; what it
// plays is published in its feed, and what needs the message thread (a program change) goes up
// to the caller's listener.
class SynthEngine
{
public:
    static constexpr int numVoices = PlaybackFeed::numVoices;

    SynthEngine (const ParameterSource& parameterSource, const kr417::PatternBanks& initialPatterns);

    // Before playback, while no block runs.
    void prepare (double newSampleRate);
    // Only while nothing plays: the generator's and the noise floor's seeds, for renders that
    // must come out the same every time.
    void seedPatterns (std::uint32_t seed) { patterns.seed (seed); }
    void seedNoise (juce::int64 seed) { noiseRandom.setSeed (seed); }

    // Audio thread, first in each block: the sequencer's MIDI output starts, a posted pattern
    // load is swapped in and a generate request is carried out.
    void beginBlock (int numSamples) noexcept;

    // Audio thread: the note-ons and note-offs of an incoming MIDI buffer as block events, in
    // buffer order; the number of a program change goes to programChangeListener, which must
    // load nothing here. Once the list is full the rest of the buffer is ignored, program
    // changes included.
    template <typename MidiMessages, typename ProgramChangeListener>
    void collectMidi (const MidiMessages& midi, int numSamples, BlockEventList& events,
                      ProgramChangeListener&& programChangeListener) noexcept
    {
        for (const auto metadata : midi)
        {
            if (events.isFull())
                return;
            const int offset = std::min (std::max (metadata.samplePosition, 0), std::max (numSamples - 1, 0));
            if (const int program = collectMessage (metadata.data, metadata.numBytes, offset, events); program >= 0)
                programChangeListener (program);
        }
    }

    // Audio thread: plays the block into buffer (cleared by the caller) from the collected
    // events, which it sorts together with the sequencer's steps.
    void renderBlock (juce::AudioBuffer<float>& buffer, BlockEventList& events, const kr417::TransportPosition& host);

    // Audio thread, after the block: the sequencer's notes replace the content of midi.
    void writeMidiOutput (juce::MidiBuffer& midi) { sequencerMidi.writeTo (midi); }
    // Audio thread, instead of a block: the sequencer's notes end, nothing else is sent.
    void bypassBlock (int numSamples, juce::MidiBuffer& midi);

    // Requests from other threads, carried out at the start of the next block.
    void requestGeneration() noexcept { generateRequested.exchange (true); }
    // Takes back a generate request no block has carried out yet; true if there was one.
    bool cancelGeneration() noexcept { return generateRequested.exchange (false); }
    // A state was restored: its "generate" value is no move of the control, and a receiver of
    // the sequencer's MIDI must not keep a note of the sound it replaced.
    void stateRestoredNotice() noexcept
    {
        stateRestored.exchange (true);
        sequencerMidi.requestAllNotesOff();
    }

    // The stored patterns, handed between the threads.
    PatternExchange::Blob currentPatternBlob() { return patternExchange.current(); }
    void replacePatterns (const PatternExchange::Blob& blob) { patternExchange.replace (blob); }

    // The sequencer parameters' current values.
    kr417::SequencerSettings sequencerSettings() const noexcept { return params.sequencer(); }

    // What the audio thread plays, for the editor and the MIDI export.
    const PlaybackFeed& feed() const noexcept { return published; }

private:
    friend struct EngineInternals; // the tests' view inside

    // Adds a note-on or note-off to events; returns the program a program change asks for, or -1.
    static int collectMessage (const std::uint8_t* data, int numBytes, int offset, BlockEventList& events) noexcept;

    // block processing
    void handleGenerateRequest();
    void prepareVoices (const BlockControls& controls, bool poly);
    // The last stage of each output channel.
    void blockOutputDc (juce::AudioBuffer<float>& buffer, int numSamples);
    void generatePatterns();

    // note handling
    void triggerVoice (int voiceIndex, int note, bool slide, bool accent);
    void releaseVoice (int voiceIndex);
    int findVoiceForNote (int note) const;
    void handleNoteEvent (const BlockEvent& event, bool sequencerRuns, bool poly);

    // sequencer playback
    void runStepClock (const kr417::StepClock& clock, const kr417::TransportPosition& host, bool sequencerRuns,
                       int numSamples, BlockEventList& events);
    void handleStepEvent (int step, const kr417::StepClock& clock, int sample);
    void triggerStep (int step, const kr417::StepClock& clock, int sample);
    void advanceGateCountdown (int sample)
    {
        if (gateCountdown > 0 && --gateCountdown == 0)
        {
            releaseVoice (0);
            sequencerMidi.noteOff (sample);
        }
    }

    const ParameterHandles params;
    PlaybackFeed published; // voiceNotes, stepDisplay and the playing step
    std::array<SynthVoice, numVoices> voices;
    int64_t triggerCounter = 0;
    double outputNormaliser = 1.0;
    kr417::PatternBanks patterns;
    juce::Random noiseRandom;
    double sampleRate = 48000.0;
    GlobalModulation modulation; // the LFO phase and the smoothed base cutoff
    int32_t gateCountdown = -1;
    EffectsChain effects;
    std::array<DcBlocker, 2> outputDcBlockers; // the last stage of each output channel
    int32_t currentStep = -1;
    bool sequencerWasRunning = false;
    float previousGenerateValue = 0.0f;
    std::atomic<bool> generateRequested { false };
    std::atomic<bool> stateRestored { false }; // set by a restored state, taken by the next block
    int32_t heldNote = -1;
    PreEffectsProbe* preEffectsProbe = nullptr; // set before playback, by tests only

    PatternExchange patternExchange;
    PreparedRegeneration regeneration;
    SoundingVoices<numVoices> soundingVoices;
    kr417::StepSwing stepSwing;
    SequencerMidiOutput sequencerMidi;
};
