/*
 * Measurement helpers that turn a rendered float buffer into numbers the tests compare: pitch from
 * rising zero crossings, the amplitude at one frequency from a Hann-windowed single-bin Fourier
 * sum, RMS level, and conversions to decibels and cents. Each helper skips the first `from`
 * samples, so a settling transient can be left out.
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

// Frequency from the spacing of rising zero crossings, each placed by linear interpolation.
inline double zeroCrossingFrequency (const std::vector<float>& x, double sampleRate, std::size_t from = 0)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = std::max<std::size_t> (from, 1); i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // Places the crossing where the straight line through the two samples meets zero: with
            // x[i-1] = -0.25 and x[i] = 0.75 the crossing sits at i - 1 + 0.25.
            const double at = static_cast<double> (i - 1) + x[i - 1] / static_cast<double> (x[i - 1] - x[i]);
            if (first < 0.0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // Whole periods between the first and last crossing, divided by the samples they span: 5
    // crossings 400 samples apart at 48 kHz give 4 × 48000 / 400 = 480 Hz. Fewer than two
    // crossings span no period, which is why that case returns 0.
    return (crossings - 1) * sampleRate / (last - first);
}

// Amplitude of the component at `frequency`, Hann-windowed so neighbouring harmonics do not leak in.
inline double amplitudeAt (const std::vector<float>& x, double frequency, double sampleRate, std::size_t from = 0)
{
    const double pi = 3.14159265358979323846;
    const std::size_t n = x.size() - from;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * static_cast<double> (i) / static_cast<double> (n));
        const double phase = 2.0 * pi * frequency * static_cast<double> (i) / sampleRate;
        re += w * x[from + i] * std::cos (phase);
        im += w * x[from + i] * std::sin (phase);
        windowSum += w;
    }
    // Dividing by the window sum undoes the window's gain, and doubling restores the half of a
    // real sinusoid that falls at the negative frequency, so a sine of amplitude A reads close to
    // A.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

inline double rms (const std::vector<float>& x, std::size_t from = 0)
{
    double sum = 0.0;
    for (std::size_t i = from; i < x.size(); ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return std::sqrt (sum / static_cast<double> (x.size() - from));
}

inline double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

inline double centsBetween (double frequency, double reference) { return 1200.0 * std::log2 (frequency / reference); }
