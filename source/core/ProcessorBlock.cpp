#include "core/KR417Processor.h"

void KR417Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    buffer.clear();
    engine.beginBlock (numSamples);

    const auto host = readHostPosition (numSamples);

    // A program change is loaded later, on the message thread.
    const auto requestProgram = [this] (int program) { pendingProgram.exchange (program); };
    BlockEventList events;
    engine.collectMidi (midi, numSamples, events, requestProgram);
    engine.collectMidi (externalMidi.takeBlock (numSamples), numSamples, events, requestProgram);
    keyboardNotes.moveInto (events); // after the host's notes at offset 0, before the steps

    engine.renderBlock (buffer, events, host);
    engine.writeMidiOutput (midi); // what came in is not passed on
}

void KR417Processor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    engine.bypassBlock (buffer.getNumSamples(), midi);
}
