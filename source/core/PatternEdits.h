#pragma once

#include "engine/SynthEngine.h"
#include "sequencer/PatternBanks.h"
#include "state/EditHistory.h"
#include "state/SoundState.h"

#include <juce_core/juce_core.h>

// A change of the stored patterns as one step of the edit history, the only way the editor
// changes them: a generation still waiting for the audio thread is settled first, the sound
// before is kept for undo, the patterns are read, changed and handed to the audio thread, and
// the host learns that the project changed. Message thread.
class PatternEdits
{
public:
    PatternEdits (SynthEngine& synthEngine, EditHistory& editHistory, SoundState& soundState)
        : engine (synthEngine), history (editHistory), sound (soundState)
    {
    }

    // change edits the patterns and returns false when it changed nothing; then nothing is
    // recorded or handed over. With newEntry false the change joins the newest entry (one
    // gesture over several steps). Returns what change returned.
    template <typename Change>
    bool edit (const juce::String& actionName, Change&& change, bool newEntry = true)
    {
        sound.settlePendingEdits();
        const auto before = history.captureSound();
        kr417::PatternBanks banks;
        auto blob = engine.currentPatternBlob();
        banks.loadFromBlob (blob.data(), blob.size());
        if (! change (banks))
            return false;
        banks.saveToBlob (blob);
        if (newEntry)
            history.recordState (before, actionName);
        engine.replacePatterns (blob);
        sound.markProjectChanged();
        return true;
    }

    // RANDOMIZE: the audio thread regenerates the patterns at its next block, so the entry
    // holds the sound from before the request.
    void randomize()
    {
        sound.settlePendingEdits();
        history.recordBeforeAction ("RANDOMIZE");
        engine.requestGeneration();
        sound.markProjectChanged();
    }

private:
    SynthEngine& engine;
    EditHistory& history;
    SoundState& sound;
};
