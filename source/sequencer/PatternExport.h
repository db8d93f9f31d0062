#pragma once

#include "sequencer/PatternBanks.h"
#include "sequencer/SequencerSettings.h"

#include <array>

namespace kr417
{

// One step record as playback last published it (a snapshot of the four atomic fields).
struct PlayedStep
{
    int note = -1; // -1: nothing played on this step
    int accent = 0;
    int slide = 0;
    int gate = 0;
};

// One note of the exported pattern. Times are fractional ticks; the file writer rounds them.
struct ExportNote
{
    int pitch = 0;
    int velocity = 0;
    double startTick = 0.0;
    double endTick = 0.0;
};

inline constexpr int exportTicksPerQuarter = 960;
inline constexpr int maxExportRepetitions = 16;

struct PatternNoteList
{
    std::array<ExportNote, maxExportRepetitions * PatternBanks::numSteps> notes {};
    int count = 0;
    int repetitions = 1;         // the pattern repeated this often fills whole 4/4 bars
    double lengthQuarters = 0.0; // of the whole file
};

// The notes of the current pattern for a MIDI file, in time order: what was played when any
// step of the pattern holds a played note, otherwise what the stored pattern would play in
// settings.key. Tied notes overlap their successor so that a legato receiver slides.
PatternNoteList buildPatternNoteList (const PatternBanks& banks,
                                      const std::array<PlayedStep, PatternBanks::numSteps>& played,
                                      const SequencerSettings& settings);

} // namespace kr417
