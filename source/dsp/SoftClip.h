#pragma once

#include <cmath>

// Leaves everything up to 0.9 untouched and bends the rest towards, never past, 1.0.
inline float softClip (float y) noexcept
{
    const auto magnitude = std::abs (y);
    if (magnitude <= 0.9f)
        return y;
    return static_cast<float> (std::copysign (std::tanh ((static_cast<double> (magnitude) - 0.9) * 2.0) * 0.1 + 0.9,
                                              static_cast<double> (y)));
}
