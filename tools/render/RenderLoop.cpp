/*
 * Drives an AudioProcessor the way a host would. prepareProcessor sets the layout, rate and block
 * size. renderAudio then loops over blocks, feeding MIDI, a simulated playing transport and the
 * block sizes that BlockSizes chooses, and hands each block to the statistics and the sink.
 * processEmptyBlock lets a caller that renders no audio still run one block's start-of-block work.
 */
#include "RenderLoop.h"

#include "BlockSizes.h"
#include "ProgressBar.h"
#include "SimulatedTransport.h"

juce::Result prepareProcessor (juce::AudioProcessor& processor, const RenderPlan& plan)
{
    juce::AudioProcessor::BusesLayout layout;
    // Any channel count other than 1 asks for stereo.
    layout.outputBuses.add (plan.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    if (! processor.setBusesLayout (layout))
        return juce::Result::fail ("the processor refuses " + juce::String (plan.channels) + " output channels");

    // The rate and block size are set, and offline mode is turned on, before prepareToPlay, so the
    // processor prepares with these settings.
    processor.setRateAndBufferSizeDetails (plan.sampleRate, plan.blockSize);
    processor.setNonRealtime (true);
    processor.prepareToPlay (plan.sampleRate, plan.blockSize);
    return juce::Result::ok();
}

void processEmptyBlock (juce::AudioProcessor& processor, int channels)
{
    juce::AudioBuffer<float> empty (channels, 0);
    juce::MidiBuffer noMidi;
    processor.processBlock (empty, noMidi);
}

juce::Result renderAudio (juce::AudioProcessor& processor, const RenderPlan& plan, MidiInput* midi,
                          const BlockSink& sink, SignalStats& stats, const BetweenBlocks& betweenBlocks)
{
    SimulatedTransport transport (plan.bpm, plan.startPpq, plan.sampleRate);
    BlockSizes blockSizes (plan.blockSize, plan.randomBlocks, plan.seed);
    ProgressBar progress (plan.totalSamples);

    // One buffer of the largest block size is allocated up front, and each block is a view of its
    // first n samples, so the loop itself allocates no audio buffers.
    juce::AudioBuffer<float> storage (plan.channels, plan.blockSize);
    juce::MidiBuffer midiBlock;
    // Room is reserved once, so adding events on each block need not grow the buffer.
    midiBlock.ensureSize (4096);

    processor.setPlayHead (&transport);
    auto result = juce::Result::ok();

    for (std::int64_t done = 0; done < plan.totalSamples && result.wasOk();)
    {
        const int n = blockSizes.next (plan.totalSamples - done);
        juce::AudioBuffer<float> block (storage.getArrayOfWritePointers(), plan.channels, n);

        midiBlock.clear();
        if (midi != nullptr)
            midi->fillBlock (midiBlock, done, n);

        processor.processBlock (block, midiBlock);
        if (betweenBlocks)
            betweenBlocks();

        // The statistics see each block before the sink does, so the block whose write fails is
        // still counted.
        stats.add (block, n);
        result = sink (block, n);
        // The transport advances after the block, so the next block's play-head position starts
        // where this one ended.
        transport.advance (n);
        done += n;
        progress.update (done);
    }

    progress.finish();
    // The transport is local to this call, so the processor must not keep a pointer to it.
    processor.setPlayHead (nullptr);
    processor.releaseResources();
    return result;
}
