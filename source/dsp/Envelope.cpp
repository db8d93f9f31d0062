/*
 * Turns knob values (0..10) into one-pole coefficients for the attack, decay and release stages
 * and a sustain level. coefficientsFor is static and touches no voice state, so one result can be
 * shared, while setParameters works it out and stores it through setCoefficients. Attack and decay
 * times come from breakpoint tables, and release from an exponential curve.
 */
#include "dsp/Envelope.h"

#include "dsp/Breakpoints.h"
#include "dsp/TimeConstant.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr std::array<float, 4> timeKnobPositions { 0.0f, 3.0f, 7.0f, 10.0f };
constexpr std::array<float, 4> attackTimeTable { 0.011f, 0.061f, 0.49f, 0.916f };
constexpr std::array<float, 4> decayTimeTable { 0.01f, 0.08f, 1.0f, 2.05f };
} // namespace

EnvelopeCoefficients Envelope::coefficientsFor (float attack, float decay, float sustain, float release, double sampleRate)
{
    EnvelopeCoefficients c;
    const float attackTime = interpolateBreakpoints (attack, timeKnobPositions, attackTimeTable);
    // Attack uses 0.45 of the table time as its time constant, held to at least 2.5 ms.
    const float attackTau = std::max (0.45f * attackTime, 0.0025f);
    c.attack = onePoleCoefficient (static_cast<double> (attackTau), sampleRate);

    const float decayTau = std::max (interpolateBreakpoints (decay, timeKnobPositions, decayTimeTable), 0.005f);
    c.decay = onePoleCoefficient (static_cast<double> (decayTau), sampleRate);

    // Release time constant: knob 5 gives 0.539 / 4.6 ≈ 0.117 s, knob 10 about 0.72 s, and knob 0
    // about 0.019 s, which the 0.02 s floor raises.
    const float releaseTau = std::max (std::pow (6.1224494f, (release - 5.0f) / 5.0f) * 0.539f / 4.6f, 0.02f);
    c.release = onePoleCoefficient (static_cast<double> (releaseTau), sampleRate);

    // Knob 5 gives a sustain level of 0.5.
    c.sustainLevel = static_cast<double> (sustain) / 10.0;
    return c;
}

void Envelope::setCoefficients (const EnvelopeCoefficients& coefficients, double newSampleRate)
{
    attackCoefficient = coefficients.attack;
    decayCoefficient = coefficients.decay;
    releaseCoefficient = coefficients.release;
    sustainLevel = coefficients.sustainLevel;
    sampleRate = newSampleRate;
}

void Envelope::setParameters (float attack, float decay, float sustain, float release, double newSampleRate)
{
    setCoefficients (coefficientsFor (attack, decay, sustain, release, newSampleRate), newSampleRate);
}
