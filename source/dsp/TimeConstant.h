#pragma once

#include <cmath>

// Per-sample coefficient of a one-pole smoother with time constant tau: each sample closes this
// fraction of the remaining gap, 63 % of it in tau seconds.
inline double onePoleCoefficient (double tauSeconds, double sampleRate)
{
    return 1.0 - std::exp (-1.0 / (tauSeconds * sampleRate));
}
