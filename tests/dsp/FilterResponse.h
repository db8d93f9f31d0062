#pragma once

#include "SignalMeasures.h"

#include <cmath>
#include <cstddef>
#include <vector>

// Gain of a filter (one float in, one float out per call) for a small sine at `frequency`,
// measured once the filter has settled.
template <typename Filter>
double measuredGain (Filter&& filter, double frequency, double sampleRate, double amplitude = 0.01)
{
    const double pi = 3.14159265358979323846;
    const auto settle = static_cast<size_t> (0.5 * sampleRate);
    const auto total = settle + static_cast<size_t> (sampleRate);
    std::vector<float> out;
    out.reserve (total);
    for (size_t i = 0; i < total; ++i)
    {
        const auto x = static_cast<float> (amplitude * std::sin (2.0 * pi * frequency * static_cast<double> (i) / sampleRate));
        out.push_back (filter (x));
    }
    return amplitudeAt (out, frequency, sampleRate, settle) / amplitude;
}

// Where an analogue frequency lands in a zero-delay (bilinear, prewarped) filter.
inline double warped (double frequency, double sampleRate)
{
    return std::tan (3.14159265358979323846 * frequency / sampleRate);
}

// Magnitude of a prewarped one-pole low-pass with its corner at `corner`.
inline double onePoleMagnitude (double frequency, double corner, double sampleRate)
{
    const double ratio = warped (frequency, sampleRate) / warped (corner, sampleRate);
    return 1.0 / std::sqrt (1.0 + ratio * ratio);
}

// Magnitude of a prewarped one-pole high-pass with its corner at `corner`.
inline double onePoleHighpassMagnitude (double frequency, double corner, double sampleRate)
{
    const double ratio = warped (frequency, sampleRate) / warped (corner, sampleRate);
    return ratio / std::sqrt (1.0 + ratio * ratio);
}
