#pragma once

#include <cstdint>
#include <optional>

namespace kr417
{

// The position a host means when it reports both its quarter notes and its time in samples.
// Hosts round the quarter notes: Ardour cuts them to 1/1920 of a beat, towards zero, so the
// period it plays before the start (256 samples at 125 bpm) reads as 252 samples, and a position
// carried on from there reaches the first beat 4 samples early. The time in samples is exact.
// Where the two agree within such rounding, the position is the time's at a tempo steady from
// the start; where they do not (the tempo changed earlier in the song), the host's quarter notes
// are taken as they are.
double unroundedQuarterNotes (double ppq, std::optional<std::int64_t> timeInSamples, std::optional<double> bpm,
                              double sampleRate);

} // namespace kr417
