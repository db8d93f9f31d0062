#pragma once

#include <cmath>

// Note frequency with a slight octave stretch around note 48: each octave above it is 8.9 cents
// wide, each octave below 3 cents narrow. Note 69 stays the 440 Hz reference before the stretch.
inline double stretchedNoteFrequency (int note)
{
    const float stretchCents = note > 48 ? static_cast<float> (note - 48) * 8.9f / 12.0f
                                         : static_cast<float> (48 - note) * -3.0f / 12.0f;
    return 440.0 * std::exp2 ((static_cast<double> (note - 69) + static_cast<double> (stretchCents) / 100.0) / 12.0);
}
