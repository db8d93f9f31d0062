#pragma once

#include <array>

// Names the panel shows for values that are indices.
namespace kr417
{
// The sequencer's step lengths, as the DIV read-out shows them (the "seq_div" choices).
inline constexpr std::array<const char*, 15> divisionNames { "1/32t", "1/32", "1/16t", "1/16", "1/8t",
                                                             "1/8",   "1/4t", "3/16",  "1/4",  "5/16",
                                                             "1/2t",  "3/8",  "1/2",   "3/4",  "1/1" };

// The sequencer's keys, as the KEY read-out shows them (the "seq_key" choices).
inline constexpr std::array<const char*, 12> keyNames { "C",  "C#", "D",  "D#", "E",  "F",
                                                        "F#", "G",  "G#", "A",  "A#", "B" };
} // namespace kr417
