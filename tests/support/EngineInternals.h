#pragma once

#include "core/KR417Processor.h"

// The tests' view inside a processor and its engine: the members the block loop, the note
// handling and the sequencer keep to themselves, by their own names, to read and to set up.
struct EngineInternals
{
    explicit EngineInternals (KR417Processor& processor)
        : voices (processor.engine.voices),
          triggerCounter (processor.engine.triggerCounter),
          heldNote (processor.engine.heldNote),
          gateCountdown (processor.engine.gateCountdown),
          currentStep (processor.engine.currentStep),
          generateRequested (processor.engine.generateRequested),
          patterns (processor.engine.patterns),
          noiseRandom (processor.engine.noiseRandom),
          effects (processor.engine.effects),
          preEffectsProbe (processor.engine.preEffectsProbe),
          voiceNotes (processor.engine.published.voiceNotes),
          stepDisplay (processor.engine.published.stepDisplay),
          pendingProgram (processor.pendingProgram),
          programChangeCount (processor.editorFeed.programChangeCount),
          programChangeName (processor.editorFeed.programChangeName)
    {
    }

    std::array<SynthVoice, SynthEngine::numVoices>& voices;
    int64_t& triggerCounter;
    int32_t& heldNote;
    int32_t& gateCountdown;
    int32_t& currentStep;
    std::atomic<bool>& generateRequested;
    kr417::PatternBanks& patterns;
    juce::Random& noiseRandom;
    EffectsChain& effects;
    PreEffectsProbe*& preEffectsProbe;
    std::array<std::atomic<int32_t>, SynthEngine::numVoices>& voiceNotes;
    std::array<StepInfo, 16>& stepDisplay;
    std::atomic<int32_t>& pendingProgram;
    int32_t& programChangeCount;
    juce::String& programChangeName;
};

inline EngineInternals internals (KR417Processor& processor) { return EngineInternals { processor }; }
inline EngineInternals internals (const KR417Processor& processor)
{
    return EngineInternals { const_cast<KR417Processor&> (processor) }; // a look inside, for a check
}
