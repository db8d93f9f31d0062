#include "presets/LoopMeter.h"

#include "core/KR417Processor.h"

#include <algorithm>
#include <cmath>

namespace LoopMeter
{
namespace
{
// A host transport that plays at one tempo from the first quarter note.
class SteadyTransport : public juce::AudioPlayHead
{
public:
    explicit SteadyTransport (double tempo) : bpm (tempo) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        return info;
    }

    void advance (int numSamples, double sampleRate) { ppq += numSamples / sampleRate * bpm / 60.0; }

private:
    double bpm;
    double ppq = 0.0;
};

double toDb (double gain) { return 20.0 * std::log10 (std::max (gain, 1.0e-12)); }
} // namespace

juce::AudioBuffer<float> renderBars (KR417Processor& processor, int bars, double bpm, double sampleRate,
                                     int blockSize)
{
    SteadyTransport transport (bpm);
    processor.setPlayHead (&transport);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto total = static_cast<int> (std::lround (bars * 4 * 60.0 / bpm * sampleRate));
    juce::AudioBuffer<float> audio (2, total);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer noMidi;
    for (int start = 0; start < total; start += blockSize)
    {
        const int length = std::min (blockSize, total - start);
        block.setSize (2, length, false, false, true);
        processor.processBlock (block, noMidi);
        transport.advance (length, sampleRate);
        for (int channel = 0; channel < 2; ++channel)
            audio.copyFrom (channel, start, block, channel, 0, length);
    }
    processor.setPlayHead (nullptr);
    return audio;
}

Levels measure (const juce::AudioBuffer<float>& audio)
{
    Levels levels;
    double sumOfSquares = 0.0, peak = 0.0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const double sample = audio.getSample (channel, i);
            levels.finite = levels.finite && std::isfinite (sample);
            sumOfSquares += sample * sample;
            peak = std::max (peak, std::abs (sample));
        }

    const auto count = std::max (1, audio.getNumChannels() * audio.getNumSamples());
    levels.rmsDb = toDb (std::sqrt (sumOfSquares / count));
    levels.peakDb = toDb (peak);
    return levels;
}
} // namespace LoopMeter
