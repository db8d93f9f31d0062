#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Measurements on rendered audio: where notes start and what pitch they sound at.
namespace audiomeasures
{

inline std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int index = 0)
{
    const auto* samples = buffer.getReadPointer (index);
    return { samples, samples + buffer.getNumSamples() };
}

inline constexpr double onsetFrameSeconds = 0.01;

// Where notes start: the first sample of each 10 ms frame whose RMS level is above -30 dBFS
// and 10 dB above the frame before. A frame is longer than one cycle of the lowest bass notes,
// so the level does not jump inside a note; a note that starts at sample t is reported at the
// start of the frame holding t or of the next one: within one frame of t.
inline std::vector<int> onsets (const std::vector<float>& x, double sampleRate)
{
    const auto frame = static_cast<size_t> (sampleRate * onsetFrameSeconds);
    std::vector<double> levelDb;
    for (size_t start = 0; start + frame <= x.size(); start += frame)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + frame; ++i)
            sum += static_cast<double> (x[i]) * x[i];
        levelDb.push_back (10.0 * std::log10 (sum / static_cast<double> (frame) + 1.0e-20));
    }

    std::vector<int> found;
    for (size_t f = 1; f < levelDb.size(); ++f)
        if (levelDb[f] > -30.0 && levelDb[f] > levelDb[f - 1] + 10.0)
            found.push_back (static_cast<int> (f * frame));
    return found;
}

// The fundamental of a stretch of a periodic signal, from the first autocorrelation peak that
// comes within 10 % of the strongest one between 30 Hz and 1 kHz.
inline double pitchOf (const std::vector<float>& x, int from, int length, double sampleRate)
{
    const int shortest = static_cast<int> (sampleRate / 1000.0), longest = static_cast<int> (sampleRate / 30.0);
    std::vector<double> correlation (static_cast<size_t> (longest + 1), 0.0);
    for (int lag = shortest; lag <= longest; ++lag)
    {
        double sum = 0.0;
        for (int i = from; i < from + length; ++i)
            sum += static_cast<double> (x[static_cast<size_t> (i)]) * x[static_cast<size_t> (i + lag)];
        correlation[static_cast<size_t> (lag)] = sum;
    }
    const double strongest = *std::max_element (correlation.begin(), correlation.end());
    for (int lag = shortest + 1; lag < longest; ++lag)
    {
        const auto c = correlation[static_cast<size_t> (lag)];
        if (c >= 0.9 * strongest && c >= correlation[static_cast<size_t> (lag - 1)]
            && c >= correlation[static_cast<size_t> (lag + 1)])
            return sampleRate / lag;
    }
    return 0.0;
}

inline double noteFrequency (int midiNote) { return 440.0 * std::pow (2.0, (midiNote - 69) / 12.0); }

} // namespace audiomeasures
