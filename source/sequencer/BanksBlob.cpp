/*
 * Converts PatternBanks to and from a fixed 2064-byte blob, walking the same list of member arrays
 * in both directions, so both use one byte order.
 */
#include "sequencer/PatternBanks.h"

#include <algorithm>

namespace kr417
{

namespace
{
    // The blob's arrays in their stored order. Member pointers keep saving and loading in step.
    constexpr std::array<PatternBanks::StepArray PatternBanks::*, 8> blobArrays {
        &PatternBanks::notes,          &PatternBanks::octaves,        &PatternBanks::gates,
        &PatternBanks::accents,        &PatternBanks::slides,         &PatternBanks::densityGates,
        &PatternBanks::densityAccents, &PatternBanks::densitySlides,
    };

    // Eight arrays of 256 steps fill bytes 0 to 2047; the sixteen ownRhythm flags follow.
    constexpr std::size_t flagsOffset = blobArrays.size() * PatternBanks::StepArray {}.size();
    static_assert (flagsOffset + PatternBanks::numBanks == PatternBanks::blobSize);
} // namespace

void PatternBanks::saveToBlob (Blob& out) const
{
    auto* byte = out.data();

    for (auto array : blobArrays)
        for (auto value : this->*array)
            *byte++ = static_cast<std::uint8_t> (value); // the low byte, two's complement

    for (auto flag : ownRhythm)
        *byte++ = flag ? 1 : 0;
}

bool PatternBanks::loadFromBlob (const std::uint8_t* data, std::size_t size)
{
    // The size is checked before anything is written, so a rejected blob leaves the banks
    // unchanged.
    if (data == nullptr || size != blobSize)
        return false;

    const auto* byte = data;

    for (auto array : blobArrays)
        for (auto& value : this->*array)
            value = static_cast<std::int8_t> (*byte++); // sign-extends: 255 reads as -1

    for (auto& flag : ownRhythm)
        flag = *byte++ != 0;

    return true;
}

} // namespace kr417
