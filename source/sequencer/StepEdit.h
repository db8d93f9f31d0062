#pragma once

#include "sequencer/PatternBanks.h"
#include "sequencer/SequencerSettings.h"

#include <array>
#include <cstdint>

namespace kr417
{

// What one click, drag or wheel turn changes on one step.
enum class StepChange
{
    gate,       // on <-> off
    accent,     // toggled
    slide,      // toggled
    noteUp,     // to the next of the scale's seven notes
    noteDown,
    octaveUp,   // up to 2
    octaveDown, // down to -1
};

inline constexpr int lowestOctave = -1, highestOctave = 2;

// Copies the rhythm a bank without its own plays at these settings (density level, accent and
// slide thinning) into its own rows and sets its own-rhythm flag, so that it goes on playing
// exactly the same. A bank with its own rhythm is left as it is.
void freezeRhythm (PatternBanks& banks, int bank, const SequencerSettings& settings);

// Applies one change to a step of the bank the settings' mode plays, freezing its rhythm first.
// Returns false, changing nothing, when the change would go past an end (the highest note, the
// highest octave).
bool editStep (PatternBanks& banks, int step, StepChange change, const SequencerSettings& settings);

// One pattern as it plays: notes, octaves and the effective rhythm.
struct PatternCopy
{
    std::array<std::int32_t, PatternBanks::numSteps> notes {}, octaves {}, gates {}, accents {}, slides {};
};

// The pattern the settings' mode plays, as heard.
PatternCopy copyPattern (const PatternBanks& banks, const SequencerSettings& settings);
// Into a bank, which then plays it with its own rhythm.
void pastePattern (PatternBanks& banks, int bank, const PatternCopy& pattern);

} // namespace kr417
