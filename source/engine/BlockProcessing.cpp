#include "engine/SynthEngine.h"

#include "engine/NoiseFloor.h"
#include "dsp/QuietSignal.h"
#include "dsp/SoftClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void SynthEngine::beginBlock (int numSamples) noexcept
{
    sequencerMidi.beginBlock (numSamples);

    regeneration.advance (patterns); // a piece of the next regeneration, ahead of any request
    if (patternExchange.applyReplacement (patterns))
        regeneration.restart();
    handleGenerateRequest();
}

void SynthEngine::renderBlock (juce::AudioBuffer<float>& buffer, BlockEventList& events, const kr417::TransportPosition& host)
{
    const int numSamples = buffer.getNumSamples();
    const bool seqOn = params.sequencerOn();
    const bool sequencerRuns = seqOn && host.isPlaying;

    const auto sequencer = params.sequencer();
    const auto clock = kr417::makeStepClock (sequencer.division, sequencer.length, sequencer.gatePercent,
                                             sampleRate, host.bpm);
    runStepClock (clock, host, sequencerRuns, numSamples, events);
    events.sortByOffset();

    auto controls = prepareBlockControls (params.voice(), sampleRate);
    const bool poly = params.poly();
    prepareVoices (controls, poly);
    soundingVoices.startBlock (voices);
    modulation.beginBlock (controls);

    // The voices and the noise fill channel 0; the effects copy it to the other channel.
    auto* mono = buffer.getWritePointer (0);
    int nextEvent = 0;
    ModulationBlock run;
    VoiceMix mix;

    for (int start = 0; start < numSamples;)
    {
        for (; nextEvent < events.size() && events[nextEvent].sampleOffset <= start; ++nextEvent)
        {
            const auto& event = events[nextEvent];
            if (event.kind == BlockEventKind::Step)
                handleStepEvent (event.data1, clock, start);
            else
                handleNoteEvent (event, sequencerRuns, poly);
        }

        // The voices render runs in which no note starts or stops: a run ends before the next
        // event and before the sample at which the gate countdown releases the voice.
        int end = std::min (numSamples, start + ModulationBlock::capacity);
        if (nextEvent < events.size())
            end = std::min (end, events[nextEvent].sampleOffset);
        if (gateCountdown > 1)
            end = std::min (end, start + gateCountdown - 1);

        if (gateCountdown > 0)
            for (int i = start; i < end; ++i)
                advanceGateCountdown (i);

        if (soundingVoices.empty())
        {
            modulation.advanceUnheard (controls, end - start);
            NoiseFloor::render (mono + start, end - start, controls.gritAmplitude, noiseRandom, outputNormaliser);
            start = end;
            continue;
        }

        modulation.advance (controls, run, end - start);

        mix.clear (run.size);
        for (const auto v : soundingVoices)
            voices[v].renderBlock (controls.voice, run, mix);

        for (std::size_t i = 0; i < static_cast<std::size_t> (run.size); ++i)
        {
            // Up to one voice at full level the target is exactly 1.
            const double energy = mix.energy[i];
            const double normaliserTarget = energy <= 1.0 ? 1.0 : 1.0 / std::sqrt (energy);
            outputNormaliser += (normaliserTarget - outputNormaliser) * 0.002;
            const float noise = noiseRandom.nextFloat();
            const float y = static_cast<float> (outputNormaliser) * mix.sum[i] + controls.gritAmplitude * (2.0f * noise - 1.0f);
            mono[static_cast<std::size_t> (start) + i] = softClip (y);
        }
        start = end;
    }

    if (preEffectsProbe != nullptr)
        preEffectsProbe->inspect (buffer, numSamples);
    effects.process (buffer, params.effects(), host.bpm);
    blockOutputDc (buffer, numSamples);
}

void SynthEngine::bypassBlock (int numSamples, juce::MidiBuffer& midi)
{
    // A receiver must not keep a note the sequencer started; the host's MIDI stays out here too.
    sequencerMidi.beginBlock (numSamples);
    sequencerMidi.allNotesOff (0);
    sequencerMidi.writeTo (midi);
}

void SynthEngine::blockOutputDc (juce::AudioBuffer<float>& buffer, int numSamples)
{
    auto& [leftBlocker, rightBlocker] = outputDcBlockers;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    // Silence into blockers that hold only an inaudible trace gives silence; the trace is let go.
    if (leftBlocker.holdsOnly (quietLevel) && rightBlocker.holdsOnly (quietLevel) && isSilent (left, numSamples)
        && (right == nullptr || isSilent (right, numSamples)))
    {
        leftBlocker.reset();
        rightBlocker.reset();
        return;
    }

    if (right == nullptr)
    {
        leftBlocker.process (left, numSamples);
        return;
    }

    // Only the reverb makes the channels differ. While they are the same and so are the two
    // blockers, one pass serves both.
    if (leftBlocker.hasSameStateAs (rightBlocker)
        && std::memcmp (left, right, static_cast<std::size_t> (numSamples) * sizeof (float)) == 0)
    {
        leftBlocker.process (left, numSamples);
        rightBlocker = leftBlocker;
        std::copy (left, left + numSamples, right);
        return;
    }
    leftBlocker.process (left, numSamples);
    rightBlocker.process (right, numSamples);
}

void SynthEngine::handleGenerateRequest()
{
    const float g = params.generate();
    // A restored state's "generate" is where the control was left when it was saved, not a move.
    if (stateRestored.exchange (false))
        previousGenerateValue = g;
    bool generate = false;
    if (g > 0.5f && previousGenerateValue <= 0.5f)
        generate = true;
    else
        generate = generateRequested.exchange (false);
    previousGenerateValue = g;

    if (generate)
        generatePatterns();
}

void SynthEngine::generatePatterns()
{
    regeneration.regenerate (patterns);
    patternExchange.publish (patterns);
    for (auto& step : published.stepDisplay)
    {
        step.note.exchange (-1);
        step.gate.exchange (0);
    }
}

int SynthEngine::collectMessage (const std::uint8_t* data, int numBytes, int offset, BlockEventList& events) noexcept
{
    // All channels alike; a note-on of velocity 0 is a note-off; other messages play no part.
    const int status = numBytes > 0 ? data[0] & 0xf0 : 0;
    if (status == 0x90 && numBytes >= 3 && data[2] != 0)
        events.add ({ offset, BlockEventKind::NoteOn, data[1], data[2] });
    else if ((status == 0x80 && numBytes >= 2) || (status == 0x90 && numBytes >= 3))
        events.add ({ offset, BlockEventKind::NoteOff, data[1], 0 });
    else if (status == 0xc0 && numBytes >= 2)
        return data[1];
    return -1;
}

void SynthEngine::prepareVoices (const BlockControls& controls, bool poly)
{
    if (! poly)
        for (int v = 1; v < numVoices; ++v)
            if (voices[static_cast<size_t> (v)].active)
                releaseVoice (v);

    for (size_t v = 0; v < voices.size(); ++v)
    {
        auto& voice = voices[v];
        if (! voice.active && voice.ampEnv.stage == Envelope::Idle && published.voiceNotes[v].load() >= 0)
            published.voiceNotes[v].exchange (-1);
        voice.updateForBlock (controls);
    }
}
