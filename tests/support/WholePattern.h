#pragma once

#include "engine/PatternExchange.h"

// Bank 2 ("seq_mode" 1) with every step sounding at one octave, so a pattern is recognisable
// from any single step it plays.
inline PatternExchange::Blob wholePatternAtOctave (int octave)
{
    kr417::PatternBanks banks;
    banks.ownRhythm[2] = true;
    for (int step = 0; step < 16; ++step)
    {
        banks.gates[kr417::PatternBanks::index (2, step)] = 1;
        banks.octaves[kr417::PatternBanks::index (2, step)] = octave;
    }
    PatternExchange::Blob blob;
    banks.saveToBlob (blob);
    return blob;
}
