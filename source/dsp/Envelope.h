#pragma once

#include <cmath>
#include <cstdint>

// What setParameters derives from the knobs. The processor works these out once per block and
// hands the same set to every voice.
struct EnvelopeCoefficients
{
    double attack = 0.001;
    double decay = 0.0005;
    double release = 0.0005;
    double sustainLevel = 1.0;
};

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
    static EnvelopeCoefficients coefficientsFor (float attack, float decay, float sustain, float release, double sampleRate);
    void setCoefficients (const EnvelopeCoefficients& coefficients, double newSampleRate);

    float next()
    {
        repairIfNotFinite();
        return step();
    }

    // next() in two parts, so that a run of samples repairs once: from a finite level, every
    // step stays finite.
    void repairIfNotFinite();
    float step();

private:
    static constexpr double attackTarget = 1.02; // aims past full level, so it arrives at 1 in finite time
    static constexpr double decayArrival = 0.0001;
    static constexpr double releaseFloor = 0.00001;
};

inline void Envelope::repairIfNotFinite()
{
    if (! std::isfinite (value))
    {
        value = 0.0;
        stage = Idle;
    }
}

inline float Envelope::step()
{
    switch (stage)
    {
        case Attack:
            value += (attackTarget - value) * attackCoefficient;
            if (value >= 1.0)
            {
                value = 1.0;
                stage = Decay;
            }
            break;
        case Decay:
            value += (sustainLevel - value) * decayCoefficient;
            if (std::abs (value - sustainLevel) < decayArrival)
                stage = Sustain;
            break;
        case Sustain:
            value = gateMode ? 1.0 : sustainLevel;
            break;
        case Release:
            value += (0.0 - value) * releaseCoefficient;
            if (value < releaseFloor)
            {
                value = 0.0;
                stage = Idle;
            }
            break;
        case Idle:
            break;
    }

    return static_cast<float> (value);
}
