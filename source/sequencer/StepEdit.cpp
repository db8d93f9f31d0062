/*
 * Edits, copies and pastes the steps of pattern banks. An edit first freezes the bank's rhythm by
 * writing what the density, accent and slide settings generate into the bank's own rows, so
 * changing one step leaves the others playing as before. Note moves go through the scale table, so
 * a stored position outside the scale moves from the note it is heard as.
 */
#include "sequencer/StepEdit.h"

#include "sequencer/ModeToBank.h"
#include "sequencer/ScaleTable.h"

#include <algorithm>
#include <iterator>

namespace kr417
{
namespace
{
// The seven notes each scale row maps its twelve positions onto.
constexpr std::array<std::int32_t, 7> minorNotes { 0, 2, 3, 5, 7, 8, 11 };
constexpr std::array<std::int32_t, 7> majorNotes { 0, 2, 4, 5, 7, 8, 11 };

// The position one scale note up or down, or -1 at either end.
std::int32_t movedPosition (std::int32_t position, int direction, bool minor)
{
    const auto& scale = minor ? minorNotes : majorNotes;
    const auto heard = ScaleTable::semitones (position, minor);
    // Every value ScaleTable returns for a scale is in that scale's list, so degree stays in 0..6.
    // For example, minor position 4 is heard as 3, which is degree 2, and noteUp gives position 5.
    const auto degree = static_cast<int> (std::distance (scale.begin(), std::find (scale.begin(), scale.end(), heard)));
    const int target = degree + direction;
    if (target < 0 || target >= static_cast<int> (scale.size()))
        return -1;
    // The result is a scale note, and each scale note maps to itself in ScaleTable, so the step
    // lands on an in-scale position.
    return scale[static_cast<std::size_t> (target)];
}

bool toggle (std::int32_t& value)
{
    value = value != 0 ? 0 : 1;
    // Always true: a toggle always changes the value.
    return true;
}
} // namespace

void freezeRhythm (PatternBanks& banks, int bank, const SequencerSettings& settings)
{
    // A bank that already has its own rhythm keeps its rows, so earlier edits are not overwritten.
    if (banks.ownRhythm[static_cast<std::size_t> (bank)])
        return;
    for (int step = 0; step < PatternBanks::numSteps; ++step)
    {
        const auto rhythm = banks.stepRhythm (bank, step, settings.notes, settings.accent, settings.slide);
        const auto at = PatternBanks::index (bank, step);
        banks.gates[at] = rhythm.gate;
        banks.accents[at] = rhythm.accent ? 1 : 0;
        banks.slides[at] = rhythm.slide ? 1 : 0;
    }
    banks.ownRhythm[static_cast<std::size_t> (bank)] = true;
}

bool editStep (PatternBanks& banks, int step, StepChange change, const SequencerSettings& settings)
{
    if (step < 0 || step >= PatternBanks::numSteps)
        return false;
    const int bank = bankForMode (settings.mode);
    const auto at = PatternBanks::index (bank, step);

    switch (change)
    {
        case StepChange::noteUp:
        case StepChange::noteDown:
        {
            // The move is checked before freezing, so a rejected move leaves the rhythm rows and
            // flag untouched.
            const auto moved = movedPosition (banks.notes[at], change == StepChange::noteUp ? 1 : -1, settings.minor);
            if (moved < 0)
                return false;
            freezeRhythm (banks, bank, settings);
            banks.notes[at] = moved;
            return true;
        }
        case StepChange::octaveUp:
        case StepChange::octaveDown:
        {
            // At an end the clamp leaves the value unchanged: octave 2 with octaveUp gives 3,
            // which clamps back to 2, and false is returned.
            const auto octave = std::clamp (banks.octaves[at] + (change == StepChange::octaveUp ? 1 : -1),
                                            lowestOctave, highestOctave);
            if (octave == banks.octaves[at])
                return false;
            freezeRhythm (banks, bank, settings);
            banks.octaves[at] = octave;
            return true;
        }
        case StepChange::gate:
            freezeRhythm (banks, bank, settings);
            return toggle (banks.gates[at]);
        case StepChange::accent:
            freezeRhythm (banks, bank, settings);
            return toggle (banks.accents[at]);
        case StepChange::slide:
            freezeRhythm (banks, bank, settings);
            return toggle (banks.slides[at]);
    }
    return false;
}

PatternCopy copyPattern (const PatternBanks& banks, const SequencerSettings& settings)
{
    const int bank = bankForMode (settings.mode);
    PatternCopy copy;
    for (int step = 0; step < PatternBanks::numSteps; ++step)
    {
        const auto at = PatternBanks::index (bank, step);
        const auto s = static_cast<std::size_t> (step);
        // The effective rhythm is copied, not the stored rows, so a paste sounds as the source was
        // heard.
        const auto rhythm = banks.stepRhythm (bank, step, settings.notes, settings.accent, settings.slide);
        copy.notes[s] = banks.notes[at];
        copy.octaves[s] = banks.octaves[at];
        copy.gates[s] = rhythm.gate;
        copy.accents[s] = rhythm.accent ? 1 : 0;
        copy.slides[s] = rhythm.slide ? 1 : 0;
    }
    return copy;
}

void pastePattern (PatternBanks& banks, int bank, const PatternCopy& pattern)
{
    banks.writeBank (bank, pattern);
    // Setting the flag makes the pasted rows play rather than the generated rhythm.
    banks.ownRhythm[static_cast<std::size_t> (bank)] = true;
}

} // namespace kr417
