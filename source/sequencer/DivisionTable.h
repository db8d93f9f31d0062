#pragma once

namespace kr417
{

inline constexpr int numDivisions = 15;

// Quarter notes per step for a "seq_div" index ("1/32t" .. "1/1"), in double precision, as
// the MIDI export lays out the pattern. Indices outside 0..14 are clamped.
double divisionQuarters (int divisionIndex);

// The same lengths as single-precision floats, as the playback clock counts them
// (1/12 becomes 0.083333336). Indices outside 0..14 are clamped.
float divisionBeats (int divisionIndex);

} // namespace kr417
