/*
 * Builds the fuzz harness: a processor with fixed seeds, a play head the body drives, the
 * soft-clip check before the effects and a finite check after each block. Bodies make their own
 * FuzzProcessor or reuse the shared one, which is put back to its start-up state before each
 * input.
 */
#include "FuzzProcessor.h"

#include "FuzzCheck.h"
#include "support/EngineInternals.h"

#include <cmath>

namespace kr417fuzz
{
namespace
{
// Set at construction and again on each shared reuse, so the same input hears the same noise and
// patterns.
constexpr juce::int64 noiseSeed = 417;
constexpr std::uint32_t patternSeed = 417;
} // namespace

void SoftClipBoundCheck::inspect (const juce::AudioBuffer<float>& mix, int numSamples)
{
    for (int channel = 0; channel < mix.getNumChannels(); ++channel)
    {
        const auto* samples = mix.getReadPointer (channel);
        for (int i = 0; i < numSamples; ++i)
            check (std::abs (samples[i]) <= 1.0f, "the voice mix before the effects stays within the soft clip's bound");
    }
}

void checkFiniteOutput (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);
        for (int i = 0; i < numSamples; ++i)
            check (std::isfinite (samples[i]), "every output sample is finite");
    }
}

// The scratch audio is allocated once at maximumBlockSamples; playBlock only borrows its channel
// pointers, so no block allocates.
FuzzProcessor::FuzzProcessor (double initialSampleRate, int channels, int maximumBlockSize)
    : storage (channels, maximumBlockSamples)
{
    internals (processor).noiseRandom.setSeed (noiseSeed);
    internals (processor).patterns.seed (patternSeed);

    juce::AudioProcessor::BusesLayout layout;
    // Any channel count other than 1 asks for stereo; the check aborts if the layout is refused.
    layout.outputBuses.add (channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    check (processor.setBusesLayout (layout), "the processor takes a mono or a stereo output");
    processor.setPlayHead (&transport);
    internals (processor).preEffectsProbe = &softClipBound;
    prepare (initialSampleRate, maximumBlockSize);
}

FuzzProcessor::~FuzzProcessor()
{
    // The play head and probe are members of this object, so both are detached before they go.
    processor.setPlayHead (nullptr);
    internals (processor).preEffectsProbe = nullptr;
}

void FuzzProcessor::prepare (double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    // An empty position, not playing and every field left out, marked changed so the next block
    // sees it.
    transport.report ({}, false);
    processor.setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor.prepareToPlay (sampleRate, maximumBlockSize);
}

void FuzzProcessor::setNormalised (int parameterIndex, float value)
{
    auto* parameter = processor.getParameters()[parameterIndex];
    // The value goes in unclamped, so NaN, infinities and out-of-range values reach the parameter.
    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
}

void FuzzProcessor::setPlain (const char* id, float plainValue)
{
    auto* parameter = processor.parameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void FuzzProcessor::playBlock (int numSamples, juce::MidiBuffer& midi)
{
    // Wraps the first numSamples of each storage channel; numSamples must not exceed
    // maximumBlockSamples.
    juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), storage.getNumChannels(), numSamples);
    processor.processBlock (block, midi);
    checkFiniteOutput (block, numSamples);
    transport.advance (numSamples, sampleRate);
}

FuzzProcessor& restoredSharedProcessor (double sampleRate)
{
    // Never destroyed: it would outlive the framework it was made under.
    static auto* shared = new FuzzProcessor (48000.0, 2, 512);
    // Taken once, on the first call, before any body has touched the shared processor.
    static const juce::MemoryBlock startUpState = []
    {
        juce::MemoryBlock state;
        shared->processor.getStateInformation (state);
        return state;
    }();

    // State first, then the seeds, then rate and transport, so each input starts where the first
    // did.
    shared->processor.setStateInformation (startUpState.getData(), static_cast<int> (startUpState.getSize()));
    internals (shared->processor).noiseRandom.setSeed (noiseSeed);
    internals (shared->processor).patterns.seed (patternSeed);
    if (sampleRate != shared->processor.getSampleRate())
        shared->prepare (sampleRate, 512);
    shared->transport.report ({}, false);
    return *shared;
}

void checkStateReadsBack (KR417Processor& processor)
{
    for (auto* parameter : processor.getParameters())
        check (std::isfinite (parameter->getValue()), "no parameter holds a value that is not finite");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // Save, load that save, save again: the bytes must match, so a load that alters anything it
    // reads shows as a difference.
    processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    juce::MemoryBlock savedAgain;
    processor.getStateInformation (savedAgain);
    check (saved == savedAgain, "a saved state reads back as itself");
}
} // namespace kr417fuzz
