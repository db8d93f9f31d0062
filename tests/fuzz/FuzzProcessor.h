#pragma once

#include "FuzzPlayHead.h"

#include "core/KR417Processor.h"

namespace kr417fuzz
{
// Checks each block's voice mix before the effects: within the soft clip's bound, so finite.
class SoftClipBoundCheck : public PreEffectsProbe
{
public:
    void inspect (const juce::AudioBuffer<float>& mix, int numSamples) override;
};

// Checks a finished block: every sample finite.
void checkFiniteOutput (const juce::AudioBuffer<float>& buffer, int numSamples);

// A processor that plays alike on every run of the same input (fixed noise and pattern seeds),
// prepared as a host prepares it, with a transport the body controls and the soft-clip check
// in place.
class FuzzProcessor
{
public:
    static constexpr int maximumBlockSamples = 8192;

    FuzzProcessor (double initialSampleRate, int channels, int maximumBlockSize);
    ~FuzzProcessor();

    // As a host re-prepares between blocks; the transport starts over, stopped and silent.
    void prepare (double newSampleRate, int maximumBlockSize);

    // As a host wrapper sets a parameter: the normalised value, then the listeners.
    void setNormalised (int parameterIndex, float value);
    void setPlain (const char* id, float plainValue);

    // One block of numSamples (0 to maximumBlockSamples) with the given MIDI, then the checks on
    // what came out; the transport moves on.
    void playBlock (int numSamples, juce::MidiBuffer& midi);

    KR417Processor processor;
    FuzzPlayHead transport;

private:
    SoftClipBoundCheck softClipBound;
    juce::AudioBuffer<float> storage;
    double sampleRate = 0.0;
};

// One processor for the bodies that load states, presets and patterns: constructing one reads
// the preset folder, far slower than a load. Each call puts back its start-up state and stops
// the transport; it is prepared afresh only when sampleRate changes (preparing clears the delay
// memory, several times the work of a load).
FuzzProcessor& restoredSharedProcessor (double sampleRate = 48000.0);

// What a load may never break: no parameter holds a value that is not finite, and the state
// saved now reads back as itself, every parameter and every pattern byte.
void checkStateReadsBack (KR417Processor& processor);
} // namespace kr417fuzz
