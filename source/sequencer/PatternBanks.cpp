#include "sequencer/PatternBanks.h"

#include "sequencer/ScaleTable.h"

#include <algorithm>

namespace kr417
{

namespace
{
    // Spreads the thinning over the bar so that a rising density parameter adds accents and
    // slides in a scattered order rather than left to right. Step 0 always comes first.
    constexpr bool survivesThinning (int step, int multiplier, int parameter)
    {
        return (multiplier * step) % 100 < parameter;
    }
} // namespace

StepRhythm PatternBanks::stepRhythm (int bank, int step, int seqNotes, int seqAccent, int seqSlide) const
{
    const auto own = index (bank, step);

    if (ownRhythm[static_cast<std::size_t> (bank)])
        return { gates[own], accents[own] != 0, slides[own] != 0 };

    // "seq_notes" never reads outside 1..16; the clamp only keeps a stray value inside the table.
    const auto level = std::clamp (seqNotes - 1, 0, numBanks - 1);
    const auto dense = index (level, step);

    return { densityGates[dense],
             densityAccents[dense] != 0 && survivesThinning (step, 7, seqAccent),
             densitySlides[dense] != 0 && survivesThinning (step, 13, seqSlide) };
}

std::int32_t PatternBanks::stepNoteNumber (int bank, int step, int key, bool minor) const
{
    const auto i = index (bank, step);
    return key + ScaleTable::semitones (notes[i], minor) + 12 * (octaves[i] + 3);
}

} // namespace kr417
