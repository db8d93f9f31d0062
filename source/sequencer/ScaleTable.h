#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kr417
{

// Maps a stored note position (0..11) onto the seven notes of a scale. Positions outside a
// scale fall to the note below, except 10, which rises to 11.
struct ScaleTable
{
    static constexpr std::array<std::int32_t, 12> minor { 0, 0, 2, 3, 3, 5, 5, 7, 8, 8, 11, 11 };
    static constexpr std::array<std::int32_t, 12> major { 0, 0, 2, 2, 4, 5, 5, 7, 8, 8, 11, 11 };

    // A loaded blob may hold any byte, so a negative position is reduced to 0..11 as well.
    static constexpr std::int32_t semitones (std::int32_t position, bool useMinor)
    {
        const auto reduced = static_cast<std::size_t> (((position % 12) + 12) % 12);
        return useMinor ? minor[reduced] : major[reduced];
    }
};

} // namespace kr417
