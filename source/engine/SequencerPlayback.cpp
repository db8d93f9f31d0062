/*
 * Drives the sequencer inside a block. While running, runStepClock turns the clock into step
 * events through the swing stage; on a stop it releases voices and resets the step state.
 * handleStepEvent records and publishes the step, plays it through triggerStep, then sets the gate
 * countdown that advanceGateCountdown later uses to release voice 0. triggerStep resolves the step
 * against the patterns and the held key, updates that step's display record and sends the note to
 * the MIDI output.
 */
#include "engine/SynthEngine.h"

#include "sequencer/SequencerStep.h"

#include <cmath>

void SynthEngine::runStepClock (const kr417::StepClock& clock, const kr417::TransportPosition& host, bool sequencerRuns,
                                   int numSamples, BlockEventList& events)
{
    if (sequencerRuns)
    {
        const auto add = [&events] (int offset, int step) { return events.add ({ offset, BlockEventKind::Step, step, 0 }); };
        stepSwing.beginBlock (clock, params.sequencer().swingPercent, host.ppq, numSamples);
        kr417::forEachStepInBlock (clock, host.ppq, numSamples, currentStep,
                                   [this, &add] (int offset, int step) { return stepSwing.offer (offset, step, add); });
        stepSwing.endBlock (add);
    }
    else if (sequencerWasRunning)
    {
        // The transport stopped or the sequencer was switched off: let every held note go.
        for (int v = 0; v < numVoices; ++v)
            if (voices[static_cast<size_t> (v)].active)
                releaseVoice (v);
        currentStep = -1;
        published.playedStep.store (-1, std::memory_order_relaxed);
        gateCountdown = -1;
        stepSwing.reset();
        sequencerMidi.allNotesOff (0);
    }
    sequencerWasRunning = sequencerRuns;
}

void SynthEngine::handleStepEvent (int step, const kr417::StepClock& clock, int sample)
{
    currentStep = step;
    // Step in the low four bits, held key plus one above: step 5 with held note 62 gives 5 | (3 <<
    // 4) = 53, which playingStep decodes to step 5, key 2.
    published.playedStep.store ((step & 15) | ((heldNote >= 0 ? heldNote % 12 + 1 : 0) << 4), std::memory_order_relaxed);
    triggerStep (step, clock, sample);
    // Evaluated after triggerStep, so voices[0].active reflects the note just started or released
    // on this step.
    const bool ties = voices[0].active && kr417::nextStepTies (patterns, step, params.sequencer());
    gateCountdown = kr417::gateCountdownForStep (clock, voices[0].active, ties);
}

void SynthEngine::triggerStep (int step, const kr417::StepClock& clock, int sample)
{
    const auto resolved = kr417::resolveStep (patterns, step, params.sequencer(), heldNote);
    auto& display = published.stepDisplay[static_cast<size_t> (step & 15)];

    if (resolved.rhythm.gate == 0)
    {
        display.gate.exchange (0);
        display.note.exchange (-1);
        if (voices[0].active)
            releaseVoice (0);
        sequencerMidi.noteOff (sample);
        return;
    }

    display.note.exchange (resolved.note);
    display.gate.exchange (resolved.rhythm.gate);
    display.accent.exchange (resolved.rhythm.accent ? 1 : 0);
    display.slide.exchange (resolved.rhythm.slide ? 1 : 0);
    // The voice glides only from a note still held; on the MIDI output the two notes overlap as
    // the exported pattern's do, by a fiftieth of a step.
    const bool glides = resolved.rhythm.slide && voices[0].active;
    // For example, a quarter-beat step at 24000 samples per beat gives 0.02 * 0.25 * 24000 = 120
    // samples of overlap.
    const auto overlap = static_cast<int> (std::lround (0.02 * clock.stepBeats * clock.samplesPerBeat));
    sequencerMidi.noteOn (sample, resolved.note, resolved.rhythm.accent, glides, overlap);
    triggerVoice (0, resolved.note, resolved.rhythm.slide, resolved.rhythm.accent);
}
