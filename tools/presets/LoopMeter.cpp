/*
 * Renders whole bars of a processor's sequence into one stereo buffer and measures it. renderBars
 * fills a RenderPlan and prepares the processor. It then runs renderAudio with a sink that copies
 * each block into the buffer at a running offset, while SignalStats gathers RMS, peak and
 * finiteness. The DC figure is taken afterwards from the kept buffer.
 */
#include "presets/LoopMeter.h"

#include "core/KR417Processor.h"
#include "render/RenderLoop.h"
#include "render/SignalStats.h"

#include <cmath>

namespace LoopMeter
{
namespace
{
// Keeps the signed mean with the largest magnitude: channel means +0.01 and -0.03 give -0.03, and
// an empty buffer gives 0.
double largestChannelMean (const juce::AudioBuffer<float>& audio)
{
    double largest = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        double sum = 0.0;
        const auto* samples = audio.getReadPointer (channel);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += samples[i];
        const double mean = audio.getNumSamples() > 0 ? sum / audio.getNumSamples() : 0.0;
        if (std::abs (mean) > std::abs (largest))
            largest = mean;
    }
    return largest;
}
} // namespace

Loop renderBars (KR417Processor& processor, int bars, double bpm, double sampleRate, int blockSize)
{
    RenderPlan plan;
    plan.sampleRate = sampleRate;
    plan.blockSize = blockSize;
    plan.bpm = bpm;
    // Four beats to the bar: 4 bars at 125 bpm and 48000 Hz give 16 × 0.48 s × 48000 = 368640
    // samples.
    plan.totalSamples = std::llround (bars * 4 * 60.0 / bpm * sampleRate);

    // The processor takes a stereo output, so preparing cannot fail.
    const auto prepared = prepareProcessor (processor, plan);
    jassertquiet (prepared.wasOk());

    Loop loop;
    loop.audio.setSize (plan.channels, static_cast<int> (plan.totalSamples));
    int written = 0;
    // Blocks are copied in order at written, so the buffer sized above holds them only while they
    // total no more than plan.totalSamples.
    const auto keep = [&loop, &written] (const juce::AudioBuffer<float>& block, int numSamples) {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            loop.audio.copyFrom (channel, written, block, channel, 0, numSamples);
        written += numSamples;
        return juce::Result::ok();
    };
    SignalStats stats;
    // Only the sink could stop the render, and keeping a block cannot fail.
    renderAudio (processor, plan, nullptr, keep, stats);

    loop.levels.rmsDb = SignalStats::toDecibels (stats.rms());
    loop.levels.peakDb = SignalStats::toDecibels (stats.peak());
    loop.levels.finite = stats.allFinite();
    loop.levels.dc = largestChannelMean (loop.audio);
    return loop;
}
} // namespace LoopMeter
