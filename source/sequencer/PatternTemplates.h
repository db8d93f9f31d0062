#pragma once

#include <array>
#include <cstdint>

namespace kr417
{

// One built-in pattern: 80 bytes, five rows of sixteen steps.
struct PatternTemplate
{
    std::array<std::int8_t, 16> notes;   // positions 0..11
    std::array<std::int8_t, 16> octaves; // signed, -1..2
    std::array<std::int8_t, 16> gates;   // 0 rest, 1 or 2 sound
    std::array<std::int8_t, 16> accents;
    std::array<std::int8_t, 16> slides;
};

static_assert (sizeof (PatternTemplate) == 80);

inline constexpr int numPatternTemplates = 29;

extern const std::array<PatternTemplate, numPatternTemplates> patternTemplates;

} // namespace kr417
