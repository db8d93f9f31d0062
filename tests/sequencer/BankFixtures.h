/*
 * Test helpers that write PatternBanks fields directly and take the bytes that saveToBlob
 * produces.
 */
#pragma once

#include "sequencer/PatternBanks.h"

namespace kr417::test
{

// The defaults give a gated step with note 0, octave 0 and no accent or slide.
struct StepContent
{
    int note = 0;
    int octave = 0;
    int gate = 1;
    int accent = 0;
    int slide = 0;
};

// Writes one step of a bank that plays its own rhythm.
inline void setOwnStep (PatternBanks& banks, int bank, int step, const StepContent& content)
{
    const auto i = PatternBanks::index (bank, step);
    // Marks the bank as playing its own rhythm, so stepRhythm reads these gates, accents and
    // slides rather than the density rows.
    banks.ownRhythm[static_cast<std::size_t> (bank)] = true;
    banks.notes[i] = content.note;
    banks.octaves[i] = content.octave;
    banks.gates[i] = content.gate;
    banks.accents[i] = content.accent;
    banks.slides[i] = content.slide;
}

inline PatternBanks::Blob blobOf (const PatternBanks& banks)
{
    PatternBanks::Blob blob {};
    banks.saveToBlob (blob);
    return blob;
}

} // namespace kr417::test
