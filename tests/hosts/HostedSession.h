#pragma once

#include "ProductParameters.h"
#include "support/FakePlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// One hosted instance played as a DAW plays it: blocks of a fixed size with a play head, MIDI
// at given sample positions, parameters set through the host's parameter objects.
class HostedSession
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    explicit HostedSession (juce::AudioPluginInstance& pluginToPlay);
    ~HostedSession();

    struct TimedMessage
    {
        int sample; // from the start of this render
        juce::MidiMessage message;
    };

    // Renders numSamples and returns the first output channel; every channel's samples must be
    // finite, or allFinite turns false. midiOut, when given, receives the plug-in's MIDI output.
    std::vector<float> render (int numSamples, const std::vector<TimedMessage>& midi = {},
                               std::vector<TimedMessage>* midiOut = nullptr);

    // The host's parameter object for a product parameter id.
    juce::AudioProcessorParameter& parameter (const juce::String& id);

    // Sets a parameter from its plain value, as an automation lane does; applied with the next block.
    void set (const juce::String& id, float plainValue);

    juce::AudioPluginInstance& plugin;
    FakePlayHead playHead;
    bool allFinite = true;

private:
    std::vector<ParameterFacts> facts = productParameters();
};

struct SignalFigures
{
    float peak = 0.0f;
    float rms = 0.0f;
};

SignalFigures measure (const std::vector<float>& samples, std::size_t from, std::size_t to);
