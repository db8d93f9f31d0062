#include "core/KR417Processor.h"
#include "state/FactoryArchive.h"
#include "state/PresetLibrary.h"
#include "support/AllocationCounter.h"
#include "support/FakePlayHead.h"
#include "support/EngineInternals.h"

#include <gtest/gtest.h>

// Nothing on the audio thread may allocate: every block is played with an allocation counter
// armed, after the block paths have each run once (warm-up), for every factory preset, in mono
// and poly, with the sequencer running and with live notes, across a program change and a
// pattern regeneration.
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

juce::MidiBuffer midiOf (std::initializer_list<juce::MidiMessage> messages)
{
    juce::MidiBuffer midi;
    int offset = 0;
    for (const auto& message : messages)
        midi.addEvent (message, offset += 37);
    return midi;
}

class AudioThread
{
public:
    AudioThread()
    {
        processor.setPlayHead (&transport);
        processor.prepareToPlay (rate, blockSize);
        hostBuffer.ensureSize (2048); // as JUCE's VST3 wrapper reserves
        transport.bpm = 130.0;
        transport.ppq = 0.0;
    }

    void set (const char* id, float plainValue)
    {
        auto* parameter = processor.parameterTree().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Live notes with and without accent, a program change, and a regeneration request, spread
    // over blocks played with the transport running or stopped.
    void play (bool sequencerRuns)
    {
        transport.playing = sequencerRuns;
        for (int block = 0; block < 24; ++block)
        {
            if (block == 9)
                internals (processor).generateRequested = true;
            auto& midi = block == 12 ? programChange : block % 4 == 0 ? notesOn : block % 4 == 2 ? notesOff : silence;
            // As a host does: the block's MIDI in a buffer of its own with room to spare, which
            // comes back holding the sequencer's notes.
            hostBuffer.clear();
            hostBuffer.addEvents (midi, 0, -1, 0);
            processor.processBlock (buffer, hostBuffer);
            transport.advance (blockSize);
        }
    }

    KR417Processor processor;
    FakePlayHead transport;

private:
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer hostBuffer;
    juce::MidiBuffer notesOn = midiOf ({ juce::MidiMessage::noteOn (1, 36, juce::uint8 { 110 }),
                                         juce::MidiMessage::noteOn (1, 43, juce::uint8 { 90 }),
                                         juce::MidiMessage::noteOn (1, 48, juce::uint8 { 127 }) });
    juce::MidiBuffer notesOff = midiOf ({ juce::MidiMessage::noteOff (1, 36), juce::MidiMessage::noteOff (1, 48) });
    juce::MidiBuffer programChange = midiOf ({ juce::MidiMessage::programChange (1, 5),
                                               juce::MidiMessage::noteOn (1, 55, juce::uint8 { 101 }) });
    juce::MidiBuffer silence;
};

TEST (AudioThreadAllocation, NoBlockAllocatesWithAnyFactoryPresetProgramChangeOrRegeneration)
{
    AudioThread audio;
    const auto names = FactoryArchive::presetNames();
    ASSERT_EQ (names.size(), 18);

    for (const auto& name : names)
        for (const bool poly : { false, true })
        {
            // Message thread: the preset, the switch, and a warm-up of every path.
            const auto preset = FactoryArchive::readPreset (name + PresetLibrary::fileExtension);
            ASSERT_NE (preset, nullptr) << name;
            audio.processor.applyState (*preset);
            audio.set ("poly", poly ? 1.0f : 0.0f);
            audio.play (true);
            audio.processor.loadPendingProgram();

            for (const bool sequencerRuns : { true, false })
            {
                {
                    AllocationCounter counter;
                    audio.play (sequencerRuns);
                    EXPECT_EQ (counter.count(), 0) << name << (poly ? ", poly" : ", mono")
                                                   << (sequencerRuns ? ", sequencer" : ", live notes");
                }
                // The program change loads its preset here, on the message thread.
                audio.processor.loadPendingProgram();
            }
        }
    EXPECT_GT (internals (audio.processor).programChangeCount, 0) << "the program changes were carried out";
}
} // namespace
