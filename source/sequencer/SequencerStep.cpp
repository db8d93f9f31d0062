/*
 * Resolves what one pattern step plays from the bank chosen by the mode. The density, accent and
 * slide settings give the step's rhythm, and a note is looked up only when the gate sounds, so a
 * rest keeps note -1.
 */
#include "sequencer/SequencerStep.h"

#include "sequencer/ModeToBank.h"

#include <algorithm>

namespace kr417
{

namespace
{
    StepRhythm rhythmOf (const PatternBanks& banks, int step, const SequencerSettings& settings)
    {
        return banks.stepRhythm (bankForMode (settings.mode), step, settings.notes, settings.accent, settings.slide);
    }
} // namespace

ResolvedStep resolveStep (const PatternBanks& banks, int step, const SequencerSettings& settings, int heldNote)
{
    ResolvedStep resolved;
    resolved.rhythm = rhythmOf (banks, step, settings);

    if (resolved.rhythm.gate != 0)
    {
        // Only the held note's pitch class counts: a held 62 gives key 2, the same as settings.key
        // 2.
        const int key = heldNote >= 0 ? heldNote % 12 : settings.key;
        resolved.note = banks.stepNoteNumber (bankForMode (settings.mode), step, key, settings.minor);
    }

    return resolved;
}

bool nextStepTies (const PatternBanks& banks, int step, const SequencerSettings& settings)
{
    // Length is clamped to 1..numSteps first, so a zero length cannot divide by zero; at length
    // 16, step 15 looks ahead to step 0.
    const auto next = rhythmOf (banks, (step + 1) % std::clamp (settings.length, 1, PatternBanks::numSteps), settings);
    return next.gate != 0 && next.slide;
}

} // namespace kr417
