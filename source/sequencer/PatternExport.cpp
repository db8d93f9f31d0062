#include "sequencer/PatternExport.h"

#include "sequencer/DivisionTable.h"
#include "sequencer/SequencerStep.h"
#include "sequencer/StepSwing.h"

#include <algorithm>
#include <cmath>

namespace kr417
{

namespace
{
    constexpr int accentVelocity = 118;
    constexpr int normalVelocity = 92;
    constexpr double tiedLengthSteps = 1.02;
    constexpr double endMarginQuarters = 0.01;

    // The smallest repeat count that fills whole 4/4 bars; 1 when none up to 16 does.
    int barRepetitions (double patternQuarters)
    {
        for (int r = 1; r <= maxExportRepetitions; ++r)
        {
            const double bars = r * patternQuarters / 4.0;
            if (bars >= 1.0 && std::abs (bars - std::round (bars)) <= 1.0e-6)
                return r;
        }
        return 1;
    }

    struct NoteOfStep
    {
        bool sounds = false;
        int pitch = 0;
        bool accented = false;
        bool tied = false;
    };

    NoteOfStep playedNote (const std::array<PlayedStep, PatternBanks::numSteps>& played, int step, int next)
    {
        const auto& entry = played[static_cast<std::size_t> (step)];
        const auto& following = played[static_cast<std::size_t> (next)];

        if (entry.gate == 0 || entry.note < 0)
            return {};

        return { true, entry.note, entry.accent != 0, following.gate != 0 && following.slide != 0 };
    }

    NoteOfStep storedNote (const PatternBanks& banks, int step, const SequencerSettings& settings)
    {
        const auto resolved = resolveStep (banks, step, settings, -1);

        if (resolved.rhythm.gate == 0)
            return {};

        return { true, resolved.note, resolved.rhythm.accent, nextStepTies (banks, step, settings) };
    }
} // namespace

PatternNoteList buildPatternNoteList (const PatternBanks& banks,
                                      const std::array<PlayedStep, PatternBanks::numSteps>& played,
                                      const SequencerSettings& settings)
{
    const int steps = std::clamp (settings.length, 1, PatternBanks::numSteps);
    const double stepQuarters = divisionQuarters (settings.division);
    const double gate = std::clamp (static_cast<double> (settings.gatePercent) / 100.0, 0.05, 0.98);

    // Every division is a whole number of ticks. Laying the steps out in whole ticks makes a
    // tie's end and the next note's start the very same number; in fractions of a quarter, a
    // triplet step's two sums could differ in the last bit and be paired wrongly by a reader.
    const auto stepTicks = static_cast<int> (std::lround (stepQuarters * exportTicksPerQuarter));
    const int patternTicks = steps * stepTicks;

    PatternNoteList list;
    list.repetitions = barRepetitions (steps * stepQuarters);
    const int fileTicks = list.repetitions * patternTicks;
    list.lengthQuarters = static_cast<double> (fileTicks) / exportTicksPerQuarter;
    const double lastEndTick = fileTicks - endMarginQuarters * exportTicksPerQuarter;

    const bool fromPlayed = std::any_of (played.begin(), played.begin() + steps,
                                         [] (const PlayedStep& entry) { return entry.note >= 0; });

    const auto noteAt = [&] (int step)
    {
        return fromPlayed ? playedNote (played, step, (step + 1) % steps) : storedNote (banks, step, settings);
    };

    // Where a step plays: every second step of the grid, counted from the file's start, as late
    // as the swing makes it.
    const double swingTicks = StepSwing::delaySteps (settings.swingPercent) * stepTicks;
    const auto startTickOf = [&] (int gridStep)
    { return gridStep * stepTicks + ((gridStep & 1) != 0 ? swingTicks : 0.0); };

    for (int repetition = 0; repetition < list.repetitions; ++repetition)
    {
        for (int step = 0; step < steps; ++step)
        {
            const auto note = noteAt (step);
            if (! note.sounds)
                continue;

            // A tie overlaps the next note so that a receiver plays it legato; into the same
            // pitch an overlap cannot be written as two notes, so that tie ends where the next
            // note starts.
            const bool tiedIntoSamePitch = note.tied && (noteAt ((step + 1) % steps).pitch & 127) == (note.pitch & 127);
            const int gridStep = repetition * steps + step;
            const double startTick = startTickOf (gridStep);
            const double nextStartTick = startTickOf (gridStep + 1);
            // An untied note ends by the next step at the latest, as in playback, where that step
            // retriggers the voice or rests; only a swung note can reach it.
            const double endTick = tiedIntoSamePitch ? nextStartTick
                                 : note.tied        ? nextStartTick + stepTicks * (tiedLengthSteps - 1.0)
                                                    : std::min (startTick + stepTicks * gate, nextStartTick);

            list.notes[static_cast<std::size_t> (list.count++)] = {
                note.pitch & 127, note.accented ? accentVelocity : normalVelocity, startTick,
                std::min (endTick, lastEndTick)
            };
        }
    }

    return list;
}

} // namespace kr417
