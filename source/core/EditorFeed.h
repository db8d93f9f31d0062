#pragma once

#include "engine/PlaybackFeed.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// All the editor reads of the running instrument, read-only: the step playing, the notes
// sounding (both from the audio thread) and the last program change (message thread).
class EditorFeed
{
public:
    using PlayingStep = PlaybackFeed::PlayingStep;

    explicit EditorFeed (const PlaybackFeed& playbackFeed) : playback (playbackFeed) {}

    PlayingStep playingStep() const noexcept { return playback.playingStep(); }
    int voiceNote (int voice) const noexcept { return playback.voiceNote (voice); }

    // How many programs were loaded by number so far, and the last one's name. Message thread.
    struct ProgramChange
    {
        int32_t count = 0;
        juce::String name;
    };
    ProgramChange lastProgramChange() const { return { programChangeCount, programChangeName }; }

private:
    friend class KR417Processor;
    friend struct EngineInternals; // the tests' view inside

    const PlaybackFeed& playback;
    int32_t programChangeCount = 0;
    juce::String programChangeName;
};
