/*
 * Builds a processor prepared at a chosen rate and largest block size, wired to a fake transport,
 * and lets a test drive it block by block as a host would. Parameters are set in plain units and
 * read back raw. render runs one block through processBlock and then moves the transport on by
 * that block's length, so each block's reported position follows on from the last. startTransport
 * only changes what the play head reports from the next block on.
 */
#pragma once

#include "FakePlayHead.h"
#include "core/KR417Processor.h"

// A prepared processor with a controllable transport, driven block by block as a host would.
struct ProcessorHarness
{
    explicit ProcessorHarness (double rate = 48000.0, int maxBlock = 512) : sampleRate (rate)
    {
        transport.sampleRate = rate;
        processor.setPlayHead (&transport);
        processor.prepareToPlay (rate, maxBlock);
    }

    void set (const char* id, float plainValue)
    {
        auto* parameter = processor.parameterTree().getParameter (id);
        // The parameter takes a normalised value, so the plain value is first mapped into 0..1 by
        // the parameter's own range.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float get (const char* id) const { return processor.parameterTree().getRawParameterValue (id)->load(); }

    juce::AudioBuffer<float> render (int numSamples, juce::MidiBuffer midi = {}, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (channels, numSamples);
        processor.processBlock (buffer, midi);
        // Advancing after the block, not before, makes the block just rendered see the position
        // where it starts.
        transport.advance (numSamples);
        return buffer;
    }

    void startTransport (double bpm, double ppq = 0.0)
    {
        transport.playing = true;
        transport.bpm = bpm;
        transport.ppq = ppq;
    }

    static juce::MidiBuffer noteOn (int note, int velocity = 100, int offset = 0)
    {
        juce::MidiBuffer midi;
        // The offset is the event's sample position inside the block it is rendered with, on MIDI
        // channel 1.
        midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (velocity)), offset);
        return midi;
    }

    static juce::MidiBuffer noteOff (int note, int offset = 0)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOff (1, note), offset);
        return midi;
    }

    double sampleRate;
    KR417Processor processor;
    FakePlayHead transport;
};
