#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// Clamped piecewise-linear lookup of a knob curve. Done in float, like the curves themselves, so
// every caller gets the same rounding.
template <std::size_t N>
constexpr float interpolateBreakpoints (float x, const std::array<float, N>& xs, const std::array<float, N>& ys)
{
    static_assert (N >= 2, "a curve needs at least two breakpoints");

    if (x <= xs[0])
        return ys[0];
    if (x >= xs[N - 1])
        return ys[N - 1];

    std::size_t i = 1;
    while (x > xs[i])
        ++i;
    return ys[i - 1] + (x - xs[i - 1]) / (xs[i] - xs[i - 1]) * (ys[i] - ys[i - 1]);
}

// A curve given at the knob's integer positions 0..10. Between two integers the result moves
// geometrically, which is how a cutoff knob should feel.
inline double interpolateExponential (float f, const std::array<float, 11>& table)
{
    const int i = std::clamp (static_cast<int> (f), 0, 9);
    const auto index = static_cast<std::size_t> (i);
    const double low = static_cast<double> (table[index]);
    const double high = static_cast<double> (table[index + 1]);
    return low * std::pow (high / low, static_cast<double> (f) - static_cast<double> (i));
}
