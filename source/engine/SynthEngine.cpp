#include "engine/SynthEngine.h"

SynthEngine::SynthEngine (const ParameterSource& parameterSource, const kr417::PatternBanks& initialPatterns)
    : params (parameterSource),
      patterns (initialPatterns),
      patternExchange (patterns)
{
    noiseRandom.setSeedRandomly();
}

void SynthEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    effects.prepare (newSampleRate);
    for (auto& blocker : outputDcBlockers)
        blocker.prepare (newSampleRate);
    for (int v = 0; v < numVoices; ++v)
    {
        // The reset forgets the voice's note, so no note-off could release it later: a voice
        // still sounding fades out through its release instead of droning on.
        if (voices[static_cast<size_t> (v)].isSounding())
            releaseVoice (v);
        voices[static_cast<size_t> (v)].resetForPlayback();
    }
    currentStep = -1;
    stepSwing.reset();
    sequencerMidi.prepare();
}
