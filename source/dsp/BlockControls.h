#pragma once

#include "dsp/Envelope.h"
#include "dsp/VoiceControls.h"
#include "dsp/VoiceParameters.h"

// Knob values (0..10) both envelopes of every voice take for the block.
struct EnvelopeInputs
{
    float attack = 0.0f;
    float decay = 0.0f;
    float sustain = 0.0f;
    float release = 0.0f;
    bool gateMode = false; // the amplitude envelope holds full level while the note is held
};

// Everything the voices and the global modulation need for one block.
struct BlockControls
{
    VoiceControls voice;
    EnvelopeInputs envelope;
    // The coefficients both envelopes of every voice take, with the model's own attack and decay laws.
    EnvelopeCoefficients ampEnvelope;
    EnvelopeCoefficients filterEnvelope;
    double lfoIncrement = 0.0;  // LFO phase per sample
    double targetCutoff = 0.0;  // Hz, where the smoothed base cutoff heads
    float gritAmplitude = 0.0f; // peak level of the noise floor added to the voice sum
};

// Turns the block's parameter values into controls: the model's tables, its gating of the
// "Bassboy"-only knobs, the section switches, the LFO depths, cutoff and noise floor.
BlockControls prepareBlockControls (const VoiceParameters& parameters, double sampleRate);
