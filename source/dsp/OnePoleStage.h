#pragma once

#include <cmath>

inline constexpr double pi = 3.14159265358979323846;

// Gain of a zero-delay one-pole tuned to `frequency`, prewarped so the analogue corner lands exactly.
inline double prewarpedGain (double frequency, double sampleRate)
{
    return std::tan (pi * frequency / sampleRate);
}

// One trapezoidal one-pole low-pass step. G is g / (1 + g) for the prewarped gain g.
inline double onePoleLowpass (double input, double& state, double G)
{
    const double v = (input - state) * G;
    const double output = v + state;
    state = output + v;
    return output;
}
