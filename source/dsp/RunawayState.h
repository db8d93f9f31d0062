#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

// The once-per-block guard of every filter state: not finite, or beyond +-100, means the state
// has run away and its group starts again at 0.
inline bool isRunaway (double state)
{
    constexpr double limit = 100.0;
    return ! std::isfinite (state) || std::abs (state) > limit;
}

template <std::size_t N>
bool anyRunaway (const std::array<double, N>& states)
{
    return std::any_of (states.begin(), states.end(), isRunaway);
}
