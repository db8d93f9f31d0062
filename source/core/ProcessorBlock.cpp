#include "core/KR417Processor.h"

void KR417Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    buffer.clear();
    engine.beginBlock (numSamples);

    const auto host = readHostPosition (numSamples);

    BlockEventList events;
    engine.collectMidi (midi, numSamples, events);
    engine.collectMidi (externalMidi.takeBlock (numSamples), numSamples, events);
    keyboardNotes.moveInto (events); // after the host's notes at offset 0, before the steps

    engine.renderBlock (buffer, events, host);
    engine.writeMidiOutput (midi); // what came in is not passed on
}

void KR417Processor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    buffer.clear();
    engine.bypassBlock (buffer.getNumSamples(), midi);
}
