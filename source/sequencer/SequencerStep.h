#pragma once

#include "sequencer/PatternBanks.h"
#include "sequencer/SequencerSettings.h"

namespace kr417
{

// What one step of the selected pattern plays.
struct ResolvedStep
{
    StepRhythm rhythm;
    int note = -1; // MIDI note number; -1 for a rest
};

// The step of the bank chosen by settings.mode, built on the held note's pitch class when a
// key is held (heldNote >= 0) and on settings.key otherwise.
ResolvedStep resolveStep (const PatternBanks& banks, int step, const SequencerSettings& settings, int heldNote);

// True when the step after this one (wrapping at settings.length) sounds and is slid into, so
// this step's note must be held into it.
bool nextStepTies (const PatternBanks& banks, int step, const SequencerSettings& settings);

} // namespace kr417
