#pragma once

#include <array>
#include <cstddef>

namespace kr417
{

// The bank played for "seq_mode" m is modeToBank[(m - 1) AND 15]. The order makes the number
// of root-pinned steps (bank + 1) climb unevenly as the mode knob turns.
inline constexpr std::array<int, 16> modeToBank { 2, 0, 5, 3, 1, 8, 6, 4, 11, 9, 7, 14, 12, 10, 13, 15 };

constexpr int bankForMode (int seqMode)
{
    return modeToBank[static_cast<std::size_t> ((seqMode - 1) & 15)];
}

} // namespace kr417
