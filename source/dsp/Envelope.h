#pragma once

#include <cstdint>

// Five-stage exponential envelope. Triggers and releases set `stage` directly, so the level
// always continues from where it is.
class Envelope
{
public:
    enum EnvelopeStage : int32_t
    {
        Idle = 0,
        Attack = 1,
        Decay = 2,
        Sustain = 3,
        Release = 4
    };

    EnvelopeStage stage = Idle;
    double value = 0.0;
    double sampleRate = 48000.0;
    double attackCoefficient = 0.001;
    double decayCoefficient = 0.0005;
    double releaseCoefficient = 0.0005;
    double sustainLevel = 1.0;
    bool gateMode = false; // the Sustain stage holds full level instead of the sustain level

    // Knob values 0..10; leaves stage, value and gateMode alone.
    void setParameters (float attack, float decay, float sustain, float release, double newSampleRate);

    float next();
};
