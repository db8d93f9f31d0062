/*
 * Plays one plug-in instance in fixed blocks for host tests: render slices timed MIDI into blocks
 * and keeps the first channel, parameters are found by product id through their names, and measure
 * reduces a range to peak and RMS.
 */
#include "HostedSession.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

HostedSession::HostedSession (juce::AudioPluginInstance& pluginToPlay) : plugin (pluginToPlay)
{
    playHead.sampleRate = sampleRate;
    plugin.setPlayHead (&playHead);
    plugin.prepareToPlay (sampleRate, blockSize);
}

HostedSession::~HostedSession()
{
    plugin.releaseResources();
    plugin.setPlayHead (nullptr);
}

std::vector<float> HostedSession::render (int numSamples, const std::vector<TimedMessage>& midi,
                                          std::vector<TimedMessage>* midiOut)
{
    // One buffer serves input and output, so it takes the larger channel count.
    const int channels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer events;
    std::vector<float> output;
    output.reserve (static_cast<std::size_t> (numSamples));

    for (int start = 0; start < numSamples; start += blockSize)
    {
        // The last block is shorter: 1200 samples play as 512, 512 and 176.
        const int length = std::min (blockSize, numSamples - start);
        // The allocation stays at blockSize and only the length changes; cleared because
        // processBlock works in place.
        buffer.setSize (channels, length, false, false, true);
        buffer.clear();
        events.clear();
        // Each message goes to the block holding its sample, offset from that block's start;
        // messages before 0, or at numSamples or later, are never sent.
        for (const auto& timed : midi)
            if (timed.sample >= start && timed.sample < start + length)
                events.addEvent (timed.message, timed.sample - start);

        plugin.processBlock (buffer, events);
        // After processBlock the events buffer holds the plug-in's MIDI output, mapped back to
        // render time here.
        if (midiOut != nullptr)
            for (const auto metadata : events)
                midiOut->push_back ({ start + metadata.samplePosition, metadata.getMessage() });

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < length; ++i)
                allFinite = allFinite && std::isfinite (buffer.getSample (channel, i));
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + length);
        playHead.advance (length);
    }
    return output;
}

juce::AudioProcessorParameter& HostedSession::parameter (const juce::String& id)
{
    // By name: hosts list the parameters in orders of their own (JUCE's LV2 hosting sorts them).
    const auto found = std::find_if (facts.begin(), facts.end(), [&] (const ParameterFacts& f) { return f.id == id; });
    if (found != facts.end())
        for (auto* hosted : plugin.getParameters())
            if (hosted->getName (1024) == found->name)
                return *hosted;
    throw std::out_of_range (("no hosted parameter " + id).toStdString());
}

void HostedSession::set (const juce::String& id, float plainValue)
{
    auto& hosted = parameter (id); // an unknown id ends the test here
    // parameter() has already thrown unless this id exists, so this search always finds it.
    const auto& range = std::find_if (facts.begin(), facts.end(), [&] (const ParameterFacts& f) { return f.id == id; })->range;
    hosted.setValueNotifyingHost (range.convertTo0to1 (plainValue));
}

SignalFigures measure (const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    SignalFigures figures;
    double sum = 0.0;
    // to is clamped to the size; an empty range leaves both figures 0. For {0.5, -0.5}, peak and
    // RMS are both 0.5.
    to = std::min (to, samples.size());
    for (auto i = from; i < to; ++i)
    {
        figures.peak = std::max (figures.peak, std::abs (samples[i]));
        sum += static_cast<double> (samples[i]) * samples[i];
    }
    if (to > from)
        figures.rms = static_cast<float> (std::sqrt (sum / static_cast<double> (to - from)));
    return figures;
}
