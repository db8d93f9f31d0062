/*
 * Maps a division index to its step length through a fifteen-entry table: index 3 gives a quarter
 * of a quarter note, index 8 one quarter.
 */
#include "sequencer/DivisionTable.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kr417
{

namespace
{
    constexpr std::array<double, numDivisions> quartersPerStep {
        1.0 / 12.0, 1.0 / 8.0, 1.0 / 6.0, 1.0 / 4.0, 1.0 / 3.0, 1.0 / 2.0, 2.0 / 3.0, 3.0 / 4.0,
        1.0,        5.0 / 4.0, 4.0 / 3.0, 3.0 / 2.0, 2.0,       3.0,       4.0,
    };
} // namespace

double divisionQuarters (int divisionIndex)
{
    // Index -2 reads entry 0, index 20 reads entry 14 (4 quarters).
    return quartersPerStep[static_cast<std::size_t> (std::clamp (divisionIndex, 0, numDivisions - 1))];
}

float divisionBeats (int divisionIndex)
{
    return static_cast<float> (divisionQuarters (divisionIndex));
}

} // namespace kr417
