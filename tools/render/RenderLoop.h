#pragma once

#include "MidiInput.h"
#include "SignalStats.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>

// How the host drives the processor: output format, block sizes and transport.
struct RenderPlan
{
    double sampleRate = 48000.0;
    int channels = 2;
    int blockSize = 512;
    bool randomBlocks = false;
    std::uint32_t seed = 0; // the varying block sizes follow it
    double bpm = 120.0;
    double startPpq = 0.0;
    std::int64_t totalSamples = 0;
};

// Receives each finished block; a failure stops the render.
using BlockSink = std::function<juce::Result (const juce::AudioBuffer<float>& block, int numSamples)>;

// Sets the processor up as a host does before playing: the output layout, sample rate and
// maximum block size, offline (non-realtime) rendering, then prepareToPlay.
juce::Result prepareProcessor (juce::AudioProcessor& processor, const RenderPlan& plan);

// Runs a zero-length block: the processor takes posted patterns and pending generate requests
// as at the start of any block, without playing anything.
void processEmptyBlock (juce::AudioProcessor& processor, int channels);

// Message-thread work a host would do between blocks, such as loading a program the MIDI asked for.
using BetweenBlocks = std::function<void()>;

// Plays plan.totalSamples through the prepared processor with a playing transport, feeding
// midi (may be null) and handing every block to sink. betweenBlocks (may be empty) runs right
// after every block, as a host's message thread would soon after.
juce::Result renderAudio (juce::AudioProcessor& processor, const RenderPlan& plan, MidiInput* midi,
                          const BlockSink& sink, SignalStats& stats, const BetweenBlocks& betweenBlocks = {});
