#pragma once

#include "dsp/Breakpoints.h"

#include <algorithm>
#include <array>

// The effects chain's saturation: a cubic soft clipper whose drive rises and whose makeup gain
// falls with the amount (0..1), which at the same time crossfades dry to wet.
inline constexpr std::array<float, 6> saturationAmountBreakpoints { 0.0f, 2.0f, 4.0f, 6.0f, 8.0f, 10.0f };
inline constexpr std::array<float, 6> saturationDriveTable { 1.0f, 3.5f, 9.0f, 14.0f, 18.0f, 22.0f };
inline constexpr std::array<float, 6> saturationMakeupTable { 1.0f, 0.6f, 0.38f, 0.3f, 0.27f, 0.26f };

inline float saturate (float x, float amount)
{
    const float knob = 10.0f * amount;
    const float drive = interpolateBreakpoints (knob, saturationAmountBreakpoints, saturationDriveTable);
    const float makeup = interpolateBreakpoints (knob, saturationAmountBreakpoints, saturationMakeupTable);
    const float z = std::clamp (drive * x, -1.0f, 1.0f);
    // The curve reaches exactly 1 at z = 1, so a fully driven signal comes out at the makeup gain.
    const float shaped = 1.5f * (z - z * z * z / 3.0f) * makeup;
    return x + (shaped - x) * amount;
}
