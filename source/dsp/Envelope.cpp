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

// The attack aims past full level so it arrives at 1 in finite time.
constexpr double attackTarget = 1.02;
constexpr double decayArrival = 0.0001;
constexpr double releaseFloor = 0.00001;
} // namespace

void Envelope::setParameters (float attack, float decay, float sustain, float release, double newSampleRate)
{
    const float attackTime = interpolateBreakpoints (attack, timeKnobPositions, attackTimeTable);
    const float attackTau = std::max (0.45f * attackTime, 0.0025f);
    attackCoefficient = onePoleCoefficient (static_cast<double> (attackTau), newSampleRate);

    const float decayTau = std::max (interpolateBreakpoints (decay, timeKnobPositions, decayTimeTable), 0.005f);
    decayCoefficient = onePoleCoefficient (static_cast<double> (decayTau), newSampleRate);

    const float releaseTau = std::max (std::pow (6.1224494f, (release - 5.0f) / 5.0f) * 0.539f / 4.6f, 0.02f);
    releaseCoefficient = onePoleCoefficient (static_cast<double> (releaseTau), newSampleRate);

    sustainLevel = static_cast<double> (sustain) / 10.0;
    sampleRate = newSampleRate;
}

float Envelope::next()
{
    if (! std::isfinite (value))
    {
        value = 0.0;
        stage = Idle;
    }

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
