#pragma once

#include "engine/StepInfo.h"
#include "sequencer/PatternExport.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// What the audio thread publishes of what it plays: the note each voice sounds, what each step
// last played, and the step playing now. Written by the engine with atomic stores; read-only
// for everyone else, on any thread.
class PlaybackFeed
{
public:
    static constexpr int numVoices = 6;

    PlaybackFeed()
    {
        for (auto& slot : voiceNotes)
            slot.store (-1);
    }

    // The note voice v sounds, -1 for none.
    int voiceNote (int v) const noexcept { return voiceNotes[static_cast<std::size_t> (v)].load(); }

    // The step the sequencer plays (-1 while it is stopped) and the key a held note transposes
    // it to (-1 for none): one atomic store per step.
    struct PlayingStep
    {
        int step = -1;
        int heldKey = -1;
    };
    PlayingStep playingStep() const noexcept
    {
        const auto packed = playedStep.load (std::memory_order_relaxed);
        return packed < 0 ? PlayingStep {} : PlayingStep { packed & 15, (packed >> 4) - 1 };
    }

    // What each step last played, for the MIDI export; a record may be caught between writes.
    std::array<kr417::PlayedStep, 16> playedSteps() const noexcept
    {
        std::array<kr417::PlayedStep, 16> played {};
        for (std::size_t step = 0; step < played.size(); ++step)
        {
            const auto& display = stepDisplay[step];
            played[step] = { display.note.load(), display.accent.load(), display.slide.load(), display.gate.load() };
        }
        return played;
    }

private:
    friend class SynthEngine;
    friend struct EngineInternals; // the tests' view inside

    std::array<std::atomic<int32_t>, numVoices> voiceNotes;
    std::array<StepInfo, 16> stepDisplay;
    std::atomic<int32_t> playedStep { -1 };
};
