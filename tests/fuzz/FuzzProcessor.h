#pragma once

#include "core/KR417Processor.h"
#include "support/FakePlayHead.h"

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

    FuzzProcessor (double sampleRate, int channels, int maximumBlockSize);
    ~FuzzProcessor();

    // As a host re-prepares between blocks; the transport starts over, stopped.
    void prepare (double sampleRate, int maximumBlockSize);

    // As a host wrapper sets a parameter: the normalised value, then the listeners.
    void setNormalised (int parameterIndex, float value);
    void setPlain (const char* id, float plainValue);

    // One block of numSamples (0 to maximumBlockSamples) with the given MIDI, then the checks on
    // what came out; the transport moves on.
    void playBlock (int numSamples, juce::MidiBuffer& midi);

    KR417Processor processor;
    FakePlayHead transport;

private:
    SoftClipBoundCheck softClipBound;
    juce::AudioBuffer<float> storage;
};

// One processor for the bodies that load states, presets and patterns: constructing one reads
// the preset folder, far slower than a load. Each call puts back its start-up state and
// prepares it afresh at sampleRate, so one input hardly depends on the ones before it.
FuzzProcessor& restoredSharedProcessor (double sampleRate = 48000.0);

// What a load may never break: no parameter holds a value that is not finite, and the state
// saved now reads back as itself, every parameter and every pattern byte.
void checkStateReadsBack (KR417Processor& processor);
} // namespace kr417fuzz
