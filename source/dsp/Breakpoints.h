#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// Where x falls among a knob curve's breakpoints: the segment and how far along it, or an end
// when x lies outside. Curves that share breakpoints take one search for all of them.
template <std::size_t N>
class BreakpointSpan
{
public:
    constexpr BreakpointSpan (float x, const std::array<float, N>& xs)
    {
        static_assert (N >= 2, "a curve needs at least two breakpoints");
        if (x <= xs[0])
            return; // the first value, exactly
        if (x >= xs[N - 1])
        {
            index = N - 1; // the last value, exactly
            return;
        }
        index = 1;
        while (x > xs[index])
            ++index;
        fraction = (x - xs[index - 1]) / (xs[index] - xs[index - 1]);
    }

    // The curve's value at x, in float like the curves themselves.
    constexpr float valueOf (const std::array<float, N>& ys) const
    {
        if (fraction < 0.0f)
            return ys[index];
        return ys[index - 1] + fraction * (ys[index] - ys[index - 1]);
    }

    // Whether other's x falls in the same segment, or at the same end.
    constexpr bool sharesSegmentWith (const BreakpointSpan& other) const
    {
        return index == other.index && (fraction < 0.0f) == (other.fraction < 0.0f);
    }

    // The curve's values at a run of points xs[i] that all share this span's segment, worked
    // out as valueOf does, in a loop the compiler vectorises.
    void valuesOf (const float* x, std::size_t size, const std::array<float, N>& xs, const std::array<float, N>& ys,
                   float* values) const
    {
        if (fraction < 0.0f)
        {
            std::fill (values, values + size, ys[index]);
            return;
        }
        const float x0 = xs[index - 1];
        const float width = xs[index] - x0;
        const float y0 = ys[index - 1];
        const float rise = ys[index] - y0;
        for (std::size_t i = 0; i < size; ++i)
            values[i] = y0 + (x[i] - x0) / width * rise;
    }

private:
    std::size_t index = 0;
    float fraction = -1.0f; // below 0 at the ends
};

// Clamped piecewise-linear lookup of a knob curve. Done in float, like the curves themselves, so
// every caller gets the same rounding.
template <std::size_t N>
constexpr float interpolateBreakpoints (float x, const std::array<float, N>& xs, const std::array<float, N>& ys)
{
    return BreakpointSpan<N> (x, xs).valueOf (ys);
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
