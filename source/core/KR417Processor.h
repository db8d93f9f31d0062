#pragma once

#include "core/EditorFeed.h"
#include "core/ExternalMidi.h"
#include "core/KeyboardNoteQueue.h"
#include "core/PatternEdits.h"
#include "core/TreeParameters.h"
#include "engine/SynthEngine.h"
#include "sequencer/PatternExport.h"
#include "sequencer/TransportTracker.h"
#include "state/EditHistory.h"
#include "state/HostStateRestores.h"
#include "state/PresetFolderListing.h"
#include "state/SoundState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <cstdint>

// The plug-in around the engine: the parameter tree, the state, the host's transport, the MIDI
// buffers, the programs, and the feed the editor reads.
class KR417Processor : public juce::AudioProcessor,
                       public SoundState,
                       public juce::AsyncUpdater,
                       private juce::Timer,
                       private juce::MidiKeyboardState::Listener
{
public:
    static constexpr int numVoices = SynthEngine::numVoices;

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

    // How many states a host has restored so far; the editor names such a sound.
    const HostStateRestores& hostStates() const { return hostStateRestores; }

    // A consistent copy of the stored patterns, for savers and the MIDI export.
    PatternExchange::Blob currentPatternBlob() { return engine.currentPatternBlob(); }
    // Replaces the stored patterns; safe while audio is running.
    void replacePatterns (const PatternExchange::Blob& blob) { engine.replacePatterns (blob); }
    // The editor's changes of the patterns, each one step of the edit history.
    PatternEdits& patternEdits() noexcept { return edits; }
    // Before the sound is captured or replaced on the message thread: a generation no block
    // has carried out yet is called off, so that what the history holds is what plays.
    void settlePendingEdits() override { engine.cancelGeneration(); }
    // A generate request as the "generate" control's rise makes one, for the tools.
    void requestGeneration() noexcept { engine.requestGeneration(); }
    // The current pattern's notes for a MIDI file: the steps last played, or the stored pattern
    // when none was played, with the sequencer parameters' current values. Message thread.
    kr417::PatternNoteList currentPatternNotes();

    // Live MIDI from outside the host's buffer (the standalone's JACK MIDI port); set or cleared
    // only under getCallbackLock(), while no block runs.
    void setExternalMidiSource (ExternalMidi::Source* source) noexcept { externalMidi.setSource (source); }

    // The parameters, for the editor, the tools and the state.
    juce::AudioProcessorValueTreeState& parameterTree() noexcept { return parameters; }
    const juce::AudioProcessorValueTreeState& parameterTree() const noexcept { return parameters; }
    // The on-screen keyboard's notes go in here.
    juce::MidiKeyboardState& onScreenKeyboard() noexcept { return keyboardState; }
    // What the editor reads of what plays: the playing step, the sounding notes, program changes.
    const EditorFeed& feed() const noexcept { return editorFeed; }

    // Only while nothing plays: the generator's and the noise floor's seeds, so that a render
    // comes out the same every time.
    void seedRandomness (std::uint32_t patternSeed, juce::int64 noiseSeed);

private:
    void timerCallback() override { loadPendingProgram(); }

    // The on-screen keyboard's notes, on the message thread: queued for the next block, which
    // thus never waits for the keyboard state's lock.
    void handleNoteOn (juce::MidiKeyboardState*, int, int note, float velocity) override
    {
        keyboardNotes.push (note, juce::MidiMessage::floatValueToMidiByte (velocity));
    }
    void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override { keyboardNotes.push (note, 0); }

    // The host transport for this block, followed across blocks that report none.
    kr417::TransportPosition readHostPosition (int numSamples);

    friend struct EngineInternals; // the tests' view inside

    juce::AudioProcessorValueTreeState parameters;
    const TreeParameters parameterSource { parameters };
    juce::MidiKeyboardState keyboardState;
    SynthEngine engine;
    EditorFeed editorFeed { engine.feed() }; // with programChangeCount and programChangeName
    double sampleRate = 48000.0;
    bool hostIsPlaying = false;
    std::atomic<int32_t> pendingProgram { -1 };
    std::atomic<int32_t> currentProgram { 0 }; // hosts may ask from a thread of their own

    KeyboardNoteQueue keyboardNotes;
    ExternalMidi externalMidi;
    kr417::TransportTracker transportTracker;
    PresetFolderListing programListing; // the program slots' files
    HostStateRestores hostStateRestores;
    EditHistory history { *this };
    PatternEdits edits { engine, history, *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KR417Processor)
};
