#pragma once

#include "core/BlockEvent.h"
#include "core/ExternalMidi.h"
#include "core/KeyboardNoteQueue.h"
#include "core/ParameterHandles.h"
#include "core/PatternExchange.h"
#include "core/PreEffectsProbe.h"
#include "core/PreparedRegeneration.h"
#include "core/SequencerMidiOutput.h"
#include "core/SoundingVoices.h"
#include "core/StepInfo.h"
#include "dsp/BlockControls.h"
#include "dsp/DcBlocker.h"
#include "dsp/EffectsChain.h"
#include "dsp/GlobalModulation.h"
#include "dsp/SynthVoice.h"
#include "sequencer/PatternBanks.h"
#include "sequencer/PatternExport.h"
#include "sequencer/StepClock.h"
#include "sequencer/StepSwing.h"
#include "sequencer/TransportTracker.h"
#include "state/HostStateRestores.h"
#include "state/EditHistory.h"
#include "state/PresetFolderListing.h"
#include "state/SoundState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <cstdint>

class KR417Processor : public juce::AudioProcessor,
                       public SoundState,
                       public juce::AsyncUpdater,
                       private juce::Timer,
                       private juce::MidiKeyboardState::Listener
{
public:
    static constexpr int numVoices = 6;

    KR417Processor();
    ~KR417Processor() override;

    const juce::String getName() const override;
    void prepareToPlay (double newSampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void handleAsyncUpdate() override;
    // Message thread: loads the program a MIDI program change or the host asked for, if any.
    // The audio thread only records the number (posting to the message queue could allocate
    // and lock), so a timer calls this a few times a second; a host without a running message
    // loop calls it between blocks.
    void loadPendingProgram();

    // The whole sound as one element: the parameter tree plus the patterns in its "banks"
    // attribute. Shared by the host state and the preset files.
    std::unique_ptr<juce::XmlElement> createStateXml() override;
    // Parameters first; the patterns only when "banks" decodes to a whole blob.
    void applyState (const juce::XmlElement& state) override;
    // The framework's non-parameter state change: the host offers to save the project.
    void markProjectChanged() override;

    // Undo and redo of the editor's changes; lives as long as the processor, so it survives
    // the editor's closing. Message thread.
    EditHistory& editHistory() noexcept { return history; }

    // The step the sequencer plays (-1 while it is stopped) and the key a held note transposes
    // it to (-1 for none), as the audio thread published them: one atomic store per step.
    struct PlayingStep
    {
        int step = -1;
        int heldKey = -1;
    };
    PlayingStep playingStep() const noexcept
    {
        const auto packed = playedStep.load (std::memory_order_relaxed);
        return packed < 0 ? PlayingStep {} : PlayingStep { packed & 15, (packed >> 4) - 1 };
    }

    // How many states a host has restored so far; the editor names such a sound.
    const HostStateRestores& hostStates() const { return hostStateRestores; }

    // A consistent copy of the stored patterns, for savers and the MIDI export.
    PatternExchange::Blob currentPatternBlob() { return patternExchange.current(); }
    // Replaces the stored patterns; safe while audio is running.
    void replacePatterns (const PatternExchange::Blob& blob) { patternExchange.replace (blob); }
    // The current pattern's notes for a MIDI file: the steps last played, or the stored pattern
    // when none was played, with the sequencer parameters' current values. Message thread.
    kr417::PatternNoteList currentPatternNotes();

    // Live MIDI from outside the host's buffer (the standalone's JACK MIDI port); set or cleared
    // only under getCallbackLock(), while no block runs.
    void setExternalMidiSource (ExternalMidi::Source* source) noexcept { externalMidi.setSource (source); }

    juce::AudioProcessorValueTreeState parameters;
    juce::MidiKeyboardState keyboardState;
    std::array<std::atomic<int32_t>, numVoices> voiceNotes;
    std::array<StepInfo, 16> stepDisplay;
    int32_t programChangeCount = 0;
    juce::String programChangeName;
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
    bool hostIsPlaying = false;
    float previousGenerateValue = 0.0f;
    std::atomic<bool> generateRequested { false };
    std::atomic<bool> stateRestored { false }; // set by applyState, taken by the next block
    int32_t heldNote = -1;
    std::atomic<int32_t> pendingProgram { -1 };
    std::atomic<int32_t> currentProgram { 0 }; // hosts may ask from a thread of their own
    PreEffectsProbe* preEffectsProbe = nullptr; // set before playback, by tests only

private:
    void timerCallback() override { loadPendingProgram(); }

    // The on-screen keyboard's notes, on the message thread: queued for the next block, which
    // thus never waits for the keyboard state's lock.
    void handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity) override
    {
        keyboardNotes.push (note, juce::MidiMessage::floatValueToMidiByte (velocity));
    }
    void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override { keyboardNotes.push (note, 0); }

    // block processing
    void handleGenerateRequest();
    // The host transport for this block, followed across blocks that report none.
    kr417::TransportPosition readHostPosition (int numSamples);
    void collectMidi (const juce::MidiBuffer& midi, int numSamples, BlockEventList& events);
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
    PatternExchange patternExchange;
    PreparedRegeneration regeneration;
    KeyboardNoteQueue keyboardNotes;
    ExternalMidi externalMidi;
    kr417::TransportTracker transportTracker;
    PresetFolderListing programListing; // the program slots' files
    HostStateRestores hostStateRestores;
    SoundingVoices<numVoices> soundingVoices;
    kr417::StepSwing stepSwing;
    SequencerMidiOutput sequencerMidi;
    EditHistory history { *this };
    std::atomic<int32_t> playedStep { -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KR417Processor)
};
